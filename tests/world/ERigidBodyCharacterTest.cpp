// The rigid-box character body: ten boxes of the engine's own rigid-body simulation tied by joints,
// sized and turned after a skinned biped's skeleton, made as engine objects and removed again, whole
// or not at all; the shot that felled the character, the pose copied back onto the skeleton and the
// release with the skinned mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "collision/ERigidBodyJointsMgr.h"
#include "collision/ERigidBodySimulation.h"
#include "collision/RigidBodyHooks.h"
#include "collision/RigidBodyParametersMgr.h"
#include "mesh/EMesh.h"
#include "mesh/EMeshSocketsMgr.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "mesh/MeshHooks.h"
#include "support/MathSupport.h"
#include "tools/CharacterModels.h"
#include "world/CollisionFixture.h"
#include "world/ERigidBodyCharacter.h"
#include "world/WorldFixture.h"

namespace {

using test::WorldTest;
using RBC = ERigidBodyCharacter;

// Path of the skinned model that SetUp writes and loads into m_skin; the teardown test loads a
// second mesh from the same file.
constexpr const char* kMan = "models\\man\\man.x";

// A unit cube about the origin.
constexpr const char* kCubeModel =
    "xof 0303txt 0032\n"
    "Mesh {\n 8;\n"
    " -0.5;-0.5;-0.5;, 0.5;-0.5;-0.5;, 0.5;0.5;-0.5;, -0.5;0.5;-0.5;,\n"
    " -0.5;-0.5;0.5;, 0.5;-0.5;0.5;, 0.5;0.5;0.5;, -0.5;0.5;0.5;;\n"
    " 12;\n"
    " 3;0,2,1;, 3;0,3,2;, 3;4,5,6;, 3;4,6,7;, 3;0,1,5;, 3;0,5,4;,\n"
    " 3;3,7,6;, 3;3,6,2;, 3;0,4,7;, 3;0,7,3;, 3;1,2,6;, 3;1,6,5;;\n"
    "}\n";

// The box's sockets on the unit cube: faces, corners, edge centres and the torso's attachments.
std::string BoxSockets() {
    // The first line ties every socket below to the action.x cube that SetUp writes, so each box
    // made from that prefab reads the same table.
    std::string text = "mesh_filename prefabs\\special\\action.x\n";
    // Appends one "socket name x y z" line; %g prints the floats in their shortest form, so 0.5f
    // is written as 0.5 and 0.2f as 0.2.
    auto add = [&](const char* name, float x, float y, float z) {
        char line[96];
        std::snprintf(line, sizeof line, "socket %s %g %g %g\n", name, x, y, z);
        text += line;
    };
    add("top", 0, 0.5f, 0), add("bottom", 0, -0.5f, 0), add("left", -0.5f, 0, 0), add("right", 0.5f, 0, 0);
    // Corners 0 to 3 lie on the z = -0.5 face and 4 to 7 on z = +0.5; within each group the first
    // two are on the top (y = 0.5) and the last two on the bottom. Each becomes a socket named
    // "joint" plus its index.
    const float corner[8][3] = {{-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f},
                                {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {-0.5f, -0.5f, 0.5f}};
    for (int i = 0; i < 8; ++i) add(("joint" + std::to_string(i)).c_str(), corner[i][0], corner[i][1], corner[i][2]);
    // Each two-digit string names two corners, and their midpoint becomes the socket
    // "joint<ab>center". For example, "04" averages (-0.5, 0.5, -0.5) and (-0.5, 0.5, 0.5) into
    // (-0.5, 0.5, 0), the centre of the top-left edge.
    const char* centres[] = {"04", "15", "12", "56", "03", "47"};
    for (const char* c : centres) {
        // Subtracting '0' turns each digit character into its corner index.
        const int a = c[0] - '0', b = c[1] - '0';
        add((std::string("joint") + c + "center").c_str(), (corner[a][0] + corner[b][0]) / 2,
            (corner[a][1] + corner[b][1]) / 2, (corner[a][2] + corner[b][2]) / 2);
    }
    // lewa_reka and prawa_reka sit on the left and right faces, 0.4 up from the centre.
    add("lewa_reka", -0.5f, 0.4f, 0), add("prawa_reka", 0.5f, 0.4f, 0);
    // Numbers 1 and 2 sit 0.2 towards +z and numbers 3 and 4 sit 0.2 towards -z. The hand-socket
    // test later reads -0.2 for lewa_reka3 on the GLOWA box from this table.
    for (int i = 1; i <= 4; ++i) {
        add(("lewa_reka" + std::to_string(i)).c_str(), -0.5f, 0.4f, i <= 2 ? 0.2f : -0.2f);
        add(("prawa_reka" + std::to_string(i)).c_str(), 0.5f, 0.4f, i <= 2 ? 0.2f : -0.2f);
    }
    // The two thigh sockets sit on the bottom face, 0.3 to each side of the centre.
    add("lewe_udo", -0.3f, -0.5f, 0), add("prawe_udo", 0.3f, -0.5f, 0);
    // Each distance socket has the y and z of the corner or edge centre whose number it carries,
    // with x pulled in to ±0.1.
    add("glowa_distance0", -0.1f, 0.5f, -0.5f), add("glowa_distance1", 0.1f, 0.5f, -0.5f);
    add("glowa_distance4", -0.1f, 0.5f, 0.5f), add("glowa_distance5", 0.1f, 0.5f, 0.5f);
    add("glowa_distance04center", -0.1f, 0.5f, 0), add("glowa_distance15center", 0.1f, 0.5f, 0);
    add("lewe_udo_distance2", -0.1f, -0.5f, -0.5f), add("lewe_udo_distance6", -0.1f, -0.5f, 0.5f);
    add("prawe_udo_distance3", 0.1f, -0.5f, -0.5f), add("prawe_udo_distance7", 0.1f, -0.5f, 0.5f);
    return text;
}

// The demo driver in centimetres, its root at (0, 95, 0), standing with its arms spread: the pose
// the boxes are laid out in.
skinned::Model SpreadMan() {
    // The unmodified driver is also the base for the sitting test below; only this copy gets its
    // arms straightened.
    skinned::Model man = characters::Driver();
    man.unit = 1.0f;
    for (skinned::Bone& bone : man.bones) {
        // A bone counts as left when "_L_" appears in its name; every other bone gets +1,
        // including the middle ones, which the loop below never changes.
        const float side = bone.name.find("_L_") != std::string::npos ? -1.0f : 1.0f;
        // The eight-character skip passes over the "Bip01_L_" or "Bip01_R_" prefix. For example,
        // "Bip01_R_Forearm" becomes "Forearm" and gets the offset (28, 0, 0), so the right arm
        // runs straight out along +x and the left one along -x. The size check stops substr from
        // throwing on shorter names.
        for (const auto& [name, length] : {std::pair{"Forearm", 28.0f}, {"Hand", 25.0f}, {"Finger0", 8.0f}, {"Finger01", 5.0f}})
            if (bone.name.size() > 8 && bone.name.substr(8) == name) bone.offset = {side * length, 0, 0};
    }
    return man;
}

// Copies the quaternion in x, y, z, w order into the caller's array of four doubles and returns
// that array, so the call can be used inline.
double* Quaternion(const EOrientation& o, double* q) {
    q[0] = o.m_Quaternion.x, q[1] = o.m_Quaternion.y, q[2] = o.m_Quaternion.z, q[3] = o.m_Quaternion.w;
    return q;
}

// Each test gets one skinned man and one ERigidBodyCharacter already pointed at it; tests that
// need another skeleton build their own mesh and body and must release that body themselves.
class RigidBodyCharacter : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Both prefabs are the unit cube, so a box's scale is its size in world units. The socket
        // file must be written before LoadAll reads it.
        WriteFile("prefabs\\special\\action.x", kCubeModel);
        WriteFile("prefabs\\special\\rigidbody_box.x", kCubeModel);
        WriteFile("scripts\\mesh_sockets\\action.txt", BoxSockets());
        g_MeshSocketsMgr.LoadAll();
        test::InstallCollisionHooks();
        // Answers mesh lookups from the engine's own object slots; unused or null slots yield no
        // mesh.
        g_MeshHooks.objectMesh = [](const EObjectSlot* o) -> EMesh* { return o && o->m_bUsed ? o->Mesh() : nullptr; };
        InstallEngineBodyHooks();
        // The simulation and the skin manager are initialised before the man is created, and the
        // model file must exist before Create reads it.
        g_RigidBodySimulation.Init();
        g_SkinMeshMgr.Init();
        WriteFile(kMan, SpreadMan().XText());
        ASSERT_TRUE(m_skin.Create(kMan));
        // The body borrows the fixture's skin; Create reads the skeleton through this pointer.
        m_body.m_pSkinMesh = &m_skin;
    }

    void TearDown() override {
        // The body is released while its skin still exists. Release also runs when nothing was
        // created, or when it was already released.
        m_body.Release();
        m_skin.Destroy();
        WorldTest::TearDown();
    }

    // The bodies' questions answered by the engine's own objects.
    static void InstallEngineBodyHooks() {
        RigidBodyHooks& h = g_RigidBodyHooks;
        h.createMeshObject = [](const char* file, const char* name, const DV& position, const double* q,
                                const DV& scale, uint32_t flags, uint32_t flags2) -> EObjectSlot* {
            // A failed CreateObject returns null to the caller; the full-table case in
            // AFailedCreateLeavesNoLimbBehind relies on this.
            EObjectSlot* o = g_Engine.CreateObject(OT_MESH, file, flags, flags2, &position, &scale);
            if (!o) return nullptr;
            // snprintf truncates the name to the slot's buffer and always ends it with a
            // terminator.
            std::snprintf(o->m_szName, sizeof o->m_szName, "%s", name);
            EOrientation orientation;
            // The simulation passes a double quaternion and the engine orientation takes floats,
            // so each component is narrowed before SetQuaternion.
            const pmath::Quaternion quaternion{static_cast<float>(q[0]), static_cast<float>(q[1]),
                                               static_cast<float>(q[2]), static_cast<float>(q[3])};
            orientation.SetQuaternion(&quaternion);
            g_Engine.SetObjectOrientation(o, orientation);
            return o;
        };
        h.deleteObject = [](EObjectSlot* o) { g_Engine.DeleteObject(o); };
        // Returns false for unused slots and slots without a mesh. Otherwise it fills the object's
        // pose, its scale and its mesh's local bounds, and points params at the mesh's own physics
        // parameters instead of copying them.
        h.objectFacts = [](EObjectSlot* o, RigidBodyObjectFacts* out) {
            EMesh* mesh = o && o->m_bUsed ? o->Mesh() : nullptr;
            if (!mesh) return false;
            out->isMesh = true;
            out->name = o->m_szName;
            out->meshFileName = mesh->m_szFileName;
            g_Engine.GetObjectPosition(o, &out->position);
            EOrientation orientation;
            g_Engine.GetObjectOrientation(o, &orientation);
            Quaternion(orientation, out->q);
            g_Engine.GetObjectScaling(o, &out->scale);
            out->localMin = mesh->m_vMin;
            out->localMax = mesh->m_vMax;
            out->params = &mesh->m_RigidBodyPhysics;
            return true;
        };
        // Converts the quaternion the same way as createMeshObject and moves the object in one
        // call.
        h.setTransform = [](EObjectSlot* o, const DV& position, const double* q) {
            EOrientation orientation;
            const pmath::Quaternion quaternion{static_cast<float>(q[0]), static_cast<float>(q[1]),
                                               static_cast<float>(q[2]), static_cast<float>(q[3])};
            orientation.SetQuaternion(&quaternion);
            g_Engine.SetObjectTransform(o, position, orientation, false, false);
        };
        h.socketPosition = [](EObjectSlot* o, const char* socket, DV* out) {
            // The point starts at a 1e9 sentinel; if it is still there after the lookup, the
            // socket counts as missing and the hook returns false without touching out.
            DV point{1e9f, 1e9f, 1e9f};
            g_MeshSocketsMgr.GetSocketDV(o, socket, &point);
            if (point.x == 1e9f) return false;
            *out = point;
            return true;
        };
    }

    // Counts used slots whose name matches exactly, so a limb made twice would show up here as 2.
    static int CountNamed(const char* name) {
        return static_cast<int>(std::count_if(std::begin(g_Engine.m_Objects), std::end(g_Engine.m_Objects),
                                              [&](const EObjectSlot& o) { return o.m_bUsed && !std::strcmp(o.m_szName, name); }));
    }
    static int CountUsed() {
        return static_cast<int>(std::count_if(std::begin(g_Engine.m_Objects), std::end(g_Engine.m_Objects),
                                              [](const EObjectSlot& o) { return o.m_bUsed; }));
    }

    // Reads the translation row of the bone's combined matrix, which is its world position in the
    // skeleton's current pose.
    DV Node(int slot) const {
        const pmath::Matrix& m = m_skin.m_pBiped[slot]->mCombined;
        return {m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    // The point that TransferPose or Update writes for the node, compared here against the
    // skeleton or the boxes.
    const DV& Target(int slot) const { return m_skin.m_pBiped[slot]->vRagDollTarget; }
    EOrientation Orientation(int limb) const {
        EOrientation o;
        g_Engine.GetObjectOrientation(m_body.m_hLimbs[limb], &o);
        return o;
    }
    // Gives the socket's world position and fails the check with the socket's name when it cannot
    // be found.
    DV Socket(int limb, const char* name) const {
        DV p;
        EXPECT_TRUE(g_MeshSocketsMgr.GetSocketWorldPos(m_body.m_hLimbs[limb], name, &p)) << name;
        return p;
    }
    // The body's momentum state P, used to see how much a shot added.
    static DV Momentum(const ERigidBodyPhysics* body) { return ToDV(body->m_State.P); }
    // Counts matching lines in the console log so a test can require a message exactly once, or
    // never.
    int Logged(const std::string& text) const {
        int count = 0;
        for (const std::string& line : ReadLines("!console.txt")) count += line.find(text) != std::string::npos;
        return count;
    }

    ESkinMesh m_skin;
    ERigidBodyCharacter m_body;
};

float Distance(const DV& a, const DV& b) { return pmath::Length(a - b); }

// The count taken before Create lets the last check see exactly how many objects Create added.
TEST_F(RigidBodyCharacter, CreateMakesTenLimbsWithBodiesAndJoints) {
    const int before = CountUsed();
    ASSERT_TRUE(m_body.Create({100, 50, 0}));
    for (const char* name : {"tulow", "glowa", "lewe_ramie", "prawe_ramie", "lewe_przedramie", "prawe_przedramie",
                             "lewe_udo", "prawe_udo", "lewa_lydka", "prawa_lydka"})
        EXPECT_EQ(CountNamed(name), 1) << name;
    // Every limb's object must be registered in the simulation with the body the character holds
    // for it, and marked as a character part.
    for (int i = 0; i < ERigidBodyCharacter::kLimbs; ++i) {
        ASSERT_NE(m_body.m_pBodies[i], nullptr);
        EXPECT_EQ(g_RigidBodySimulation.GetObjectBody(m_body.m_hLimbs[i]), m_body.m_pBodies[i]);
        EXPECT_EQ(m_body.m_pBodies[i]->m_bCharacterPart, 1);
    }
    // The TULOW and GLOWA masses are checked exactly: 8 and 6.
    EXPECT_FLOAT_EQ(m_body.m_pBodies[ERigidBodyCharacter::TULOW]->m_State.mass, 8.0);
    EXPECT_FLOAT_EQ(m_body.m_pBodies[ERigidBodyCharacter::GLOWA]->m_State.mass, 6.0);
    // Create leaves 50 joints in use, counting every kind of joint.
    EXPECT_EQ(g_RigidBodyJointsMgr.CountUsed(), 50u);
    EXPECT_NE(m_body.m_pFinder, nullptr);
    // The boxes take the skeleton's segments: shoulder to shoulder, hips to head, head to its tip,
    // and each arm and leg bone.
    const struct {
        int limb;
        DV size;
    } sizes[] = {{RBC::TULOW, {40, 71, 10}},           {RBC::GLOWA, {15, 20, 10}},
                 {RBC::LEWE_RAMIE, {28, 10, 10}},      {RBC::PRAWE_RAMIE, {28, 10, 10}},
                 {RBC::LEWE_PRZEDRAMIE, {25, 10, 10}}, {RBC::PRAWE_PRZEDRAMIE, {25, 10, 10}},
                 {RBC::LEWE_UDO, {10, 42, 10}},        {RBC::PRAWE_UDO, {10, 42, 10}},
                 {RBC::LEWA_LYDKA, {10, 40, 10}},      {RBC::PRAWA_LYDKA, {10, 40, 10}}};
    // Because the prefab is a unit cube, each scale equals the box size in the table; for example,
    // TULOW is 40 across, 71 from hips to head and 10 deep.
    for (const auto& row : sizes) {
        DV scale;
        g_Engine.GetObjectScaling(m_body.m_hLimbs[row.limb], &scale);
        EXPECT_TRUE(test::Near(scale, row.size, 1e-3f)) << m_body.m_hLimbs[row.limb]->m_szName;
    }
    // The calves' ties to the torso's bottom take the calves' length.
    int calfJoints = 0;
    // Kind 2 joints whose second body is TULOW are the ones checked; their first parameter must
    // equal the 40-unit calf length.
    for (const RigidBodyJoint& j : g_RigidBodyJointsMgr.m_Joints)
        if (j.m_bUsed && j.m_uKind == 2 && j.m_pBodyB == m_body.m_pBodies[RBC::TULOW]) {
            EXPECT_DOUBLE_EQ(j.m_dParam[0], 40.0);
            ++calfJoints;
        }
    EXPECT_EQ(calfJoints, 2);
    // Each limb and its helper object.
    EXPECT_EQ(CountUsed(), before + 2 * ERigidBodyCharacter::kLimbs);
}

// m_bInFrame must be 0 both after Create and after one Update of a 0.02-second frame.
TEST_F(RigidBodyCharacter, TheJointPassByteIsLowAfterCreateAndUpdate) {
    ASSERT_TRUE(m_body.Create({0, 0, 0}));
    EXPECT_EQ(g_RigidBodyJointsMgr.m_bInFrame, 0);
    g_Engine.m_fFrameTime = 0.02f;
    m_body.Update();
    EXPECT_EQ(g_RigidBodyJointsMgr.m_bInFrame, 0);
}

TEST_F(RigidBodyCharacter, AFailedCreateLeavesNoLimbBehind) {
    const int before = CountUsed();
    // Without the bodies' hooks no limb gets a body.
    g_RigidBodyHooks = RigidBodyHooks{};
    // With every hook empty, Create must fail without leaving any object or a set m_bCreated.
    EXPECT_FALSE(m_body.Create({0, 0, 0}));
    EXPECT_EQ(CountUsed(), before);
    EXPECT_EQ(m_body.m_bCreated, 0);
    // With the object table nearly full the sixth limb cannot be added.
    InstallEngineBodyHooks();
    // The counter rises on each free slot; the first five stay free and every later one is marked
    // used with an empty name, so CountNamed never matches them.
    int free = 0;
    for (EObjectSlot& o : g_Engine.m_Objects)
        if (!o.m_bUsed && ++free > 5) o.m_bUsed = 1, o.m_szName[0] = 0;
    const int full = CountUsed();
    EXPECT_FALSE(m_body.Create({0, 0, 0}));
    // The failed Create rolls back to exactly the full count and leaves no active body in the
    // simulation.
    EXPECT_EQ(CountUsed(), full);
    EXPECT_EQ(g_RigidBodySimulation.m_uActiveBodies, 0u);
}

TEST_F(RigidBodyCharacter, ReleaseRemovesEverythingAndOnlyOnceCreated) {
    // A Release before any Create must change nothing.
    const int before = CountUsed();
    m_body.Release();
    EXPECT_EQ(CountUsed(), before);
    ASSERT_TRUE(m_body.Create({0, 0, 0}));
    m_body.Release();
    EXPECT_EQ(CountUsed(), before);
    EXPECT_EQ(g_RigidBodyJointsMgr.CountUsed(), 0u);
    // Every simulation slot up to m_uBodies must be free again, and so must every joint, the
    // finder and m_bCreated.
    for (uint32_t i = 0; i < g_RigidBodySimulation.m_uBodies; ++i) EXPECT_EQ(g_RigidBodySimulation.m_Slots[i].used, 0);
    EXPECT_EQ(m_body.m_pFinder, nullptr);
    EXPECT_EQ(m_body.m_bCreated, 0);
}

TEST_F(RigidBodyCharacter, BodiesSleepAfterFiveSeconds) {
    ASSERT_TRUE(m_body.Create({0, 0, 0}));
    g_Engine.m_fFrameTime = 0.02f;
    // 260 frames of 0.02 s make 5.2 s, just past the five seconds. Only the character's Update
    // runs, never the simulation's.
    for (int frame = 0; frame < 260; ++frame) m_body.Update();
    EXPECT_EQ(m_body.m_bActive, 0);
    // Both the character's own flag and every limb body's flag must be off.
    for (ERigidBodyPhysics* body : m_body.m_pBodies) EXPECT_EQ(body->m_bActive, 0);
}

TEST_F(RigidBodyCharacter, CreateNeedsASkinnedMeshWithTheWholeBiped) {
    const int before = CountUsed();
    ERigidBodyCharacter orphan;
    // A body with no skinned mesh must fail and add nothing.
    EXPECT_FALSE(orphan.Create({0, 0, 0}));
    EXPECT_EQ(CountUsed(), before);
    // A skeleton without fingers cannot be measured and posed.
    skinned::Model man = SpreadMan();
    for (auto& bone : man.bones)
        if (const size_t at = bone.name.find("Finger"); at != std::string::npos) bone.name.replace(at, 6, "Digit");
    WriteFile("models\\glove\\glove.x", man.XText());
    ESkinMesh gloved;
    ASSERT_TRUE(gloved.Create("models\\glove\\glove.x"));
    ERigidBodyCharacter body(&gloved);
    EXPECT_FALSE(body.Create({0, 0, 0}));
    EXPECT_EQ(CountUsed(), before);
    // The failure is logged once and names the right Finger0 node.
    EXPECT_EQ(Logged("ERROR in RagDoll: something wrong with node: Bip01_R_Finger0"), 1);
}

// The torso stands from the hips to the head; hanging arms and standing legs lie along their bones.
TEST_F(RigidBodyCharacter, TheBoxesLieAlongTheSkeleton) {
    // The body is built at the root node's world position, so boxes and nodes can be compared
    // directly.
    ASSERT_TRUE(m_body.Create(Node(ESkinMesh::BIP01)));
    const DV up{0, 1, 0};
    EXPECT_TRUE(test::Near(Orientation(RBC::TULOW).m_Up, up, 1e-3f));
    // The top socket of TULOW must lie within 0.5 of the head node, and the top socket of GLOWA
    // within 0.5 of the head's tip.
    EXPECT_TRUE(test::Near(Socket(RBC::TULOW, "top"), Node(ESkinMesh::BIP01_HEAD), 0.5f));
    EXPECT_TRUE(test::Near(Socket(RBC::GLOWA, "top"), Node(ESkinMesh::BIP01_HEADNUB), 0.5f));
    // Both arms' long axes point to the body's right.
    const DV right = pmath::Normalize(Node(ESkinMesh::BIP01_R_UPPERARM) - Node(ESkinMesh::BIP01_L_UPPERARM));
    // The left upper arm and the right forearm both have their side axis along this direction,
    // whichever side they are on.
    EXPECT_TRUE(test::Near(Orientation(RBC::LEWE_RAMIE).m_Side, right, 1e-3f));
    EXPECT_TRUE(test::Near(Orientation(RBC::PRAWE_PRZEDRAMIE).m_Side, right, 1e-3f));
    EXPECT_TRUE(test::Near(Orientation(RBC::PRAWA_LYDKA).m_Up, up, 1e-3f));
    for (int limb = 0; limb < RBC::kLimbs; ++limb) {
        const EOrientation o = Orientation(limb);
        // A triple product of 1 means front matches side × up, so no box gets a mirrored or
        // collapsed frame.
        EXPECT_NEAR(pmath::Dot(pmath::Cross(o.m_Side, o.m_Up), o.m_Front), 1.0f, 1e-3f) << limb;
    }
}

// Arms hanging along the torso and thighs reaching forward (sitting) run along the torso's own
// axes: their boxes take the torso's other axis and still get a whole frame.
TEST_F(RigidBodyCharacter, LimbsAlongTheTorsoAxesStillGetAWholeFrame) {
    // The driver is left unspread here, so its arms hang along the torso.
    skinned::Model man = characters::Driver();
    man.unit = 1.0f;
    for (skinned::Bone& bone : man.bones)
        if (bone.name.find("Calf") != std::string::npos) bone.offset = {0, 0, 42};
    WriteFile("models\\sitting\\sitting.x", man.XText());
    ESkinMesh sitting;
    ASSERT_TRUE(sitting.Create("models\\sitting\\sitting.x"));
    ERigidBodyCharacter body(&sitting);
    // The body is built at (0, 95, 0), the root position named in the comment on SpreadMan.
    ASSERT_TRUE(body.Create({0, 95, 0}));
    auto orientation = [&](int limb) {
        EOrientation o;
        g_Engine.GetObjectOrientation(body.m_hLimbs[limb], &o);
        return o;
    };
    // The hanging arms point down, so the left upper arm's side axis is +y and the right one's is
    // -y.
    EXPECT_TRUE(test::Near(orientation(RBC::LEWE_RAMIE).m_Side, {0, 1, 0}, 1e-3f));
    EXPECT_TRUE(test::Near(orientation(RBC::PRAWE_RAMIE).m_Side, {0, -1, 0}, 1e-3f));
    // The left thigh's up axis must be the torso's front reversed.
    EXPECT_TRUE(test::Near(orientation(RBC::LEWE_UDO).m_Up, pmath::Normalize(orientation(RBC::TULOW).m_Front) * -1.0f, 1e-3f));
    for (int limb = 0; limb < RBC::kLimbs; ++limb) {
        const EOrientation o = orientation(limb);
        EXPECT_NEAR(pmath::Dot(pmath::Cross(o.m_Side, o.m_Up), o.m_Front), 1.0f, 1e-3f) << limb;
    }
    // Only m_body is released in TearDown, so this body is released before its local skin goes out
    // of scope.
    body.Release();
}

// The front hand sockets sit at the shoulders' depth and the back ones half the spacing behind,
// on this torso alone: every box shares the prefab's sockets.
TEST_F(RigidBodyCharacter, HandSocketsMoveOnThisTorsoAlone) {
    // Shoulders 3 units in front of the neck: 0.3 of the torso box's depth.
    skinned::Model man = SpreadMan();
    // Each clavicle node is moved 3 units forward, which moves the shoulders.
    for (skinned::Bone& bone : man.bones)
        if (bone.name.find("Clavicle") != std::string::npos) bone.offset.z = 3;
    WriteFile("models\\hunched\\hunched.x", man.XText());
    ESkinMesh hunched;
    ASSERT_TRUE(hunched.Create("models\\hunched\\hunched.x"));
    ERigidBodyCharacter body(&hunched);
    // The spacing is set before Create.
    body.m_fHandSocketSpacing = 14.2f;
    ASSERT_TRUE(body.Create({0, 95, 0}));
    // The fixture's upright body stands 200 units away and serves as the unchanged comparison.
    ASSERT_TRUE(m_body.Create({200, 95, 0}));
    // Reads a socket's z in the box's own cube coordinates; the expectations below compare it with
    // values from BoxSockets.
    auto depth = [](EObjectSlot* torso, const char* name) {
        DV p;
        g_MeshSocketsMgr.GetSocketDV(torso, name, &p);
        return p.z;
    };
    // About 0.3: the torso leans a little with its shoulders.
    EObjectSlot* torso = body.m_hLimbs[RBC::TULOW];
    const float a = depth(torso, "lewa_reka");
    EXPECT_NEAR(a, 0.3f, 0.01f);
    // prawa_reka2 is a front socket, so it must sit at the same depth as lewa_reka.
    EXPECT_FLOAT_EQ(depth(torso, "prawa_reka2"), a);
    // 14.2 × 0.5 / 71 = 0.1, so with a front depth of about 0.3 the back sockets must sit near
    // 0.2.
    const float b = 14.2f * 0.5f / 71.0f;
    for (const char* name : {"lewa_reka3", "prawa_reka4"}) EXPECT_NEAR(depth(torso, name), a - b, 1e-5f) << name;
    // The upright body's torso and the other boxes keep their own.
    EXPECT_NEAR(depth(m_body.m_hLimbs[RBC::TULOW], "lewa_reka"), 0.0f, 1e-4f);
    // The GLOWA box still reads the table's -0.2 for lewa_reka3.
    EXPECT_FLOAT_EQ(depth(body.m_hLimbs[RBC::GLOWA], "lewa_reka3"), -0.2f);
    body.Release();
}

// The shot pushes the limb it crosses along its line, and every limb along its line tipped down;
// once.
TEST_F(RigidBodyCharacter, TheShotPushesTheLimbItCrossesThenTheWholeBodyOnce) {
    SegmentHit shot;
    // The shot is passed while still empty; it is only filled in after this first Create.
    ASSERT_TRUE(m_body.Create(Node(ESkinMesh::BIP01), &shot));
    DV head;
    g_Engine.GetObjectPosition(m_body.m_hLimbs[RBC::GLOWA], &head);
    // The shot runs along +z through the head, from 200 behind it to 200 in front of it.
    shot.m_vStart = head + DV{0, 0, -200};
    shot.m_vEnd = head + DV{0, 0, 200};
    // Made again, with the shot: the first boxes go.
    ASSERT_TRUE(m_body.Create(Node(ESkinMesh::BIP01), &shot));
    EXPECT_EQ(CountNamed("glowa"), 1);
    // The body must hold the filled-in shot's end after the second Create.
    EXPECT_TRUE(test::Near(m_body.m_Shot.m_vEnd, shot.m_vEnd));
    DV before[RBC::kLimbs];
    for (int i = 0; i < RBC::kLimbs; ++i) before[i] = Momentum(m_body.m_pBodies[i]);
    m_body.ApplyShot();
    // 180 along the shot's direction, tipped down by 0.15 before normalising: the length is
    // sqrt(1.0225) ≈ 1.011, so the push is about (0, -26.7, 178.0).
    const DV push = pmath::Normalize(DV{0, -0.15f, 1}) * 180.0f;
    for (int i = 0; i < RBC::kLimbs; ++i) {
        // Every limb gets the common push, and the GLOWA limb, which the line crosses, also gets
        // 1200 along the shot.
        const DV expected = before[i] + push + (i == RBC::GLOWA ? DV{0, 0, 1200} : DV{});
        EXPECT_TRUE(test::Near(Momentum(m_body.m_pBodies[i]), expected, 0.01f)) << i;
    }
    const DV after = Momentum(m_body.m_pBodies[RBC::GLOWA]);
    // A second ApplyShot must leave the momentum unchanged, so the shot acts only once.
    m_body.ApplyShot();
    EXPECT_TRUE(test::Near(Momentum(m_body.m_pBodies[RBC::GLOWA]), after));
}

// Falling freely for two seconds, each pair of limbs stays tied at its point joint.
TEST_F(RigidBodyCharacter, TheJointsHoldTheLimbsTogetherWhileTheBodyFalls) {
    SegmentHit shot;
    // A horizontal shot along +x at a height of 130.
    shot.m_vStart = {-200, 130, 0};
    shot.m_vEnd = {200, 130, 0};
    ASSERT_TRUE(m_body.Create(Node(ESkinMesh::BIP01), &shot));
    m_body.ApplyShot();
    DV start;
    g_Engine.GetObjectPosition(m_body.m_hLimbs[RBC::TULOW], &start);
    // 60 frames of 1/30 s make the two seconds. Each frame the simulation steps first and then the
    // character updates.
    g_Engine.m_fFrameTime = 1.0f / 30.0f;
    for (int frame = 0; frame < 60; ++frame) {
        g_RigidBodySimulation.Update(1.0 / 30.0);
        m_body.Update();
    }
    DV torso;
    g_Engine.GetObjectPosition(m_body.m_hLimbs[RBC::TULOW], &torso);
    // The torso must have dropped more than 100, so the joint checks below happen after a real
    // fall.
    ASSERT_LT(torso.y, start.y - 100);
    const struct {
        int a;
        const char* socketA;
        int b;
        const char* socketB;
    } points[] = {{RBC::TULOW, "lewe_udo", RBC::LEWE_UDO, "top"},
                  {RBC::TULOW, "prawe_udo", RBC::PRAWE_UDO, "top"},
                  {RBC::LEWE_UDO, "bottom", RBC::LEWA_LYDKA, "top"},
                  {RBC::PRAWE_UDO, "bottom", RBC::PRAWA_LYDKA, "top"},
                  {RBC::TULOW, "lewa_reka", RBC::LEWE_RAMIE, "right"},
                  {RBC::TULOW, "prawa_reka", RBC::PRAWE_RAMIE, "left"},
                  {RBC::LEWE_RAMIE, "left", RBC::LEWE_PRZEDRAMIE, "right"},
                  {RBC::PRAWE_RAMIE, "right", RBC::PRAWE_PRZEDRAMIE, "left"},
                  {RBC::TULOW, "top", RBC::GLOWA, "bottom"}};
    // Each pair of sockets that a joint ties must stay within 2 units of each other.
    for (const auto& p : points)
        EXPECT_LT(Distance(Socket(p.a, p.socketA), Socket(p.b, p.socketB)), 2.0f) << p.socketA << " " << p.socketB;
    // Each frame gave the pose to the skeleton, whose bones keep their lengths as the body falls.
    const struct {
        int from, to;
        float length;
    } bones[] = {{ESkinMesh::BIP01_L_UPPERARM, ESkinMesh::BIP01_L_FOREARM, 28}, {ESkinMesh::BIP01_R_FOREARM, ESkinMesh::BIP01_R_HAND, 25},
                 {ESkinMesh::BIP01_L_THIGH, ESkinMesh::BIP01_L_CALF, 42},       {ESkinMesh::BIP01_R_CALF, ESkinMesh::BIP01_R_FOOT, 40}};
    for (const auto& bone : bones) EXPECT_NEAR(Distance(Target(bone.from), Target(bone.to)), bone.length, 2.0f) << bone.from;
    // The head's target must end below the torso's starting height.
    EXPECT_LT(Target(ESkinMesh::BIP01_HEAD).y, start.y);
}

// The pose goes from the skeleton to the boxes and back: the boxes' sockets give the joints'
// nodes where the skeleton has them; the fingers and the head's tip reach on from their bones.
TEST_F(RigidBodyCharacter, ThePoseGoesFromTheSkeletonToTheBoxesAndBack) {
    ASSERT_TRUE(m_body.Create(Node(ESkinMesh::BIP01)));
    // TransferPose runs with no simulation step, so the boxes are still in the skeleton's pose and
    // the targets should land on its nodes.
    m_body.TransferPose();
    // The root stands on the torso's bottom, between the hips.
    EXPECT_TRUE(test::Near(Target(ESkinMesh::BIP01), (Node(ESkinMesh::BIP01_L_THIGH) + Node(ESkinMesh::BIP01_R_THIGH)) * 0.5f, 0.5f));
    for (int slot : {ESkinMesh::BIP01_HEAD, ESkinMesh::BIP01_L_UPPERARM, ESkinMesh::BIP01_R_UPPERARM,
                     ESkinMesh::BIP01_L_FOREARM, ESkinMesh::BIP01_R_FOREARM, ESkinMesh::BIP01_L_HAND,
                     ESkinMesh::BIP01_R_HAND, ESkinMesh::BIP01_L_THIGH, ESkinMesh::BIP01_R_THIGH, ESkinMesh::BIP01_L_CALF,
                     ESkinMesh::BIP01_R_CALF, ESkinMesh::BIP01_L_FOOT, ESkinMesh::BIP01_R_FOOT, ESkinMesh::BIP01_NECK})
        EXPECT_LT(Distance(Target(slot), Node(slot)), 3.0f) << m_skin.m_pBiped[slot]->szName;
    const DV hand = Target(ESkinMesh::BIP01_R_HAND);
    // The finger target lies 3 units past the hand, along the forearm-to-hand direction.
    EXPECT_TRUE(test::Near(Target(ESkinMesh::BIP01_R_FINGER0),
                           hand + pmath::Normalize(hand - Target(ESkinMesh::BIP01_R_FOREARM)) * 3.0f, 1e-3f));
    const DV head = Target(ESkinMesh::BIP01_HEAD);
    // The head's tip lies 3 units past the head, along the neck-to-head direction.
    EXPECT_TRUE(test::Near(Target(ESkinMesh::BIP01_HEADNUB),
                           head + pmath::Normalize(head - Target(ESkinMesh::BIP01_NECK)) * 3.0f, 1e-3f));
    // Every node's stored direction must be a unit vector.
    for (const ESkinMesh::strNode& n : m_skin.m_pNodes) EXPECT_NEAR(pmath::Length(n.vRagDollDirection), 1.0f, 1e-3f);
    EXPECT_EQ(Logged("mesh_socket not found"), 0);
}

TEST_F(RigidBodyCharacter, AMissingSocketIsToldAndLeavesItsNodeAtTheTorso) {
    ASSERT_TRUE(m_body.Create(Node(ESkinMesh::BIP01)));
    std::string sockets = BoxSockets();
    // The trailing space in the search text keeps the lewe_udo_distance lines from matching; the
    // erase removes the found line up to and including its newline.
    sockets.erase(sockets.find("socket lewe_udo "), sockets.find('\n', sockets.find("socket lewe_udo ")) + 1 -
                                                        sockets.find("socket lewe_udo "));
    WriteFile("scripts\\mesh_sockets\\action.txt", sockets);
    // The sockets are reloaded so the boxes made earlier lose that socket.
    g_MeshSocketsMgr.LoadAll();
    m_body.TransferPose();
    DV torso;
    g_Engine.GetObjectPosition(m_body.m_hLimbs[RBC::TULOW], &torso);
    // The left thigh's target must stay at the torso's position, and the error must be logged
    // once.
    EXPECT_TRUE(test::Near(Target(ESkinMesh::BIP01_L_THIGH), torso));
    EXPECT_EQ(Logged("ERROR in RagDoll: mesh_socket not found!"), 1);
}

// The finder follows the torso and counts the world's triangles there.
TEST_F(RigidBodyCharacter, TheFinderCountsTheTrianglesAroundTheTorso) {
    ASSERT_TRUE(m_body.Create(Node(ESkinMesh::BIP01)));
    m_body.UpdateFinder();
    // With no floor yet, the first count must be 0.
    EXPECT_EQ(m_body.m_uFinderResult[0], 0u);
    WriteFile("m\\floor.x", test::SolidQuad({-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}));
    // A 200 by 200 floor at height 60.
    EObjectSlot* floor = AddMesh("floor", {0, 60, 0}, "m\\floor.x");
    ASSERT_NE(floor, nullptr);
    m_body.UpdateFinder();
    // The quad's two sides, each of two triangles.
    EXPECT_EQ(m_body.m_uFinderResult[0], 4u);
    // The second count must be 1.
    EXPECT_EQ(m_body.m_uFinderResult[1], 1u);
    // Far away it finds nothing.
    for (EObjectSlot* limb : m_body.m_hLimbs) g_Engine.SetObjectPosition(limb, DV{5000, 5000, 5000}, false);
    m_body.UpdateFinder();
    EXPECT_EQ(m_body.m_uFinderResult[0], 0u);
    EXPECT_EQ(m_body.m_uFinderResult[1], 0u);
}

// Once the character has gathered the world around it, its limbs take those faces rather than
// asking for their own: the floor it found stays under them after the floor was moved away, until
// the character gathers again.
TEST_F(RigidBodyCharacter, TheLimbsTakeTheFacesTheCharacterGathered) {
    ASSERT_TRUE(m_body.Create(Node(ESkinMesh::BIP01)));
    WriteFile("m\\floor.x", test::SolidQuad({-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}));
    EObjectSlot* floor = AddMesh("floor", {0, 60, 0}, "m\\floor.x");
    ASSERT_NE(floor, nullptr);
    m_body.UpdateFinder();
    // The floor must be gathered before it is moved.
    ASSERT_EQ(m_body.m_uFinderResult[0], 4u);
    g_Engine.SetObjectPosition(floor, DV{5000, 5000, 5000}, false);
    int limbsOnTheFloor = 0;
    for (ERigidBodyPhysics* limb : m_body.m_pBodies) {
        // Any face a limb finds must belong to the floor even though it has been moved away, so
        // the faces come from what was gathered; at least one limb must touch it.
        limb->TestCollisions(limb->m_State);
        for (const RigidBodyFace& f : limb->m_Faces) EXPECT_EQ(f.object, floor);
        limbsOnTheFloor += !limb->m_Faces.empty();
    }
    EXPECT_GT(limbsOnTheFloor, 0);
    // Gathering again with the floor gone must leave every limb without faces.
    m_body.UpdateFinder();
    for (ERigidBodyPhysics* limb : m_body.m_pBodies) {
        limb->TestCollisions(limb->m_State);
        EXPECT_TRUE(limb->m_Faces.empty());
    }
}

// Tearing the skinned mesh down releases the body it owns, and no other.
TEST_F(RigidBodyCharacter, TearingDownTheSkinnedMeshReleasesItsBody) {
    // Routes each skinned mesh's teardown to ReleaseOwnedBy.
    g_MeshHooks.releaseCharacterBody = [](const ESkinMesh* mesh) { ERigidBodyCharacter::ReleaseOwnedBy(mesh); };
    const int before = CountUsed();
    ASSERT_TRUE(m_body.Create(Node(ESkinMesh::BIP01)));
    ESkinMesh other;
    ASSERT_TRUE(other.Create(kMan));
    ERigidBodyCharacter otherBody(&other);
    // The second body stands at x = 300.
    ASSERT_TRUE(otherBody.Create({300, 95, 0}));
    // Destroying m_skin must release m_body and clear its mesh pointer, while the other body keeps
    // its created flag and its objects.
    m_skin.Destroy();
    EXPECT_EQ(m_body.m_bCreated, 0);
    EXPECT_EQ(m_body.m_pSkinMesh, nullptr);
    EXPECT_EQ(otherBody.m_bCreated, 1);
    EXPECT_EQ(CountUsed(), before + 2 * RBC::kLimbs);
    other.Destroy();
    // Destroying the second mesh must remove that body's objects as well.
    EXPECT_EQ(CountUsed(), before);
}

}  // namespace
