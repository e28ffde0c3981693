#include "world/CRoutesMgr.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "world/TextLines.h"
#include "world/WorldLine.h"

CRoutesMgr g_RoutesMgr;

namespace {

constexpr size_t kRouteLineLimit = 256;
constexpr const char* kRouteFile = "scripts\\trasy.txt";
constexpr const char* kErrorFile = "!trasy_err.txt";

// The rest of the line; a text longer than the field is cut to it, and the console says so.
template <size_t N>
void CopyRest(char (&out)[N], const char* line, const char* keyword) {
    if (!CopyBounded(out, GetKeywordValue(line))) g_Console.PrintStr3("trasy.txt: ", keyword, " cut to its field");
}

const char* const kTimeKeywords[3] = {"czas_na_miejsce_easy", "czas_na_miejsce", "czas_na_miejsce_hard"};

// A record as constructed: what a route's number counts as when it is not given.
const RouteRecord& Defaults() {
    static const RouteRecord defaults = [] {
        RouteRecord d;
        d.Reset();
        return d;
    }();
    return defaults;
}

// What the route's numbers count as when they are not given, and what the console then says.
constexpr const char* kNoFee = "no fee is charged";
constexpr const char* kDefaultPrizes = "the prizes are 100, 50 and 20";
constexpr const char* kDefaultTime = "90 s is used";
constexpr const char* kNormalTime = "the normal time is used";

// A number of the route that is not there, not a number as a whole ("8O", "sto") or beyond 32 bits:
// the console names the route, the field and the text, and the field counts as not given.
void ReportUnreadable(int route, const char* field, const char* word, const char* why, const char* instead) {
    char line[240];
    if (!word[0]) std::snprintf(line, sizeof line, "trasy.txt: route %d: %s has no number; %s", route, field, instead);
    else std::snprintf(line, sizeof line, "trasy.txt: route %d: %s \"%.40s\" %s; %s", route, field, word, why, instead);
    g_Console.Print(line);
}

// Word n of the line as a whole 32-bit integer; otherwise said, and false.
bool ReadWholeInt(const char* line, int n, int route, const char* field, const char* instead, int32_t* out) {
    const char* word = GetWord(line, n);
    char* end = nullptr;
    errno = 0;
    const long long value = word[0] ? std::strtoll(word, &end, 10) : 0;
    if (!word[0] || *end != 0) {
        ReportUnreadable(route, field, word, "is not a number", instead);
        return false;
    }
    if (errno == ERANGE || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        ReportUnreadable(route, field, word, "is beyond 32 bits", instead);
        return false;
    }
    *out = static_cast<int32_t>(value);
    return true;
}

// The times as written, a NaN or an infinity included: the table's check names what cannot be
// played (PlayableNumbers). A time that is no number counts as not given: 90 s for the normal
// level, the normal time (0) for the others.
template <int First>
void ReadTimes(RouteRecord& r, const char* line, const char* keyword, int route) {
    for (int i = 0; i < 3; ++i) {
        const char* word = GetWord(line, i + 1);
        char* end = nullptr;
        const double time = word[0] ? std::strtod(word, &end) : 0;
        float& field = r.m_fPlaceTimes[First + i];
        if (!word[0] || *end != 0) {
            char name[48];
            std::snprintf(name, sizeof name, "%s place %d", keyword, i + 1);
            ReportUnreadable(route, name, word, "is not a number", First == 3 ? kDefaultTime : kNormalTime);
            field = First == 3 ? Defaults().m_fPlaceTimes[First + i] : 0;
            continue;
        }
        // Beyond a float's range it is an infinity (a float cannot be given it as it is).
        const bool fits = std::isnan(time) || std::fabs(time) <= std::numeric_limits<float>::max();
        const float infinity = std::numeric_limits<float>::infinity();
        field = fits ? static_cast<float>(time) : time > 0 ? infinity : -infinity;
    }
}

template <uint8_t RouteRecord::*Field>
void SetFlag(RouteRecord& r, const char*, const char*, int) {
    r.*Field = 1;
}

template <auto Field>
void ReadText(RouteRecord& r, const char* line, const char* keyword, int) {
    CopyRest(r.*Field, line, keyword);
}

template <uint32_t Country>
void SetCountry(RouteRecord& r, const char*, const char*, int) {
    r.m_uCountry = Country;
}

void ReadFee(RouteRecord& r, const char* line, const char* keyword, int route) {
    if (!ReadWholeInt(line, 1, route, keyword, kNoFee, &r.m_iEntryFee)) r.m_iEntryFee = 0;
}

void ReadPrizes(RouteRecord& r, const char* line, const char* keyword, int route) {
    int32_t prize = 0;
    if (!ReadWholeInt(line, 1, route, keyword, kDefaultPrizes, &prize)) {
        std::copy(std::begin(Defaults().m_iPrizes), std::end(Defaults().m_iPrizes), r.m_iPrizes);
        return;
    }
    r.m_iPrizes[0] = prize;
    r.m_iPrizes[1] = prize / 2;
    r.m_iPrizes[2] = prize / 2 / 2;
}

// A line of a route's record: its keyword, the words it takes after it (a flag none) and what it
// does to the record. The keywords are Polish words (docs/MAP.md has them all).
struct RouteLine {
    const char* keyword;
    int words;
    void (*apply)(RouteRecord& r, const char* line, const char* keyword, int route);
};

using R = RouteRecord;

const RouteLine kRouteLines[] = {
    {"okrazenia", 0, SetFlag<&R::m_bLaps>},                   // laps
    {"z_przeciwnikami", 0, SetFlag<&R::m_bWithOpponents>},    // with opponents: a race
    {"specjalny", 0, SetFlag<&R::m_bSpecial>},                // special route
    {"koszenie", 0, SetFlag<&R::m_bMowing>},                  // harvest with the combine
    {"koszenie_trawy", 0, SetFlag<&R::m_bGrassMowing>},       // grass mowing
    {"sianie", 0, SetFlag<&R::m_bSowing>},                    // sowing
    {"slalom", 0, SetFlag<&R::m_bSlalom>},
    {"belowanie", 0, SetFlag<&R::m_bBaling>},                 // baling
    {"oranie", 0, SetFlag<&R::m_bPloughing>},                 // ploughing
    {"sadzenie", 0, SetFlag<&R::m_bPlanting>},                // planting
    {"zbieranie_beli", 0, SetFlag<&R::m_bBaleCollecting>},    // bale collecting
    {"zboze", 0, SetFlag<&R::m_bGrain>},                      // grain hauling behind the combine
    {"intro", 0, SetFlag<&R::m_bIntro>},
    {"hide_in_menu", 0, SetFlag<&R::m_bHideInMenu>},
    {"opis", 1, ReadText<&R::m_szDescription>},               // description
    {"Nazwa", 1, ReadText<&R::m_szName>},                     // name
    {"bezier_startowy", 1, ReadText<&R::m_szStartPath>},      // start path
    {"wezel_startowy", 1, ReadText<&R::m_szStartNode>},       // start node
    {"marker_finish", 1, ReadText<&R::m_szFinishMarker>},
    {"bezier_przeciwny", 1, ReadText<&R::m_szOpponentPath>},  // the opponents' path
    {"DE", 0, SetCountry<0>},
    {"FR", 0, SetCountry<1>},
    {"UK", 0, SetCountry<2>},
    {"US", 0, SetCountry<3>},
    {"pole", 1, ReadText<&R::m_szField>},                     // field
    {"wpisowe", 1, ReadFee},                                  // entry fee
    {"nagroda", 1, ReadPrizes},                               // prize
    {"czas_na_miejsce_easy", 3, ReadTimes<0>},                // times for places 1 to 3 (easy)
    {"czas_na_miejsce", 3, ReadTimes<3>},                     // times for places 1 to 3 (normal)
    {"czas_na_miejsce_hard", 3, ReadTimes<6>},                // times for places 1 to 3 (hard)
};

void ApplyRouteLine(RouteRecord& r, int route, const char* line) {
    for (const RouteLine& row : kRouteLines)
        if (IsKeyword(line, row.keyword)) row.apply(r, line, row.keyword, route);
}

// A line is whole when its keyword is the table's and the words it takes stand on it; a blank line
// is no line at all.
bool IsWholeRouteLine(const char* line) {
    if (!GetWord(line, 0)[0]) return true;
    if (IsKeyword(line, "trasa")) return GetWord(line, 1)[0];
    for (const RouteLine& row : kRouteLines)
        if (IsKeyword(line, row.keyword)) return row.words == 0 || GetWord(line, row.words)[0];
    return false;
}

// The longest time limit the run's clock shows (999:59.99).
constexpr float kLongestTime = 999 * 60 + 59.99f;

void ReportUnplayable(int route, const char* field, double value, const char* instead) {
    char line[200];
    std::snprintf(line, sizeof line, "trasy.txt: route %d: %s %g cannot be played; %s", route, field, value, instead);
    g_Console.Print(line);
}

// A route's money and times as the game can play them: a fee that would pay the player, a prize
// that would charge him, and a time limit that is not a time (negative, NaN, none, beyond the clock)
// count as not given, and the console names each. An easy or hard time of 0 stays: it means the
// normal one.
void PlayableNumbers(RouteRecord& r, int route) {
    const RouteRecord& defaults = Defaults();
    if (r.m_iEntryFee < 0) {
        ReportUnplayable(route, "wpisowe", r.m_iEntryFee, kNoFee);
        r.m_iEntryFee = 0;
    }
    if (r.m_iPrizes[0] < 0) {
        ReportUnplayable(route, "nagroda", r.m_iPrizes[0], kDefaultPrizes);
        std::copy(std::begin(defaults.m_iPrizes), std::end(defaults.m_iPrizes), r.m_iPrizes);
    }
    for (int level = 0; level < 3; ++level)
        for (int place = 0; place < 3; ++place) {
            float& time = r.m_fPlaceTimes[level * 3 + place];
            const bool unset = level != 1 && time == 0;
            if (unset || (time > 0 && time <= kLongestTime)) continue;
            char field[48];
            std::snprintf(field, sizeof field, "%s place %d", kTimeKeywords[level], place + 1);
            ReportUnplayable(route, field, time, level == 1 ? kDefaultTime : kNormalTime);
            time = defaults.m_fPlaceTimes[level * 3 + place];
        }
}

// A level's time for a place is never shorter than the one for the place before it (a later place
// takes longer, or as long). Easy and hard times of 0 take the normal ones first. A level whose
// times fall counts as not given, and the console names the route, the level and its times.
void OrderedTimes(RouteRecord& r, int route) {
    const float* normal = r.m_fPlaceTimes + 3;
    for (int level : {1, 0, 2}) {
        float* times = r.m_fPlaceTimes + level * 3;
        if (level != 1)
            for (int place = 0; place < 3; ++place)
                if (times[place] == 0) times[place] = normal[place];
        const int falls = times[1] < times[0] ? 1 : times[2] < times[1] ? 2 : 0;
        if (!falls) continue;
        char line[240];
        std::snprintf(line, sizeof line,
                      "trasy.txt: route %d: %s %g %g %g: place %d's time is shorter than place %d's; %s", route,
                      kTimeKeywords[level], times[0], times[1], times[2], falls + 1, falls,
                      level == 1 ? "90 s is used for every place" : "the normal times are used");
        g_Console.Print(line);
        const float* instead = level == 1 ? Defaults().m_fPlaceTimes + 3 : normal;
        std::copy(instead, instead + 3, times);
    }
}

// The number the route's readers take for its task; the flags themselves say more.
uint32_t TaskKind(const RouteRecord& r) {
    if (r.m_bSlalom) return 2;
    if (r.m_bMowing) return 1;
    if (r.m_bPloughing) return 5;
    if (r.m_bPlanting) return 4;
    if (r.m_bBaling) return 3;
    return 0;
}

}  // namespace

void RouteRecord::Reset() {
    *this = RouteRecord{};
    for (int place = 0; place < 3; ++place) m_fPlaceTimes[3 + place] = 90.0f;
    m_iPrizes[0] = 100;
    m_iPrizes[1] = 50;
    m_iPrizes[2] = 20;
}

CRoutesMgr::CRoutesMgr() : m_iCurrentRoute(0), m_iRouteCount(0), m_pCurrentRoute(m_Routes) {
    for (RouteRecord& r : m_Routes) r.Reset();
}

CRoutesMgr::~CRoutesMgr() = default;

// A game without its events: every start plays a world without a route (no race, no task), and the
// fault report says why.
void CRoutesMgr::ReportNoRoutes(const char* why) const {
    char line[128];
    std::snprintf(line, sizeof line, "%s %s: the game has no events, and a start plays its world without one",
                  kRouteFile, why);
    LogError(line);
}

// Each missing world once, in the order of the routes that name it, with how many routes do: the
// routes of one world (most of the demo's) would otherwise repeat its name dozens of times.
void CRoutesMgr::ListMissingWorlds() const {
    std::vector<std::pair<const char*, int>> missing;
    for (int i = 0; i < m_iRouteCount; ++i) {
        const char* world = m_Routes[i].m_szWorld;
        if (FileExists(world)) continue;
        const auto same = std::find_if(missing.begin(), missing.end(),
                                       [world](const auto& m) { return StrICmp(m.first, world) == 0; });
        if (same != missing.end()) ++same->second;
        else missing.emplace_back(world, 1);
    }
    for (const auto& [world, routes] : missing) {
        if (routes == 1) {
            LogError(world, kErrorFile);
            continue;
        }
        char line[RouteRecord::kTextSize + 32];
        std::snprintf(line, sizeof line, "%s (named by %d routes)", world, routes);
        LogError(line, kErrorFile);
    }
}

void CRoutesMgr::Load() {
    std::vector<char> bytes;
    if (!ReadBounded(kRouteFile, bytes, kTextFileBytes)) {
        ReadRoutes({});
        g_Console.Print("FATAL - failed to open trasy.txt!");
        ReportNoRoutes("cannot be read");
        return;
    }
    ReadRoutes(std::string_view(bytes.data(), bytes.size()));
    if (m_iRouteCount == 0) {
        g_Console.Print("FATAL - m_dwTrasy == 0!");
        ReportNoRoutes("holds no route");
    }
    plat::DeleteFile(kErrorFile);
    ListMissingWorlds();
}

void CRoutesMgr::ReadRoutes(std::string_view text) {
    // Every record starts from the construction defaults, the first 60 included.
    for (RouteRecord& r : m_Routes) r.Reset();
    m_iRouteCount = 0;
    m_pCurrentRoute = m_Routes;
    // Lines before the first route and routes beyond the last record have no record to go to.
    RouteRecord* route = nullptr;
    bool full = false, early = false;
    TextLines lines(text, kRouteLineLimit);
    char line[kRouteLineLimit + 1];
    while (lines.NextScriptLine(line, sizeof line)) {
        if (IsKeyword(line, "trasa")) {
            route = m_iRouteCount < kRoutes ? &m_Routes[m_iRouteCount++] : nullptr;
            if (route) CopyBounded(route->m_szWorld, GetWord(line, 1));
            else if (!full) g_Console.Print("trasy.txt: routes beyond the 128th are ignored");
            full = !route;
        } else if (route) {
            ApplyRouteLine(*route, static_cast<int>(route - m_Routes), line);
        } else if (!full && !early && GetWord(line, 0)[0]) {
            g_Console.Print("trasy.txt: lines before the first route are ignored");
            early = true;
        }
        if (lines.EndsUnterminated() && !IsWholeRouteLine(line)) ReportCutRoute(route, lines.LineNumber(), line);
    }
    lines.ReportOverlong(kRouteFile);
    for (int i = 0; i < m_iRouteCount; ++i) {
        RouteRecord& r = m_Routes[i];
        PlayableNumbers(r, i);
        OrderedTimes(r, i);
        r.m_uTaskKind = TaskKind(r);
    }
}

void CRoutesMgr::ReportCutRoute(const RouteRecord* route, size_t lineNumber, const char* line) const {
    char record[64] = "the lines before the first route";
    if (route) std::snprintf(record, sizeof record, "the record of route %d", static_cast<int>(route - m_Routes));
    else if (m_iRouteCount > 0) std::snprintf(record, sizeof record, "a route beyond the %dth", kRoutes);
    ReportEndInsideRecord(kRouteFile, record, lineNumber, line);
}

void CRoutesMgr::SelectCurrentRoute() {
    ReportRouteOutsideTable();
    if (m_iCurrentRoute < 0 || m_iCurrentRoute >= kRoutes) {
        m_pCurrentRoute = nullptr;
        return;
    }
    m_pCurrentRoute = &m_Routes[m_iCurrentRoute];
    if (m_pCurrentRoute->m_bGrain) std::snprintf(m_pCurrentRoute->m_szStartPath, RouteRecord::kTextSize, "kombajn");
    ReportNoStartPath();
}

// The event's road is its start path: without one its progress, its opponents and its map have
// nothing to go by, and the player would meet an event that cannot be played as it is meant.
void CRoutesMgr::ReportNoStartPath() const {
    if (m_iCurrentRoute >= m_iRouteCount || m_pCurrentRoute->m_szStartPath[0]) return;
    char line[200];
    std::snprintf(line, sizeof line,
                  "ERROR: route %d has no start path (no \"bezier_startowy\" line names one): the event has no road for "
                  "its progress, its opponents and its map",
                  m_iCurrentRoute);
    g_Console.Print(line);
}

// The world then runs with no race and no task: the one word the player gets about it.
void CRoutesMgr::ReportRouteOutsideTable() const {
    if (m_iCurrentRoute >= 0 && m_iCurrentRoute < m_iRouteCount) return;
    char table[48] = "it holds no route";
    if (m_iRouteCount > 0) std::snprintf(table, sizeof table, "routes 0 to %d", m_iRouteCount - 1);
    char line[160];
    std::snprintf(line, sizeof line, "ERROR: route %d is not in the route table (%s): the world runs without a route",
                  m_iCurrentRoute, table);
    g_Console.Print(line);
}

const RouteTasks* CRoutesMgr::CurrentRouteTasks() const {
    if (m_iCurrentRoute < 0 || m_iCurrentRoute >= m_iRouteCount) return nullptr;
    const RouteRecord& r = m_Routes[m_iCurrentRoute];
    m_CurrentTasks.baling = r.m_bBaling;
    m_CurrentTasks.grainDelivery = r.m_bGrain;
    m_CurrentTasks.baleCollecting = r.m_bBaleCollecting;
    m_CurrentTasks.grassMowing = r.m_bGrassMowing;
    m_CurrentTasks.sowing = r.m_bSowing;
    m_CurrentTasks.raceWithOpponents = r.m_bWithOpponents;
    m_CurrentTasks.secondRace = r.m_bSpecial;
    m_CurrentTasks.mowing = r.m_bMowing;
    m_CurrentTasks.ploughing = r.m_bPloughing;
    m_CurrentTasks.slalom = r.m_bSlalom;
    m_CurrentTasks.planting = r.m_bPlanting;
    return &m_CurrentTasks;
}
