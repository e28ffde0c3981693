// The level logic's saved state (variables and the once-actions' done flags) written and read
// back, damaged files refused as a whole, and the keyword search over a script file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/os/Files.h"
#include "world/WorldFixture.h"

namespace {

using test::kLevelWorld;
constexpr const char* kAiStateFile = "save\\ai.bin";

class GameAIStateTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::snprintf(g_Engine.m_szStartingWorld, sizeof g_Engine.m_szStartingWorld, "%s", kLevelWorld);
        test::g_LevelFrame = 200;
        Script();
    }

    // A level with a bool, a counter and an integer, and two once-actions: "open_gate" completes
    // at once, "close_gate" waits for "evening".
    static void Script() {
        test::ResetGlobal(g_GameAI);
        g_GameAI.ReadScriptText(test::Text({"bool gate", "counter clock", "int score",
                                            std::string("level ") + kLevelWorld, "action_once open_gate", "set gate",
                                            "action_once close_gate", "if evening", "unset gate"}));
        g_GameAI.SelectWorldScript();
        g_GameAI.m_bEnabled = 1;
    }

    void Save() {
        plat::CreateDirectory("save");  // as the game's start makes it
        FILE* f = plat::OpenFile(kAiStateFile, "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(g_GameAI.SaveState(f));
        std::fclose(f);
    }

    static bool Load(const char* path = kAiStateFile) {
        FILE* f = plat::OpenFile(path, "rb");
        if (!f) return false;
        const bool loaded = g_GameAI.LoadState(f);
        std::fclose(f);
        return loaded;
    }

    static const strakcje* Action(const char* name) {
        for (const auto& r : g_GameAI.CurrentLevel()->m_Records)
            if (std::strcmp(r->m_szActionName, name) == 0) return r.get();
        return nullptr;
    }

    bool Logged(const std::string& text) const {
        for (const std::string& line : ConsoleLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // A played level: the gate open, the clock at one second, the score at 7 and a variable no
    // script declared.
    static void Play() {
        g_Engine.m_fFrameTime = 0.5f;
        g_GameAI.Update();
        g_GameAI.Update();
        g_GameAI.SetVariable("clock", nullptr);
        g_Engine.m_fFrameTime = 1.0f;
        g_GameAI.Update();
        g_GameAI.FindVariable("score")->m_iInteger = 7;
        g_GameAI.SetVariable("found_key", nullptr);
    }
};

TEST_F(GameAIStateTest, VariablesAndDoneFlagsComeBack) {
    Play();
    ASSERT_EQ(Action("open_gate")->m_bDone, 1);
    Save();
    Script();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(g_GameAI.IsSet("gate"));
    EXPECT_FLOAT_EQ(g_GameAI.FindVariable("clock")->m_fCounter, 1.0f);
    EXPECT_EQ(g_GameAI.FindVariable("clock")->m_uType, strzmienne::kCounter);
    EXPECT_EQ(g_GameAI.FindVariable("score")->m_iInteger, 7);
    EXPECT_TRUE(g_GameAI.IsSet("found_key"));  // made by the load
    EXPECT_EQ(Action("open_gate")->m_bDone, 1);
    EXPECT_EQ(Action("close_gate")->m_bDone, 0);
    EXPECT_TRUE(Logged("Oznaczam akcje close_gate jako NIE executed"));
    EXPECT_FALSE(Logged("Oznaczam akcje open_gate"));
    // The done action does not run again: the gate stays open though "gate" is cleared by hand.
    g_GameAI.UnsetVariable("gate", nullptr);
    g_GameAI.Update();
    EXPECT_FALSE(g_GameAI.IsSet("gate"));
}

// Cut anywhere, the file is refused and nothing of it is taken.
TEST_F(GameAIStateTest, AFileCutShortAnywhereChangesNothing) {
    Play();
    Save();
    const std::string whole = ReadFile(kAiStateFile);
    for (size_t size = 0; size < whole.size(); ++size) {
        Script();
        WriteFile("save\\cut.bin", whole.substr(0, size));
        EXPECT_FALSE(Load("save\\cut.bin")) << "cut at " << size;
        EXPECT_FALSE(g_GameAI.IsSet("gate")) << "cut at " << size;
        EXPECT_EQ(g_GameAI.FindVariable("found_key"), nullptr) << "cut at " << size;
    }
}

struct DamagedBytes {
    const char* name;
    size_t offset;
    std::string bytes;
};

// A variable record: marker (1), name (64), type (4), counter (4), set (1), integer (4).
TEST_F(GameAIStateTest, ImpossibleRecordsAreRefused) {
    Save();
    const std::string whole = ReadFile(kAiStateFile);
    const DamagedBytes cases[] = {
        {"a marker that is neither 0 nor 1", 0, std::string(1, '\x02')},
        {"a variable type beyond the three", 65, std::string("\x07\0\0\0", 4)},
    };
    for (const DamagedBytes& c : cases) {
        std::string bytes = whole;
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        WriteFile("save\\damaged.bin", bytes);
        EXPECT_FALSE(Load("save\\damaged.bin")) << c.name;
    }
    // Endless variables: the reader stops at a bound instead of growing with the file.
    std::string record(1, '\x01');
    record += "v";
    record += std::string(63 + 4 + 4 + 1 + 4, '\0');
    std::string endless;
    for (int i = 0; i < 5000; ++i) endless += record;
    WriteFile("save\\endless.bin", endless + std::string(2, '\0'));
    EXPECT_FALSE(Load("save\\endless.bin"));
}

TEST_F(GameAIStateTest, NamelessVariablesAreSkipped) {
    std::string record(1, '\x01');
    record += " blank";
    record += std::string(64 - 6 + 4 + 4, '\0');
    record += '\x01';
    record += std::string(4, '\0');
    WriteFile("save\\blank.bin", record + std::string(2, '\0'));
    EXPECT_TRUE(Load("save\\blank.bin"));
    EXPECT_EQ(g_GameAI.FindVariable(" blank"), nullptr);
}

struct KeywordCase {
    const char* keyword;
    bool found;
    const char* value;
};

TEST_F(GameAIStateTest, TheKeywordSearchGivesTheRestOfTheFirstMatchingLine) {
    WriteFile("scripts\\ai\\farm.txt",
              test::Text({"// farm", "Meshes many", "mesh   barn.x  ", "mesh second.x", "music\tsong.ogg",
                          "empty", "   indented value"}));
    const KeywordCase cases[] = {
        {"mesh", true, "barn.x"},      {"MESH", true, "barn.x"}, {"meshes", true, "many"},
        {"music", true, "song.ogg"},   {"empty", true, ""},      {"indented", false, ""},
        {"missing", false, ""},
    };
    for (const KeywordCase& c : cases) {
        char value[64] = "untouched";
        EXPECT_EQ(GameAI::FindKeywordValue("scripts\\ai\\farm.txt", c.keyword, value, sizeof value), c.found)
            << c.keyword;
        if (c.found) {
            EXPECT_STREQ(value, c.value) << c.keyword;
        }
    }
    char small[4];
    EXPECT_TRUE(GameAI::FindKeywordValue("scripts\\ai\\farm.txt", "mesh", small, sizeof small));
    EXPECT_STREQ(small, "bar");
    EXPECT_FALSE(GameAI::FindKeywordValue("scripts\\ai\\none.txt", "mesh", small, sizeof small));
}

}  // namespace
