// Model files as the mesh manager reads them for an object (text or binary .x): the input read as a
// prefab's model, with its optimised copy written, then the model taken again in the next world,
// from the copy where the copy was made. What loads draws only inside its mesh.
#include "FuzzSupport.h"
#include "NullDeviceModel.h"
#include "core/ESettings.h"
#include "mesh/EMeshMgr.h"

namespace {

constexpr const char* kModel = "prefabs\\fuzz.x";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PrepareNullDeviceModel();
    g_Settings.m_bUseOPT = 1;
    fuzz::InputFile input(kModel, data, size);
    for (int world = 0; world < 2; ++world) {
        g_MeshMgr.GetMesh(kModel);
        g_MeshMgr.ReleaseAll();
    }
    return 0;
}
