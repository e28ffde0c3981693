// The driven runs' table of the demo's events says what the shipped route table says, so that a
// change of "scripts\trasy.txt" that the table misses fails here rather than as a run that is
// judged by a stale prize or time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "drive/DemoRoutes.h"
#include "support/TestSupport.h"
#include "world/CRoutesMgr.h"

namespace {

using drive::EventKind;

// What the route table makes of a route: a race against opponents, a slalom, or a field task.
const char* KindOf(const RouteRecord& r) {
    if (r.m_bSlalom) return "slalom";
    if (r.m_bWithOpponents) return "race";
    const bool task = r.m_bMowing || r.m_bGrassMowing || r.m_bSowing || r.m_bBaling || r.m_bPloughing ||
                      r.m_bPlanting || r.m_bBaleCollecting || r.m_bGrain;
    return task ? "field task" : "none";
}

const char* KindOf(EventKind kind) {
    switch (kind) {
        case EventKind::Race: return "race";
        case EventKind::Slalom: return "slalom";
        case EventKind::FieldTask: return "field task";
    }
    return "none";
}

TEST(DemoRoutes, TheDrivenRunsTableAgreesWithTheShippedRouteTable) {
    const auto table = std::make_unique<CRoutesMgr>();
    table->ReadRoutes(test::ReadWholeFile(std::filesystem::path(FURROW_SOURCE_DIR) / "data" / "scripts" / "trasy.txt"));
    for (const drive::DemoRoute& d : drive::kDemoRoutes) {
        const std::string name = drive::DemoRouteName(d);
        ASSERT_LT(d.route, table->m_iRouteCount) << name;
        const RouteRecord& r = table->m_Routes[d.route];
        EXPECT_STREQ(KindOf(r), KindOf(d.kind)) << name;
        EXPECT_EQ(r.m_iPrizes[0], d.prize) << name;
        // The easy level's third place (easy falls back to the normal times).
        EXPECT_EQ(r.m_fPlaceTimes[2], d.thirdTime) << name;
    }
}

}  // namespace
