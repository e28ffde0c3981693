#pragma once
// The race roads of the progress's tests, as a world's path text, in the x-z plane:
// - "poludnie" runs west along z = 0 from x = 100, north along x = 0 and back east along z = 80:
//   two right-angled corners round an infield (280);
// - "zakrety" runs west along z = 0 from x = 200, through a right bend of radius 25 north along
//   x = 35, and through another east along z = 145 (about 415);
// - "szpilka" runs west along z = 0 from x = 200, round a hairpin of radius 20 and back east along
//   z = 40 (about 343);
// - "waska" runs west along z = 0 from x = 200, round a hairpin of radius 5 and back east along
//   z = 10 (about 296): its legs run nearer each other than the verge;
// - "okrag" is a circuit of 240 round a square of 60 from the origin.
// Roads of pieces (straights and arcs) follow: a double bend, hairpins and keyhole loops.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

#include "world/PathFiles.h"

namespace test {

inline constexpr const char* kTestRoads =
    "bezier_node poludnie\nnr 1\npos 100 0 0\nksztalt1 70 0 0\nksztalt2 30 0 0\nnext_in_path_nr 2\n"
    "bezier_node zachod\nnr 2\npos 0 0 0\nksztalt1 0 0 30\nksztalt2 0 0 50\nnext_in_path_nr 3\n"
    "bezier_node polnoc\nnr 3\npos 0 0 80\nksztalt1 30 0 80\nksztalt2 70 0 80\nnext_in_path_nr 4\n"
    "bezier_node meta\nnr 4\npos 100 0 80\nksztalt1 100 0 80\nksztalt2 100 0 80\nnext_in_path_nr -1\n"
    "bezier_node zakrety\nnr 10\npos 200 0 0\nksztalt1 150 0 0\nksztalt2 110 0 0\nnext_in_path_nr 11\n"
    "bezier_node zakrety_2\nnr 11\npos 60 0 0\nksztalt1 46.19 0 0\nksztalt2 35 0 11.19\nnext_in_path_nr 12\n"
    "bezier_node zakrety_3\nnr 12\npos 35 0 25\nksztalt1 35 0 57\nksztalt2 35 0 88\nnext_in_path_nr 13\n"
    "bezier_node zakrety_4\nnr 13\npos 35 0 120\nksztalt1 35 0 133.81\nksztalt2 46.19 0 145\nnext_in_path_nr 14\n"
    "bezier_node zakrety_5\nnr 14\npos 60 0 145\nksztalt1 110 0 145\nksztalt2 150 0 145\nnext_in_path_nr 15\n"
    "bezier_node zakrety_6\nnr 15\npos 200 0 145\nksztalt1 200 0 145\nksztalt2 200 0 145\nnext_in_path_nr -1\n"
    "bezier_node szpilka\nnr 20\npos 200 0 0\nksztalt1 150 0 0\nksztalt2 110 0 0\nnext_in_path_nr 21\n"
    "bezier_node szpilka_2\nnr 21\npos 60 0 0\nksztalt1 48.95 0 0\nksztalt2 40 0 8.95\nnext_in_path_nr 22\n"
    "bezier_node szpilka_3\nnr 22\npos 40 0 20\nksztalt1 40 0 31.05\nksztalt2 48.95 0 40\nnext_in_path_nr 23\n"
    "bezier_node szpilka_4\nnr 23\npos 60 0 40\nksztalt1 110 0 40\nksztalt2 150 0 40\nnext_in_path_nr 24\n"
    "bezier_node szpilka_5\nnr 24\npos 200 0 40\nksztalt1 200 0 40\nksztalt2 200 0 40\nnext_in_path_nr -1\n"
    "bezier_node waska\nnr 30\npos 200 0 0\nksztalt1 150 0 0\nksztalt2 110 0 0\nnext_in_path_nr 31\n"
    "bezier_node waska_2\nnr 31\npos 60 0 0\nksztalt1 57.24 0 0\nksztalt2 55 0 2.24\nnext_in_path_nr 32\n"
    "bezier_node waska_3\nnr 32\npos 55 0 5\nksztalt1 55 0 7.76\nksztalt2 57.24 0 10\nnext_in_path_nr 33\n"
    "bezier_node waska_4\nnr 33\npos 60 0 10\nksztalt1 110 0 10\nksztalt2 150 0 10\nnext_in_path_nr 34\n"
    "bezier_node waska_5\nnr 34\npos 200 0 10\nksztalt1 200 0 10\nksztalt2 200 0 10\nnext_in_path_nr -1\n"
    "bezier_node okrag\nnr 5\npos 0 0 0\nksztalt1 20 0 0\nksztalt2 40 0 0\nnext_in_path_nr 6\n"
    "bezier_node okrag_2\nnr 6\npos 60 0 0\nksztalt1 60 0 20\nksztalt2 60 0 40\nnext_in_path_nr 7\n"
    "bezier_node okrag_3\nnr 7\npos 60 0 60\nksztalt1 40 0 60\nksztalt2 20 0 60\nnext_in_path_nr 8\n"
    "bezier_node okrag_4\nnr 8\npos 0 0 60\nksztalt1 0 0 40\nksztalt2 0 0 20\nnext_in_path_nr 5\n";

// The test's open roads: their shapes are the bends a race road has (right angles, a double bend,
// a hairpin).
inline constexpr const char* kTestOpenRoads[] = {"poludnie", "zakrety", "szpilka"};

// A piece of a road: its length, and how far its way turns over it (radians, to the left
// positive; none for a straight).
struct RoadPiece {
    double length;
    double turn;
};

// The road of the pieces from the origin (or the point given), heading along the world's x, as path
// nodes numbered on from the first number: a node for each straight and for every sixth of a circle
// of each bend, with the shape points of the curve to the next node on the way at both ends (a third
// of a straight's length from them; for an arc, where a cubic curve follows the circle).
inline std::vector<PathNode> RoadOfPieces(const std::string& name, int firstNumber, const std::vector<RoadPiece>& pieces,
                                          double x = 0, double z = 0) {
    std::vector<PathNode> nodes;
    double heading = 0;
    auto add = [&](double x1, double z1, double x2, double z2) {
        const int i = static_cast<int>(nodes.size());
        PathNode node{i ? name + "_" + std::to_string(i) : name, firstNumber + i, static_cast<float>(x), 0,
                      static_cast<float>(z), firstNumber + i + 1};
        node.straight = false;
        node.lines = {"ksztalt1 " + Triple(static_cast<float>(x1), 0, static_cast<float>(z1)),
                      "ksztalt2 " + Triple(static_cast<float>(x2), 0, static_cast<float>(z2))};
        nodes.push_back(node);
    };
    for (const RoadPiece& piece : pieces) {
        const int parts = std::max(1, static_cast<int>(std::ceil(std::fabs(piece.turn) / (M_PI / 3))));
        const double length = piece.length / parts, turn = piece.turn / parts;
        for (int i = 0; i < parts; ++i) {
            const double chord = turn == 0 ? length : 2 * (length / turn) * std::sin(turn / 2);
            const double handle = turn == 0 ? length / 3 : 4.0 / 3.0 * std::tan(turn / 4) * (length / turn);
            const double x3 = x + chord * std::cos(heading + turn / 2), z3 = z + chord * std::sin(heading + turn / 2);
            const double h3 = heading + turn;
            add(x + handle * std::cos(heading), z + handle * std::sin(heading), x3 - handle * std::cos(h3), z3 - handle * std::sin(h3));
            x = x3;
            z = z3;
            heading = h3;
        }
    }
    add(x, z, x, z);
    nodes.back().next = -1;
    return nodes;
}

// A road of pieces with its name.
struct ShapedRoad {
    const char* name;
    std::vector<RoadPiece> pieces;
    // The frame rate its lines are driven at; 0 for the slowest and the fastest the game runs at.
    uint32_t rate = 0;
};

// The bends a race road has (a double bend, right angles of 10 and 40 and bends of 60 and 120
// degrees, and chains of bends one after the other), and roads whose stretches run nearer each
// other than twice the verge: hairpins whose legs run 8, 12, 16, 24, 32 and 40 apart; keyholes (a
// straight, a turn away, round a bulb of radius 8 to 40, back beside the first straight) whose legs
// the turns bring 6 to 26 apart; loops of radius 8, 14, 24 and 40 that cross their own road at 60
// degrees (a straight, a turn all but 60 degrees short of a whole circle, a straight on over the
// first); and figures of eight, the road crossing itself at 30, 45, 60 and 90 degrees between two
// bends of radius 20 each way.
inline const std::vector<ShapedRoad>& ShapedRoads() {
    constexpr double kQuarter = M_PI / 2, kHalf = M_PI, kDegree = M_PI / 180;
    auto hairpin = [](double apart) { return std::vector<RoadPiece>{{120, 0}, {kHalf * apart / 2, kHalf}, {120, 0}}; };
    auto keyhole = [](double bulb, double radius, double degrees) {
        const double a = degrees * kDegree;
        return std::vector<RoadPiece>{{100, 0}, {radius * a, -a}, {bulb * (kHalf + 2 * a), kHalf + 2 * a}, {radius * a, -a}, {100, 0}};
    };
    auto crossingLoop = [](double radius) {
        const double turn = 2 * kHalf - 60 * kDegree;
        return std::vector<RoadPiece>{{100, 0}, {radius * turn, turn}, {100, 0}};
    };
    // The first bend turns the road back across its first straight at the angle: the straight
    // between the bends crosses it, 40 on past the crossing; the second bend turns it back the
    // other way.
    auto eight = [](double degrees) {
        constexpr double kRadius = 20;
        const double a = degrees * kDegree, turn = kHalf + a;
        const double toTheCrossing = kRadius * (1 + std::cos(a)) / std::sin(a);
        const double entry = kRadius * std::sin(a) + toTheCrossing * std::cos(a) + 40;
        return std::vector<RoadPiece>{{entry, 0}, {kRadius * turn, turn}, {toTheCrossing + 40, 0}, {kRadius * turn, -turn}, {60, 0}};
    };
    auto chain = [](double radius, double degrees, double between) {
        const double a = degrees * kDegree;
        std::vector<RoadPiece> pieces{{40, 0}};
        for (int i = 0; i < 4; ++i) {
            pieces.push_back({radius * a, i % 2 ? -a : a});
            pieces.push_back({between, 0});
        }
        pieces.back().length = 40;
        return pieces;
    };
    static const std::vector<ShapedRoad> roads = {
        {"esy",
         {{60, 0}, {kQuarter * 10, kQuarter}, {40, 0}, {kQuarter * 10, -kQuarter}, {40, 0}, {60 * kDegree * 30, 60 * kDegree},
          {40, 0}, {120 * kDegree * 15, -120 * kDegree}, {40, 0}, {kQuarter * 40, kQuarter}, {60, 0}}},
        {"szpilka8", hairpin(8)},
        {"szpilka12", hairpin(12)},
        {"szpilka16", hairpin(16)},
        {"szpilka24", hairpin(24)},
        {"szpilka32", hairpin(32)},
        {"dziurka8", keyhole(10, 10, 45)},
        {"dziurka15", keyhole(12, 20, 30)},
        {"dziurka26", keyhole(20, 10, 40)},
        // Each of these at one rate, the rates taken in turn.
        {"szpilka40", hairpin(40), 20},
        {"dziurka_maly", keyhole(8, 8, 45), 60},
        {"dziurka_duzy", keyhole(40, 20, 30), 30},
        {"petla8", crossingLoop(8), 45},
        {"petla14", crossingLoop(14), 20},
        {"petla24", crossingLoop(24), 60},
        {"petla40", crossingLoop(40), 30},
        {"osemka30", eight(30), 45},
        {"osemka45", eight(45), 20},
        {"osemka60", eight(60), 60},
        {"osemka90", eight(90), 30},
        {"lancuch", chain(15, 90, 10), 45},
        {"lancuch_ostry", chain(8, 60, 5), 20},
    };
    return roads;
}

}  // namespace test
