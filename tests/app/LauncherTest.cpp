/*
 * Tests the launcher and video options dialogs by creating them through the platform layer,
 * sending them command messages as clicks would, and reading back their boxes, the settings
 * globals, qv.cfg and the flags that choose what comes next (g_bExitChosen,
 * g_bShowVideoOptionsNext, g_bShowLauncherNext). LauncherTest prepares each test with the floor
 * hooks installed, a small text keys file loaded and a null graphics system whose display modes a
 * test can replace. SaveLauncherConfigTest calls SaveLauncherConfig directly against a fixed list
 * of two display modes, including a huge, a read-only and a full qv.cfg. VideoOptionsTest drives
 * the second dialog, whose choices are stored at once and saved on OK.
 */
#include "app/Launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/D3DMain.h"
#include "app/FloorHooks.h"
#include "app/WinMain.h"
#include "core/EConsole.h"
#include "core/EInput.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "platform/gfx/NullSystem.h"
#include "platform/os/Window.h"
#include "render/D3DDevice.h"
#include "support/AppHooks.h"
#include "support/GameGlobals.h"
#include "support/InputTest.h"

namespace fs = std::filesystem;

namespace {

using plat::msg::Command;

class LauncherTest : public test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Installed before any dialog opens; HookMapTest shows that until then the lower floors'
        // hook slots answer only as declared.
        InstallFloorHooks();
        // The dialogs take their visible words from this file, so strings the tests expect, such
        // as "Keyboard", "High", "Sharp" and "Draw shadows", are the ones loaded here.
        WriteFile("scripts\\text_keys.txt",
                  ">Lt03 Keyboard\n>Lv01 High\n>Lv02 Medium\n>Lv03 Low\n>Lv04 Sharp\n>Lv05 Soft\n>Lv06 Blurred\n"
                  ">Lt09 Start the game!\n>GS27 Draw shadows\n");
        g_TextMgr.Load();
        // The launcher asks this null system for the adapter's sizes, so UseModes and
        // displayModeFails on the null backend decide what it offers.
        g_pD3D = gfx::CreateSystem();
    }

    // Every global the app touches goes back to its start between tests, so a flag or setting one
    // test leaves cannot decide the next.
    void ResetGlobals() override { test::ResetAppGlobals(); }

    // Does what a click does to a control; a combo box change must pass SelectionChange instead of
    // the default Clicked to be taken as one.
    static void Press(plat::WindowHandle dialog, int id, uint32_t code = plat::notify::Clicked) {
        plat::SendWindowMessage(dialog, Command, plat::CommandParam(id, code), 0);
    }

    // Replaces the adapter's whole list, each size at 60 Hz in one format; an empty list leaves
    // the adapter with no modes at all.
    static void UseModes(std::vector<std::pair<uint32_t, uint32_t>> sizes) {
        gfx::NullBackend().displayModes.clear();
        for (auto [w, h] : sizes) gfx::NullBackend().displayModes.push_back({w, h, 60, gfx::FMT_X8R8G8B8});
    }

    // EXPECT rather than ASSERT, so a failed creation is reported and the test goes on with a null
    // handle.
    plat::WindowHandle OpenLauncher() {
        plat::WindowHandle d = plat::CreateDialog(LauncherDialogTemplate(), LauncherDlgProc);
        EXPECT_NE(d, nullptr);
        return d;
    }
};

// Traced from the cases: of twelve adapter sizes, 640x480 is not proposed, so eleven are offered
// in the launcher's own order (1680x945 before 1600x1200), and the settings' 1440x900 sits at
// index 4; a duplicate 1366x768 is offered once and 333x333 not at all; with nothing proposed, the
// desktop's 1024x768 stands in, or the settings' 800x600 when the desktop cannot be read.
TEST_F(LauncherTest, OffersTheProposedSizesTheAdapterHasAndNeverAZeroSize) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> adapter;
        bool desktopKnown;
        int settingsWidth, settingsHeight;
        std::vector<std::string> offered;
        // The index the resolution box shows on opening; -1 when it offers nothing.
        int selected;
        // qv.cfg after Start: the size lines come back with their names as "ScreenWidth" and
        // "ScreenHeight", except in the empty case, which keeps them as written.
        std::string configAfterStart;
    } cases[] = {
        {"all eleven and more, in the launcher's order",
         {{2048, 1536}, {640, 480}, {1920, 1200}, {1920, 1080}, {1680, 1050}, {1600, 1200}, {1680, 945},
          {1440, 900}, {1366, 768}, {1280, 1024}, {1280, 720}, {1024, 768}},
         true, 1440, 900,
         {"1024x768", "1280x720", "1280x1024", "1366x768", "1440x900", "1680x945", "1600x1200", "1680x1050",
          "1920x1080", "1920x1200", "2048x1536"},
         4, "ScreenWidth 1440\nScreenHeight 900\n"},
        {"some, each once; the settings' size is not among them",
         {{1920, 1080}, {333, 333}, {1366, 768}, {1366, 768}, {1024, 768}}, true, 800, 600,
         {"1024x768", "1366x768", "1920x1080"}, 0, "ScreenWidth 1024\nScreenHeight 768\n"},
        {"none: the desktop's size", {{640, 480}, {800, 600}}, true, 800, 600, {"1024x768"}, 0,
         "ScreenWidth 1024\nScreenHeight 768\n"},
        {"none and no desktop: the settings' size", {{640, 480}}, false, 800, 600, {"800x600"}, 0,
         "ScreenWidth 800\nScreenHeight 600\n"},
        {"nothing at all: the lines stay as they were", {}, false, 0, 0, {}, -1,
         "screenwidth 640\nscreenheight 480\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseModes(c.adapter);
        gfx::NullBackend().displayModeFails = !c.desktopKnown;
        g_Settings.SetScreenSize(c.settingsWidth, c.settingsHeight);
        // Written again for every case, so the previous case's Start cannot leak its size lines
        // into this one.
        WriteFile("qv.cfg", "screenwidth 640\nscreenheight 480\n");
        plat::WindowHandle d = OpenLauncher();
        EXPECT_EQ(plat::ComboItems(d, launcher::kResolution), c.offered);
        EXPECT_EQ(plat::ComboGetCurSel(d, launcher::kResolution), c.selected);
        Press(d, launcher::kStart);
        EXPECT_EQ(ReadFile("qv.cfg"), c.configAfterStart);
        plat::DestroyMainWindow(d);
    }
}

// With two controllers the box holds three entries; a steering of 0 to 2 is kept, while 3, 5 and
// -1 name no entry and fall back to the keyboard, and the dialog writes that 0 back into
// g_Settings on opening.
TEST_F(LauncherTest, TheSteeringBoxListsTheKeyboardAndEveryControllerAndForgetsAGoneOne) {
    InitControllers({{"Wheel"}, {"Pad"}});
    struct Case {
        int steering;
        int selected;
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {5, 0}, {-1, 0}};
    for (const Case& c : cases) {
        g_Settings.m_iSteering = c.steering;
        plat::WindowHandle d = OpenLauncher();
        EXPECT_EQ(plat::ComboItems(d, launcher::kSteering), (std::vector<std::string>{"Keyboard", "Wheel", "Pad"}));
        EXPECT_EQ(plat::ComboGetCurSel(d, launcher::kSteering), c.selected) << c.steering;
        EXPECT_EQ(g_Settings.m_iSteering, c.selected) << c.steering;
        plat::DestroyMainWindow(d);
    }
}

TEST_F(LauncherTest, StartTakesTheSteeringAndSkipIntroChosenAndSavesThem) {
    InitControllers({{"Wheel"}, {"Pad"}});
    WriteFile("qv.cfg", "steering 0\n");
    plat::WindowHandle d = OpenLauncher();
    // Entry 2 is the second controller, so the selected input device is one less than the steering
    // entry.
    plat::ComboSetCurSel(d, launcher::kSteering, 2);
    plat::CheckDialogButton(d, launcher::kSkipIntro, true);
    Press(d, launcher::kStart);
    EXPECT_EQ(g_Settings.m_iSteering, 2);
    EXPECT_EQ(g_Input.m_iSelectedDevice, 1);  // the second controller
    EXPECT_EQ(g_Settings.m_bSkipIntro, 1);
    EXPECT_EQ(ReadFile("qv.cfg"), "steering 2\n");
    // Start also leaves save\keys.cfg behind, besides rewriting the steering line of qv.cfg.
    EXPECT_TRUE(Exists("save\\keys.cfg"));
    EXPECT_TRUE(plat::DialogEnded(d));
}

// The skip-intro box is kept in qv.cfg from one start to the next, as the screen size and the
// steering are; without a dialog to answer, the start takes what qv.cfg keeps.
TEST_F(LauncherTest, TheSkipIntroChoiceIsRememberedForTheNextStart) {
    // Running qv.cfg through the console is how the settings come to hold SkipIntro 0, so the box
    // opens unchecked.
    WriteFile("qv.cfg", "Windowed 1\nSkipIntro 0\nsteering 0\n");
    g_Console.ExecFile("qv.cfg");
    plat::WindowHandle d = OpenLauncher();
    EXPECT_FALSE(plat::IsDialogButtonChecked(d, launcher::kSkipIntro));
    plat::CheckDialogButton(d, launcher::kSkipIntro, true);
    Press(d, launcher::kStart);
    EXPECT_EQ(ReadFile("qv.cfg"), "Windowed 1\nSkipIntro 1\nsteering 0\n");
    // The next start.
    g_Settings.m_bSkipIntro = 0;
    // Dropping the console's variables and running the file again plays the next start; the loop
    // below shows SkipIntro is still a known setting then.
    g_Console.FreeVariables();
    g_Console.ExecFile("qv.cfg");
    for (const std::string& line : ConsoleLines()) EXPECT_EQ(line.find("unknown settings"), std::string::npos) << line;
    d = OpenLauncher();
    EXPECT_TRUE(plat::IsDialogButtonChecked(d, launcher::kSkipIntro));
    plat::DestroyMainWindow(d);
}

// With the windowed switch set the window keeps 800 x 600, whatever size is chosen: the launcher
// says so under the sizes; for a full-screen game it says nothing there.
TEST_F(LauncherTest, AWindowedGameSaysTheSizesAreForFullScreen) {
    // Only the note's key is loaded here, so the test checks the note and nothing else the dialog
    // shows.
    WriteFile("scripts\\text_keys.txt", ">LtWindowed A window is 800 x 600: these sizes are for full screen.\n");
    g_TextMgr.Load();
    for (bool windowed : {true, false}) {
        g_Settings.m_bWindowed = windowed ? 1 : 0;
        plat::WindowHandle d = OpenLauncher();
        const std::string note = plat::DialogItemText(d, launcher::kWindowNote);
        EXPECT_EQ(note.find("800 x 600") != std::string::npos, windowed) << note;
        plat::DestroyMainWindow(d);
    }
}

// Traced from the cases: a full-screen Start stores and saves 1920x1080; a windowed Start saves
// 1920x1080 in qv.cfg while the settings hold 800x600; Exit changes neither the settings' 1280x720
// nor qv.cfg and sets only g_bExitChosen; no button asks for the launcher again.
TEST_F(LauncherTest, TheButtonsStoreTheirSizesAndPassControlOn) {
    struct Case {
        const char* what;
        bool windowed;
        int button;
        int width, height;    // the settings afterwards
        std::string config;   // qv.cfg afterwards
        uint8_t exitChosen, videoOptionsNext;
    } cases[] = {
        {"start, full screen", false, launcher::kStart, 1920, 1080, "ScreenWidth 1920\nScreenHeight 1080\n", 0, 0},
        // qv.cfg keeps the choice for full-screen runs; the window and its back buffer stay 800 x 600.
        {"start, windowed", true, launcher::kStart, 800, 600, "ScreenWidth 1920\nScreenHeight 1080\n", 0, 0},
        {"video settings, full screen", false, launcher::kVideoSettings, 1920, 1080,
         "ScreenWidth 1920\nScreenHeight 1080\n", 0, 1},
        {"video settings, windowed", true, launcher::kVideoSettings, 1024, 768, "ScreenWidth 1024\nScreenHeight 768\n",
         0, 1},
        {"exit", false, launcher::kExit, 1280, 720, "screenwidth 640\nscreenheight 480\n", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog only ever sets these flags, so each case clears them first to see which
        // button set which.
        g_bExitChosen = g_bShowVideoOptionsNext = 0;
        g_Settings.m_bWindowed = c.windowed;
        g_Settings.SetScreenSize(1280, 720);
        WriteFile("qv.cfg", "screenwidth 640\nscreenheight 480\n");
        plat::WindowHandle d = OpenLauncher();
        plat::ComboSetCurSel(d, launcher::kResolution, 2);  // 1920x1080 of the null adapter's sizes
        Press(d, c.button);
        EXPECT_EQ(g_Settings.m_iScreenWidth, c.width);
        EXPECT_EQ(g_Settings.m_iScreenHeight, c.height);
        EXPECT_EQ(ReadFile("qv.cfg"), c.config);
        EXPECT_EQ(g_bExitChosen, c.exitChosen);
        EXPECT_EQ(g_bShowVideoOptionsNext, c.videoOptionsNext);
        EXPECT_EQ(g_bShowLauncherNext, 0);
        EXPECT_TRUE(plat::DialogEnded(d));
        plat::DestroyMainWindow(d);
    }
}

// Sending Close to either dialog counts as the launcher's Exit: it sets g_bExitChosen and ends the
// dialog without asking for the launcher again.
TEST_F(LauncherTest, ClosingEitherDialogsWindowIsTheLaunchersExit) {
    struct Dialog {
        plat::DialogTemplate layout;
        plat::WindowProc procedure;
    } dialogs[] = {{LauncherDialogTemplate(), LauncherDlgProc}, {VideoOptionsDialogTemplate(), VideoOptionsDlgProc}};
    for (const Dialog& dialog : dialogs) {
        g_bExitChosen = 0;
        plat::WindowHandle d = plat::CreateDialog(dialog.layout, dialog.procedure);
        plat::SendWindowMessage(d, plat::msg::Close, 0, 0);
        EXPECT_EQ(g_bExitChosen, 1);
        EXPECT_TRUE(plat::DialogEnded(d));
        EXPECT_EQ(g_bShowLauncherNext, 0);
        plat::DestroyMainWindow(d);
    }
}

class SaveLauncherConfigTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // The count is cleared before two modes are added, so SaveLauncherConfig sees exactly
        // 1280x720 and 1920x1080 whatever the adapter offers.
        g_DisplayModes.m_iCount = 0;
        AddDisplayMode(1280, 720);
        AddDisplayMode(1920, 1080);
        g_Settings.SetScreenSize(1920, 1080);
        g_Settings.m_iSteering = 0;
    }
};

// Traced: both blank lines go; "SCREENWIDTH 640" is matched whatever its case and becomes
// "ScreenWidth 1920" with its CRLF kept; "ScreenHeight\t480" becomes "ScreenHeight 1080";
// "steering 3" becomes "steering 0"; the indented second screenwidth line stays as written; "FOV
// 1.1" gains its line end.
TEST_F(SaveLauncherConfigTest, RewritesOnlyTheSizeAndSteeringLinesAndRunsThem) {
    // A line of over 600 bytes must come through byte for byte, like the shorter ones.
    std::string longLine = "runworld worlds\\" + std::string(600, 'a') + ".w\n";
    WriteFile("qv.cfg", "Windowed 0\r\n\r\nSCREENWIDTH 640\r\n" + longLine + "\n\tDebug  1 \nScreenHeight\t480\n" +
                            "steering 3\n  screenwidth 1\nFOV 1.1");
    SaveLauncherConfig();
    // Empty lines go, a missing last line end is added; every other line keeps its bytes.
    EXPECT_EQ(ReadFile("qv.cfg"), "Windowed 0\r\nScreenWidth 1920\r\n" + longLine +
                                      "\tDebug  1 \nScreenHeight 1080\nsteering 0\n  screenwidth 1\nFOV 1.1\n");
    // Any qv.bak made on the way is gone once the rewrite has succeeded.
    EXPECT_FALSE(Exists("qv.bak"));
    float width = 0;
    // The rewritten file has also been run, so the console and the settings both hold the saved
    // width.
    ASSERT_TRUE(g_Console.GetVariable("ScreenWidth", width));
    EXPECT_EQ(width, 1920.0f);
    EXPECT_EQ(g_Settings.m_iScreenWidth, 1920);
}

// 1024x768 is not among the two sizes on offer, so the first, 1280x720, is saved: "screenheight
// 10" becomes "ScreenHeight 720", and no ScreenWidth line is added where none was.
TEST_F(SaveLauncherConfigTest, ASizeNotOnOfferSavesTheFirstAndAMissingLineIsNotAdded) {
    g_Settings.SetScreenSize(1024, 768);
    WriteFile("qv.cfg", "Windowed 1\nscreenheight 10\n");
    SaveLauncherConfig();
    EXPECT_EQ(ReadFile("qv.cfg"), "Windowed 1\nScreenHeight 720\n");
    EXPECT_EQ(g_Settings.m_iScreenHeight, 720);
}

TEST_F(SaveLauncherConfigTest, WithoutQvCfgAnOldBackupIsNotBroughtBack) {
    // Only a backup is present; qv.cfg must not be made from it, and the console says the copy
    // failed.
    WriteFile("qv.bak", "screenwidth 640\n");
    SaveLauncherConfig();
    EXPECT_FALSE(Exists("qv.cfg"));
    EXPECT_NE(std::string(g_Console.RecentLine(0)).find("could not be copied"), std::string::npos);
}

// A qv.cfg that goes on past what the configuration's reader takes (a gigabyte appended, a hole
// that takes no disk) is neither copied nor rewritten: its rest would cost the launcher without
// bound, or be lost. The settings chosen hold for the run.
TEST_F(SaveLauncherConfigTest, AQvCfgLongerThanItsReaderTakesIsLeftAsItWas) {
    WriteFile("qv.cfg", "screenwidth 640\n");
    // A hole of one gigabyte: large to read, yet it takes no disk.
    fs::resize_file(Path("qv.cfg"), uintmax_t{1} << 30);
    // Inode, size and modification nanoseconds together show the file was neither replaced nor
    // written.
    struct stat before {}, after {};
    ASSERT_EQ(::stat(Path("qv.cfg").c_str(), &before), 0);
    const long peak = test::PeakKilobytes();
    SaveLauncherConfig();
    ASSERT_EQ(::stat(Path("qv.cfg").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(Exists("qv.bak"));
    // PeakKilobytes counts kilobytes, so the run may grow the peak by less than 16 MiB while the
    // file is a gigabyte.
    EXPECT_LT(test::PeakKilobytes() - peak, 16 * 1024);
    EXPECT_EQ(std::string(g_Console.RecentLine(0)),
              "qv.cfg is too long to rewrite: kept as it was; the settings hold this run only.");
    EXPECT_EQ(g_Settings.m_iScreenWidth, 1920);
}

// Takes away the right to write qv.cfg for its lifetime. Root writes read-only files anyway, so
// the effective user becomes an unprivileged one meanwhile.
class ReadOnlyConfig {
public:
    explicit ReadOnlyConfig(const fs::path& dir) : m_dir(dir) {
        // The folder is opened to everyone so that the unprivileged user below can still reach and
        // read qv.cfg, which stays readable by all and writable by none.
        fs::permissions(dir, fs::perms::all);
        fs::permissions(dir / "qv.cfg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // m_wasRoot is set only if the switch succeeded, so the destructor switches back only
        // after a switch that happened.
        if (::geteuid() == 0) m_wasRoot = ::seteuid(kNobody) == 0;
    }
    ~ReadOnlyConfig() {
        if (m_wasRoot) {
            // Back to root before the permissions are restored, since the unprivileged user may
            // not change them on a file it does not own.
            EXPECT_EQ(::seteuid(0), 0);
        }
        fs::permissions(m_dir / "qv.cfg", fs::perms::owner_read | fs::perms::owner_write);
    }

private:
    static constexpr uid_t kNobody = 65534;
    fs::path m_dir;
    bool m_wasRoot = false;
};

TEST_F(SaveLauncherConfigTest, AQvCfgThatCannotBeWrittenKeepsItsPreviousSettingsAndSaysSo) {
    // The rewritten lines are longer than the file was: a file system that takes no more than the
    // old size fails the rewrite after the copy to qv.bak succeeded.
    const std::string before = "screenwidth 800\nscreenheight 600\nDebug 1\n";
    struct Case {
        const char* what;
        // shared_ptr<void> keeps each fault's own type's destructor, so both kinds of fault can
        // sit in one table.
        std::function<std::shared_ptr<void>()> fault;
    } cases[] = {
        {"read-only", [&] { return std::make_shared<ReadOnlyConfig>(Path("")); }},
        {"full", [&] { return std::make_shared<test::FullFileSystem>(before.size()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("qv.cfg", before);
        std::string said;
        {
            // The fault lasts only for the save and the reading of its console line; the checks
            // below run with normal rights.
            std::shared_ptr<void> fault = c.fault();
            SaveLauncherConfig();
            said = g_Console.RecentLine(0);
        }
        // Either way the file keeps its old bytes and no backup is left behind.
        EXPECT_EQ(ReadFile("qv.cfg"), before);
        EXPECT_FALSE(Exists("qv.bak"));
        EXPECT_NE(said.find("qv.cfg could not be written"), std::string::npos) << said;
    }
}

class VideoOptionsTest : public LauncherTest {
protected:
    plat::WindowHandle Open() {
        plat::WindowHandle d = plat::CreateDialog(VideoOptionsDialogTemplate(), VideoOptionsDlgProc);
        EXPECT_NE(d, nullptr);
        return d;
    }
};

TEST_F(VideoOptionsTest, ShowsTheSettingsAndStoresEveryChangeAtOnce) {
    g_Settings.m_bPostProcess = 0;
    g_Settings.m_bDrawShadows = 1;
    g_Settings.m_bDrawGrass = 1;
    g_Settings.m_bDrawDust = 0;
    g_Settings.m_bDrawBirds = 1;
    g_Settings.m_iShadowQuality = 2;
    g_Settings.m_iWorldTextureQuality = 1;
    g_Settings.m_iAnimatedModelsTextureQuality = 0;
    g_Settings.m_bVideoOptionsConfirmed = 0;
    plat::WindowHandle d = Open();
    // Merely opening the dialog marks the video options as confirmed.
    EXPECT_EQ(g_Settings.m_bVideoOptionsConfirmed, 1);
    EXPECT_EQ(plat::DialogItemText(d, videooptions::kDrawShadows), "Draw shadows");
    EXPECT_EQ(plat::ComboItems(d, videooptions::kShadowQuality), (std::vector<std::string>{"High", "Medium", "Low"}));
    EXPECT_EQ(plat::ComboItems(d, videooptions::kModelTextureQuality),
              (std::vector<std::string>{"Sharp", "Soft", "Blurred"}));
    EXPECT_EQ(plat::ComboGetCurSel(d, videooptions::kShadowQuality), 2);
    EXPECT_EQ(plat::ComboGetCurSel(d, videooptions::kWorldTextureQuality), 1);

    struct Switch {
        int id;
        // A pointer to each u8 field lets one loop check and flip all five switches.
        u8 ESettings::*field;
        bool shown;
    } switches[] = {{videooptions::kPostProcess, &ESettings::m_bPostProcess, false},
                    {videooptions::kDrawShadows, &ESettings::m_bDrawShadows, true},
                    {videooptions::kDrawGrass, &ESettings::m_bDrawGrass, true},
                    {videooptions::kDrawDust, &ESettings::m_bDrawDust, false},
                    {videooptions::kDrawBirds, &ESettings::m_bDrawBirds, true}};
    for (const Switch& s : switches) {
        EXPECT_EQ(plat::IsDialogButtonChecked(d, s.id), s.shown) << s.id;
        plat::CheckDialogButton(d, s.id, !s.shown);  // as a click leaves it
        Press(d, s.id);
        // The change is stored on the click itself, before any OK.
        EXPECT_EQ(g_Settings.*s.field, s.shown ? 0 : 1) << s.id;
    }
    // The shadow quality box works only while shadows are drawn.
    EXPECT_FALSE(plat::IsDialogItemEnabled(d, videooptions::kShadowQuality));
    plat::CheckDialogButton(d, videooptions::kDrawShadows, true);
    Press(d, videooptions::kDrawShadows);
    EXPECT_TRUE(plat::IsDialogItemEnabled(d, videooptions::kShadowQuality));

    plat::ComboSetCurSel(d, videooptions::kModelTextureQuality, 2);
    Press(d, videooptions::kModelTextureQuality, plat::notify::SelectionChange);
    EXPECT_EQ(g_Settings.m_iAnimatedModelsTextureQuality, 2);
    EXPECT_FALSE(plat::DialogEnded(d));
}

TEST_F(VideoOptionsTest, OkSavesTheVideoSettingsAndHandsBackToTheLauncher) {
    // Both flags start set so the test shows that OK clears them as it asks for the launcher.
    g_bShowVideoOptionsNext = 1;
    g_bExitChosen = 1;
    plat::WindowHandle d = Open();
    plat::ComboSetCurSel(d, videooptions::kWorldTextureQuality, 2);
    Press(d, videooptions::kWorldTextureQuality, plat::notify::SelectionChange);
    Press(d, videooptions::kOk);
    EXPECT_TRUE(plat::DialogEnded(d));
    EXPECT_EQ(g_bShowLauncherNext, 1);
    EXPECT_EQ(g_bShowVideoOptionsNext, 0);
    EXPECT_EQ(g_bExitChosen, 0);
    // Cleared and then read back from the saved video file, which shows OK saved the quality of 2
    // chosen above.
    g_Settings.m_iWorldTextureQuality = 0;
    ASSERT_TRUE(g_D3DMain.LoadVideoConfig());
    EXPECT_EQ(g_Settings.m_iWorldTextureQuality, 2);
}

}  // namespace
