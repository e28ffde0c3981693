#include "vehicles/PlayerCommands.h"

#include "vehicles/CPlayer.h"

namespace command {

CommandResult Koniec(EConsole&, const char*, uint8_t) {
    // The developer's finish counts as a win.
    g_Player.FinishWithRacePlace(1);
    return kGoOn;
}

}  // namespace command
