// The engine's services that the game does not call yet: the reactions to a shot, the name setter,
// box tests, the level-of-detail table, the light-control list, the camera-setting blend, sliding
// meshes, the light colour, the world-time restart and the end of a cutscene's hurry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/EMesh.h"
#include "world/WorldFixture.h"

namespace {

// Fixture adding a console search and a barn whose death parameters reach two other meshes, the
// door and the roof.
class EEngineFacilitiesTest : public test::PlacedMeshesTest {
protected:
    // True when any console line contains text anywhere in it, so a message followed by a name
    // still matches on its opening words alone.
    bool Logged(const std::string& text) const {
        for (const std::string& line : ConsoleLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // A barn that reacts to hits: it sets a variable, hands its actions to the door and kills the
    // roof when its hit points are down to 5.
    EObjectSlot* HitBarn(const char* gate) {
        // The door's action parameters are enabled with default set "door_open", so when the barn
        // hands its actions to the door, that variable gets set.
        EObjectSlot* door = AddMesh("door");
        strActionParams opens;
        opens.m_uEnabled = 1;
        std::snprintf(opens.m_szDefaultSet, sizeof opens.m_szDefaultSet, "door_open");
        g_Engine.SetActionParams(door, &opens);
        // The roof's death parameters are enabled so that the barn's hit-point rule has something
        // it can kill.
        EObjectSlot* roof = AddMesh("roof");
        strDeathParams falls;
        falls.m_bEnabled = 1;
        g_Engine.SetDeathParams(roof, &falls);

        EObjectSlot* barn = AddMesh("barn");
        strDeathParams d;
        d.m_bEnabled = 1;
        // The gate names a variable that must be set before the hit reactions run; the second test
        // shows that an unset "alarm" blocks them all.
        std::snprintf(d.m_szHandleDeathIf, sizeof d.m_szHandleDeathIf, "%s", gate);
        std::snprintf(d.m_szSetWhenHit, sizeof d.m_szSetWhenHit, "barn_hit");
        std::snprintf(d.m_szActivateObjectOnHit, sizeof d.m_szActivateObjectOnHit, "door");
        std::snprintf(d.m_szKillIfHPLessThanObject, sizeof d.m_szKillIfHPLessThanObject, "roof");
        d.m_fKillIfHPLessThanHP = 5;
        g_Engine.SetDeathParams(barn, &d);
        // With 3 hit points, below the threshold of 5 set above, a hit that passes the gate kills
        // the roof.
        barn->m_fHitPoints = 3;
        return barn;
    }
};

// One hit registers the barn as hit, sets barn_hit, runs the door's action set to give door_open,
// kills the roof and writes a line to the console.
TEST_F(EEngineFacilitiesTest, AHitRunsTheDeathBlocksHitReactions) {
    EObjectSlot* barn = HitBarn("");
    g_Engine.ActivateObjectOnHit(barn);
    EXPECT_TRUE(g_GameAI.WasHit("barn"));
    EXPECT_TRUE(g_GameAI.IsSet("barn_hit"));
    EXPECT_TRUE(g_GameAI.IsSet("door_open"));
    EXPECT_EQ(Find("roof")->m_bDead, 1);
    EXPECT_TRUE(Logged(" ActivateObjectOnHit barn"));
}

// Nothing sets "alarm", so the hit is only registered: no variable is set and the roof stays
// alive.
TEST_F(EEngineFacilitiesTest, AHitWhoseGateIsNotSetIsOnlyRegistered) {
    EObjectSlot* barn = HitBarn("alarm");
    g_Engine.ActivateObjectOnHit(barn);
    EXPECT_TRUE(g_GameAI.WasHit("barn"));
    EXPECT_FALSE(g_GameAI.IsSet("barn_hit"));
    EXPECT_FALSE(g_GameAI.IsSet("door_open"));
    EXPECT_EQ(Find("roof")->m_bDead, 0);
}

TEST_F(EEngineFacilitiesTest, ANameLongerThanTheFieldIsRefused) {
    EObjectSlot* barn = AddMesh("barn");
    // 63 characters is the longest name accepted here; a 64-character name is refused and leaves
    // the earlier name unchanged.
    const std::string fits(63, 'a'), tooLong(64, 'b');
    EXPECT_TRUE(g_Engine.SetObjectName(barn, fits.c_str()));
    EXPECT_EQ(barn->m_szName, fits);
    EXPECT_FALSE(g_Engine.SetObjectName(barn, tooLong.c_str()));
    EXPECT_EQ(barn->m_szName, fits);
}

// The triangle model spans 0..1 along x and z.
TEST_F(EEngineFacilitiesTest, MeshBoxesOverlapByTheirWorldBoxesAndGiveHalfTheirScaledSize) {
    // The model spans 0..1 in x and z, so a spans 0..1 and near spans 0.5..1.5, and the two
    // overlap. Far spans 3..4 and does not overlap a. The lamp is no mesh and is never reported as
    // overlapping.
    EObjectSlot* a = AddMesh("a", DV{0, 0, 0});
    EObjectSlot* near = AddMesh("near", DV{0.5f, 0, 0.5f});
    EObjectSlot* far = AddMesh("far", DV{3, 0, 0});
    EObjectSlot* lamp = AddLight("lamp");
    EXPECT_TRUE(EEngine::MeshBoxesOverlap(a, near));
    EXPECT_FALSE(EEngine::MeshBoxesOverlap(a, far));
    EXPECT_FALSE(EEngine::MeshBoxesOverlap(a, lamp));
    // A scale of 2 stretches the model to 0..2 in x and z, giving half extents of 1. The flat
    // triangle has no height, so half.y stays 0, and a light's half extents are 0.
    g_Engine.SetObjectScaling(a, DV{2, 2, 2});
    const DV half = EEngine::MeshHalfExtents(a);
    EXPECT_FLOAT_EQ(half.x, 1.0f);
    EXPECT_FLOAT_EQ(half.y, 0.0f);
    EXPECT_FLOAT_EQ(half.z, 1.0f);
    EXPECT_FLOAT_EQ(EEngine::MeshHalfExtents(lamp).x, 0.0f);
}

// One row of the table: the mesh radius, its distance along x, and the level expected.
struct LodCase {
    float radius;
    float distance;
    int level;
};

// Steps at 2, 5 and 9 radii, but never beyond 24, 60 and 94.
TEST_F(EEngineFacilitiesTest, TheLevelOfDetailFollowsTheDistanceInRadiiUpToItsCaps) {
    // For radius 1 the steps fall at 2, 5 and 9. For radius 20 they would fall at 40, 100 and 180,
    // but the caps of 24, 60 and 94 come first. So a distance of 23 gives level 0, 24 gives level
    // 1, and 94 gives level 3.
    const LodCase cases[] = {
        {1, 1.9f, 0}, {1, 2, 1},    {1, 4.9f, 1}, {1, 5, 2},    {1, 8.9f, 2}, {1, 9, 3},
        {20, 23, 0},  {20, 24, 1},  {20, 59, 1},  {20, 60, 2},  {20, 93, 2},  {20, 94, 3},
    };
    EObjectSlot* o = AddMesh("o");
    for (const LodCase& c : cases) {
        g_Engine.SetObjectPosition(o, DV{c.distance, 0, 0}, false);
        o->Mesh()->m_fRadius = c.radius;
        EXPECT_EQ(g_Engine.ChooseLevelOfDetail(o), c.level) << c.radius << " " << c.distance;
        // The chosen level is also stored on the mesh itself.
        EXPECT_EQ(o->Mesh()->m_iLodSet, c.level);
    }
}

TEST_F(EEngineFacilitiesTest, TheLightControlListNamesTheLightsWhoseRangeReachesTheObject) {
    EObjectSlot* barn = AddMesh("barn");
    // Near lies 10 away with a range of 20 and reaches the barn; far lies 100 away with a range of
    // 20 and does not. The light with the 40-character name reaches but is logged and left out.
    // Wide lies 100 away with a range of 200 and reaches, so the count is 2.
    g_Engine.SetLightRange(AddLight("near", DV{10, 0, 0}), 20);
    g_Engine.SetLightRange(AddLight("far", DV{100, 0, 0}), 20);
    g_Engine.SetLightRange(AddLight(std::string(40, 'l').c_str(), DV{1, 0, 0}), 20);
    g_Engine.SetLightRange(AddLight("wide", DV{100, 0, 0}), 200);
    EXPECT_EQ(g_Engine.BuildLightControlList(barn), 2);
    ASSERT_NE(barn->m_pLightControlParams, nullptr);
    EXPECT_STREQ(barn->m_pLightControlParams->m_szLights[0], "near");
    EXPECT_STREQ(barn->m_pLightControlParams->m_szLights[1], "wide");
    EXPECT_STREQ(barn->m_pLightControlParams->m_szLights[2], "");
    EXPECT_TRUE(Logged("Light name too long for a light-control list: "));
}

TEST_F(EEngineFacilitiesTest, TheCameraBlendGivesItsEndsAndStaysBetweenThem) {
    // Each setting holds six values. The blend factor is clamped to 0..1, so -3 gives from and 7
    // gives to.
    const EEngine::CameraSettingValues from{1.1f, 0, 0, 0, 1, 0}, to{2.1f, 4, -2, 8, 3, 1};
    EXPECT_EQ(EEngine::BlendCameraSettings(from, to, 0), from);
    EXPECT_EQ(EEngine::BlendCameraSettings(from, to, 1), to);
    EXPECT_EQ(EEngine::BlendCameraSettings(from, to, -3), from);
    EXPECT_EQ(EEngine::BlendCameraSettings(from, to, 7), to);
    const EEngine::CameraSettingValues half = EEngine::BlendCameraSettings(from, to, 0.5f);
    // 1.1 + 0.5 × (2.1 − 1.1) = 1.6, and 0 + 0.5 × (−2 − 0) = −1.
    EXPECT_FLOAT_EQ(half[0], 1.6f);
    EXPECT_FLOAT_EQ(half[2], -1.0f);
}

// Two units per second for half a second a frame, up to 3: 1, 2, 3 and there it stays, or starts over.
TEST_F(EEngineFacilitiesTest, ASlidingMeshStopsAtItsLimitOrStartsOver) {
    EObjectSlot* once = AddMesh("once", DV{0, 0, 5});
    EObjectSlot* again = AddMesh("again", DV{0, 0, 9});
    g_Engine.StartSliding(once, DV{2, 0, 0}, 3, false);
    g_Engine.StartSliding(again, DV{2, 0, 0}, 3, true);
    // A speed of 2 over a 0.5 s frame moves each mesh 1 unit per frame.
    g_Engine.m_fFrameTime = 0.5f;
    // On the third frame both meshes reach the limit of 3. Once stays there, while again returns
    // to its start x of 0 and moves on to 1.
    const float onceX[] = {1, 2, 3, 3}, againX[] = {1, 2, 0, 1};
    for (int frame = 0; frame < 4; ++frame) {
        g_Engine.UpdateSlidingObjects();
        EXPECT_FLOAT_EQ(once->m_vPosition.x, onceX[frame]) << frame;
        EXPECT_FLOAT_EQ(again->m_vPosition.x, againX[frame]) << frame;
    }
    // Once stops sliding but keeps its start x of 0, and its z of 5 is untouched because the slide
    // moves along x only.
    EXPECT_EQ(once->m_bSliding, 0);
    EXPECT_FLOAT_EQ(once->m_vStartPosition.x, 0);
    EXPECT_FLOAT_EQ(once->m_vPosition.z, 5);
}

TEST_F(EEngineFacilitiesTest, SmallServices) {
    // The array is filled beforehand with non-zero values, so four zeros afterwards show the call
    // wrote every component.
    float colour[4] = {1, 2, 3, 4};
    g_Engine.GetLightColour(AddLight("lamp"), colour);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), std::vector<float>(4, 0.0f));

    // Restarting zeroes the level time and marks it as started.
    g_Engine.m_fLevelTime = 12;
    g_Engine.RestartLevelTime();
    EXPECT_EQ(g_Engine.m_fLevelTime, 0);
    EXPECT_EQ(g_Engine.m_bLevelTimeStarted, 1);

    // Stopping a cutscene clears the fast-forward flag and logs the stop.
    g_Engine.m_bFastForward = 1;
    g_Engine.StopCutscene();
    EXPECT_EQ(g_Engine.m_bFastForward, 0);
    EXPECT_TRUE(Logged("*** Stop cutscene!"));
}

}  // namespace
