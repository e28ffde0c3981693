// The owner of what is said once: a fault said when met, once in its table's scope, however often
// it comes again; a file read's faults said when it ends, each by its first line with the count of
// the others; a cache's failed files kept under their names as the game's paths compare.
#include "core/FaultTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/EConsole.h"
#include "support/ConsoleLogTest.h"
#include "support/CountedAllocations.h"

namespace {

using Lines = std::vector<std::string>;

class FaultTableTest : public test::ConsoleLogTest {
protected:
    // The console's lines since the count of them was `before`.
    Lines SaidSince(size_t before) const {
        const Lines all = ConsoleLines();
        return Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
};

TEST_F(FaultTableTest, EachFaultIsSaidByItsFirstLineWithTheCountOfTheOthers) {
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
        FaultTable faults;
        for (const auto& [kind, message] : c.notes) faults.Note(kind, message);
        faults.Report();
        // A report forgets what it said.
        faults.Report();
        EXPECT_EQ(SaidSince(before), c.said) << c.name;
    }
}

// A fault met every frame is said once: the same line again says nothing, another line is said.
TEST_F(FaultTableTest, ALineSaidOnceIsSaidOnceHoweverOftenItComesAgain) {
    for (int frame = 0; frame < 1000; ++frame) {
        g_RunFaults.Say("Effect dymek_rura not found");
        g_RunFaults.SayFormatted(SaidIn::Console, "Failed to read wheel socket %s",
                                 frame % 2 ? "wheel_rear_left" : "wheel_front_left");
    }
    g_Console.Print("Effect dymek_rura not found");
    EXPECT_EQ(ReadFile("!console.txt"), "Effect dymek_rura not found\nFailed to read wheel socket wheel_front_left\n"
                                        "Failed to read wheel socket wheel_rear_left\nEffect dymek_rura not found\n");
}

// A fault met every frame (an effect not found, a cached file refused) costs the frame a lookup,
// never a heap block: its words are formatted on the stack and looked up as they are.
TEST_F(FaultTableTest, AFaultMetAgainTakesNoHeapBlock) {
    FaultTable models(FaultTable::Keys::AnyCase);
    models.Keep("prefabs\\T\\wheel.x", "the file cannot be read");
    g_RunFaults.SayFormatted(SaidIn::Console, "Effect %s not found", "dymek_rura");
    g_RunFaults.Say("Nie ma mesha sky");
    g_WorldFaults.Say("ERROR: an opponent's machine cannot be made", SaidIn::ConsoleAndFaultReport);
    // A car's blink is a scope begun again and again, each time saying anew what holds it back
    // (asked here without the console's printing, which is not the table's).
    FaultTable blink;
    blink.FirstTime("Jest kolizja z graczem");
    int taken = 0, saidAnew = 0;
    {
        const test::CountedAllocations counted;
        for (int frame = 0; frame < 100; ++frame) {
            g_RunFaults.SayFormatted(SaidIn::Console, "Effect %s not found", "dymek_rura");
            g_RunFaults.Say("Nie ma mesha sky");
            g_WorldFaults.Say("ERROR: an opponent's machine cannot be made", SaidIn::ConsoleAndFaultReport);
            models.Refuse("PREFABS\\t\\WHEEL.X");
            if (frame % 10 == 0) blink.ForgetAll();
            saidAnew += blink.FirstTime("Jest kolizja z graczem");
        }
        taken = counted.Taken();
    }
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(saidAnew, 10);
}

// Where each scope's fault is said, and when it is said again.
TEST_F(FaultTableTest, AFaultIsSaidWhereItsScopeSaysAndAgainOnlyOnceItsTableIsEmptiedOrItIsMended) {
    std::remove(Path("!error.txt").c_str());
    EXPECT_TRUE(g_WorldFaults.Say("ERROR: a machine cannot be made", SaidIn::ConsoleAndFaultReport));
    EXPECT_FALSE(g_WorldFaults.Say("ERROR: a machine cannot be made", SaidIn::ConsoleAndFaultReport));
    EXPECT_TRUE(g_RunFaults.Say("Text key K1 is missing", SaidIn::FaultReport));
    EXPECT_EQ(ReadFile("!error.txt"), "ERROR: a machine cannot be made\nText key K1 is missing\n");
    // The next world says it anew; the run's fault stays said.
    g_WorldFaults.Clear();
    EXPECT_TRUE(g_WorldFaults.Say("ERROR: a machine cannot be made", SaidIn::ConsoleAndFaultReport));
    EXPECT_FALSE(g_RunFaults.Say("Text key K1 is missing", SaidIn::FaultReport));
    // A file written at last, and refused again, is said again.
    EXPECT_TRUE(g_RunFaults.Say("Can't write file save\\keys.cfg"));
    g_RunFaults.Forget("Can't write file save\\keys.cfg");
    EXPECT_TRUE(g_RunFaults.Say("Can't write file save\\keys.cfg"));
    EXPECT_FALSE(g_RunFaults.Say("Can't write file save\\keys.cfg"));
}

// A cache's failed file is its entry under its name, whatever its spelling: refused at once when
// named again, with its loader's reason, and the refusals said in one line with their count.
TEST_F(FaultTableTest, ACachesFailedFileIsRefusedUnderAnySpellingAndItsRefusalsCounted) {
    FaultTable failed(FaultTable::Keys::AnyCase);
    failed.Keep("prefabs\\Tree.x", "the file ends inside MeshNormals");
    EXPECT_FALSE(failed.Refuse("prefabs\\bush.x"));
    EXPECT_TRUE(failed.Refuse("PREFABS\\tree.X"));
    EXPECT_TRUE(failed.Refuse("prefabs\\tree.x"));
    EXPECT_EQ(failed.ReasonOf("prefabs\\TREE.x"), "the file ends inside MeshNormals");
    EXPECT_EQ(failed.ReasonOf("prefabs\\bush.x"), "");
    // Kept again, the first reason stays.
    failed.Keep("prefabs\\tree.x", "another reason");
    EXPECT_EQ(failed.ReasonOf("prefabs\\tree.x"), "the file ends inside MeshNormals");
    const size_t before = ConsoleLines().size();
    failed.SayRefusals();
    failed.SayRefusals();
    EXPECT_EQ(SaidSince(before),
              Lines{"prefabs\\Tree.x failed to load and was named 2 more times; it was not read again"});
    // A table of lines tells letters' case apart.
    EXPECT_TRUE(g_RunFaults.Say("Effect A not found"));
    EXPECT_TRUE(g_RunFaults.Say("Effect a not found"));
}

TEST_F(FaultTableTest, TheCountOfTheOthersNamesItsKindOrNone) {
    EXPECT_EQ(MoreLikeIt(0), "");
    EXPECT_EQ(MoreLikeIt(1), " (and 1 more line like it)");
    EXPECT_EQ(MoreLikeIt(3), " (and 3 more lines like it)");
    EXPECT_EQ(MoreLikeIt(1, ""), " (and 1 more like it)");
    EXPECT_EQ(MoreLikeIt(2, ""), " (and 2 more like it)");
}

}  // namespace
