// World files: every line of the input parsed as a world, with a model to make mesh objects from
// on the null device; the objects go again after each input.
#include <string_view>

#include "FuzzSupport.h"
#include "NullDeviceModel.h"
#include "world/EEngine.h"
#include "world/EWorldMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PrepareNullDeviceModel();
    fuzz::StartDirectory();
    g_WorldMgr.ParseWorld(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::DeleteEngineObjects();
    return 0;
}
