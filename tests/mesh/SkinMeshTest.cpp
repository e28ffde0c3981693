/*
 * Builds the skinned-mesh fixture and its test model. SetUp makes the device, seeds the platform
 * random generator with 1 and points each mesh hook at a SkinOwner, reached through the slot
 * pointer that Create stores in the mesh's m_hObject. Create must therefore link mesh and owner
 * before the mesh asks anything of its object. Frame sets the frame time, then advances the
 * animation and the matrices. Arm and ArmBend build the model and clip that tests save with
 * WriteModel and WriteClip.
 */
#include "SkinMeshTest.h"

#include "core/FrameFacts.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"

namespace test {

namespace {

// A slot is only a SkinOwner's own address cast by SkinOwner::Slot, so this cast is valid only for
// slots made that way.
SkinOwner* SkinOwnerOf(const EObjectSlot* slot) { return reinterpret_cast<SkinOwner*>(const_cast<EObjectSlot*>(slot)); }

}  // namespace

void SkinMeshTest::SetUp() {
    DeviceTest::SetUp();
    ASSERT_TRUE(CreateDevice());
    // A fixed seed makes any random draws repeat from run to run.
    plat::SeedRandom(1);
    MeshHooks& h = g_MeshHooks;
    // Each hook answers a null slot with an empty value (null, 0 or an empty name) instead of
    // reading through it.
    h.ownerVisibility = [](const EObjectSlot* o) -> const DrawVisibility* {
        return o ? &SkinOwnerOf(o)->visibility : nullptr;
    };
    h.ownerClass = [](const EObjectSlot* o) { return o ? SkinOwnerOf(o)->objectClass : 0u; };
    h.ownerFlags = [](const EObjectSlot* o) { return o ? SkinOwnerOf(o)->flags : 0u; };
    h.ownerFlags2 = [](const EObjectSlot* o) { return o ? SkinOwnerOf(o)->flags2 : 0u; };
    h.ownerName = [](const EObjectSlot* o) { return o ? SkinOwnerOf(o)->name : ""; };
    h.objectSkinMesh = [](const EObjectSlot* o) { return o ? SkinOwnerOf(o)->skin : nullptr; };
    // Only the number of calls is kept; the position and rotation passed are ignored.
    h.ownerTransformed = [](EObjectSlot* o, const DV&, const pmath::Quaternion&) {
        if (o) ++SkinOwnerOf(o)->moves;
    };
}

void SkinMeshTest::ResetGlobals() { ResetMeshGlobals(); }

int SkinMeshTest::LoggedContaining(const std::string& text) const {
    int count = 0;
    // Counts lines, not occurrences: the bool adds 0 or 1, so a line holding the text twice still
    // adds 1.
    for (const std::string& line : ReadLines("!console.txt")) count += line.find(text) != std::string::npos;
    return count;
}

void SkinMeshTest::WriteClip(const std::string& gamePath, const strSkinMeshAnimation& clip) {
    // Parent folders are made first so the save finds its folder.
    std::filesystem::create_directories(Path(gamePath).parent_path());
    ASSERT_TRUE(Save_Animation_To_Bin_File(&clip, gamePath.c_str()));
}

bool SkinMeshTest::Create(ESkinMesh& skin, SkinOwner& owner, const char* path) {
    // The link is set both ways before Create, so any hook called during Create already finds the
    // owner and its skin.
    skin.m_hObject = owner.Slot();
    owner.skin = &skin;
    return skin.Create(path);
}

void SkinMeshTest::Frame(ESkinMesh& skin, float seconds) {
    // The frame time is set before this frame's updates, and the animation moves before the
    // matrices are rebuilt.
    g_FrameFacts.frameTime = seconds;
    skin.UpdateAnimation();
    skin.UpdateFrameMatrices();
}

skinned::Model Arm() {
    skinned::Model m;
    const int root = m.AddBone("root", -1, {});
    const int upper = m.AddBone("upper", root, {});
    // The third argument is the offset from the parent, which puts lower at x = 10 while upper
    // sits at the origin.
    const int lower = m.AddBone("lower", upper, {10, 0, 0});
    skinned::Part bar;
    bar.name = "bar";
    bar.textures = {"arm.tga"};
    // The last two lists weight the start and end of each limb: this half starts wholly on upper
    // and ends split 0.5 and 0.5 at the elbow.
    bar.Limb({0, 0, 0}, {10, 0, 0}, 1, 1, 0, {{upper, 1.0f}}, {{upper, 0.5f}, {lower, 0.5f}});
    bar.Limb({10, 0, 0}, {20, 0, 0}, 1, 1, 0, {{upper, 0.5f}, {lower, 0.5f}}, {{lower, 1.0f}});
    m.parts.push_back(bar);
    return m;
}

strSkinMeshAnimation ArmBend(const skinned::Model& arm, const char* name, float degrees) {
    return skinned::MakeClip(arm, name, 1.0, 2, [degrees](float t, skinned::Pose& p) {
        // Degrees are turned into radians and scaled by t: with 90 degrees, at t = 0.5 the lower
        // bone has turned 45 degrees, about 0.785 radians, about y.
        p.angles["lower"] = {0, t * degrees * 3.14159265f / 180.0f, 0};
    });
}

}  // namespace test
