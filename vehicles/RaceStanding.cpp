/*
 * Keeps the run's phase and the player's place in the race, shared through g_RaceStanding.
 * BeginCountdown, Start, Finish and Lose move the phase forward, and each one ignores a call made
 * in the wrong phase. Update sets the place from the active opponents in g_RuchMgr that are
 * further along than the player. Finish and Lose freeze the place, and BookResult hands out the
 * result only once.
 */
#include "vehicles/RaceStanding.h"

#include <algorithm>

#include "vehicles/CPlayer.h"
#include "vehicles/RuchMgr.h"
#include "world/CRoutesMgr.h"

RaceStanding g_RaceStanding;

void RaceStanding::Reset() {
    m_ePhase = Phase::Waiting;
    m_bCountedDown = false;
    m_bBooked = false;
}

void RaceStanding::BeginCountdown() {
    if (m_ePhase != Phase::Waiting) return;
    m_ePhase = Phase::Countdown;
    m_bCountedDown = true;
}

void RaceStanding::Start() {
    if (!Released()) m_ePhase = Phase::Racing;
}

void RaceStanding::Update() {
    if (!Began() || Over()) return;
    const RouteRecord* route = g_RoutesMgr.m_pCurrentRoute;
    if (!route || !route->m_bWithOpponents) {
        m_iPlace = m_iMachines = -1;
        return;
    }
    const double player = PlayerAlong();
    // The player counts as one machine, and a car level with the player is not ahead: with three
    // opponents, one of them further along, machines is 4 and place is 2.
    int32_t machines = 1, ahead = 0;
    for (const RuchCar& car : g_RuchMgr.m_Cars) {
        if (!car.m_bActive || car.m_iType != RuchCar::kOpponent) continue;
        ++machines;
        if (AlongOf(car) > player) ++ahead;
    }
    m_iMachines = machines;
    m_iPlace = 1 + ahead;
}

void RaceStanding::Finish(int32_t place) {
    if (Over()) return;
    m_ePhase = Phase::Finished;
    m_iPlace = place;
}

void RaceStanding::Lose() {
    if (Over()) return;
    m_ePhase = Phase::Lost;
    m_iPlace = 0;
}

bool RaceStanding::BookResult() {
    if (!Finished() || m_bBooked) return false;
    m_bBooked = true;
    return true;
}

// A finish in place 0 or 4 gives -1.
int32_t RaceStanding::ResultPlace() const { return Finished() && m_iPlace >= 1 && m_iPlace <= 3 ? m_iPlace : -1; }

double RaceStanding::PlayerAlong() { return g_Player.m_Progress.Along(); }

double RaceStanding::AlongOf(const RuchCar& car) { return RouteProgress::AlongOf(car.m_iLap, car.m_dDistance, car.m_dCircuit); }

double RaceStanding::LeaderAlong() const {
    // Stays -1 when there is no active opponent.
    double leader = -1;
    for (const RuchCar& car : g_RuchMgr.m_Cars)
        if (car.m_bActive && car.m_iType == RuchCar::kOpponent) leader = std::max(leader, AlongOf(car));
    return leader;
}
