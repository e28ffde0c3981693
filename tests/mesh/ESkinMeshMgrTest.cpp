// Skinned-model resources: one per model file, counted by their instances, with the frames
// numbered, the bones bound to their frames, the folder's files read and the common clip cache.
#include "mesh/ESkinMeshMgr.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "SkinMeshTest.h"
#include "core/BoundedFile.h"
#include "mesh/ESkinMeshBase.h"
#include "support/MathSupport.h"

namespace {

// Each test starts from the arm model alone; clips and folder files are written per test.
class ESkinMeshMgrTest : public test::SkinMeshTest {
protected:
    void SetUp() override {
        SkinMeshTest::SetUp();
        m_arm = test::Arm();
        WriteModel("models\\arm\\arm.x", m_arm);
    }
    skinned::Model m_arm;
};

TEST_F(ESkinMeshMgrTest, OneModelInAnyLetterCaseIsOneResourceCountedByItsInstances) {
    ESkinMesh a, b;
    // The second path differs only in letter case and resolves to the same base.
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &a));
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("MODELS\\Arm\\ARM.x", &b));
    ASSERT_EQ(a.m_pSkinMeshBase, b.m_pSkinMeshBase);
    ESkinMeshBase* base = a.m_pSkinMeshBase;
    EXPECT_EQ(base->m_iReferenceCount, 2u);
    EXPECT_STREQ(base->m_szFileName, "arm.x");
    EXPECT_STREQ(base->m_szFolder, "models\\arm");
    // m_pCreating is cleared once loading finishes.
    EXPECT_EQ(g_SkinMeshMgr.m_pCreating, nullptr);
    g_SkinMeshMgr.ReleaseSkinMesh(base);
    EXPECT_EQ(base->m_iReferenceCount, 1u);
    // One slot still holds the base after the first release.
    EXPECT_EQ(std::count(std::begin(g_SkinMeshMgr.m_pResources), std::end(g_SkinMeshMgr.m_pResources), base), 1);
    // Unused, the model stays loaded until the next world starts: made again, it is the same.
    g_SkinMeshMgr.ReleaseSkinMesh(base);
    EXPECT_EQ(base->m_iReferenceCount, 0u);
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &a));
    // A base with no references stays in its slot until ReleaseUnusedModels, so loading again
    // reuses it and raises the count to 1.
    EXPECT_EQ(a.m_pSkinMeshBase, base);
    EXPECT_EQ(base->m_iReferenceCount, 1u);
    g_SkinMeshMgr.ReleaseSkinMesh(base);
    g_SkinMeshMgr.ReleaseUnusedModels();
    // After the last release, ReleaseUnusedModels frees every unreferenced base and empties every
    // slot.
    EXPECT_EQ(std::count(std::begin(g_SkinMeshMgr.m_pResources), std::end(g_SkinMeshMgr.m_pResources), nullptr),
              ESkinMeshMgr::kMaxResources);
    // A null release is logged, not followed.
    g_SkinMeshMgr.ReleaseSkinMesh(nullptr);
    EXPECT_EQ(LoggedContaining("pSkinMeshBase==NULL"), 1);
}

// Seven frames, where root has children a and b, a has a1 and a2, b has b1, and a2 has a21.
TEST_F(ESkinMeshMgrTest, AFrameChainIsNumberedBeforeTheChildrenOfItsFrames) {
    skinned::Model tree;
    const int root = tree.AddBone("root", -1, {});
    const int a = tree.AddBone("a", root, {});
    const int b = tree.AddBone("b", root, {});
    tree.AddBone("b1", b, {});
    tree.AddBone("a1", a, {});
    const int a2 = tree.AddBone("a2", a, {});
    tree.AddBone("a21", a2, {});
    tree.parts.push_back(m_arm.parts[0]);
    // The part is left unskinned so no bone needs the tree's names.
    tree.parts[0].skinned = false;
    WriteModel("tree.x", tree);
    ESkinMesh skin;
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("tree.x", &skin));
    std::vector<std::string> order;
    skin.m_pSkinMeshBase->ForEachFrame([&](D3DXFRAME_DERIVED& f, int32_t, int32_t) {
        // ForEachFrame visits frames in index order, so each index matches the count of names seen
        // so far.
        EXPECT_EQ(f.iFrameIdx, order.size());
        order.push_back(f.Name);
    });
    // Root's children a and b take 1 and 2 before any grandchild. b1 then comes before a1 and a2,
    // and a21 is last.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "b", "b1", "a1", "a2", "a21"}));
    EXPECT_EQ(skin.m_pSkinMeshBase->m_uFrameCounter, 7u);
    g_SkinMeshMgr.ReleaseSkinMesh(skin.m_pSkinMeshBase);
}

TEST_F(ESkinMeshMgrTest, ASkinNamingAMissingFrameFailsTheModel) {
    skinned::Model broken = m_arm;
    // Renaming the bone changes every reference in the generated text.
    broken.bones[2].name = "elbow";  // the skin still names "lower"
    std::string text = broken.XText();
    const size_t at = text.find("\"elbow\"");
    ASSERT_NE(at, std::string::npos);
    // Only the first quoted occurrence, the skin's reference, is put back to "lower", so no frame
    // matches it.
    text.replace(at, 7, "\"lower\"");
    WriteFile("broken.x", text);
    ESkinMesh skin;
    EXPECT_FALSE(g_SkinMeshMgr.LoadBaseSkinMesh("broken.x", &skin));
    EXPECT_EQ(LoggedContaining("ERROR in SkinMeshBase: Frame Not Found! Bad Bone Name:lower"), 1);
    EXPECT_EQ(LoggedContaining("SetupBoneMatrixPointers failed, File=broken.x"), 1);
    EXPECT_EQ(LoggedContaining("ERROR: Loading Base Skin Mesh: <broken.x> Failed..."), 1);
    // A failed load leaves no slot taken.
    EXPECT_EQ(std::count(std::begin(g_SkinMeshMgr.m_pResources), std::end(g_SkinMeshMgr.m_pResources), nullptr),
              ESkinMeshMgr::kMaxResources);
    EXPECT_FALSE(g_SkinMeshMgr.LoadBaseSkinMesh("missing.x", &skin));
    // A missing file fails earlier, when the hierarchy is loaded.
    EXPECT_EQ(LoggedContaining("D3DXLoadMeshHierarchyFromX failed, File=missing.x"), 1);
}

TEST_F(ESkinMeshMgrTest, TheModelFolderGivesDescriptionsSocketsAndTheClipNames) {
    WriteClip("models\\arm\\animations\\bend.bin", test::ArmBend(m_arm, "bend", 90));
    // Clips in subfolders count too, and the _DEFAULT suffix marks the default clip and is dropped
    // from its name.
    WriteClip("models\\arm\\animations\\more\\wave_DEFAULT.bin", test::ArmBend(m_arm, "wave", 10));
    // Description fields are name, three angles in degrees, then a value; leading spaces are
    // skipped.
    WriteFile("models\\arm\\animations\\animations_desc.txt", "  bend 10 90 0 2.5\n\nother 1 2 3 4\n");
    WriteFile("models\\arm\\sockets.txt", "tip lower 10 0 0 0 90 0\n\n  \nmid upper 5 0 0\n");
    ESkinMesh skin;
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &skin));
    ESkinMeshBase& base = *skin.m_pSkinMeshBase;
    // The names come back sorted, with the suffix removed.
    EXPECT_EQ(base.m_szAnimationNames, (std::vector<std::string>{"bend", "wave"}));
    EXPECT_STREQ(base.m_szDefaultAnimation, "wave");
    // Every line makes a description, an empty one too.
    ASSERT_EQ(base.m_tDescriptions.size(), 3u);
    const int slot = base.LoadOwnAnimation("bend");
    ASSERT_GE(slot, 0);
    const strSkinMeshAnimation& bend = *base.m_tAnimations[slot];
    EXPECT_DOUBLE_EQ(bend.dDescValue, 2.5);
    EXPECT_FLOAT_EQ(bend.fDescAngles[0], 10.0f);
    // Yaw the second angle, pitch the first.
    EXPECT_TRUE(test::Near(bend.mDescRotation, pmath::MatrixFromYawPitchRoll(1.5707964f, 0.17453294f, 0.0f)));
    // Sockets, newest first, a line without words skipped.
    ASSERT_NE(base.m_pSockets, nullptr);
    // "mid" was read last and heads the list; it has no angle fields, only the offset 5 0 0.
    EXPECT_STREQ(base.m_pSockets->szName, "mid");
    EXPECT_FLOAT_EQ(base.m_pSockets->vOffset[0], 5.0f);
    EXPECT_STREQ(base.m_pSockets->pNext->szNodeName, "lower");
    // The second of "tip"'s three angles is 90.
    EXPECT_FLOAT_EQ(base.m_pSockets->pNext->fAngles[1], 90.0f);
    EXPECT_EQ(base.m_pSockets->pNext->pNext, nullptr);
    g_SkinMeshMgr.ReleaseSkinMesh(&base);
}

// Descriptions, sockets and collisions files are all optional; their absence logs no error.
TEST_F(ESkinMeshMgrTest, AModelFolderWithoutItsFilesStillLoads) {
    ESkinMesh skin;
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &skin));
    EXPECT_TRUE(skin.m_pSkinMeshBase->m_tDescriptions.empty());
    EXPECT_EQ(skin.m_pSkinMeshBase->m_pSockets, nullptr);
    EXPECT_EQ(skin.m_pSkinMeshBase->m_Collisions.Count(), 0u);
    EXPECT_EQ(LoggedContaining("ERROR"), 0);
    g_SkinMeshMgr.ReleaseSkinMesh(skin.m_pSkinMeshBase);
}

TEST_F(ESkinMeshMgrTest, TheDescriptionTableStopsAtItsLimit) {
    std::string lines;
    // 1005 lines against a table of 1000: the rest are dropped and the limit is logged once.
    for (int i = 0; i < 1005; ++i) lines += "clip" + std::to_string(i) + " 0 0 0 1\n";
    WriteFile("models\\arm\\animations\\animations_desc.txt", lines);
    ESkinMesh skin;
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &skin));
    EXPECT_EQ(skin.m_pSkinMeshBase->m_tDescriptions.size(), 1000u);
    EXPECT_EQ(LoggedContaining("MAX_ANIMATION_DESCRIPTIONS exceeded!"), 1);
    g_SkinMeshMgr.ReleaseSkinMesh(skin.m_pSkinMeshBase);
}

TEST_F(ESkinMeshMgrTest, ASkinOfSeventyBonesIsDrawnWithPalettesOf64) {
    // A bar of 69 cells, each between two of 70 bones that all hang from the first.
    skinned::Model strip;
    int previous = strip.AddBone("b0", -1, {});
    skinned::Part bar;
    bar.name = "bar";
    bar.textures = {"bar.tga"};
    for (int i = 1; i < 70; ++i) {
        // Bones b1 to b69 all hang from b0, placed i along x.
        const int bone = strip.AddBone("b" + std::to_string(i), 0, {static_cast<float>(i), 0, 0});
        bar.Limb({static_cast<float>(i - 1), 0, 0}, {static_cast<float>(i), 0, 0}, 0.2f, 0.2f, 0, {{previous, 1.0f}},
                 {{bone, 1.0f}});
        previous = bone;
    }
    strip.parts.push_back(bar);
    WriteModel("strip.x", strip);
    ESkinMesh skin;
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("strip.x", &skin));
    // 70 bones exceed the 64 matrices the palette takes, so a notice naming the model and both
    // counts is logged.
    EXPECT_EQ(LoggedContaining("ATTENTION in GenerateSkinnedMesh()"), 1);
    EXPECT_EQ(LoggedContaining("skinmesh: strip.x"), 1);
    EXPECT_EQ(LoggedContaining("NumBones=70 > MaxMatrices=64"), 1);
    const auto* c = static_cast<D3DXMESHCONTAINER_DERIVED*>(skin.m_pSkinMeshBase->m_pFrameRoot->pMeshContainer);
    ASSERT_NE(c, nullptr);
    // The mesh is drawn with full palettes of 64, split into at least two bone combinations.
    EXPECT_EQ(c->NumPaletteEntries, 64u);
    EXPECT_GE(c->pBoneCombinationBuf.size(), 2u);
    EXPECT_EQ(c->MeshData.pMesh->GetNumBytesPerVertex(), kSkinMeshVertexBytes);
    g_SkinMeshMgr.ReleaseSkinMesh(skin.m_pSkinMeshBase);
}

// An unskinned part placed in frame 2 ("lower").
TEST_F(ESkinMeshMgrTest, AMeshWithoutSkinBecomesAOneBoneSkinOfItsFrame) {
    skinned::Model rigid = m_arm;
    rigid.parts[0].skinned = false;
    rigid.parts[0].frame = 2;  // in "lower"
    WriteModel("rigid.x", rigid);
    ESkinMesh skin;
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("rigid.x", &skin));
    const auto* lower = static_cast<D3DXFRAME_DERIVED*>(xfile::FrameFind(skin.m_pSkinMeshBase->m_pFrameRoot, "lower"));
    const auto* c = static_cast<D3DXMESHCONTAINER_DERIVED*>(lower->pMeshContainer);
    ASSERT_NE(c, nullptr);
    // It gets a one-bone skin whose bone is named after the part, "bar". That bone's index is the
    // frame's own, with an identity offset and one influence, so it follows "lower" as a skinned
    // mesh would.
    EXPECT_EQ(c->bOneBone, 1);
    ASSERT_EQ(c->NumBones, 1u);
    EXPECT_STREQ(c->pSkinInfo->GetBoneName(0), "bar");
    EXPECT_EQ(c->tBonesIndexes[0], lower->iFrameIdx);
    EXPECT_EQ(c->NumInfl, 1u);
    EXPECT_TRUE(test::Near(c->pBoneOffsetMatrices[0], pmath::Identity()));
    g_SkinMeshMgr.ReleaseSkinMesh(skin.m_pSkinMeshBase);
}

TEST_F(ESkinMeshMgrTest, CommonClipsJoinEveryModelWithTheirStandardParams) {
    // Common clips come from models\common and its subfolders. A .txt beside a clip holds its
    // standard params.
    WriteClip("models\\common\\wave.bin", test::ArmBend(m_arm, "wave", 30));
    WriteClip("models\\common\\sub\\nod.bin", test::ArmBend(m_arm, "nod", 10));
    WriteFile("models\\common\\wave.txt", "standard_params       0.0     180.0     0.0        1.5 \n");
    // The arm folder's own "nod" shares a common clip's name, which is logged once when arm loads.
    // arm2 has no folder clips and no conflict.
    WriteClip("models\\arm\\animations\\nod.bin", test::ArmBend(m_arm, "nod", 5));
    WriteModel("models\\arm2\\arm2.x", m_arm);
    g_SkinMeshMgr.Init();
    // The common names come back sorted.
    EXPECT_EQ(g_SkinMeshMgr.m_szCommonNames, (std::vector<std::string>{"nod", "wave"}));
    ESkinMesh a, b;
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &a));
    EXPECT_EQ(LoggedContaining("ERROR: Animation's name conflict with common animation!!!"), 1);
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm2\\arm2.x", &b));
    // The request matches the name in any letter case.
    g_SkinMeshMgr.LoadAnimationToCommonCache("WAVE");
    strSkinMeshAnimation* wave = g_SkinMeshMgr.FindCommonAnimation("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->bCommon, 1);
    EXPECT_DOUBLE_EQ(wave->dDescValue, 1.5);
    // "0.0 180.0 0.0": the second angle, 180°, becomes a yaw of π, and 1.5 is the value.
    EXPECT_TRUE(test::Near(wave->mDescRotation, pmath::MatrixFromYawPitchRoll(3.1415927f, 0, 0)));
    EXPECT_EQ(a.m_pSkinMeshBase->m_tAnimations[a.m_pSkinMeshBase->FindAnimation("wave")], wave);
    // Both models' slots point at the one cached clip.
    EXPECT_EQ(b.m_pSkinMeshBase->m_tAnimations[b.m_pSkinMeshBase->FindAnimation("wave")], wave);
    // A second request changes nothing; the cache holds each clip once.
    g_SkinMeshMgr.LoadAnimationToCommonCache("wave");
    EXPECT_EQ(g_SkinMeshMgr.m_iNumAnimations, 1);
    EXPECT_TRUE(g_SkinMeshMgr.TestIntegrity());
    // A model loaded later gets the common clips at once.
    ESkinMesh c;
    WriteModel("models\\arm3\\arm3.x", m_arm);
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm3\\arm3.x", &c));
    // A model loaded after the clip is cached finds it at slot 0.
    EXPECT_EQ(c.m_pSkinMeshBase->m_tAnimations[0], wave);
    // Releasing the models frees their own clips, not the common ones.
    for (ESkinMesh* s : {&a, &b, &c}) g_SkinMeshMgr.ReleaseSkinMesh(s->m_pSkinMeshBase);
    // Releasing the models leaves only the common clip loaded.
    EXPECT_EQ(g_SkinMeshMgr.m_iTotalNumberOfLoadedAnimations, 1);
    EXPECT_TRUE(g_SkinMeshMgr.TestIntegrity());
}

// Every model that plays a common clip asks for it: a damaged one is read once, said once, and
// counted when the refusals are said, as a damaged model is.
TEST_F(ESkinMeshMgrTest, ADamagedCommonClipIsReadOnceAndSaidOnceHoweverManyModelsPlayIt) {
    WriteFile("models\\common\\wave.bin", std::string(300, '\xA5'));
    g_SkinMeshMgr.Init();
    ESkinMesh models[7];
    for (ESkinMesh& model : models) {
        ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &model));
        // Each of the seven models asks for the clip and gets a negative slot.
        EXPECT_LT(model.FindAnimationAndLoadIfNotPresent("wave"), 0);
    }
    EXPECT_EQ(LoggedContaining("Problem with skinmesh's animation: wave"), 1);
    EXPECT_EQ(LoggedContaining("SkinMeshCacheAnimation.LoadAnimation() failed"), 1);
    EXPECT_EQ(LoggedContaining("FATAL INTERNAL ERROR"), 0);
    g_SkinMeshMgr.SayRefusedModels();
    // The first failure is logged; the six later requests are only counted, and SayRefusedModels
    // gives the count.
    EXPECT_EQ(LoggedContaining("models\\common\\wave failed to load and was named 6 more times"), 1);
    for (ESkinMesh& model : models) g_SkinMeshMgr.ReleaseSkinMesh(model.m_pSkinMeshBase);
}

// A clip of the model's own folder is asked for every frame it plays: a damaged one is said once
// and is then none of the model's clips, whatever the file in its place (a link to itself, a pipe
// or damaged bytes).
TEST_F(ESkinMeshMgrTest, ADamagedClipOfTheModelsOwnIsSaidOnceHoweverOftenItIsAskedFor) {
    const char* clip = "models\\arm\\animations\\wave.bin";
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"damaged bytes", [&] { WriteFile(clip, std::string(300, '\xA5')); }},
        {"a link to itself", [&] { std::filesystem::create_symlink("wave.bin", Path(clip)); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(Path(clip).c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        // create_symlink and mkfifo need the folder to exist before they make their entries.
        std::filesystem::create_directories(Path("models\\arm\\animations"));
        c.damage();
        // The log is cleared so each case counts only its own lines.
        std::filesystem::remove(Path("!console.txt"));
        ESkinMesh model;
        ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &model)) << c.what;
        // 100 requests, as on 100 frames, each return a negative slot.
        for (int frame = 0; frame < 100; ++frame) EXPECT_LT(model.FindAnimationAndLoadIfNotPresent("wave"), 0) << c.what;
        EXPECT_EQ(LoggedContaining("Problem with skinmesh's animation: wave"), 1) << c.what;
        EXPECT_EQ(LoggedContaining("Animation not found or corrupted!"), 1) << c.what;
        EXPECT_EQ(LoggedContaining("FATAL INTERNAL ERROR"), 0) << c.what;
        g_SkinMeshMgr.ReleaseSkinMesh(model.m_pSkinMeshBase);
        // The unused base is freed so the next case loads the model and reads its folder again.
        g_SkinMeshMgr.ReleaseUnusedModels();
        std::filesystem::remove(Path(clip));
    }
}

// A world starts, as the engine starts one: the models no character uses are freed, and the
// failed files forgotten.
void StartAWorld() {
    // The order is: free unused bases first, then clear the list of failed files so the next world
    // reads them again.
    g_SkinMeshMgr.ReleaseUnusedModels();
    g_SkinMeshMgr.ForgetFailedModels();
}

// Characters of one model made one after another in a world (a machine's driver made anew, the
// menu's showroom): the model's files are read once in the world, and their faults said once; the
// next world reads them again.
TEST_F(ESkinMeshMgrTest, ACharactersFilesAreReadAndSaidOnceAWorld) {
    std::string pastItsBound;
    while (pastItsBound.size() <= kTextFileBytes) pastItsBound += std::string(63, ' ') + '\n';
    WriteFile("models\\arm\\sockets.txt", pastItsBound);
    WriteFile("models\\arm\\collisions.txt", pastItsBound);
    WriteFile("models\\arm\\animations\\idle_DEFAULT.bin", std::string(300, '\xA5'));
    // The folder link points back at the animations folder itself, so walking it would loop.
    std::filesystem::create_directory_symlink(".", Path("models\\arm\\animations\\loop_a"));
    const char* const faults[] = {"models\\arm\\sockets.txt is longer than", "models\\arm\\collisions.txt is longer than",
                                  "szFullPath: models\\arm\\animations\\idle_DEFAULT.bin",
                                  "models\\arm\\animations\\loop_a leads to a folder walked already"};
    // Each character's owner and instance end with its iteration, so the model drops to no
    // references between characters but stays loaded.
    const auto makeCharacters = [&](int count) {
        for (int i = 0; i < count; ++i) {
            test::SkinOwner owner;
            ESkinMesh skin;
            ASSERT_TRUE(Create(skin, owner, "models\\arm\\arm.x"));
            // The damaged default clip is not started, so channel 0 stays CHANNEL_NONE.
            EXPECT_EQ(skin.m_uChannelState[0], ESkinMesh::CHANNEL_NONE) << "the damaged clip is not played";
        }
    };
    makeCharacters(3);
    // Three characters, one line per fault.
    for (const char* fault : faults) EXPECT_EQ(LoggedContaining(fault), 1) << fault;
    StartAWorld();
    makeCharacters(2);
    // After a new world, the files are read again and each fault is said a second time.
    for (const char* fault : faults) EXPECT_EQ(LoggedContaining(fault), 2) << fault;
}

// A clip a character is asked to play (a loader's arms lowered, a winner's joy on the podium) that
// is in neither its model's folder nor the common one, asked for every frame by every character
// of the model: said once a world, and the character keeps its pose.
TEST_F(ESkinMeshMgrTest, AClipInNeitherFolderIsSaidOnceAWorld) {
    WriteClip("models\\arm\\animations\\bend.bin", test::ArmBend(m_arm, "bend", 90));
    // The message names the model, the clip and both paths looked at.
    const std::string said = "ERROR: models\\arm\\arm.x has no clip opuszcza: neither "
                             "models\\arm\\animations\\opuszcza.bin nor models\\common\\opuszcza.bin is there; it "
                             "keeps its pose";
    const auto askEveryFrame = [&](int characters) {
        for (int i = 0; i < characters; ++i) {
            test::SkinOwner owner;
            ESkinMesh skin;
            ASSERT_TRUE(Create(skin, owner, "models\\arm\\arm.x"));
            skin.SetAnimation("bend", false);
            for (int frame = 0; frame < 100; ++frame) {
                // Asked again on each of 100 frames.
                skin.BlendToAnimation("opuszcza", false, 0);
                Frame(skin, 1.0f / 60);
            }
            // The missing clip never replaces "bend" on channel 0.
            EXPECT_STREQ(skin.m_AnimPlayingParams[0].szName, "bend");
        }
    };
    askEveryFrame(3);
    EXPECT_EQ(LoggedContaining(said), 1) << ReadFile("!console.txt");
    StartAWorld();
    askEveryFrame(1);
    EXPECT_EQ(LoggedContaining(said), 2);
    // The clip's name appears only in the two messages, one per world.
    EXPECT_EQ(LoggedContaining("opuszcza"), 2);
}

// Three common clips. wave and kept have .txt files; nod has none.
TEST_F(ESkinMeshMgrTest, TheCommonParamsWriterKeepsLoadedValuesAndGivesTheOthersTheDefault) {
    for (const char* name : {"wave", "nod", "kept"})
        WriteClip(std::string("models\\common\\") + name + ".bin", test::ArmBend(m_arm, name, 30));
    WriteFile("models\\common\\wave.txt", "standard_params 1 2 3 0.5\n");
    WriteFile("models\\common\\kept.txt", "anything\n");
    g_SkinMeshMgr.Init();
    g_SkinMeshMgr.LoadAnimationToCommonCache("wave");
    g_SkinMeshMgr.WriteCommonParams();
    // Loaded values are written with six decimals.
    EXPECT_EQ(ReadLines("models\\common\\wave.txt"),
              (std::vector<std::string>{"standard_params       1.000000     2.000000     3.000000     0.500000 "}));
    // nod has no file, so it gets the default params.
    EXPECT_EQ(ReadLines("models\\common\\nod.txt"),
              (std::vector<std::string>{"standard_params       0.0     180.0     0.0        1.0 "}));
    // kept has a file but is not loaded, so its file is left untouched.
    EXPECT_EQ(ReadLines("models\\common\\kept.txt"), (std::vector<std::string>{"anything"}));
}

TEST_F(ESkinMeshMgrTest, RemovingACommonClipIdlesTheChannelsThatPlayIt) {
    WriteClip("models\\common\\wave.bin", test::ArmBend(m_arm, "wave", 30));
    g_SkinMeshMgr.Init();
    test::SkinOwner owner;
    ESkinMesh skin;
    ASSERT_TRUE(Create(skin, owner, "models\\arm\\arm.x"));
    skin.SetAnimation("wave", true);
    ASSERT_EQ(skin.m_uChannelState[0], ESkinMesh::CHANNEL_PLAYING);
    // The name matches in any letter case. Channels playing the clip go idle with no current
    // animation, the base drops its slot, and the cache drops the clip.
    g_SkinMeshMgr.RemoveCommonAnimation("WAVE");
    EXPECT_EQ(skin.m_uChannelState[0], ESkinMesh::CHANNEL_IDLE);
    EXPECT_EQ(skin.m_AnimPlayingParams[0].iAktAnim, -1);
    EXPECT_EQ(skin.m_pSkinMeshBase->FindAnimation("wave"), -1);
    EXPECT_EQ(g_SkinMeshMgr.FindCommonAnimation("wave"), nullptr);
    // Asked for again, it comes back from the folder.
    skin.SetAnimation("wave", true);
    EXPECT_EQ(skin.m_uChannelState[0], ESkinMesh::CHANNEL_PLAYING);
}

TEST_F(ESkinMeshMgrTest, TheIntegrityTestFindsACountThatIsWrong) {
    ESkinMesh skin;
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &skin));
    EXPECT_TRUE(g_SkinMeshMgr.TestIntegrity());
    // A wrong clip count on the base fails the check. It logs the count message between two rule
    // lines.
    skin.m_pSkinMeshBase->m_iNumAnimations = 3;
    EXPECT_FALSE(g_SkinMeshMgr.TestIntegrity());
    EXPECT_EQ(LoggedContaining("pSMB->m_iNumAnimations is not good!"), 1);
    EXPECT_EQ(LoggedContaining("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"), 2);
    // The count is put back before the release.
    skin.m_pSkinMeshBase->m_iNumAnimations = 0;
    g_SkinMeshMgr.ReleaseSkinMesh(skin.m_pSkinMeshBase);
}

TEST_F(ESkinMeshMgrTest, WithEveryResourceSlotTakenANewModelIsRefused) {
    std::vector<std::unique_ptr<ESkinMeshBase>> taken;
    // Every slot is filled with a bare base under a distinct key, so none matches the arm's path.
    for (int i = 0; i < ESkinMeshMgr::kMaxResources; ++i) {
        taken.push_back(std::make_unique<ESkinMeshBase>());
        std::snprintf(taken.back()->m_szKeyPath, sizeof taken.back()->m_szKeyPath, "m%d.x", i);
        g_SkinMeshMgr.m_pResources[i] = taken.back().get();
    }
    ESkinMesh skin;
    EXPECT_FALSE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &skin));
    EXPECT_EQ(LoggedContaining("ERROR: Loading Base Skin Mesh: <models\\arm\\arm.x> Failed..."), 1);
    EXPECT_EQ(LoggedContaining("MAX_SKINMESHBASE exceeded!"), 1);
    // The refused load leaves every slot as it was.
    for (int i = 0; i < ESkinMeshMgr::kMaxResources; ++i) EXPECT_EQ(g_SkinMeshMgr.m_pResources[i], taken[i].get());
    // The slots are emptied before taken destroys the bases, so the manager keeps no pointer to
    // them.
    std::fill(std::begin(g_SkinMeshMgr.m_pResources), std::end(g_SkinMeshMgr.m_pResources), nullptr);
}

TEST_F(ESkinMeshMgrTest, AResourceHeldTwiceRefusesToBeDestroyed) {
    ESkinMesh a, b;
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &a));
    ASSERT_TRUE(g_SkinMeshMgr.LoadBaseSkinMesh("models\\arm\\arm.x", &b));
    // Destroy with two references logs and returns, and the frames stay loaded.
    a.m_pSkinMeshBase->Destroy();
    EXPECT_EQ(LoggedContaining("with m_iReferenceCount>1"), 1);
    EXPECT_NE(a.m_pSkinMeshBase->m_pFrameRoot, nullptr);
}

}  // namespace
