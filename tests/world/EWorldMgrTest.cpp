// The world loader: line ends, exact keywords, object headers and their failures, bounded fields,
// list indices, the block rules, the property lines of meshes, skinned meshes and lights, the
// world settings reaching the sky, camera and console, text keys, blockers and the path file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/EConsole.h"
#include "core/ETextMgr.h"
#include "mesh/EMesh.h"
#include "platform/sound/NullSound.h"
#include "audio/CSoundMgr.h"
#include "render/EPostProcess.h"
#include "render/RenderHooks.h"
#include "tools/SoundSynth.h"
#include "world/FixtureTexts.h"
#include "world/WorldFixture.h"

namespace {

using test::Text;
using test::WorldTest;
using Lines = std::vector<std::string>;

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

class WorldLoader : public WorldTest {
protected:
    // The console lines printed since the start of the test.
    Lines Console() const { return ConsoleLines(); }
    bool Printed(const std::string& line) const {
        for (const std::string& l : ConsoleLines())
            if (l == line) return true;
        return false;
    }
    int CountPrinted(const std::string& line) const {
        int n = 0;
        for (const std::string& l : ConsoleLines()) n += l == line;
        return n;
    }
    static Lines ErrorLines() {
        return Lines(g_WorldMgr.m_szErrorLines, g_WorldMgr.m_szErrorLines + g_WorldMgr.m_uErrorLines);
    }
};

const Lines kSmallWorld = {
    "mesh prefabs\\box.x", "name barn", "xpos 10.5", "zpos -3", "",
    "light",               "name lamp", "ypos 8",    "range 200",
    "mesh prefabs\\box.x", "name well", "flags 5",   "world_general_properties",
};

TEST_F(WorldLoader, EveryLineEndLoadsTheSameObjects) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SetUp();
        ASSERT_TRUE(LoadWorld(Text(kSmallWorld, end))) << end[0];
        EXPECT_EQ(ObjectNames(), (Lines{"barn", "well", "lamp"}));
        ASSERT_NE(Find("barn"), nullptr);
        EXPECT_EQ(Find("barn")->m_vPosition, (DV{10.5f, 0, -3}));
        EXPECT_EQ(Find("lamp")->m_vPosition, (DV{0, 8, 0}));
        EXPECT_EQ(Find("lamp")->m_fRadius, 200.0f);
        EXPECT_EQ(Find("well")->m_uFlags, 5u);
        EXPECT_EQ(g_WorldMgr.m_bError, 0);
        TearDown();
    }
    SetUp();
}

TEST_F(WorldLoader, KeywordsAreExactWordsAfterAnyBlanks) {
    ASSERT_TRUE(LoadWorld({"Mesh prefabs\\box.x", "name ignored",  // wrong case: no object
                           "   mesh prefabs\\box.x", "\tname  kept  ", "NAME other", "names x", "name"}));
    EXPECT_EQ(ObjectNames(), (Lines{"kept"}));
}

TEST_F(WorldLoader, AFileThatCannotBeLoadedFailsAndSaysOnceWhich) {
    const struct {
        const char* what;
        std::function<void()> arrange;
        uint8_t errorFlag;  // set when the file does not open
        const char* why;
        const char* saidBefore = nullptr;
    } cases[] = {
        {"missing", nullptr, 1, "No such file or directory"},
        {"a folder", [this] { std::filesystem::create_directories(Path("worlds\\test.w")); }, 1, "Is a directory"},
        {"empty", [this] { WriteFile("worlds\\test.w", ""); }, 0, "the file is empty"},
        // A gigabyte of one line (a hole, which takes no disk): past the 32 MB a world file's reader takes.
        {"one line of a gigabyte",
         [this] {
             WriteFile("worlds\\test.w", "mesh prefabs\\box.x");
             std::filesystem::resize_file(Path("worlds\\test.w"), uintmax_t{1} << 30);
         },
         0, "its first line goes on past what its reader takes",
         "ERROR: worlds\\test.w is longer than the 33554432 bytes its reader takes; it is read up to its last whole "
         "line within them, and the rest is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.arrange) c.arrange();
        EXPECT_FALSE(g_WorldMgr.LoadWorld("worlds\\test.w"));
        EXPECT_EQ(g_WorldMgr.m_bError, c.errorFlag);
        Lines said = {std::string("The world file worlds\\test.w could not be loaded: ") + c.why};
        if (c.saidBefore) said.insert(said.begin(), c.saidBefore);
        EXPECT_EQ(Console(), said);
        EXPECT_EQ(ErrorLines(), (Lines{"The world file worlds\\test.w could not be loaded:", c.why}));
        EXPECT_TRUE(g_WorldMgr.FailedToLoad("WORLDS\\TEST.W"));
        EXPECT_FALSE(g_WorldMgr.FailedToLoad("worlds\\other.w"));
        TearDown();
    }
    SetUp();
    // A load that works forgets the failure.
    ASSERT_TRUE(LoadWorld(Lines{"world_general_properties"}));
    EXPECT_FALSE(g_WorldMgr.FailedToLoad("worlds\\test.w"));
    EXPECT_TRUE(Console().empty());
}

// The objects of a kind a world may make: the engine's slots of the kind but for those the game
// keeps for its machines, crowd and animals. A world with more is refused at once, before any
// object is made, saying how many and which line holds the first object past the limit; at the
// limit it loads.
TEST_F(WorldLoader, AWorldWhoseObjectsOverflowTheirShareIsRefusedBeforeAnythingIsMade) {
    const struct {
        const char* header;
        int count;
        const char* why;
        const char* firstPast;  // the first object past the limit and its line
    } cases[] = {
        // With the world's own box.
        {"mesh prefabs\\missing.x", 4000, "it holds 4001 meshes, 1 more than the 4000 a world may hold",
         "the 4001st mesh is line 4003"},
        {"skinmesh prefabs\\guy.x", 520, "it holds 520 skinned meshes, 20 more than the 500 a world may hold",
         "the 501st skinned mesh is line 504"},
        {"light", 101, "it holds 101 lights, 1 more than the 100 a world may hold", "the 101st light is line 104"},
        {"mesh prefabs\\missing.x", 3999, nullptr, nullptr},
        {"light", 100, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header + std::string(" x") + std::to_string(c.count));
        SetUp();
        // The world's own box first, then the header repeated: the box is not made either.
        Lines world = {"mesh prefabs\\box.x", "name own", "xpos 1"};
        for (int i = 0; i < c.count; ++i) world.push_back(c.header);
        const bool loaded = LoadWorld(world);
        EXPECT_EQ(loaded, c.why == nullptr);
        if (c.why) {
            const std::string where = std::string(c.firstPast) + ": " + c.header;
            EXPECT_EQ(Console(), Lines{"The world file worlds\\test.w could not be loaded: " + std::string(c.why) + "; " + where});
            EXPECT_EQ(ErrorLines(), (Lines{"The world file worlds\\test.w could not be loaded:", c.why, where}));
            EXPECT_EQ(g_WorldMgr.m_bError, 1);
            EXPECT_EQ(g_Engine.TotalObjects, 0);
            EXPECT_TRUE(g_WorldMgr.FailedToLoad("worlds\\test.w"));
        } else {
            EXPECT_NE(Find("own"), nullptr);
        }
        TearDown();
    }
    SetUp();
}

// Every mesh object keeps its own collision record of its model: a world whose meshes hold more
// vertices and faces than a world may hold makes no more objects from the one that passes, deletes
// those it made and is refused, saying how many were left out and the first.
TEST_F(WorldLoader, AWorldWhoseMeshesPassTheirGeometryIsRefusedAndKeepsNothing) {
    // 20,000 triangles of their own corners: 80,000 vertices and faces a copy; 25 copies fill the
    // 2,000,000 a world may hold.
    std::string model = "xof 0303txt 0032\nMesh {\n 60000;\n";
    for (int i = 0; i < 60000; ++i)
        model += std::to_string(i % 300) + ";0;" + std::to_string(i / 300 + (i % 3)) + (i + 1 < 60000 ? ";,\n" : ";;\n");
    model += " 20000;\n";
    for (int f = 0; f < 20000; ++f)
        model += "3;" + std::to_string(3 * f) + "," + std::to_string(3 * f + 1) + "," + std::to_string(3 * f + 2) +
                 (f + 1 < 20000 ? ";,\n" : ";;\n");
    model += "}\n";
    WriteFile("prefabs\\big.x", model);
    for (const int copies : {25, 30}) {
        SCOPED_TRACE(copies);
        SetUp();
        WriteFile("prefabs\\big.x", model);
        Lines world;
        for (int i = 0; i < copies; ++i) world.push_back("mesh prefabs\\big.x");
        world.insert(world.end(), {"light", "name lamp", "world_general_properties"});
        const bool loaded = LoadWorld(world);
        EXPECT_EQ(loaded, copies == 25);
        if (copies == 25) {
            EXPECT_EQ(g_Engine.TotalObjects, 26);
        } else {
            const std::string why = "its meshes hold more than the 2000000 vertices and faces a world may hold; 6 objects left out";
            const std::string where = "the first left out is line 26: mesh prefabs\\big.x";
            EXPECT_EQ(Console(), Lines{"The world file worlds\\test.w could not be loaded: " + why + "; " + where});
            EXPECT_EQ(ErrorLines(), (Lines{"The world file worlds\\test.w could not be loaded:", why, where}));
            EXPECT_EQ(g_Engine.TotalObjects, 0);
        }
        TearDown();
    }
    SetUp();
}

TEST_F(WorldLoader, AFailedHeaderDropsItsBlockAndTellsWhy) {
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\missing.x", "name lost", "xpos 5", "mesh x", "name lost2",
                           "skinmesh prefabs\\none.x", "name lost3", "mesh prefabs\\box.x", "name found"}));
    EXPECT_EQ(ObjectNames(), (Lines{"found"}));
    EXPECT_EQ(g_WorldMgr.m_bError, 1);
    EXPECT_EQ(ErrorLines(), (Lines{"Mesh loading failed:", "prefabs\\missing.x", "", "SkinMesh loading failed:",
                                   "prefabs\\none.x", ""}));

    // Thirteen failures make 39 lines: the list keeps the first 36.
    Lines failures;
    for (int i = 0; i < 13; ++i) failures.push_back("mesh prefabs\\missing" + std::to_string(i) + ".x");
    ASSERT_TRUE(LoadWorld(failures));
    EXPECT_EQ(g_WorldMgr.m_uErrorLines, 36u);
    EXPECT_STREQ(g_WorldMgr.m_szErrorLines[34], "prefabs\\missing11.x");
}

// A model's name that a world line cannot give as written: one with a blank (a world file ends a
// name at its first blank, and the line would name the file before it) or one longer than the
// object's slot keeps (126 characters). The object is left out, its block with it, and the name is
// said as written with the file and line it stands on: once, with the count of the other lines
// like it, on the console and in the fault report. Every such model exists, and so does the file
// its name's first word names.
TEST_F(WorldLoader, AModelNameThatCannotBeTakenAsWrittenIsSaidWithItsLine) {
    const auto named = [](size_t length) { return "prefabs\\" + std::string(length - 10, 'a') + ".x"; };
    const struct {
        std::string header;
        // What is said of the name: its first 80 characters (and "..." past them), then why.
        std::string why;
    } cases[] = {
        {"mesh prefabs\\my box.x", "a name in a world file ends at its first blank, so it cannot hold one"},
        {"skinmesh prefabs\\my box.x", "a name in a world file ends at its first blank, so it cannot hold one"},
        {"mesh prefabs\\my   box.x  ", "a name in a world file ends at its first blank, so it cannot hold one"},
        {"mesh " + named(127), "is 127 characters long, more than the 126 a model's name may hold"},
        {"mesh " + named(255), "is 255 characters long, more than the 126 a model's name may hold"},
        {"skinmesh " + named(256), "is 256 characters long, more than the 126 a model's name may hold"},
        {"mesh " + named(2990), "is 2990 characters long, more than the 126 a model's name may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.substr(0, 40));
        SetUp();
        std::filesystem::remove(Path("!error.txt"));
        const std::string keyword = c.header.substr(0, c.header.find(' '));
        std::string name = c.header.substr(keyword.size() + 1);
        name.erase(name.find_last_not_of(' ') + 1);
        WriteFile("prefabs\\my", test::kTriangleModel);
        if (name.size() < 200) WriteFile(name, test::kTriangleModel);
        // The header three times: lines 3, 6 and 9.
        Lines world = {"mesh prefabs\\box.x", "name own"};
        for (int i = 0; i < 3; ++i) world.insert(world.end(), {c.header, "name lost", "xpos 7"});
        ASSERT_TRUE(LoadWorld(world));
        EXPECT_EQ(ObjectNames(), Lines{"own"});
        EXPECT_EQ(Find("own")->m_vPosition.x, 0.0f);
        const std::string shown = name.size() <= 80 ? name : name.substr(0, 80) + "...";
        const std::string said = "ERROR: worlds\\test.w line 3: " + keyword + " \"" + shown + "\"" +
                                 (c.why.starts_with("is") ? " " : ": ") + c.why +
                                 "; the object is left out (and 2 more lines like it)";
        EXPECT_EQ(Console(), Lines{said});
        Lines reported;  // the box's own lines of the report apart
        for (const std::string& line : ReadLines("!error.txt"))
            if (line.starts_with("ERROR: worlds")) reported.push_back(line);
        EXPECT_EQ(reported, Lines{said.substr(0, 256)});
        TearDown();
    }
    SetUp();
    // A name of one word that the slot keeps whole is taken.
    const std::string longest = named(126);
    WriteFile(longest, test::kTriangleModel);
    ASSERT_TRUE(LoadWorld({"mesh " + longest, "name kept"}));
    EXPECT_EQ(ObjectNames(), Lines{"kept"});
    EXPECT_TRUE(Console().empty());
}

TEST_F(WorldLoader, ATextTooLongForItsFieldLeavesTheFieldEmptyAndIsReported) {
    const struct {
        std::string line;
        std::string field;
        bool (*empty)(EObjectSlot*);
    } cases[] = {
        {"name " + std::string(32, 'n'), "szObjectName", [](EObjectSlot* o) { return o->m_szName[0] == 0; }},
        {"plotek_prefab 0 1 " + std::string(254, 'p'), "Plotek.Prefab.Lewy",
         [](EObjectSlot* o) { return g_Engine.GetPlotek(o)->m_szLeft[1][0] == 0; }},
        {"texture_paint_texture_name 1 " + std::string(254, 't'), "TP.TextureName",
         [](EObjectSlot* o) {
             strTexturePaint paint;
             return g_Engine.GetTexturePaint(o, &paint) && paint.m_szTextureName[1][0] == 0;
         }},
        {"bush_sound 2 " + std::string(256, 'b'), "bush_sound", [](EObjectSlot* o) { return o->m_szBushSound[0] == 0; }},
        {"sounds_world_bank " + std::string(260, 'w'), "sounds_world_bank", [](EObjectSlot*) { return true; }},
        {"action_console_print " + std::string(255, 'c'), "action_console_print",
         [](EObjectSlot* o) { return o->m_pActionParams->m_szConsolePrint[0] == 0; }},
    };
    for (const auto& c : cases) {
        SetUp();
        std::filesystem::remove(Path("!error.txt"));
        ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "action_general_opt 1 0", c.line}));
        EObjectSlot* o = &g_Engine.m_Objects[0];
        EXPECT_TRUE(c.empty(o)) << c.field;
        const Lines both = {"ERROR: safe_string_copy() Source String Too Long!", c.field};
        const Lines errors = ReadLines("!error.txt");
        ASSERT_GE(errors.size(), 2u);
        EXPECT_EQ(Lines(errors.end() - 2, errors.end()), both);
        EXPECT_TRUE(Printed(both[0]) && Printed(c.field)) << c.field;
        TearDown();
    }
    SetUp();
    std::filesystem::remove(Path("!error.txt"));
    // One character shorter fits.
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "name " + std::string(31, 'n')}));
    EXPECT_EQ(std::string(g_Engine.m_Objects[0].m_szName), std::string(31, 'n'));
    EXPECT_EQ(ReadFile("!error.txt").find("safe_string_copy"), std::string::npos);
}

TEST_F(WorldLoader, AListLineWithAnEntryOutsideItsListIsIgnoredAndTold) {
    // The world file's own lists are declared with their numbers; the action lines' are said so.
    const std::string world = "ERROR: worlds\\test.w line 4: ";
    const struct {
        std::string line;
        std::string told;
    } cases[] = {
        {"plotek_prefab 0 12 prefabs\\plot.x", world + "plotek_prefab 12 is outside the 0 to 9 the game can play"},
        {"plotek_prefab 2 0 prefabs\\plot.x", world + "plotek_prefab 2 is outside the 0 to 1 the game can play"},
        {"plotek_prefab -1 0 prefabs\\plot.x", world + "plotek_prefab -1 is outside the 0 to 1 the game can play"},
        {"texture_paint_subset_used 16 5", world + "texture_paint_subset_used 16 is outside the 0 to 15 the game can play"},
        {"texture_paint_subset_used -1 5", world + "texture_paint_subset_used -1 is outside the 0 to 15 the game can play"},
        {"texture_paint_texture_name 3 t.tga", world + "texture_paint_texture_name 3 is outside the 0 to 2 the game can play"},
        {"texture_paint_texture_additional_color 5 1 0 0",
         world + "texture_paint_texture_additional_color 5 is outside the 0 to 2 the game can play"},
        {"texture_paint_slot_used 3 1", world + "texture_paint_slot_used 3 is outside the 0 to 2 the game can play"},
        {"rigid_body_physics_disable_collision_with_list 25 cart",
         world + "rigid_body_physics_disable_collision_with_list 25 is outside the 0 to 24 the game can play"},
        {"action_render_params_show_sectors 32 7", "ERROR: action_render_params_show_sectors: entry 32"},
        {"death_params_teleport_objects_here_list 10 cart", "ERROR: death_params_teleport_objects_here_list: entry 10"},
    };
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "action_general_opt 1 0", "death_params_1 1", c.line}));
        EObjectSlot* o = &g_Engine.m_Objects[0];
        const bool worldList = c.told.starts_with(world);
        EXPECT_TRUE(Printed(c.told + (worldList ? "; the line is ignored" : " is outside the list, line ignored"))) << c.line;
        // Nothing was written: no block was made, and the blocks that exist hold their defaults.
        EXPECT_EQ(o->m_pPlotek, nullptr) << c.line;
        EXPECT_EQ(o->m_pTexturePaint, nullptr) << c.line;
        RigidBodyPhysicsParams body;
        g_Engine.GetRigidBodyPhysicsParams(o, &body);
        EXPECT_EQ(body.m_szDisableCollisionWith[24][0], 0) << c.line;
        EXPECT_EQ(o->m_pActionParams->m_iShowSectors[31], 0) << c.line;
        EXPECT_EQ(o->m_pDeathParams->m_szTeleportNames[9][0], 0) << c.line;
        TearDown();
    }
    SetUp();
    // The right side's last entry is in its list.
    ASSERT_TRUE(LoadWorld(Lines{"mesh prefabs\\box.x", "plotek_prefab 1 9 p.x"}));
    EXPECT_STREQ(g_Engine.m_Objects[0].m_pPlotek->m_szRight[9], "p.x");
    EXPECT_EQ(g_Engine.m_Objects[0].m_pPlotek->m_szLeft[0][0], 0);
}

// A number outside the range a world holds is said once with the file and the line, and taken as
// its field declares: an object placed outside the world is left out; a scale of no size, a
// mirrored or a vanishing one, a turn that is no number, flags wider than their word keep the
// object's own; a light's reach beyond any the game lights is its largest.
TEST_F(WorldLoader, ANumberOutsideItsRangeIsSaidWithItsLineAndTakenAsDeclared) {
    const DV kPlace{5, -2, 99999};
    const struct {
        const char* line;
        const char* said;
        bool leftOut;
        DV scale{0.5f, 2, 262};
        DV angles{};
        uint32_t flags = 5, flags2 = 0xFFFFFFFFu;
    } cases[] = {
        {"xpos 1e38", "xpos 1e+38 is outside the -100000 to 100000 the game can play; the object is left out", true},
        {"zpos nan", "zpos nan is outside the -100000 to 100000 the game can play; the object is left out", true},
        {"ypos -100001", "ypos -100001 is outside the -100000 to 100000 the game can play; the object is left out", true},
        {"scaling_axis 0 2 3", "scaling_axis 0 is outside the 0.001 to 10000 the game can play; the default 1 is kept",
         false, {1, 2, 3}},
        {"scaling_axis -1 2 3", "scaling_axis -1 is outside the 0.001 to 10000 the game can play; the default 1 is kept",
         false, {1, 2, 3}},
        {"scaling_axis 2 1e-30 3",
         "scaling_axis 1e-30 is outside the 0.001 to 10000 the game can play; the default 1 is kept", false, {2, 1, 3}},
        {"scaling_axis 2 3 inf", "scaling_axis inf is outside the 0.001 to 10000 the game can play; the default 1 is kept",
         false, {2, 3, 1}},
        // The third scale is missing: it reads as 0.
        {"scaling_axis 2 3", "scaling_axis 0 is outside the 0.001 to 10000 the game can play; the default 1 is kept",
         false, {2, 3, 1}},
        {"rotation_angles nan 20 30",
         "rotation_angles nan is outside the -3600 to 3600 the game can play; the default 0 is kept", false,
         {0.5f, 2, 262}, {0, 20, 30}},
        {"rotation_angles 10 20 1e9",
         "rotation_angles 1000000000 is outside the -3600 to 3600 the game can play; the default 0 is kept", false,
         {0.5f, 2, 262}, {10, 20, 0}},
        {"flags 4294967296",
         "flags 4294967296 is outside the -2147483648 to 4294967295 the game can play; the default 13 is kept", false,
         {0.5f, 2, 262}, {}, 13, 0xFFFFFFFFu},
        {"flag2 -99999999999",
         "flag2 -99999999999 is outside the -2147483648 to 4294967295 the game can play; the default 0 is kept", false,
         {0.5f, 2, 262}, {}, 5, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "name m", "xpos 5", "ypos -2", "zpos 99999", "scaling_axis 0.5 2 262",
                               "flags 5", "flag2 4294967295", c.line, "mesh prefabs\\box.x", "name next"}));
        EXPECT_EQ(CountPrinted(std::string("ERROR: worlds\\test.w line 9: ") + c.said), 1) << c.line;
        // The next object is made whatever became of this one.
        ASSERT_NE(Find("next"), nullptr) << c.line;
        const EObjectSlot* o = Find("m");
        if (c.leftOut) {
            EXPECT_EQ(o, nullptr) << c.line;
            EXPECT_EQ(ObjectNames(), (Lines{"next"})) << c.line;
            TearDown();
            continue;
        }
        ASSERT_NE(o, nullptr) << c.line;
        EXPECT_EQ(o->m_vPosition, kPlace) << c.line;
        EXPECT_EQ(o->m_vScale, c.scale) << c.line;
        if (std::string(c.line).starts_with("rotation")) {
            EXPECT_EQ(o->m_vRotationAngles, c.angles) << c.line;
            const EOrientation expected = EOrientation::EOrientationFromYawPitchRoll(
                c.angles.y * kDegrees, c.angles.x * kDegrees, c.angles.z * kDegrees);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR((&o->m_Orientation.m_Quaternion.x)[i], (&expected.m_Quaternion.x)[i], 1e-6f) << c.line;
        }
        EXPECT_EQ(o->m_uFlags, c.flags) << c.line;
        EXPECT_EQ(o->m_uFlags2, c.flags2) << c.line;
        TearDown();
    }
    SetUp();
}

// The world's own settings are taken as declared too: the far plane within the world and beyond the
// machines' near view, a fog no farther than across the world, a light no brighter than it lights.
TEST_F(WorldLoader, AWorldSettingOutsideItsRangeIsSaidAndTakenAsDeclared) {
    ASSERT_TRUE(LoadWorld({"light", "name lamp", "range -5", "power nan", "world_general_properties", "farz 1e30",
                           "fog0 4290037980 -600 nan", "sky_light_direction 50 inf"}));
    const EObjectSlot* lamp = Find("lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->m_fRadius, 0.0f);
    EXPECT_EQ(lamp->m_fLightValues[0], 2.0f);
    float farZ = 0;
    g_Camera.GetFarZ(farZ);
    EXPECT_EQ(farZ, 400000.0f);
    EXPECT_EQ(g_Sky.GetFogFar(0), 0.0f);
    EXPECT_EQ(g_Sky.GetFogNear(0), 0.0f);
    EXPECT_EQ(g_WorldMgr.m_fSkyLightRotation, 0.0f);
    EXPECT_EQ(g_WorldMgr.m_fSkyLightPitch, 50.0f);
    for (const char* said : {
             "ERROR: worlds\\test.w line 3: range -5 is outside the 0 to 10000 the game can play; 0 is taken",
             "ERROR: worlds\\test.w line 4: power nan is outside the 0 to 100 the game can play; the default 2 is kept",
             "ERROR: worlds\\test.w line 6: farz 1e+30 is outside the 40 to 400000 the game can play; 400000 is taken",
             // The line's first number outside is said: the line is named once.
             "ERROR: worlds\\test.w line 7: fog0 -600 is outside the 0 to 400000 the game can play; 0 is taken",
             "ERROR: worlds\\test.w line 8: sky_light_direction inf is outside the -3600 to 3600 the game can play; the "
             "default 0 is kept",
         })
        EXPECT_EQ(CountPrinted(said), 1) << said;
}

// A world of many such lines is said once for each field, by its first line, with the count of the
// others: a hundred thousand bad lines are not a hundred thousand lines of the log.
TEST_F(WorldLoader, ManyLinesWithANumberOutsideItsRangeAreSaidOnceForEachField) {
    Lines lines = {"mesh prefabs\\box.x", "name m"};
    for (int i = 0; i < 1000; ++i) lines.insert(lines.end(), {"flags -99999999999", "scaling_axis 0 0 1", "xpos 1e38"});
    ASSERT_TRUE(LoadWorld(lines));
    EXPECT_EQ(ObjectNames(), Lines{});
    const Lines said = ConsoleLines();
    EXPECT_EQ(CountPrinted("ERROR: worlds\\test.w line 3: flags -99999999999 is outside the -2147483648 to 4294967295 the "
                           "game can play; the default 13 is kept (and 999 more lines like it)"),
              1);
    // Two scales of the line outside: the line is said once.
    EXPECT_EQ(CountPrinted("ERROR: worlds\\test.w line 4: scaling_axis 0 is outside the 0.001 to 10000 the game can "
                           "play; the default 1 is kept (and 999 more lines like it)"),
              1);
    EXPECT_EQ(CountPrinted("ERROR: worlds\\test.w line 5: xpos 1e+38 is outside the -100000 to 100000 the game can "
                           "play; the object is left out (and 999 more lines like it)"),
              1);
    EXPECT_EQ(std::count_if(said.begin(), said.end(), [](const std::string& l) { return l.find("the game can play") != l.npos; }),
              3);
}

TEST_F(WorldLoader, PropertiesNeedAnOpenBlockButObjectLinesOnlyAnObject) {
    ASSERT_TRUE(LoadWorld({"name early", "sector_idx 9",  // before any header: nothing to change
                           "mesh prefabs\\box.x", "name first", "fog_in_game 1",
                           "xpos 4",  // a setting that does not end the block
                           "world_general_properties", "name late", "zpos 7", "sector_idx 5", "disappear_range 400",
                           "pesel 1 2 3", "container_pesel 4 5 6"}));
    EObjectSlot* o = Find("first");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->m_vPosition, (DV{4, 0, 0}));
    EXPECT_EQ(o->m_iSector, 5);
    EXPECT_EQ(o->m_iViewDistance, 400);
    EXPECT_EQ((std::vector<uint32_t>(o->pesel, o->pesel + 3)), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ((std::vector<uint32_t>(o->m_uContainerPesel, o->m_uContainerPesel + 3)), (std::vector<uint32_t>{4, 5, 6}));
}

// A light or fog set beyond the four is the last; a sector beyond a byte's is the first.
TEST_F(WorldLoader, LightAndFogSlotsStopAtTheLast) {
    const struct {
        const char* value;
        uint8_t slot;
        int sector;
    } cases[] = {{"2", 2, 2}, {"3", 3, 3}, {"7", 3, 7}, {"-1", 3, 0}, {"258", 3, 0}};
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", std::string("ambient_light_idx ") + c.value,
                               std::string("fog_idx ") + c.value, std::string("sector_idx ") + c.value}));
        EXPECT_EQ(g_Engine.m_Objects[0].m_bAmbientLightIdx, c.slot) << c.value;
        EXPECT_EQ(g_Engine.m_Objects[0].m_bFogIdx, c.slot) << c.value;
        EXPECT_EQ(g_Engine.m_Objects[0].m_iSector, c.sector) << c.value;
        TearDown();
    }
    SetUp();
}

TEST_F(WorldLoader, TransformAndFlagsOfAMesh) {
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "name m", "rotation_angles 10 20 30", "scaling_axis 2 3 4",
                           "flags 13", "invisible_in_game 1", "invisible_in_edytor 1", "flag2 4294967295"}));
    EObjectSlot* o = Find("m");
    ASSERT_NE(o, nullptr);
    const EOrientation expected = EOrientation::EOrientationFromYawPitchRoll(20 * kDegrees, 10 * kDegrees, 30 * kDegrees);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR((&o->m_Orientation.m_Quaternion.x)[i], (&expected.m_Quaternion.x)[i], 1e-6f);
        EXPECT_NEAR((&o->m_StartOrientation.m_Quaternion.x)[i], (&expected.m_Quaternion.x)[i], 1e-6f);
    }
    EXPECT_EQ(o->m_vRotationAngles, (DV{10, 20, 30}));
    EXPECT_EQ(o->m_bOrientationGiven, 1);
    EXPECT_EQ(o->m_vScale, (DV{2, 3, 4}));
    // invisible_in_game clears the visible bit of the flags written before it.
    EXPECT_EQ(o->m_uFlags, 12u);
    EXPECT_EQ(o->m_bVisibleThisFrame, 0);
    EXPECT_EQ(o->m_uFlags3, FLAG3_INVISIBLE_IN_GAME | FLAG3_INVISIBLE_IN_EDITOR);
    EXPECT_EQ(o->m_uFlags2, 0xFFFFFFFFu);

    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "name n", "invisible_in_game 1", "invisible_in_game 0", "flags 13"}));
    EXPECT_EQ(Find("n")->m_uFlags3, 0u);
    EXPECT_EQ(Find("n")->m_uFlags, 13u);
}

TEST_F(WorldLoader, TexturePaintFillsItsSlotsAndSubsetRows) {
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "texture_paint_slot_used 1 1", "texture_paint_texture_name 2 grass.tga",
                           "texture_paint_texture_density 1 2 3", "texture_paint_texture_sharpness 4 5 6",
                           "texture_paint_texture_brightness 7 8 9", "texture_paint_texture_add_color_saturation 1 0 1",
                           "texture_paint_texture_additional_color 0 0.5 0.25 0", "texture_paint_subset_used 2 65535",
                           "texture_paint_subset_used 2 5"}));
    strTexturePaint p;
    ASSERT_TRUE(g_Engine.GetTexturePaint(&g_Engine.m_Objects[0], &p));
    EXPECT_EQ(p.m_bSlotUsed[1], 1);
    EXPECT_STREQ(p.m_szTextureName[2], "grass.tga");
    EXPECT_EQ(p.m_fDensity[2], 3.0f);
    EXPECT_EQ(p.m_fSharpness[0], 4.0f);
    EXPECT_EQ(p.m_fBrightness[1], 8.0f);
    EXPECT_EQ(p.m_fSaturation[2], 1.0f);
    EXPECT_EQ(p.m_fAdditionalColour[0][1], 0.25f);
    EXPECT_EQ(p.m_fAdditionalColour[1][0], 1.0f);  // untouched slots keep white
    const uint8_t row2[16] = {1, 0, 1};
    EXPECT_EQ(0, std::memcmp(p.m_bSubsetUsed[2], row2, 16));
    EXPECT_EQ(p.m_bSubsetUsed[3][0], 0);
}

TEST_F(WorldLoader, MeshLinesFillTheFenceBodyAndPathBlocks) {
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "plotek_use 1 0", "plotek_prefab 0 0 prefabs\\plot01.x",
                           "rigid_body_physics_general 2 40.5 1", "rigid_body_physics_friction_coef 0.7",
                           "rigid_body_physics_joint_general 1 2.5", "rigid_body_physics_give_action_to gate",
                           "rigid_body_physics_disable_collision_with_1 cart",
                           "rigid_body_physics_disable_collision_with_list 24 barrow",
                           "rigid_body_physics_collision_sound 30 sounds\\hit1.wav", "rigid_body_physics_not_important 1",
                           "path_generation 1 10 20 30 400", "land_mine 1", "is_it_tree 1", "green_point 1"}));
    EObjectSlot* o = &g_Engine.m_Objects[0];
    ASSERT_NE(o->m_pPlotek, nullptr);
    EXPECT_EQ(o->m_pPlotek->m_bLeft, 1);
    EXPECT_EQ(o->m_pPlotek->m_bRight, 0);
    EXPECT_STREQ(o->m_pPlotek->m_szLeft[0], "prefabs\\plot01.x");
    RigidBodyPhysicsParams b;
    g_Engine.GetRigidBodyPhysicsParams(o, &b);
    EXPECT_EQ(b.m_uBodyKind, 2u);
    EXPECT_EQ(b.m_fMass, 40.5f);
    EXPECT_EQ(b.m_fFrictionCoef, 0.7f);
    EXPECT_EQ(b.m_bJoint, 1);
    EXPECT_EQ(b.m_fJointValue, 2.5f);
    EXPECT_STREQ(b.m_szGiveActionTo, "gate");
    EXPECT_STREQ(b.m_szDisableCollisionWith[0], "cart");
    EXPECT_STREQ(b.m_szDisableCollisionWith[24], "barrow");
    EXPECT_EQ(b.m_fCollisionSoundDistance, 30.0f);
    EXPECT_STREQ(b.m_szCollisionSound, "sounds\\hit1.wav");
    EXPECT_EQ(b.m_bNotImportant, 1);
    PathGenerationParams path;
    g_Engine.GetPathGenerationParams(o, &path);
    EXPECT_EQ(path.m_bEnabled, 1);
    EXPECT_EQ(path.m_fValues[2], 30.0f);
    EXPECT_EQ(path.m_iCount, 400);
    EXPECT_EQ(o->m_bLandMine, 1);
    EXPECT_EQ(o->m_bTree, 1);
    EXPECT_EQ(o->m_bGreenPoint, 1);
}

TEST_F(WorldLoader, LightLinesAndKindsThatDoNotReadALine) {
    ASSERT_TRUE(LoadWorld({"light", "name lamp", "range 150", "power 3.5", "diffuse 1 0.5 0.25", "light_linear_scatter 1",
                           "ignore_calculating_player_visibility 1", "rotation_angles 0 90 0", "land_mine 1",
                           "mesh prefabs\\box.x", "name box", "range 99", "power 9", "light_linear_scatter 1"}));
    EObjectSlot* lamp = Find("lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->m_fRadius, 150.0f);
    EXPECT_EQ(lamp->m_fLightValues[0], 3.5f);
    EXPECT_EQ(lamp->m_fLightValues[1], 3.5f);
    EXPECT_EQ(lamp->m_vDiffuse, (DV{1, 0.5f, 0.25f}));
    EXPECT_EQ(lamp->m_bLightLinearScatter, 1);
    EXPECT_EQ(lamp->m_bIgnorePlayerVisibility, 1);
    EXPECT_EQ(lamp->m_bOrientationGiven, 0);  // lights have no rotation angles
    EXPECT_EQ(lamp->m_bLandMine, 0);
    EObjectSlot* box = Find("box");
    EXPECT_EQ(box->m_fLightValues[0], 2.0f);  // a mesh has no power line
    EXPECT_EQ(box->m_bLightLinearScatter, 0);
}

TEST_F(WorldLoader, WorldSettingsReachTheSkyTheCameraAndTheConsole) {
    TakeCalls();
    g_RenderHooks.createSkyDome = [](const char* file) -> const DrawVisibility* {
        test::Record(std::string("createSkyDome ") + file);
        return nullptr;
    };
    ASSERT_TRUE(LoadWorld({"fog 4290822336 3000 500 1", "fog2 4278190335 800 100", "global_ambient_light 4282400832",
                           "global_ambient_light3 4278255360", "background_color 4286611584", "farz 2500",
                           "sky_light_direction 45 30", "sky_light_color 4294967295", "sky_light_power 1.5",
                           "sky_light_use 0", "bloom_params 0.5 2", "vertex_ambient_color 0.1 0.2 0.3",
                           "vertex_ambient_inside_brightness 0.7", "skinmesh_skylight_coef 0.8",
                           "skinmesh_ambient_coef 0.6", "sky_mesh prefabs\\sky\\dome.x"}));
    EXPECT_EQ(g_Sky.m_uFogColour[0], 4290822336u);
    EXPECT_EQ(g_Sky.m_fFogFar[0], 3000.0f);
    EXPECT_EQ(g_Sky.m_fFogNear[0], 500.0f);
    EXPECT_EQ(g_Sky.m_bFog, 1);
    EXPECT_EQ(g_WorldMgr.m_bFogEnabled, 1);
    EXPECT_EQ(g_Sky.m_uFogColour[2], 4278190335u);
    EXPECT_EQ(g_Sky.m_fFogNear[2], 100.0f);
    EXPECT_EQ(g_Sky.m_uAmbientColour[0], 4282400832u);
    EXPECT_EQ(g_Sky.m_uAmbientColour[3], 4278255360u);
    EXPECT_EQ(g_Engine.m_uBackgroundColour, 4286611584u);
    float farZ = 0;
    g_Camera.GetFarZ(farZ);
    EXPECT_EQ(farZ, 2500.0f);
    float pitch = 0, rotation = 0;
    EXPECT_TRUE(g_Console.GetVariable("SkyLightPitch", pitch));
    EXPECT_TRUE(g_Console.GetVariable("SkyLightRotation", rotation));
    EXPECT_EQ(pitch, 45.0f);
    EXPECT_EQ(rotation, 30.0f);
    const EOrientation sun = EOrientation::EOrientationFromYawPitchRoll(30 * kDegrees, 45 * kDegrees, 0);
    EXPECT_NEAR(pmath::Dot(g_Sky.m_vSkyLightDirection, sun.m_Front), 1.0f, 1e-5f);
    EXPECT_EQ(g_Sky.m_uSkyLightColour, 0xFFFFFFFFu);
    EXPECT_EQ(g_Sky.m_fSkyLightPower, 1.5f);
    EXPECT_EQ(g_Sky.m_bSkyLightUsed, 0);
    EXPECT_EQ(g_PostProcess.m_fBloomCone, 0.5f);
    EXPECT_EQ(g_PostProcess.m_fBloomPower, 2.0f);
    EXPECT_EQ(g_Sky.m_vVertexAmbientColour, (DV{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(g_Sky.m_fVertexAmbientInsideBrightness, 0.7f);
    EXPECT_EQ(g_Sky.m_fSkinMeshSkyLightCoef, 0.8f);
    EXPECT_EQ(g_Sky.m_fSkinMeshAmbientCoef, 0.6f);
    EXPECT_EQ(g_WorldMgr.m_bSkyMeshLoaded, 1);
    EXPECT_EQ(TakeCalls(), (Lines{"createSkyDome prefabs\\sky\\dome.x"}));
    g_RenderHooks = RenderHooks{};

    // "fog_in_game 0" switches the fog off again; the next load starts with the flags clear.
    ASSERT_TRUE(LoadWorld(Lines{"fog_in_game 0"}));
    EXPECT_EQ(g_Sky.m_bFog, 0);
    EXPECT_EQ(g_WorldMgr.m_bFogEnabled, 0);
    EXPECT_EQ(g_WorldMgr.m_bSkyMeshLoaded, 0);
}

TEST_F(WorldLoader, ALineWithATextKeyIsReadWithItsText) {
    WriteFile("scripts\\text_keys.txt", ">Barn old_barn\n");
    g_TextMgr.Load();
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "name >Barn", "mesh prefabs\\box.x", "name >Unknown"}));
    EXPECT_EQ(ObjectNames(), (Lines{"old_barn", ">Unknown"}));
    std::filesystem::remove(Path("scripts\\text_keys.txt"));
    g_TextMgr.Load();
}

TEST_F(WorldLoader, BlockerObjectsAreRemovedOnceEach) {
    WriteFile("prefabs\\special\\Visibility_Blocker.X", test::kTriangleModel);
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\special\\Visibility_Blocker.X", "name wall1", "mesh prefabs\\box.x",
                           "name barn", "mesh prefabs\\special\\visibility_blocker.x", "name wall2"}));
    EXPECT_EQ(ObjectNames(), (Lines{"barn"}));
    EXPECT_EQ(CountPrinted("visibility blocker FAILED..."), 2);
    EXPECT_EQ(g_VisibilityBlockers.m_iMaxBlockers, 0);
}

TEST_F(WorldLoader, ThePathFileIsTheWorldsWithTheBzrExtension) {
    const struct {
        const char* world;
        const char* paths;
    } cases[] = {
        {"worlds\\Intro.w", "worlds\\Intro.bzr"},
        {"worlds\\demo", "worlds\\demo.bzr"},  // no extension: one is added, not the whole name replaced
        {"worlds.v2\\demo", "worlds.v2\\demo.bzr"},
        {"worlds\\a.b.w", "worlds\\a.b.bzr"},
    };
    for (const auto& c : cases) EXPECT_EQ(EWorldMgr::PathFileName(c.world), c.paths) << c.world;

    WriteFile("worlds\\Intro.bzr", "bezier_node road\r\nnr 1\r\npos 1 2 3\r\nnext_in_path_nr -1\r\n");
    ASSERT_TRUE(LoadWorld(Text({"mesh prefabs\\box.x"}), "worlds\\Intro.w"));
    ASSERT_NE(g_BezierMgr.FindNode("road"), nullptr);
    EXPECT_EQ(g_BezierMgr.FindNode("road")->m_vPosition, (DV{1, 2, 3}));
}

TEST_F(WorldLoader, AuthoredObjectSoundsArePlayedByTheObjectPass) {
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "name mill", "sound_for_mesh 300 sounds\\mill.wav",
                           "sound_for_mes_ifset mill_on", "mesh prefabs\\box.x", "name quiet", "sound_for_mes_ifset x"}));
    EObjectSlot* mill = Find("mill");
    ASSERT_NE(mill->m_pSoundParams, nullptr);
    EXPECT_STREQ(mill->m_pSoundParams->m_szFile, "sounds\\mill.wav");
    EXPECT_EQ(mill->m_pSoundParams->m_fDistance, 300.0f);
    EXPECT_STREQ(mill->m_pSoundParams->m_szVariable, "mill_on");
    // A variable without a file makes no sound.
    EXPECT_EQ(Find("quiet")->m_pSoundParams, nullptr);
    // sound_for_mesh names no variable: it clears the one before it.
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "name pump", "sound_for_mes_ifset a", "sound_for_mesh 50 s.wav"}));
    EXPECT_STREQ(Find("pump")->m_pSoundParams->m_szVariable, "");

    // From level frame 200, with its variable set, the object pass starts the sound.
    snd::ResetNullSoundBackend();
    g_SoundMgr.Initialize(nullptr);
    std::vector<float> samples(200, 0.25f);
    WriteFile("sounds\\mill.wav", synth::Wave(1, 22050, 16, synth::Pcm16(samples)));
    test::g_LevelFrame = 200;
    g_Engine.m_fFrameTime = 0.02f;
    g_EngineObject.Update();
    EXPECT_EQ(mill->m_pSoundParams->m_pSound, nullptr);
    g_GameAI.SetVariable("mill_on", nullptr);
    g_EngineObject.Update();
    EXPECT_NE(mill->m_pSoundParams->m_pSound, nullptr);
    g_Engine.DeleteObject(mill);
    g_SoundMgr.Release();
}

// A copy of the world cut short: the line the file ends in is whole when its keyword is one of the
// language and every word its reader takes stands on it; otherwise the world loads up to there
// and the log says once where the file ends. A file that ends after a whole line, with or without
// its line end, is not a cut.
TEST_F(WorldLoader, AFileThatEndsInsideALineIsSaidOnceAndLoadsUpToThere) {
    const std::string whole = test::WorldFixtureText("farm.w");
    const struct {
        const char* cutAfter;
        bool said;
        Lines objects;
        bool sky;
    } cases[] = {
        {"", false, {"barn", "level_start"}, true},
        {"sky_mesh prefabs\\box.x", false, {"barn", "level_start"}, true},
        {"sky_me", true, {"barn", "level_start"}, false},
        {"fog0", true, {"barn", "level_start"}, false},
        {"fog0 4290822336 3000.000000", true, {"barn", "level_start"}, false},
        {"action_console_pr", true, {"barn"}, false},
        {"action_general_opt 1", true, {"barn"}, false},
        {"xpos", true, {"barn"}, false},
        {"world_general_properties", false, {"barn", "level_start"}, false},
        {"name level_start\r\n", false, {"barn", "level_start"}, false},
        {"xpos 5.000000\r", false, {"barn", "level_start"}, false},
    };
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(LoadWorld(test::CutAfter(whole, c.cutAfter))) << c.cutAfter;
        EXPECT_EQ(ObjectNames(), c.objects) << c.cutAfter;
        EXPECT_EQ(g_WorldMgr.m_bSkyMeshLoaded, c.sky) << c.cutAfter;
        EXPECT_EQ(test::LinesHolding(Console(), "ends inside a record"), c.said ? 1 : 0) << c.cutAfter;
        TearDown();
    }
    SetUp();
    ASSERT_TRUE(LoadWorld(test::CutAfter(whole, "sky_me")));
    EXPECT_TRUE(Printed("ERROR: worlds\\test.w ends inside a record: its last line, 15, is cut short: \"sky_me\""));
}

}  // namespace
