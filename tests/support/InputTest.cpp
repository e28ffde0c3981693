/*
 * Extends ConsoleLogTest with the fake game installed. It lets a test attach fake controllers
 * before the controller service opens, and drive ticks that poll the mouse, the keyboard and the
 * controllers. It also copies six force-feedback effect files into the start directory.
 */
#include "support/InputTest.h"

#include "core/CCommandMgr.h"
#include "core/EInput.h"
#include "core/EMouse.h"

namespace test {

void InputTest::SetUp() {
    ConsoleLogTest::SetUp();
    InstallFakeGame();
}

void InputTest::InitControllers(const std::vector<plat::FakeController>& controllers) {
    // The controllers are set first, so that g_Input.Init finds them attached.
    plat::CurrentInput().fakeControllers = controllers;
    g_Input.Init();
}

// The order of the device frame's timer message.
void InputTest::Tick() {
    g_Mouse.Poll();
    g_CommandMgr.PollKeyboard();
    g_Input.Poll();
}

void InputTest::CopyEffectFiles() {
    // The data folder is found two levels above the fixtures folder.
    std::filesystem::path data = std::filesystem::path(FURROW_FIXTURES_DIR).parent_path().parent_path() / "data";
    for (const char* name : {"slizg", "zwir", "spring", "hit0", "hit1", "hitbig"}) {
        std::string file = std::string(name) + ".ffe";
        WriteFile("effects\\ff\\" + file, ReadWholeFile(data / "effects" / "ff" / file));
    }
}

}  // namespace test
