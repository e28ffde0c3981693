#include "world/CRoutesMgr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/FaultTable.h"
#include "core/FieldRange.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "world/TextLines.h"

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

// The numbers of a route's lines, at their words. A fee or a prize is a sum the menu shows and a
// profile's money takes many times over: up to 999,999 (ten times the sum the money achievement
// asks for); a larger one is taken at that, a negative one at nothing. A place's time is a limit a
// run beats from a standing start and the clock shows: from 10 s (the demo's shortest is a minute)
// to 999:59. A time outside counts as not given: 90 s for the normal level, the normal time for
// the others, whose 0 is the file's way of saying so and is taken without a word.
constexpr double kMostMoney = 999999;
constexpr double kShortestTime = 10;
constexpr double kLongestTime = 999 * 60 + 59;
// An easy or hard time of 0: the normal one.
constexpr double kNormalTimeUsed = 0;

constexpr FieldRange kRouteFields[] = {
    {"wpisowe", 1, 0, kMostMoney, Beyond::Clamped},
    {"nagroda", 1, 0, kMostMoney, Beyond::Clamped},
    {"czas_na_miejsce_easy", 1, kShortestTime, kLongestTime, Beyond::Kept, Stored::Text, kNormalTimeUsed},
    {"czas_na_miejsce_easy", 2, kShortestTime, kLongestTime, Beyond::Kept, Stored::Text, kNormalTimeUsed},
    {"czas_na_miejsce_easy", 3, kShortestTime, kLongestTime, Beyond::Kept, Stored::Text, kNormalTimeUsed},
    {"czas_na_miejsce", 1, kShortestTime, kLongestTime, Beyond::Kept},
    {"czas_na_miejsce", 2, kShortestTime, kLongestTime, Beyond::Kept},
    {"czas_na_miejsce", 3, kShortestTime, kLongestTime, Beyond::Kept},
    {"czas_na_miejsce_hard", 1, kShortestTime, kLongestTime, Beyond::Kept, Stored::Text, kNormalTimeUsed},
    {"czas_na_miejsce_hard", 2, kShortestTime, kLongestTime, Beyond::Kept, Stored::Text, kNormalTimeUsed},
    {"czas_na_miejsce_hard", 3, kShortestTime, kLongestTime, Beyond::Kept, Stored::Text, kNormalTimeUsed},
};
constexpr FileFields kRouteFormat{"route table", kRouteFields};
const DeclaredFields kRoutesListed{kRouteFormat};

// Where a route's line stands: its route, its line in the file, and what is said, once for the
// table, of the numbers outside their ranges.
struct RouteLinePlace {
    int route;
    size_t line;
    FaultTable& faults;
};

// A number of the route that is not there or not a number as a whole ("8O", "sto"): the console
// names the route, the field and the text, and the field counts as not given.
void ReportUnreadable(int route, const char* field, const char* word, const char* why, const char* instead) {
    char line[240];
    if (!word[0]) std::snprintf(line, sizeof line, "trasy.txt: route %d: %s has no number; %s", route, field, instead);
    else std::snprintf(line, sizeof line, "trasy.txt: route %d: %s \"%.40s\" %s; %s", route, field, word, why, instead);
    g_Console.Print(line);
}

// Word n of the line as a number as a whole, a NaN or an infinity as written; otherwise said, and
// false.
bool ReadNumber(const char* line, int n, int route, const char* field, const char* instead, double* out) {
    const char* word = GetWord(line, n);
    char* end = nullptr;
    *out = word[0] ? std::strtod(word, &end) : 0;
    if (word[0] && *end == 0) return true;
    ReportUnreadable(route, field, word, "is not a number", instead);
    return false;
}

// Word 1 as the sum of money of its field: a whole number within the field's range, or the nearest
// end of it. A word that is no whole number, or a NaN, counts as not given.
bool ReadMoney(const char* line, const char* keyword, const RouteLinePlace& at, double fallback, const char* instead,
               int32_t* out) {
    double value = 0;
    if (!ReadNumber(line, 1, at.route, keyword, instead, &value)) return false;
    const FieldRange& range = *kRouteFormat.Find(keyword);
    if (!range.Holds(value)) {
        at.faults.Note(keyword, SaidOutside(kRouteFile, at.line, range, value, TakenInstead(range, value, fallback)));
        if (std::isnan(value)) return false;
        value = range.Within(value, fallback);
    }
    if (value != std::trunc(value)) {
        ReportUnreadable(at.route, keyword, GetWord(line, 1), "is not a whole number", instead);
        return false;
    }
    *out = static_cast<int32_t>(value);
    return true;
}

// The line's three times, each within its field's range; one outside it, or no number, counts as
// not given: 90 s for the normal level, 0 (the normal time) for the others.
template <int First>
void ReadTimes(RouteRecord& r, const char* line, const char* keyword, const RouteLinePlace& at) {
    const float notGiven = First == 3 ? Defaults().m_fPlaceTimes[First] : 0;
    const char* instead = First == 3 ? kDefaultTime : kNormalTime;
    for (int i = 0; i < 3; ++i) {
        float& field = r.m_fPlaceTimes[First + i];
        char name[48];
        std::snprintf(name, sizeof name, "%s place %d", keyword, i + 1);
        double time = 0;
        field = notGiven;
        if (!ReadNumber(line, i + 1, at.route, name, instead, &time)) continue;
        const FieldRange& range = *kRouteFormat.Find(keyword, static_cast<uint32_t>(i + 1));
        if (range.Unsets(time)) continue;
        if (range.Holds(time)) field = static_cast<float>(time);
        else
            at.faults.Note(name, SaidOutside(kRouteFile, at.line, range, time,
                                             "place " + std::to_string(i + 1) + ": " + instead));
    }
}

template <uint8_t RouteRecord::*Field>
void SetFlag(RouteRecord& r, const char*, const char*, const RouteLinePlace&) {
    r.*Field = 1;
}

template <auto Field>
void ReadText(RouteRecord& r, const char* line, const char* keyword, const RouteLinePlace&) {
    CopyRest(r.*Field, line, keyword);
}

template <uint32_t Country>
void SetCountry(RouteRecord& r, const char*, const char*, const RouteLinePlace&) {
    r.m_uCountry = Country;
}

void ReadFee(RouteRecord& r, const char* line, const char* keyword, const RouteLinePlace& at) {
    if (!ReadMoney(line, keyword, at, 0, kNoFee, &r.m_iEntryFee)) r.m_iEntryFee = 0;
}

void ReadPrizes(RouteRecord& r, const char* line, const char* keyword, const RouteLinePlace& at) {
    int32_t prize = 0;
    if (!ReadMoney(line, keyword, at, Defaults().m_iPrizes[0], kDefaultPrizes, &prize)) {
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
    void (*apply)(RouteRecord& r, const char* line, const char* keyword, const RouteLinePlace& at);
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

void ApplyRouteLine(RouteRecord& r, const char* line, const RouteLinePlace& at) {
    for (const RouteLine& row : kRouteLines)
        if (IsKeyword(line, row.keyword)) row.apply(r, line, row.keyword, at);
}

// A "trasa" line with one character of its keyword, or of the blank after it, changed ("tr#sa
// worlds\x.w", "trasa#worlds\x.w"), the rest of the line still there: no other line of the table
// reads so.
bool DamagedRouteStart(const char* line) {
    constexpr char kStart[] = "trasa ";
    int changed = 0;
    for (size_t i = 0; i + 1 < sizeof kStart; ++i) {
        if (!line[i]) return false;
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
        changed += c != kStart[i];
    }
    return changed == 1 && GetWord(line + sizeof kStart - 1, 0)[0];
}

// A route's record starts at its "trasa" line, which names its world. A line that stands where a
// "trasa" line should but cannot be read as one starts the record too, so that the route and those
// after it keep their numbers (a farmer's results and the menu's grid go by them); the route itself
// cannot be played, its world not being known, and the menu does not list it. Said in the log and
// in the fault report.
void StartRoute(RouteRecord& r, int route, const char* line, size_t lineNumber) {
    const bool named = IsKeyword(line, "trasa");
    if (named) CopyBounded(r.m_szWorld, GetWord(line, 1));
    if (r.m_szWorld[0]) return;
    r.m_bLost = 1;
    r.m_bHideInMenu = 1;
    char said[400];
    if (named)
        std::snprintf(said, sizeof said,
                      "ERROR: %s line %zu: route %d's \"trasa\" line names no world: route %d cannot be played",
                      kRouteFile, lineNumber, route, route);
    else
        std::snprintf(said, sizeof said,
                      "ERROR: %s line %zu: \"%.80s\" stands where route %d's \"trasa\" line should: route %d cannot be "
                      "played (its world is not known), and the routes after it keep their numbers",
                      kRouteFile, lineNumber, line, route, route);
    g_Console.Print(said);
    LogError(said);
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
        // A lost route was said as its table was read.
        if (m_Routes[i].m_bLost || FileExists(world)) continue;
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
    FaultTable faults;
    TextLines lines(text, kRouteLineLimit);
    char line[kRouteLineLimit + 1];
    while (lines.NextScriptLine(line, sizeof line)) {
        if (IsKeyword(line, "trasa") || DamagedRouteStart(line)) {
            route = m_iRouteCount < kRoutes ? &m_Routes[m_iRouteCount++] : nullptr;
            if (route) StartRoute(*route, m_iRouteCount - 1, line, lines.LineNumber());
            else if (!full) g_Console.Print("trasy.txt: routes beyond the 128th are ignored");
            full = !route;
        } else if (route) {
            ApplyRouteLine(*route, line, RouteLinePlace{static_cast<int>(route - m_Routes), lines.LineNumber(), faults});
        } else if (!full && !early && GetWord(line, 0)[0]) {
            g_Console.Print("trasy.txt: lines before the first route are ignored");
            early = true;
        }
        if (lines.EndsUnterminated() && !IsWholeRouteLine(line)) ReportCutRoute(route, lines.LineNumber(), line);
    }
    lines.ReportOverlong(kRouteFile);
    faults.Report(SaidIn::ConsoleAndFaultReport);
    for (int i = 0; i < m_iRouteCount; ++i) {
        RouteRecord& r = m_Routes[i];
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
    if (m_Routes[m_iCurrentRoute].m_bLost) {
        ReportLostRoute();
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

// A route whose "trasa" line could not be read (said with the table) has no world to play: a start
// into it (straight from the configuration) runs the world it was given without a route.
void CRoutesMgr::ReportLostRoute() const {
    char line[200];
    std::snprintf(line, sizeof line,
                  "ERROR: route %d cannot be played: its \"trasa\" line in %s gives no world: the world runs "
                  "without a route",
                  m_iCurrentRoute, kRouteFile);
    g_Console.Print(line);
}

const RouteTasks* CRoutesMgr::CurrentRouteTasks() const {
    if (m_iCurrentRoute < 0 || m_iCurrentRoute >= m_iRouteCount || m_Routes[m_iCurrentRoute].m_bLost) return nullptr;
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
