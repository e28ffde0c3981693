// Vehicle types read from "scripts\vehicles\*.txt": keywords, tables, limits, bad values, the
// sort by file name and the random pick.
#include "PhysicsFixture.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>

#include "core/FieldRange.h"

namespace test {
namespace {

class VehicleTypesTest : public PhysicsTest {
protected:
    // The types of one file "a.txt" of the given text.
    const VehicleType& Read(const std::string& text) {
        InitPhysics({{"a.txt", text}});
        return g_Physics.m_Vehicles[0];
    }
};

TEST_F(VehicleTypesTest, KeywordsFillTheirFields) {
    const VehicleType& t = Read(
        "Vehicle Big Red  Tractor\n"
        "PREFAB prefabs\\a\\a.x\n"
        "engine_sound sounds\\e.wav\n"
        "klasa 2\ntraktor\nkombajn\nsiewnik_duzy\nstaly\npojemny\nprzyczepa\nDE\nUS\n"
        "player_can_drive\nreverse_wheels\n"
        "Mass 1200.5\nStiffness 3\nskala_kierowcy 1.2\nkorekcja_kierownicy -0.2\n"
        "mnoznik_fizyki_x 0.9\nmnoznik_fizyki_y 0.8\nmnoznik_fizyki_z 0.7\n"
        "przesuniecie_fizyki_prawo 0.1\nprzesuniecie_fizyki_gora 1.1\nprzesuniecie_fizyki_przod -0.3\n"
        "steering_wheel m\\k.x kierownica\n"
        "front_wheel m\\w.x kolo_lp 0.6 0.2 7\nwheel m\\r.x kolo_lt\n"
        "rotate_cmd0 4.0\nattachment m\\h.x heder\nrotate_cmd1 1.2 0.5\nattachment_zboze m\\z.x kupa\n"
        "attachment_skinmesh m\\l.x tur anim 1\n"
        "tlok m\\a.x m\\b.x\n"
        "zaczep m\\d.x zaczep zp zt\n"
        "hak hak\nhak_siewnik hs\n"
        "this line is a comment\n");
    EXPECT_EQ(g_Physics.m_uVehicleCount, 1u);
    EXPECT_STREQ(t.m_szName, "Big Red  Tractor");
    EXPECT_STREQ(t.m_szFileName, "a.txt");
    EXPECT_STREQ(t.m_szPrefab, "prefabs\\a\\a.x");
    EXPECT_STREQ(t.m_szEngineSound, "sounds\\e.wav");
    EXPECT_EQ(t.m_iKlasa, 2);
    EXPECT_TRUE(t.m_bTraktor && t.m_bKombajn && t.m_bSiewnikDuzy && t.m_bStaly && t.m_bPojemny && t.m_bPrzyczepa);
    EXPECT_FALSE(t.m_bSiewnik || t.m_bPlug || t.m_bTur);
    EXPECT_TRUE(t.m_bDE && t.m_bUS && !t.m_bFR && !t.m_bUK);
    EXPECT_TRUE(t.m_bPlayerCanDrive && t.m_bReverseWheels);
    EXPECT_FLOAT_EQ(t.m_fMass, 1200.5f);
    EXPECT_FLOAT_EQ(t.m_fStiffness, 3);
    EXPECT_FLOAT_EQ(t.m_fDriverScale, 1.2f);
    EXPECT_FLOAT_EQ(t.m_fSteeringCorrection, -0.2f);
    EXPECT_FLOAT_EQ(t.m_fPhysicsScaleX, 0.9f);
    EXPECT_FLOAT_EQ(t.m_fPhysicsScaleY, 0.8f);
    EXPECT_FLOAT_EQ(t.m_fPhysicsScaleZ, 0.7f);
    EXPECT_FLOAT_EQ(t.m_fPhysicsOffsetRight, 0.1f);
    EXPECT_FLOAT_EQ(t.m_fPhysicsOffsetUp, 1.1f);
    EXPECT_FLOAT_EQ(t.m_fPhysicsOffsetForward, -0.3f);
    EXPECT_STREQ(t.m_szSteeringWheelModel, "m\\k.x");
    EXPECT_STREQ(t.m_szSteeringWheelSocket, "kierownica");
    ASSERT_EQ(t.m_uWheelCount, 2u);
    EXPECT_STREQ(t.m_szWheelSocket[0], "kolo_lp");
    EXPECT_TRUE(t.m_bWheelFront[0]);
    EXPECT_FALSE(t.m_bWheelFront[1]);
    EXPECT_FLOAT_EQ(t.m_fWheelA[0], 0.6f);
    EXPECT_FLOAT_EQ(t.m_fWheelB[0], 0.2f);
    EXPECT_FLOAT_EQ(t.m_fWheelC[0], 7);
    // Rotation lines apply to the attachment that the next attachment line adds.
    ASSERT_EQ(t.m_uAttachmentCount, 2u);
    EXPECT_FLOAT_EQ(t.m_fRotateSpeed[0], 4);
    EXPECT_FLOAT_EQ(t.m_fRotateA[1], 1.2f);
    EXPECT_FLOAT_EQ(t.m_fRotateB[1], 0.5f);
    EXPECT_TRUE(t.m_bAttachmentGrain[1]);
    EXPECT_FALSE(t.m_bAttachmentGrain[0]);
    ASSERT_EQ(t.m_uSkinAttachmentCount, 1u);
    EXPECT_STREQ(t.m_szSkinAttachmentAnimation[0], "anim");
    EXPECT_TRUE(t.m_bSkinAttachmentRestorePose[0]);
    EXPECT_STREQ(t.m_szPistonModelB, "m\\b.x");
    EXPECT_STREQ(t.m_szHitchTractorSocket, "zt");
    EXPECT_TRUE(t.m_Hooks[HOOK_MAIN].m_bSet);
    EXPECT_STREQ(t.m_Hooks[HOOK_SEEDER].m_szSocket, "hs");
    EXPECT_FALSE(t.m_Hooks[HOOK_PLOUGH].m_bSet);
}

TEST_F(VehicleTypesTest, ATypeStartsFromItsDefaults) {
    const VehicleType& t = Read("Vehicle Plain\n");
    EXPECT_FLOAT_EQ(t.m_fMass, 800);
    EXPECT_FLOAT_EQ(t.m_fStiffness, 10);
    EXPECT_FLOAT_EQ(t.m_fDriverScale, 1);
    EXPECT_FLOAT_EQ(t.m_fPhysicsScaleY, 1);
    EXPECT_FLOAT_EQ(t.m_fPhysicsOffsetUp, 1.5f);
    EXPECT_FLOAT_EQ(t.m_fWheelA[15], 0.5f);
    EXPECT_EQ(t.m_uWheelCount, 0u);
}

TEST_F(VehicleTypesTest, KlasaIsHeldWithinZeroToThree) {
    for (const auto& [line, klasa] : std::vector<std::pair<std::string, int>>{{"klasa 7", 3}, {"klasa -2", 0}, {"klasa 1", 1}}) {
        SetUp();
        EXPECT_EQ(Read("Vehicle K\n" + line + "\n").m_iKlasa, klasa) << line;
        TearDown();
    }
}

// The lines a type's table has no room for (wheels, attachments, skinned attachments) are named once
// for the type and the table, with the file: the machine would otherwise run on the first sixteen
// without a word.
TEST_F(VehicleTypesTest, TablesStopAtSixteenEntriesAndSkinnedAttachmentsCountApart) {
    std::string text = "Vehicle Many\n";
    for (int i = 0; i < 20; ++i) {
        text += (i % 2 ? "wheel w.x s" : "front_wheel w.x s") + std::to_string(i) + " 0.5 0 0\n";
        text += (i % 2 ? "attachment a.x s" : "attachment_physics a.x s") + std::to_string(i) + "\n";
    }
    text += "attachment_skinmesh l.x tur anim 0\nVehicle Sixteen\n";
    for (int i = 0; i < 16; ++i) text += "wheel w.x s" + std::to_string(i) + " 0.5 0 0\n";
    text += "Vehicle Skinned\n";
    for (int i = 0; i < 18; ++i) text += "attachment_skinmesh l.x s" + std::to_string(i) + " anim 0\n";
    const VehicleType& t = Read(text);
    EXPECT_EQ(t.m_uWheelCount, 16u);
    EXPECT_STREQ(t.m_szWheelSocket[15], "s15");
    EXPECT_EQ(t.m_uAttachmentCount, 16u);
    EXPECT_STREQ(t.m_szAttachmentSocket[15], "s15");
    EXPECT_EQ(t.m_uSkinAttachmentCount, 1u);
    EXPECT_EQ(g_Physics.m_Vehicles[1].m_uWheelCount, 16u);
    EXPECT_EQ(g_Physics.m_Vehicles[2].m_uSkinAttachmentCount, 16u);
    const std::string log = ConsoleLog();
    for (const char* line :
         {"ERROR: scripts\\vehicles\\a.txt: vehicle Many has more than 16 wheels; the wheel lines after the 16th are "
          "ignored",
          "ERROR: scripts\\vehicles\\a.txt: vehicle Many has more than 16 attachments; the attachment lines after the "
          "16th are ignored",
          "ERROR: scripts\\vehicles\\a.txt: vehicle Skinned has more than 16 skinned attachments; the "
          "attachment_skinmesh lines after the 16th are ignored"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    }
    EXPECT_EQ(log.find("vehicle Sixteen"), std::string::npos) << log;
}

// A number outside what the game can play is said once, with the file and its line, and taken as
// its field declares: a chassis's number refuses the type (no machine is made from it, and the
// machine's makers say why), what only shows is clamped, a stored number keeps its default. A word
// that is no number keeps the default too.
TEST_F(VehicleTypesTest, ANumberOutsideItsRangeIsClampedKeptOrRefusesTheTypeAndIsSaidWithItsLine) {
    struct Case {
        const char* line;
        float (*value)(const VehicleType&);
        float expected;
        const char* said;  // after "ERROR: scripts\vehicles\a.txt line 2: "; null: nothing said
        bool refused;
    };
    const auto mass = [](const VehicleType& t) { return t.m_fMass; };
    const auto scaleX = [](const VehicleType& t) { return t.m_fPhysicsScaleX; };
    const auto offsetUp = [](const VehicleType& t) { return t.m_fPhysicsOffsetUp; };
    const auto driver = [](const VehicleType& t) { return t.m_fDriverScale; };
    const auto stiffness = [](const VehicleType& t) { return t.m_fStiffness; };
    const auto spin = [](const VehicleType& t) { return t.m_fRotateSpeed[0]; };
    const auto tilt = [](const VehicleType& t) { return t.m_fRotateB[0]; };
    const Case cases[] = {
        {"Mass 950", mass, 950, nullptr, false},
        {"przesuniecie_fizyki_gora -0.5", offsetUp, -0.5f, nullptr, false},
        {"Mass", mass, 800, "Mass lacks its number 1; the default 800 is kept", false},
        {"Mass heavy", mass, 800, "Mass heavy is no number; the default 800 is kept", false},
        {"Mass -5", mass, 800, "Mass -5 is outside the 100 to 12000 the game can play; no machine is made from vehicle V",
         true},
        {"Mass 0", mass, 800, "Mass 0 is outside the 100 to 12000 the game can play; no machine is made from vehicle V", true},
        {"Mass nan", mass, 800, "Mass nan is outside the 100 to 12000 the game can play; no machine is made from vehicle V",
         true},
        {"Mass 1e30", mass, 800,
         "Mass 1e+30 is outside the 100 to 12000 the game can play; no machine is made from vehicle V", true},
        {"mnoznik_fizyki_x 0", scaleX, 1,
         "mnoznik_fizyki_x 0 is outside the 0.05 to 20 the game can play; no machine is made from vehicle V", true},
        {"przesuniecie_fizyki_gora inf", offsetUp, 1.5f,
         "przesuniecie_fizyki_gora inf is outside the -10 to 10 the game can play; no machine is made from vehicle V", true},
        {"skala_kierowcy -1", driver, 0.1f, "skala_kierowcy -1 is outside the 0.1 to 10 the game can play; 0.1 is taken",
         false},
        {"skala_kierowcy nan", driver, 1,
         "skala_kierowcy nan is outside the 0.1 to 10 the game can play; the default 1 is kept", false},
        {"Stiffness 1e9", stiffness, 10,
         "Stiffness 1000000000 is outside the -1000000 to 1000000 the game can play; the default 10 is kept", false},
        {"rotate_cmd0 1e30", spin, 100, "rotate_cmd0 1e+30 is outside the -100 to 100 the game can play; 100 is taken",
         false},
        {"rotate_cmd1 0.5 -7", tilt, -2, "rotate_cmd1 -7 is outside the -2 to 2 the game can play; -2 is taken", false},
    };
    for (const Case& c : cases) {
        SetUp();
        const VehicleType& t = Read(std::string("Vehicle V\n") + c.line + "\nVehicle W\nMass 900\n");
        EXPECT_FLOAT_EQ(c.value(t), c.expected) << c.line;
        const std::string log = ConsoleLog();
        const std::string head = "ERROR: scripts\\vehicles\\a.txt line 2: ";
        if (c.said) {
            EXPECT_NE(log.find(head + c.said + "\n"), std::string::npos) << c.line << "\n" << log;
            EXPECT_EQ(log.find(head), log.rfind(head)) << log;
        } else {
            EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        }
        // The refused type keeps the line that refused it, for its machine's makers to say.
        const std::string refused = t.m_szRefused;
        EXPECT_EQ(refused, c.refused ? std::string(c.said).substr(0, std::string(c.said).find(';')).insert(0, "line 2: ")
                                     : std::string())
            << c.line;
        EXPECT_STREQ(g_Physics.m_Vehicles[1].m_szRefused, "") << "the next type is whole";
        TearDown();
    }
}

// Every number the reader declares is checked through its declaration: driven just past either
// end of its range, or to a NaN or an infinity, in the line of its keyword, it is said once with
// its line, and refuses the type only where it is declared to; within its range it is taken
// without a word.
TEST_F(VehicleTypesTest, EveryDeclaredNumberIsCheckedAgainstItsRange) {
    const FileFields* format = nullptr;
    for (const FileFields* f : AllDeclaredFields())
        if (std::string(f->format) == "vehicle type") format = f;
    ASSERT_NE(format, nullptr);
    for (const FieldRange& range : format->fields) {
        const double span = range.most - range.least;
        const double values[] = {range.least + span / 2, range.least - span / 1000, range.most + span / 1000,
                                 std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
        for (const double value : values) {
            SetUp();
            // The keyword's other words are 1s, as many as its line has.
            uint32_t words = 0;
            for (const FieldRange& other : format->fields)
                if (std::string(other.field) == range.field) words = std::max(words, other.at);
            std::string line = range.field;
            for (uint32_t word = 1; word <= words; ++word) {
                char number[64];
                std::snprintf(number, sizeof number, " %.17g", word == range.at ? value : 1.0);
                line += number;
            }
            const VehicleType& t = Read("Vehicle V\n" + line + "\n");
            const bool inside = range.Holds(value);
            const std::string head = std::string("ERROR: scripts\\vehicles\\a.txt line 2: ") + range.field + " ";
            const std::string log = ConsoleLog();
            SCOPED_TRACE(line);
            EXPECT_EQ(log.find(head) == std::string::npos, inside) << log;
            EXPECT_EQ(log.find(head), log.rfind(head)) << log;
            EXPECT_EQ(t.m_szRefused[0] != 0, !inside && range.beyond == Beyond::Refused) << t.m_szRefused;
            TearDown();
        }
    }
}

TEST_F(VehicleTypesTest, ALineWithoutItsWordsSaysWhatIsMissing) {
    const VehicleType& t = Read("Vehicle Z\nhak\nzaczep\nsteering_wheel\nfront_wheel w.x s\n");
    EXPECT_FALSE(t.m_Hooks[HOOK_MAIN].m_bSet);
    for (const char* line : {"Nie zdefiniowano socketa haka!", "Nie zdefiniowano prefaba zaczepu!",
                             "Nie zdefiniowano socketa traktora w zaczepie!", "ERROR: Niezdefiniowana kierownica dla Z",
                             "ERROR: Niezdefiniowany socket kierownicy dla Z",
                             "ERROR: scripts\\vehicles\\a.txt line 5: front_wheel lacks its number 3; the default 0.5 is "
                             "kept"})
        EXPECT_TRUE(Logged(line)) << line << "\n" << ConsoleLog();
    EXPECT_EQ(t.m_uWheelCount, 1u);
    EXPECT_FLOAT_EQ(t.m_fWheelA[0], 0.5f);
}

// A file of many such lines says each fault once, by its first line, with the count of the others
// (a wheel's line once, however many of its numbers are missing; the wheels after the 16th are not read).
TEST_F(VehicleTypesTest, ManyFaultyLinesAreSaidOnceForEachFault) {
    std::string text = "Vehicle Z\n";
    for (int i = 0; i < 1000; ++i) text += "Mass x\nhak\nzaczep\nsteering_wheel\nMass -1\nwheel w.x s\n";
    Read(text);
    for (const char* line :
         {"ERROR: scripts\\vehicles\\a.txt line 2: Mass x is no number; the default 800 is kept (and 999 more lines like "
          "it)",
          "ERROR: scripts\\vehicles\\a.txt line 6: Mass -1 is outside the 100 to 12000 the game can play; no machine is "
          "made from vehicle Z (and 999 more lines like it)",
          "Nie zdefiniowano socketa haka! (and 999 more lines like it)",
          "Nie zdefiniowano prefaba zaczepu! (and 999 more lines like it)",
          "Nie zdefiniowano socketa traktora w zaczepie! (and 999 more lines like it)",
          "ERROR: Niezdefiniowana kierownica dla Z (and 999 more lines like it)",
          "ERROR: scripts\\vehicles\\a.txt line 7: wheel lacks its number 3; the default 0.5 is kept (and 15 more lines "
          "like it)"})
        EXPECT_TRUE(Logged(line)) << line << "\n" << ConsoleLog();
    EXPECT_LT(ConsoleLog().size(), 2000u) << ConsoleLog();
}

// A line longer than a type's file takes (256 characters) is read up to there: its rest never
// begins a line of its own, where a word would set what the file never said.
TEST_F(VehicleTypesTest, AnOverlongLineIsReadUpToTheLimitAndSaidOnce) {
    const std::string cutAtAKeyword = "prefab " + std::string(249, 'p') + "traktor\nkombajn";
    const std::string megabyte = "// " + std::string(1 << 20, '-');
    const VehicleType& t = Read("Vehicle V\n" + cutAtAKeyword + "\n" + megabyte + "\nMass 950\n");
    EXPECT_EQ(std::string(t.m_szPrefab), std::string(249, 'p'));
    EXPECT_FALSE(t.m_bTraktor);
    EXPECT_TRUE(t.m_bKombajn);
    EXPECT_FLOAT_EQ(t.m_fMass, 950);
    EXPECT_TRUE(Logged("ERROR: scripts\\vehicles\\a.txt line 2 is 263 characters long, more than the 256 a line of it "
                       "may hold; it is read up to there (and 1 more line like it)"))
        << ConsoleLog();
}

TEST_F(VehicleTypesTest, LinesBeforeAFilesFirstVehicleLineChangeNoOtherFilesType) {
    InitPhysics({{"a.txt", "Vehicle First\nMass 500\n"}, {"b.txt", "Mass 900\ntraktor\n// note\nVehicle Second\n"}});
    ASSERT_EQ(g_Physics.m_uVehicleCount, 2u);
    EXPECT_FLOAT_EQ(g_Physics.m_Vehicles[0].m_fMass, 500);
    EXPECT_FALSE(g_Physics.m_Vehicles[0].m_bTraktor);
    EXPECT_FLOAT_EQ(g_Physics.m_Vehicles[1].m_fMass, 800);
    EXPECT_TRUE(Logged("Lines before the first Vehicle line ignored in scripts\\vehicles\\b.txt"));
    EXPECT_FALSE(Logged("Lines before the first Vehicle line ignored in scripts\\vehicles\\a.txt"));
}

// A file that begins no type (its text lost, bytes in its place) is named once; the other files'
// types load as ever.
TEST_F(VehicleTypesTest, AFileThatDefinesNoTypeIsNamedOnce) {
    std::mt19937 noise(5);
    std::string bytes(4000, 0);
    for (char& b : bytes) b = static_cast<char>(noise());
    InitPhysics({{"a.txt", "Vehicle A\ntraktor\n"}, {"racer.txt", bytes}, {"c.txt", "// only a note\nVehicle C\n"}});
    EXPECT_EQ(g_Physics.m_uVehicleCount, 2u);
    const std::string log = ConsoleLog();
    const std::string line = "ERROR: scripts\\vehicles\\racer.txt defines no vehicle type (it has no \"Vehicle\" line)";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // Only that file, and only once.
    EXPECT_EQ(log.find("defines no vehicle type"), log.rfind("defines no vehicle type"));
}

TEST_F(VehicleTypesTest, TheSixtyFourthTypeIsRefused) {
    std::string text;
    for (int i = 0; i < 64; ++i) text += "Vehicle T" + std::to_string(i) + "\n";
    InitPhysics({{"a.txt", text}, {"b.txt", "Vehicle Late\n"}});
    EXPECT_EQ(g_Physics.m_uVehicleCount, 63u);
    EXPECT_STREQ(g_Physics.m_Vehicles[62].m_szName, "T62");
    // Once for the file that reached the limit, once for the file after it.
    const std::string log = ConsoleLog();
    size_t count = 0;
    for (size_t at = log.find("MAX_VEHICLES exceeded!"); at != std::string::npos; at = log.find("MAX_VEHICLES exceeded!", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST_F(VehicleTypesTest, TypesAreSortedByFileNameIgnoringCase) {
    InitPhysics({{"c.txt", "Vehicle C\n"}, {"B.txt", "Vehicle B1\nVehicle B2\n"}, {"a.txt", "Vehicle A\n"}});
    ASSERT_EQ(g_Physics.m_uVehicleCount, 4u);
    std::vector<std::string> files;
    for (uint32_t i = 0; i < 4; ++i) files.push_back(g_Physics.m_Vehicles[i].m_szFileName);
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "B.txt", "B.txt", "c.txt"}));
    EXPECT_STREQ(g_Physics.m_Vehicles[0].m_szName, "A");
}

TEST_F(VehicleTypesTest, ARandomPickIsADrivableTypeOfTheAskedKindAndClass) {
    InitPhysics({{"a.txt",
                  "Vehicle T0\nprefab t0.x\ntraktor\nplayer_can_drive\nklasa 0\n"
                  "Vehicle T1\nprefab t1.x\ntraktor\nplayer_can_drive\nklasa 1\n"
                  "Vehicle K\nprefab k.x\nkombajn\nplayer_can_drive\nklasa 1\n"
                  "Vehicle Parked\nprefab p.x\ntraktor\nklasa 2\n"}});
    for (int i = 0; i < 20; ++i) {
        EXPECT_STREQ(g_Physics.PickRandomVehicle(false, true, 1), "t1.x");
        EXPECT_STREQ(g_Physics.PickRandomVehicle(true, false, -1), "k.x");
        const std::string any = g_Physics.PickRandomVehicle(false, true, -1);
        EXPECT_TRUE(any == "t0.x" || any == "t1.x") << any;
    }
    // No drivable tractor of class 2; neither kind asked finds nothing in the final scan.
    EXPECT_STREQ(g_Physics.PickRandomVehicle(false, true, 2), "");
    EXPECT_STREQ(g_Physics.PickRandomVehicle(false, false, 3), "");
}

TEST_F(VehicleTypesTest, AnObjectWhoseModelIsAPrefabBecomesThatMachine) {
    InitPhysics();
    EObjectSlot* tractor = AddObject("PREFABS\\T\\Tractor.x", {}, 0, "tractor");
    ASSERT_NE(tractor, nullptr);
    ASSERT_NE(tractor->m_hTruck, nullptr);
    EXPECT_STREQ(tractor->m_hTruck->m_szName, "Test Tractor");
    EXPECT_EQ(AddObject(kHitchModel, {5, 0, 0})->m_hTruck, nullptr);
}

}  // namespace
}  // namespace test
