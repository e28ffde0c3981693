#include "core/ESettings.h"

#include <gtest/gtest.h>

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

}  // namespace
