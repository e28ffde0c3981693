// The route table: every keyword, prizes and time limits, the defaults of every record, lines with
// no record to go to, line ends, the missing-world report and the current route.
#include "world/CRoutesMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/ConsoleLogTest.h"
#include "world/FixtureTexts.h"

namespace {

using Lines = std::vector<std::string>;

class Routes : public test::ConsoleLogTest {
protected:
    void ResetGlobals() override { test::ResetWorldGlobals(); }
    static const RouteRecord& Route(int i) { return g_RoutesMgr.m_Routes[i]; }
    // The table read, as text, and what the console said reading it.
    std::pair<std::string, Lines> ReadTable(const Lines& lines) const;
    bool Printed(const std::string& line) const {
        for (const std::string& l : ConsoleLines())
            if (l == line) return true;
        return false;
    }
};

std::string Join(const Lines& lines, const char* end = "\r\n") {
    std::string text;
    for (const std::string& l : lines) text += l + end;
    return text;
}

const Lines kRace = {
    "trasa worlds\\farm.w", "Nazwa Farm race", "opis Drive to the barn before the others", "z_przeciwnikami",
    "okrazenia", "specjalny", "FR", "US", "bezier_startowy road", "wezel_startowy road_2", "marker_finish barn_marker",
    "bezier_przeciwny road_b", "pole wheat", "wpisowe 150", "nagroda 1000", "czas_na_miejsce 60 80 100",
    "czas_na_miejsce_easy 90 120 150", "hide_in_menu", "intro",
};

TEST_F(Routes, EveryKeywordFillsItsField) {
    g_RoutesMgr.ReadRoutes(Join(kRace));
    ASSERT_EQ(g_RoutesMgr.m_iRouteCount, 1);
    const RouteRecord& r = Route(0);
    EXPECT_STREQ(r.m_szWorld, "worlds\\farm.w");
    EXPECT_STREQ(r.m_szName, "Farm race");
    EXPECT_STREQ(r.m_szDescription, "Drive to the barn before the others");
    EXPECT_EQ(r.m_bWithOpponents + r.m_bLaps + r.m_bSpecial + r.m_bHideInMenu + r.m_bIntro, 5);
    EXPECT_EQ(r.m_uCountry, 3u);  // the last country wins
    EXPECT_STREQ(r.m_szStartPath, "road");
    EXPECT_STREQ(r.m_szStartNode, "road_2");
    EXPECT_STREQ(r.m_szFinishMarker, "barn_marker");
    EXPECT_STREQ(r.m_szOpponentPath, "road_b");
    EXPECT_STREQ(r.m_szField, "wheat");
    EXPECT_EQ(r.m_iEntryFee, 150);
    EXPECT_EQ((std::vector<int>(r.m_iPrizes, r.m_iPrizes + 3)), (std::vector<int>{1000, 500, 250}));
    // Easy as given, normal as given, hard from the normal times.
    EXPECT_EQ((std::vector<float>(r.m_fPlaceTimes, r.m_fPlaceTimes + 9)),
              (std::vector<float>{90, 120, 150, 60, 80, 100, 60, 80, 100}));
    EXPECT_EQ(r.m_bMowing + r.m_bSlalom + r.m_bGrain, 0);
}

TEST_F(Routes, PrizesHalveAndEveryRecordKeepsItsDefaults) {
    Lines lines = {"trasa a.w", "nagroda 7"};
    for (int i = 1; i < 70; ++i) lines.push_back("trasa w" + std::to_string(i) + ".w");
    g_RoutesMgr.ReadRoutes(Join(lines));
    EXPECT_EQ((std::vector<int>(Route(0).m_iPrizes, Route(0).m_iPrizes + 3)), (std::vector<int>{7, 3, 1}));
    // A route without prize or time lines, among the first sixty records and after them.
    for (int i : {1, 59, 60, 69}) {
        EXPECT_EQ((std::vector<int>(Route(i).m_iPrizes, Route(i).m_iPrizes + 3)), (std::vector<int>{100, 50, 20})) << i;
        for (int place = 0; place < 9; ++place) EXPECT_EQ(Route(i).m_fPlaceTimes[place], 90.0f) << i;
    }
}

// A number of a route outside the range the game can play is said with its line and the range,
// and taken as its field's declaration says: a fee or a prize at the nearest end (a fee that would
// pay the player for entering, a prize that would charge him, sums beyond what the menu shows), a
// time limit as not given (one that would end the run at its start or never). A number that is no
// number counts as not given, and the console names the route, the field and the text.
struct Unplayable {
    const char* name;
    const char* line;
    int32_t fee;
    std::vector<int32_t> prizes;
    std::vector<float> times;  // easy, normal, hard
    std::vector<std::string> said;
};

void PrintTo(const Unplayable& u, std::ostream* os) { *os << u.line; }

const std::vector<int32_t> kDefaultPrizes = {100, 50, 20};
const std::vector<float> kDefaultTimes = {90, 90, 90, 90, 90, 90, 90, 90, 90};
const std::string kLine4 = "ERROR: scripts\\trasy.txt line 4: ";
const std::string kMoneyRange = " is outside the 0 to 999999 the game can play; ";
const std::string kTimeRange = " is outside the 10 to 59999 the game can play; ";

const Unplayable kUnplayable[] = {
    {"NegativeFee", "wpisowe -200", 0, kDefaultPrizes, kDefaultTimes, {kLine4 + "wpisowe -200" + kMoneyRange + "0 is taken"}},
    {"FeeOfAllThe32Bits", "wpisowe 2147483647", 999999, kDefaultPrizes, kDefaultTimes,
     {kLine4 + "wpisowe 2147483647" + kMoneyRange + "999999 is taken"}},
    {"FeeNaN", "wpisowe nan", 0, kDefaultPrizes, kDefaultTimes,
     {kLine4 + "wpisowe nan" + kMoneyRange + "the default 0 is kept"}},
    {"NegativePrize", "nagroda -1000", 0, {0, 0, 0}, kDefaultTimes, {kLine4 + "nagroda -1000" + kMoneyRange + "0 is taken"}},
    {"PrizeOfAllThe32Bits", "nagroda 2147483647", 0, {999999, 499999, 249999}, kDefaultTimes,
     {kLine4 + "nagroda 2147483647" + kMoneyRange + "999999 is taken"}},
    {"NaNTime", "czas_na_miejsce 60 nan 100", 0, kDefaultPrizes, {60, 90, 100, 60, 90, 100, 60, 90, 100},
     {kLine4 + "czas_na_miejsce nan" + kTimeRange + "place 2: 90 s is used"}},
    {"NegativeTime", "czas_na_miejsce -5 95 100", 0, kDefaultPrizes, {90, 95, 100, 90, 95, 100, 90, 95, 100},
     {kLine4 + "czas_na_miejsce -5" + kTimeRange + "place 1: 90 s is used"}},
    {"NoTime", "czas_na_miejsce 0 95 100", 0, kDefaultPrizes, {90, 95, 100, 90, 95, 100, 90, 95, 100},
     {kLine4 + "czas_na_miejsce 0" + kTimeRange + "place 1: 90 s is used"}},
    {"TimeOfAThousandthOfASecond", "czas_na_miejsce 0.001 95 100", 0, kDefaultPrizes,
     {90, 95, 100, 90, 95, 100, 90, 95, 100}, {kLine4 + "czas_na_miejsce 0.001" + kTimeRange + "place 1: 90 s is used"}},
    // The time put in its place leaves the level's times falling: they are named again.
    {"NegativeTimeBeforeAShorterOne", "czas_na_miejsce -5 80 100", 0, kDefaultPrizes, kDefaultTimes,
     {kLine4 + "czas_na_miejsce -5" + kTimeRange + "place 1: 90 s is used",
      "trasy.txt: route 1: czas_na_miejsce 90 80 100: place 2's time is shorter than place 1's; 90 s is used for "
      "every place"}},
    {"HardTimeBeyondTheClock", "czas_na_miejsce_hard 50 60 1e50", 0, kDefaultPrizes,
     {90, 90, 90, 90, 90, 90, 50, 60, 90},
     {kLine4 + "czas_na_miejsce_hard 1e+50" + kTimeRange + "place 3: the normal time is used"}},
    {"EasyTimeInfinite", "czas_na_miejsce_easy inf 95 100", 0, kDefaultPrizes, {90, 95, 100, 90, 90, 90, 90, 90, 90},
     {kLine4 + "czas_na_miejsce_easy inf" + kTimeRange + "place 1: the normal time is used"}},
    // An easy or hard time of 0 is the normal one, as the file may say.
    {"EasyTimesOfNought", "czas_na_miejsce_easy 0 0 0", 0, kDefaultPrizes, kDefaultTimes, {}},
    // A number written as text, or left out, is read as a whole or not at all.
    {"FeeInLetters", "wpisowe abc", 0, kDefaultPrizes, kDefaultTimes,
     {"trasy.txt: route 1: wpisowe \"abc\" is not a number; no fee is charged"}},
    {"FeeLeftOut", "wpisowe", 0, kDefaultPrizes, kDefaultTimes,
     {"trasy.txt: route 1: wpisowe has no number; no fee is charged"}},
    {"FeeBeyond32Bits", "wpisowe 99999999999", 999999, kDefaultPrizes, kDefaultTimes,
     {kLine4 + "wpisowe 99999999999" + kMoneyRange + "999999 is taken"}},
    {"PrizeInWords", "nagroda sto", 0, kDefaultPrizes, kDefaultTimes,
     {"trasy.txt: route 1: nagroda \"sto\" is not a number; the prizes are 100, 50 and 20"}},
    {"PrizeWithADecimalPoint", "nagroda 1000.5", 0, kDefaultPrizes, kDefaultTimes,
     {"trasy.txt: route 1: nagroda \"1000.5\" is not a whole number; the prizes are 100, 50 and 20"}},
    {"TimeWithALetterO", "czas_na_miejsce 8O 90 100", 0, kDefaultPrizes, {90, 90, 100, 90, 90, 100, 90, 90, 100},
     {"trasy.txt: route 1: czas_na_miejsce place 1 \"8O\" is not a number; 90 s is used"}},
    {"TimeLeftOut", "czas_na_miejsce 60 80", 0, kDefaultPrizes, {60, 80, 90, 60, 80, 90, 60, 80, 90},
     {"trasy.txt: route 1: czas_na_miejsce place 3 has no number; 90 s is used"}},
    {"EasyTimeWithALetterO", "czas_na_miejsce_easy 1O0 120 150", 0, kDefaultPrizes,
     {90, 120, 150, 90, 90, 90, 90, 90, 90},
     {"trasy.txt: route 1: czas_na_miejsce_easy place 1 \"1O0\" is not a number; the normal time is used"}},
    // A later place never has less time than the one before it.
    {"TimesOutOfOrder", "czas_na_miejsce 80 70 100", 0, kDefaultPrizes, kDefaultTimes,
     {"trasy.txt: route 1: czas_na_miejsce 80 70 100: place 2's time is shorter than place 1's; 90 s is used for "
      "every place"}},
    {"EasyTimesOutOfOrder", "czas_na_miejsce_easy 100 120 110", 0, kDefaultPrizes, kDefaultTimes,
     {"trasy.txt: route 1: czas_na_miejsce_easy 100 120 110: place 3's time is shorter than place 2's; the normal "
      "times are used"}},
    {"HardTimesOutOfOrderWithTheNormalOnes", "czas_na_miejsce_hard 0 0 60", 0, kDefaultPrizes, kDefaultTimes,
     {"trasy.txt: route 1: czas_na_miejsce_hard 90 90 60: place 3's time is shorter than place 2's; the normal "
      "times are used"}},
};

class UnplayableRoute : public Routes, public ::testing::WithParamInterface<Unplayable> {};

TEST_P(UnplayableRoute, IsTakenAsItsFieldIsDeclaredAndSaidOnce) {
    const Unplayable& u = GetParam();
    g_RoutesMgr.ReadRoutes(Join({"trasa a.w", "wpisowe 10", "trasa b.w", u.line}));
    const RouteRecord& r = Route(1);
    EXPECT_EQ(r.m_iEntryFee, u.fee);
    EXPECT_EQ((std::vector<int32_t>(r.m_iPrizes, r.m_iPrizes + 3)), u.prizes);
    EXPECT_EQ((std::vector<float>(r.m_fPlaceTimes, r.m_fPlaceTimes + 9)), u.times);
    EXPECT_EQ(Route(0).m_iEntryFee, 10);
    EXPECT_EQ(ConsoleLines(), u.said) << Join(ConsoleLines(), "\n");
}

INSTANTIATE_TEST_SUITE_P(Each, UnplayableRoute, ::testing::ValuesIn(kUnplayable),
                         [](const auto& info) { return std::string(info.param.name); });

// A number outside its range in many routes is said once, with the first line that has it and
// the count of the others, in the log and in the fault report; every route takes it the same way.
TEST_F(Routes, TheSameNumberOutsideInManyRoutesIsSaidOnceInTheLogAndTheFaultReport) {
    Lines lines;
    for (int route = 0; route < 5; ++route) lines.insert(lines.end(), {"trasa w.w", "czas_na_miejsce 0.001 80 100"});
    g_RoutesMgr.ReadRoutes(Join(lines));
    const std::string said = "ERROR: scripts\\trasy.txt line 2: czas_na_miejsce 0.001 is outside the 10 to 59999 the game "
                             "can play; place 1: 90 s is used (and 4 more lines like it)";
    EXPECT_EQ(test::LinesHolding(ConsoleLines(), said), 1) << Join(ConsoleLines(), "\n");
    EXPECT_EQ(test::LinesHolding(ReadLines("!error.txt"), said), 1);
    for (int route = 0; route < 5; ++route) EXPECT_EQ(Route(route).m_fPlaceTimes[3], 90.0f) << route;
}

// A "trasa" line with one character changed (of its keyword or of the blank after it), or naming
// no world, still starts its route's record: the route cannot be played and the menu does not list
// it, its lines do not go to the route before it, and the routes after it keep their numbers (a
// farmer's results and the menu's grid go by them). It is said once, with its line, in the log
// and in the fault report; starting it runs the world without a route.
TEST_F(Routes, ADamagedTrasaLineLosesItsRouteAloneAndTheOthersKeepTheirNumbers) {
    const struct {
        const char* line;
        const char* said;
    } damages[] = {
        {"tr#sa b.w", "\"tr#sa b.w\" stands where route 1's \"trasa\" line should"},
        {"Xrasa b.w", "\"Xrasa b.w\" stands where route 1's \"trasa\" line should"},
        {"trasq b.w", "\"trasq b.w\" stands where route 1's \"trasa\" line should"},
        {"trasa#b.w", "\"trasa#b.w\" stands where route 1's \"trasa\" line should"},
        {"tr sa b.w", "\"tr sa b.w\" stands where route 1's \"trasa\" line should"},
        {"trasa", "route 1's \"trasa\" line names no world"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.line);
        SetUp();
        g_RoutesMgr.ReadRoutes(Join({"trasa a.w", "Nazwa A", "z_przeciwnikami", d.line, "Nazwa B", "slalom", "trasa c.w",
                                     "Nazwa C", "oranie"}));
        ASSERT_EQ(g_RoutesMgr.m_iRouteCount, 3);
        EXPECT_STREQ(Route(0).m_szName, "A");
        EXPECT_EQ(Route(0).m_bWithOpponents + Route(0).m_bSlalom, 1);
        EXPECT_STREQ(Route(1).m_szWorld, "");
        EXPECT_STREQ(Route(1).m_szName, "B");
        EXPECT_EQ(Route(1).m_bLost, 1);
        EXPECT_EQ(Route(1).m_bHideInMenu, 1);
        EXPECT_STREQ(Route(2).m_szWorld, "c.w");
        EXPECT_EQ(Route(2).m_bPloughing, 1);
        const std::string said = std::string("ERROR: scripts\\trasy.txt line 4: ") + d.said;
        EXPECT_EQ(test::LinesHolding(ConsoleLines(), said), 1) << Join(ConsoleLines(), "\n");
        EXPECT_EQ(test::LinesHolding(ReadLines("!error.txt"), said), 1);

        g_RoutesMgr.m_iCurrentRoute = 1;
        g_RoutesMgr.SelectCurrentRoute();
        EXPECT_EQ(g_RoutesMgr.m_pCurrentRoute, nullptr);
        EXPECT_EQ(g_RoutesMgr.CurrentRouteTasks(), nullptr);
        EXPECT_TRUE(Printed("ERROR: route 1 cannot be played: its \"trasa\" line in scripts\\trasy.txt gives no world: "
                            "the world runs without a route"));
        g_RoutesMgr.m_iCurrentRoute = 2;
        g_RoutesMgr.SelectCurrentRoute();
        EXPECT_EQ(g_RoutesMgr.m_pCurrentRoute, &g_RoutesMgr.m_Routes[2]);
        TearDown();
    }
}

// The first route's "trasa" line damaged: route 0 is lost, not taken by the next route's block.
// Lines that differ from a "trasa" line in more than one character start no route.
TEST_F(Routes, OnlyALineOneCharacterFromATrasaLineStartsALostRoute) {
    g_RoutesMgr.ReadRoutes(Join({"trasy worlds\\meadow.w", "Nazwa Race", "z_przeciwnikami", "// trasa worlds\\x.w",
                                 "trassa worlds\\x.w", "tras worlds\\x.w", "trasa worlds\\meadow.w", "Nazwa Slalom",
                                 "slalom"}));
    ASSERT_EQ(g_RoutesMgr.m_iRouteCount, 2);
    EXPECT_STREQ(Route(0).m_szWorld, "");
    EXPECT_STREQ(Route(0).m_szName, "Race");
    EXPECT_STREQ(Route(1).m_szName, "Slalom");
    EXPECT_EQ(Route(1).m_bWithOpponents, 0);
    EXPECT_EQ(test::LinesHolding(ConsoleLines(), "stands where route"), 1);
}

TEST_F(Routes, KeywordsAreWholeWordsInAnyCase) {
    g_RoutesMgr.ReadRoutes(Join({"TRASA worlds\\f.w", "koszenie_trawy", "KOSZENIE_TRAWY", "koszenieX", "de"}));
    EXPECT_EQ(Route(0).m_bGrassMowing, 1);
    EXPECT_EQ(Route(0).m_bMowing, 0);
    EXPECT_EQ(Route(0).m_uCountry, 0u);
    g_RoutesMgr.ReadRoutes(Join({"trasa worlds\\f.w", " koszenie"}));  // indented: not a keyword
    EXPECT_EQ(Route(0).m_bMowing, 0);
}

TEST_F(Routes, TaskKindsKeepPloughingPlantingAndBaling) {
    const struct {
        const char* task;
        uint32_t kind;
    } cases[] = {{"slalom", 2}, {"koszenie", 1}, {"oranie", 5}, {"sadzenie", 4}, {"belowanie", 3},
                 {"sianie", 0}, {"zboze", 0}};
    Lines lines;
    for (const auto& c : cases) lines.insert(lines.end(), {"trasa w.w", c.task});
    g_RoutesMgr.ReadRoutes(Join(lines));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Route(static_cast<int>(i)).m_uTaskKind, cases[i].kind) << cases[i].task;
}

TEST_F(Routes, LinesWithoutARecordAreIgnoredAndToldOnce) {
    Lines lines = {"nagroda 5", "slalom", "trasa first.w"};
    for (int i = 1; i < 130; ++i) lines.insert(lines.end(), {"trasa w" + std::to_string(i) + ".w", "slalom"});
    g_RoutesMgr.ReadRoutes(Join(lines));
    EXPECT_EQ(g_RoutesMgr.m_iRouteCount, 128);
    EXPECT_EQ(Route(0).m_iPrizes[0], 100);
    EXPECT_EQ(Route(0).m_bSlalom, 0);
    EXPECT_STREQ(Route(127).m_szWorld, "w127.w");
    int before = 0, beyond = 0;
    for (const std::string& l : ConsoleLines()) {
        before += l == "trasy.txt: lines before the first route are ignored";
        beyond += l == "trasy.txt: routes beyond the 128th are ignored";
    }
    EXPECT_EQ(before, 1);
    EXPECT_EQ(beyond, 1);
}

TEST_F(Routes, EveryLineEndReadsTheSameTable) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        g_RoutesMgr.ReadRoutes(Join(kRace, end) + Join({"trasa second.w", "slalom"}, end));
        EXPECT_EQ(g_RoutesMgr.m_iRouteCount, 2) << int(end[0]);
        EXPECT_STREQ(Route(0).m_szName, "Farm race") << int(end[0]);
        EXPECT_EQ(Route(0).m_fPlaceTimes[4], 80.0f) << int(end[0]);
        EXPECT_EQ(Route(1).m_bSlalom, 1) << int(end[0]);
    }
}

TEST_F(Routes, AFieldNameTooLongIsCutToItsField) {
    g_RoutesMgr.ReadRoutes(Join({"trasa w.w", "pole " + std::string(100, 'f')}));
    EXPECT_EQ(std::string(Route(0).m_szField), std::string(63, 'f'));
    EXPECT_TRUE(Printed("trasy.txt: pole cut to its field"));
}

// Every field of a route that the table's lines set, as text.
std::string RecordText(const RouteRecord& r) {
    std::string text = std::string(r.m_szWorld) + "|" + r.m_szName + "|" + r.m_szDescription + "|" + r.m_szField + "|" +
                       r.m_szStartPath + "|" + r.m_szStartNode + "|" + r.m_szFinishMarker + "|" + r.m_szOpponentPath;
    for (int flag : {r.m_bLaps, r.m_bWithOpponents, r.m_bSpecial, r.m_bMowing, r.m_bGrassMowing, r.m_bSowing, r.m_bSlalom,
                     r.m_bBaling, r.m_bPloughing, r.m_bPlanting, r.m_bBaleCollecting, r.m_bGrain, r.m_bIntro,
                     r.m_bHideInMenu})
        text += " " + std::to_string(flag);
    for (long long n : {static_cast<long long>(r.m_uCountry), static_cast<long long>(r.m_iEntryFee),
                        static_cast<long long>(r.m_iPrizes[0]), static_cast<long long>(r.m_iPrizes[1]),
                        static_cast<long long>(r.m_iPrizes[2])})
        text += " " + std::to_string(n);
    for (float t : r.m_fPlaceTimes) text += " " + std::to_string(t);
    return text;
}


std::pair<std::string, Lines> Routes::ReadTable(const Lines& lines) const {
    const size_t before = ConsoleLines().size();
    g_RoutesMgr.ReadRoutes(Join(lines));
    std::string table = std::to_string(g_RoutesMgr.m_iRouteCount);
    for (int i = 0; i < g_RoutesMgr.m_iRouteCount; ++i) table += "\n" + RecordText(g_RoutesMgr.m_Routes[i]);
    const Lines said = ConsoleLines();
    return {table, Lines(said.begin() + static_cast<std::ptrdiff_t>(before), said.end())};
}

// A line is `head` and then `filler` again and again, `length` characters in all.
std::string LineOf(const std::string& head, const std::string& filler, size_t length) {
    std::string line = head;
    while (line.size() < length) line += filler;
    return line.substr(0, length);
}

// A line longer than the table takes (256 characters) reads as its first 256 characters, whatever
// it holds and however long it is: its rest is never read as lines of their own, where a word
// would begin a line and set what the file never said. The table's overlong lines are said in
// one console line: the first by its number and length, the others by their count.
TEST_F(Routes, AnOverlongLineReadsAsItsFirstCharactersAndIsSaidOnce) {
    const struct {
        const char* name;
        std::string head, filler;
    } kinds[] = {
        {"unknown words", "", "lorem ipsum "},
        {"a prize", "nagroda ", "9"},
        {"a description cut where a keyword begins", "opis " + std::string(251, '.'), "slalom zboze "},
        {"a route's world", "trasa worlds\\", "w"},
        {"blanks after a fee", "wpisowe 150", " "},
    };
    constexpr size_t kLimit = 256;
    for (size_t length : {kLimit + 1, kLimit + 40, size_t{1} << 20})
        for (const auto& kind : kinds) {
            const std::string line = LineOf(kind.head, kind.filler, length);
            Lines cut = kRace, overlong = kRace;
            cut.insert(cut.begin() + 14, line.substr(0, kLimit));
            overlong.insert(overlong.begin() + 14, line);
            for (Lines* lines : {&cut, &overlong}) lines->insert(lines->end(), {"trasa second.w", "slalom", "nagroda 40"});
            const auto [cutTable, cutSaid] = ReadTable(cut);
            const auto [table, said] = ReadTable(overlong);
            EXPECT_EQ(table, cutTable) << kind.name << ", " << length;
            Lines expected = cutSaid;
            expected.push_back("ERROR: scripts\\trasy.txt line 15 is " + std::to_string(length) +
                               " characters long, more than the 256 a line of it may hold; it is read up to there");
            EXPECT_TRUE(std::is_permutation(said.begin(), said.end(), expected.begin(), expected.end()))
                << kind.name << ", " << length << ": " << testing::PrintToString(said);
        }
    // Three such lines are said once, with the count of the two after the first.
    Lines lines = kRace;
    for (size_t at : {19u, 9u, 3u}) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), LineOf("x", "x", 1000 + at));
    const Lines said = ReadTable(lines).second;
    EXPECT_EQ(said, (Lines{"ERROR: scripts\\trasy.txt line 4 is 1003 characters long, more than the 256 a line of it may "
                           "hold; it is read up to there (and 2 more lines like it)"}));
}

TEST_F(Routes, LoadListsTheMissingWorldsAndSaysWhenThereIsNoTable) {
    g_RoutesMgr.Load();
    EXPECT_TRUE(Printed("FATAL - failed to open trasy.txt!"));
    EXPECT_EQ(g_RoutesMgr.m_iRouteCount, 0);
    // A game without its events says so in the fault report, with the table's name.
    EXPECT_EQ(ReadLines("!error.txt"), (Lines{"scripts\\trasy.txt cannot be read: the game has no events, and a start "
                                              "plays its world without one"}));

    std::filesystem::remove(Path("!error.txt"));
    WriteFile("scripts\\trasy.txt", "opis nothing\r\n");
    g_RoutesMgr.Load();
    EXPECT_TRUE(Printed("FATAL - m_dwTrasy == 0!"));
    EXPECT_EQ(ReadLines("!error.txt"), (Lines{"scripts\\trasy.txt holds no route: the game has no events, and a start "
                                              "plays its world without one"}));

    WriteFile("!trasy_err.txt", "an old report\n");
    WriteFile("worlds\\here.w", "world_general_properties\r\n");
    WriteFile("scripts\\trasy.txt", Join({"trasa worlds\\here.w", "trasa worlds\\gone.w", "trasa WORLDS\\HERE.W"}));
    g_RoutesMgr.Load();
    EXPECT_EQ(ReadLines("!trasy_err.txt"), (Lines{"worlds\\gone.w"}));

    // A missing world that many routes name is listed once, with their count.
    std::vector<std::string> table;
    for (int route = 0; route < 40; ++route) table.push_back(route % 4 ? "trasa worlds\\meadow.w" : "trasa worlds\\fields.w");
    table.push_back("trasa WORLDS\\MEADOW.W");
    WriteFile("scripts\\trasy.txt", Join(table));
    g_RoutesMgr.Load();
    EXPECT_EQ(ReadLines("!trasy_err.txt"),
              (Lines{"worlds\\fields.w (named by 10 routes)", "worlds\\meadow.w (named by 31 routes)"}));
}

TEST_F(Routes, TheCurrentRouteAndItsTasks) {
    g_RoutesMgr.ReadRoutes(Join({"trasa a.w", "z_przeciwnikami", "specjalny", "trasa b.w", "zboze",
                                 "bezier_startowy road"}));
    g_RoutesMgr.m_iCurrentRoute = 1;
    g_RoutesMgr.SelectCurrentRoute();
    ASSERT_EQ(g_RoutesMgr.m_pCurrentRoute, &g_RoutesMgr.m_Routes[1]);
    EXPECT_STREQ(g_RoutesMgr.m_pCurrentRoute->m_szStartPath, "kombajn");
    EXPECT_EQ(g_RoutesMgr.CurrentRouteTasks()->grainDelivery, 1);
    g_RoutesMgr.m_iCurrentRoute = 0;
    const RouteTasks* tasks = g_RoutesMgr.CurrentRouteTasks();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(tasks->raceWithOpponents, 1);
    EXPECT_EQ(tasks->secondRace, 1);
    EXPECT_EQ(tasks->grainDelivery, 0);
    g_RoutesMgr.m_iCurrentRoute = 2;  // beyond the table's routes
    EXPECT_EQ(g_RoutesMgr.CurrentRouteTasks(), nullptr);
    g_RoutesMgr.m_iCurrentRoute = 500;
    g_RoutesMgr.SelectCurrentRoute();
    EXPECT_EQ(g_RoutesMgr.m_pCurrentRoute, nullptr);
}

// A route whose start path is none has no road for its race's progress, its opponents and its map:
// each start of it says so; a grain route drives the combine's path instead.
TEST_F(Routes, ARouteWithoutAStartPathIsSaidAtEachStartOfIt) {
    g_RoutesMgr.ReadRoutes(Join({"trasa a.w", "z_przeciwnikami", "bezier_startowy", "trasa b.w", "slalom",
                                 "trasa c.w", "zboze", "trasa d.w", "z_przeciwnikami", "bezier_startowy road"}));
    const struct {
        int route;
        bool said;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {0, true}};
    for (const auto& c : cases) {
        const size_t before = ConsoleLines().size();
        g_RoutesMgr.m_iCurrentRoute = c.route;
        g_RoutesMgr.SelectCurrentRoute();
        const Lines lines = ConsoleLines();
        const std::string line = "ERROR: route " + std::to_string(c.route) +
                                 " has no start path (no \"bezier_startowy\" line names one): the event has no road "
                                 "for its progress, its opponents and its map";
        EXPECT_EQ(Lines(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()), c.said ? Lines{line} : Lines{})
            << c.route;
    }
}

// A copy of the route table cut short: the line it ends in is whole when its keyword is one of the
// table's and carries the words it takes (a flag takes none). The routes read up to there stay;
// the log says once in which route's record the file ends.
TEST_F(Routes, ATableThatEndsInsideALineSaysOnceInWhichRoute) {
    const std::string whole = test::WorldFixtureText("trasy.txt");
    const struct {
        const char* cutAfter;
        int route;  // the route whose record the file ends inside, or -1
        int routes;
    } cases[] = {
        {"", -1, 2},
        {"hide_in_menu", -1, 2},
        {"z_przeciwnikami", -1, 1},
        {"czas_na_miejsce 60 80 100\r\n", -1, 1},
        {"czas_na_miejsce 60 80 100\r", -1, 1},
        {"bezier_sta", 0, 1},
        {"wpisowe", 0, 1},
        {"czas_na_miejsce 60 80", 0, 1},
        {"100\r\ntrasa", 1, 2},
        {"Nazwa Farm slalom\r\nsla", 1, 2},
        {"Nazwa", 0, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        WriteFile("scripts\\trasy.txt", test::CutAfter(whole, c.cutAfter));
        g_RoutesMgr.Load();
        EXPECT_EQ(g_RoutesMgr.m_iRouteCount, c.routes) << c.cutAfter;
        const std::string said = "ends inside the record of route " + std::to_string(c.route) + ":";
        EXPECT_EQ(test::LinesHolding(ConsoleLines(), "ends inside"), c.route >= 0 ? 1 : 0) << c.cutAfter;
        EXPECT_EQ(test::LinesHolding(ConsoleLines(), said), c.route >= 0 ? 1 : 0) << c.cutAfter;
        TearDown();
    }
    SetUp();
    WriteFile("scripts\\trasy.txt", test::CutAfter(whole, "bezier_sta"));
    g_RoutesMgr.Load();
    EXPECT_TRUE(Printed("ERROR: scripts\\trasy.txt ends inside the record of route 0: its last line, 4, is cut short: "
                        "\"bezier_sta\""));
}

// A current route the table does not hold (a "OstatniaTrasa" beyond it, a negative one, a table
// cut short) leaves the world without a route: the world start says so once, naming the route and
// what the table holds.
TEST_F(Routes, ACurrentRouteOutsideTheTableIsSaidAtEachWorldStart) {
    const struct {
        int route;
        bool said;
    } cases[] = {{0, false}, {1, false}, {2, true}, {127, true}, {128, true}, {99999, true}, {-1, true}, {-3, true}};
    for (const auto& c : cases) {
        SetUp();
        g_RoutesMgr.ReadRoutes(
            Join({"trasa a.w", "z_przeciwnikami", "bezier_startowy road", "trasa b.w", "slalom", "bezier_startowy road"}));
        g_RoutesMgr.m_iCurrentRoute = c.route;
        g_RoutesMgr.SelectCurrentRoute();
        const std::string line = "ERROR: route " + std::to_string(c.route) +
                                 " is not in the route table (routes 0 to 1): the world runs without a route";
        EXPECT_EQ(ConsoleLines(), c.said ? Lines{line} : Lines{}) << c.route;
        if (c.said) {
            EXPECT_TRUE(g_RoutesMgr.m_pCurrentRoute == nullptr || !g_RoutesMgr.m_pCurrentRoute->m_szWorld[0]);
        }
        TearDown();
    }
    SetUp();
    g_RoutesMgr.ReadRoutes({});
    g_RoutesMgr.SelectCurrentRoute();
    EXPECT_EQ(ConsoleLines(), Lines{"ERROR: route 0 is not in the route table (it holds no route): the world runs without a route"});
}

}  // namespace
