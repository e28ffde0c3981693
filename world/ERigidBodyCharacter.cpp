/*
 * Builds a rag doll for a skinned mesh out of ten box objects and copies its pose back into the
 * mesh's skeleton. Create measures the skeleton's bone lengths, makes one scaled box per limb,
 * turns the boxes along the bones, gives each a rigid body, ties them with the joints of
 * kJointRows, settles the joints twice and adds a box finder around the torso. Each created
 * character is pushed onto the list headed by s_pFirstCreated; Unlink, Release and ReleaseOwnedBy
 * take it off. While active, Update writes the boxes' pose into the mesh's nodes as rag-doll
 * targets and puts every body to sleep once m_dTime[1] passes 5.0.
 */
#include "world/ERigidBodyCharacter.h"

#include <algorithm>
#include <cstdio>

#include "collision/ECollisionMgr.h"
#include "collision/ERigidBodyJointsMgr.h"
#include "collision/ERigidBodySimulation.h"
#include "core/EConsole.h"
#include "core/EOrientation.h"
#include "core/StringHelpers.h"
#include "mesh/EMeshSocketsMgr.h"
#include "mesh/ESkinMesh.h"
#include "mesh/MeshParams.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"
#include "world/ObjectCreateParams.h"

namespace {

// Every limb box is made from this one mesh; SetObjectScaling then stretches it to the size
// MeasureSkeleton gives.
constexpr const char* kLimbMesh = "prefabs\\special\\action.x";

// Where each box starts, relative to the creation point, and its mass; the sizes come from the
// skeleton.
struct LimbRow {
    const char* name;
    DV position;
    float mass;
};

// Rows are read by limb number, the same index m_hLimbs, m_vSizes and m_pBodies use, so their
// order has to follow the Limb values. The positions only matter until AlignLimbs moves the torso
// and head; the masses go to the bodies.
const LimbRow kLimbRows[ERigidBodyCharacter::kLimbs] = {
    {"tulow", {0, 0, 0}, 8.0f},
    {"glowa", {0, 35, 0}, 6.0f},
    {"lewe_ramie", {-40, 25, 0}, 7.0f},
    {"prawe_ramie", {40, 25, 0}, 7.0f},
    {"lewe_przedramie", {-60, 25, 0}, 7.0f},
    {"prawe_przedramie", {60, 25, 0}, 7.0f},
    {"lewe_udo", {-15, -25, 0}, 7.0f},
    {"prawe_udo", {15, -25, 0}, 7.0f},
    {"lewa_lydka", {-15, -45, 0}, 7.0f},
    {"prawa_lydka", {15, -45, 0}, 7.0f},
};

// The boxes' thickness across their long axis, and the head's width.
constexpr float kLimbThickness = 10.0f, kHeadWidth = 15.0f;

using L = ERigidBodyCharacter::Limb;

// One joint: the limbs and sockets it ties, its kind and value, and its axis sockets (null: its
// own two sockets). A joint whose value is the length of its first box says so instead.
struct JointRow {
    L a;
    const char* socketA;
    L b;
    const char* socketB;
    // Passed to the joints manager unchanged; the table uses 0, 1 and 2.
    uint32_t kind;
    double param;
    const char* axisA;
    const char* axisB;
    // When set, CreateLimbJoints passes the y size of box a (its measured length) instead of
    // param; only the two calf-to-torso rows set it.
    bool lengthOfA = false;
};

// Each row becomes one AddJoint call, in table order; a null axis socket falls back to the row's
// own socket on that box.
const JointRow kJointRows[] = {
    {L::TULOW, "lewe_udo", L::LEWE_UDO, "top", 0, 0, "bottom", "top"},
    {L::TULOW, "prawe_udo", L::PRAWE_UDO, "top", 0, 0, "bottom", "top"},
    {L::LEWE_UDO, "bottom", L::LEWA_LYDKA, "top", 0, 0, "bottom", "top"},
    {L::PRAWE_UDO, "bottom", L::PRAWA_LYDKA, "top", 0, 0, "bottom", "top"},
    {L::TULOW, "lewa_reka", L::LEWE_RAMIE, "right", 0, 0, "left", "right"},
    {L::TULOW, "prawa_reka", L::PRAWE_RAMIE, "left", 0, 0, "bottom", "left"},
    {L::LEWE_RAMIE, "left", L::LEWE_PRZEDRAMIE, "right", 0, 0, "left", "right"},
    {L::PRAWE_RAMIE, "right", L::PRAWE_PRZEDRAMIE, "left", 0, 0, "right", "left"},
    {L::TULOW, "top", L::GLOWA, "bottom", 0, 0, "top", "bottom"},
    {L::TULOW, "glowa_distance04center", L::GLOWA, "joint04center", 1, 0.1, nullptr, nullptr},
    {L::TULOW, "glowa_distance15center", L::GLOWA, "joint15center", 1, 0.1, nullptr, nullptr},
    {L::TULOW, "glowa_distance0", L::GLOWA, "joint0", 1, 0.1, nullptr, nullptr},
    {L::TULOW, "glowa_distance1", L::GLOWA, "joint1", 1, 0.1, nullptr, nullptr},
    {L::TULOW, "glowa_distance4", L::GLOWA, "joint4", 1, 0.1, nullptr, nullptr},
    {L::TULOW, "glowa_distance5", L::GLOWA, "joint5", 1, 0.1, nullptr, nullptr},
    {L::LEWE_UDO, "joint0", L::LEWA_LYDKA, "joint3", 1, 1.0, nullptr, nullptr},
    {L::LEWE_UDO, "joint1", L::LEWA_LYDKA, "joint2", 1, 1.0, nullptr, nullptr},
    {L::LEWE_UDO, "joint4", L::LEWA_LYDKA, "joint7", 1, 1.0, nullptr, nullptr},
    {L::LEWE_UDO, "joint5", L::LEWA_LYDKA, "joint6", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "joint0", L::LEWE_UDO, "joint3", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "lewe_udo_distance2", L::LEWE_UDO, "joint2", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "lewe_udo_distance6", L::LEWE_UDO, "joint6", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "joint4", L::LEWE_UDO, "joint7", 1, 1.0, nullptr, nullptr},
    {L::PRAWE_UDO, "joint0", L::PRAWA_LYDKA, "joint3", 1, 1.0, nullptr, nullptr},
    {L::PRAWE_UDO, "joint1", L::PRAWA_LYDKA, "joint2", 1, 1.0, nullptr, nullptr},
    {L::PRAWE_UDO, "joint4", L::PRAWA_LYDKA, "joint7", 1, 1.0, nullptr, nullptr},
    {L::PRAWE_UDO, "joint5", L::PRAWA_LYDKA, "joint6", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "prawe_udo_distance3", L::PRAWE_UDO, "joint3", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "joint1", L::PRAWE_UDO, "joint2", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "joint5", L::PRAWE_UDO, "joint6", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "prawe_udo_distance7", L::PRAWE_UDO, "joint7", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "lewa_reka1", L::LEWE_RAMIE, "joint12center", 1, 0.1, "left", "joint12center"},
    {L::TULOW, "lewa_reka2", L::LEWE_RAMIE, "joint56center", 1, 0.1, "left", "joint56center"},
    {L::TULOW, "lewa_reka3", L::LEWE_RAMIE, "joint1", 1, 0.1, "left", "joint1"},
    {L::TULOW, "lewa_reka4", L::LEWE_RAMIE, "joint5", 1, 0.1, "left", "joint5"},
    {L::LEWE_RAMIE, "joint0", L::LEWE_PRZEDRAMIE, "joint1", 1, 1.0, nullptr, nullptr},
    {L::LEWE_RAMIE, "joint4", L::LEWE_PRZEDRAMIE, "joint5", 1, 1.0, nullptr, nullptr},
    {L::LEWE_RAMIE, "joint3", L::LEWE_PRZEDRAMIE, "joint2", 1, 1.0, nullptr, nullptr},
    {L::LEWE_RAMIE, "joint7", L::LEWE_PRZEDRAMIE, "joint6", 1, 1.0, nullptr, nullptr},
    {L::TULOW, "prawa_reka1", L::PRAWE_RAMIE, "joint03center", 1, 0.1, "right", "left"},
    {L::TULOW, "prawa_reka2", L::PRAWE_RAMIE, "joint47center", 1, 0.1, "right", "left"},
    {L::TULOW, "prawa_reka3", L::PRAWE_RAMIE, "joint0", 1, 0.1, "right", "left"},
    {L::TULOW, "prawa_reka4", L::PRAWE_RAMIE, "joint4", 1, 0.1, "right", "left"},
    {L::PRAWE_RAMIE, "joint1", L::PRAWE_PRZEDRAMIE, "joint0", 1, 1.0, nullptr, nullptr},
    {L::PRAWE_RAMIE, "joint2", L::PRAWE_PRZEDRAMIE, "joint3", 1, 1.0, nullptr, nullptr},
    {L::PRAWE_RAMIE, "joint5", L::PRAWE_PRZEDRAMIE, "joint4", 1, 1.0, nullptr, nullptr},
    {L::PRAWE_RAMIE, "joint6", L::PRAWE_PRZEDRAMIE, "joint7", 1, 1.0, nullptr, nullptr},
    {L::LEWA_LYDKA, "bottom", L::TULOW, "bottom", 2, 0, nullptr, nullptr, true},
    {L::PRAWA_LYDKA, "bottom", L::TULOW, "bottom", 2, 0, nullptr, nullptr, true},
    {L::LEWA_LYDKA, "right", L::PRAWA_LYDKA, "left", 2, 10.0, nullptr, nullptr},
};

// The order bodies take their masses and are removed in: head first, then torso, then the rest.
constexpr int kBodyOrder[ERigidBodyCharacter::kLimbs] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9};

using Node = ESkinMesh::strNode;
using S = ESkinMesh::BipedSlot;

// The node's position: the translation row (row 3) of its combined matrix.
DV At(const Node* node) { return {node->mCombined.m[3][0], node->mCombined.m[3][1], node->mCombined.m[3][2]}; }

// A measured length; anything shorter than a unit counts as one, so that no box or offset collapses.
float AtLeastOne(float length) { return std::max(length, 1.0f); }

// The unit vector across a and b; when they run (nearly) together, fallback made square to a.
DV Across(const DV& a, const DV& b, const DV& fallback) {
    // Example: a = (1,0,0) and b = (0,1,0) give c = (0,0,1), longer than 1e-3·1·1, so (0,0,1)
    // comes back.
    const DV c = pmath::Cross(a, b);
    if (pmath::Length(c) > 1e-3f * pmath::Length(a) * pmath::Length(b)) return pmath::Normalize(c);
    // With b along a, the fallback loses its part along a: a = (1,0,0) and fallback (1,1,0) give
    // (0,1,0). The max keeps a zero a from dividing by zero.
    return pmath::Normalize(fallback - a * (pmath::Dot(a, fallback) / std::max(pmath::Dot(a, a), 1e-12f)));
}

// Normalises the three axes (a zero one stays zero) and makes them the rows of the box's rotation.
void SetLimbAxes(EObjectSlot* limb, const DV& x, const DV& y, const DV& z) {
    pmath::Matrix rows = pmath::Identity();
    const DV axes[3] = {pmath::Normalize(x), pmath::Normalize(y), pmath::Normalize(z)};
    // Axis r fills row r of the upper 3×3; the translation row stays as the identity left it.
    for (int r = 0; r < 3; ++r) rows.m[r][0] = axes[r].x, rows.m[r][1] = axes[r].y, rows.m[r][2] = axes[r].z;
    const pmath::Quaternion q = pmath::QuaternionFromMatrix(rows);
    EOrientation orientation;
    orientation.SetQuaternion(&q);
    g_Engine.SetObjectOrientation(limb, orientation);
}

// Read back from the engine, so the callers use the axes as the engine keeps them after
// SetLimbAxes.
EOrientation OrientationOf(EObjectSlot* limb) {
    EOrientation orientation;
    g_Engine.GetObjectOrientation(limb, &orientation);
    return orientation;
}

// The torso's hand sockets: the front ones lie at the shoulders' depth, the back ones behind them.
constexpr const char* kFrontHandSockets[] = {"lewa_reka", "lewa_reka1", "lewa_reka2", "prawa_reka", "prawa_reka1",
                                             "prawa_reka2"};
// PlaceHandSockets gives these a depth smaller than the front sockets' by half the spacing over
// the torso height.
constexpr const char* kBackHandSockets[] = {"lewa_reka3", "lewa_reka4", "prawa_reka3", "prawa_reka4"};

// The nodes that stand on a box's socket: the head and its tip, the joints of the arms and legs.
struct SocketNode {
    int slot;
    int limb;
    const char* socket;
};

// TransferPose puts each node at the world position of the named socket on that box; a missing
// socket leaves the node at the torso centre.
constexpr SocketNode kSocketNodes[] = {
    {S::BIP01_HEAD, L::TULOW, "top"},
    {S::BIP01_HEADNUB, L::GLOWA, "top"},
    {S::BIP01_L_UPPERARM, L::TULOW, "lewa_reka"},
    {S::BIP01_R_UPPERARM, L::TULOW, "prawa_reka"},
    {S::BIP01_L_FOREARM, L::LEWE_RAMIE, "left"},
    {S::BIP01_R_FOREARM, L::PRAWE_RAMIE, "right"},
    {S::BIP01_L_HAND, L::LEWE_PRZEDRAMIE, "left"},
    {S::BIP01_R_HAND, L::PRAWE_PRZEDRAMIE, "right"},
    {S::BIP01_L_THIGH, L::TULOW, "lewe_udo"},
    {S::BIP01_R_THIGH, L::TULOW, "prawe_udo"},
    {S::BIP01_L_CALF, L::LEWE_UDO, "bottom"},
    {S::BIP01_R_CALF, L::PRAWE_UDO, "bottom"},
    {S::BIP01_L_FOOT, L::LEWA_LYDKA, "bottom"},
    {S::BIP01_R_FOOT, L::PRAWA_LYDKA, "bottom"},
};

// Where a clavicle sits on the way from the head to its upper arm.
constexpr float kClavicleShare = 0.2f;
// How far the toes and the chain ends reach beyond their bone.
constexpr float kToeReach = 10.0f, kChainReach = 3.0f;

// The triangles of the last finder query; nothing reads them beyond their count, and the queries
// run on the main thread only.
CollisionTriangle g_FinderTriangles[ERigidBodyCharacter::kFinderCapacity];

}  // namespace

// Head of the list of created characters, linked through m_pNextCreated; Create pushes at the
// front.
ERigidBodyCharacter* ERigidBodyCharacter::s_pFirstCreated = nullptr;

bool ERigidBodyCharacter::Create(const DV& point, const SegmentHit* shot) {
    // A second creation starts over rather than leave the first body's boxes behind.
    if (m_bCreated) {
        // Without Unlink the push at the end of Create would link this character into the list a
        // second time.
        RemoveAll();
        Unlink();
    }
    // Cleared first, so a failure below leaves the character marked as not created.
    m_bCreated = 0;
    if (!CreateBodies(point)) {
        // RemoveAll deletes whichever boxes were made before the failure.
        RemoveAll();
        return false;
    }
    // The boxes are posed along the skeleton before their bodies and joints are made.
    PlaceHandSockets();
    AlignLimbs();
    if (!CreateLimbBodies()) {
        RemoveAll();
        return false;
    }
    CreateLimbJoints();
    // The shot is only kept here; ApplyShot uses it once, guarded by m_bShotApplied.
    m_bShotApplied = 0;
    m_Shot = SegmentHit{};
    if (shot) m_Shot = *shot;
    // Each pass runs the joints' positional step once on the freshly posed boxes before the first
    // frame.
    SettleJoints();
    SettleJoints();
    // The finder box is placed around the torso as the settling left it.
    CreateFinder();
    // Update puts the bodies to sleep when m_dTime[1] passes 5.0, so both clocks start again from
    // zero.
    m_dTime[0] = m_dTime[1] = 0;
    m_bActive = 1;
    m_bCreated = 1;
    m_pNextCreated = s_pFirstCreated;
    s_pFirstCreated = this;
    return true;
}

// Stops at the first box that cannot be made; the boxes made before it stay in m_hLimbs for the
// caller's RemoveAll.
bool ERigidBodyCharacter::CreateBodies(const DV& point) {
    if (!m_pSkinMesh || !MeasureSkeleton()) return false;
    for (int i = 0; i < kLimbs; ++i)
        if (!CreateLimb(i, point)) return false;
    return true;
}

// Fills m_vSizes from bone lengths: the long side is y for the torso, head and legs and x for the
// arms, and the other sides are the 10-unit thickness. Example: upper-arm nodes 40 apart give a
// torso 40 wide.
bool ERigidBodyCharacter::MeasureSkeleton() {
    if (!m_pSkinMesh->ValidateRagDollNodes()) return false;
    Node* const* biped = m_pSkinMesh->m_pBiped;
    auto length = [&](int a, int b) { return AtLeastOne(pmath::Length(At(biped[a]) - At(biped[b]))); };
    const DV hips = (At(biped[S::BIP01_L_THIGH]) + At(biped[S::BIP01_R_THIGH])) * 0.5f;
    const float torsoHeight = AtLeastOne(pmath::Length(At(biped[S::BIP01_HEAD]) - hips));
    const float t = kLimbThickness;
    m_vSizes[TULOW] = {length(S::BIP01_R_UPPERARM, S::BIP01_L_UPPERARM), torsoHeight, t};
    m_vSizes[GLOWA] = {kHeadWidth, length(S::BIP01_HEADNUB, S::BIP01_HEAD), t};
    m_vSizes[LEWE_RAMIE] = {length(S::BIP01_L_FOREARM, S::BIP01_L_UPPERARM), t, t};
    m_vSizes[PRAWE_RAMIE] = {length(S::BIP01_R_FOREARM, S::BIP01_R_UPPERARM), t, t};
    m_vSizes[LEWE_PRZEDRAMIE] = {length(S::BIP01_L_HAND, S::BIP01_L_FOREARM), t, t};
    m_vSizes[PRAWE_PRZEDRAMIE] = {length(S::BIP01_R_HAND, S::BIP01_R_FOREARM), t, t};
    m_vSizes[LEWE_UDO] = {t, length(S::BIP01_L_CALF, S::BIP01_L_THIGH), t};
    m_vSizes[PRAWE_UDO] = {t, length(S::BIP01_R_CALF, S::BIP01_R_THIGH), t};
    m_vSizes[LEWA_LYDKA] = {t, length(S::BIP01_L_FOOT, S::BIP01_L_CALF), t};
    m_vSizes[PRAWA_LYDKA] = {t, length(S::BIP01_R_FOOT, S::BIP01_R_CALF), t};
    const int spine[3] = {S::BIP01_PELVIS, S::BIP01_SPINE, S::BIP01_SPINE1};
    // The distances of the pelvis and the two spine nodes from the root node; TransferPose stacks
    // them up the torso's up axis from the root's target.
    for (int i = 0; i < 3; ++i) m_fSpineOffsets[i] = length(spine[i], S::BIP01);
    m_fNeckLength = length(S::BIP01_HEAD, S::BIP01_NECK);
    // How far the shoulders sit in front of the neck, in the torso box's own depth.
    const DV shoulders = (At(biped[S::BIP01_L_UPPERARM]) + At(biped[S::BIP01_R_UPPERARM])) * 0.5f;
    const DV front = pmath::Normalize(pmath::Cross(At(biped[S::BIP01_R_UPPERARM]) - At(biped[S::BIP01_L_UPPERARM]),
                                                   shoulders - hips));
    // Example: shoulders 2 units in front of the neck give 2 / 10 = 0.2.
    m_fShoulderDepth = pmath::Dot(shoulders - At(biped[S::BIP01_NECK]), front) / t;
    return true;
}

// The handle goes into m_hLimbs before anything else can fail, so RemoveAll finds the box; the
// position is only a start that AlignLimbs may replace.
bool ERigidBodyCharacter::CreateLimb(int i, const DV& point) {
    const LimbRow& row = kLimbRows[i];
    ObjectCreateParams params;
    CopyBounded(params.m_szFileName, kLimbMesh);
    params.m_vPosition = point + row.position;
    EObjectSlot* limb = g_Engine.AddObject(&params);
    if (!limb) return false;
    m_hLimbs[i] = limb;
    g_Engine.SetObjectPosition(limb, params.m_vPosition, false);
    g_Engine.SetObjectScaling(limb, m_vSizes[i]);
    EOrientation upright;
    upright.SetYawPitchRoll(0, 0, 0);
    g_Engine.SetObjectOrientation(limb, upright);
    CopyBounded(limb->m_szName, row.name);
    return true;
}

// Runs at creation and again at each TransferPose; only the socket's z is replaced, its x and y
// stay as read.
void ERigidBodyCharacter::PlaceHandSockets() {
    EObjectSlot* torso = m_hLimbs[TULOW];
    if (!m_pSkinMesh || !torso) return;
    const float height = m_vSizes[TULOW].y;
    const float a = m_fShoulderDepth;
    // Example: a spacing of 12 on a torso 60 high gives 6 / 60 = 0.1, so the back sockets sit 0.1
    // behind the front ones; a torso height of 0 falls back to 0.3.
    const float b = height > 0 ? m_fHandSocketSpacing * 0.5f / height : 0.3f;
    auto place = [&](const char* name, float z) {
        DV socket;
        g_MeshSocketsMgr.GetSocketDV(torso, name, &socket);
        socket.z = z;
        g_MeshSocketsMgr.SetRagDollSocketDV(torso, name, socket);
    };
    for (const char* name : kFrontHandSockets) place(name, a);
    for (const char* name : kBackHandSockets) place(name, a - b);
}

// Gives up unless the torso, head and all four arm boxes exist; each leg is checked on its own.
void ERigidBodyCharacter::AlignLimbs() {
    for (int limb : {TULOW, GLOWA, LEWE_RAMIE, PRAWE_RAMIE, LEWE_PRZEDRAMIE, PRAWE_PRZEDRAMIE})
        if (!m_hLimbs[limb]) return;
    if (!m_pSkinMesh) return;
    Node* const* biped = m_pSkinMesh->m_pBiped;
    auto at = [&](int slot) { return At(biped[slot]); };
    // The torso stands on the hips and reaches to the head.
    const DV up = (at(S::BIP01_R_UPPERARM) + at(S::BIP01_L_UPPERARM)) * 0.5f -
                  (at(S::BIP01_L_THIGH) + at(S::BIP01_R_THIGH)) * 0.5f;
    DV side = pmath::Normalize(at(S::BIP01_R_UPPERARM) - at(S::BIP01_L_UPPERARM));
    const DV front = pmath::Normalize(pmath::Cross(side, up));
    // Side is made again from up and front, so the torso's three axes are square to one another.
    side = pmath::Normalize(pmath::Cross(up, front));
    SetLimbAxes(m_hLimbs[TULOW], side, up, front);
    const EOrientation torso = OrientationOf(m_hLimbs[TULOW]);
    // The centre lies half the torso height below the head node along up, so the box's top reaches
    // the head.
    const DV centre = at(S::BIP01_HEAD) - torso.m_Up * (m_vSizes[TULOW].y * 0.5f);
    g_Engine.SetObjectPosition(m_hLimbs[TULOW], centre, false);
    g_Engine.SetObjectOrientation(m_hLimbs[GLOWA], torso);
    // The head takes the torso's turn and sits on its top. Example: torso 60 and head 20 high put
    // the head's centre 40 above the torso's.
    g_Engine.SetObjectPosition(m_hLimbs[GLOWA], centre + torso.m_Up * ((m_vSizes[TULOW].y + m_vSizes[GLOWA].y) * 0.5f),
                               false);
    // The arms lie along their bones, pointing to the body's right when spread; an arm hanging
    // along the torso takes the torso's front for its depth.
    auto arm = [&](int limb, int from, int to) {
        const DV x = pmath::Normalize(at(to) - at(from));
        const DV z = Across(x, torso.m_Up, torso.m_Front);
        // The y axis is z × x, so the three axes stay square; a bone along the torso's up takes
        // the torso's front for z.
        SetLimbAxes(m_hLimbs[limb], x, pmath::Cross(z, x), z);
    };
    arm(LEWE_RAMIE, S::BIP01_L_FOREARM, S::BIP01_L_UPPERARM);
    arm(PRAWE_RAMIE, S::BIP01_R_UPPERARM, S::BIP01_R_FOREARM);
    arm(LEWE_PRZEDRAMIE, S::BIP01_L_HAND, S::BIP01_L_FOREARM);
    arm(PRAWE_PRZEDRAMIE, S::BIP01_R_FOREARM, S::BIP01_R_HAND);
    // The legs point up their bones; a leg along the torso's front (sitting) takes its side.
    auto leg = [&](int limb, int upper, int lower) {
        if (!m_hLimbs[limb]) return;
        // y runs from the lower joint to the upper one, and z is x × y.
        const DV y = pmath::Normalize(at(upper) - at(lower));
        const DV x = Across(y, torso.m_Front, torso.m_Side);
        SetLimbAxes(m_hLimbs[limb], x, y, pmath::Cross(x, y));
    };
    leg(LEWE_UDO, S::BIP01_L_THIGH, S::BIP01_L_CALF);
    leg(PRAWE_UDO, S::BIP01_R_THIGH, S::BIP01_R_CALF);
    leg(LEWA_LYDKA, S::BIP01_L_CALF, S::BIP01_L_FOOT);
    leg(PRAWA_LYDKA, S::BIP01_R_CALF, S::BIP01_R_FOOT);
}

// Bodies are made in kBodyOrder; a failure stops there and leaves the bodies already made for the
// caller's RemoveAll.
bool ERigidBodyCharacter::CreateLimbBodies() {
    for (int i : kBodyOrder) {
        RigidBodyPhysicsParams params;
        params.m_uBodyKind = 1;
        params.m_fMass = kLimbRows[i].mass;
        params.m_bGeneral = 0;
        // The boxes meet at their joints, so each would be stuck in its neighbours from the start;
        // they collide with the world alone.
        params.m_bDisableCollisionsWithOtherPhysics = 1;
        g_Engine.SetRigidBodyPhysicsParams(m_hLimbs[i], &params);
        // Nothing else makes bodies for these boxes, so the body is made here when there is none.
        ERigidBodyPhysics* body = g_RigidBodySimulation.GetObjectBody(m_hLimbs[i]);
        if (!body) body = g_RigidBodySimulation.AddBody(m_hLimbs[i]);
        if (!body) return false;
        body->m_bCharacterPart = 1;
        // Every body reads the same m_OwnerFaces, which UpdateFinder refills.
        body->m_pOwnerFaces = &m_OwnerFaces;
        body->Activate();
        m_pBodies[i] = body;
    }
    return true;
}

// AddJoint's result is not checked, so a joint that cannot be made is skipped silently.
void ERigidBodyCharacter::CreateLimbJoints() {
    for (const JointRow& row : kJointRows) {
        const double param = row.lengthOfA ? m_vSizes[row.a].y : row.param;
        g_RigidBodyJointsMgr.AddJoint(m_hLimbs[row.a], row.socketA, m_hLimbs[row.b], row.socketB, row.kind, param,
                                      row.axisA ? row.axisA : row.socketA, row.axisB ? row.axisB : row.socketB);
    }
}

void ERigidBodyCharacter::SettleJoints() {
    // The positional step runs only inside the simulation's frame; it is raised for this pass alone
    // so that later passes outside a frame do not move the bodies.
    g_RigidBodyJointsMgr.m_bInFrame = 1;
    g_RigidBodyJointsMgr.Update();
    g_RigidBodyJointsMgr.m_bInFrame = 0;
    // Every entry of m_pBodies is read without a null check; after a successful CreateLimbBodies
    // all ten are set.
    for (ERigidBodyPhysics* body : m_pBodies) body->WriteBack();
}

void ERigidBodyCharacter::CreateFinder() {
    DV torso;
    g_Engine.GetObjectPosition(m_hLimbs[TULOW], &torso);
    // The first box is 100 × 200 × 100 around the torso; UpdateFinder narrows it to 80 across.
    const DV min = torso - DV{50, 100, 50};
    const DV max = torso + DV{50, 100, 50};
    m_pFinder = g_CollisionMgr.AddBoxFinder(&min, &max);
}

void ERigidBodyCharacter::UpdateFinder() {
    if (!m_pFinder) return;
    DV torso;
    g_Engine.GetObjectPosition(m_hLimbs[TULOW], &torso);
    const DV min = torso - DV{40, 100, 40};
    const DV max = torso + DV{40, 100, 40};
    g_CollisionMgr.UpdateBoxFinder(m_pFinder, &min, &max);
    m_uFinderResult[0] = m_uFinderResult[1] = 0;
    uint32_t count = 0;
    // At most kFinderCapacity triangles come back into the one shared array.
    g_CollisionMgr.GetBoxFinderObjects(m_pFinder, g_FinderTriangles, &count, kFinderCapacity);
    // The body's own boxes and their bodies' helper objects are not the world around it.
    const auto own = [this](const CollisionTriangle& t) {
        for (int i = 0; i < kLimbs; ++i)
            if (t.m_hObject == m_hLimbs[i] || (m_pBodies[i] && t.m_hObject == m_pBodies[i]->m_hConstruction))
                return true;
        return false;
    };
    // remove_if moves the triangles that are not the doll's own to the front, keeping their order;
    // count shrinks to them.
    CollisionTriangle* const end = std::remove_if(g_FinderTriangles, g_FinderTriangles + count, own);
    count = static_cast<uint32_t>(end - g_FinderTriangles);
    m_uFinderResult[0] = count;
    m_uFinderResult[1] = count > 0 ? 1 : 0;
    // The span points into g_FinderTriangles, which every character's query overwrites, so it
    // holds only until the next query.
    m_OwnerFaces = {g_FinderTriangles, count};
}

// Runs once per creation: every box is hit along the shot's segment with 1200 times its direction,
// then every body is pushed.
void ERigidBodyCharacter::ApplyShot() {
    if (!m_bCreated || !m_pSkinMesh || m_bShotApplied) return;
    const Vec3d start = ToVec3d(m_Shot.m_vStart), end = ToVec3d(m_Shot.m_vEnd);
    const DV d = pmath::Normalize(m_Shot.m_vEnd - m_Shot.m_vStart);
    for (ERigidBodyPhysics* body : m_pBodies) body->HitBySegment(start, end, ToVec3d(d * 1200.0f));
    // Then the whole body goes along the shot, a little downwards.
    const DV push = pmath::Normalize(d - DV{0, 0.15f, 0}) * 180.0f;
    // The push acts on each body at the torso body's position.
    const Vec3d centre = m_pBodies[TULOW]->m_State.x;
    for (ERigidBodyPhysics* body : m_pBodies) body->ApplyImpulse(centre, ToVec3d(push));
    m_bShotApplied = 1;
}

// Does nothing until Create sets m_bActive again, once the bodies have been put to sleep.
void ERigidBodyCharacter::Update() {
    if (!m_bActive) return;
    TransferPose();
    // The clocks grow after this test, so the frame that takes m_dTime[1] past 5.0 puts the bodies
    // to sleep on the next call.
    if (m_dTime[1] > 5.0) {
        for (ERigidBodyPhysics* body : m_pBodies)
            if (body) body->Sleep();
        m_bActive = 0;
    }
    m_dTime[0] += g_Engine.m_fFrameTime;
    m_dTime[1] += g_Engine.m_fFrameTime;
}

// Prints an error and returns false when the box has no such socket; callers then leave that node
// where it was.
bool ERigidBodyCharacter::SocketAt(int limb, const char* name, DV* out) const {
    if (g_MeshSocketsMgr.GetSocketWorldPos(m_hLimbs[limb], name, out)) return true;
    g_Console.Print("ERROR in RagDoll: mesh_socket not found!");
    return false;
}

// Every node first gets the torso centre and a direction by its axis code (0 front, 1 up, 2 side,
// any other front); named nodes are then placed. Later steps read targets placed by earlier ones,
// so the order matters.
void ERigidBodyCharacter::TransferPose() {
    if (!m_bCreated || !m_pSkinMesh || m_pSkinMesh->m_pNodes.empty()) return;
    ESkinMesh& skin = *m_pSkinMesh;
    Node* const* biped = skin.m_pBiped;
    PlaceHandSockets();
    DV centre;
    g_Engine.GetObjectPosition(m_hLimbs[TULOW], &centre);
    const EOrientation torso = OrientationOf(m_hLimbs[TULOW]);
    const DV axes[3] = {torso.m_Front, torso.m_Up, torso.m_Side};
    for (Node& n : skin.m_pNodes) {
        n.vRagDollTarget = centre;
        n.vRagDollDirection = axes[n.uAxisCode < 3 ? n.uAxisCode : 0];
    }
    auto place = [&](Node* node, const DV& p) {
        if (node) node->vRagDollTarget = p;
    };
    auto target = [&](int slot) { return biped[slot] ? biped[slot]->vRagDollTarget : centre; };

    DV bottom;
    if (SocketAt(TULOW, "bottom", &bottom)) {
        // Node 0 and the root both stand on the torso's bottom socket.
        place(&skin.m_pNodes[0], bottom);
        place(biped[S::BIP01], bottom);
    }
    const int spine[3] = {S::BIP01_PELVIS, S::BIP01_SPINE, S::BIP01_SPINE1};
    for (int i = 0; i < 3; ++i) place(biped[spine[i]], target(S::BIP01) + torso.m_Up * m_fSpineOffsets[i]);

    for (const SocketNode& row : kSocketNodes) {
        DV p;
        if (SocketAt(row.limb, row.socket, &p)) place(biped[row.slot], p);
    }
    place(biped[S::BIP01_NECK], target(S::BIP01_HEAD) - OrientationOf(m_hLimbs[GLOWA]).m_Up * m_fNeckLength);
    const int toes[2][3] = {{S::BIP01_L_FOOT, S::BIP01_L_TOE0, S::BIP01_L_TOE0NUB},
                            {S::BIP01_R_FOOT, S::BIP01_R_TOE0, S::BIP01_R_TOE0NUB}};
    for (const auto& toe : toes) {
        // Each toe node stands 10 units beyond the one before it, along the foot's direction.
        const DV reach = biped[toe[0]]->vRagDollDirection * kToeReach;
        place(biped[toe[1]], target(toe[0]) + reach);
        place(biped[toe[2]], target(toe[1]) + reach);
    }

    const DV head = target(S::BIP01_HEAD);
    // Example: the head at (0,0,0) and the upper arm at (20,-5,0) put the clavicle at (4,-1,0).
    place(biped[S::BIP01_L_CLAVICLE], head + (target(S::BIP01_L_UPPERARM) - head) * kClavicleShare);
    place(biped[S::BIP01_R_CLAVICLE], head + (target(S::BIP01_R_UPPERARM) - head) * kClavicleShare);

    // The finger and head-tip chains are placed last, since they build on their parents' targets.
    for (int slot : {S::BIP01_L_FINGER0, S::BIP01_R_FINGER0, S::BIP01_HEADNUB})
        if (biped[slot]) ExtendNodeChain(biped[slot]->iIndex);
}

// Walks the siblings from i; each node is put 3 units beyond its parent along the
// grandparent-to-parent line, then its children follow. Example: grandparent (0,0,0) and parent
// (0,10,0) give (0,13,0).
void ERigidBodyCharacter::ExtendNodeChain(int32_t i) {
    std::vector<Node>& nodes = m_pSkinMesh->m_pNodes;
    const auto exists = [&](int32_t k) { return k >= 0 && k < static_cast<int32_t>(nodes.size()); };
    for (; exists(i); i = nodes[static_cast<size_t>(i)].iSibling) {
        Node& n = nodes[static_cast<size_t>(i)];
        // A node without a parent or grandparent is skipped, and its children are not visited.
        if (!exists(n.iParent)) continue;
        const Node& parent = nodes[static_cast<size_t>(n.iParent)];
        if (!exists(parent.iParent)) continue;
        const Node& grandparent = nodes[static_cast<size_t>(parent.iParent)];
        n.vRagDollTarget = parent.vRagDollTarget +
                           pmath::Normalize(parent.vRagDollTarget - grandparent.vRagDollTarget) * kChainReach;
        ExtendNodeChain(n.iFirstChild);
    }
}

// Does nothing unless created; afterwards the character has no mesh and Create would fail until
// one is set.
void ERigidBodyCharacter::Release() {
    if (!m_bCreated) return;
    RemoveAll();
    Unlink();
    m_pSkinMesh = nullptr;
    m_bCreated = 0;
}

void ERigidBodyCharacter::ReleaseOwnedBy(const ESkinMesh* mesh) {
    for (ERigidBodyCharacter* body = s_pFirstCreated; body;) {
        // The next link is read first, because Release's Unlink clears m_pNextCreated.
        ERigidBodyCharacter* next = body->m_pNextCreated;
        if (body->m_pSkinMesh == mesh) {
            body->ReleaseHook();
            body->Release();
        }
        body = next;
    }
}

// Walking pointers to links removes the head the same way as any other entry; a character not in
// the list only gets its link cleared.
void ERigidBodyCharacter::Unlink() {
    for (ERigidBodyCharacter** link = &s_pFirstCreated; *link; link = &(*link)->m_pNextCreated)
        if (*link == this) {
            *link = m_pNextCreated;
            break;
        }
    m_pNextCreated = nullptr;
}

// Bodies are removed before their boxes are deleted, both in kBodyOrder; every step checks for
// null, so a half-made character clears too. m_bCreated is left for Release to clear.
void ERigidBodyCharacter::RemoveAll() {
    for (int i : kBodyOrder)
        if (m_pBodies[i]) g_RigidBodySimulation.RemoveObjectBody(m_hLimbs[i]);
    for (int i : kBodyOrder)
        if (m_hLimbs[i]) g_Engine.DeleteObject(m_hLimbs[i]);
    for (int i = 0; i < kLimbs; ++i) m_hLimbs[i] = nullptr, m_pBodies[i] = nullptr;
    if (m_pFinder) g_CollisionMgr.RemoveFinder(m_pFinder);
    m_pFinder = nullptr;
    m_OwnerFaces = {};
    m_bActive = 0;
}
