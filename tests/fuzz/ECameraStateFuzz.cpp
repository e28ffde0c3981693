// The camera's saved state: the input read as a state file in a world holding one object,
// "kamera", for the state's object names to find. A state the camera takes is written back, and
// those bytes read and written again come out the same.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

constexpr const char* kState = "camera.bin";

std::string Saved(const char* path) {
    FILE* f = plat::OpenFile(path, "wb");
    g_Camera.SaveState(f);
    std::fclose(f);
    std::vector<char> bytes;
    plat::ReadFileBytes(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

bool Load(const char* path) {
    FILE* f = plat::OpenFile(path, "rb");
    if (!f) return false;
    const bool taken = g_Camera.LoadState(f);
    std::fclose(f);
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool world = [] {
        fuzz::StartDirectory();
        ObjectCreateParams params;
        params.m_bKind = OT_LIGHT;
        std::snprintf(g_Engine.AddObject(&params)->m_szName, EObjectSlot::kNameSize, "kamera");
        return true;
    }();
    (void)world;
    test::ResetGlobal(g_Camera);
    fuzz::InputFile input(kState, data, size);
    if (!Load(kState)) return 0;
    const std::string once = Saved("once.bin");
    if (!Load("once.bin") || Saved("twice.bin") != once) __builtin_trap();
    return 0;
}
