#include "core/CCommandMgr.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "core/EInput.h"
#include "core/EMouse.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "platform/os/Files.h"
#include "platform/os/MessageQueue.h"
#include "support/InputTest.h"
#include "support/SavedFiles.h"

namespace {

using test::g_FakeGame;

namespace keys = test::keys;

class CCommandMgrTest : public test::InputTest {
protected:
    struct Slots {
        uint32_t command, slot0, slot1;
    };
    std::string Bindings(std::initializer_list<Slots> commands) {
        std::string block(keys::kMouseInversion, '\0');
        for (const Slots& c : commands) {
            test::PutField(block, keys::BindingOf(c.command, 0), c.slot0);
            test::PutField(block, keys::BindingOf(c.command, 1), c.slot1);
        }
        return block;
    }
    std::string Bindings(uint32_t command, uint32_t slot0, uint32_t slot1) { return Bindings({{command, slot0, slot1}}); }
    void OpenKeyboard() {
        g_CommandMgr.BuildKeyNames();
        g_Input.Init();
        g_CommandMgr.CreateKeyboard(nullptr);
    }
};

// Every field is written where the tests that read the file look for it (support/SavedFiles.h).
TEST_F(CCommandMgrTest, KeysFileRoundTripsByteForByteInItsLayout) {
    g_CommandMgr.LoadKeys();  // no file: the defaults
    g_CommandMgr.m_Bindings[7][1] = 300;
    g_CommandMgr.m_Bindings[387][0] = 301;
    g_Settings.m_bMouseOptionSwitch = 1;
    g_Settings.m_fMouseOptionValue = 0.75f;
    g_Settings.m_bMusic = 0;
    g_Settings.m_bSound = 1;
    g_Settings.m_bOptionsByte = 0;
    g_Settings.m_fMusicVolume = 0.3f;
    g_Settings.m_fSecondVolume = 0.35f;
    g_FakeGame.gamma = 1.5f;
    g_FakeGame.simpleDriving = 0;
    g_FakeGame.storedOption = 7;
    g_FakeGame.cameraMode = 2;
    g_FakeGame.overviewMap = 1;
    g_FakeGame.steeringSpeed = 0.45f;
    g_FakeGame.steeringReturnSpeed = 0.55f;
    g_FakeGame.steeringLinearity = 0.5f;
    g_CommandMgr.SaveKeys();
    std::string first = ReadFile("save\\keys.cfg");
    ASSERT_EQ(first.size(), keys::kFileSize);
    EXPECT_EQ(test::FieldAt<uint32_t>(first, keys::BindingOf(7, 1)), 300u);
    EXPECT_EQ(test::FieldAt<uint32_t>(first, keys::BindingOf(keys::kCommands - 1, 0)), 301u);
    const struct {
        size_t offset;
        uint8_t value;
    } switches[] = {{keys::kMouseInversion, 1}, {keys::kMusicSwitch, 0}, {keys::kSoundSwitch, 1},
                    {keys::kOptionsSwitch, 0},  {keys::kSimpleDriving, 0}, {keys::kStoredOption, 7},
                    {keys::kOverviewMap, 1},    {keys::kLoaded, 0}};
    for (const auto& s : switches) EXPECT_EQ(static_cast<uint8_t>(first[s.offset]), s.value) << "offset " << s.offset;
    const struct {
        size_t offset;
        float value;
    } floats[] = {{keys::kMouseSensitivity, 0.75f}, {keys::kMusicVolume, 0.3f},       {keys::kEffectsVolume, 0.35f},
                  {keys::kGamma, 1.5f},             {keys::kSteeringSpeed, 0.45f},    {keys::kSteeringReturnSpeed, 0.55f},
                  {keys::kSteeringLinearity, 0.5f}};
    for (const auto& f : floats) EXPECT_EQ(test::FloatAt(first, f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(test::FieldAt<uint32_t>(first, keys::kCameraView), 2u);

    test::ResetGlobal(g_CommandMgr);
    test::ResetGlobal(g_Settings);
    test::InstallFakeGame();
    g_CommandMgr.LoadKeys();
    EXPECT_EQ(g_FakeGame.gamma, 1.5f);
    EXPECT_EQ(g_FakeGame.cameraMode, 2u);
    g_CommandMgr.SaveKeys();
    std::string second = ReadFile("save\\keys.cfg");
    // Loading raises the file's loaded flag; everything else is as written.
    first[keys::kLoaded] = 1;
    EXPECT_TRUE(second == first);
}

TEST_F(CCommandMgrTest, ForcedBindingsWinOverTheFileAndOverTheDefaultsAlike) {
    struct Case {
        bool withFile;
    };
    for (Case c : {Case{true}, Case{false}}) {
        test::ResetGlobal(g_CommandMgr);
        plat::DeleteFile("save\\keys.cfg");
        if (c.withFile) WriteFile("save\\keys.cfg", Bindings(37, 45, 0));
        g_CommandMgr.LoadKeys();
        EXPECT_EQ(g_CommandMgr.m_Bindings[37][0], 28u) << c.withFile;
        EXPECT_EQ(g_CommandMgr.m_Bindings[49][0], 19u) << c.withFile;
        EXPECT_EQ(g_CommandMgr.m_Bindings[51][0], 47u) << c.withFile;
    }
    // Without a file the defaults stand besides the forced ones.
    EXPECT_EQ(g_CommandMgr.m_Bindings[19][0], 256u);
    EXPECT_EQ(g_CommandMgr.m_Bindings[20][1], 30u);
}

// Every input code bound to more than one command, with those commands.
std::map<uint32_t, std::set<uint32_t>> SharedCodes() {
    std::map<uint32_t, std::set<uint32_t>> commands;
    for (uint32_t command = 0; command < CCommandMgr::kInputCodes; ++command)
        for (uint32_t code : g_CommandMgr.m_Bindings[command])
            if (code) commands[code].insert(command);
    std::erase_if(commands, [](const auto& entry) { return entry.second.size() < 2; });
    return commands;
}

TEST_F(CCommandMgrTest, AFirstRunBindsEachKeyToOneCommand) {
    g_CommandMgr.LoadKeys();  // no file: the defaults and the forced keys
    EXPECT_EQ(SharedCodes(), (std::map<uint32_t, std::set<uint32_t>>{}));
    // Driving on W, A, S, D or the arrows; the gears beside them.
    const struct {
        uint32_t command, code;
    } expected[] = {{3, 17}, {4, 31}, {20, 30}, {21, 32}, {3, 200}, {20, 203}, {24, 18}, {25, 16}, {37, 28}};
    for (const auto& e : expected) {
        const uint32_t* slots = g_CommandMgr.m_Bindings[e.command];
        EXPECT_TRUE(slots[0] == e.code || slots[1] == e.code) << e.command << " " << e.code;
    }
}

TEST_F(CCommandMgrTest, AFileSavedWithEarlierDefaultsLoadsWithEachKeyDoingOneThing) {
    // A saved with both steering left and the gear up, Enter with the free-fly tool and the task
    // finish; the player had moved the throttle to Num 8.
    const std::string bindings =
        Bindings({{20, 203, 30}, {24, 30, 0}, {25, 0, 44}, {19, 256, 28}, {37, 28, 0}, {3, 0x48, 17}});
    WriteFile("save\\keys.cfg", bindings + std::string(keys::kFileSize - bindings.size(), '\0'));
    g_CommandMgr.LoadKeys();
    EXPECT_EQ(SharedCodes(), (std::map<uint32_t, std::set<uint32_t>>{}));
    EXPECT_EQ(g_CommandMgr.m_Bindings[20][1], 30u);  // A steers left only
    EXPECT_EQ(g_CommandMgr.m_Bindings[24][0], 18u);
    EXPECT_EQ(g_CommandMgr.m_Bindings[25][1], 44u);  // Z still shifts down
    EXPECT_EQ(g_CommandMgr.m_Bindings[3][0], 0x48u);
    EXPECT_EQ(g_CommandMgr.m_Bindings[37][0], 28u);
    EXPECT_EQ(g_CommandMgr.m_Bindings[19][0], 256u);
}

// A key the game keeps for a control of its own (Q shifts down, Enter finishes a task) leaves
// another command an older file gave it to, and the first key of a control that always has one
// goes back to it: each key does one thing. What was taken is said in the log, once, and kept for
// the controls page.
TEST_F(CCommandMgrTest, AKeyAnOlderFileGaveAnotherCommandIsTakenOffItAndTheLogSaysSo) {
    WriteFile("scripts\\text_keys.txt", ">CMDQ Q\n>CMDA A\n>CMDE E\n>CMDEnter Enter\n");
    g_TextMgr.Load();
    g_CommandMgr.BuildKeyNames();
    g_CommandMgr.SaveKeys();  // the options as they are
    // Q on look back (34) with gear down left without it; A as the gear up's first key; Enter on
    // the free-fly tool.
    const std::string bindings = Bindings({{34, 0x10, 0}, {25, 0, 44}, {24, 0x1E, 0}, {19, 256, 28}, {37, 28, 0}});
    WriteFile("save\\keys.cfg", ReadFile("save\\keys.cfg").replace(0, bindings.size(), bindings));
    g_CommandMgr.LoadKeys();
    EXPECT_EQ(SharedCodes(), (std::map<uint32_t, std::set<uint32_t>>{}));
    EXPECT_EQ(g_CommandMgr.m_Bindings[34][0], 0u);
    EXPECT_EQ(g_CommandMgr.m_Bindings[25][0], 0x10u);
    EXPECT_EQ(g_CommandMgr.m_Bindings[24][0], 0x12u);
    const std::vector<std::string> lines = ConsoleLines();
    const std::vector<std::string> expected = {
        "save\\keys.cfg: Enter is kept for command 37; command 19 lost it",
        "save\\keys.cfg: command 24 always has E first; A was taken off it",
        "save\\keys.cfg: Q is kept for command 25; command 34 lost it",
    };
    std::vector<std::string> said;
    for (const std::string& line : lines)
        if (line.rfind("save\\keys.cfg:", 0) == 0) said.push_back(line);
    EXPECT_EQ(said, expected);
    const std::set<std::pair<uint32_t, uint32_t>> taken(
        {{34u, 0x10u}, {24u, 0x1Eu}, {19u, 28u}});
    std::set<std::pair<uint32_t, uint32_t>> kept;
    for (uint32_t i = 0; i < g_CommandMgr.m_uTakenCount; ++i)
        kept.insert({g_CommandMgr.m_Taken[i].command, g_CommandMgr.m_Taken[i].code});
    EXPECT_EQ(kept, taken);

    // Saved, the file holds each key once: the next start takes nothing and says nothing.
    g_CommandMgr.SaveKeys();
    const size_t before = ConsoleLines().size();
    g_CommandMgr.LoadKeys();
    EXPECT_EQ(g_CommandMgr.m_uTakenCount, 0u);
    EXPECT_EQ(ConsoleLines().size(), before);
}

// A save the disk cannot hold whole (it fills while the file is written) leaves the old file as it
// was: the next start reads the player's bindings, not a cut file and the defaults.
TEST_F(CCommandMgrTest, ASaveTheDiskCannotHoldLeavesTheOldFileWholeAndSaysSoOnce) {
    g_CommandMgr.LoadKeys();
    g_CommandMgr.m_Bindings[34][1] = 0x25;  // K for look back
    g_CommandMgr.SaveKeys();
    const std::string before = ReadFile("save\\keys.cfg");
    ASSERT_EQ(before.size(), keys::kFileSize);
    g_CommandMgr.m_Bindings[34][1] = 0x26;  // L
    {
        test::FullFileSystem full(1000);
        g_CommandMgr.SaveKeys();
        g_CommandMgr.SaveKeys();
    }
    const std::string after = ReadFile("save\\keys.cfg");
    EXPECT_TRUE(after == before) << after.size() << " bytes";
    EXPECT_FALSE(Exists("save\\keys.cfg.tmp"));
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Can't write file save\\keys.cfg"), 1);
    test::ResetGlobal(g_CommandMgr);
    g_CommandMgr.LoadKeys();
    EXPECT_EQ(g_CommandMgr.m_Bindings[34][1], 0x25u);
    g_CommandMgr.m_Bindings[34][1] = 0x26;
    g_CommandMgr.SaveKeys();  // the disk has room again
    EXPECT_EQ(static_cast<uint8_t>(ReadFile("save\\keys.cfg")[keys::BindingOf(34, 1)]), 0x26);
}

// Options read from the file are taken only within their ranges. Random bytes would give a mouse
// sensitivity of 2.8e8 or an effects volume of -1.8e9 (a silent game); such a value is refused, the
// option keeps the value the game had, and the log names the file, the option and the value. The
// gamma and the steering linearity are clamped into their ranges instead; only a NaN of theirs is
// refused.
TEST_F(CCommandMgrTest, AnOptionOutsideItsRangeIsRefusedOrClampedAndTheLogNamesIt) {
    g_CommandMgr.LoadKeys();
    g_CommandMgr.SaveKeys();
    const std::string good = ReadFile("save\\keys.cfg");
    auto withFloat = [&good](size_t offset, float value) {
        std::string b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    auto withByte = [&good](size_t offset, uint8_t value) {
        std::string b = good;
        b[offset] = static_cast<char>(value);
        return b;
    };
    auto withU32 = [&good](size_t offset, uint32_t value) {
        std::string b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::string file;
        std::function<double()> value;
        double kept;
        const char* line;  // null: taken
    } cases[] = {
        {"mouse sensitivity", withFloat(keys::kMouseSensitivity, 2.8e8f), [] { return g_Settings.m_fMouseOptionValue; }, 0.4f,
         "save\\keys.cfg: the mouse sensitivity 2.8e+08 is refused (it takes 0 to 1); it stays 0.4"},
        {"effects volume", withFloat(keys::kEffectsVolume, -1.8e9f), [] { return g_Settings.m_fSecondVolume; }, 0.6f,
         "save\\keys.cfg: the effects volume -1.8e+09 is refused (it takes 0 to 1); it stays 0.6"},
        {"music volume", withFloat(keys::kMusicVolume, nan), [] { return g_Settings.m_fMusicVolume; }, 0.99f,
         "save\\keys.cfg: the music volume nan is refused (it takes 0 to 1); it stays 0.99"},
        {"gamma", withFloat(keys::kGamma, 40.0f), [] { return g_FakeGame.gamma; }, 3.0f,
         "save\\keys.cfg: the gamma 40 is taken as 3 (it takes 0.5 to 3)"},
        {"low gamma", withFloat(keys::kGamma, 0.1f), [] { return g_FakeGame.gamma; }, 0.5f,
         "save\\keys.cfg: the gamma 0.1 is taken as 0.5 (it takes 0.5 to 3)"},
        {"gamma nan", withFloat(keys::kGamma, nan), [] { return g_FakeGame.gamma; }, 2.0f,
         "save\\keys.cfg: the gamma nan is refused (it takes 0.5 to 3); it stays 2"},
        {"steering speed", withFloat(keys::kSteeringSpeed, -0.5f), [] { return g_FakeGame.steeringSpeed; }, 0.0f,
         "save\\keys.cfg: the steering speed -0.5 is refused (it takes 0 to 1); it stays 0"},
        {"steering linearity", withFloat(keys::kSteeringLinearity, 7.0f), [] { return g_FakeGame.steeringLinearity; }, 1.0f,
         "save\\keys.cfg: the steering linearity 7 is taken as 1 (it takes 0 to 1)"},
        {"steering linearity nan", withFloat(keys::kSteeringLinearity, nan), [] { return g_FakeGame.steeringLinearity; }, 0.8f,
         "save\\keys.cfg: the steering linearity nan is refused (it takes 0 to 1); it stays 0.8"},
        {"camera view", withU32(keys::kCameraView, 0x7A7A7A7A), [] { return g_FakeGame.cameraMode; }, 3,
         "save\\keys.cfg: the camera view 2.05485e+09 is refused (it takes 0 to 3); it stays 3"},
        {"sound switch", withByte(keys::kSoundSwitch, 0xA7), [] { return g_Settings.m_bSound; }, 1,
         "save\\keys.cfg: the sound switch 167 is refused (it takes 0 to 1); it stays 1"},
        {"simple driving switch", withByte(keys::kSimpleDriving, 2), [] { return g_FakeGame.simpleDriving; }, 1,
         "save\\keys.cfg: the simple driving switch 2 is refused (it takes 0 to 1); it stays 1"},
        {"a volume in range", withFloat(keys::kEffectsVolume, 0.25f), [] { return g_Settings.m_fSecondVolume; }, 0.25f, nullptr},
        {"a view in range", withU32(keys::kCameraView, 1), [] { return g_FakeGame.cameraMode; }, 1, nullptr},
    };
    for (const auto& c : cases) {
        test::ResetGlobal(g_CommandMgr);
        test::ResetGlobal(g_Settings);
        test::InstallFakeGame();
        g_FakeGame.gamma = 2.0f;  // the game's gamma and linearity, not the start values
        g_FakeGame.steeringLinearity = 0.8f;
        WriteFile("save\\keys.cfg", c.file);
        const size_t logged = ConsoleLines().size();
        g_CommandMgr.LoadKeys();
        EXPECT_FLOAT_EQ(static_cast<float>(c.value()), static_cast<float>(c.kept)) << c.name;
        const std::vector<std::string> all = ConsoleLines();
        const std::vector<std::string> said(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end());
        EXPECT_EQ(said, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.name;
    }
}

TEST_F(CCommandMgrTest, CodesOutsideTheCodeSpaceLoadAsUnbound) {
    WriteFile("save\\keys.cfg", Bindings(3, 388, 0xFFFFFFFF));
    g_CommandMgr.LoadKeys();
    EXPECT_EQ(g_CommandMgr.m_Bindings[3][0], 0u);
    EXPECT_EQ(g_CommandMgr.m_Bindings[3][1], 0u);
    EXPECT_FALSE(g_CommandMgr.IsCommandActive(3));
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"save\\keys.cfg: 2 key bindings name no input and are left unbound"});
}

// A first run has no keys file, and says nothing of it; a folder in its place is said.
TEST_F(CCommandMgrTest, AKeysFileThatIsNotAFileIsSaidAndTheDefaultsAreTaken) {
    std::filesystem::create_directories(Path("save\\keys.cfg"));
    g_CommandMgr.LoadKeys();
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{
                                  "save\\keys.cfg: the file cannot be read: Is a directory; the default keys are taken"});
    // The defaults: driving on W.
    const uint32_t* forward = g_CommandMgr.m_Bindings[3];
    EXPECT_TRUE(forward[0] == 17 || forward[1] == 17);
}

TEST_F(CCommandMgrTest, ShortFileKeepsUnreadFieldsButTheGammaIsOne) {
    g_FakeGame.gamma = 2.0f;
    g_FakeGame.cameraMode = 9;
    WriteFile("save\\keys.cfg", Bindings(3, 30, 0) + std::string(1, '\1'));
    g_CommandMgr.LoadKeys();
    EXPECT_EQ(g_CommandMgr.m_Bindings[3][0], 30u);
    EXPECT_EQ(g_Settings.m_bMouseOptionSwitch, 1);
    EXPECT_EQ(g_FakeGame.gamma, 1.0f);
    EXPECT_EQ(g_FakeGame.cameraMode, 9u);
}

// A file that goes on past its last option (of another version, or damaged) loads the bindings and
// options it holds, and the log says once that the rest is not read: however long the rest is, no
// more of it is read than a byte.
TEST_F(CCommandMgrTest, AFileLongerThanItsLayoutLoadsWhatItHoldsAndSaysTheRestIsNotRead) {
    g_CommandMgr.LoadKeys();
    g_CommandMgr.m_Bindings[7][1] = 300;
    g_FakeGame.gamma = 1.5f;
    g_CommandMgr.SaveKeys();
    const std::string saved = ReadFile("save\\keys.cfg");
    for (uintmax_t extra : {uintmax_t{1}, uintmax_t{1} << 20, uintmax_t{1} << 32}) {
        WriteFile("save\\keys.cfg", saved);
        std::filesystem::resize_file(Path("save\\keys.cfg"), saved.size() + extra);
        test::ResetGlobal(g_CommandMgr);
        g_FakeGame.gamma = 1.0f;
        const size_t logged = ConsoleLines().size();
        g_CommandMgr.LoadKeys();
        EXPECT_EQ(g_CommandMgr.m_Bindings[7][1], 300u) << extra;
        EXPECT_EQ(g_FakeGame.gamma, 1.5f) << extra;
        const std::vector<std::string> all = ConsoleLines();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end()),
                  std::vector<std::string>{"save\\keys.cfg: the file goes on past its last option; the rest is not read"})
            << extra;
    }
}

TEST_F(CCommandMgrTest, CommandsFollowKeysMouseButtonsAndControllerButtons) {
    g_CommandMgr.BuildKeyNames();
    g_CommandMgr.m_Bindings[60][0] = 265;  // controller button 5
    struct Case {
        int code;
        uint32_t command;
    };
    for (Case c : {Case{0xC8, 3}, Case{17, 3}, Case{256, 19}, Case{265, 60}}) {
        EXPECT_FALSE(g_CommandMgr.IsCommandActive(c.command)) << c.code;
        g_CommandMgr.m_State[c.code] = 1;
        EXPECT_TRUE(g_CommandMgr.IsCommandActive(c.command)) << c.code;
        g_CommandMgr.m_State[c.code] = 0;
    }
    g_CommandMgr.m_State[0] = 1;  // never set by a device; unbound slots hold 0
    EXPECT_FALSE(g_CommandMgr.IsCommandActive(388));
    EXPECT_FALSE(g_CommandMgr.IsCommandActive(3, 1000));
}

TEST_F(CCommandMgrTest, KeyNamesComeFromTextKeys) {
    WriteFile("scripts\\text_keys.txt",
              ">CMDA A\n>CMDUpArrow Up arrow\n>CMDMButton0 Left mouse button\n>CMDJButton Controller button\n");
    g_TextMgr.Load();
    g_CommandMgr.BuildKeyNames();
    EXPECT_STREQ(g_CommandMgr.m_szKeyNames[0x1E], "A");
    EXPECT_STREQ(g_CommandMgr.m_szKeyNames[0xC8], "Up arrow");
    EXPECT_STREQ(g_CommandMgr.m_szKeyNames[256], "Left mouse button");
    EXPECT_STREQ(g_CommandMgr.m_szKeyNames[265], "Controller button 5");
    EXPECT_STREQ(g_CommandMgr.m_szKeyNames[0x3B], "");  // F1 has no text key
}

TEST_F(CCommandMgrTest, PollTakesHeldKeysAndALostReadReleasesThemAndAcquiresAgain) {
    OpenKeyboard();
    ASSERT_TRUE(g_CommandMgr.m_pKeyboard);
    plat::CurrentInput().keys[0xC8] = 0x80;
    Tick();
    EXPECT_TRUE(g_CommandMgr.IsCommandActive(3));

    plat::CurrentInput().foreground = false;  // the key's release goes elsewhere
    Tick();
    EXPECT_FALSE(g_CommandMgr.IsCommandActive(3));
    plat::CurrentInput().keys[0xC8] = 0;
    plat::CurrentInput().foreground = true;
    Tick();  // acquires
    EXPECT_TRUE(g_CommandMgr.m_pKeyboard->Acquired());
    plat::CurrentInput().keys[0x11] = 0x80;
    Tick();
    EXPECT_TRUE(g_CommandMgr.IsCommandActive(3));
}

TEST_F(CCommandMgrTest, KeyboardCreationStopsAtTheFirstFailingStep) {
    struct Case {
        plat::InputStep step;
        const char* line;
    };
    for (Case c : {Case{plat::InputStep::Create, "CreateDevice(keyboard) failed!"},
                   Case{plat::InputStep::DataFormat, "keyboard SetDataFormat failed"},
                   Case{plat::InputStep::CooperativeLevel, "keyboard SetCooperativeLevel failed"}}) {
        plat::ResetInput();
        plat::SetInputFault(plat::DeviceKind::Keyboard, c.step, plat::InputResult::Failed);
        OpenKeyboard();
        EXPECT_FALSE(g_CommandMgr.m_pKeyboard) << c.line;
        EXPECT_EQ(g_CommandMgr.m_bKeyboardActive, 0) << c.line;
        EXPECT_EQ(ConsoleLines().back(), c.line);
        Tick();  // polls nothing
    }
}

TEST_F(CCommandMgrTest, HeldKeyEnablesGameKeyInputFromFrame211) {
    OpenKeyboard();
    g_FakeGame.keyInputEnabled = false;
    plat::CurrentInput().keys[0x39] = 0x80;
    g_FakeGame.frame = 210;
    Tick();
    EXPECT_FALSE(g_FakeGame.keyInputEnabled);
    g_FakeGame.frame = 211;
    Tick();
    EXPECT_TRUE(g_FakeGame.keyInputEnabled);
}

// Each frame as the main loop runs it: the queue drained, with two ticks of the input timer (a
// slow frame's drain may see more than one), then the frame, which counts the pause command's
// presses as the player's update does. The number of presses the frames saw.
int PausePressesSeen(int frames) {
    constexpr uint32_t kPause = 11;
    int presses = 0;
    bool wasActive = false;
    plat::Message message;
    for (int frame = 0; frame < frames; ++frame) {
        while (plat::PeekMessage(message, false)) {
        }
        g_CommandMgr.PollKeyboard();
        g_CommandMgr.PollKeyboard();
        plat::PeekMessage(message);  // the queue is empty: the frame begins
        const bool active = g_CommandMgr.IsCommandActive(kPause);
        presses += active && !wasActive;
        wasActive = active;
    }
    return presses;
}

TEST_F(CCommandMgrTest, ScriptedKeysMouseAndControllerReachCommandsLookAndSteering) {
    UseInputScript("1 keydown Up\n1 mousemove 30 0\n1 mousedown 0\n1 axis 0 -0.5\n1 button 5 down\n");
    OpenKeyboard();
    g_Input.SetDevice(0);  // the script's controller
    g_CommandMgr.m_Bindings[60][0] = 265;
    g_Mouse.Init(nullptr);
    g_FakeGame.frame = 1000;
    plat::Message message;
    while (plat::PeekMessage(message, false)) {
    }
    Tick();
    Tick();  // the controller acquires on its first tick
    EXPECT_TRUE(g_CommandMgr.IsCommandActive(3));
    EXPECT_TRUE(g_CommandMgr.IsCommandActive(19));
    EXPECT_TRUE(g_CommandMgr.IsCommandActive(60));
    EXPECT_FLOAT_EQ(g_Input.m_fSteering, -0.5f);
    EXPECT_STREQ(g_Input.GetDeviceName(0), "Scripted controller");
    EXPECT_GT(g_Mouse.m_State.m_dLookX, 3.1415927f);
}

TEST_F(CCommandMgrTest, AKeyPressedBetweenTwoPollsIsSeenByOneFrameEvenWhenReleasedBeforeThem) {
    const struct {
        const char* what;
        const char* script;
        int presses;
    } cases[] = {
        {"a tap within one frame", "1 keydown Escape\n1 keyup Escape\n", 1},
        {"a key held over three frames", "1 keydown Escape\n4 keyup Escape\n", 1},
        {"two taps two frames apart", "1 keydown Escape\n1 keyup Escape\n3 keydown Escape\n3 keyup Escape\n", 2},
    };
    for (const auto& c : cases) {
        test::ResetPlatform();
        test::ResetGlobal(g_CommandMgr);
        UseInputScript(c.script);
        OpenKeyboard();
        EXPECT_EQ(PausePressesSeen(6), c.presses) << c.what;
        g_CommandMgr.ReleaseKeyboard();
    }
}

TEST_F(CCommandMgrTest, AKeyPressedWhileTheGameHadNoKeyboardIsNotReadAsACommand) {
    // The console takes the keyboard while it is open; what is typed there is no command.
    UseInputScript("2 keydown Escape\n2 keyup Escape\n");
    OpenKeyboard();
    g_CommandMgr.ReleaseKeyboard();
    EXPECT_EQ(PausePressesSeen(3), 0);
    g_CommandMgr.CreateKeyboard(nullptr);
    EXPECT_EQ(PausePressesSeen(3), 0);
}

}  // namespace
