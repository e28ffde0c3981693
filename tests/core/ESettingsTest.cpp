#include "core/ESettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ConsoleLogTest.h"
#include "support/TestSupport.h"

namespace {

constexpr u32 kVersion = 10;

class ESettingsTest : public test::ConsoleLogTest {
protected:
    // What the settings hold after the file is written and read back by a fresh start.
    ESettings Reread() {
        g_Settings.WriteVideoFile(kVersion);
        test::ResetGlobal(g_Settings);
        EXPECT_TRUE(g_Settings.ReadVideoFile(kVersion));
        return g_Settings;
    }
};

// The video options take only what save\video.cfg keeps, so a choice made in the dialog is the
// choice the next start reads: a switch the file does not hold, or a quality index the reader
// would refuse (and with it the whole file), is not taken.
TEST_F(ESettingsTest, TheVideoOptionsTakeOnlyWhatTheFileKeeps) {
    const struct {
        u8 ESettings::*field;
        bool kept;
    } switches[] = {
        {&ESettings::m_bPostProcess, true},   {&ESettings::m_bDrawShadows, true},
        {&ESettings::m_bDrawGrass, true},     {&ESettings::m_bDrawDust, true},
        {&ESettings::m_bDrawBirds, true},     {&ESettings::m_bDrawNotImportant, true},
        {&ESettings::m_bWireFrame, false},    {&ESettings::m_bVideoOptionsConfirmed, false},
    };
    for (const auto& s : switches) {
        for (bool on : {false, true}) {
            g_Settings.*s.field = !on;
            g_Settings.SetVideoSwitch(s.field, on);
            EXPECT_EQ(g_Settings.*s.field, s.kept ? on : !on) << on;
            if (s.kept) {
                EXPECT_EQ(Reread().*s.field, on);
            }
        }
    }

    i32 ESettings::*const qualities[] = {&ESettings::m_iShadowQuality, &ESettings::m_iWorldTextureQuality,
                                         &ESettings::m_iAnimatedModelsTextureQuality};
    for (i32 ESettings::*field : qualities) {
        for (i32 index = -1; index <= ESettings::kMaxQualityIndex + 1; ++index) {
            g_Settings.*field = 1;
            g_Settings.SetVideoQuality(field, index);
            const i32 taken = index >= 0 && index <= ESettings::kMaxQualityIndex ? index : 1;
            EXPECT_EQ(g_Settings.*field, taken) << index;
            EXPECT_EQ(Reread().*field, taken) << index;
        }
    }
    g_Settings.SetVideoQuality(&ESettings::m_iSteering, 2);
    EXPECT_EQ(g_Settings.m_iSteering, 0);
}

// "save\video.cfg" holds the version word, then the switches a byte each (written as 0 or 1) and
// the qualities four bytes each, little-endian, at fixed places; read back, it gives the settings
// that wrote it.
TEST_F(ESettingsTest, TheVideoFileKeepsItsFixedLayout) {
    g_Settings.m_bDrawNotImportant = 0;
    g_Settings.m_bDrawShadows = 7;  // any non-zero switch is written as 1
    g_Settings.m_bVideoOptionsConfirmed = 1;
    g_Settings.m_iAnimatedModelsTextureQuality = 1;
    g_Settings.m_iShadowQuality = 2;
    g_Settings.m_iWorldTextureQuality = 0;
    g_Settings.m_bDrawGrass = 1;
    g_Settings.m_bDrawBirds = 0;
    g_Settings.m_bDrawDust = 1;
    g_Settings.m_bPostProcess = 1;
    g_Settings.WriteVideoFile(kVersion);
    const std::string expected("\x0A\0\0\0" "\x00\x01\x01" "\x01\0\0\0" "\x02\0\0\0" "\0\0\0\0" "\x01\x00\x01\x01",
                               23);
    EXPECT_EQ(ReadFile("save\\video.cfg"), expected);

    test::ResetGlobal(g_Settings);
    EXPECT_TRUE(g_Settings.ReadVideoFile(kVersion));
    EXPECT_EQ(g_Settings.m_bDrawNotImportant, 0);
    EXPECT_EQ(g_Settings.m_bDrawShadows, 1);
    EXPECT_EQ(g_Settings.m_iAnimatedModelsTextureQuality, 1);
    EXPECT_EQ(g_Settings.m_iShadowQuality, 2);
    EXPECT_EQ(g_Settings.m_bDrawBirds, 0);
    EXPECT_EQ(g_Settings.m_bPostProcess, 1);
}

// A video file that is missing, of another version, cut short or with a quality out of range is
// refused whole: none of its values is taken.
TEST_F(ESettingsTest, AnUnusableVideoFileIsRefusedWhole) {
    const std::string valid("\x0A\0\0\0" "\x00\x00\x00" "\x01\0\0\0" "\x01\0\0\0" "\x01\0\0\0" "\x01\x01\x01\x01",
                            23);
    struct Case {
        const char* what;
        std::string content;
        bool present;
    } cases[] = {
        {"missing", "", false},
        {"version 9", std::string("\x09", 1) + valid.substr(1), true},
        {"cut short", valid.substr(0, 20), true},
        {"quality out of range", valid.substr(0, 11) + std::string("\x05\0\0\0", 4) + valid.substr(15), true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(m_dir.path() / "save" / "video.cfg");
        if (c.present) WriteFile("save\\video.cfg", c.content);
        test::ResetGlobal(g_Settings);
        g_Settings.m_bDrawShadows = 0;
        g_Settings.m_bPostProcess = 0;
        g_Settings.m_iWorldTextureQuality = 2;
        EXPECT_FALSE(g_Settings.ReadVideoFile(kVersion)) << c.what;
        EXPECT_EQ(g_Settings.m_bDrawShadows, 0) << c.what;
        EXPECT_EQ(g_Settings.m_bPostProcess, 0) << c.what;
        EXPECT_EQ(g_Settings.m_iWorldTextureQuality, 2) << c.what;
    }
    WriteFile("save\\video.cfg", valid);
    EXPECT_TRUE(g_Settings.ReadVideoFile(kVersion));
    EXPECT_EQ(g_Settings.m_iWorldTextureQuality, 1);
}

}  // namespace
