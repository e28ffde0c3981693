// The level logic's saved state: the input read as a state file over a level with variables of
// each type and two once-actions.
#include <string_view>

#include "FuzzSupport.h"
#include "world/EEngine.h"
#include "world/GameAI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartDirectory();
    test::ResetGlobal(g_GameAI);
    g_GameAI.ReadScriptText("bool gate\ncounter clock\nint score\nlevel farm\naction_once open_gate\nset gate\n"
                            "action_once close_gate\nif evening\nunset gate\n");
    std::snprintf(g_Engine.m_szStartingWorld, sizeof g_Engine.m_szStartingWorld, "farm");
    g_GameAI.SelectWorldScript();
    fuzz::InputFile input("save\\ai.bin", data, size);
    if (FILE* f = plat::OpenFile("save\\ai.bin", "rb")) {
        g_GameAI.LoadState(f);
        std::fclose(f);
    }
    return 0;
}
