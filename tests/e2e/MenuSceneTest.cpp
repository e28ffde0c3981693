// The menu's 3-D scene, headless on the GL backend at 800 x 600: a new farmer, past the launcher
// with the intro skipped, reaches the shop, the farmyard stands lit behind the pages with the
// offered tractor on its spot and the profile bar in the corner, the next offer replaces the
// machine on the spot, and the one bought is saved in the profile; the garage's paint button
// repaints the tractor on the spot. Without the scene's ground the menu works on, with nothing
// placed (on the null video backend).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "DemoRun.h"
#include "MenuScript.h"
#include "Screenshot.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using test::Colour;
using test::Picture;

using test::kMenuOpen;

constexpr uint32_t kProfileBar = 0xD9D5BF;

// The shop offers a second tractor from the start: the race tractor's class is opened in this copy.
void OpenRaceTractorClass(const fs::path& game) {
    const fs::path racer = game / "scripts" / "vehicles" / "racer.txt";
    std::string text = test::ReadWholeFile(racer);
    const size_t at = text.find("klasa 1");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 7, "klasa 0");
    test::WriteWholeFile(racer, text);
}

// A copy of the shipped game whose player has been through the video options: the launcher comes
// first, and its input skips the intro. The shadows are off: the pictures judge the scene's light,
// its objects and their paint, and the shadow maps would double the cost of every drawn frame.
fs::path ShippedGameWithSavedOptions(const fs::path& root) {
    const fs::path game = root / "game";
    test::CopyShippedGameTo(game);
    test::SaveVideoOptions(game, test::Shadows::Off);
    return game;
}

// The scene's pictures are drawn at this rate of the fixed clock. The clicks and the typed name
// count frames; the camera's settling and the machines' moves run on the game's time, so the waits
// for them are a third of the frames the same waits take at 60 frames a second.
constexpr unsigned kSceneFramesPerSecond = 20;

test::ProgramRun RunScene(const fs::path& game, const fs::path& root, const char* video = "gl") {
    return test::RunScripted(game, root, video, 600, {}, kSceneFramesPerSecond);
}

// A new farmer "FARMER" on normal difficulty reaches the shop; then the shop's offer, the next
// offer and the garage after buying it are photographed (screenshots 0, 1 and 2).
std::string ShopScript() {
    test::MenuScript s;
    s.StartAt(kMenuOpen);
    s.NewFarmerOnNormal(40);
    // The camera settles on its socket over a few seconds (6 s here, 117 frames); the cursor rests
    // in the middle.
    s.CursorToTheMiddle(185);
    s.Shot(302);
    s.Click(310, 712, 590);
    s.Shot(326);
    s.Click(334, test::kBuyButton);
    s.Shot(348);
    s.Add(355, "close");
    return test::LauncherInput(false) + s.Text();
}

// The share of the picture's pixels whose green leads red and blue: grass, leaves and needles.
double GreenShare(const Picture& p) {
    int green = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const Colour c = p.At(x, y);
            green += c[1] > c[0] + 10 && c[1] > c[2] + 10 ? 1 : 0;
        }
    return double(green) / (p.Width() * p.Height());
}

double MeanBrightness(const Picture& p, int left, int top, int right, int bottom) {
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Colour c = p.At(x, y);
            sum += (c[0] + c[1] + c[2]) / 3;
        }
    return sum / ((right - left) * (bottom - top));
}

// Pixels of the rectangle that differ clearly between two pictures.
int ChangedPixels(const Picture& a, const Picture& b, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Colour p = a.At(x, y), q = b.At(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
        }
    return n;
}

Picture Shot(const fs::path& game, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "qv_screen%04d.bmp", n);
    return Picture(test::ReadWholeFile(game / name));
}

TEST(MenuScene, TheShopShowsItsTractorInTheFarmyardAndTheOneBoughtIsSaved) {
    test::TempDir root;
    const fs::path game = ShippedGameWithSavedOptions(root.path());
    OpenRaceTractorClass(game);
    test::WriteWholeFile(game / "input.txt", ShopScript());

    const test::ProgramRun run = RunScene(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    EXPECT_TRUE(test::NoFaultReport(game));
    const std::string log = test::ConsoleLog(game);
    for (const char* line : {"Stworzono tlo prefabs\\menu\\teren_de_nocenter.x", "Stworzono drzewa ",
                             "LoadHObjects() time: ", "LoadCars() time: "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("Nie ma socketa wiatrak00"), std::string::npos);
    EXPECT_EQ(log.find("Nie ma prefabs"), std::string::npos);

    const Picture offer = Shot(game, 0), next = Shot(game, 1), garage = Shot(game, 2);
    ASSERT_EQ(offer.Width(), 800);
    ASSERT_EQ(next.Width(), 800);
    ASSERT_EQ(garage.Width(), 800);
    // A lit farmyard: grass and trees beyond the gravel yard, and not dark.
    EXPECT_GT(GreenShare(offer), 0.04);
    EXPECT_GT(MeanBrightness(offer, 0, 0, 800, 600), 60);
    // The profile bar: the name, the difficulty and the money beside their icons.
    for (double top : {16.0, 46.0, 76.0})
        EXPECT_GT(test::CountNear(offer, 30, top, 200, top + 24, kProfileBar), 15) << "profile bar row " << top;
    // The next offer stands on the spot in the middle of the picture instead of the first.
    EXPECT_GT(ChangedPixels(offer, next, 250, 220, 550, 450), 2000);

    // The profile: the machine bought (the second offer) is owned and selected, its price paid.
    const std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    ASSERT_EQ(profile.size(), test::profile::kFileSize);
    const int32_t selected = test::IntAt(profile, test::profile::kSelectedMachine);
    ASSERT_GE(selected, 0);
    ASSERT_LT(selected, 64);
    EXPECT_EQ(profile[test::profile::kOwned0 + selected], 1);
    EXPECT_EQ(test::IntAt(profile, test::profile::kMoney), 1000);
    EXPECT_EQ(test::IntAt(profile, test::profile::kMachinesBought), 1);
}

// The new farmer buys the shop's first tractor and opens the garage's upgrades page, which is
// photographed before and after its paint button is pressed once (screenshots 0 and 1), at
// kSceneFramesPerSecond: the tractor stands on its spot and the camera follows the cursor in the
// game's time, 4.6 s at the upgrades button and 0.7 s in the middle before each picture.
std::string PaintScript() {
    test::MenuScript s;
    s.StartAt(kMenuOpen);
    s.NewFarmerOnNormal(40);
    s.Click(184, test::kBuyButton);
    s.Click(198, 200, 232);
    s.CursorToTheMiddle(293);
    s.Shot(307);
    s.Click(314, 512, 510);
    s.CursorToTheMiddle(321);
    s.Shot(335);
    s.Add(342, "close");
    return test::LauncherInput(false) + s.Text();
}

// Pixels of the rectangle in the red of the first paint: red more than twice green and blue (the
// menu's orange text and the brown yard are not).
int RedPaint(const Picture& p, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Colour c = p.At(x, y);
            n += c[0] > 60 && c[0] > 2 * c[1] && c[0] > 2 * c[2] ? 1 : 0;
        }
    return n;
}

TEST(MenuScene, TheGaragesPaintButtonRepaintsTheTractorOnTheSpot) {
    test::TempDir root;
    const fs::path game = ShippedGameWithSavedOptions(root.path());
    test::WriteWholeFile(game / "input.txt", PaintScript());

    const test::ProgramRun run = RunScene(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    EXPECT_TRUE(test::NoFaultReport(game));
    const std::string log = test::ConsoleLog(game);
    EXPECT_NE(log.find("Ustawiam skin tractor001a.tga dla tekstury bazowej tractor001.tga"), std::string::npos);

    const Picture base = Shot(game, 0), painted = Shot(game, 1);
    ASSERT_EQ(base.Width(), 800);
    ASSERT_EQ(painted.Width(), 800);
    // The tractor on its spot (its bonnet and mudguards, clear of the red barn behind) turns from
    // its blue-green paint to red.
    const int before = RedPaint(base, 250, 260, 480, 430), after = RedPaint(painted, 250, 260, 480, 430);
    EXPECT_LT(before, 100);
    EXPECT_GT(after, before + 1000);
}

// Pixels of the rectangle in the near-black grey of the machines' tyres (the barn's dark red and the
// yard's brown are not).
int TyrePixels(const Picture& p, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Colour c = p.At(x, y);
            const double high = std::max({c[0], c[1], c[2]}), low = std::min({c[0], c[1], c[2]});
            n += high < 50 && high - low < 12 ? 1 : 0;
        }
    return n;
}

// A farmer far into the cup (every event with a gold medal, money to spare), who owns every
// machine of the demo; the first tractor is the one shown.
std::string FarmerOwningEveryMachine() {
    std::string profile(test::profile::kFileSize, '\0');
    test::PutField(profile, test::profile::kVersion, int32_t{37});
    profile[test::profile::kUsed] = 1;
    std::memcpy(&profile[test::profile::kName], "FARMER", 6);
    for (size_t route = 0; route < 60; ++route) {
        test::PutField(profile, test::profile::BestPlaceOf(route), int32_t{route < 33 ? 1 : 0});
        test::PutField(profile, test::profile::BestTimeOf(route), route < 33 ? 100.0f : 1800.0f);
    }
    test::PutField(profile, test::profile::kMoney, int32_t{500000});
    for (size_t slot = 0; slot < 64; ++slot) profile[test::profile::kOwned0 + slot] = 1;
    test::PutField(profile, test::profile::kSelectedMachine, int32_t{64});
    return profile;
}

// The farmer's main page and garage (screenshots 0 and 1), at kSceneFramesPerSecond: the camera
// settles for 5.3 s with the cursor in the middle before the first, 1.3 s before the second.
std::string MainPageAndGarageScript() {
    test::MenuScript s;
    s.StartAt(kMenuOpen);
    s.Click(40, test::kProfileLine);
    s.Click(60, test::kPlayButton);
    s.CursorToTheMiddle(80);
    s.Shot(187);
    s.Click(194, 150, 240);
    s.CursorToTheMiddle(201);
    s.Shot(228);
    s.Add(235, "close");
    return test::LauncherInput(false) + s.Text();
}

// Only the machine on the spot is seen: the others wait below the yard, out of sight with all their
// parts, whatever the farmer owns.
TEST(MenuScene, TheMachinesOffTheSpotLeaveNoWheelsBesideIt) {
    test::TempDir root;
    const fs::path game = ShippedGameWithSavedOptions(root.path());
    test::WriteWholeFile(game / "save" / "0.prf", FarmerOwningEveryMachine());
    test::WriteWholeFile(game / "input.txt", MainPageAndGarageScript());

    const test::ProgramRun run = RunScene(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    EXPECT_TRUE(test::NoFaultReport(game));
    for (int n : {0, 1}) {
        const Picture shot = Shot(game, n);
        ASSERT_EQ(shot.Width(), 800) << n;
        // The machine on the spot stands in the middle; right of it the barn and the yard.
        EXPECT_GT(TyrePixels(shot, 250, 300, 550, 450), 2000) << n;
        EXPECT_LT(TyrePixels(shot, 590, 230, 800, 400), 1000) << n;
    }
}

TEST(MenuScene, WithoutItsGroundTheMenuPlacesNothingAndStillSellsTheTractor) {
    test::TempDir root;
    const fs::path game = ShippedGameWithSavedOptions(root.path());
    fs::remove(game / "prefabs" / "menu" / "teren_de_nocenter.x");
    test::WriteWholeFile(game / "input.txt", ShopScript());

    const test::ProgramRun run = RunScene(game, root.path(), "null");
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    EXPECT_EQ(log.find("Stworzono tlo"), std::string::npos);
    EXPECT_NE(log.find("Stworzono obiekty "), std::string::npos);
    const std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    ASSERT_EQ(profile.size(), test::profile::kFileSize);
    EXPECT_EQ(test::IntAt(profile, test::profile::kMoney), 1000);
    EXPECT_EQ(test::IntAt(profile, test::profile::kMachinesBought), 1);
}

}  // namespace
