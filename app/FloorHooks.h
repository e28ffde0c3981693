#pragma once
// Fills the lower floors' hooks with the components above them and installs the console's
// command table. The entry point runs it first; tests of whole-program behaviour run it too.
// docs/MAP.md lists every slot with what answers it.
void InstallFloorHooks();
