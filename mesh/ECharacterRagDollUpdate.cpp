// One frame of an active ragdoll: fixed sub-steps of the pushes, the Verlet step, the solvers,
// the joint limits and the collision with the world's triangles; the rest test; the replay; the
// body's bounds; and the write-back of the pose into the skeleton's node targets.
#include <algorithm>
#include <cmath>

#include "core/FrameFacts.h"
#include "core/IntersectionTests.h"
#include "mesh/ECharacterRagDoll.h"
#include "mesh/MeshHooks.h"

namespace {

using RD = ECharacterRagDoll;
using Node = ESkinMesh::strNode;

// Step takes at most this many sub-steps of m_fSubStep; time left after them is dropped at the end
// of Step, not carried into the next one.
constexpr int kSubStepsPerStep = 2;
// With detailed collisions the whole solver pass runs four times per sub-step; without them it
// runs once, and there are no triangle collisions.
constexpr int kDetailedIterations = 4;
// Caps the passes in PushOutOfTriangles; a segment still crossing a triangle after thirty passes
// stays where the last pass left it.
constexpr int kPushOutPasses = 30;
// Each creep-back step halves the way back: 1/2, 1/4 and so on down to 1/256 of the push, so at
// most 255/256 of it is undone.
constexpr int kCreepBackSteps = 8;
// The gathering box keeps the owner's collision box centre, with half-extents grown by 10%.
constexpr float kGatherGrowth = 1.1f;
// The flag bit by which the collision side gathers an object's triangles.
constexpr uint32_t kGatheredFlag = 0x4;
// Triangle filter: an edge at least this long is needed; slivers are left out.
constexpr float kLongEdge = 15.0f;
// A sliver has one edge under 3 while both other edges exceed 40, all measured as Manhattan
// lengths; such a triangle is dropped even though its long edges pass kLongEdge.
constexpr float kSliverShort = 3.0f;
constexpr float kSliverLong = 40.0f;
// Past this much rest time, RestTest deactivates the body whether or not it still moves.
constexpr double kRestLimit = 8.0;

// Sums the absolute components, so an edge of (3, 4, 0) counts as 7, not 5.
float ManhattanLength(const DV& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

// Examples: edges of 10, 10 and 10 fail because none reaches 15; edges of 2, 50 and 50 pass the
// length test but are a sliver; edges of 20, 20 and 5 are kept.
bool WorthColliding(const CharacterCollisionTriangle& t) {
    const float l0 = ManhattanLength(t.vCorners[1] - t.vCorners[0]);
    const float l1 = ManhattanLength(t.vCorners[2] - t.vCorners[1]);
    const float l2 = ManhattanLength(t.vCorners[0] - t.vCorners[2]);
    const bool longEnough = l0 >= kLongEdge || l1 >= kLongEdge || l2 >= kLongEdge;
    const bool sliver = (l0 < kSliverShort && l1 > kSliverLong && l2 > kSliverLong) ||
                        (l1 < kSliverShort && l0 > kSliverLong && l2 > kSliverLong) ||
                        (l2 < kSliverShort && l0 > kSliverLong && l1 > kSliverLong);
    return longEnough && !sliver;
}

// The component-wise least and greatest of two points.
DV LowerCorner(const DV& a, const DV& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
DV UpperCorner(const DV& a, const DV& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// A cheap overlap of the segment's bounding box with the triangle's stored vMin and vMax runs
// first, so the exact test only runs on nearby triangles; both need vMin, vMax and vNormal filled
// in.
bool SegmentCrosses(const CharacterCollisionTriangle& t, const DV& a, const DV& b) {
    return BoxesMeet(LowerCorner(a, b), UpperCorner(a, b), t.vMin, t.vMax) &&
           SegmentTriangleIntersectN(&a, &b, &t.vCorners[0], &t.vCorners[1], &t.vCorners[2], &t.vNormal);
}

// The four particles of each part centre the write-back reads.
constexpr int kHeadTop[] = {RD::Slot("glowa5"), RD::Slot("glowa6"), RD::Slot("glowa7"), RD::Slot("glowa8")};
constexpr int kLowerChest[] = {RD::Slot("L_tulow1"), RD::Slot("L_tulow4"), RD::Slot("P_tulow1"), RD::Slot("P_tulow4")};
constexpr int kUpperChest[] = {RD::Slot("P_tulow2"), RD::Slot("P_tulow3"), RD::Slot("L_tulow2"), RD::Slot("L_tulow3")};
// The two hip sets share two particles, so the left and right hip centres share half their inputs.
constexpr int kLeftHipSlots[] = {RD::Slot("L_miednica2"), RD::Slot("L_miednica3"), RD::Slot("miednica5"), RD::Slot("miednica6")};
constexpr int kRightHipSlots[] = {RD::Slot("P_miednica1"), RD::Slot("P_miednica4"), RD::Slot("miednica5"), RD::Slot("miednica6")};
constexpr int kLeftKneeSlots[] = {RD::Slot("L_udo1"), RD::Slot("L_udo2"), RD::Slot("L_udo3"), RD::Slot("L_udo4")};
constexpr int kRightKneeSlots[] = {RD::Slot("P_udo1"), RD::Slot("P_udo2"), RD::Slot("P_udo3"), RD::Slot("P_udo4")};
constexpr int kLeftAnkle[] = {RD::Slot("L_lydka3"), RD::Slot("L_lydka4"), RD::Slot("L_lydka5"), RD::Slot("L_lydka6")};
constexpr int kRightAnkle[] = {RD::Slot("P_lydka3"), RD::Slot("P_lydka4"), RD::Slot("P_lydka5"), RD::Slot("P_lydka6")};
// The shoulder sets reuse the chest particles: kLowerChest takes corners 1 and 4 of each side,
// kUpperChest corners 2 and 3, and each shoulder takes all four of its side.
constexpr int kLeftShoulder[] = {RD::Slot("L_tulow1"), RD::Slot("L_tulow2"), RD::Slot("L_tulow3"), RD::Slot("L_tulow4")};
constexpr int kRightShoulder[] = {RD::Slot("P_tulow1"), RD::Slot("P_tulow2"), RD::Slot("P_tulow3"), RD::Slot("P_tulow4")};
constexpr int kLeftElbowSlots[] = {RD::Slot("L_ramie2"), RD::Slot("L_ramie3"), RD::Slot("L_ramie6"), RD::Slot("L_ramie7")};
constexpr int kRightElbowSlots[] = {RD::Slot("P_ramie2"), RD::Slot("P_ramie3"), RD::Slot("P_ramie6"), RD::Slot("P_ramie7")};
constexpr int kLeftHand[] = {RD::Slot("L_przedramie1"), RD::Slot("L_przedramie2"), RD::Slot("L_przedramie3"),
                             RD::Slot("L_przedramie4")};
constexpr int kRightHand[] = {RD::Slot("P_przedramie1"), RD::Slot("P_przedramie2"), RD::Slot("P_przedramie3"),
                              RD::Slot("P_przedramie4")};

// The target of a node that may be missing.
void Place(Node* node, const DV& position) {
    if (node) node->vRagDollTarget = position;
}

// An axis code of 0 takes front, 1 takes up, and any other value takes side.
void Direct(Node* node, const DV& front, const DV& up, const DV& side) {
    if (node) node->vRagDollDirection = node->uAxisCode == 0 ? front : (node->uAxisCode == 1 ? up : side);
}

}  // namespace

// ---- Frame ----------------------------------------------------------------------------------------

// Each of the two steps adds the whole frame time, so the body moves at twice the speed of the
// rest timer; the falls are tuned to that.
void ECharacterRagDoll::UpdatePhysics() {
    // An inactive body does no stepping and no rest test, so its rest timer stands still.
    if (!m_bActive) return;
    for (int pass = 0; pass < 2; ++pass) {
        // The counts are cleared before each Step, so the fault test sees only the limits hit in
        // that Step.
        m_uTorsoLimitCount = m_uHeadLimitCount = 0;
        Step();
        // Set only while the rest timer is at most 0.4 and only when a torso or head limit fired;
        // nothing here clears it again.
        if (!m_bSkipEarlyChecks && m_dRestTimer <= 0.4 && (m_uTorsoLimitCount || m_uHeadLimitCount))
            m_bEarlyPoseFault = 1;
        CheckTwist();
    }
    // Runs once per frame, after both Steps, so the rest timer advances once per frame while the
    // body takes two steps.
    RestTest();
}

void ECharacterRagDoll::Step() {
    m_fTimeAccumulator += g_FrameFacts.frameTime;
    // Cleared before the early return, so RestTest sees whether this Step ran any sub-step.
    m_bStepped = 0;
    // A zero frame time that leaves nothing to simulate returns before UpdateSkeleton, so the node
    // targets keep last frame's values.
    if (m_fTimeAccumulator <= 0.0f) return;
    // Triangles are gathered once per Step, so both sub-steps collide with the same set, taken
    // around the owner's box as it was before they moved.
    if (m_bDetailedCollisions) GatherCollisionTriangles();
    const int iterations = m_bDetailedCollisions ? kDetailedIterations : 1;
    // With sub-steps of 0.02: an accumulator of 0.05 runs two sub-steps and 0.01 is dropped; an
    // accumulator of 0.01 runs one and leaves -0.01, a debt the next Step's frame time pays first.
    for (int sub = 0; sub < kSubStepsPerStep && m_fTimeAccumulator > 0.0f; ++sub) {
        // Pushes and the roll act before Integrate, so they take effect in this sub-step's Verlet
        // move.
        ApplyPendingImpulses();
        RollOffSide();
        m_bStepped = 1;
        Integrate();
        // Within each iteration, distances and self-collision run first and then the limits; the
        // triangle push-out runs last, so it has the final say.
        for (int i = 0; i < iterations; ++i) {
            RelaxDistanceTable();
            RelaxSelfCollisionTable();
            LimitLeftKnee();
            LimitRightKnee();
            LimitLeftHip();
            LimitRightHip();
            LimitLeftElbow();
            LimitRightElbow();
            LimitTorso();
            LimitHead();
            LimitLeftCalf();
            LimitLeftThigh();
            LimitRightCalf();
            LimitRightThigh();
            LimitLeftForearm();
            LimitLeftUpperArm();
            LimitRightForearm();
            LimitRightUpperArm();
            if (m_bDetailedCollisions) CollideConstraintsWithTriangles();
        }
        // Keeps the pose as it stood after all iterations of this sub-step.
        for (uint32_t p = 0; p < m_iNumParticles; ++p) m_Particles[p].m_vSolved = m_Particles[p].m_vPosition;
        m_fTimeAccumulator -= m_fSubStep;
        m_fSimulatedTime += m_fSubStep;
    }
    // A long frame drops what two sub-steps could not take.
    if (m_fTimeAccumulator > 0.0f) m_fTimeAccumulator = 0.0f;
    UpdateSkeleton();
}

// Shifts a three-entry history of the root's world position by one per call; at rest means both of
// the last two moves were shorter than the threshold.
bool ECharacterRagDoll::RootAtRest(float threshold) {
    DV root;
    m_pOwner->GetNodeWorldPosition("Bip01", &root);
    m_vRootHistory[0] = m_vRootHistory[1];
    m_vRootHistory[1] = m_vRootHistory[2];
    m_vRootHistory[2] = root;
    return pmath::Length(m_vRootHistory[1] - m_vRootHistory[0]) < threshold &&
           pmath::Length(m_vRootHistory[2] - m_vRootHistory[1]) < threshold;
}

bool ECharacterRagDoll::RestTest() {
    // When the last Step ran no sub-step, nothing changes and the rest timer does not advance.
    if (!m_bStepped) return m_bActive;
    const float frame = g_FrameFacts.frameTime;
    // Thresholds scale with the shorter of frame time and sub-step: with a frame of 0.016 and
    // sub-steps of 0.02, the early test allows 0.064 per move and the late one 0.1184.
    const float shortest = std::min(frame, m_fSubStep);
    if (m_dRestTimer > kRestLimit) m_bActive = 0;
    const bool hasRoot = m_pOwner && m_pOwner->FindNode("Bip01");
    // The early window (2 to 5) can be refused through m_bNeverStopEarly; from 4 on the looser
    // test applies regardless. Both tests read the timer before this frame's time is added.
    if (m_dRestTimer > 2.0 && m_dRestTimer < 5.0 && !m_bNeverStopEarly && hasRoot && RootAtRest(4.0f * shortest))
        m_bActive = 0;
    if (m_dRestTimer > 4.0 && hasRoot && RootAtRest(7.4f * shortest)) m_bActive = 0;
    m_dRestTimer += frame;
    return m_bActive;
}

// Replays a recorded motion instead of simulating: while the period has not elapsed, each particle
// lies on the line from its start to its end; with period 0.1 and 0.025 elapsed it is a quarter of
// the way. A period of zero or less snaps every particle to its end.
void ECharacterRagDoll::Update() {
    m_fReplayElapsed += g_FrameFacts.frameTime;
    const bool between = m_fReplayPeriod > 0.0f && m_fReplayPeriod > m_fReplayElapsed;
    for (uint32_t i = 0; i < m_iNumParticles; ++i) {
        ZParticle& p = m_Particles[i];
        p.m_vPosition = between ? p.m_vInterpStart + (p.m_vInterpEnd - p.m_vInterpStart) * (m_fReplayElapsed / m_fReplayPeriod)
                                : p.m_vInterpEnd;
    }
    UpdateSkeleton();
}

// ---- World triangles ------------------------------------------------------------------------------

void ECharacterRagDoll::GatherCollisionTriangles() {
    // Without an owner or a buffer, m_uNumTriangles keeps its previous value.
    if (!m_pOwner || !m_pCharacterCollisionTrojkaty) return;
    // The player's machine is left out of the gathering; there may be none.
    EObjectSlot* excluded = g_MeshHooks.excludedObject();
    const uint32_t flags = excluded ? g_MeshHooks.ownerFlags(excluded) : 0u;
    if (excluded) g_MeshHooks.setOwnerFlags(excluded, flags & ~kGatheredFlag);
    // A box from (0,0,0) to (100,200,100) gives centre (50,100,50) and half-extents (55,110,55).
    const DV centre = (m_pOwner->m_vCollisionMin + m_pOwner->m_vCollisionMax) * 0.5f;
    const DV half = (m_pOwner->m_vCollisionMax - m_pOwner->m_vCollisionMin) * (0.5f * kGatherGrowth);
    // The count is clamped, so a finder that reports more than kMaxTriangles still leaves the loop
    // within the buffer.
    const uint32_t delivered = std::min<uint32_t>(
        g_MeshHooks.gatherTriangles(&m_pCollisionFinder, centre - half, centre + half, m_pCharacterCollisionTrojkaty,
                                    kMaxTriangles),
        kMaxTriangles);
    m_uNumTriangles = 0;
    // Compacts in place and keeps the order; the write index never passes the read index.
    for (uint32_t i = 0; i < delivered; ++i)
        if (WorthColliding(m_pCharacterCollisionTrojkaty[i]))
            m_pCharacterCollisionTrojkaty[m_uNumTriangles++] = m_pCharacterCollisionTrojkaty[i];
    // Markers go to -1 and the stamp restarts at 0, so no stamp from an earlier gathering matches
    // a triangle.
    for (uint32_t i = 0; i < m_uNumTriangles; ++i) m_pCharacterCollisionTrojkaty[i].iMarker = -1;
    m_uConstraintStamp = 0;
    if (excluded) g_MeshHooks.setOwnerFlags(excluded, flags);
}

// Each crossing moves both ends by the triangle's stored normal and stamps that triangle; passes
// repeat until one finds no crossing or the cap is reached.
bool ECharacterRagDoll::PushOutOfTriangles(DV& a, DV& b, CharacterCollisionTriangle* triangles, uint32_t count,
                                           int32_t stamp) {
    bool crossed = false;
    for (int pass = 0; pass < kPushOutPasses; ++pass) {
        bool any = false;
        for (uint32_t i = 0; i < count; ++i) {
            if (!SegmentCrosses(triangles[i], a, b)) continue;
            a += triangles[i].vNormal;
            b += triangles[i].vNormal;
            triangles[i].iMarker = stamp;
            any = crossed = true;
        }
        if (!any) break;
    }
    return crossed;
}

// Only triangles stamped for the current constraint count, so the creep-back cannot walk a segment
// back into a triangle it was pushed out of.
bool ECharacterRagDoll::CrossesStampedTriangle(const DV& a, const DV& b, const CharacterCollisionTriangle* triangles,
                                               uint32_t count, int32_t stamp) {
    for (uint32_t i = 0; i < count; ++i)
        if (triangles[i].iMarker == stamp && SegmentCrosses(triangles[i], a, b)) return true;
    return false;
}

// Each constraint's segment is pushed out along the normals of the triangles it crosses, then
// crept back towards where it was without entering them again.
void ECharacterRagDoll::CollideConstraintsWithTriangles() {
    CharacterCollisionTriangle* triangles = m_pCharacterCollisionTrojkaty;
    for (strDistanceConstraint* c = m_pDistanceConstraints; c; c = c->m_pNext) {
        DV& a = c->m_pA->m_vPosition;
        DV& b = c->m_pB->m_vPosition;
        const DV a0 = a;
        // The stamp advances once per constraint, so each constraint in a gathering has its own
        // stamp.
        const auto stamp = static_cast<int32_t>(m_uConstraintStamp);
        if (PushOutOfTriangles(a, b, triangles, m_uNumTriangles, stamp)) {
            // Both ends were moved by the same normals, so the move of a is also the move of b;
            // the half-way step is tried first.
            DV delta = (a0 - a) * 0.5f;
            for (int k = 0; k < kCreepBackSteps; ++k) {
                // Pushed 8 units, the tries are 4, 2, 1 and so on; each is kept only when the
                // moved segment crosses no triangle this constraint was pushed against.
                if (!CrossesStampedTriangle(a + delta, b + delta, triangles, m_uNumTriangles, stamp)) a += delta, b += delta;
                delta *= 0.5f;
            }
            // Counted on both particles each time the constraint was pushed.
            ++c->m_pA->m_uRestart;
            ++c->m_pB->m_uRestart;
        }
        ++m_uConstraintStamp;
    }
}

bool ECharacterRagDoll::IntersectsCollisionTriangles(const DV& a, const DV& b) const {
    for (uint32_t i = 0; i < m_uNumTriangles; ++i)
        if (SegmentCrosses(m_pCharacterCollisionTrojkaty[i], a, b)) return true;
    return false;
}

void ECharacterRagDoll::DescribeTriangle(CharacterCollisionTriangle& t) {
    const DV* c = t.vCorners;
    // The order of the corners decides which side the normal faces.
    t.vNormal = pmath::Normalize(pmath::Cross(c[1] - c[0], c[2] - c[0]));
    t.vMin = LowerCorner(LowerCorner(c[0], c[1]), c[2]);
    t.vMax = UpperCorner(UpperCorner(c[0], c[1]), c[2]);
}

// Returns false and leaves min and max untouched when the body is inactive or has no particles;
// otherwise the first particle seeds the box and every particle widens it by its radius.
bool ECharacterRagDoll::GetBounds(DV& min, DV& max) const {
    if (!m_bActive || m_iNumParticles == 0) return false;
    for (uint32_t i = 0; i < m_iNumParticles; ++i) {
        const ZParticle& p = m_Particles[i];
        const DV grown{p.m_fRadius, p.m_fRadius, p.m_fRadius};
        min = i == 0 ? p.m_vPosition - grown : LowerCorner(min, p.m_vPosition - grown);
        max = i == 0 ? p.m_vPosition + grown : UpperCorner(max, p.m_vPosition + grown);
    }
    return true;
}

// ---- Write-back -----------------------------------------------------------------------------------

void ECharacterRagDoll::UpdateSkeleton() {
    // Needs an owner, a complete map and at least one node, since node 0 is written below.
    if (!m_pOwner || !m_bMapComplete || m_pOwner->m_pNodes.empty()) return;
    ESkinMesh& o = *m_pOwner;
    Node** biped = o.m_pBiped;
    const DV headTop = MeanOf(kHeadTop);
    const DV lowerChest = MeanOf(kLowerChest);
    // The neck lies 73% of the way from the lower chest centre to the upper one.
    const DV neck = lowerChest + (MeanOf(kUpperChest) - lowerChest) * 0.73f;
    const DV leftHip = MeanOf(kLeftHipSlots), rightHip = MeanOf(kRightHipSlots);
    const DV leftShoulder = MeanOf(kLeftShoulder), rightShoulder = MeanOf(kRightShoulder);
    // Every node first aims at the mean of the four limb roots and is unmarked; any node not
    // placed below keeps that target.
    const DV limbRoots = (leftShoulder + rightShoulder + leftHip + rightHip) * 0.25f;
    for (Node& n : o.m_pNodes) {
        n.vRagDollTarget = limbRoots;
        n.bRagDollMark = 0;
    }
    // The body frame from the limb roots.
    const DV h = (leftHip + rightHip) * 0.5f, s = (leftShoulder + rightShoulder) * 0.5f;
    // Up runs from the hips to the shoulders; front is at right angles to the shoulder line and to
    // up, and side completes the frame.
    const DV up = pmath::Normalize(s - h);
    const DV front = pmath::Normalize(pmath::Cross(rightShoulder - leftShoulder, up));
    const DV side = pmath::Normalize(pmath::Cross(up, front));
    // Every node takes the torso frame first; the head and legs are directed again below.
    for (Node& n : o.m_pNodes) Direct(&n, front, up, side);
    // Node 0 goes to the hip centre whatever its name.
    Place(&o.m_pNodes[0], h);
    Place(biped[ESkinMesh::BIP01], h);
    Place(biped[ESkinMesh::BIP01_PELVIS], h);
    // The spine nodes lie at 15%, 31% and 62% of the way from hips to shoulders.
    Place(biped[ESkinMesh::BIP01_SPINE], h + (s - h) * 0.15f);
    Place(biped[ESkinMesh::BIP01_SPINE1], h + (s - h) * 0.31f);
    Place(biped[ESkinMesh::BIP01_SPINE2], h + (s - h) * 0.62f);
    Place(biped[ESkinMesh::BIP01_NECK], neck);
    // Both clavicles sit near the middle of the shoulder line, at 42% and 58% from the left.
    Place(biped[ESkinMesh::BIP01_L_CLAVICLE], leftShoulder + (rightShoulder - leftShoulder) * 0.42f);
    Place(biped[ESkinMesh::BIP01_R_CLAVICLE], leftShoulder + (rightShoulder - leftShoulder) * 0.58f);
    // The head turns with its own cage.
    const DV headFront = At(Slot("glowa5")) - At(Slot("glowa8"));
    const DV headUp = At(Slot("glowa8")) - At(Slot("glowa4"));
    const DV headSide = At(Slot("glowa8")) - At(Slot("glowa7"));
    Place(biped[ESkinMesh::BIP01_HEAD], neck + (headTop - neck) * 0.21f);
    Direct(biped[ESkinMesh::BIP01_HEAD], headFront, headUp, headSide);
    // The tip is placed and directed only when the head node exists.
    if (biped[ESkinMesh::BIP01_HEAD]) {
        Place(biped[ESkinMesh::BIP01_HEADNUB], headTop);
        Direct(biped[ESkinMesh::BIP01_HEADNUB], headFront, headUp, headSide);
    }
    // The legs follow the hip frame.
    Place(biped[ESkinMesh::BIP01_L_THIGH], leftHip);
    Place(biped[ESkinMesh::BIP01_R_THIGH], rightHip);
    Place(biped[ESkinMesh::BIP01_L_CALF], MeanOf(kLeftKneeSlots));
    Place(biped[ESkinMesh::BIP01_R_CALF], MeanOf(kRightKneeSlots));
    Place(biped[ESkinMesh::BIP01_L_FOOT], MeanOf(kLeftAnkle));
    Place(biped[ESkinMesh::BIP01_R_FOOT], MeanOf(kRightAnkle));
    // Side runs from the left hip to the right one; front is at right angles to it and to the
    // torso's up, which need not be at right angles to side.
    const DV hipSide = pmath::Normalize(rightHip - leftHip);
    const DV hipFront = pmath::Normalize(pmath::Cross(hipSide, up));
    for (int slot : {ESkinMesh::BIP01_L_THIGH, ESkinMesh::BIP01_R_THIGH, ESkinMesh::BIP01_L_CALF, ESkinMesh::BIP01_R_CALF,
                     ESkinMesh::BIP01_L_FOOT, ESkinMesh::BIP01_R_FOOT})
        Direct(biped[slot], hipFront, up, hipSide);
    // The arms keep the torso frame.
    Place(biped[ESkinMesh::BIP01_L_UPPERARM], leftShoulder);
    Place(biped[ESkinMesh::BIP01_R_UPPERARM], rightShoulder);
    Place(biped[ESkinMesh::BIP01_L_FOREARM], MeanOf(kLeftElbowSlots));
    Place(biped[ESkinMesh::BIP01_R_FOREARM], MeanOf(kRightElbowSlots));
    Place(biped[ESkinMesh::BIP01_L_HAND], MeanOf(kLeftHand));
    Place(biped[ESkinMesh::BIP01_R_HAND], MeanOf(kRightHand));
    // Hands, feet and the head's tip keep their animated shape below their bone.
    for (int slot : {ESkinMesh::BIP01_L_HAND, ESkinMesh::BIP01_R_HAND, ESkinMesh::BIP01_HEADNUB, ESkinMesh::BIP01_L_FOOT,
                     ESkinMesh::BIP01_R_FOOT})
        if (biped[slot]) MarkNodeChain(static_cast<uint32_t>(biped[slot]->iIndex));
}
