// The texts the shipped route table leads to: every route of the demo's "scripts\trasy.txt" has the
// task line its loading screen shows, and the tips group its tasks choose has at least its first tip,
// in the demo's "scripts\text_keys.txt"; the result page's lines, the same for every route, suit
// each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "core/EConsole.h"
#include "core/ETextMgr.h"
#include "support/TestSupport.h"
#include "world/CRoutesMgr.h"

namespace {

// The result page's title and line of the first, second and third place, and of no place.
constexpr const char* kResultLines[] = {">G42", ">G43", ">G39", ">G40", ">G34", ">G35", ">G45", ">G46", ">G47"};
// Words that belong to some of the events only.
constexpr const char* kOneEventsWords[] = {"cup",  "race", "slalom", "plough", "harvest",
                                           "sow",  "plant", "bale",  "mow",    "grain"};

class DemoRouteTexts : public test::StartDirTest {
protected:
    void SetUp() override {
        StartDirTest::SetUp();
        std::filesystem::copy(std::filesystem::path(FURROW_GAME_DIR) / "scripts", m_dir.path() / "scripts",
                              std::filesystem::copy_options::recursive);
        g_TextMgr.Load();
    }
    void ResetGlobals() override { test::ResetWorldGlobals(); }
};

TEST_F(DemoRouteTexts, EveryRouteHasItsTaskLineAndTips) {
    ASSERT_GT(g_TextMgr.Count(), 0u);
    g_RoutesMgr.ReadRoutes(ReadFile("scripts\\trasy.txt"));
    ASSERT_GT(g_RoutesMgr.m_iRouteCount, 0);
    for (int route = 0; route < g_RoutesMgr.m_iRouteCount; ++route) {
        g_RoutesMgr.m_iCurrentRoute = route;
        const RouteTasks* tasks = g_RoutesMgr.CurrentRouteTasks();
        ASSERT_NE(tasks, nullptr) << route;
        const std::string name = g_RoutesMgr.m_Routes[route].m_szName;
        if (const char* key = EConsole::LoadingTaskKey(tasks, false)) {
            const char* text = g_TextMgr.FindText(key);
            EXPECT_TRUE(text && *text) << name << ": " << key;
        }
        if (char group = EConsole::LoadingTipsGroup(tasks, false)) {
            const std::string key = EConsole::LoadingTipKey(group, 0);
            const char* text = g_TextMgr.FindText(key.c_str());
            EXPECT_TRUE(text && *text) << name << ": " << key;
        }
    }
}

TEST_F(DemoRouteTexts, TheResultPagesLinesNameNoEventOfTheirOwn) {
    for (const char* key : kResultLines) {
        const char* found = g_TextMgr.FindText(key);
        ASSERT_TRUE(found && *found) << key;
        std::string text = found;
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* word : kOneEventsWords) EXPECT_EQ(text.find(word), std::string::npos) << key << ": " << found;
    }
}

}  // namespace
