/*
 * Runs the race flock. Load makes the hen objects only on a route with opponents, parked at a
 * far-off point. Each frame, Update moves the whole flock ahead along the player's route path when
 * it is due, then runs each hen's threat test and her flee or idle step. PlaceFlock, TestThreats,
 * Flee and Idle share each hen's record (state, flee point, distance, timers) and the flock-wide
 * cluck timer; the free helpers above the class are declared for use outside it too.
 */
#include "game/CHens.h"

#include <cmath>

#include "audio/CSoundMgr.h"
#include "core/NumericHelpers.h"
#include "game/CProfileMgr.h"
#include "platform/os/Random.h"
#include "render/EFXMgr.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RuchMgr.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"
#include "world/IntersectFilters.h"

CHens g_Hens;

namespace {

constexpr const char* kFeatherEffect = "e_pioro";
constexpr const char* kCluckSound = "sounds\\hen.wav";
constexpr float kCluckDistance = 80.0f;
constexpr float kFeatherHeight = 0.3f;
constexpr float kIdleBlend = 0.2f;
constexpr float kSpreadMin = 2.0f;
constexpr float kSpreadRandom = 4.0f;
constexpr float kGroundLift = 1.0f;
constexpr float kGroundProbe = 1000.0f;

// A random 15-bit number / 65,536 with a random sign, from the generator given.
float RandomComponent(int (*draw)()) {
    // Each component takes two draws, one for the magnitude and one whose low bit gives the sign,
    // so a direction takes four draws from the generator given.
    const float magnitude = static_cast<float>(draw()) / 65536.0f;
    return (draw() & 1) ? -magnitude : magnitude;
}

void Face(HenRecord& hen, const DV& direction) { hen.m_Orientation = EOrientation::EOrientationFromDirection(&direction); }

}  // namespace

DV RandomHorizontalDirection(int (*draw)()) {
    const float x = RandomComponent(draw);
    const float z = RandomComponent(draw);
    return pmath::Normalize(DV{x, 0, z});
}

const char* RandomHenIdleClip() { return (plat::Random() & 1) ? kHenPeckClip : kHenScratchClip; }

EObjectSlot* CreateHenObject(const DV& position, float scale, uint32_t flags) {
    const DV scaling{scale, scale, scale};
    EObjectSlot* hen = g_Engine.CreateObject(OT_SKINMESH, kHenModel, flags, 0, &position, &scaling);
    if (!hen) return nullptr;
    // Every clip is read now, so no hen reads a file while the game runs.
    for (const char* clip : {kHenRunClip, kHenPeckClip, kHenScratchClip}) g_Engine.SetObjectAnimation(hen, clip, false, 0);
    return hen;
}

bool DropHenOntoGround(DV* position, EObjectSlot* object) {
    const DV from = *position + DV{0, kGroundLift, 0};
    return LevelSurfaceHit(from, from - DV{0, kGroundProbe, 0}, object, position);
}

CHens::CHens() : m_vFlockCentre{kNowhere, kNowhere, kNowhere} {}

void CHens::Load() {
    for (HenRecord& hen : m_Hens) hen = HenRecord{};
    m_vFlockCentre = DV{kNowhere, kNowhere, kNowhere};
    m_fRelocationTimer = 0;
    m_fCluckTimer = 0;
    const RouteRecord* route = g_RoutesMgr.m_pCurrentRoute;
    // With no current route, or on one without opponents, the records stay empty and HasFlock
    // stays false, so Update does nothing.
    if (!route || !route->m_bWithOpponents) return;
    // The clucks are read now, so the first one reads no file.
    g_Engine.PreloadResource(kCluckSound, 8);
    for (HenRecord& hen : m_Hens) {
        hen.m_vPosition = m_vFlockCentre;
        hen.m_pObject = CreateHenObject(m_vFlockCentre, kScale);
    }
}

void CHens::Release() {
    for (HenRecord& hen : m_Hens) {
        if (hen.m_pObject) g_Engine.DeleteObject(hen.m_pObject);
        hen.m_pObject = nullptr;
    }
}

bool CHens::HasFlock() const {
    for (const HenRecord& hen : m_Hens)
        if (hen.m_pObject) return true;
    return false;
}

void CHens::Update() {
    if (!HasFlock()) return;
    const float dt = g_Engine.m_fFrameTime;
    m_fRelocationTimer += dt;
    const bool onPath = g_Player.m_Progress.HasRoad();
    // The timer resets only in PlaceFlock, so once two seconds have passed the flock moves on the
    // first frame the player is on a path and more than 90 from it. The far-off starting centre
    // makes that first move come as soon as this holds.
    if (m_fRelocationTimer > kRelocationSeconds && onPath &&
        pmath::Length(m_vFlockCentre - g_Player.m_vPosition) > kFlockAhead)
        PlaceFlock();
    m_fCluckTimer -= dt;
    for (HenRecord& hen : m_Hens)
        if (hen.m_pObject) UpdateHen(hen, dt);
}

void CHens::PlaceFlock() {
    m_fRelocationTimer = 0;
    const RouteProgress& road = g_Player.m_Progress;
    double ahead = road.Distance() + kFlockAhead;
    // Past the route's end the point wraps: on a route of length 1000, a player at 950 puts the
    // flock at 1040, which wraps to 40.
    if (ahead > road.Length()) ahead = std::fmod(ahead, road.Length());
    road.At(ahead, &m_vFlockCentre, nullptr);
    DropHenOntoGround(&m_vFlockCentre, nullptr);
    for (HenRecord& hen : m_Hens) {
        if (!hen.m_pObject) continue;
        // Where a hen stands decides whether a machine scares her, and so the profile's count:
        // those draws are the rules', which nothing cosmetic takes from.
        const DV direction = RandomHorizontalDirection(plat::RulesRandom);
        const float distance = kSpreadMin + RulesRandomFloat(kSpreadRandom);
        hen.m_vPosition = m_vFlockCentre + direction * distance;
        DropHenOntoGround(&hen.m_vPosition, hen.m_pObject);
        Face(hen, RandomHorizontalDirection());
        Move(hen);
        g_Engine.SetObjectAnimation(hen.m_pObject, RandomHenIdleClip(), false, kIdleBlend);
    }
}

void CHens::TestThreats(HenRecord& hen, const DV& player) const {
    const float toPlayer = pmath::Length(player - hen.m_vPosition);
    if (toPlayer < kScareDistance) {
        if (hen.m_bScared == HenRecord::kCalm) hen.m_bScared = HenRecord::kScared;
        hen.m_vFleeFrom = player;
        hen.m_fFleeDistance = toPlayer;
    } else if (toPlayer > kCalmDistance) {
        hen.m_bScared = HenRecord::kCalm;
    }
    for (const RuchCar& car : g_RuchMgr.m_Cars) {
        if (!car.m_bActive) continue;
        const float toCar = pmath::Length(car.m_vPosition - hen.m_vPosition);
        // A scared hen switches only to a car nearer than her current threat, while a calm one is
        // scared by any car within 8. Example: a calm hen far from the player, with cars at 5 and
        // 3, flees from the one at 3 in either order.
        if (hen.m_bScared != HenRecord::kCalm) {
            if (toCar >= hen.m_fFleeDistance) continue;
        } else {
            if (toCar >= kCarScareDistance) continue;
            hen.m_bScared = HenRecord::kScared;
        }
        hen.m_vFleeFrom = car.m_vPosition;
        hen.m_fFleeDistance = toCar;
    }
}

void CHens::UpdateHen(HenRecord& hen, float dt) {
    const bool wasScared = hen.m_bScared != HenRecord::kCalm;
    TestThreats(hen, g_Player.m_vPosition);
    hen.m_fEffectTimer += dt;
    if (hen.m_bScared != HenRecord::kCalm)
        Flee(hen, wasScared, dt);
    else
        Idle(hen, wasScared);
}

void CHens::Flee(HenRecord& hen, bool wasScared, float dt) {
    // A run starts only on the frame the hen leaves the calm state, so each start counts once, and
    // counts again after she calms and is scared anew.
    if (!wasScared) {
        g_Engine.SetObjectAnimation(hen.m_pObject, kHenRunClip, true, kIdleBlend);
        if (g_ProfileMgr.m_pCurrentProfile) ++g_ProfileMgr.m_pCurrentProfile->m_Achievements.m_uHensScared;
        hen.m_bScared = HenRecord::kRunning;
    }
    // Feathers fly only while the threat is within 6, and at most once per 0.2 seconds for each
    // hen.
    if (hen.m_fFleeDistance < kScareDistance && hen.m_fEffectTimer > kFeatherSeconds) {
        const DV at = hen.m_vPosition + DV{0, kFeatherHeight, 0};
        g_FXMgr.AddFXByName(kFeatherEffect, &at, nullptr);
        hen.m_fEffectTimer = 0;
    }
    // Straight away across the ground: the ground probe sets the height.
    DV away = hen.m_vPosition - hen.m_vFleeFrom;
    away.y = 0;
    const float length = pmath::Length(away);
    // When the threat is straight above the hen or at her point, the length is zero: the direction
    // becomes zero, so she keeps her place and her facing.
    hen.m_vRunDirection = away * (1.0f / (length > 0 ? length : 1.0f));
    hen.m_vPosition = hen.m_vPosition + hen.m_vRunDirection * (kRunSpeed * dt);
    DropHenOntoGround(&hen.m_vPosition, hen.m_pObject);
    if (length > 0) Face(hen, hen.m_vRunDirection);
    Move(hen);
    if (m_fCluckTimer < 0) {
        g_SoundMgr.PlaySound3DAt(kCluckSound, &hen.m_vPosition, kCluckDistance);
        m_fCluckTimer = 0.3f + RandomFloat(0.5f);
    }
}

void CHens::Idle(HenRecord& hen, bool wasScared) {
    // A calm hen picks a new scratch or peck clip only when her current clip ends; a hen that has
    // just calmed drops the run clip at once.
    if (!wasScared && !g_Engine.IsObjectAnimationFinished(hen.m_pObject)) return;
    g_Engine.SetObjectAnimation(hen.m_pObject, RandomHenIdleClip(), false, kIdleBlend);
}

void CHens::Move(HenRecord& hen) {
    g_Engine.SetObjectTransform(hen.m_pObject, hen.m_vPosition, hen.m_Orientation, false, false);
}
