// The effect file format and the handle rules, on the recording device.
#include "platform/gfx/Effect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/gfx/NullSystem.h"
#include "support/EffectText.h"
#include "support/TestSupport.h"

namespace {

// Two techniques; the first one's pass turns depth writes off.
const std::string kEffect = [] {
    // Four parameters: a matrix, an array of 8 float4, a bool and a texture bound to sampler unit
    // 3.
    std::string text = test::EffectText(
        "@param float4x4 g_mWorld\n@param float4 g_LightPos[8]\n@param bool g_bDrawTransparent\n"
        "@param texture2d g_Texture 3\n",
        {"First", "Second"});
    // The state line goes in before the first @vertex, which is the first technique's pass, so
    // only that pass carries a state.
    return text.replace(text.find("@vertex"), 0, "@state ZWRITEENABLE 0\n");
}();

TEST(EffectTest, ReadsParametersTechniquesAndPasses) {
    gfx::EffectDesc desc;
    std::string error;
    ASSERT_TRUE(gfx::ParseEffect(kEffect, desc, error)) << error;
    ASSERT_EQ(desc.parameters.size(), 4u);
    // Index 1 is g_LightPos, declared with [8].
    EXPECT_EQ(desc.parameters[1].elements, 8u);
    EXPECT_EQ(gfx::GlslType(desc.parameters[0]), "mat4");
    EXPECT_EQ(desc.parameters[3].samplerUnit, 3);
    ASSERT_EQ(desc.techniques.size(), 2u);
    // The one state is the ZWRITEENABLE line inserted into kEffect.
    EXPECT_EQ(desc.techniques[0].passes[0].states.size(), 1u);
    EXPECT_NE(desc.techniques[1].passes[0].vertex.find("void main"), std::string::npos);
}

TEST(EffectTest, MalformedFilesNameTheirFault) {
    struct Case {
        const char* text;
        const char* fault;
    } cases[] = {
        {"@param float5 x\n@technique T\n@pass\n", "unknown type"},
        {"@param texture2d t\n@technique T\n@pass\n", "sampler unit"},
        {"@param float a\n@param float a\n@technique T\n@pass\n", "twice"},
        {"@vertex\n", "outside a pass"},
        {"@param float a\n", "no technique"},
        {"@technique T\n", "no pass"},
        {"stray text\n@technique T\n@pass\n", "outside a section"},
    };
    for (const Case& c : cases) {
        gfx::EffectDesc desc;
        std::string error;
        // Each case must fail, and its error must contain the case's phrase, so rewording a parser
        // message breaks this test.
        EXPECT_FALSE(gfx::ParseEffect(c.text, desc, error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST(EffectTest, ValuesGoThroughHandlesOnlyOfTheirOwnKind) {
    gfx::EffectDesc desc;
    std::string error;
    ASSERT_TRUE(gfx::ParseEffect(kEffect, desc, error));
    gfx::Effect fx(desc, nullptr);
    gfx::FxHandle lights = fx.GetParameterByName(nullptr, "g_LightPos");
    const float values[32] = {1, 2, 3, 4, 5, 6, 7, 8};
    // 32 floats fill all 8 float4 elements; only the first 8 are nonzero, so read[7] comes back as
    // 8.
    ASSERT_EQ(fx.SetFloatArray(lights, values, 32), gfx::OK);
    float read[8] = {};
    ASSERT_EQ(fx.GetFloatArray(lights, read, 8), gfx::OK);
    EXPECT_EQ(read[7], 8.0f);
    // A technique handle is not a parameter, and an undeclared name has no handle.
    EXPECT_NE(fx.SetFloat(fx.GetTechniqueByName("First"), 1.0f), gfx::OK);
    EXPECT_EQ(fx.GetParameterByName(nullptr, "g_Missing"), nullptr);
    EXPECT_NE(fx.SetBool(nullptr, true), gfx::OK);
    // A float array handle refuses a texture.
    EXPECT_NE(fx.SetTexture(lights, nullptr), gfx::OK);
    bool transparent = true;
    // A bool that was never set reads false, overwriting the true put in.
    ASSERT_EQ(fx.GetBool(fx.GetParameterByName(nullptr, "g_bDrawTransparent"), transparent), gfx::OK);
    EXPECT_FALSE(transparent);
}

TEST(EffectTest, PassesRunInOrderAndOnlyOneAtATime) {
    gfx::EffectDesc desc;
    std::string error;
    ASSERT_TRUE(gfx::ParseEffect(kEffect, desc, error));
    gfx::Effect fx(desc, nullptr);
    gfx::FxHandle second = nullptr;
    // From First the next valid technique is Second; from Second there is none.
    ASSERT_EQ(fx.FindNextValidTechnique(fx.GetTechniqueByName("First"), &second), gfx::OK);
    EXPECT_EQ(second, fx.GetTechniqueByName("Second"));
    EXPECT_NE(fx.FindNextValidTechnique(second, &second), gfx::OK);
    // BeginPass before Begin is refused.
    EXPECT_NE(fx.BeginPass(0), gfx::OK);
    uint32_t passes = 0;
    ASSERT_EQ(fx.Begin(&passes, 0), gfx::OK);
    EXPECT_EQ(passes, 1u);
    // Begin cannot be nested, and with one pass reported, index 1 is out of range.
    EXPECT_NE(fx.Begin(&passes, 0), gfx::OK);
    EXPECT_NE(fx.BeginPass(1), gfx::OK);
    ASSERT_EQ(fx.BeginPass(0), gfx::OK);
    // End is refused while a pass is still open; EndPass must come first.
    EXPECT_NE(fx.End(), gfx::OK);
    EXPECT_EQ(fx.EndPass(), gfx::OK);
    EXPECT_EQ(fx.End(), gfx::OK);
}

// An effect file is a few kilobytes of text: one that goes on for a gigabyte (a damaged copy's
// hole) is refused as a whole, never read to its end nor built from its first part.
class EffectFileTest : public test::StartDirTest {
protected:
    // No game globals are touched here, so there is nothing to reset.
    void ResetGlobals() override {}
};

TEST_F(EffectFileTest, AFileGoingOnForAGigabyteIsRefusedUnread) {
    gfx::NullDevice device(gfx::PresentParameters{}, 0);
    WriteFile("fx\\whole.fxc", kEffect);
    WriteFile("fx\\grown.fxc", kEffect);
    // resize_file pads the file with 2^30 zero bytes after the real text, so its start still
    // parses as a whole effect.
    std::filesystem::resize_file(Path("fx\\grown.fxc"), kEffect.size() + (uintmax_t{1} << 30));
    std::unique_ptr<gfx::Effect> effect;
    std::string errors;
    ASSERT_EQ(gfx::CreateEffectFromFile(device, "fx\\whole.fxc", 0, effect, &errors), gfx::OK) << errors;
    // The peak is taken after a good load, so the refused file must raise it by under 64 * 1024
    // kilobytes, far below the gigabyte a full read would need.
    const long before = test::PeakKilobytes();
    effect.reset();
    EXPECT_EQ(gfx::CreateEffectFromFile(device, "fx\\grown.fxc", 0, effect, &errors), gfx::ERR_INVALIDDATA);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(errors.find("longer than"), std::string::npos) << errors;
    EXPECT_LT(test::PeakKilobytes() - before, 64 * 1024);
}

}  // namespace
