// A level that cannot be played (here: the player's machine cannot be made from its model, or its
// world cannot be loaded) is no dead end. Started from the menu's route page or straight from the configuration, headless on the
// fixed clock: the reason stands on the screen (the console stays at hand: a line typed there is
// only echoed), the route's entry fee is not charged, and a key or a click leads to the menu; a
// key held from before the reason stood does not.
#include <gtest/gtest.h>

#include <string>

#include "DemoRun.h"
#include "MenuScript.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The frame the console takes a line while the reason stands, and the frame the player answers.
constexpr int kTyped = 300;
constexpr int kAnswer = 360;
const std::string kWaiting = "waiting";
// The menu opened with its scene.
const std::string kMenuOpened = "Menu::LoadResources() time: ";

// The Field Tractor's model damaged: the farmer's machine (a start from the configuration drives
// the profile's choice too), the opponents' and the menu's showcase.
void DamageTheFieldTractor(const fs::path& game) {
    test::WriteWholeFile(game / "prefabs" / "tractor" / "tractor001_nocenter.x", "xof 0303txt 0032\nFrame { garbage\n");
}
const std::string kMachineRefused = "The level worlds\\meadow.w cannot be played: the player's machine (vehicle Field "
                                    "Tractor) cannot be made from its model prefabs\\tractor\\tractor001_nocenter.x: ";

void RemoveTheWorld(const fs::path& game) { fs::remove(game / "worlds" / "meadow.w"); }
const std::string kWorldFailed = "The world file worlds\\meadow.w could not be loaded: No such file or directory";

struct Answer {
    const char* name;
    // The route started from the menu by the farmer (else straight from the configuration).
    bool fromTheMenu;
    // The key pressed, or none: a click.
    const char* key;
    void (*arrange)(const fs::path& game) = DamageTheFieldTractor;
    // The reason, said once in the log and in the fault report.
    const std::string* said = &kMachineRefused;
    // The key also held through the loading, from this frame on, and repeated while the reason
    // stands before it goes up (0: not held).
    int heldFrom = 0;
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

const Answer kSanitizedAnswers[] = {
    {"EscapeOnAStartFromTheConfiguration", false, "Escape"},
    {"AClickOnAStartFromTheRoutePage", true, nullptr},
};
const Answer kFurtherAnswers[] = {
    {"ReturnOnAStartFromTheConfiguration", false, "Return"},
    {"SpaceOnAStartFromTheRoutePage", true, "Space"},
    {"AClickOnAStartFromTheConfiguration", false, nullptr},
    // A world that cannot be loaded ends its level before it begins, the same way.
    {"AClickOnAMissingWorldFromTheRoutePage", true, nullptr, RemoveTheWorld, &kWorldFailed},
    // Return held from before the reason stood, and its repeat, are no answer to it.
    {"ReturnHeldThroughTheLoadingOnAStartFromTheConfiguration", false, "Return", DamageTheFieldTractor,
     &kMachineRefused, 50},
};

class RefusedLevel : public ::testing::TestWithParam<Answer> {};

TEST_P(RefusedLevel, SaysWhyChargesNoFeeAndLeadsToTheMenu) {
    const Answer& a = GetParam();
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    fs::create_directories(game / "save");
    const std::string farmer = test::FarmerOfTheFieldTractor();
    test::WriteWholeFile(game / "save" / "0.prf", farmer);
    a.arrange(game);
    test::MenuScript s;
    if (a.fromTheMenu) {
        test::WriteWholeFile(game / "qv.cfg", test::ReadWholeFile(game / "qv.cfg") + "StartMenu 1\nSkipIntro 1\n");
        s = test::ToTheFirstRoutesStart();
    }
    if (a.heldFrom) {
        s.Add(a.heldFrom, std::string("keydown ") + a.key);
        s.Add(kTyped - 10, std::string("keydown ") + a.key);
        s.Add(kTyped - 5, std::string("keyup ") + a.key);
    }
    s.TypeIntoConsole(kTyped, kWaiting);
    if (a.key) s.Key(kAnswer, a.key);
    else s.Click(kAnswer, 512, 384);
    s.Add(kAnswer + 60, "close");
    test::WriteWholeFile(game / "input.txt", s.Text());

    const test::ProgramRun run = copy.Run("null", 120);
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    const std::string& refused = *a.said;
    // Said once, in the log and in the fault report.
    EXPECT_EQ(test::CountOf(log, refused), 1) << log;
    EXPECT_EQ(test::CountOf(test::ReadWholeFile(game / "!error.txt"), refused), 1);
    // The menu opens after the answer, not before: the line typed while the reason stood comes
    // first. From the route page the menu had opened once before.
    const size_t level = a.fromTheMenu ? log.find("Start turnieju: worlds\\meadow.w") : 0;
    ASSERT_NE(level, std::string::npos) << log;
    const size_t said = log.find(refused, level);
    const size_t typed = log.find("\n" + kWaiting + "\n", said);
    ASSERT_NE(said, std::string::npos) << log;
    ASSERT_NE(typed, std::string::npos) << log;
    EXPECT_EQ(log.find(kMenuOpened, level), log.find(kMenuOpened, typed)) << log;
    EXPECT_NE(log.find(kMenuOpened, typed), std::string::npos) << log;
    // No machine was made and no race run.
    EXPECT_EQ(log.find("RuchMgr.DodajCar"), std::string::npos) << log;
    // The entry fee was not charged: the farmer's money is what it was.
    const std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    ASSERT_EQ(profile.size(), test::profile::kFileSize);
    EXPECT_EQ(test::IntAt(profile, test::profile::kMoney), test::IntAt(farmer, test::profile::kMoney));
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusedLevel, ::testing::ValuesIn(kSanitizedAnswers),
                         [](const auto& info) { return std::string(info.param.name); });
// Other keys, and the click on the other start, go through the same game code.
INSTANTIATE_TEST_SUITE_P(NormalOnlyAnswers, RefusedLevel, ::testing::ValuesIn(kFurtherAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
