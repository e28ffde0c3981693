// The engine's saved state: the input read as a state file, with the triangle model and the
// demo driver's skinned model at hand for the records that name them; every object it made goes
// again after each input.
#include "FuzzSupport.h"
#include "NullDeviceModel.h"
#include "SavedStateModel.h"
#include "world/EEngine.h"
#include "world/EEngineObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The driver's model stays loaded in the skinned-model manager for the records that name it.
    fuzz::SavedStateModel();
    fuzz::PrepareNullDeviceModel();
    fuzz::InputFile input("save\\state.bin", data, size);
    if (FILE* f = plat::OpenFile("save\\state.bin", "rb")) {
        g_Engine.LoadState(f);
        std::fclose(f);
    }
    fuzz::DeleteEngineObjects();
    g_EngineObject.StopAmbientSound();
    return 0;
}
