/*
 * Keeps the console log open across each test, opened after StartDirTest's setup and closed before
 * its teardown.
 */
#include "support/ConsoleLogTest.h"

#include "core/EConsole.h"
#include "support/GameGlobals.h"

namespace test {

void ConsoleLogTest::SetUp() {
    StartDirTest::SetUp();
    g_Console.OpenLog();
}

void ConsoleLogTest::TearDown() {
    g_Console.CloseLog();
    StartDirTest::TearDown();
}

void ConsoleLogTest::ResetGlobals() { ResetCoreGlobals(); }

}  // namespace test
