#pragma once
// The demo's events that the menu's route grid offers (routes 0 to 32 of data/scripts/trasy.txt),
// as the driven runs need them: one table, so that a change of the route table is made here once.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace drive {

enum class EventKind { Race, Slalom, FieldTask };

struct DemoRoute {
    int route;
    EventKind kind;
    // What the event is, for the runs' names.
    const char* name;
    // The first place's prize (the route's "nagroda").
    int32_t prize;
    // The third place's time on easy ("czas_na_miejsce_easy", else "czas_na_miejsce"): an event
    // with a time limit left undone is lost past it.
    float thirdTime;
};

inline constexpr DemoRoute kDemoRoutes[] = {
    {0, EventKind::Race, "Race", 1000, 120},
    {1, EventKind::Slalom, "Slalom", 600, 110},
    {2, EventKind::FieldTask, "Ploughing", 800, 720},
    {3, EventKind::FieldTask, "Harvest", 1200, 600},
    {4, EventKind::FieldTask, "GrainHauling", 1200, 300},
    {5, EventKind::FieldTask, "Mowing", 900, 120},
    {6, EventKind::FieldTask, "Baling", 1000, 360},
    {7, EventKind::FieldTask, "BaleCollecting", 1000, 360},
    {8, EventKind::FieldTask, "Sowing", 900, 420},
    {9, EventKind::FieldTask, "Planting", 900, 480},
    {10, EventKind::Race, "Race", 4000, 115},
    {11, EventKind::Slalom, "Slalom", 2800, 99},
    {12, EventKind::Race, "Race", 4600, 113},
    {13, EventKind::Slalom, "Slalom", 3200, 97},
    {14, EventKind::Race, "Race", 5200, 111},
    {15, EventKind::Slalom, "Slalom", 3600, 95},
    {16, EventKind::Race, "Race", 5800, 109},
    {17, EventKind::Slalom, "Slalom", 4000, 93},
    {18, EventKind::Race, "Race", 6400, 107},
    {19, EventKind::Slalom, "Slalom", 4400, 91},
    {20, EventKind::Race, "Race", 7000, 105},
    {21, EventKind::Slalom, "Slalom", 4800, 89},
    {22, EventKind::Race, "Race", 7600, 103},
    {23, EventKind::Slalom, "Slalom", 5200, 87},
    {24, EventKind::Race, "Race", 8200, 101},
    {25, EventKind::Slalom, "Slalom", 5600, 85},
    {26, EventKind::Race, "Race", 8800, 99},
    {27, EventKind::Slalom, "Slalom", 6000, 83},
    {28, EventKind::Race, "Race", 9400, 97},
    {29, EventKind::Slalom, "Slalom", 6400, 81},
    {30, EventKind::Race, "Race", 10000, 95},
    {31, EventKind::Slalom, "Slalom", 6800, 80},
    {32, EventKind::Race, "Race", 6000, 105},
};

// The table's first route of the named event ("Race", "Slalom", "BaleCollecting", ...); a name the
// table lacks does not compile where the route is a constant.
constexpr const DemoRoute& FirstDemoRoute(std::string_view name) {
    for (const DemoRoute& r : kDemoRoutes)
        if (name == r.name) return r;
    throw "no such event in the demo's routes";
}

// The route table's first race and first slalom.
inline constexpr int kRaceRoute = FirstDemoRoute("Race").route;
inline constexpr int kSlalomRoute = FirstDemoRoute("Slalom").route;

// The first route of the route table's further races and slaloms.
inline constexpr int kFirstFurtherRoute = 10;

// The routes of the table that pass the test, in the table's order.
template <class Test>
std::vector<DemoRoute> DemoRoutesWhere(Test test) {
    std::vector<DemoRoute> out;
    for (const DemoRoute& r : kDemoRoutes)
        if (test(r)) out.push_back(r);
    return out;
}

// The prize of a place of the route: its first prize, halved for each place after the first; none
// out of the first three.
constexpr int32_t PrizeOfPlace(const DemoRoute& r, int place) {
    return place >= 1 && place <= 3 ? r.prize >> (place - 1) : 0;
}

// A run's name: the event and its route number ("Race10", "Ploughing2").
inline std::string DemoRouteName(const DemoRoute& r) { return r.name + std::to_string(r.route); }
inline void PrintTo(const DemoRoute& r, std::ostream* os) { *os << DemoRouteName(r); }

}  // namespace drive
