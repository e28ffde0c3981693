#pragma once
// A start-directory test with the core's globals in their start state and the console's log
// "!console.txt" open.
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace test {

class ConsoleLogTest : public StartDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void ResetGlobals() override;
    std::vector<std::string> ConsoleLines() const { return ReadLines("!console.txt"); }
};

}  // namespace test
