/*
 * Exercises the rigid body simulation through the RigidBodyTest fixture, which adds ground and
 * boxes, runs frames and reads back console lines. Most tests either advance whole frames through
 * g_RigidBodySimulation.Update or call one step, integration, contact or collision routine
 * directly, then check the body's state. Some tests set a slot's previous stepResult, a body's
 * params or a hook first, because those choose which branch the next StepBody takes. Hooks are
 * captureless lambdas, so their results travel through statics that each test resets before use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "RigidBodyTest.h"
#include "collision/ERigidBodyJointsMgr.h"
#include "core/ESettings.h"
#include "mesh/MeshHooks.h"
#include "platform/os/Random.h"

namespace test {
namespace {

// Edge length of the default test box, so its centre rests kBox / 2 = 16 above a ground at y = 0.
constexpr float kBox = 32.0f;

// Kinetic energy plus a height term of -mass * kGravity * y. Tests watch only how this total
// changes between frames.
double Energy(const ERigidBodyPhysics* b) {
    return b->LinearEnergy() + b->RotationalEnergy() - b->m_State.mass * ERigidBodyPhysics::kGravity * b->m_State.x.y;
}

using RigidBodySimulationTest = RigidBodyTest;

// Each case fills a row-major 3x3 body inertia array. Only the diagonal may be non-zero, and d
// holds the expected Ixx, Iyy and Izz.
TEST_F(RigidBodySimulationTest, InertiaOfTheBodyKinds) {
    const struct {
        const char* what;
        void (*make)(double*);
        double d[3];
    } cases[] = {
        {"box 1 x 2 x 3 of mass 12", [](double* i) { ERigidBodyPhysics::BoxInertia(12, 1, 2, 3, i); }, {13, 10, 5}},
        {"cylinder r 2 h 6 of mass 4", [](double* i) { ERigidBodyPhysics::CylinderInertia(4, 2, 6, i); }, {16, 8, 16}},
        {"sphere 1, 2, 3 of mass 5", [](double* i) { ERigidBodyPhysics::SphereInertia(5, 1, 2, 3, i); }, {13, 10, 5}},
    };
    for (const auto& c : cases) {
        double ibody[9];
        c.make(ibody);
        // Indices 0, 4 and 8 are the diagonal, where i % 4 == 0, and i / 4 picks 0, 1 and 2 from
        // d. Every other entry must be exactly zero.
        for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(ibody[i], i % 4 == 0 ? c.d[i / 4] : 0.0) << c.what << i;
    }
}

// The box falls from 100, about 84 above its rest height. It runs 180 frames of 1/60 s, 3 s in
// all, while the lowest bottom reached is tracked. It then runs two more seconds to check that it
// no longer moves and has gone to sleep.
TEST_F(RigidBodySimulationTest, ABoxDroppedOnAPlaneComesToRestWithoutSinkingOrJittering) {
    AddGround(1000);
    ERigidBodyPhysics* box = AddBox({0, 100, 0}, kBox);
    ASSERT_TRUE(box);
    double lowest = 1e9;
    for (int frame = 0; frame < 180; ++frame) {
        g_RigidBodySimulation.Update(1.0 / 60);
        // Bottom face height, which is the centre minus half the edge.
        lowest = std::min(lowest, box->m_State.x.y - kBox / 2);
    }
    EXPECT_GE(lowest, -0.05);
    const Vec3d settled = box->m_State.x;
    EXPECT_NEAR(settled.y - kBox / 2, 0.0, 0.3);
    Run(2.0);
    EXPECT_LT(Length(box->m_State.x - settled), 0.01);
    EXPECT_FALSE(box->m_bActive);
}

// Each box starts 0.5 above its rest height plus 1 for each box below, so box i starts at 16.5 +
// 33i and should settle at 16 + 32i.
TEST_F(RigidBodySimulationTest, AStackOfThreeStaysStacked) {
    AddGround(1000);
    ERigidBodyPhysics* boxes[3];
    for (int i = 0; i < 3; ++i) boxes[i] = AddBox({0, kBox / 2 + 0.5f + i * (kBox + 1), 0}, kBox, 8, "box" + std::to_string(i));
    Run(4.0);
    for (int i = 0; i < 3; ++i) {
        const Vec3d& x = boxes[i]->m_State.x;
        EXPECT_NEAR(x.y, kBox / 2 + i * kBox, 1.0) << i;
        EXPECT_LT(std::hypot(x.x, x.z), 2.0) << i;
        // R[4] is the middle diagonal entry of the rotation matrix. Staying above 0.99 means the
        // box's up axis has stayed upright.
        EXPECT_GT(boxes[i]->m_State.R[4], 0.99) << i;
    }
}

// The box is dropped 2 above rest and given a second to settle, which fixes the starting energy.
// Over the next 600 frames the energy may not rise above it by more than a small relative and
// absolute tolerance.
TEST_F(RigidBodySimulationTest, EnergyDoesNotGrowOverTenSecondsOfRestingContact) {
    AddGround(1000);
    ERigidBodyPhysics* box = AddBox({0, kBox / 2 + 2, 0}, kBox);
    Run(1.0);
    const double start = Energy(box);
    double highest = start;
    for (int frame = 0; frame < 600; ++frame) {
        g_RigidBodySimulation.Update(1.0 / 60);
        highest = std::max(highest, Energy(box));
        // Woken again and again, as a body pushed by its neighbours would be.
        if (frame % 60 == 0) box->Activate();
    }
    EXPECT_LE(highest, start + 1e-6 * std::fabs(start) + 1e-6);
    EXPECT_GE(box->m_State.x.y - kBox / 2, -0.05);
}

// The boxes' centres are 40 apart. Each socket sits 20 from its centre toward the other, so both
// anchors begin at x = 20 and coincide.
TEST_F(RigidBodySimulationTest, TwoJoinedBodiesStayAtTheirJointDistance) {
    AddGround(1000);
    ERigidBodyPhysics* a = AddBox({0, 100, 0}, kBox, 8, "a");
    ERigidBodyPhysics* b = AddBox({kBox + 8, 100, 0}, kBox, 8, "b");
    Object(a->m_hObject).sockets["hinge"] = {kBox / 2 + 4, 0, 0};
    Object(b->m_hObject).sockets["hinge"] = {-kBox / 2 - 4, 0, 0};
    g_RigidBodyJointsMgr.AddJoint(a->m_hObject, "hinge", b->m_hObject, "hinge", 0, 0, nullptr, nullptr);
    ASSERT_EQ(g_RigidBodyJointsMgr.CountUsed(), 1u);
    // An upward impulse of 800 applied 10 off centre along z lifts and twists a. The joint must
    // then keep the two world anchors within 2 of each other for 3 s.
    a->ApplyImpulse(a->m_State.x + Vec3d{0, 0, 10}, {0, 800, 0});
    double widest = 0;
    for (int frame = 0; frame < 180; ++frame) {
        g_RigidBodySimulation.Update(1.0 / 60);
        const RigidBodyJoint& j = g_RigidBodyJointsMgr.m_Joints[0];
        const Vec3d gap{j.m_WorldAnchorA[0] - j.m_WorldAnchorB[0], j.m_WorldAnchorA[1] - j.m_WorldAnchorB[1],
                        j.m_WorldAnchorA[2] - j.m_WorldAnchorB[2]};
        widest = std::max(widest, Length(gap));
    }
    EXPECT_LT(widest, 2.0);
    // Both bodies started at 100, so a must have come down under gravity rather than been thrown
    // or held up by the joint.
    EXPECT_LT(a->m_State.x.y, 60);
}

// Six bodies are awake before the quiet body, flagged m_bNotImportant, is added. While all six are
// awake, its Activate leaves it asleep. Once slot 0's body is removed and five remain awake, it
// can wake.
TEST_F(RigidBodySimulationTest, ANotImportantBodyStaysAsleepWhileSixAreAwake) {
    for (int i = 0; i < 6; ++i) AddBox({i * 100.0f, 100, 0}, kBox, 8, "awake" + std::to_string(i));
    FakeCollider& f = m_objects.emplace_back();
    BodyObject& o = m_bodyObjects[f.Handle()];
    o.name = "quiet";
    o.localMin = {-16, -16, -16};
    o.localMax = {16, 16, 16};
    o.params.m_uBodyKind = ERigidBodyPhysics::BOX;
    o.params.m_bNotImportant = 1;
    o.fake = &f;
    ERigidBodyPhysics* quiet = g_RigidBodySimulation.AddBody(f.Handle());
    ASSERT_TRUE(quiet);
    quiet->Activate();
    EXPECT_FALSE(quiet->m_bActive);
    // Asleep, it takes no impulse.
    quiet->ApplyImpulse(quiet->m_State.x, {0, 100, 0});
    EXPECT_EQ(Length(quiet->m_State.P), 0.0);
    g_RigidBodySimulation.GetObjectBody(m_bodyObjects.begin()->first);
    g_RigidBodySimulation.RemoveObjectBody(g_RigidBodySimulation.m_Slots[0].body->m_hObject);
    EXPECT_EQ(g_RigidBodySimulation.m_uActiveBodies, 5u);
    quiet->Activate();
    EXPECT_TRUE(quiet->m_bActive);
}

// Each case starts at speed 1000 and spin 50. It expects the speed and spin left after
// ApplySpeedCaps: with no preset flag, with m_bPresets[0] and with m_bPresets[1].
TEST_F(RigidBodySimulationTest, SpeedCapsFollowThePresets) {
    const struct {
        uint8_t preset;
        double speed, spin;
    } cases[] = {{0, 280, 9}, {1, 1000, 50}, {2, 200, 8}};
    int n = 0;
    for (const auto& c : cases) {
        FakeCollider& f = m_objects.emplace_back();
        BodyObject& o = m_bodyObjects[f.Handle()];
        o.name = "capped" + std::to_string(n++);
        o.localMin = {-16, -16, -16};
        o.localMax = {16, 16, 16};
        o.params.m_uBodyKind = ERigidBodyPhysics::BOX;
        if (c.preset) o.params.m_bPresets[c.preset - 1] = 1;
        o.fake = &f;
        ERigidBodyPhysics* body = g_RigidBodySimulation.AddBody(f.Handle());
        ASSERT_TRUE(body);
        body->SetVelocity({1000, 0, 0});
        body->SetOmega({0, 50, 0});
        body->ApplySpeedCaps();
        EXPECT_NEAR(Length(body->m_State.v), c.speed, 1e-9) << int(c.preset);
        // Momentum P must be rescaled with v, staying at speed times mass.
        EXPECT_NEAR(Length(body->m_State.P), c.speed * body->m_State.mass, 1e-6) << int(c.preset);
        EXPECT_NEAR(Length(body->m_State.omega), c.spin, 1e-9) << int(c.preset);
    }
}

// The segment at y = 200 passes above the box, whose top is at 116. The one at y = 110 crosses it,
// and its hit pushes with an impulse of 500 along z.
TEST_F(RigidBodySimulationTest, ASegmentHitPushesAndSpinsTheBodyAtItsNearestFace) {
    ERigidBodyPhysics* box = AddBox({0, 100, 0}, kBox);
    EXPECT_FALSE(box->HitBySegment({-100, 200, 0}, {100, 200, 0}, {0, 0, 500}));
    ASSERT_TRUE(box->HitBySegment({-100, 110, 0}, {100, 110, 0}, {0, 0, 500}));
    // Impulse over mass: 500 / 8, the test box's mass.
    EXPECT_NEAR(box->m_State.v.z, 500 / 8.0, 1e-9);
    // Hit at x = -16, 10 above the centre: the push along z turns it about x and y.
    EXPECT_NEAR(box->m_State.L.x, 10 * 500, 1e-6);
    EXPECT_NEAR(box->m_State.L.y, 16 * 500, 1e-3);
}

// One body is stepped by a 0.5 s frame and another by a 0.1 s frame, both starting at the same
// height. Equal times and heights show that the long frame was cut to 0.1. A falling body that
// meets nothing reports STEP_NO_CONTACT.
TEST_F(RigidBodySimulationTest, FramesLongerThanATenthAreCutAndFallIsStepped) {
    ERigidBodyPhysics* cut = AddBox({0, 1000, 0}, kBox, 8, "cut");
    g_RigidBodySimulation.Update(0.5);
    const RigidBodyState afterLongFrame = cut->m_State;
    g_RigidBodySimulation.RemoveObjectBody(cut->m_hObject);
    ERigidBodyPhysics* tenth = AddBox({0, 1000, 0}, kBox, 8, "tenth");
    g_RigidBodySimulation.Update(0.1);
    EXPECT_GT(afterLongFrame.t, 0.0);
    EXPECT_DOUBLE_EQ(afterLongFrame.t, tenth->m_State.t);
    EXPECT_DOUBLE_EQ(afterLongFrame.x.y, tenth->m_State.x.y);
    EXPECT_LT(tenth->m_State.v.y, 0.0);
    EXPECT_EQ(g_RigidBodySimulation.m_Slots[0].stepResult, ERigidBodySimulation::STEP_NO_CONTACT);
}

TEST_F(RigidBodySimulationTest, ALongIntegrationStepIsShortenedWhereItsHalvesDisagree) {
    ERigidBodyPhysics* box = AddBox({0, 1000, 0}, kBox);
    RigidBodyState out;
    box->Integrate(0, 0.01, &out, true);
    EXPECT_DOUBLE_EQ(out.t, 0.01);
    box->Integrate(0, 1.0, &out, true);
    EXPECT_GT(out.t, 0.0);
    EXPECT_LT(out.t, 1.0);
    box->Integrate(0, 1.0, &out, false);
    EXPECT_DOUBLE_EQ(out.t, 1.0);
}

// Three contacts on the box with an unnormalised normal (0, 2, 0) are spread 10 apart in x and z.
// With no spin, all three points share the body's velocity.
TEST_F(RigidBodySimulationTest, SeparatingContactsAreDroppedAndApproachingOnesKept) {
    ERigidBodyPhysics* box = AddBox({0, 100, 0}, kBox);
    RigidBodyContactReport report;
    report.count = 3;
    // The second body is null, so the relative velocity comes from the box alone.
    for (int i = 0; i < 3; ++i) report.contacts[i] = RigidBodyContact{1, box, nullptr, box->m_State.x, {0, 2, 0}, {}, {}};
    report.contacts[1].p.x += 10;
    report.contacts[2].p.z += 10;
    const double speeds[3] = {10, 9.9, -1};
    for (int i = 0; i < 3; ++i) {
        box->SetVelocity({0, speeds[i], 0});
        g_RigidBodySimulation.ClassifyContacts(report, true);
        // Upward speeds of 10 and 9.9 are separating, so all contacts are dropped. At -1 the box
        // approaches, and all three are kept as colliding.
        EXPECT_EQ(g_RigidBodySimulation.m_Colliding.count, speeds[i] < 0 ? 3u : 0u) << speeds[i];
    }
    // The kept normal has been scaled to unit length, from 2 to 1.
    EXPECT_DOUBLE_EQ(g_RigidBodySimulation.m_Colliding.contacts[0].n.y, 1.0);
    EXPECT_TRUE(Logged("Moving Away Contact - FORGET IT!, dVrel=10.000000, type=Vertex/Face"));
    EXPECT_TRUE(Logged("Colliding Contact nr 2, dVrel=-1.000000, type=Vertex/Face"));
}

// The box sits 2 deep in the ground. Putting an index equal to the particle count into a triangle
// makes that corner name a particle that does not exist. TestCollisions and
// GetFirstCollisionNormal must still report the contact with the ground and log which edge end was
// bad.
TEST_F(RigidBodySimulationTest, AHullTriangleNamingAMissingParticleIsLeftOutWithALogLine) {
    AddGround(1000);
    ERigidBodyPhysics* box = AddBox({0, kBox / 2 - 2, 0}, kBox);
    const uint32_t missing = static_cast<uint32_t>(box->m_Particles.size());
    // The bad particle as the first triangle's first corner is the start of its first edge, as
    // its second corner the end.
    const struct {
        int corner;
        bool normal;
        const char* line;
    } cases[] = {
        {0, false, "ERROR in ERigidBodyPhysics::TestCollisions(): iP>=m_iNumParticles"},
        {1, false, "ERROR in ERigidBodyPhysics::TestCollisions(): jP>=m_iNumParticles"},
        {0, true, "ERROR in ERigidBodyPhysics::Get_First_Collision_Normal(): iP>=m_iNumParticles"},
        {2, true, "ERROR in ERigidBodyPhysics::Get_First_Collision_Normal(): jP>=m_iNumParticles"},
    };
    for (const auto& c : cases) {
        const uint32_t kept = box->m_Indices[c.corner];
        // The original index is kept and restored after each case, so later cases start from a
        // whole hull.
        box->m_Indices[c.corner] = missing;
        Vec3d n;
        EXPECT_TRUE(c.normal ? box->GetFirstCollisionNormal(box->m_State, &n) : box->TestCollisions(box->m_State));
        EXPECT_TRUE(Logged(c.line)) << c.line;
        box->m_Indices[c.corner] = kept;
    }
}

// Tracing is the extra true argument to TestCollisions. Without it, no crossing line is logged.
// With it, the line names the slot of the other body met, or the mesh file of an object without
// physics.
TEST_F(RigidBodySimulationTest, TracedCrossingsNameTheBodyOrTheFixedObjectTheyMet) {
    FakeCollider& ground = AddGround(1000);
    BodyObject& groundFacts = m_bodyObjects[ground.Handle()];
    // Only a mesh file name on the ground's facts lets the console line after the crossing name
    // the fixed object.
    groundFacts.meshFile = "models\\field.x";
    groundFacts.fake = &ground;
    // A small box poking up into the bottom of a large one, clear of the diagonals of its bottom
    // face: the large box's edges miss the small one, the small one's upright edges cross the
    // large one's bottom.
    ERigidBodyPhysics* large = AddBox({0, 100, 0}, kBox, 8, "large");
    // The large box's bottom is at 84. The small box of edge 4 is centred at 83, so its top at 85
    // pokes 1 into the large one, 8 off centre.
    ERigidBodyPhysics* small = AddBox({8, 100 - kBox / 2 - 1, 0}, 4, 8, "small");
    const int largeSlot = g_RigidBodySimulation.SlotOf(large), smallSlot = g_RigidBodySimulation.SlotOf(small);
    ASSERT_GE(largeSlot, 0);
    ASSERT_GE(smallSlot, 0);
    EXPECT_TRUE(large->TestCollisions(large->m_State));
    EXPECT_TRUE(small->TestCollisions(small->m_State));
    EXPECT_FALSE(Logged("IsCollision(): KOLIZJA z fizyka body: " + std::to_string(smallSlot)));
    EXPECT_TRUE(large->TestCollisions(large->m_State, true));
    EXPECT_TRUE(Logged("IsCollision(): KOLIZJA z fizyka body: " + std::to_string(smallSlot)));
    EXPECT_TRUE(small->TestCollisions(small->m_State, true));
    EXPECT_TRUE(Logged("IsCollision(): kolizja z fizyka body: " + std::to_string(largeSlot)));

    // This box sits 2 deep in the ground, away from the others, so the only crossing it reports is
    // with the fixed ground.
    ERigidBodyPhysics* sunk = AddBox({300, kBox / 2 - 2, 0}, kBox, 8, "sunk");
    EXPECT_TRUE(sunk->TestCollisions(sunk->m_State, true));
    const std::vector<std::string> lines = ConsoleLines();
    const auto fixed = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        const std::string tail = ", IsCollision(): kolizja z obiektem BEZ fizyki";
        return line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    });
    ASSERT_NE(fixed, lines.end());
    // The line starts with a number, read here with stod, ahead of its fixed ending.
    EXPECT_GE(std::stod(*fixed), 0.0);
    ASSERT_NE(fixed + 1, lines.end());
    EXPECT_EQ(*(fixed + 1), "   obiekt: models\\field.x");
}

// The box sits 2 deep in the ground, so its first collision normal points up out of the ground's
// face. The console frames the search with a start line followed by the left line. Raised by 10,
// its bottom is 8 clear, and no normal is found.
TEST_F(RigidBodySimulationTest, TheFirstCollisionNormalPointsOutOfTheFaceAndIsFramedOnTheConsole) {
    AddGround(1000);
    ERigidBodyPhysics* box = AddBox({0, kBox / 2 - 2, 0}, kBox);
    Vec3d n;
    ASSERT_TRUE(box->GetFirstCollisionNormal(box->m_State, &n));
    EXPECT_NEAR(n.y, 1.0, 1e-9);
    const std::vector<std::string> lines = ConsoleLines();
    const auto start = std::find(lines.begin(), lines.end(), "Get_First_Collision_Normal START");
    ASSERT_NE(start, lines.end());
    ASSERT_NE(start + 1, lines.end());
    EXPECT_EQ(*(start + 1), "Get_First_Collision_Normal left.....");
    RigidBodyState above = box->m_State;
    above.x.y += 10;
    box->SetNewState(above);
    EXPECT_FALSE(box->GetFirstCollisionNormal(box->m_State, &n));
}

// StepBody on a body that cannot be freed must return STEP_STUCK, report zero time advanced and
// leave the position unchanged.
TEST_F(RigidBodySimulationTest, ABodyThatCannotBeFreedEndsItsStepStuckWhereItWas) {
    AddGround(1000);
    // Half sunk into the ground, far deeper than the pushes and rescue moves reach.
    ERigidBodyPhysics* box = AddBox({0, 0, 0}, kBox);
    // A captureless lambda can only pass the marked object out through a static, which is cleared
    // before each use.
    static EObjectSlot* s_marked = nullptr;
    s_marked = nullptr;
    g_RigidBodyHooks.markStuck = [](EObjectSlot* o) { s_marked = o; };
    const Vec3d before = box->m_State.x;
    double advanced = 1;
    EXPECT_EQ(g_RigidBodySimulation.StepBody(0, 0, 0.1, &advanced), ERigidBodySimulation::STEP_STUCK);
    EXPECT_EQ(advanced, 0.0);
    EXPECT_EQ(Length(box->m_State.x - before), 0.0);
    // Only a body of the second preset marks its object.
    EXPECT_EQ(s_marked, nullptr);
    box->m_Params.m_bPresets[1] = 1;
    EXPECT_EQ(g_RigidBodySimulation.StepBody(0, 0, 0.1, &advanced), ERigidBodySimulation::STEP_STUCK);
    EXPECT_EQ(s_marked, box->m_hObject);
}

// The rest lambda loads m_RestingRaport with contacts at the box's bottom corners, alternating
// between x = -16 and x = +16, all with an upward normal. It sets the velocity with no spin,
// resolves the contacts and returns the resulting state.
TEST_F(RigidBodySimulationTest, RestingContactsAreStoppedTogetherAndNeverPushedApart) {
    ERigidBodyPhysics* box = AddBox({0, 100, 0}, kBox);
    const double half = kBox / 2;
    auto rest = [&](uint32_t contacts, const Vec3d& v) {
        RigidBodyContactReport& r = g_RigidBodySimulation.m_RestingRaport;
        r.count = contacts;
        for (uint32_t i = 0; i < contacts; ++i)
            r.contacts[i] = RigidBodyContact{1, box, nullptr, box->m_State.x + Vec3d{i % 2 ? half : -half, -half, 0}, {0, 1, 0}, {}, {}};
        box->SetVelocity(v);
        box->SetOmega({});
        g_RigidBodySimulation.ResolveRestingContacts();
        return box->m_State;
    };
    // Two symmetric contacts remove the downward 5 entirely, keep the sideways 3 and add no spin.
    const RigidBodyState sinking = rest(2, {3, -5, 0});
    EXPECT_NEAR(sinking.v.y, 0.0, 1e-9);
    EXPECT_NEAR(sinking.v.x, 3.0, 1e-9);
    EXPECT_NEAR(Length(sinking.omega), 0.0, 1e-9);
    // A box already moving up at 5 is not pushed further apart. With no contacts, nothing changes.
    EXPECT_DOUBLE_EQ(rest(2, {0, 5, 0}).v.y, 5.0);
    EXPECT_DOUBLE_EQ(rest(0, {0, -5, 0}).v.y, -5.0);
    EXPECT_FALSE(Logged("ERROR in void ERigidBodySimulation::ResolveRestingContacts():  m_RestingRaport.iNumContacts too big...."));
    // A count of 100 is more than the report accepts. The call logs an error and leaves the
    // velocity as it was.
    EXPECT_DOUBLE_EQ(rest(100, {0, -5, 0}).v.y, -5.0);
    EXPECT_TRUE(Logged("ERROR in void ERigidBodySimulation::ResolveRestingContacts():  m_RestingRaport.iNumContacts too big...."));
}

// The slot's last result is set to STEP_MOVED, as if the body had just moved. A free fall that
// meets nothing must then land exactly where plain integration over the same 0.01 puts it, with no
// shake applied.
TEST_F(RigidBodySimulationTest, AFallingBodyThatLosesItsContactsIsNotShaken) {
    ERigidBodySimulation::BodySlot& slot = g_RigidBodySimulation.m_Slots[0];
    double advanced = 0;
    ERigidBodyPhysics* falling = AddBox({0, 1000, 0}, kBox, 8, "falling");
    RigidBodyState free;
    falling->Integrate(0, 0.01, &free, true);
    slot.stepResult = ERigidBodySimulation::STEP_MOVED;
    EXPECT_EQ(g_RigidBodySimulation.StepBody(0, 0, 0.01, &advanced), ERigidBodySimulation::STEP_NO_CONTACT);
    EXPECT_NEAR(Length(falling->m_State.x - free.x), 0.0, 1e-9);
}

// The ground stands in as the excluded object, and the box sits 2 deep in it. Only a body with
// m_bGeneral set and neither preset flag set meets it. Every other combination leaves the object
// out of its collision tests.
TEST_F(RigidBodySimulationTest, ThePlayersMachineIsLeftOutForBodiesThatDoNotPushIt) {
    FakeCollider& machine = AddGround(1000);
    static EObjectSlot* s_machine = nullptr;
    s_machine = machine.Handle();
    g_MeshHooks.excludedObject = [] { return s_machine; };
    ERigidBodyPhysics* box = AddBox({0, kBox / 2 - 2, 0}, kBox);
    const struct {
        uint8_t general, preset0, preset1;
        bool meets;
    } cases[] = {{1, 0, 0, true}, {0, 0, 0, false}, {1, 1, 0, false}, {1, 0, 1, false}};
    for (const auto& c : cases) {
        box->m_Params.m_bGeneral = c.general;
        box->m_Params.m_bPresets[0] = c.preset0;
        box->m_Params.m_bPresets[1] = c.preset1;
        // Force a fresh gathering.
        box->m_vGatherMin = {1, 1, 1};
        box->m_vGatherMax = {0, 0, 0};
        EXPECT_EQ(box->TestCollisions(box->m_State), c.meets) << +c.general << +c.preset0 << +c.preset1;
    }
}

// Each box starts 0.05 above rest, falls at 5 and spins at 2 about y. One 0.001 step must produce
// colliding contacts and stop the fall. Without sliding, the spin drops to 2 / 1.1. Sliding at 100
// keeps the full 2.
TEST_F(RigidBodySimulationTest, AGentleTouchDownTakesAShareOfTheSpinUnlessTheBodySlidesOn) {
    AddGround(1000);
    // Just above the ground, approaching slowly and turning about the upright: the contacts'
    // upward impulses leave that spin alone, so what it loses is the settling share.
    const struct {
        double slide;
        double spin;
    } cases[] = {{0, 2 / 1.1}, {100, 2}};
    int n = 0;
    for (const auto& c : cases) {
        // Boxes are spaced 200 apart in x so they cannot touch each other.
        ERigidBodyPhysics* box = AddBox({n * 200.0f, kBox / 2 + 0.05f, 0}, kBox, 8, "spinning" + std::to_string(n++));
        box->SetVelocity({c.slide, -5, 0});
        box->SetOmega({0, 2, 0});
        double advanced = 0;
        g_RigidBodySimulation.StepBody(g_RigidBodySimulation.SlotOf(box), 0, 0.001, &advanced);
        ASSERT_GT(g_RigidBodySimulation.m_Colliding.count, 0u) << c.slide;
        EXPECT_NEAR(box->m_State.v.y, 0.0, 1e-6) << c.slide;
        EXPECT_NEAR(box->m_State.omega.y, c.spin, 1e-9) << c.slide;
    }
}

// Five drops differ in height, velocity, spin and tilt. Each is stepped 240 times at 1/60 s.
TEST_F(RigidBodySimulationTest, CollisionResponsesNeverAddEnergy) {
    AddGround(1000);
    const struct {
        float height;
        Vec3d v, spin;
        double tilt;
    } drops[] = {
        {40, {}, {}, 0},
        {60, {30, 0, 0}, {3, 1, 0}, 0.4},
        {5, {0, -5, 0}, {0, 2, 0}, 0},
        {80, {0, -200, 20}, {8, 0, -5}, 0.9},
        {10, {-50, -35, 0}, {0, 0, 9}, 0.2},
    };
    int n = 0, responses = 0;
    for (const auto& d : drops) {
        ERigidBodyPhysics* box = AddBox({n * 200.0f, kBox + d.height, 0}, kBox, 8, "drop" + std::to_string(n++));
        RigidBodyState s = box->m_State;
        // The tilt is set as a quaternion about x, using half-angle sine and cosine with q[3] as
        // the scalar part.
        s.q[0] = std::sin(d.tilt / 2);
        s.q[3] = std::cos(d.tilt / 2);
        box->SetNewState(s);
        box->SetVelocity(d.v);
        box->SetOmega(d.spin);
        const uint32_t slot = static_cast<uint32_t>(g_RigidBodySimulation.SlotOf(box));
        for (int step = 0; step < 240; ++step) {
            double advanced = 0;
            g_RigidBodySimulation.StepBody(slot, 0, 1.0 / 60, &advanced);
            if (!g_RigidBodySimulation.m_Colliding.count) continue;
            ++responses;
            const RigidBodyState& after = box->m_State;
            // The stored energy fields of the state serve as the baseline. After any step that had
            // colliding contacts, the recomputed energies may not exceed it beyond a 1e-9 relative
            // and absolute allowance.
            const double before = after.linearEnergy + after.rotationalEnergy;
            EXPECT_LE(box->LinearEnergy() + box->RotationalEnergy(), before * (1 + 1e-9) + 1e-9) << n << " " << step;
        }
        EXPECT_GE(box->m_State.x.y, 0.0) << n;
    }
    // More than 10 responses across all drops shows that the energy check actually ran on
    // collisions.
    EXPECT_GT(responses, 10);
}

// The box turned a third of a right angle and spinning on: its lowest corner, out of contact
// reach above the ground, swings down into it within a step of kHeldStep, and the body does not
// move along for the time-of-contact search to start from, so the step holds it where it was.
constexpr double kHeldStep = 0.02;
// Rotates the box by pi/6 about z, using the half angle pi/12. The lowest rotated particle then
// gives the height that puts that corner 0.3 above y = 0. The function clears the velocity and
// sets a spin of 9 about z, so the corner swings down into the ground within kHeldStep.
void HoldTurnedOverTheGround(ERigidBodyPhysics* box) {
    RigidBodyState s = box->m_State;
    s.q[0] = s.q[1] = 0;
    s.q[2] = std::sin(std::numbers::pi / 12);
    s.q[3] = std::cos(std::numbers::pi / 12);
    box->SetNewState(s);
    double lowest = 0;
    // lowest starts at 0, so it ends at the most negative particle height under rotation, and
    // -lowest + 0.3 lifts that corner to 0.3.
    for (const Vec3d& p : box->m_Particles) lowest = std::min(lowest, Transform(box->m_State.R, p).y);
    s = box->m_State;
    s.x = Vec3d{0, -lowest + 0.3, 0};
    box->SetNewState(s);
    box->SetVelocity({});
    box->SetOmega({0, 0, 9});
}

// Held in place, the body touches nothing at its start, but its integrated end state collides.
// After a moving step, StepBody shakes it once by 0.7 along a single axis, never downward. It
// reports no contact and zero time advanced.
TEST_F(RigidBodySimulationTest, ABodyHeldInPlaceThatTouchesNothingIsShakenLooseOnce) {
    AddGround(1000);
    ERigidBodyPhysics* box = AddBox({0, 100, 0}, kBox);
    HoldTurnedOverTheGround(box);
    const double h = kHeldStep;
    RigidBodyState reached;
    box->Integrate(0, h, &reached, true);
    ASSERT_DOUBLE_EQ(reached.t, h);
    ASSERT_TRUE(box->TestCollisions(reached));
    ASSERT_FALSE(box->TestCollisions(box->m_State));

    ERigidBodySimulation::BodySlot& slot = g_RigidBodySimulation.m_Slots[0];
    slot.stepResult = ERigidBodySimulation::STEP_MOVED;
    const Vec3d start = box->m_State.x;
    double advanced = 1;
    EXPECT_EQ(g_RigidBodySimulation.StepBody(0, 0, h, &advanced), ERigidBodySimulation::STEP_NO_CONTACT);
    EXPECT_EQ(advanced, 0.0);
    // One move of 0.7 along an axis, not down into the ground.
    const Vec3d shake = box->m_State.x - start;
    EXPECT_NEAR(Length(shake), 0.7, 1e-9);
    EXPECT_NEAR(std::max({std::fabs(shake.x), std::fabs(shake.y), std::fabs(shake.z)}), 0.7, 1e-9);
    EXPECT_GE(shake.y, 0.0);
    EXPECT_FALSE(box->TestCollisions(box->m_State));

    // The next step after a step without contact is not shaken: held again, or moving on freely.
    slot.stepResult = ERigidBodySimulation::STEP_NO_CONTACT;
    RigidBodyState free;
    box->Integrate(0, h, &free, true);
    // After a no-contact step there is no shake. The body either stays put, if the free step would
    // collide, or takes the free step.
    const Vec3d expected = box->TestCollisions(free) ? box->m_State.x : free.x;
    g_RigidBodySimulation.StepBody(0, 0, h, &advanced);
    EXPECT_NEAR(Length(box->m_State.x - expected), 0.0, 1e-9);
}

// The first free move of the shake, in a random order, is where the body goes: the order follows
// the seed alone, whatever was drawn for looks in between.
TEST_F(RigidBodySimulationTest, WhereAHeldBodyIsShakenFollowsTheSeedNotTheDrawsForLooks) {
    // Each pass re-holds the box and sets the last result to STEP_MOVED, so a shake is due again.
    // The pass then reseeds with 3 and draws 0, 1 or 6 extra numbers before stepping. The shake
    // from the first pass must match exactly in the others.
    AddGround(1000);
    ERigidBodyPhysics* box = AddBox({0, 100, 0}, kBox);
    Vec3d first;
    for (int looks : {0, 1, 6}) {
        HoldTurnedOverTheGround(box);
        const Vec3d start = box->m_State.x;
        g_RigidBodySimulation.m_Slots[0].stepResult = ERigidBodySimulation::STEP_MOVED;
        plat::SeedRandom(3);
        for (int i = 0; i < looks; ++i) plat::Random();
        double advanced = 1;
        EXPECT_EQ(g_RigidBodySimulation.StepBody(0, 0, kHeldStep, &advanced), ERigidBodySimulation::STEP_NO_CONTACT);
        const Vec3d shake = box->m_State.x - start;
        if (looks == 0) first = shake;
        EXPECT_NEAR(Length(shake), 0.7, 1e-9) << looks << " draws for looks";
        EXPECT_EQ(Length(shake - first), 0.0) << looks << " draws for looks";
    }
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// A tool run makes no bodies.
TEST_F(RigidBodySimulationTest, NoBodyIsMadeInAToolRun) {
    // With m_bEditor set, AddBox yields no body. Once it is cleared, the same call yields one.
    g_Settings.m_bEditor = 1;
    EXPECT_EQ(AddBox({0, 100, 0}, kBox), nullptr);
    g_Settings.m_bEditor = 0;
    EXPECT_NE(AddBox({0, 100, 0}, kBox), nullptr);
}

// A joint-bound body at rest sleeps after 25 s awake, unless a joint holds it to an object flagged
// as a general rigid body.
TEST_F(RigidBodySimulationTest, AJointBoundBodyStaysAwakeWhileJoinedToAGeneralBody) {
    // Two door and frame pairs sit 400 apart. After half a second of settling, the door is woken
    // and its awake time is set to 30. On the next frame, it stays awake only if its frame has
    // m_bGeneral set.
    AddGround(1000);
    for (const bool general : {false, true}) {
        SCOPED_TRACE(general ? "joined to a general body" : "joined to a plain body");
        const float x = general ? 200.0f : -200.0f;
        ERigidBodyPhysics* door = AddBox({x, kBox / 2, 0}, kBox, 8, general ? "door_g" : "door_p");
        ERigidBodyPhysics* frame = AddBox({x + kBox + 8, kBox / 2, 0}, kBox, 8, general ? "frame_g" : "frame_p");
        door->m_Params.m_bJoint = 1;
        Object(frame->m_hObject).params.m_bGeneral = general ? 1 : 0;
        Object(door->m_hObject).sockets["hinge"] = {kBox / 2 + 4, 0, 0};
        Object(frame->m_hObject).sockets["hinge"] = {-kBox / 2 - 4, 0, 0};
        g_RigidBodyJointsMgr.AddJoint(door->m_hObject, "hinge", frame->m_hObject, "hinge", 0, 0, nullptr, nullptr);
        Run(0.5);
        door->Activate();
        // Set past the 25 s limit, so the sleep check applies on this frame.
        door->m_dAwakeTime = 30;
        g_RigidBodySimulation.Update(1.0 / 60);
        EXPECT_EQ(door->m_bActive != 0, general);
    }
}

}  // namespace
}  // namespace test
