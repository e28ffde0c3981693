// The effect definition files: their keywords as the reader takes them, a save read back, the
// rescale, the report of textures used both ways, malformed files reported and skipped, and the
// blood-drop lists.
#include <gtest/gtest.h>

#include <string>

#include "render/EFXMgr.h"
#include "support/DeviceTest.h"

namespace {

class EFXMgrFilesTest : public test::DeviceTest {
protected:
    // Writes the one file under afx, reloads every definition and looks the result up by the file
    // name less its last four characters, so "keys.afx" is found as "keys". A failed lookup is
    // recorded by the EXPECT and answered with the first definition slot, so the caller always
    // gets a reference to read.
    EFXDefinition& Loaded(const std::string& file, const std::string& text) {
        WriteFile("afx\\" + file, text);
        g_FXMgr.LoadAll();
        std::string name = file.substr(0, file.size() - 4);
        EFXDefinition* d = g_FXMgr.FindDefinition(name.c_str());
        EXPECT_NE(d, nullptr) << name;
        return d ? *d : g_FXMgr.m_Definitions[0];
    }
};

// The lookup ignores case: "FIRE" finds "fire". The second file has no keyword for it, yet the
// test expects its m_bFireSound to be 1 while "fire" gets 0, so the flag comes from the name
// alone.
TEST_F(EFXMgrFilesTest, TheNameIsTheLowerCasedFileNameFoundUnderAnyCase) {
    WriteFile("afx\\Fire.afx", "Type Sprite\nFilename ogien.tga\n");
    WriteFile("afx\\E_Ogien_Duzy.afx", "Type Sprite\n");
    g_FXMgr.LoadAll();
    EFXDefinition* fire = g_FXMgr.FindDefinition("FIRE");
    ASSERT_NE(fire, nullptr);
    EXPECT_STREQ(fire->m_szName, "fire");
    EXPECT_EQ(fire->m_uType, FX_SPRITE);
    EXPECT_STREQ(fire->m_szFileNames[0], "ogien.tga");
    EXPECT_EQ(fire->m_bFireSound, 0);
    ASSERT_NE(g_FXMgr.FindDefinition("e_ogien_duzy"), nullptr);
    EXPECT_EQ(g_FXMgr.FindDefinition("e_ogien_duzy")->m_bFireSound, 1);
}

// Each indexed key is taken only when its index is below the count read earlier. Traced: "Color 0"
// comes before any dwColor and is dropped; dwColor 2 admits indices 0 and 1; "Color 2" is dropped.
// dwAlpha 20 is cut to the eight slots, so "Alpha 7" is kept and "Alpha 8" is not.
TEST_F(EFXMgrFilesTest, KeysCountOnlyBelowTheCountReadBeforeThemAndCountsStopAtEight) {
    EFXDefinition& d = Loaded("keys.afx",
                              "Color 0 10 20 30\n"  // before dwColor: ignored
                              "dwColor 2\n"
                              "Color 1 40 50 60\n"
                              "Color 2 70 80 90\n"  // not below the count: ignored
                              "dwAlpha 20\n"        // more than the slots: eight
                              "Alpha 7 99\n"
                              "Alpha 8 98\n"
                              "Alpha_Time 7 0.5\n");
    // A colour slot no key filled reads back as {1, 1, 1}.
    EXPECT_EQ(d.m_vColors[0], (DV{1, 1, 1}));
    EXPECT_EQ(d.m_vColors[1], (DV{40, 50, 60}));
    EXPECT_EQ(d.m_vColors[2], (DV{1, 1, 1}));
    EXPECT_EQ(d.m_uAlphaCount, 8u);
    EXPECT_FLOAT_EQ(d.m_fAlphas[7], 99.0f);
    EXPECT_FLOAT_EQ(d.m_fAlphaTimes[7], 0.5f);
}

// Only "true", in any case, sets a flag. Any other word clears it rather than leaving it as it
// was.
TEST_F(EFXMgrFilesTest, OnlyTrueInAnyCaseSetsAFlag) {
    const struct {
        const char* value;
        uint8_t expected;
    } cases[] = {{"TRUE", 1}, {"true", 1}, {"yes", 0}, {"false", 0}, {"1", 0}};
    for (const auto& c : cases) {
        // SetUp is run again before each case, so every case starts as a new test would.
        SetUp();
        // The first "Move true" sets the flag, so a case that expects 0 shows that its own later
        // line cleared it.
        EFXDefinition& d = Loaded("flag.afx", std::string("Move true\nMove ") + c.value + "\n");
        EXPECT_EQ(d.m_bMove, c.expected) << c.value;
    }
}

TEST_F(EFXMgrFilesTest, ASavedDefinitionReadsBackTheSame) {
    WriteFile("afx\\child.afx", "Type Spark\n");
    // The text covers every keyword the save is checked for. It includes "debug", which takes no
    // value, and an Every child named "nobody", which no file defines.
    WriteFile("afx\\smoke.afx",
              "Type Sprite\nFilename a.tga\nFilename b.tga\nDistortionNormal n.tga\nScale 2 3 4\nScale_Rand 0.5 0 0\n"
              "Pos 1 2 3\nPos_Rand 0 1 0\nVel 0 5 0\nVel_Rand 1 1 1\ndwColor 2\nColor 0 255 128 0\nColor_Time 0 0\n"
              "Color 1 10 20 30\nColor_Time 1 1\ndwAlpha 1\nAlpha 0 200\nHurt_Player 3\nExplosion_Power 0.5\n"
              "Life_Time 2.5\nLife_Time_Rand 1\nGravity 9.5\nGrow 0.25\nDisappear_Distance 300\nSpinning_Sprite true\n"
              "Spinning_Speed 45\nSpinning_Speed_Rand 10\nAccelerate_After 1\nAccelerate_Coef 2\nAccelerate_For 3\n"
              "debug\nMove true\nAdditive true\nMultiply false\nLight_Sprite true\nUse_Rotation true\n"
              "Flat_Rotation true\nApply_Physics_To_Mesh true\nAnimated_Sprite_Texture true\nAnimated_Sprite_FPS 12\n"
              "After 0.5 child 0.25\nEvery 0.1 child 0\nEvery 1 nobody 2\n");
    g_FXMgr.LoadAll();
    // This is a copy, so the values compared below are those read before the save, whatever the
    // reload writes into the manager's table.
    EFXDefinition before = *g_FXMgr.FindDefinition("smoke");
    g_FXMgr.SaveAll();
    g_FXMgr.LoadAll();
    const EFXDefinition& after = *g_FXMgr.FindDefinition("smoke");
    EXPECT_EQ(after.m_uType, before.m_uType);
    EXPECT_EQ(after.m_uFileNameCount, 2u);
    EXPECT_STREQ(after.m_szFileNames[1], "b.tga");
    EXPECT_STREQ(after.m_szDistortionNormal, "n.tga");
    EXPECT_EQ(after.m_vScale, before.m_vScale);
    EXPECT_EQ(after.m_vPosRand, before.m_vPosRand);
    EXPECT_EQ(after.m_vVel, before.m_vVel);
    EXPECT_EQ(after.m_uColorCount, 2u);
    EXPECT_EQ(after.m_vColors[0], before.m_vColors[0]);
    EXPECT_FLOAT_EQ(after.m_fColorTimes[1], 1.0f);
    EXPECT_FLOAT_EQ(after.m_fAlphas[0], 200.0f);
    EXPECT_FLOAT_EQ(after.m_fExplosionPower, 0.5f);
    EXPECT_FLOAT_EQ(after.m_fAccelerateFor, 3.0f);
    EXPECT_FLOAT_EQ(after.m_fAnimatedSpriteFPS, 12.0f);
    // The same check runs through pointers to members, once for each flag the file set to true.
    for (auto flag : {&EFXDefinition::m_bMove, &EFXDefinition::m_bAdditive, &EFXDefinition::m_bLightSprite,
                      &EFXDefinition::m_bUseRotation, &EFXDefinition::m_bFlatRotation,
                      &EFXDefinition::m_bApplyPhysicsToMesh, &EFXDefinition::m_bAnimatedSpriteTexture,
                      &EFXDefinition::m_bSpinningSprite})
        EXPECT_EQ(after.*flag, 1);
    EXPECT_EQ(after.m_bMultiply, 0);
    // debug is not saved.
    EXPECT_EQ(before.m_bDebug, 1);
    EXPECT_EQ(after.m_bDebug, 0);
    // Children: names, times, and a name that resolves to nothing still counts.
    EXPECT_EQ(after.m_uAfterCount, 1u);
    // A child's name is resolved to the definition of that name once the reload is done.
    EXPECT_EQ(after.m_After[0].m_pTarget, g_FXMgr.FindDefinition("child"));
    EXPECT_FLOAT_EQ(after.m_After[0].m_fRandom, 0.25f);
    EXPECT_EQ(after.m_uEveryCount, 2u);
    // An unresolved child keeps its name and its place in the count, with a null target.
    EXPECT_EQ(after.m_Every[1].m_pTarget, nullptr);
    EXPECT_STREQ(after.m_Every[1].m_szName, "nobody");
}

// Motion shrinks 64 times in every definition, the scale only in sprites; what is held and what
// the rewritten files give back agree.
TEST_F(EFXMgrFilesTest, RescalingShrinksMotionSixtyFourTimesAndTheScaleOfSpritesOnly) {
    // Traced for the sprite, dividing by 64: Scale 64 128 32 becomes 1 2 0.5, Pos 64 -128 0
    // becomes 1 -2 0, Vel 640 becomes 10 and Gravity 320 becomes 5. Life_Time is not motion and
    // stays 2.
    WriteFile("afx\\spark.afx",
              "Type Sprite\nScale 64 128 32\nScale_Rand 64 0 0\nPos 64 -128 0\nPos_Rand 32 0 0\nVel 0 640 0\n"
              "Vel_Rand 16 0 0\nGravity 320\nLife_Time 2\n");
    // The mesh keeps its Scale 2 2 2 and its Scale_Rand, but Vel 64 and Gravity 64 both shrink to
    // 1.
    WriteFile("afx\\rock.afx", "Type Mesh\nScale 2 2 2\nScale_Rand 1 0 0\nVel 0 64 0\nGravity 64\n");
    g_FXMgr.LoadAll();
    // The rescale changes the held definitions and also rewrites their files. The loop checks
    // both: first as held, then after a reread.
    g_FXMgr.RescaleDefinitions();
    for (bool reread : {false, true}) {
        if (reread) g_FXMgr.LoadAll();
        const EFXDefinition& spark = *g_FXMgr.FindDefinition("spark");
        EXPECT_EQ(spark.m_vScale, (DV{1, 2, 0.5f})) << reread;
        EXPECT_EQ(spark.m_vScaleRand, (DV{1, 0, 0})) << reread;
        EXPECT_EQ(spark.m_vPos, (DV{1, -2, 0})) << reread;
        EXPECT_EQ(spark.m_vPosRand, (DV{0.5f, 0, 0})) << reread;
        EXPECT_EQ(spark.m_vVel, (DV{0, 10, 0})) << reread;
        EXPECT_EQ(spark.m_vVelRand, (DV{0.25f, 0, 0})) << reread;
        EXPECT_FLOAT_EQ(spark.m_fGravity, 5.0f) << reread;
        EXPECT_FLOAT_EQ(spark.m_fLifeTime, 2.0f) << reread;
        const EFXDefinition& rock = *g_FXMgr.FindDefinition("rock");
        EXPECT_EQ(rock.m_vScale, (DV{2, 2, 2})) << reread;
        EXPECT_EQ(rock.m_vScaleRand, (DV{1, 0, 0})) << reread;
        EXPECT_EQ(rock.m_vVel, (DV{0, 1, 0})) << reread;
        EXPECT_FLOAT_EQ(rock.m_fGravity, 1.0f) << reread;
    }
}

// The saved file names the type FX_BULLETSHELL as "Type None" on its first line, so a reload gives
// FX_NONE instead of the kind that was held.
TEST_F(EFXMgrFilesTest, AKindTheFilesCannotNameReadsBackAsNone) {
    WriteFile("afx\\shell.afx", "Type Sprite\n");
    g_FXMgr.LoadAll();
    g_FXMgr.FindDefinition("shell")->m_uType = FX_BULLETSHELL;
    g_FXMgr.SaveAll();
    g_FXMgr.LoadAll();
    EXPECT_EQ(g_FXMgr.FindDefinition("shell")->m_uType, FX_NONE);
    EXPECT_EQ(ReadLines("afx\\shell.afx").front(), "Type None");
}

// A file that cannot be read as intended is named in the report with the line at fault, and its
// definition is left free, so the others still load.
TEST_F(EFXMgrFilesTest, AMalformedFileIsReportedAndSkipped) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {"Type Sprite\nLife_Time abc\n", 2},
        {"Scale 1 2\n", 1},
        {"Color -1 255 255 255\n", 1},
        {"dwColor -3\n", 1},
        {"Vel 1 nan 0\n", 1},
        {"Gravity 1e99\n", 1},
        {"After soon child 0\n", 1},
        {"Type Sprite\nFilename a\0b.tga\n"s, 0},
        {"Every 1 child 0\nPos 0 0 0 \nGrow 2x\n", 3},
    };
    for (const auto& c : cases) {
        SetUp();
        const std::string& text = c.text;
        // Every case reuses the file names, so the next case's write replaces the bad file.
        WriteFile("afx\\bad.afx", text);
        // Beside each bad file a valid one is written; it must still load.
        WriteFile("afx\\good.afx", "Type Sprite\nFilename g.tga\n");
        g_FXMgr.LoadAll();
        g_FXMgr.CheckTextureUse();
        EXPECT_EQ(g_FXMgr.FindDefinition("bad"), nullptr) << text;
        EXPECT_NE(g_FXMgr.FindDefinition("good"), nullptr) << text;
        // The report must hold exactly this one line. The good file's g.tga is used only once, so
        // CheckTextureUse adds nothing.
        std::vector<std::string> report = ReadLines("!fx_bugs.txt");
        ASSERT_EQ(report.size(), 1u) << text;
        EXPECT_NE(report[0].find("afx\\bad.afx"), std::string::npos) << report[0];
        // The report line names the file and the number in the form "linia N:".
        EXPECT_NE(report[0].find("linia " + std::to_string(c.line) + ":"), std::string::npos) << report[0];
    }
}

TEST_F(EFXMgrFilesTest, ALineLongerThanTheReaderTakesIsReported) {
    // The Filename value is 300 characters plus ".tga", longer than the reader takes; that
    // definition is dropped and a report is written.
    WriteFile("afx\\long.afx", "Type Sprite\nFilename " + std::string(300, 'x') + ".tga\n");
    g_FXMgr.LoadAll();
    EXPECT_EQ(g_FXMgr.FindDefinition("long"), nullptr);
    EXPECT_TRUE(Exists("!fx_bugs.txt"));
}

TEST_F(EFXMgrFilesTest, LinesThatNameNoKeywordAreHarmless) {
    // The text has a comment line, an empty line, a line of blanks, a keyword the reader does not
    // know ("Colour"), a CRLF ending and a tab separator. None of them is reported, and the known
    // keys still load.
    EFXDefinition& d = Loaded("notes.afx", "// a comment\n\n   \nColour 1 2 3\nType Sprite\r\nLife_Time\t2\n");
    EXPECT_EQ(d.m_uType, FX_SPRITE);
    EXPECT_FLOAT_EQ(d.m_fLifeTime, 2.0f);
    g_FXMgr.CheckTextureUse();
    EXPECT_FALSE(Exists("!fx_bugs.txt"));
}

// Texture names are compared regardless of case, and only sprites count: the mesh d is never
// named. Going by the expected lines, each additive/normal pair gets its own block. The block is
// headed with the earlier definition's spelling, then lists both uses in definition order: (a, b)
// as "Glow.tga", (b, c) as "glow.tga". Two additive uses, a and c, raise nothing.
TEST_F(EFXMgrFilesTest, ATextureUsedAdditivelyAndNormallyIsReportedPerUse) {
    WriteFile("afx\\a.afx", "Type Sprite\nFilename Glow.tga\nAdditive true\n");
    WriteFile("afx\\b.afx", "Type Sprite\nFilename glow.tga\n");
    WriteFile("afx\\c.afx", "Type Sprite\nFilename glow.tga\nAdditive true\n");
    WriteFile("afx\\d.afx", "Type Mesh\nFilename glow.tga\n");
    g_FXMgr.LoadAll();
    g_FXMgr.CheckTextureUse();
    std::vector<std::string> expected = {"*** tekstura Glow.tga uzyta jako Additive i Normal!", "Jako additive w a",
                                         "Jako normal w b", "*** tekstura glow.tga uzyta jako Additive i Normal!",
                                         "Jako normal w b", "Jako additive w c"};
    EXPECT_EQ(ReadLines("!fx_bugs.txt"), expected);
    // A later load with nothing to report leaves no report behind.
    WriteFile("afx\\b.afx", "Type Sprite\nFilename glow.tga\nAdditive true\n");
    g_FXMgr.LoadAll();
    g_FXMgr.CheckTextureUse();
    EXPECT_FALSE(Exists("!fx_bugs.txt"));
}

TEST_F(EFXMgrFilesTest, NegativeDamageAndExplosionAreKeptAndLogged) {
    // The negative values are kept as read; each one only adds a line to the log naming the
    // definition.
    EFXDefinition& d = Loaded("bad_power.afx", "Hurt_Player -2\nExplosion_Power -1\n");
    EXPECT_FLOAT_EQ(d.m_fHurtPlayer, -2.0f);
    EXPECT_FLOAT_EQ(d.m_fExplosionPower, -1.0f);
    EXPECT_TRUE(Logged("Ujemny hurt_player dla bad_power"));
    EXPECT_TRUE(Logged("Ujemny explosion_power dla bad_power"));
}

TEST_F(EFXMgrFilesTest, NoMoreThan128DefinitionsAreRead) {
    // 129 empty files are written, fx1000 to fx1128. An empty file still makes a definition, so
    // fx1127 is the 128th read and fx1128 is the one refused.
    for (int i = 0; i < EFXMgr::kMaxDefinitions + 1; ++i) WriteFile("afx\\fx" + std::to_string(1000 + i) + ".afx", "");
    g_FXMgr.LoadAll();
    EXPECT_NE(g_FXMgr.FindDefinition("fx1127"), nullptr);
    EXPECT_EQ(g_FXMgr.FindDefinition("fx1128"), nullptr);
    EXPECT_TRUE(Logged("MAX_FXCACHE exceeded!"));
}

TEST_F(EFXMgrFilesTest, BloodDropListsSkipCommentsAndNamesTooLongForTheirSlots) {
    // Going by the expected counts: the comment line and the empty line are skipped, blanks around
    // a name are trimmed, and the 68-character name is too long for its slot and is skipped. The
    // 40 short names that follow fill the list up to 32 entries: krew1.tga, then k0 to k30.
    std::string drops = "// drops\n\n  krew1.tga  \n" + std::string(64, 'k') + ".tga\n";
    for (int i = 0; i < 40; ++i) drops += "k" + std::to_string(i) + ".tga\n";
    WriteFile("scripts\\BloodDrops.txt", drops);
    WriteFile("scripts\\BloodDropsOF.txt", "plama.tga\n");
    g_FXMgr.LoadAll();
    EXPECT_EQ(g_FXMgr.m_uBloodDropCount, 32u);
    EXPECT_STREQ(g_FXMgr.m_szBloodDrops[0], "krew1.tga");
    EXPECT_STREQ(g_FXMgr.m_szBloodDrops[1], "k0.tga");
    EXPECT_EQ(g_FXMgr.m_uBloodGroundCount, 1u);
    // Without the drop list the ground list is not read either.
    std::filesystem::remove(Path("scripts\\BloodDrops.txt"));
    g_FXMgr.LoadAll();
    EXPECT_EQ(g_FXMgr.m_uBloodDropCount, 0u);
    EXPECT_EQ(g_FXMgr.m_uBloodGroundCount, 0u);
}

}  // namespace
