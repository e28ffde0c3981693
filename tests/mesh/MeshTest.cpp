/*
 * Sets up static-mesh tests on a created device, and points the mesh hooks at FakeOwner records,
 * so whatever a mesh reads from or reports to its object lands in plain fields that tests can
 * check. Each hook casts the object slot back to the FakeOwner whose address Slot() handed out.
 * CreateMesh links mesh and owner both ways before Create runs, so hooks called during creation
 * find their owner.
 */
#include "MeshTest.h"

#include "core/ESettings.h"
#include "render/D3DDevice.h"

namespace test {

namespace {

// This cast is only valid for slots obtained from FakeOwner::Slot.
FakeOwner* FakeOwnerOf(const EObjectSlot* slot) { return reinterpret_cast<FakeOwner*>(const_cast<EObjectSlot*>(slot)); }

}  // namespace

void MeshTest::SetUp() {
    DeviceTest::SetUp();
    ASSERT_TRUE(CreateDevice());
    MeshHooks& h = g_MeshHooks;
    h.ownerVisibility = [](const EObjectSlot* o) -> const DrawVisibility* {
        return o ? &FakeOwnerOf(o)->visibility : nullptr;
    };
    h.ownerPlacement = [](const EObjectSlot* o) { return o ? FakeOwnerOf(o)->placement : MeshOwnerPlacement{}; };
    h.ownerTransformed = [](EObjectSlot* o, const DV& scale, const pmath::Quaternion& rotation) {
        if (!o) return;
        FakeOwnerOf(o)->scale = scale;
        FakeOwnerOf(o)->rotation = rotation;
        ++FakeOwnerOf(o)->moves;
    };
    h.setOwnerRadius = [](EObjectSlot* o, float radius) {
        if (o) FakeOwnerOf(o)->radius = radius;
    };
    h.objectMesh = [](const EObjectSlot* o) -> EMesh* { return o ? FakeOwnerOf(o)->mesh : nullptr; };
    h.setObjectSubsetMap = [](EObjectSlot* o, const uint8_t* map) {
        std::copy(map, map + 256, FakeOwnerOf(o)->subsetMap);
    };
    h.setObjectLod = [](EObjectSlot* o, uint8_t lod) { FakeOwnerOf(o)->lod = lod; };
}

void MeshTest::ResetGlobals() { ResetMeshGlobals(); }

int MeshTest::LoggedContaining(const std::string& text) const {
    int count = 0;
    // This counts the log lines that contain the text, not the number of times it occurs.
    for (const std::string& line : ReadLines("!console.txt")) count += line.find(text) != std::string::npos;
    return count;
}

void MeshTest::CreateMesh(EMesh& mesh, FakeOwner& owner, const char* fileName) {
    // The links are set before Create, because creation may already call the hooks that look up
    // the owner.
    mesh.m_hObject = owner.Slot();
    owner.mesh = &mesh;
    mesh.Create(fileName);
}

}  // namespace test
