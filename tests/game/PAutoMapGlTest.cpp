// The overview map on a real GL device: the route's strip and the player's tinted machine drawn
// into the map's own target over the land, read back from the target. The map is a top view with
// the machine's heading up: the route's pixels fall where the route runs, at one scale along and
// across, and the land ahead of the machine is drawn up to the map's edge.
#include "game/PAutoMap.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/ESettings.h"
#include "game/CHudPanel.h"
#include "mesh/MeshHooks.h"
#include "render/D3DDevice.h"
#include "render/EEffectMgr.h"
#include "render/ERenderer.h"
#include "render/RenderHooks.h"
#include "support/GameGlobals.h"
#include "support/RenderGlTest.h"
#include "vehicles/CPlayer.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"
#include "world/PathFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSize = PAutoMap::kSize;

struct Rgb {
    int r, g, b;
};

Rgb Channels(uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}

class AutoMapGl : public test::RenderGlTest {
protected:
    void SetUp() override {
        RenderGlTest::SetUp();
        const fs::path game = FURROW_GAME_DIR;
        for (const char* folder : {"fx", "prefabs", "textures", "scripts"})
            fs::copy(game / folder, m_dir.path() / folder, fs::copy_options::recursive);
        ASSERT_TRUE(CreateGlDevice(320, 240));
        g_pd3dDevice->CreateVertexDeclaration(kMeshVertexElements, g_pVertexDeclaration);
        g_MeshHooks.ownerVisibility = [](const EObjectSlot* o) -> const DrawVisibility* { return o; };
        g_MeshHooks.objectMesh = [](const EObjectSlot* o) -> EMesh* { return o && o->m_bUsed ? o->Mesh() : nullptr; };
        g_Renderer.InitTextures();
        g_EffectMgr.Init();
        g_Renderer.OnStartWorld();
        g_Engine.m_bWorldRunning = 1;
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }

    EObjectSlot* Add(const char* model, const DV& at, float scale) {
        const DV scaling{scale, scale, scale};
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, model, FLAG_VISIBLE | FLAG_IN_RENDER_LISTS, 0, &at, &scaling);
        EXPECT_NE(o, nullptr) << model;
        if (o) o->m_bVisibleThisFrame = 1;
        return o;
    }

    // The map's target, rows from the top.
    std::vector<uint32_t> ReadMap() {
        std::vector<uint32_t> pixels(kSize * kSize);
        std::unique_ptr<gfx::Surface> copy;
        EXPECT_EQ(g_pd3dDevice->CreateOffscreenPlainSurface(kSize, kSize, gfx::FMT_A8R8G8B8, gfx::POOL_SYSTEMMEM, copy),
                  gfx::OK);
        EXPECT_EQ(g_pd3dDevice->GetRenderTargetData(*g_AutoMap.m_pSurface, *copy), gfx::OK);
        gfx::LockedRect rect;
        EXPECT_EQ(copy->LockRect(rect, gfx::LOCK_READONLY), gfx::OK);
        for (uint32_t y = 0; y < kSize; ++y)
            std::memcpy(&pixels[y * kSize], static_cast<const uint8_t*>(rect.bits) + rect.pitch * y, kSize * 4);
        copy->UnlockRect();
        return pixels;
    }

    void SavePicture(const std::vector<uint32_t>& map, const char* name) {
        const char* directory = std::getenv("FURROW_TEST_PICTURES");
        if (!directory) return;
        std::vector<uint8_t> rgb;
        for (uint32_t p : map) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        stbi_write_png((fs::path(directory) / name).string().c_str(), kSize, kSize, 3, rgb.data(), kSize * 3);
    }
};

bool Violet(const Rgb& c) { return c.b > c.r + 60 && c.b > c.g + 60; }
bool Land(const Rgb& c) { return c.g > c.b + 30 && c.g > 100; }
bool PlayersGreen(const Rgb& c) { return c.g > 200 && c.r < 60 && c.b < 60; }

// The middle of the player's green dot on the map, in pixels; (-1, -1) without one.
void PlayersPixel(const std::vector<uint32_t>& map, float* x, float* y) {
    float sx = 0, sy = 0, n = 0;
    for (uint32_t row = 0; row < kSize; ++row)
        for (uint32_t column = 0; column < kSize; ++column)
            if (PlayersGreen(Channels(map[row * kSize + column]))) {
                sx += static_cast<float>(column);
                sy += static_cast<float>(row);
                ++n;
            }
    *x = n > 0 ? sx / n : -1;
    *y = n > 0 ? sy / n : -1;
}

// An L-shaped route: from 20 behind the player north to 60 ahead, then 80 east.
constexpr float kCorner[2] = {0, 60};
constexpr float kEastEnd = 80;

TEST_F(AutoMapGl, SeenFromStraightAboveTheRouteLiesWhereItRunsAndTheWayAheadIsDrawn) {
    g_BezierMgr.ReadPaths(test::PathText({{"track", 1, 0, 0.3f, -20, 2, {}, true, {0, 0.3f, kCorner[1]}},
                                          {"track_2", 2, 0, 0.3f, kCorner[1], 3, {}, true, {kEastEnd, 0.3f, kCorner[1]}},
                                          {"track_end", 3, kEastEnd, 0.3f, kCorner[1], -1}}));
    RouteRecord& route = g_RoutesMgr.m_Routes[0];
    route.m_bWithOpponents = 1;
    g_RoutesMgr.m_pCurrentRoute = &route;
    g_Player.m_Progress.Start("track", 0);
    // The meadow's ground, far wider than the map.
    ASSERT_NE(Add("prefabs\\ground\\field.x", {0, 0, 0}, 1.0f), nullptr);
    EObjectSlot* machine = Add("prefabs\\obiekty\\beczka01.x", {0, 1.5f, 0}, 3.0f);
    ASSERT_NE(machine, nullptr);
    machine->m_uTint = 0xFF00FF00;
    g_Player.m_pVehicle = machine;
    g_Player.m_vPosition = {0, 0, 0};
    g_Renderer.SortRenderLists();
    g_HudPanel.BuildMapVB();
    ASSERT_GT(g_HudPanel.m_uMapTriangles, 0u);
    g_AutoMap.Load();
    ASSERT_TRUE(g_AutoMap.m_pSurface && g_AutoMap.m_pDepth && g_AutoMap.m_pMarker);

    // The map is 200 units across, the player's heading up: facing north the route runs up the map
    // and turns right; facing east it leaves the map's bottom and turns up.
    constexpr float kPixelsPerUnit = kSize / 200.0f;
    const struct {
        DV heading;
        const char* picture;
    } cases[] = {{{0, 0, 1}, "automap_north.png"}, {{1, 0, 0}, "automap_east.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        g_Player.m_vFront = c.heading;
        g_AutoMap.RenderToTarget();
        const std::vector<uint32_t> map = ReadMap();
        SavePicture(map, c.picture);
        float px = 0, py = 0;
        PlayersPixel(map, &px, &py);
        ASSERT_GE(px, 0) << "the player's dot";
        // The dot stands across the middle, low on the map: the way ahead takes most of it.
        EXPECT_NEAR(px, kSize / 2.0f, 3.0f);
        ASSERT_GT(py, kSize / 2.0f);
        // Where a world point lies on the map, seen from straight above with the heading up.
        const DV right{c.heading.z, 0, -c.heading.x};
        auto pixel = [&](float x, float z) -> Rgb {
            const DV off{x, 0, z};
            const float column = px + pmath::Dot(off, right) * kPixelsPerUnit;
            const float row = py - pmath::Dot(off, c.heading) * kPixelsPerUnit;
            if (column < 0 || row < 0 || column >= kSize || row >= kSize) return {-1, -1, -1};
            return Channels(map[static_cast<uint32_t>(row) * kSize + static_cast<uint32_t>(column)]);
        };
        int onMap = 0;
        // Along both legs the strip's violet; 15 units to either side of them the land.
        for (float along = -15; along <= 50; along += 5) {
            // The player's dot covers the strip where the player stands.
            if (std::abs(along) < 8) continue;
            const Rgb strip = pixel(0, along), west = pixel(-15, along), east = pixel(15, along);
            if (strip.r < 0) continue;
            ++onMap;
            EXPECT_TRUE(Violet(strip)) << "north leg at " << along << ": " << strip.r << " " << strip.g << " " << strip.b;
            EXPECT_TRUE(Land(west)) << "west of it at " << along;
            EXPECT_TRUE(Land(east)) << "east of it at " << along;
        }
        // The strip ends at its last sample, within 8 units of the route's end.
        for (float along = 10; along <= kEastEnd - 10; along += 5) {
            const Rgb strip = pixel(along, kCorner[1]), north = pixel(along, kCorner[1] + 15),
                      south = pixel(along, kCorner[1] - 15);
            if (strip.r < 0) continue;
            ++onMap;
            EXPECT_TRUE(Violet(strip)) << "east leg at " << along << ": " << strip.r << " " << strip.g << " " << strip.b;
            EXPECT_TRUE(Land(north)) << "north of it at " << along;
            EXPECT_TRUE(Land(south)) << "south of it at " << along;
        }
        EXPECT_GT(onMap, 20);
        // Ahead of the player the map is drawn up to its top edge: no row of it shows the
        // background beyond the view.
        for (uint32_t row = 0; row < static_cast<uint32_t>(py) - 8; row += 4) {
            const Rgb c = Channels(map[row * kSize + kSize / 2 - 40]);
            EXPECT_TRUE(Land(c) || Violet(c)) << "row " << row << ": " << c.r << " " << c.g << " " << c.b;
        }
    }
}

}  // namespace
