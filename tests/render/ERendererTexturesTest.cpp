// Loaded textures, their mesh entries, their animations and the per-texture render lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/EDebug.h"
#include "core/ESettings.h"
#include "core/FrameFacts.h"
#include "render/ERenderer.h"
#include "support/DeviceTest.h"
#include "support/GameGlobals.h"
#include "support/TextureFiles.h"

namespace {

class ERendererTexturesTest : public test::DeviceTest {
protected:
    // Every test here creates textures, so a device that cannot be made stops the test at once.
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_TRUE(CreateDevice());
    }
    // Writes a 4 x 4 TGA filled with one grey colour, enough for a texture to load.
    void Image(const std::string& path) { WriteFile(path, test::TgaFile(4, 4, 0xFF808080u)); }
    // Counts the loaded records by following m_pNext from m_pTextures.
    int LoadedCount() const {
        int n = 0;
        for (const strtexture* t = g_Renderer.m_pTextures; t; t = t->m_pNext) ++n;
        return n;
    }
};

// The first lookup, by the .dds name, loads the .tga on disk; later lookups with another case or
// extension return the same id without loading again, and the record keeps the real path and the
// image width of 4.
TEST_F(ERendererTexturesTest, NamesThatDifferInExtensionOrCaseAreOneTexture) {
    Image("t\\stone.tga");
    g_Renderer.InitTextures();
    uint32_t id = g_Renderer.GetTextureByName("t\\stone.dds", false, false);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(g_Renderer.GetTextureByName("Stone.tga", false, false), id);
    EXPECT_EQ(g_Renderer.GetTextureByName("STONE.bmp", false, false), id);
    EXPECT_EQ(LoadedCount(), 1);
    strtexture* stone = g_Renderer.GetTexture(id);
    EXPECT_STREQ(stone->m_szPath, ".\\t\\stone.tga");
    EXPECT_EQ(stone->m_uWidth, 4u);
    EXPECT_NE(stone->m_pTexture, nullptr);
    // The table's ids run from 1 to 1023, so id 1024 is outside it and GetTexture answers null.
    EXPECT_EQ(g_Renderer.GetTexture(1024), nullptr);
    EXPECT_FALSE(test::g_FakeEngine.quitRequested);
}

// A misnamed texture stops the program, but until it stops every use must still find the one
// record: a name that took a new slot at each use would fill the table in a frame of effects.
TEST_F(ERendererTexturesTest, ANameWithoutAnExtensionIsOneTextureWithItselfAlone) {
    // A bare name matches only a name equal to it ignoring case; two names with different stems,
    // and a bare name against its own .tga form, give two records.
    struct Case {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {{"ab", "ab", true}, {"x", "X", true}, {"abcd", "ABCD", true}, {"abcd", "wxyz", false},
                 {"ab.x", "cd.x", false}, {"stone", "stone.tga", false}};
    for (const Case& c : cases) {
        // SetUp and TearDown run for each case so that each pair starts from an empty table.
        SetUp();
        const uint32_t first = g_Renderer.GetTextureByName(c.first, false, false);
        const uint32_t second = g_Renderer.GetTextureByName(c.second, false, false);
        ASSERT_NE(first, 0u) << c.first;
        EXPECT_EQ(first == second, c.same) << c.first << " and " << c.second;
        EXPECT_EQ(LoadedCount(), c.same ? 1 : 2) << c.first << " and " << c.second;
        TearDown();
    }
}

// A missing file is logged to !error.txt and stops the game, yet a record with a null texture is
// still returned; a name with no extension is logged twice, as missing and as a bad format, and
// the player is told both.
TEST_F(ERendererTexturesTest, MissingOrMisnamedFilesAreLoggedAndStopTheProgram) {
    struct Case {
        const char* name;
        const char* error;
        const char* said;  // to the player
    } cases[] = {{"nothing.tga", "nothing.tga\nTexture does not exist!\n",
                  "The texture nothing.tga cannot be loaded: Texture does not exist!"},
                 {"abc", "abc\nTexture does not exist!\nabc\nBad Format!\n",
                  "The texture abc cannot be loaded: Texture does not exist! Bad Format!"}};
    for (const Case& c : cases) {
        SetUp();
        strtexture* r = g_Renderer.LoadTextureByName(c.name, false, false);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_pTexture, nullptr);
        EXPECT_TRUE(test::g_FakeEngine.quitRequested);
        EXPECT_EQ(test::g_FakeEngine.quitReason, c.said);
        EXPECT_EQ(ReadFile("!error.txt"), c.error);
        TearDown();
    }
}

TEST_F(ERendererTexturesTest, AnImageTooShortForItsHeaderIsLoggedAndDrawsAsNoTexture) {
    // Only the 18-byte header of a 4096 x 4096 x 32-bit TGA.
    std::string header = test::TgaFile(1, 1, 0).substr(0, 18);
    // Bytes 12 to 15 of a TGA header hold the width and height, low byte first; 0x1000 in each
    // gives 4096 x 4096.
    header[12] = header[14] = 0;
    header[13] = header[15] = 0x10;
    WriteFile("t\\cut.tga", header);
    g_Renderer.InitTextures();
    strtexture* r = g_Renderer.LoadTextureByName("cut.tga", false, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_pTexture, nullptr);
    // Texture creation fails and is logged with the path, but unlike a missing file it does not
    // ask the program to quit.
    EXPECT_EQ(ReadFile("!error.txt"), ".\\t\\cut.tga\nTexture could not be created!\n");
    EXPECT_FALSE(test::g_FakeEngine.quitRequested);  // a damaged texture does not end the game
}

// Ids run from 1 to 1023; the next new name gets 0 and a log line, existing names still resolve,
// and removing texture 7 frees id 7 for the next new name.
TEST_F(ERendererTexturesTest, TheTableHolds1023TexturesAndThenRefuses) {
    for (int i = 1; i < 1024; ++i)
        ASSERT_EQ(g_Renderer.GetTextureByName(("t" + std::to_string(i) + ".tga").c_str(), false, false),
                  static_cast<uint32_t>(i));
    EXPECT_EQ(g_Renderer.GetTextureByName("one_more.tga", false, false), 0u);
    EXPECT_TRUE(Logged("MAX_TEXTURES hit!"));
    EXPECT_EQ(g_Renderer.GetTextureByName("t7.tga", false, false), 7u);
    g_Renderer.RemoveTexture(g_Renderer.GetTexture(7));
    EXPECT_EQ(g_Renderer.GetTextureByName("one_more.tga", false, false), 7u);
}

// Four of the five files are loaded with the first mesh: the texture, its normal map found by the
// _normal suffix, the detail map and the environment cube; moss.tga is never loaded.
TEST_F(ERendererTexturesTest, TheFirstMeshOfATextureLoadsItsMapsAndLaterOnesDoNot) {
    for (const char* f : {"t\\wall.tga", "t\\wall_normal.tga", "t\\bricks.tga", "t\\moss.tga", "t\\sky.dds"})
        Image(f);
    WriteFile("scripts\\textures.txt", "texture wall.tga\ndetail bricks.tga\nenvironmental sky.dds\n");
    g_Renderer.InitTextures();
    DrawVisibility object;
    int first = 0, second = 0;  // two meshes of the object
    // A name with a folder in front still finds the wall.tga definition.
    uint32_t id = g_Renderer.AddMeshToTextureLists("meshes\\wall.tga", DrawRecord{&first, "wall.x", 0, &object});
    strtexture* wall = g_Renderer.GetTexture(id);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->m_pNormal, nullptr);
    EXPECT_STREQ(wall->m_pNormal->m_szName, "wall_normal.tga");
    EXPECT_EQ(wall->m_pNormal->m_bDoNotRender, 1);
    ASSERT_NE(wall->m_pDetail, nullptr);
    ASSERT_NE(wall->m_pEnvironmental, nullptr);
    EXPECT_NE(wall->m_pEnvironmental->m_pCubeTexture, nullptr);
    EXPECT_EQ(LoadedCount(), 4);
    // The lava map is named only after the first mesh is entered; the count staying at 4 shows
    // that later entries load no maps.
    std::strcpy(g_Renderer.FindTextureDescription("wall.tga")->m_szLava, "moss.tga");
    EXPECT_EQ(g_Renderer.AddMeshToTextureLists("wall.tga", DrawRecord{&second, "wall.x", 3, &object}), id);
    EXPECT_EQ(LoadedCount(), 4);
    // A new mesh entry goes to the head of the texture's list and carries its own subset.
    EXPECT_EQ(wall->m_pMeshes->m_pMesh, &second);
    EXPECT_EQ(wall->m_pMeshes->m_uSubset, 3u);
    // Removing by mesh pointer unlinks only that entry and leaves the first one in place.
    g_Renderer.RemoveMeshFromLists(&second);
    EXPECT_EQ(wall->m_pMeshes->m_pMesh, &first);
    EXPECT_EQ(wall->m_pMeshes->m_pNext, nullptr);
    // Every texture goes, the cube of the environment map too.
    g_Renderer.ClearTextures();
    EXPECT_EQ(g_Renderer.m_pTextures, nullptr);
    EXPECT_EQ(g_Renderer.GetTexture(id), nullptr);
}

// With a frame shown 0.1 s and binds 0.06 s apart: a pause holds the frame and the time into it,
// play goes on from there, and stop goes back to the texture itself with no time into it.
TEST_F(ERendererTexturesTest, AnAnimationPausesStopsAndPlaysOnOverFrames) {
    for (const char* f : {"t\\water.tga", "t\\w1.tga", "t\\w2.tga"}) Image(f);
    WriteFile("scripts\\textures.txt",
              "texture water.tga\nanimation_frame w1.tga\nanimation_frame w2.tga\nanimation_speed 0.1\n");
    g_Renderer.InitTextures();
    DrawVisibility object;
    int pond = 0;
    strtexture* water =
        g_Renderer.GetTexture(g_Renderer.AddMeshToTextureLists("water.tga", DrawRecord{&pond, "pond.x", 0, &object}));
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(water->m_bAnimated);
    g_Renderer.m_fFrameTime = 0.06f;
    // Binds the texture the given number of times and records which frame is current after each
    // bind.
    auto shown = [water](int binds) {
        std::vector<uint32_t> frames;
        for (int i = 0; i < binds; ++i) {
            g_Renderer.BindTextureFrame(water, 0);
            frames.push_back(water->m_uCurrentFrame);
        }
        return frames;
    };
    using Frames = std::vector<uint32_t>;
    EXPECT_EQ(shown(3), (Frames{0, 1, 1}));
    // Names match ignoring case and extension, as the Play call with a folder and .dds also shows.
    g_Renderer.AnimationPause("WATER.tga");
    EXPECT_EQ(shown(3), (Frames{1, 1, 1}));
    g_Renderer.AnimationPlay("textures\\water.dds");
    // Play resumes from the time held at the pause, so frame 2 comes next and the sequence then
    // wraps back to 0, the texture itself.
    EXPECT_EQ(shown(3), (Frames{2, 2, 0}));
    EXPECT_EQ(shown(1), (Frames{0}));
    g_Renderer.AnimationStop("water.tga");
    // Stop holds frame 0 and clears the time into it, so the next play starts the sequence again:
    // 0 then 1.
    EXPECT_EQ(shown(3), (Frames{0, 0, 0}));
    g_Renderer.AnimationPlay("water.tga");
    EXPECT_EQ(shown(2), (Frames{0, 1}));
    // Every name used in this test matched, so nothing was logged as not found.
    EXPECT_EQ(ConsoleLog().find("not found"), std::string::npos);
}

// Each of the three calls logs the name it could not find, and a null name is passed as well;
// neither call loads a texture, so the chain stays empty.
TEST_F(ERendererTexturesTest, AnAnimationOfATextureNotLoadedIsLogged) {
    Image("t\\water.tga");
    g_Renderer.InitTextures();
    const struct {
        // Each case pairs an animation method, called through a pointer to member, with the log
        // line it must write.
        void (ERenderer::*call)(const char*);
        const char* line;
    } cases[] = {{&ERenderer::AnimationPause, "AnimationPause: not found lava.tga"},
                 {&ERenderer::AnimationStop, "AnimationStop: not found lava.tga"},
                 {&ERenderer::AnimationPlay, "AnimationPlay: not found lava.tga"}};
    for (const auto& c : cases) {
        (g_Renderer.*c.call)("lava.tga");
        EXPECT_TRUE(Logged(c.line)) << c.line;
        (g_Renderer.*c.call)(nullptr);
    }
    EXPECT_EQ(g_Renderer.m_pTextures, nullptr);
}

// Adding the same container with the same subset twice gives one entry and the same id, and a
// record without an object is logged.
TEST_F(ERendererTexturesTest, ASkinnedMeshContainerIsEnteredOnce) {
    Image("t\\coat.tga");
    g_Renderer.InitTextures();
    int skin = 0;  // a skinned mesh without an object
    uint32_t id = g_Renderer.AddSkinMeshToTextureLists("coat.tga", DrawRecord{&skin, "", 2, nullptr});
    EXPECT_EQ(g_Renderer.AddSkinMeshToTextureLists("coat.tga", DrawRecord{&skin, "", 2, nullptr}), id);
    EXPECT_TRUE(Logged("No skinmesh m_hObject!"));
    strtexture* coat = g_Renderer.GetTexture(id);
    ASSERT_NE(coat->m_pSkinMeshes, nullptr);
    EXPECT_EQ(coat->m_pSkinMeshes->m_pNext, nullptr);
    // A second subset of the same container is added, and removing by the container pointer leaves
    // the texture with no skinned entries at all.
    g_Renderer.AddSkinMeshToTextureLists("coat.tga", DrawRecord{&skin, "", 3, nullptr});
    g_Renderer.RemoveSkinMeshFromLists(&skin);
    EXPECT_EQ(coat->m_pSkinMeshes, nullptr);
}

// Render lists over hand-made records: only the flags and entries matter to them.
class RenderListTest : public ::testing::Test {
protected:
    // Render globals are reset at both ends so that hand-made records are never left in the
    // renderer's lists after a test.
    void SetUp() override { test::ResetRenderGlobals(); }
    void TearDown() override { test::ResetRenderGlobals(); }
    // The fixture owns each record, so it lives until the test ends; only the translucent flag is
    // set.
    strtexture* Texture(bool translucent = false) {
        m_textures.push_back(std::make_unique<strtexture>());
        m_textures.back()->m_bTranslucent = translucent;
        return m_textures.back().get();
    }
    std::vector<std::unique_ptr<strtexture>> m_textures;
};

// BuildRenderLists compacts the list in place and keeps its order: textures with no visible entry
// drop out, stain and light-ray textures stay even without entries, and a light ray sets
// m_bAnyLightRay.
TEST_F(RenderListTest, TexturesWithNothingVisibleLeaveTheMeshList) {
    DrawVisibility seen, hidden;
    seen.m_bVisibleThisFrame = 1;
    seen.m_uFlags = FLAG_VISIBLE;
    hidden.m_uFlags = FLAG_VISIBLE;
    // Each entry holds only the object whose visibility is checked.
    strlistameshy seenEntry{&seen}, hiddenEntry{&hidden};
    strtexture* visible = Texture();
    visible->m_pMeshes = &seenEntry;
    strtexture* invisible = Texture();
    invisible->m_pMeshes = &hiddenEntry;
    strtexture* stain = Texture();
    stain->m_bStain = 1;
    strtexture* ray = Texture();
    ray->m_bRayOfLight = 1;
    g_Renderer.m_pMeshTextures[0] = invisible;
    g_Renderer.m_pMeshTextures[1] = visible;
    g_Renderer.m_pMeshTextures[2] = Texture();  // no entries at all
    g_Renderer.m_pMeshTextures[3] = stain;
    g_Renderer.m_pMeshTextures[4] = ray;
    g_Renderer.BuildRenderLists();
    EXPECT_EQ(g_Renderer.m_pMeshTextures[0], visible);
    EXPECT_EQ(g_Renderer.m_pMeshTextures[1], stain);
    EXPECT_EQ(g_Renderer.m_pMeshTextures[2], ray);
    EXPECT_EQ(g_Renderer.m_pMeshTextures[3], nullptr);
    EXPECT_EQ(g_Renderer.m_bAnyLightRay, 1);
    // The merged list holds the three textures that were kept, so its fourth slot is null.
    EXPECT_EQ(g_Renderer.m_pMergedTextures[3], nullptr);
    // Seen objects that are not drawn count only while physics is drawn.
    seen.m_uFlags = 0;
    // The list is reset to hold the visible texture alone; once its only object loses FLAG_VISIBLE
    // the texture drops out and the stain moves to the front.
    g_Renderer.m_pMeshTextures[0] = visible;
    g_Renderer.BuildRenderLists();
    EXPECT_EQ(g_Renderer.m_pMeshTextures[0], stain);
}

// SortRenderList works in place on a null-terminated array: translucent textures move behind the
// opaque ones, the terminator stays last, and an empty list is accepted.
TEST_F(RenderListTest, SortMovesTranslucentTexturesBehindTheOthers) {
    struct Case {
        std::vector<bool> translucent;
        size_t opaqueCount;
    } cases[] = {{{true, false, true, false, false}, 3}, {{true, true, true}, 0}, {{false, false}, 2}, {{}, 0}};
    for (const Case& c : cases) {
        std::vector<strtexture*> list;
        for (bool t : c.translucent) list.push_back(Texture(t));
        std::vector<strtexture*> before = list;
        list.push_back(nullptr);
        ERenderer::SortRenderList(list.data());
        for (size_t i = 0; i < c.translucent.size(); ++i)
            EXPECT_EQ(list[i]->m_bTranslucent, i >= c.opaqueCount) << i;
        // With no opaque texture, the order must stay exactly as it was; in the other cases only
        // the split between opaque and translucent is checked.
        if (c.opaqueCount == 0) {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), list.begin()));
        }
        EXPECT_EQ(list.back(), nullptr);
    }
}

// A texture of both meshes and skinned meshes stands in both lists: the merged list holds them
// whole.
TEST_F(RenderListTest, TheMergedListHoldsBothFullLists) {
    DrawVisibility seen;
    seen.m_bVisibleThisFrame = 1;
    seen.m_uFlags = FLAG_VISIBLE;
    strlistameshy entry{&seen};
    strlistaskinmeshy skinEntry{&seen};
    // Each source list is filled with kListSize - 1 textures plus its null terminator, and the
    // merged list must take all 2 x (kListSize - 1); water on any skinned texture sets
    // m_bAnyWater.
    for (uint32_t i = 0; i < ERenderer::kListSize - 1; ++i) {
        g_Renderer.m_pMeshTextures[i] = Texture();
        g_Renderer.m_pMeshTextures[i]->m_pMeshes = &entry;
        g_Renderer.m_pSkinTextures[i] = Texture();
        g_Renderer.m_pSkinTextures[i]->m_pSkinMeshes = &skinEntry;
        g_Renderer.m_pSkinTextures[i]->m_bWater = 1;
    }
    g_Renderer.BuildRenderLists();
    uint32_t n = 0;
    while (g_Renderer.m_pMergedTextures[n]) ++n;
    EXPECT_EQ(n, 2 * (ERenderer::kListSize - 1));
    EXPECT_EQ(g_Renderer.m_bAnyWater, 1);
}

// Each ray is added and then aged by one update of 0.01 s, so slot 0, added first, has aged the
// most and is the one replaced.
TEST_F(RenderListTest, ASixthLightRayTakesTheSlotWithTheLeastLife) {
    // Frame facts are reset so that no frame time left by an earlier test ages the rays.
    g_FrameFacts = FrameFacts{};
    for (int i = 0; i < ERenderer::kLightRays; ++i) {
        g_Renderer.AddLightRay(DV{static_cast<float>(i), 0, 0});
        g_FrameFacts.frameTime = 0.01f;
        g_Renderer.UpdateLightRays();
    }
    // Slot 0 is the oldest, so the least alive.
    g_Renderer.AddLightRay(DV{9, 0, 0});
    EXPECT_EQ(g_Renderer.m_vLightRayPos[0].x, 9.0f);
    EXPECT_FLOAT_EQ(g_Renderer.m_fLightRayLife[0], 0.08f);
    // Half a second outlives every ray: none stays alive, and the dead slot's position is moved to
    // y = -1e9.
    g_FrameFacts.frameTime = 0.5f;
    g_Renderer.UpdateLightRays();
    EXPECT_EQ(g_Renderer.m_bAnyRayAlive, 0);
    EXPECT_EQ(g_Renderer.m_vLightRayPos[0].y, -1e9f);
}

}  // namespace
