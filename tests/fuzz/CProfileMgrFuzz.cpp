// A player profile "save\0.prf": only a whole file of the version is taken, its values are
// brought into range, and any other file is set aside. A level's start reads the file again.
#include "FuzzSupport.h"
#include "game/CProfileMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile input("save\\0.prf", data, size);
    g_ProfileMgr.LoadProfile(0);
    g_ProfileMgr.SelectProfile(0);
    g_ProfileMgr.ReloadCurrent();
    return 0;
}
