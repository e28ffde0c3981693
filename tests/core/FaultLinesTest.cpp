// A file's faults said once each, by the first line that had them, with the count of the others.
#include "core/FaultLines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/ConsoleLogTest.h"

namespace {

using Lines = std::vector<std::string>;

class FaultLinesTest : public test::ConsoleLogTest {};

TEST_F(FaultLinesTest, EachFaultIsSaidByItsFirstLineWithTheCountOfTheOthers) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> notes;  // kind, message
        Lines said;
    } cases[] = {
        {"none", {}, {}},
        {"one", {{"a", "line 1: a"}}, {"line 1: a"}},
        {"one again", {{"a", "line 1: a"}, {"a", "line 2: a"}}, {"line 1: a (and 1 more line like it)"}},
        {"two faults in turns, in the order first met",
         {{"b", "line 1: b"}, {"a", "line 2: a"}, {"b", "line 3: b"}, {"a", "line 4: a"}, {"b", "line 5: b"}},
         {"line 1: b (and 2 more lines like it)", "line 2: a (and 1 more line like it)"}},
    };
    for (const auto& c : cases) {
        const size_t before = ConsoleLines().size();
        FaultLines faults;
        for (const auto& [kind, message] : c.notes) faults.Note(kind, message);
        faults.Report();
        // A report forgets what it said.
        faults.Report();
        const Lines all = ConsoleLines();
        EXPECT_EQ(Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.said) << c.name;
    }
}

}  // namespace
