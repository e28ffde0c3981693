#pragma once
// The player's machine without a physics world: a bare truck record on an engine object, driving
// enabled, frames of a sixtieth of a second, and the opponents' records to set by hand. The
// player's steps say what they do on the console, whose log goes to the start directory: each test
// has its own.
#include "core/CoreHooks.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/Truck.h"
#include "world/EObjectSlot.h"

namespace test {

// A race opponent in the manager's slot, on its lap and that far along the player's road.
inline RuchCar& SetOpponent(int slot, int lap, double distance) {
    RuchCar& car = g_RuchMgr.m_Cars[slot];
    car.m_bActive = 1;
    car.m_iType = RuchCar::kOpponent;
    car.m_iLap = lap;
    car.m_dDistance = distance;
    car.m_dCircuit = g_Player.m_Progress.Closed() ? g_Player.m_Progress.Length() : 0.0;
    return car;
}

class PlayerFixture : public StartDirTest {
protected:
    static constexpr float kFrameTime = 1.0f / 60;

    void SetUp() override {
        StartDirTest::SetUp();
        g_CoreHooks.gameFrame = [] { return 1000u; };
        m_object.m_hTruck = &m_truck;
        g_Player.m_pVehicle = &m_object;
        g_Player.m_fFrameTime = kFrameTime;
        g_RaceStanding.Start();
        g_Player.m_iPendingGear = -2;
    }
    void TearDown() override {
        m_object.m_hTruck = nullptr;
        StartDirTest::TearDown();
    }
    void ResetGlobals() override { ResetVehiclesGlobals(); }

    EObjectSlot m_object;
    Truck m_truck;
};

}  // namespace test
