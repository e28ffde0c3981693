#pragma once
// The race's rule's figures as the rules' page (docs/RULES.md) gives them, which the tests judge the
// race's progress, its put-backs and the roads' cuts by: the game keeps its own (RouteProgress), and
// a test that judged by those would only restate them.

namespace test {

// Road within this of the machine counts as driven; farther from the road near its progress the
// machine is off it.
inline constexpr double kVerge = 20;
// Road passed by farther off counts where it is a bend: no longer than half again the straight
// between its ends. Longer, it is a loop, which a cut across gains nothing on.
inline constexpr double kBendGain = 1.5;

}  // namespace test
