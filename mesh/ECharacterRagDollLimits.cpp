// The joint limits: sixteen fixed lists of plane rules over named particles that keep limbs from
// folding the wrong way and cages from turning inside out; and the two pose corrections, the roll
// of a body lying on its side and the early pose test.
#include <cmath>

#include "mesh/ECharacterRagDoll.h"

namespace {

using RD = ECharacterRagDoll;

// A plane through three particles (normal (U - O) x (W - O), not normalised, taken once for the
// group) and the pairs it tests: a pair whose X lies farther along the normal than its Y is
// collapsed to its midpoint, then set apart along the normal by the push.
struct PlaneGroup {
    // Map slots of the plane's three corners O, U and W; the normal is (U - O) x (W - O), so
    // swapping U and W flips which side of the plane counts as "past".
    int plane[3];
    // Scale on the unnormalised normal, so a fired pair ends 2 * push * |n| apart: with push 0.005
    // and |n| = 100 the two particles sit 1 unit apart. Zero merges the pair at its midpoint.
    float push;
    // Each pair is X then Y, as map slots; only the first count entries are read.
    int pairs[6][2];
    // How many pair entries are used; the tables use 2, 3, 4 or 6, never more than the six the
    // array holds.
    int count;
};

// Slot is consteval, so every name below is turned into its map index at compile time, and a name
// missing from kMapNames stops the build instead of failing at run time.
#define S RD::Slot
// Three planes stepping down the leg: thigh, then knee, then the top of the calf, each testing the
// two pairs that bridge to the next ring.
constexpr PlaneGroup kLeftKneeLimits[] = {
    {{S("L_udo2"), S("L_udo4"), S("L_udo3")}, 0.0f, {{S("L_udo1"), S("L_kolano1")}, {S("L_udo2"), S("L_kolano2")}}, 2},
    {{S("L_kolano2"), S("L_udo3"), S("L_udo4")}, 0.0f, {{S("L_kolano3"), S("L_kolano1")}, {S("L_kolano4"), S("L_kolano2")}}, 2},
    {{S("L_kolano4"), S("L_kolano6"), S("L_kolano5")}, 0.0f, {{S("L_lydka1"), S("L_kolano3")}, {S("L_lydka2"), S("L_kolano4")}}, 2},
};
constexpr PlaneGroup kRightKneeLimits[] = {
    {{S("P_udo2"), S("P_udo4"), S("P_udo3")}, 0.0f, {{S("P_udo1"), S("P_kolano1")}, {S("P_udo2"), S("P_kolano2")}}, 2},
    {{S("P_kolano2"), S("P_udo4"), S("P_udo3")}, 0.0f, {{S("P_kolano1"), S("P_kolano3")}, {S("P_kolano2"), S("P_kolano4")}}, 2},
    {{S("P_kolano4"), S("P_kolano6"), S("P_kolano5")}, 0.0f, {{S("P_lydka1"), S("P_kolano3")}, {S("P_lydka2"), S("P_kolano4")}}, 2},
};
constexpr PlaneGroup kLeftHipLimits[] = {
    {{S("L_miednica2"), S("miednica6"), S("L_miednica3")}, 0.0f, {{S("L_poldupek2"), S("L_miednica3")}, {S("L_poldupek1"), S("miednica6")}, {S("L_udo9"), S("miednica5")}}, 3},
    {{S("L_poldupek3"), S("L_poldupek4"), S("L_udo8")}, 0.0f, {{S("L_udo6"), S("L_poldupek4")}, {S("L_udo5"), S("L_poldupek3")}}, 2},
};
constexpr PlaneGroup kRightHipLimits[] = {
    {{S("P_miednica4"), S("miednica6"), S("miednica5")}, 0.0f, {{S("P_poldupek2"), S("miednica6")}, {S("P_poldupek1"), S("P_miednica4")}, {S("P_udo8"), S("miednica5")}}, 3},
    {{S("P_poldupek3"), S("P_poldupek4"), S("P_udo8")}, 0.0f, {{S("P_udo6"), S("P_poldupek4")}, {S("P_udo5"), S("P_poldupek3")}}, 2},
};
constexpr PlaneGroup kLeftElbowLimits[] = {
    {{S("L_lokiec1"), S("L_ramie6"), S("L_ramie2")}, 0.0f, {{S("L_lokiec1"), S("L_ramie7")}, {S("L_lokiec2"), S("L_ramie3")}}, 2},
    {{S("L_lokiec1"), S("L_ramie2"), S("L_lokiec2")}, 0.0f, {{S("L_lokiec3"), S("L_lokiec1")}, {S("L_lokiec4"), S("L_lokiec2")}}, 2},
    {{S("L_lokiec3"), S("L_lokiec5"), S("L_lokiec4")}, 0.0f, {{S("L_przedramie6"), S("L_lokiec3")}, {S("L_przedramie5"), S("L_lokiec4")}}, 2},
};
constexpr PlaneGroup kRightElbowLimits[] = {
    {{S("P_lokiec1"), S("P_ramie2"), S("P_ramie6")}, 0.0f, {{S("P_lokiec1"), S("P_ramie7")}, {S("P_lokiec2"), S("P_ramie3")}}, 2},
    {{S("P_lokiec1"), S("P_lokiec2"), S("P_ramie2")}, 0.0f, {{S("P_lokiec3"), S("P_lokiec1")}, {S("P_lokiec4"), S("P_lokiec2")}}, 2},
    {{S("P_lokiec3"), S("P_lokiec4"), S("P_lokiec5")}, 0.0f, {{S("P_przedramie6"), S("P_lokiec3")}, {S("P_przedramie5"), S("P_lokiec4")}}, 2},
};
// The only groups besides the thighs with a push: 0.025 * 0.05 = 0.00125 and 0.005, so a torso
// pair that crossed its plane ends slightly apart along the normal rather than merged.
constexpr PlaneGroup kTorsoLimits[] = {
    {{S("L_tulow4"), S("P_tulow4"), S("P_tulow1")}, 0.025f * 0.05f, {{S("P_tulow2"), S("P_tulow1")}, {S("P_tulow3"), S("P_tulow4")}, {S("L_tulow2"), S("L_tulow1")}, {S("L_tulow3"), S("L_tulow4")}}, 4},
    {{S("L_tulow2"), S("P_tulow1"), S("P_tulow2")}, 0.005f, {{S("P_tulow4"), S("P_tulow1")}, {S("P_tulow3"), S("P_tulow2")}, {S("L_tulow3"), S("L_tulow2")}, {S("L_tulow4"), S("L_tulow1")}}, 4},
};
// Three planes across the eight-particle head cage, each testing four opposite pairs, so a cage
// turned inside out is pulled back from several directions in one call.
constexpr PlaneGroup kHeadLimits[] = {
    {{S("glowa1"), S("glowa3"), S("glowa4")}, 0.0f, {{S("glowa5"), S("glowa1")}, {S("glowa6"), S("glowa2")}, {S("glowa7"), S("glowa3")}, {S("glowa8"), S("glowa4")}}, 4},
    {{S("glowa1"), S("glowa5"), S("glowa6")}, 0.0f, {{S("glowa8"), S("glowa5")}, {S("glowa7"), S("glowa6")}, {S("glowa3"), S("glowa2")}, {S("glowa4"), S("glowa1")}}, 4},
    {{S("glowa2"), S("glowa6"), S("glowa7")}, 0.0f, {{S("glowa5"), S("glowa6")}, {S("glowa8"), S("glowa7")}, {S("glowa4"), S("glowa3")}, {S("glowa1"), S("glowa2")}}, 4},
};
constexpr PlaneGroup kLeftCalfLimits[] = {
    {{S("L_lydka1"), S("L_lydka8"), S("L_lydka7")}, 0.0f, {{S("L_lydka3"), S("L_lydka1")}, {S("L_lydka4"), S("L_lydka2")}, {S("L_lydka6"), S("L_lydka7")}, {S("L_lydka5"), S("L_lydka8")}}, 4},
    {{S("L_lydka1"), S("L_lydka2"), S("L_lydka3")}, 0.0f, {{S("L_lydka8"), S("L_lydka1")}, {S("L_lydka7"), S("L_lydka2")}, {S("L_lydka6"), S("L_lydka4")}, {S("L_lydka5"), S("L_lydka3")}}, 4},
    {{S("L_lydka2"), S("L_lydka7"), S("L_lydka4")}, 0.0f, {{S("L_lydka1"), S("L_lydka2")}, {S("L_lydka8"), S("L_lydka7")}, {S("L_lydka5"), S("L_lydka6")}, {S("L_lydka3"), S("L_lydka4")}}, 4},
};
// A push of 0.004 in every thigh plane keeps corrected pairs apart instead of collapsing the thigh
// cage.
constexpr PlaneGroup kLeftThighLimits[] = {
    {{S("L_udo5"), S("L_udo6"), S("L_udo9")}, 0.004f, {{S("L_udo1"), S("L_udo9")}, {S("L_udo2"), S("L_udo8")}, {S("L_udo4"), S("L_udo6")}, {S("L_udo3"), S("L_udo5")}}, 4},
    {{S("L_udo1"), S("L_udo9"), S("L_udo8")}, 0.004f, {{S("L_udo5"), S("L_udo9")}, {S("L_udo6"), S("L_udo8")}, {S("L_udo4"), S("L_udo2")}, {S("L_udo3"), S("L_udo1")}}, 4},
    {{S("L_udo2"), S("L_udo8"), S("L_udo6")}, 0.004f, {{S("L_udo9"), S("L_udo8")}, {S("L_udo5"), S("L_udo6")}, {S("L_udo3"), S("L_udo4")}, {S("L_udo1"), S("L_udo2")}}, 4},
};
// Its second plane also tests two knee pairs, which is why it is the one group using all six pair
// entries.
constexpr PlaneGroup kRightCalfLimits[] = {
    {{S("P_lydka1"), S("P_lydka8"), S("P_lydka7")}, 0.0f, {{S("P_lydka3"), S("P_lydka1")}, {S("P_lydka4"), S("P_lydka2")}, {S("P_lydka6"), S("P_lydka7")}, {S("P_lydka5"), S("P_lydka8")}}, 4},
    {{S("P_lydka1"), S("P_lydka2"), S("P_lydka3")}, 0.0f, {{S("P_lydka8"), S("P_lydka1")}, {S("P_lydka7"), S("P_lydka2")}, {S("P_lydka6"), S("P_lydka4")}, {S("P_lydka5"), S("P_lydka3")}, {S("P_kolano6"), S("P_kolano3")}, {S("P_kolano5"), S("P_kolano4")}}, 6},
    {{S("P_lydka2"), S("P_lydka7"), S("P_lydka4")}, 0.0f, {{S("P_lydka1"), S("P_lydka2")}, {S("P_lydka8"), S("P_lydka7")}, {S("P_lydka5"), S("P_lydka6")}, {S("P_lydka3"), S("P_lydka4")}}, 4},
};
constexpr PlaneGroup kRightThighLimits[] = {
    {{S("P_udo5"), S("P_udo6"), S("P_udo9")}, 0.004f, {{S("P_udo1"), S("P_udo9")}, {S("P_udo2"), S("P_udo8")}, {S("P_udo4"), S("P_udo6")}, {S("P_udo3"), S("P_udo5")}}, 4},
    {{S("P_udo1"), S("P_udo9"), S("P_udo8")}, 0.004f, {{S("P_udo5"), S("P_udo9")}, {S("P_udo6"), S("P_udo8")}, {S("P_udo4"), S("P_udo2")}, {S("P_udo3"), S("P_udo1")}}, 4},
    {{S("P_udo2"), S("P_udo8"), S("P_udo6")}, 0.004f, {{S("P_udo9"), S("P_udo8")}, {S("P_udo5"), S("P_udo6")}, {S("P_udo3"), S("P_udo4")}, {S("P_udo1"), S("P_udo2")}}, 4},
};
constexpr PlaneGroup kLeftForearmLimits[] = {
    {{S("L_przedramie6"), S("L_przedramie7"), S("L_przedramie8")}, 0.0f, {{S("L_przedramie4"), S("L_przedramie7")}, {S("L_przedramie3"), S("L_przedramie6")}, {S("L_przedramie2"), S("L_przedramie5")}, {S("L_przedramie1"), S("L_przedramie8")}}, 4},
    {{S("L_przedramie2"), S("L_przedramie3"), S("L_przedramie6")}, 0.0f, {{S("L_przedramie4"), S("L_przedramie3")}, {S("L_przedramie7"), S("L_przedramie6")}, {S("L_przedramie8"), S("L_przedramie5")}, {S("L_przedramie1"), S("L_przedramie2")}}, 4},
    {{S("L_przedramie4"), S("L_przedramie7"), S("L_przedramie6")}, 0.0f, {{S("L_przedramie1"), S("L_przedramie4")}, {S("L_przedramie2"), S("L_przedramie3")}, {S("L_przedramie5"), S("L_przedramie6")}, {S("L_przedramie8"), S("L_przedramie7")}}, 4},
};
constexpr PlaneGroup kLeftUpperArmLimits[] = {
    {{S("L_ramie1"), S("L_ramie8"), S("L_ramie5")}, 0.0f, {{S("L_ramie6"), S("L_ramie5")}, {S("L_ramie7"), S("L_ramie8")}, {S("L_ramie3"), S("L_ramie4")}, {S("L_ramie2"), S("L_ramie1")}}, 4},
    {{S("L_ramie1"), S("L_ramie5"), S("L_ramie6")}, 0.0f, {{S("L_ramie8"), S("L_ramie5")}, {S("L_ramie7"), S("L_ramie6")}, {S("L_ramie3"), S("L_ramie2")}, {S("L_ramie4"), S("L_ramie1")}}, 4},
    {{S("L_ramie5"), S("L_ramie8"), S("L_ramie7")}, 0.0f, {{S("L_ramie1"), S("L_ramie5")}, {S("L_ramie2"), S("L_ramie6")}, {S("L_ramie3"), S("L_ramie7")}, {S("L_ramie4"), S("L_ramie8")}}, 4},
};
constexpr PlaneGroup kRightForearmLimits[] = {
    {{S("P_przedramie5"), S("P_przedramie7"), S("P_przedramie6")}, 0.0f, {{S("P_przedramie4"), S("P_przedramie7")}, {S("P_przedramie3"), S("P_przedramie6")}, {S("P_przedramie2"), S("P_przedramie5")}, {S("P_przedramie1"), S("P_przedramie8")}}, 4},
    {{S("P_przedramie1"), S("P_przedramie4"), S("P_przedramie7")}, 0.0f, {{S("P_przedramie3"), S("P_przedramie4")}, {S("P_przedramie6"), S("P_przedramie7")}, {S("P_przedramie5"), S("P_przedramie8")}, {S("P_przedramie2"), S("P_przedramie1")}}, 4},
    {{S("P_przedramie3"), S("P_przedramie6"), S("P_przedramie7")}, 0.0f, {{S("P_przedramie1"), S("P_przedramie4")}, {S("P_przedramie2"), S("P_przedramie3")}, {S("P_przedramie5"), S("P_przedramie6")}, {S("P_przedramie8"), S("P_przedramie7")}}, 4},
};
constexpr PlaneGroup kRightUpperArmLimits[] = {
    {{S("P_ramie1"), S("P_ramie5"), S("P_ramie8")}, 0.0f, {{S("P_ramie6"), S("P_ramie5")}, {S("P_ramie7"), S("P_ramie8")}, {S("P_ramie3"), S("P_ramie4")}, {S("P_ramie2"), S("P_ramie1")}}, 4},
    {{S("P_ramie2"), S("P_ramie6"), S("P_ramie5")}, 0.0f, {{S("P_ramie8"), S("P_ramie5")}, {S("P_ramie7"), S("P_ramie6")}, {S("P_ramie3"), S("P_ramie2")}, {S("P_ramie4"), S("P_ramie1")}}, 4},
    {{S("P_ramie6"), S("P_ramie7"), S("P_ramie8")}, 0.0f, {{S("P_ramie1"), S("P_ramie5")}, {S("P_ramie2"), S("P_ramie6")}, {S("P_ramie3"), S("P_ramie7")}, {S("P_ramie4"), S("P_ramie8")}}, 4},
};
#undef S

// The neck keeps the head cage at least 30 units from the torso's top corners.
constexpr int kNeckPairs[4][2] = {{RD::Slot("P_tulow1"), RD::Slot("glowa5")},
                                  {RD::Slot("L_tulow1"), RD::Slot("glowa6")},
                                  {RD::Slot("L_tulow4"), RD::Slot("glowa7")},
                                  {RD::Slot("P_tulow4"), RD::Slot("glowa8")}};
// 30 squared: the neck test compares squared distances, so no square root is needed.
constexpr float kNeckLength2 = 900.0f;

// Whether any pair of the group was corrected; the limb limits ignore this, only the torso and
// head record it.
bool ApplyGroup(RD& r, const PlaneGroup& g) {
    const DV o = r.At(g.plane[0]);
    // The normal is taken once from positions before any pair moves, so moving a pair that shares
    // a corner with the plane does not change the test for the pairs after it.
    const DV n = pmath::Cross(r.At(g.plane[1]) - o, r.At(g.plane[2]) - o);
    bool fired = false;
    for (int i = 0; i < g.count; ++i) {
        DV& x = r.At(g.pairs[i][0]);
        DV& y = r.At(g.pairs[i][1]);
        // A pair level with the plane or on the correct side is left alone; a degenerate plane
        // gives a zero normal, a zero product, and never fires.
        if (pmath::Dot(x - y, n) <= 0.0f) continue;
        // Example with n = (0,0,10), push 0.004, X = (0,0,3), Y = (0,0,1): the product is 20, the
        // midpoint is (0,0,2), and X becomes (0,0,1.96), Y (0,0,2.04), so X now lies behind Y.
        const DV m = (x + y) * 0.5f;
        x = m - n * g.push;
        y = m + n * g.push;
        fired = true;
    }
    return fired;
}

template <size_t N>
bool ApplyGroups(RD& r, const PlaneGroup (&groups)[N]) {
    bool fired = false;
    // ApplyGroup is called before the "||" so that every group runs even after one has fired; each
    // group sees the positions already moved by the groups before it.
    for (const PlaneGroup& g : groups) fired = ApplyGroup(r, g) || fired;
    return fired;
}

// Pushes the top torso corners and the head's lower corners apart when closer than 30; pairs
// already farther are untouched.
void KeepNeckLength(RD& r) {
    for (const auto& pair : kNeckPairs) {
        DV& t = r.At(pair[0]);
        DV& h = r.At(pair[1]);
        const DV d = h - t;
        const float dd = pmath::Dot(d, d);
        if (dd >= kNeckLength2) continue;
        // k falls from 0.5 at zero distance to 0 at 30. Example: distance 20 gives dd = 400, k =
        // 900/1300 - 0.5 ≈ 0.192, and the pair grows to 20 * (1 + 2k) ≈ 27.7, nearing 30 over
        // repeated calls. Coincident points have d = 0 and stay put.
        const float k = kNeckLength2 / (dd + kNeckLength2) - 0.5f;
        t -= d * k;
        h += d * k;
    }
}

// A zero vector is returned unchanged instead of dividing by zero.
DV UnitOrAsIs(const DV& v) {
    const float l = pmath::Length(v);
    return v * (1.0f / (l == 0.0f ? 1.0f : l));
}

}  // namespace

// Each limit is one pass over its table, with no state kept between calls.
void ECharacterRagDoll::LimitLeftKnee() { ApplyGroups(*this, kLeftKneeLimits); }

void ECharacterRagDoll::LimitRightKnee() { ApplyGroups(*this, kRightKneeLimits); }

void ECharacterRagDoll::LimitLeftHip() { ApplyGroups(*this, kLeftHipLimits); }

void ECharacterRagDoll::LimitRightHip() { ApplyGroups(*this, kRightHipLimits); }

void ECharacterRagDoll::LimitLeftElbow() { ApplyGroups(*this, kLeftElbowLimits); }

void ECharacterRagDoll::LimitRightElbow() { ApplyGroups(*this, kRightElbowLimits); }

void ECharacterRagDoll::LimitTorso() {
    // Set to 1, not incremented, whenever any torso pair fired; this method never clears it.
    if (ApplyGroups(*this, kTorsoLimits)) m_uTorsoLimitCount = 1;
}

void ECharacterRagDoll::LimitHead() {
    if (ApplyGroups(*this, kHeadLimits)) m_uHeadLimitCount = 1;
    // Runs after the cage planes, whether or not they fired, so the neck length is kept on the
    // corrected head.
    KeepNeckLength(*this);
}

void ECharacterRagDoll::LimitLeftCalf() { ApplyGroups(*this, kLeftCalfLimits); }

void ECharacterRagDoll::LimitLeftThigh() { ApplyGroups(*this, kLeftThighLimits); }

void ECharacterRagDoll::LimitRightCalf() { ApplyGroups(*this, kRightCalfLimits); }

void ECharacterRagDoll::LimitRightThigh() { ApplyGroups(*this, kRightThighLimits); }

void ECharacterRagDoll::LimitLeftForearm() { ApplyGroups(*this, kLeftForearmLimits); }

void ECharacterRagDoll::LimitLeftUpperArm() { ApplyGroups(*this, kLeftUpperArmLimits); }

void ECharacterRagDoll::LimitRightForearm() { ApplyGroups(*this, kRightForearmLimits); }

void ECharacterRagDoll::LimitRightUpperArm() { ApplyGroups(*this, kRightUpperArmLimits); }

// A body lying on its side is rolled a little every sub-step until its shoulder line is level
// within 30 degrees; meanwhile the early rest test may not stop it.
void ECharacterRagDoll::RollOffSide() {
    // The roll waits until the rest timer reaches 0.3, and nothing happens without an owner
    // skeleton.
    if (m_dRestTimer < 0.3 || !m_pOwner) return;
    DV lc, rc, lt, rt;
    // Reads skeleton nodes rather than particles, so the test sees the pose last written into the
    // owner's nodes.
    m_pOwner->GetNodeWorldPosition("Bip01_L_Clavicle", &lc);
    m_pOwner->GetNodeWorldPosition("Bip01_R_Clavicle", &rc);
    m_pOwner->GetNodeWorldPosition("Bip01_L_Thigh", &lt);
    m_pOwner->GetNodeWorldPosition("Bip01_R_Thigh", &rt);
    const DV shoulders = rc - lc;
    const float length = pmath::Length(shoulders);
    // The y component of the unit shoulder line, the sine of its tilt; 0.5 is a 30 degree tilt. A
    // zero-length line gives 0 and counts as level.
    const float steepness = shoulders.y / (length == 0.0f ? 1.0f : length);
    if (steepness >= -0.5f && steepness <= 0.5f) {
        // A level body lets the early rest test stop it again.
        m_bNeverStopEarly = 0;
        return;
    }
    m_bNeverStopEarly = 1;
    // 1 when the right clavicle is higher, which turns by the negative angle.
    m_uRollDirection = steepness >= 0.0f ? 1 : 0;
    // When the shoulder line and the hip line point opposite ways the flag stays set but no roll
    // is applied.
    if (pmath::Dot(lc - rc, lt - rt) < 0.0f) return;
    const DV m1 = (lc + rc) * 0.5f, m2 = (lt + rt) * 0.5f;
    // The roll axis runs from the hip midpoint to the shoulder midpoint, through the point halfway
    // between them.
    const DV axis = UnitOrAsIs(m1 - m2);
    const DV centre = (m1 + m2) * 0.5f;
    const pmath::Matrix turn = pmath::MatrixFromAxisAngle(axis, m_uRollDirection == 1 ? -0.0012f : 0.0012f);
    // The list is walked only when the count is nonzero, so a stale head pointer is never
    // followed.
    for (ZParticle* p = m_iNumParticles ? m_pParticles : nullptr; p; p = p->m_pNext) {
        // Each current position is turned about the centre and lifted by 0.005 in y; the old
        // position is left as it was.
        p->m_vPosition = pmath::TransformDirection(p->m_vPosition - centre, turn) + centre;
        p->m_vPosition.y += 0.005f;
    }
}

// In the first 0.4 s a skeleton whose parts face opposite ways is recorded as a pose fault.
void ECharacterRagDoll::CheckTwist() {
    // Runs only while the rest timer is at most 0.4, unless early checks are skipped.
    if (m_bSkipEarlyChecks || m_dRestTimer > 0.4 || !m_pOwner) return;
    auto node = [&](const char* name) {
        DV p;
        m_pOwner->GetNodeWorldPosition(name, &p);
        return p;
    };
    // Seven unit directions: left to right across clavicles, upper arms, calves and thighs; up
    // along head and neck; and up the body from the thigh midpoint to the upper-arm midpoint.
    const DV s = UnitOrAsIs(node("Bip01_R_Clavicle") - node("Bip01_L_Clavicle"));
    const DV a = UnitOrAsIs(node("Bip01_R_UpperArm") - node("Bip01_L_UpperArm"));
    const DV b = UnitOrAsIs(node("Bip01_R_Calf") - node("Bip01_L_Calf"));
    const DV h = UnitOrAsIs(node("Bip01_R_Thigh") - node("Bip01_L_Thigh"));
    const DV hd = UnitOrAsIs(node("Bip01_HeadNub") - node("Bip01_Head"));
    const DV nd = UnitOrAsIs(node("Bip01_Head") - node("Bip01_Neck"));
    const DV up = UnitOrAsIs((node("Bip01_R_UpperArm") + node("Bip01_L_UpperArm")) * 0.5f -
                             (node("Bip01_R_Thigh") + node("Bip01_L_Thigh")) * 0.5f);
    // Any compared pair that is perpendicular or opposed sets the fault, as does a zero direction
    // from coincident nodes. Example: shoulders along (1,0,0) and thighs along (-1,0,0) give -1.
    // The flag is never cleared here.
    if (pmath::Dot(s, h) <= 0.0f || pmath::Dot(a, h) <= 0.0f || pmath::Dot(a, s) <= 0.0f || pmath::Dot(b, s) <= 0.0f ||
        pmath::Dot(up, hd) <= 0.0f || pmath::Dot(up, nd) <= 0.0f)
        m_bEarlyPoseFault = 1;
}
