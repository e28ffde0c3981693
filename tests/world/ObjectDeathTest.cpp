// Deaths of objects: the death's steps, the objects a death brings to its place, explosions that
// hurt what they reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "mesh/EMesh.h"
#include "world/CollisionFixture.h"
#include "world/WorldFixture.h"

namespace {

using test::WorldTest;

// Fixture for the death tests. It installs the collision hooks so the wall model can block
// explosions, writes the wall and wreck models, and uses half-second frames.
class ObjectDeath : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        test::InstallCollisionHooks();
        // A wall across the x axis at x = 0.
        WriteFile("m\\wall.x", test::SolidQuad({0, -20, -20}, {0, 40, -20}, {0, 40, 40}, {0, -20, 40}));
        WriteFile("m\\wreck.x", test::kTriangleModel);
        // With 0.5 s per update, a 0.6 s dying delay ends on the second update and a 2.5 s pause
        // ends on the fifth.
        g_Engine.m_fFrameTime = 0.5f;
    }

    // A mesh that can die, with its death block filled by the caller.
    static EObjectSlot* Mortal(const char* name, DV at, float hitPoints,
                               void (*fill)(strDeathParams&) = [](strDeathParams&) {}) {
        EObjectSlot* o = AddMesh(name, at);
        strDeathParams d;
        d.m_bEnabled = 1;
        d.m_fInitialHitPoints = hitPoints;
        fill(d);
        g_Engine.SetDeathParams(o, &d);
        return o;
    }
};

// Damage falls with the distance from the blast; a wall between them spares the object.
TEST_F(ObjectDeath, AnExplosionHurtsByDistanceAndSparesWhatIsBehindAWall) {
    const DV blast{-50, 0, 0};
    AddMesh("wall", DV{}, "m\\wall.x");
    // The expected damage falls by 1.875 per unit of distance: 450 at 80, 300 at 160, 37.5 at 300.
    // It reaches zero at 320, so the object at 330 is untouched.
    struct Case {
        const char* name;
        DV at;
        float hitPointsAfter;
    } cases[] = {
        {"near", DV{-50, 0, 80}, 1000 - 450},
        {"middle", DV{-50, 0, -160}, 1000 - 300},
        {"edge", DV{-50, 300, 0}, 1000 - 37.5f},
        {"beyond", DV{-50, 0, 330}, 1000},
        {"behind the wall", DV{50, 0, 0}, 1000},
    };
    for (const Case& c : cases) Mortal(c.name, c.at, 1000);
    // The object at distance 100 has explosion damage switched off and keeps all 1000 hit points.
    Mortal("deaf", DV{-50, 0, 100}, 1000, [](strDeathParams& d) { d.m_bExplosionDamage = 0; });

    g_Engine.ApplyExplosion(blast, 1.0f);
    // The object behind the wall is at distance 100, but the wall between it and the blast leaves
    // it at 1000.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(g_Engine.FindObject(c.name, true)->m_fHitPoints, c.hitPointsAfter) << c.name;
    EXPECT_FLOAT_EQ(g_Engine.FindObject("deaf", true)->m_fHitPoints, 1000);
}

// An explosion that takes the last hit points starts the dying, which ends in the death once its
// delay has passed; a one-hit object (a pane of glass) breaks whatever the strength, even behind
// a wall; a threshold object dies as soon as the other falls below the threshold.
TEST_F(ObjectDeath, AnExplosionStartsDyingOneHitsAndThresholdDeaths) {
    AddMesh("wall", DV{}, "m\\wall.x");
    // At distance 160 the barrel takes 300 damage against its 100 hit points, so it starts dying.
    EObjectSlot* barrel = Mortal("barrel", DV{-50, 0, 160}, 100);
    EObjectSlot* pane = Mortal("pane", DV{50, 0, 0}, 1000, [](strDeathParams& d) { d.m_OneHit.m_iOneHit = 1; });
    // The tower takes 450 damage at distance 80 and keeps 550. That is below its 600 threshold, so
    // the object it names, flag, is killed.
    EObjectSlot* tower = Mortal("tower", DV{-50, 0, 80}, 1000, [](strDeathParams& d) {
        std::strcpy(d.m_szKillIfHPLessThanObject, "flag");
        d.m_fKillIfHPLessThanHP = 600;
    });
    // The flag has 1e6 hit points and takes only 37.5 at distance 300, so its death can come only
    // from the tower's threshold.
    EObjectSlot* flag = Mortal("flag", DV{-50, 0, -300}, 1e6f);

    g_Engine.ApplyExplosion(DV{-50, 0, 0}, 1.0f);
    EXPECT_EQ(barrel->m_bDying, 1);
    EXPECT_FLOAT_EQ(barrel->m_fDyingDelay, 0.6f);
    // The pane is behind the wall, but being one-hit it still breaks: its hit points go to -1 and
    // it starts dying.
    EXPECT_FLOAT_EQ(pane->m_fHitPoints, -1.0f);
    EXPECT_EQ(pane->m_bDying, 1);
    EXPECT_EQ(tower->m_bDying, 0);
    EXPECT_EQ(flag->m_bDead, 1);

    g_EngineObject.Update();
    // 0.5 s of the 0.6 s delay has passed, with 0.1 s still left.
    EXPECT_EQ(barrel->m_bDead, 0);
    g_EngineObject.Update();
    // The second half-second passes the delay, so the barrel is dead and carries FLAG_DEAD.
    EXPECT_EQ(barrel->m_bDead, 1);
    EXPECT_EQ(barrel->m_uFlags & FLAG_DEAD, FLAG_DEAD);
}

TEST_F(ObjectDeath, ADeathRunsItsStepsOnceAndWaitsForItsVariable) {
    // Debug mode logs the refused death and the hand-over.
    g_Settings.m_iDebug = 1;
    EObjectSlot* bridge = Mortal("bridge", DV{}, 1, [](strDeathParams& d) {
        std::strcpy(d.m_szHandleDeathIf, "charges_set");
        std::strcpy(d.m_szConsolePrint, "The bridge falls");
        std::strcpy(d.m_szSetWhenDead, "bridge_down");
        // Slot 1 turns on the hand-over to siren, whose own block then sets siren_on.
        d.m_bAnimationAndHandOver[1] = 1;
        std::strcpy(d.m_szActivateObjectName, "siren");
        d.m_bDeleteOnDeath = 1;
    });
    EObjectSlot* siren = AddLight("siren");
    strActionParams a;
    a.m_uEnabled = 1;
    std::strcpy(a.m_szDefaultSet, "siren_on");
    g_Engine.SetActionParams(siren, &a);

    g_EngineObject.HandleDeath(bridge);
    // charges_set is missing, so the death is refused and the bridge stays alive.
    EXPECT_TRUE(Logged("Wymagana zmienna charges_set ale nie ustawiona!"));
    EXPECT_EQ(bridge->m_bDead, 0);
    g_GameAI.SetVariable("charges_set", nullptr);
    g_EngineObject.HandleDeath(bridge);
    EXPECT_EQ(bridge->m_bDead, 1);
    EXPECT_TRUE(Logged("The bridge falls"));
    EXPECT_TRUE(Logged("Przekazuje akcje na siren"));
    EXPECT_TRUE(g_GameAI.IsSet("siren_on"));
    EXPECT_TRUE(g_GameAI.IsSet("bridge_down"));
    // Delete-on-death only marks the bridge for deletion; the object is still there.
    EXPECT_EQ(bridge->m_bToDelete, 1);

    g_GameAI.UnsetVariable("bridge_down", nullptr);
    // bridge_down was cleared first, so it staying unset proves the death's steps did not run
    // again.
    g_EngineObject.HandleDeath(bridge);  // the dead do not die again
    EXPECT_FALSE(g_GameAI.IsSet("bridge_down"));
}

// Without a replacement mesh the object itself falls: along its front, plus the impulse.
TEST_F(ObjectDeath, AFallWithoutAReplacementSetsTheObjectFalling) {
    EObjectSlot* crate = Mortal("crate", DV{}, 1, [](strDeathParams& d) {
        d.m_bFallWithPhysics = 1;
        d.m_vAddSpeed = DV{0, 3, 0};
    });
    g_EngineObject.HandleDeath(crate);
    EXPECT_EQ(crate->m_bFalling, 1);
    // The {0, 3, 0} comes from m_vAddSpeed; the remaining {0, 0, 1} comes from the object's front.
    EXPECT_EQ(crate->m_vFallVelocity, (DV{0, 3, 1}));

    // The next object pass starts the fall: a light body, pushed off with that velocity.
    static DV push;
    g_WorldHooks.applyImpulseToObject = [](EObjectSlot* o, const DV& impulse) {
        test::Record("applyImpulseToObject " + test::Name(o));
        push = impulse;
    };
    g_WorldHooks.createObjectBody = [](EObjectSlot* o, const RigidBodyPhysicsParams*) {
        test::Record("createObjectBody " + test::Name(o));
        // The object is used as its own non-null body pointer.
        o->m_pPhysicsBody = o;
    };
    // Calls recorded so far are dropped, so only this update's calls are searched.
    TakeCalls();
    g_EngineObject.Update();
    EXPECT_EQ(crate->m_bFalling, 0);
    EXPECT_EQ(crate->Mesh()->m_RigidBodyPhysics.m_uBodyKind, 2u);
    // The fall turns the mesh into a body of kind 2 with mass 4.
    EXPECT_EQ(crate->Mesh()->m_RigidBodyPhysics.m_fMass, 4.0f);
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "createObjectBody crate"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "applyImpulseToObject crate"), calls.end());
    EXPECT_EQ(push, (DV{0, 3, 1}));
    // The placeholder body pointer is cleared once the checks are done.
    crate->m_pPhysicsBody = nullptr;
}

TEST_F(ObjectDeath, AKillTargetDiesAtOnceOrAfterItsDelay) {
    auto killer = [](const char* name, float delay) {
        EObjectSlot* o = Mortal(name, DV{}, 1, [](strDeathParams& d) {
            d.m_bKillTarget = 1;
            std::strcpy(d.m_szDestroyObjectName, "target");
        });
        // The pause is set after Mortal because its fill can't capture delay.
        o->m_pDeathParams->m_fDestroyOtherPause = delay;
        return o;
    };
    EObjectSlot* now = killer("now", 0);
    EObjectSlot* target = Mortal("target", DV{50, 0, 0}, 1);
    g_EngineObject.HandleDeath(now);
    EXPECT_TRUE(Logged("Zabijam obiekt target"));
    EXPECT_EQ(target->m_bDead, 1);

    // The dead target is replaced by a fresh one of the same name for the delayed round.
    g_Engine.DeleteObject(target);
    target = Mortal("target", DV{50, 0, 0}, 1);
    EObjectSlot* later = killer("later", 2.5f);
    g_EngineObject.HandleDeath(later);
    EXPECT_TRUE(Logged("Wlaczam oczekiwanie na smierc dla target"));
    // Four half-second updates make 2.0 s, short of 2.5, so the target still lives.
    for (int i = 0; i < 4; ++i) g_EngineObject.Update();
    EXPECT_EQ(target->m_bDead, 0);
    // The fifth update reaches 2.5 s and the target dies.
    g_EngineObject.Update();
    EXPECT_EQ(target->m_bDead, 1);
}

// A replacement named longer than a model name may be is refused, not cut into another file.
TEST_F(ObjectDeath, AReplacementMeshTakesThePlaceOrIsRefusedWhenItsNameIsTooLong) {
    EObjectSlot* barrel = Mortal("barrel", DV{5, 0, 5}, 1, [](strDeathParams& d) {
        std::strcpy(d.m_szCreateMeshOnDeath, "m\\wreck.x");
        std::strcpy(d.m_szCreatedMeshName, "wreck");
        d.m_bCreatedMeshDisappears = 1;
        d.m_fTimeToDisappearCreatedMesh = 4;
    });
    g_EngineObject.HandleDeath(barrel);
    EObjectSlot* wreck = g_Engine.FindObject("wreck", true);
    ASSERT_NE(wreck, nullptr);
    // The wreck takes the barrel's position, is marked as spawned, and isn't dead.
    EXPECT_EQ(wreck->m_vPosition, (DV{5, 0, 5}));
    EXPECT_EQ(wreck->m_bSpawned, 1);
    EXPECT_EQ(wreck->m_uFlags & FLAG_DEAD, 0u);
    EXPECT_FLOAT_EQ(wreck->Mesh()->m_fDisappearTime, 4);
    EXPECT_TRUE(Logged("Podmieniony mesh ma name wreck"));

    // The name is 144 characters: two for the folder, 140 w's and two for the extension.
    const std::string longName = "m\\" + std::string(140, 'w') + ".x";
    EObjectSlot* crate = Mortal("crate", DV{}, 1, [](strDeathParams&) {});
    std::strcpy(crate->m_pDeathParams->m_szCreateMeshOnDeath, longName.c_str());
    int before = g_Engine.TotalObjects;
    g_EngineObject.HandleDeath(crate);
    EXPECT_TRUE(Logged("Failed to create mesh"));
    // No object is added when the replacement is refused, yet the crate still dies.
    EXPECT_EQ(g_Engine.TotalObjects, before);
    EXPECT_EQ(crate->m_bDead, 1);
}

// The named objects come to the dying object's place, moved or copied; missing ones are named.
TEST_F(ObjectDeath, TeleportOnDeathMovesOrCopiesTheNamedObjects) {
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
        EObjectSlot* chest = Mortal("chest", DV{30, 0, 30}, 1, [](strDeathParams& d) {
            d.m_bTeleportObjectsHere = 1;
            // Names sit in slots 0, 4 and 9, so gaps between slots are skipped. nobody doesn't
            // exist and is reported by name.
            std::strcpy(d.m_szTeleportNames[0], "coin");
            std::strcpy(d.m_szTeleportNames[4], "nobody");
            std::strcpy(d.m_szTeleportNames[9], "gem");
        });
        chest->m_pDeathParams->m_bTeleportCopy = copy ? 1 : 0;
        EObjectSlot* coin = AddMesh("coin", DV{0, -80, 0});
        g_Engine.SetObjectFlags(coin, 0, FLAG_VISIBLE);
        strActionParams a;
        a.m_uEnabled = 1;
        std::strcpy(a.m_szConsolePrint, "Coin!");
        g_Engine.SetActionParams(coin, &a);
        EObjectSlot* gem = AddMesh("gem", DV{0, -80, 10});
        // Copying must add one object for coin and one for gem; moving adds none.
        int before = g_Engine.TotalObjects;

        g_EngineObject.HandleDeath(chest);
        EXPECT_TRUE(Logged("TeleportObjectHereOnDeath from chest can't find nobody"));
        EXPECT_EQ(g_Engine.TotalObjects, before + (copy ? 2 : 0));
        for (const char* name : {"coin", "gem"}) {
            int here = 0;
            // Exactly one object of each name must stand at the chest's position. It must be
            // visible and have its start position moved there too.
            for (EObjectSlot& o : g_Engine.m_Objects)
                if (o.m_bUsed && std::strcmp(o.m_szName, name) == 0 && o.m_vPosition == (DV{30, 0, 30})) {
                    ++here;
                    EXPECT_EQ(o.m_uFlags & FLAG_VISIBLE, FLAG_VISIBLE);
                    EXPECT_EQ(o.m_vStartPosition, (DV{30, 0, 30}));
                }
            EXPECT_EQ(here, 1) << name;
        }
        // The originals move only when they are not copied.
        EXPECT_EQ(coin->m_vPosition == (DV{30, 0, 30}), !copy);
        EXPECT_EQ(gem->m_vPosition == (DV{30, 0, 30}), !copy);
        if (copy) {
            // The test expects the coin's copy in the slot right after gem.
            EObjectSlot* copied = &g_Engine.m_Objects[gem->m_uIndex + 1];
            ASSERT_NE(copied->m_pActionParams, nullptr);  // the coin's copy carries its own actions
            // The copy has its own action block, not a pointer shared with the coin, but its
            // contents are the same.
            EXPECT_NE(copied->m_pActionParams, coin->m_pActionParams);
            EXPECT_STREQ(copied->m_pActionParams->m_szConsolePrint, "Coin!");
        }
    }
}

}  // namespace
