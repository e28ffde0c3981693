// The effect kinds with steps of their own: blood drops that stain the ground, tracers that stop
// where they hit, bullet shells that bounce, falling bombs, shells and rockets that explode where
// they hit, mortar explosions chosen by the ground, effects placed by their owner, the ground
// test, the fire sound, light sprites hidden by what stands before them, spinning sprites, and
// the colour and alpha keys over an instance's life.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/NumericHelpers.h"
#include "core/StringHelpers.h"
#include "render/EFXMgr.h"
#include "render/ERenderer.h"
#include "render/RenderHooks.h"

namespace {

using angles::kTwoPi;

// Fills an EffectSegment from its arguments and asks the effect-segment hook for the first hit
// along it. Query fields not set here keep their defaults, and range is 5000 unless given.
bool Segment(const DV& from, const DV& to, EffectRay ray, EffectHit& hit, const DrawVisibility* ignore = nullptr,
             float range = 5000.0f) {
    EffectSegment query;
    query.from = from;
    query.to = to;
    query.ray = ray;
    query.ignore = ignore;
    query.range = range;
    return g_RenderHooks.effectSegment(query, hit);
}

// A key's value between keys: at t of the life, by the keys' times (two keys: straight from the
// first to the second); the last key holds after the last time.
template <class Value, class Mix>
Value AtTime(const Value* keys, const float* times, uint32_t count, float t, Mix mix) {
    // With zero or one key, the first slot is the value for the whole life.
    if (count <= 1) return keys[0];
    // With two keys the times are not read and t itself is the blend factor, clamped to 0..1. For
    // example, t 0.25 gives a quarter of the way from keys[0] to keys[1].
    if (count == 2) return mix(keys[0], keys[1], t < 0 ? 0.0f : (t > 1 ? 1.0f : t));
    for (uint32_t k = 0; k + 1 < count; ++k) {
        // Spans ending before t are skipped, and the first span whose end time is at or past t
        // holds it. With times 0, 0.5, 1 and t 0.75, k 0 is skipped and k 1 gives f = (0.75 - 0.5)
        // / 0.5 = 0.5.
        if (times[k + 1] < t) continue;
        float span = times[k + 1] - times[k];
        // A span of zero length (two equal times) jumps straight to its later key instead of
        // dividing by zero.
        float f = span > 0 ? (t - times[k]) / span : 1.0f;
        return mix(keys[k], keys[k + 1], f < 0 ? 0.0f : (f > 1 ? 1.0f : f));
    }
    return keys[count - 1];
}

// The mortar explosion that suits a ground material.
const char* MortarEffect(uint32_t material) {
    // Sand and coal choose one explosion; every other material, including the cement fallback,
    // chooses the other.
    return material == MATERIAL_SAND || material == MATERIAL_COAL ? "z_wybuch_mozdzierz_piasek"
                                                                  : "z_wybuch_mozdzierz_cement_caly";
}

}  // namespace

// Packs the instance's alpha at life fraction t into the top byte and VectorToRGB of its colour
// into the bytes below.
uint32_t InterpolateKeys(const EFXInstance& fx, float t) {
    // Both counts are capped at kKeys, so a larger stored count never reads past the key arrays.
    uint32_t colours = fx.m_uColorCount < EFXDefinition::kKeys ? fx.m_uColorCount : EFXDefinition::kKeys;
    uint32_t alphas = fx.m_uAlphaCount < EFXDefinition::kKeys ? fx.m_uAlphaCount : EFXDefinition::kKeys;
    float alpha = AtTime(fx.m_fAlphas, fx.m_fAlphaTimes, alphas, t, [](float a, float b, float f) { return a + (b - a) * f; });
    DV colour = AtTime(fx.m_vColors, fx.m_fColorTimes, colours, t,
                       [](const DV& a, const DV& b, float f) { return a + (b - a) * f; });
    return ChannelByte(alpha) << 24 | VectorToRGB(&colour, false);
}

// Returns 0 for no hit, 1 for a hit that is not solid and 2 for a solid one. On a hit, *from
// becomes the hit point and *to the surface normal, so callers read the contact from `from` and
// must not reuse `to` as an end point.
int IntersectSegmentFiltered(DV* from, DV* to, const DrawVisibility* ignore, bool skipClass4,
                             const DrawVisibility* ignore2, bool skipClass2And32, bool skipClass16, bool flag) {
    if (!from || !to) return 0;
    // A segment whose x, y and z differences sum to under 1 counts as no hit without asking the
    // hook, and both points stay unchanged.
    if (std::fabs(from->x - to->x) + std::fabs(from->y - to->y) + std::fabs(from->z - to->z) < 1.0f) return 0;
    EffectSegment query;
    query.from = *from;
    query.to = *to;
    query.ray = EffectRay::Configurable;
    query.ignore = ignore;
    query.ignore2 = ignore2;
    query.skipClass4 = skipClass4;
    query.skipClass2And32 = skipClass2And32;
    query.skipClass16 = skipClass16;
    query.flag = flag;
    EffectHit hit;
    if (!g_RenderHooks.effectSegment(query, hit)) return 0;
    *from = hit.point;
    *to = hit.normal;
    return hit.solid ? 2 : 1;
}

// ---- Spawned by code ---------------------------------------------------------------------------

EFXInstance* EFXMgr::AddBomb(const DV& position, const DV& direction) {
    // Builds a one-off mesh definition on the stack and hands it to AddFX. Setting m_bBigBomb is
    // what makes StepOwnRoutine step the result with StepBigBomb.
    EFXDefinition bomb;
    CopyBounded(bomb.m_szName, "bomba");
    bomb.m_uType = FX_MESH;
    CopyBounded(bomb.m_szFileNames[0], "prefabs\\special\\bomba.x");
    bomb.m_uFileNameCount = 1;
    bomb.m_vScale = DV{0.7f, 0.7f, 0.7f};
    bomb.m_bBigBomb = 1;
    bomb.m_fLifeTime = 10.0f;
    bomb.m_vPos = position;
    // Speed is 220 along the direction's x and z plus a fixed 80 downward; the direction's y is
    // ignored. So (1, 0, 0) gives a velocity of (220, -80, 0).
    bomb.m_vVel = DV{220.0f * direction.x, -80.0f, 220.0f * direction.z};
    bomb.m_Orientation = EOrientation::EOrientationFromDirection(&direction);
    return AddFX(&bomb, nullptr, nullptr, false);
}

// The big explosion skips the ground test. Small ones probe 48 units straight down through static
// meshes, choose by the material under the hit, or use the air effect when nothing is hit.
void EFXMgr::AddMortarExplosion(const DrawVisibility* ignore, const DV& position, bool big) {
    const char* name = "z_wybuch_mozdzierz_big";
    if (!big) {
        EffectHit hit;
        if (Segment(position, position - DV{0.0f, 48.0f, 0.0f}, EffectRay::StaticMeshes, hit, ignore)) {
            const strtexture* texture = g_Renderer.GetTexture(hit.textureId);
            // A hit whose texture id finds no texture is treated as cement.
            name = MortarEffect(texture ? texture->m_uMaterial : MATERIAL_CEMENT);
        } else {
            name = "z_wybuch_mozdzierz_powietrze";
        }
    }
    AddFXByName(name, &position, nullptr);
}

// ---- Steps of their own ------------------------------------------------------------------------

bool EFXMgr::StepOwnRoutine(EFXInstance& fx, bool& ended) {
    // Returns true when this routine took the frame, false to leave the instance to the ordinary
    // step. `ended` is written only by the rocket, shell and bomb branches.
    if (fx.m_uType == FX_PLACED) {
        StepPlaced(fx);
        return true;
    }
    // For instances that stop on the ground, being under the ground height claims the frame before
    // any motion, so the rocket, shell and bomb steps do not run then.
    if (fx.m_bStopOnGround && StepGroundTest(fx)) return true;
    if (fx.m_bRocket) ended = StepRocket(fx);
    else if (fx.m_bShell) ended = StepShell(fx);
    else if (fx.m_bBigBomb) ended = StepBigBomb(fx);
    else return false;
    return true;
}

// Its owner moves it: only its direction of motion follows.
void EFXMgr::StepPlaced(EFXInstance& fx) {
    ShiftTrail(fx);
    DV motion = fx.m_vPosition - fx.m_vTrail[1];
    // A zero difference between the position and m_vTrail[1] keeps the old frame, since no
    // direction can be built from it.
    if (!(motion == DV{})) RebuildFrame(fx, motion);
    fx.m_vDrawPosition = fx.m_vPosition;
}

bool EFXMgr::StepGroundTest(EFXInstance& fx) {
    // The ground height is found once per instance and cached. A probe 80 units down with the
    // NotClass128 ray sets it 0.75 above the hit; no hit sets -FLT_MAX, so the test below never
    // trips.
    if (!fx.m_bGroundKnown) {
        EffectHit hit;
        bool ground = Segment(fx.m_vPosition, fx.m_vPosition - DV{0.0f, 80.0f, 0.0f}, EffectRay::NotClass128, hit);
        fx.m_fGroundHeight = ground ? hit.point.y + 0.75f : -FLT_MAX;
        fx.m_bGroundKnown = 1;
    }
    return fx.m_vPosition.y < fx.m_fGroundHeight;
}

void EFXMgr::StepBulletShell(EFXInstance& fx) {
    if (!fx.m_bMove) return;
    const float dt = m_fFrameStep;
    // `next` uses the velocity from before this frame's gravity.
    DV next = fx.m_vPosition + fx.m_vVelocity * dt;
    fx.m_vVelocity.y -= fx.m_fGravity * dt;
    const DrawVisibility* own = fx.m_pMeshObject;
    // Until its ground is known the shell flies freely, testing each frame's segment. The ground
    // search starts on the first hit, or at once when it falls nearly straight down: horizontal
    // speed under 0.55 of the fall speed, e.g. (0.2, -1, 0.3) gives 0.5 < 0.55.
    if (!fx.m_bShellGroundKnown) {
        DV& v = fx.m_vVelocity;
        bool dropping = v.y < 0 && std::fabs(v.x) + std::fabs(v.z) < 0.55f * std::fabs(v.y);
        if (!dropping) {
            DV from = fx.m_vPosition, to = next;
            if (!IntersectSegmentFiltered(&from, &to, own, true, fx.m_pExcluded, true, false, false)) {
                fx.m_vPosition = next;
                if (own) g_RenderHooks.moveObject(own, fx.m_vPosition);
                return;
            }
        }
        // Horizontal motion stops, and the ground is sought from 0.3 above the shell to 19.7 below
        // it. The rest height is 0.02 above the hit, or 119.7 below the shell when nothing is
        // found.
        v.x = v.z = 0;
        DV from = fx.m_vPosition + DV{0.0f, 0.3f, 0.0f};
        DV to = from - DV{0.0f, 20.0f, 0.0f};
        float below = to.y - 100.0f;
        fx.m_fShellGround = IntersectSegmentFiltered(&from, &to, own, true, fx.m_pExcluded, true, false, true)
                                ? from.y + 0.02f
                                : below;
        fx.m_bShellGroundKnown = 1;
    }
    // Recomputed with the velocity after gravity and with the horizontal speed zeroed.
    next = fx.m_vPosition + fx.m_vVelocity * dt;
    if (next.y > fx.m_fShellGround) {
        fx.m_vPosition = next;
    } else if (fx.m_vVelocity.y < -1.5f) {
        fx.m_vPosition.y += 0.03f;
        fx.m_vVelocity.y *= -0.35f;
        g_RenderHooks.playSound3D("sounds\\weapons\\luska1.wav", fx.m_vPosition, 20.0f);
    } else {
        fx.m_vPosition.y = fx.m_fShellGround;
        fx.m_bMove = 0;
    }
    if (own) g_RenderHooks.moveObject(own, fx.m_vPosition);
}

// Returns true when the drop hits something this frame and false while it is still falling.
// Gravity is applied before the move is traced.
bool EFXMgr::StepBloodDrop(EFXInstance& fx) {
    const float dt = m_fFrameStep;
    fx.m_vVelocity.y -= fx.m_fGravity * dt;
    DV from = fx.m_vPosition;
    DV to = from + fx.m_vVelocity * dt;
    EffectHit hit;
    if (!Segment(from, to, EffectRay::BloodDrop, hit)) {
        fx.m_vPosition = fx.m_vDrawPosition = to;
        return false;
    }
    // A stain is tried only on surfaces with a normal y of at least 0.75, only while
    // m_uBloodGroundCount is nonzero, and not when the hit has both an object and a paint target.
    if (hit.normal.y >= 0.75f && m_uBloodGroundCount > 0 && !(hit.object && hit.paintTarget)) TestStain(hit.point);
    return true;
}

// A stain only where the ground is flat under all of it: four probes around the point must meet
// the ground within 0.1 of its height.
void EFXMgr::TestStain(const DV& point) {
    // Raised 0.02 so the stain sits just above the surface. Each probe runs from 0.6 above to 0.6
    // below, 0.25 out in x and z.
    const DV at = point + DV{0.0f, 0.02f, 0.0f};
    const float offsets[4][2] = {{0.25f, 0.25f}, {-0.25f, 0.25f}, {0.25f, -0.25f}, {-0.25f, -0.25f}};
    for (const auto& o : offsets) {
        DV from = at + DV{o[0], 0.6f, o[1]};
        DV to = at + DV{o[0], -0.6f, o[1]};
        if (!IntersectSegmentFiltered(&from, &to, nullptr, true, nullptr, true, false, false)) return;
        // `from` holds this probe's hit point here, as written back by IntersectSegmentFiltered.
        if (std::fabs(from.y - at.y) > 0.1f) return;
    }
    AddFXByName("krew_na_ziemi", &at, nullptr);
}

bool EFXMgr::StepTracer(EFXInstance& fx) {
    const float dt = m_fFrameStep;
    bool near = pmath::Length(fx.m_vPreviousPosition - g_DrawCamera.position) < 10.0f;
    fx.m_vPreviousPosition += fx.m_vVelocity * (dt * (near ? 0.3f : 0.5f));
    DV from = fx.m_vPosition;
    fx.m_vPosition += fx.m_vVelocity * dt;
    fx.m_vDrawPosition = fx.m_vPosition;
    EffectHit hit;
    // With m_bNoCollision set, no ray is cast and the tracer never stops here. Otherwise the ray
    // uses range 100 and passes m_pExcluded as the object to ignore.
    if (fx.m_bNoCollision || !Segment(from, fx.m_vPosition, EffectRay::NotIgnoredActive, hit, fx.m_pExcluded, 100.0f))
        return false;
    fx.m_vPosition = fx.m_vDrawPosition = hit.point;
    return true;
}

// Moves without gravity. On the first hit within range 2000 it spawns the cement explosion at the
// hit point, whatever the ground is, and returns true.
bool EFXMgr::StepMortarGround(EFXInstance& fx) {
    DV from = fx.m_vPosition;
    fx.m_vPosition += fx.m_vVelocity * m_fFrameStep;
    fx.m_vDrawPosition = fx.m_vPosition;
    EffectHit hit;
    if (!Segment(from, fx.m_vPosition, EffectRay::NotIgnoredActive, hit, fx.m_pExcluded, 2000.0f)) return false;
    AddFXByName("z_wybuch_mozdzierz_cement_caly", &hit.point, nullptr);
    return true;
}

void EFXMgr::MakeObjectNonColliding(EFXInstance& fx) {
    // The 0x80 bits are set on the mesh object only once; m_bObjectNonColliding records that it
    // was done.
    if (fx.m_bObjectNonColliding) return;
    g_RenderHooks.setObjectFlags(fx.m_pMeshObject, 0x80, 0x80);
    fx.m_bObjectNonColliding = 1;
}

// Without a mesh object it returns false and the instance does not move. Gravity here is a fixed
// 296 per second squared, not m_fGravity.
bool EFXMgr::StepShell(EFXInstance& fx) {
    if (!fx.m_pMeshObject) return false;
    MakeObjectNonColliding(fx);
    fx.m_vVelocity.y -= 296.0f * m_fFrameStep;
    DV from = fx.m_vPosition;
    fx.m_vPosition += fx.m_vVelocity * m_fFrameStep;
    ShiftTrail(fx);
    EffectHit hit;
    if (Segment(from, fx.m_vPosition, EffectRay::Everything, hit)) {
        // The explosion is placed at the segment's start, with the shell's own mesh passed as the
        // object the ground probe ignores. m_bBigExplosion chooses the big effect or the
        // ground-chosen one.
        AddMortarExplosion(fx.m_pMeshObject, from, fx.m_bBigExplosion);
        return true;
    }
    g_RenderHooks.moveObject(fx.m_pMeshObject, fx.m_vPosition);
    return false;
}

bool EFXMgr::StepBigBomb(EFXInstance& fx) {
    if (!fx.m_pMeshObject) return false;
    MakeObjectNonColliding(fx);
    // Gravity is 400 with the fall speed capped at 900; from rest the cap is reached after 2.25
    // seconds of steps.
    fx.m_vVelocity.y -= 400.0f * m_fFrameStep;
    if (fx.m_vVelocity.y < -900.0f) fx.m_vVelocity.y = -900.0f;
    DV from = fx.m_vPosition;
    fx.m_vPosition += fx.m_vVelocity * m_fFrameStep;
    ShiftTrail(fx);
    EffectHit hit;
    // Any hit within range 2000 ends the bomb with the large explosion at the hit point.
    if (Segment(from, fx.m_vPosition, EffectRay::Everything, hit, nullptr, 2000.0f)) {
        AddFXByName("r_e_wybuch_duzy", &hit.point, nullptr);
        return true;
    }
    g_RenderHooks.moveObject(fx.m_pMeshObject, fx.m_vPosition);
    DV motion = fx.m_vPosition - from;
    // The orientation moves halfway toward the direction of travel each frame, so the mesh follows
    // its arc. A frame without motion leaves it unturned.
    if (!(motion == DV{})) {
        EOrientation heading = EOrientation::EOrientationFromDirection(&motion);
        fx.m_Orientation.Slerp(&heading, 0.5f);
        g_RenderHooks.turnObject(fx.m_pMeshObject, fx.m_Orientation);
    }
    return false;
}

bool EFXMgr::StepRocket(EFXInstance& fx) {
    if (!fx.m_pMeshObject) return false;
    const float dt = m_fFrameStep;
    MakeObjectNonColliding(fx);
    fx.m_vVelocity.y -= fx.m_fGravity * dt;
    DV from = fx.m_vPosition;
    fx.m_vPosition += fx.m_vVelocity * dt;
    // The wobble phases advance at 13 and 11 radians per second, wrapped to 0..2pi. They push the
    // rocket along its own side and up axes by at most 0.8 times dt per frame.
    fx.m_fWobble[0] = std::fmod(fx.m_fWobble[0] + 13.0f * dt, kTwoPi);
    fx.m_fWobble[1] = std::fmod(fx.m_fWobble[1] + 11.0f * dt, kTwoPi);
    fx.m_vPosition += fx.m_Orientation.m_Side * (0.8f * std::sin(fx.m_fWobble[0]) * dt) +
                      fx.m_Orientation.m_Up * (0.8f * std::sin(fx.m_fWobble[1]) * dt);
    ShiftTrail(fx);
    // The trail along the way covered: smoke behind, fire in the middle, the flash at the head.
    DV smoke = LerpDV(&from, &fx.m_vPosition, 1.0f / 3.0f), fire = LerpDV(&from, &fx.m_vPosition, 2.0f / 3.0f);
    AddFXByName("rakieta_dym", &smoke, nullptr);
    AddFXByName("rakieta_ogien", &fire, nullptr);
    AddFXByName("rakieta_blik", &fx.m_vPosition, nullptr);
    EffectHit hit;
    // The hit ray runs from the start to the wobbled end, and the explosion is placed at the
    // start, as for the shell.
    if (Segment(from, fx.m_vPosition, EffectRay::Everything, hit, nullptr, 2000.0f)) {
        AddMortarExplosion(fx.m_pMeshObject, from, fx.m_bBigExplosion);
        return true;
    }
    g_RenderHooks.moveObject(fx.m_pMeshObject, fx.m_vPosition);
    return false;
}

// ---- Sound, light and spin ---------------------------------------------------------------------

void EFXMgr::DriveFireSound(EFXInstance& fx) {
    // Beyond 1200 units from the camera the looping sound is released and the request cleared, so
    // coming back in range starts it again. Within range it starts once.
    if (fx.m_fCameraDistance > 1200.0f) {
        if (fx.m_pSound) g_RenderHooks.releaseSound(fx.m_pSound);
        fx.m_pSound = nullptr;
        fx.m_bSoundAsked = 0;
        return;
    }
    if (fx.m_bSoundAsked) return;
    fx.m_bSoundAsked = 1;
    // If the start returns null, m_bSoundAsked stays set, so no new start is tried until the
    // effect leaves range.
    fx.m_pSound = g_RenderHooks.startLoopingSound3D("sounds\\special\\ogien.wav", fx.m_vPosition, 30.0f);
}

// Whether the camera sees it, looked at again the sooner the nearer it is.
void EFXMgr::TestLightSprite(EFXInstance& fx) {
    fx.m_fLightTimer -= m_fFrameStep;
    if (fx.m_fLightTimer > 0) return;
    // The wait before the next test is distance / 6048 seconds: at 604.8 units the test runs every
    // 0.1 s, and at 60 units about every 0.01 s.
    fx.m_fLightTimer = fx.m_fCameraDistance / 6048.0f;
    EffectHit hit;
    // The sprite is visible when no mesh or live skinned mesh lies on the line from the camera to
    // it.
    fx.m_bLightVisible = !Segment(g_DrawCamera.position, fx.m_vPosition, EffectRay::MeshesAndLiveSkinMeshes, hit);
}

void EFXMgr::Spin(EFXInstance& fx) {
    // Faces the camera, then turns that frame about its own front axis by the accumulated angle,
    // so the spin stays around the line of view.
    fx.m_fSpinAngle = std::fmod(fx.m_fSpinAngle + fx.m_fSpinSpeed * m_fFrameStep, kTwoPi);
    DV view = fx.m_vPosition - g_DrawCamera.position;
    EOrientation o = EOrientation::EOrientationFromDirection(&view);
    DV axis = o.m_Front;
    o.RotateAxis(&axis, fx.m_fSpinAngle);
    fx.m_Orientation = o;
    fx.m_vFront = o.m_Front;
    fx.m_vSide = o.m_Side;
    fx.m_vUp = o.m_Up;
    // The mesh is turned here only when physics does not drive it.
    if (fx.m_pMeshObject && !fx.m_bApplyPhysicsToMesh) g_RenderHooks.turnObject(fx.m_pMeshObject, o);
}
