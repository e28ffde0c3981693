#pragma once
// The hook tables of the floors below app/, as the tests see them: one row per hook header, and
// every table back in its start state (nothing above) for the TearDown of tests that installed the
// program's own.
#include <cstddef>
#include <span>

namespace test {

// One lower floor's hook table: the header that declares it (relative to the source tree), the
// program's instance, and a table as the header declares it, every slot answering "nothing above".
struct FloorHookTable {
    const char* header;
    void* installed;
    const void* declared;
    std::size_t size;
    void (*reset)();
};

std::span<const FloorHookTable> FloorHookTables();

void ResetFloorHooks();

}  // namespace test
