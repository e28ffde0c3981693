// The race's hens and the seagulls: the hens' scare rule and its count, their flight, the flock
// kept ahead on the player's route path, and the seagulls' ovals over the "grass" marker; all on
// the engine with the demo's own hen and seagull models, over a flat ground.
#include "game/CHens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>

#include "core/ESettings.h"
#include "game/CProfileMgr.h"
#include "game/CSeagullMgr.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "platform/os/Random.h"
#include "render/EFXMgr.h"
#include "support/CountedAllocations.h"
#include "support/GameGlobals.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RuchMgr.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/CollisionFixture.h"
#include "world/PathFiles.h"

namespace {

class Birds : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::InstallCollisionHooks();
        namespace fs = std::filesystem;
        fs::create_directories(m_dir.path() / "models");
        fs::copy(fs::path(FURROW_GAME_DIR) / "models" / "postacie", m_dir.path() / "models" / "postacie",
                 fs::copy_options::recursive);
        g_SkinMeshMgr.Init();
        fs::create_directories(m_dir.path() / "afx");
        fs::copy(fs::path(FURROW_SOURCE_DIR) / "data" / "afx" / "e_pioro.afx", m_dir.path() / "afx" / "e_pioro.afx");
        g_FXMgr.LoadAll();
        g_ProfileMgr.m_pCurrentProfile = &m_Profile;
        m_Route.m_bWithOpponents = 1;
        g_RoutesMgr.m_pCurrentRoute = &m_Route;
        g_Settings.m_bDrawBirds = 1;
        g_Settings.m_bSimpleRender = 0;
        g_Engine.m_fFrameTime = kStep;
        plat::SeedRandom(7);
        // A flat ground 400 across at y 0.
        WriteFile("m\\ground.x", test::SolidQuad({-200, 0, -200}, {-200, 0, 400}, {200, 0, 400}, {200, 0, -200}));
        AddMesh("teren", {}, "m\\ground.x");
    }
    void TearDown() override {
        g_FXMgr.Release();
        EngineTest::TearDown();
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }

    // The first hen alone at the point, standing there; the others put far away.
    static HenRecord& LoneHen(const DV& at) {
        g_Hens.Load();
        for (HenRecord& hen : g_Hens.m_Hens) hen.m_vPosition = DV{1000, 0, 1000};
        g_Hens.m_vFlockCentre = at;
        HenRecord& hen = g_Hens.m_Hens[0];
        hen.m_vPosition = at;
        return hen;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) g_Hens.Update();
    }
    static float Flat(const DV& a, const DV& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    static const char* Playing(const HenRecord& hen) { return hen.m_pObject->SkinMesh()->m_AnimPlayingParams[0].szName; }

    static constexpr float kStep = 1.0f / 60.0f;
    ProfileRecord m_Profile;
    RouteRecord m_Route;
};

// The player's machine scares a hen below 6 and calms it beyond 7; between the two the hen keeps
// what it was. A computer-driven machine scares a calm hen below 8, and a scared hen flees from
// whichever machine is nearest.
TEST_F(Birds, AHenIsScaredBelowSixCalmedAboveSevenAndKeepsItsStateBetween) {
    const struct {
        uint8_t before;
        float player;  // the machines stand on the x axis, the hen at the origin
        bool car;
        float carX;
        uint8_t after;
        float fleeFromX;  // checked when not 0
    } cases[] = {
        {HenRecord::kCalm, 5.9f, false, 0, HenRecord::kScared, 5.9f},
        {HenRecord::kCalm, 6.0f, false, 0, HenRecord::kCalm, 0},
        {HenRecord::kCalm, 6.5f, false, 0, HenRecord::kCalm, 0},
        {HenRecord::kRunning, 6.5f, false, 0, HenRecord::kRunning, 0},
        {HenRecord::kRunning, 7.0f, false, 0, HenRecord::kRunning, 0},
        {HenRecord::kRunning, 7.1f, false, 0, HenRecord::kCalm, 0},
        {HenRecord::kRunning, 3.0f, false, 0, HenRecord::kRunning, 3.0f},
        {HenRecord::kCalm, 20.0f, true, -7.9f, HenRecord::kScared, -7.9f},
        {HenRecord::kCalm, 20.0f, true, -8.0f, HenRecord::kCalm, 0},
        {HenRecord::kCalm, 5.0f, true, -4.0f, HenRecord::kScared, -4.0f},
        {HenRecord::kCalm, 4.0f, true, -5.0f, HenRecord::kScared, 4.0f},
    };
    for (const auto& c : cases) {
        HenRecord hen;
        hen.m_bScared = c.before;
        // A hen scared before flees from something far.
        hen.m_fFleeDistance = 100.0f;
        g_RuchMgr.m_Cars[3].m_bActive = c.car;
        g_RuchMgr.m_Cars[3].m_vPosition = DV{c.carX, 0, 0};
        g_Hens.TestThreats(hen, DV{c.player, 0, 0});
        const std::string what = std::to_string(c.before) + " " + std::to_string(c.player) + " " + std::to_string(c.carX);
        EXPECT_EQ(hen.m_bScared, c.after) << what;
        if (c.fleeFromX != 0) {
            EXPECT_FLOAT_EQ(hen.m_vFleeFrom.x, c.fleeFromX) << what;
        }
    }
}

// Scared, a hen runs, and counts once; coming back within 6 before it calmed counts nothing more,
// calmed beyond 7 and scared again it counts again.
TEST_F(Birds, AScaredHenRunsAwayAndIsCountedOncePerScare) {
    HenRecord& hen = LoneHen({0, 0, 50});
    ASSERT_NE(hen.m_pObject, nullptr);
    g_Player.m_vPosition = DV{0, 0, 45};
    Frames(1);
    EXPECT_EQ(hen.m_bScared, HenRecord::kRunning);
    EXPECT_EQ(m_Profile.m_Achievements.m_uHensScared, 1u);
    EXPECT_STREQ(Playing(hen), kHenRunClip);
    // A quarter of a second later it stands 1 farther from the machine, straight away from it, on
    // the ground.
    Frames(14);
    EXPECT_NEAR(hen.m_vPosition.z, 51.0f, 1e-3f);
    EXPECT_NEAR(hen.m_vPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(hen.m_vPosition.y, 0.0f, 1e-4f);
    EXPECT_EQ(hen.m_pObject->m_vPosition, hen.m_vPosition);
    EXPECT_EQ(m_Profile.m_Achievements.m_uHensScared, 1u);
    // It has run beyond 7 from the machine and calmed; the machine catches up and scares it again.
    Frames(60);
    EXPECT_EQ(hen.m_bScared, HenRecord::kCalm);
    g_Player.m_vPosition = hen.m_vPosition - DV{0, 0, 6.5f};
    Frames(1);
    EXPECT_EQ(hen.m_bScared, HenRecord::kCalm);
    g_Player.m_vPosition = hen.m_vPosition - DV{0, 0, 2.0f};
    Frames(1);
    EXPECT_EQ(m_Profile.m_Achievements.m_uHensScared, 2u);
}

// A hen running off the ground's edge keeps its height instead of climbing the probe's lift.
TEST_F(Birds, AHenRunningOffTheGroundKeepsItsHeight) {
    HenRecord& hen = LoneHen({199.5f, 0, 0});
    g_Player.m_vPosition = DV{196, 0, 0};
    Frames(60);
    EXPECT_GT(hen.m_vPosition.x, 202.0f);
    EXPECT_NEAR(hen.m_vPosition.y, 0.0f, 1e-4f);
}

// No opponents, no hens.
TEST_F(Birds, ARouteWithoutOpponentsHasNoHens) {
    m_Route.m_bWithOpponents = 0;
    g_Hens.Load();
    for (const HenRecord& hen : g_Hens.m_Hens) EXPECT_EQ(hen.m_pObject, nullptr);
    g_Player.m_vPosition = DV{0, 0, 0};
    Frames(200);
    EXPECT_EQ(m_Profile.m_Achievements.m_uHensScared, 0u);
}

// The flock waits 2 s, then stands 90 ahead on the player's path; it moves again only when the
// player is more than 90 from it, and the point ahead wraps past the path's end.
TEST_F(Birds, TheFlockIsKeptNinetyAheadOnThePlayersPath) {
    g_BezierMgr.ReadPaths(test::PathText(test::StraightRoad()));
    g_Hens.Load();
    g_Player.m_Progress.Start("road", 0);
    auto at = [](double distance) {
        g_Player.m_Progress.SetDownAt(distance);
        g_Player.m_vPosition = DV{0, 0, static_cast<float>(distance)};
    };
    at(10);
    g_Engine.m_fFrameTime = 1.0f;
    Frames(2);
    EXPECT_EQ(g_Hens.m_vFlockCentre.x, CHens::kNowhere);
    Frames(1);
    EXPECT_NEAR(g_Hens.m_vFlockCentre.z, 100.0f, 1e-3f);
    EXPECT_NEAR(g_Hens.m_vFlockCentre.y, 0.0f, 1e-3f);
    for (const HenRecord& hen : g_Hens.m_Hens) {
        const float d = Flat(hen.m_vPosition, g_Hens.m_vFlockCentre);
        EXPECT_GE(d, 2.0f - 1e-3f);
        EXPECT_LT(d, 6.0f);
        EXPECT_NEAR(hen.m_vPosition.y, 0.0f, 1e-3f);
        EXPECT_EQ(hen.m_pObject->m_vPosition, hen.m_vPosition);
    }
    // 80 short of the flock: it stays.
    at(20);
    Frames(5);
    EXPECT_NEAR(g_Hens.m_vFlockCentre.z, 100.0f, 1e-3f);
    // Past it by more than 90: it moves on at once; then exactly 90 from it: it stays.
    at(195);
    Frames(3);
    EXPECT_NEAR(g_Hens.m_vFlockCentre.z, 285.0f, 1e-3f);
    // Far from it again at 250 along the path: 90 ahead wraps to 40 from the path's start.
    at(250);
    g_Player.m_vPosition = DV{150, 0, 250};
    Frames(3);
    EXPECT_NEAR(g_Hens.m_vFlockCentre.z, 40.0f, 1e-3f);
    EXPECT_NEAR(g_Hens.m_vFlockCentre.x, 0.0f, 1e-3f);
}

// Where the flock's hens stand, and so how many a machine passing beside the flock scares, follows
// the seed alone: the camera, the effects and the hens' own looks (their facing, their clips, their
// clucks) draw from the shared generator as often as they like without moving a hen.
TEST_F(Birds, ThePlacementAndTheScareCountFollowTheSeedWhateverWasDrawnForLooks) {
    g_BezierMgr.ReadPaths(test::PathText(test::StraightRoad()));
    g_Player.m_Progress.Start("road", 0);
    struct Outcome {
        std::vector<DV> hens;
        uint32_t scared = 0;
    };
    // The flock placed 90 ahead, then the machine driven past it 4 to the side of its centre, with
    // as many draws for looks before every frame.
    auto run = [this](uint32_t seed, int lookDraws) {
        g_Hens.Release();
        m_Profile.m_Achievements.m_uHensScared = 0;
        plat::SeedRandom(seed);
        g_Hens.Load();
        auto frame = [lookDraws] {
            for (int i = 0; i < lookDraws; ++i) plat::Random();
            g_Hens.Update();
        };
        g_Player.m_Progress.SetDownAt(10);
        g_Player.m_vPosition = DV{0, 0, 10};
        g_Engine.m_fFrameTime = 1.0f;
        for (int i = 0; i < 3; ++i) frame();
        Outcome out;
        for (const HenRecord& hen : g_Hens.m_Hens) out.hens.push_back(hen.m_vPosition);
        g_Engine.m_fFrameTime = kStep;
        for (float z = 80; z < 120; z += 0.2f) {
            g_Player.m_vPosition = DV{4, 0, z};
            frame();
        }
        out.scared = m_Profile.m_Achievements.m_uHensScared;
        return out;
    };
    const Outcome plain = run(7, 0);
    ASSERT_EQ(plain.hens.size(), static_cast<size_t>(CHens::kHens));
    for (int lookDraws : {1, 2, 5, 33}) {
        const Outcome looked = run(7, lookDraws);
        EXPECT_EQ(looked.hens, plain.hens) << lookDraws << " draws for looks a frame";
        EXPECT_EQ(looked.scared, plain.scared) << lookDraws << " draws for looks a frame";
    }
    // Another seed stands the hens elsewhere.
    EXPECT_NE(run(8, 0).hens, plain.hens);
}

// A frame of the flock and the birds takes nothing from the heap: not while the hens scratch, run,
// drop feathers or relocate, nor while the birds fly.
TEST_F(Birds, FramesOfHensAndSeagullsAllocateNothing) {
    g_Settings.m_bSound = 0;
    g_BezierMgr.ReadPaths(test::PathText(test::StraightRoad()));
    g_Player.m_Progress.Start("road", 0);
    g_Hens.Load();
    WriteFile("m\\marker.x", test::SolidQuad({-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}));
    AddMesh("grass", {0, 1, 0}, "m\\marker.x");
    g_SeagullMgr.Load();
    g_Engine.m_fFrameTime = 2.5f;
    g_Hens.Update();
    g_SeagullMgr.Update();
    ASSERT_NEAR(g_Hens.m_vFlockCentre.z, 90.0f, 1e-3f);
    // The hens start to run and the first feathers fly before anything is counted.
    g_Engine.m_fFrameTime = kStep;
    g_Player.m_vPosition = g_Hens.m_vFlockCentre;
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) {
            g_Hens.Update();
            g_SeagullMgr.Update();
        }
    };
    frames(30);
    int allocations = 0;
    {
        const test::CountedAllocations counted;
        frames(60);
        g_Player.m_Progress.SetDownAt(195);
        g_Player.m_vPosition = DV{0, 0, 195};
        frames(90);
        allocations = counted.Taken();
    }
    EXPECT_EQ(m_Profile.m_Achievements.m_uHensScared, 4u);
    EXPECT_NEAR(g_Hens.m_vFlockCentre.z, 285.0f, 1e-3f);
    EXPECT_EQ(allocations, 0);
}

class Seagulls : public Birds {
protected:
    // The marker's area is 200 across; the ground lies 1 below it.
    void AddMarker() {
        WriteFile("m\\marker.x", test::SolidQuad({-100, 0, -100}, {-100, 0, 100}, {100, 0, 100}, {100, 0, -100}));
        AddMesh("grass", {0, 1, 0}, "m\\marker.x");
    }
    // How often the console said the line.
    int Said(const std::string& line) const {
        const std::vector<std::string> lines = ConsoleLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // The seagulls' own messages said so far.
    int SaidAny() const {
        return Said("Object \"grass\" must be a mesh!") + Said("Object \"grass\" does not have EMesh object created!") +
               Said("BRAK ziemi pod markerem grass.") + Said("Brak eM");
    }
};

// Seven birds over the marker, 100 above the ground under it, each on an oval that never leaves
// 0.7 of the area from its centre.
TEST_F(Seagulls, SevenBirdsCircleWithinTheAreaHighAboveTheGround) {
    AddMarker();
    g_SeagullMgr.Load();
    for (int i = 0; i < CSeagullMgr::kBirds; ++i) {
        SeagullRecord bird = g_SeagullMgr.m_Birds[i];
        ASSERT_NE(bird.m_pObject, nullptr);
        EXPECT_EQ(std::string(bird.m_pObject->m_szName), "mewa" + std::to_string(i));
        EXPECT_EQ(bird.m_pObject->m_vScale, (DV{0.08f, 0.08f, 0.08f}));
        EXPECT_NEAR(bird.m_vCircleCentre.y, 100.0f, 10.0f + 1e-3f);
        EXPECT_GE(bird.m_fFactor1, 1.0f);
        EXPECT_LT(bird.m_fFactor1, 2.0f);
        for (int k = 0; k < 64; ++k) {
            bird.m_fAngle = k * 6.2831853f / 64;
            const DV p = CSeagullMgr::CirclePoint(bird);
            EXPECT_LE(std::fabs(p.x), 140.0f + 1e-3f);
            EXPECT_LE(std::fabs(p.z), 140.0f + 1e-3f);
        }
    }
    g_SeagullMgr.Update();
    EXPECT_EQ(SaidAny(), 0);
}

// Flapping the angle advances 0.06 a second, gliding 0.02; the bird stands on its oval at the
// angle the frame began with and faces along it.
TEST_F(Seagulls, ABirdAdvancesAlongItsOvalFasterFlappingThanGliding) {
    AddMarker();
    g_SeagullMgr.Load();
    g_SeagullMgr.Update();
    for (int32_t state : {SeagullRecord::kFlapping, SeagullRecord::kGliding}) {
        SeagullRecord& bird = g_SeagullMgr.m_Birds[2];
        bird.m_iAnimationState = state;
        bird.m_fAnimationTimer = 100;
        const float before = bird.m_fAngle;
        const DV from = bird.m_vPosition;
        g_Engine.m_fFrameTime = 10.0f;
        g_SeagullMgr.Update();
        const float rate = state == SeagullRecord::kFlapping ? 0.06f : 0.02f;
        EXPECT_NEAR(std::remainder(bird.m_fAngle - before, 6.2831853f), 10.0f * rate, 1e-4f);
        EXPECT_EQ(bird.m_pObject->m_vPosition, bird.m_vPosition);
        SeagullRecord previous = bird;
        previous.m_fAngle = before;
        EXPECT_NEAR(pmath::Length(CSeagullMgr::CirclePoint(previous) - bird.m_vPosition), 0.0f, 1e-3f);
        const DV heading = pmath::Normalize(bird.m_vPosition - from);
        EXPECT_NEAR(pmath::Dot(bird.m_pObject->m_Orientation.m_Front, heading), 1.0f, 1e-3f);
    }
}

TEST_F(Seagulls, TheReducedRenderHidesTheBirdsAndTheOptionOffMakesNone) {
    AddMarker();
    g_SeagullMgr.Load();
    g_Settings.m_bSimpleRender = 1;
    g_SeagullMgr.Update();
    for (const SeagullRecord& bird : g_SeagullMgr.m_Birds) EXPECT_EQ(bird.m_pObject->m_bHidden, 1);
    g_Settings.m_bSimpleRender = 0;
    g_SeagullMgr.Update();
    for (const SeagullRecord& bird : g_SeagullMgr.m_Birds) EXPECT_EQ(bird.m_pObject->m_bHidden, 0);
    g_SeagullMgr.Release();
    g_Settings.m_bDrawBirds = 0;
    g_SeagullMgr.Load();
    for (const SeagullRecord& bird : g_SeagullMgr.m_Birds) EXPECT_EQ(bird.m_pObject, nullptr);
}

// No marker: no birds and nothing said; a marker that is no mesh is named; no ground under the
// marker: the birds fly 30 above it, and that is said.
TEST_F(Seagulls, AMissingOrWrongMarkerIsHandledAsTheConsoleTells) {
    g_SeagullMgr.Load();
    EXPECT_EQ(g_SeagullMgr.m_Birds[0].m_pObject, nullptr);
    EXPECT_EQ(SaidAny(), 0);

    const DV at{0, 5, 0};
    EObjectSlot* skinned = g_Engine.CreateObject(OT_SKINMESH, kSeagullModel, kDefaultObjectFlags, 0, &at, nullptr);
    ASSERT_NE(skinned, nullptr);
    std::snprintf(skinned->m_szName, sizeof skinned->m_szName, "grass");
    g_SeagullMgr.Load();
    EXPECT_EQ(g_SeagullMgr.m_Birds[0].m_pObject, nullptr);
    EXPECT_EQ(Said("Object \"grass\" must be a mesh!"), 1);
    EXPECT_EQ(SaidAny(), 1);
    g_Engine.DeleteObject(skinned);

    WriteFile("m\\marker.x", test::SolidQuad({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}));
    AddMesh("grass", {500, 1, 500}, "m\\marker.x");
    g_SeagullMgr.Load();
    ASSERT_NE(g_SeagullMgr.m_Birds[0].m_pObject, nullptr);
    EXPECT_NEAR(g_SeagullMgr.m_Birds[0].m_vCircleCentre.y, 31.0f, 10.0f + 1e-3f);
    EXPECT_EQ(Said("BRAK ziemi pod markerem grass."), 1);
}

}  // namespace
