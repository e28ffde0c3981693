// Loading the "fx" directory, finding effects by name and the cached handles.
#include "render/EEffectMgr.h"

#include <gtest/gtest.h>

#include "core/EDebug.h"
#include "core/ESettings.h"
#include "render/D3DDevice.h"
#include "support/DeviceTest.h"
#include "support/EffectText.h"

namespace {

// The text declares four parameters and two techniques. The tests check that exactly these handles
// are cached and that techniques or parameters not declared stay null.
const std::string kSceneAndSkinEffect = test::EffectText(
    "@param float4 g_SkyLightDir\n@param bool g_bDrawTransparent\n@param float4 g_vLightPos\n"
    "@param texture2d g_Texture 0\n",
    {"RenderScene", "RenderSkinMesh"});

class EEffectMgrTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_TRUE(CreateDevice());
    }
};

// Init loads each ".fxc" file in fx whatever the case of its extension, and looks names up without
// regard to case. The file named only ".fxc" cannot be found by an empty name, and notes.txt is
// skipped. Release empties the list and clears m_bLoaded.
TEST_F(EEffectMgrTest, LoadsEveryEffectFileUnderItsNameWithoutExtension) {
    WriteFile("fx\\Water.fxc", kSceneAndSkinEffect);
    WriteFile("fx\\skylight.FXC", kSceneAndSkinEffect);
    WriteFile("fx\\.fxc", kSceneAndSkinEffect);
    WriteFile("fx\\notes.txt", "not an effect");
    g_EffectMgr.Init();
    EXPECT_EQ(g_EffectMgr.m_bLoaded, 1);
    ASSERT_NE(g_EffectMgr.GetEffect("water"), nullptr);
    EXPECT_STREQ(g_EffectMgr.GetEffect("WATER")->m_szPath, "fx\\Water.fxc");
    EXPECT_NE(g_EffectMgr.GetEffect("SkyLight"), nullptr);
    EXPECT_EQ(g_EffectMgr.GetEffect(""), nullptr);
    EXPECT_EQ(g_EffectMgr.GetEffect("notes"), nullptr);
    g_EffectMgr.Release();
    EXPECT_EQ(g_EffectMgr.GetEffect("water"), nullptr);
    EXPECT_EQ(g_EffectMgr.m_bLoaded, 0);
}

TEST_F(EEffectMgrTest, CachesDeclaredHandlesAndLeavesTheOthersNull) {
    WriteFile("fx\\a.fxc", kSceneAndSkinEffect);
    HEFFECT fx = g_EffectMgr.CreateEffect("a", "fx\\a.fxc");
    ASSERT_NE(fx, nullptr);
    // RenderScene becomes the current technique. The point-light position shares g_vLightPos's
    // handle, and setting a matrix through the null g_mWorld handle does not return OK.
    EXPECT_EQ(fx->m_hTechnique, fx->RenderScene);
    EXPECT_NE(fx->RenderSkinMesh, nullptr);
    EXPECT_EQ(fx->RenderScene20, nullptr);
    EXPECT_EQ(fx->g_SkyLightDir, fx->m_pEffect->GetParameterByName(nullptr, "g_SkyLightDir"));
    EXPECT_NE(fx->g_Texture, nullptr);
    EXPECT_EQ(fx->g_vLightPosPoint, fx->g_vLightPos);
    EXPECT_EQ(fx->g_mWorld, nullptr);
    EXPECT_NE(fx->m_pEffect->SetMatrix(fx->g_mWorld, nullptr), gfx::OK);
}

TEST_F(EEffectMgrTest, AnExistingNameIsReturnedWithoutReadingTheFile) {
    WriteFile("fx\\a.fxc", kSceneAndSkinEffect);
    HEFFECT first = g_EffectMgr.CreateEffect("a", "fx\\a.fxc");
    // A name that differs only in case returns the existing effect, and the missing path is never
    // opened.
    EXPECT_EQ(g_EffectMgr.CreateEffect("A", "fx\\missing.fxc"), first);
    // Newest first: a second effect goes to the head.
    WriteFile("fx\\b.fxc", kSceneAndSkinEffect);
    HEFFECT second = g_EffectMgr.CreateEffect("b", "fx\\b.fxc");
    EXPECT_EQ(g_EffectMgr.m_pEffects, second);
    EXPECT_EQ(second->m_pNext, first);
    gfx::FxHandle handle = nullptr;
    // AddEffectParam fills the handle from the newest effect, the head of the list.
    g_EffectMgr.AddEffectParam(&handle, "g_bDrawTransparent");
    EXPECT_EQ(handle, second->g_bDrawTransparent);
}

TEST_F(EEffectMgrTest, FailuresAreReportedAndLeaveNoRecord) {
    WriteFile("fx\\bad.fxc", "@technique\n");
    struct Case {
        const char* name;
        const char* path;
        const char* line;
    } cases[] = {
        {"missing", "fx\\missing.fxc", "effect missing (fx\\missing.fxc) create error D3DERR_INVALIDCALL (2156)!"},
        {"bad", "fx\\bad.fxc", "effect bad (fx\\bad.fxc) create error D3DXERR_INVALIDDATA (2905)!"},
    };
    // Each failed create returns null and logs the name, the path and the error. Neither failure
    // leaves an entry in the list.
    for (const Case& c : cases) {
        EXPECT_EQ(g_EffectMgr.CreateEffect(c.name, c.path), nullptr);
        EXPECT_TRUE(Logged(c.line)) << ConsoleLog();
    }
    EXPECT_EQ(g_EffectMgr.m_pEffects, nullptr);
    gfx::FxHandle handle = nullptr;
    g_EffectMgr.AddEffectParam(&handle, nullptr);
    EXPECT_TRUE(Logged("AddEffectParam: one of params is NULL"));
}

}  // namespace
