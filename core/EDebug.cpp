/*
 * Keeps developer counters and prints them. Allocation counts live in fixed tag slots found by
 * case-insensitive name, and are touched only while SystemDebug is set. Stopwatches store absolute
 * start times and compute elapsed time when asked. Video memory is gathered per category between
 * BeginVideoMemoryCount and EndVideoMemoryCount, and render counters between ClearRenderStats and
 * FormatRenderStats; both are written as overlay text into OverlayLines. ReportPerformance prints
 * each timed section of the frame to the console as a percentage of its parent section.
 */
#include "core/EDebug.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/QueryAppTimer.h"
#include "core/StringHelpers.h"
#include "platform/os/Clock.h"

// Components register their heap blocks from their constructors and unregister them from their
// destructors: the registry is made before them and destroyed after them.
__attribute__((init_priority(102))) EDebug g_Debug;

namespace {

// Share of a subset class in percent; 0 when no subset was switched (an empty scene).
int Percent(int count, int total) { return total ? count * 100 / total : 0; }

// Prints part as a percentage of whole with %f, so 2.5 of 10 gives "25.000000". The caller has
// already made sure whole is not zero.
void PrintPercentage(const char* label, double part, double whole) {
    char line[128];
    std::snprintf(line, sizeof line, "%s%f", label, part * 100.0 / whole);
    g_Console.Print(line);
}

}  // namespace

// Formats into the next free row, cut to kLineLength - 1 characters. Once kMaxLines rows are
// filled, further lines are dropped without notice.
void OverlayLines::Add(const char* format, ...) {
    if (count >= kMaxLines) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text[count], kLineLength, format, args);
    va_end(args);
    ++count;
}

// Starts with every tag slot free, every stopwatch start at 0, and all counters and sections at 0.
EDebug::EDebug()
    : m_szTagNames{}, m_uTagCounts{}, m_bTagUsed{}, m_dTimerStarts{}, m_iVideoMemoryTotal(0), m_iVideoMemory{},
      m_iVideoMemoryCategory(0), m_iMeasuredAmount(0), m_iVisibleMeshPolygons(0), m_iRenderedMeshPolygons(0),
      m_iVisibleShadowPolygons(0), m_iSubsetStats{}, m_dUpdateTotalTime(0), m_dMainGameTime(0), m_dEngineTime(0),
      m_dEngineObjectsTime(0), m_dMovableTime(0), m_dRendererTime(0), m_dRenderTime(0) {}

EDebug::~EDebug() = default;

// Searches all kTagSlots slots in order, skips free ones and ignores case, so "Mesh" and "MESH"
// share a slot. Returns -1 when the tag is absent.
int EDebug::FindTag(const char* tag) const {
    for (int i = 0; i < kTagSlots; ++i)
        if (m_bTagUsed[i] && !strcasecmp(m_szTagNames[i], tag)) return i;
    return -1;
}

// Adds one block to the tag's count, or takes the first free slot for a new name. When every slot
// is taken, a new tag is not recorded at all.
void EDebug::AddAlloc(const char* tag) {
    if (!g_Settings.m_iSystemDebug || !tag) return;
    int slot = FindTag(tag);
    if (slot >= 0) {
        ++m_uTagCounts[slot];
        return;
    }
    for (int i = 0; i < kTagSlots; ++i) {
        if (m_bTagUsed[i]) continue;
        CopyBounded(m_szTagNames[i], kTagLength, tag);
        m_bTagUsed[i] = 1;
        m_uTagCounts[i] = 1;
        return;
    }
}

// An unknown tag is only reported; a known one drops by one but never below 0.
void EDebug::RemoveAlloc(const char* tag) {
    if (!g_Settings.m_iSystemDebug || !tag) return;
    int slot = FindTag(tag);
    if (slot < 0) {
        char line[kTagLength + 64];
        std::snprintf(line, sizeof line, "Remove %s nie ma odpowiednika!", tag);
        // Globals freed at exit may come after the console.
        if (!EConsole::GoneAtExit()) g_Console.Print(line);
        return;
    }
    // The slot stays in use at 0, so a balanced tag still shows in the dump.
    if (m_uTagCounts[slot]) --m_uTagCounts[slot];
}

// Lists every tag registered so far in slot order, including those whose count is back at 0.
void EDebug::DumpAllocs() {
    if (!g_Settings.m_iSystemDebug) return;
    g_Console.Print("*** Current memory allocations:");
    char line[kTagLength + 16];
    for (int i = 0; i < kTagSlots; ++i) {
        if (!m_bTagUsed[i]) continue;
        std::snprintf(line, sizeof line, "%s: %i", m_szTagNames[i], static_cast<int>(m_uTagCounts[i]));
        g_Console.Print(line);
    }
}

// Slots outside 0..kTimerSlots-1 are ignored.
void EDebug::StartTimer(int slot) {
    if (slot >= 0 && slot < kTimerSlots) m_dTimerStarts[slot] = QueryAppTimer(TIMER_GETABSOLUTETIME);
}

// Returns the time since the slot's last StartTimer, or 0 for an out-of-range slot. A slot never
// started still holds 0, so it returns the absolute time.
double EDebug::GetTimerElapsed(int slot) const {
    if (slot < 0 || slot >= kTimerSlots) return 0.0;
    return QueryAppTimer(TIMER_GETABSOLUTETIME) - m_dTimerStarts[slot];
}

void EDebug::ClearRenderStats() {
    m_iVisibleMeshPolygons = m_iRenderedMeshPolygons = m_iVisibleShadowPolygons = 0;
    std::fill(std::begin(m_iSubsetStats), std::end(m_iSubsetStats), 0);
}

// Every call counts one switched subset. A subset of 1000 faces or more falls in no bucket, so
// 1200 faces raises only SWITCHED_SUBSETS; FormatRenderStats derives that class by subtraction.
void EDebug::CountSubset(uint32_t faces) {
    ++m_iSubsetStats[SWITCHED_SUBSETS];
    if (faces < 100) ++m_iSubsetStats[SUBSETS_UNDER_100];
    else if (faces < 500) ++m_iSubsetStats[SUBSETS_100_499];
    else if (faces < 1000) ++m_iSubsetStats[SUBSETS_500_999];
}

void EDebug::ResetVideoMemoryTotal() { m_iVideoMemoryTotal = 0; }

// The amount gathered in m_iMeasuredAmount until EndVideoMemoryCount is added to this category.
void EDebug::BeginVideoMemoryCount(int category) {
    m_iVideoMemoryCategory = category;
    m_iMeasuredAmount = 0;
}

// A category outside 0..kVideoMemoryCategories-1 is measured but not stored.
void EDebug::EndVideoMemoryCount() {
    if (m_iVideoMemoryCategory >= 0 && m_iVideoMemoryCategory < kVideoMemoryCategories)
        m_iVideoMemory[m_iVideoMemoryCategory] += m_iMeasuredAmount;
}

void EDebug::FormatVideoMemory(OverlayLines& lines) const {
    int targets = m_iVideoMemory[kCategoryRenderTargets];
    int postProcessing = m_iVideoMemory[kCategoryPostProcessing];
    lines.Add("Render targets (sky+projectors): %i", targets);
    lines.Add("Post processing surfaces: %i", postProcessing);
    // The total minus the two named categories: a total of 300 with 50 post processing and 100
    // render targets gives 150.
    lines.Add("Other resources (screen+meshes+textures): %i", m_iVideoMemoryTotal - postProcessing - targets);
    lines.Add("Total video memory taken: %i", m_iVideoMemoryTotal);
}

void EDebug::FormatRenderStats(OverlayLines& lines) const {
    int switched = m_iSubsetStats[SWITCHED_SUBSETS];
    int under100 = m_iSubsetStats[SUBSETS_UNDER_100];
    int from100 = m_iSubsetStats[SUBSETS_100_499];
    int from500 = m_iSubsetStats[SUBSETS_500_999];
    // The switched subsets in no bucket. For example, 10 switched, 3 under 100, 4 at 100-499 and 1
    // at 500-999 leave 2, shown as 20%.
    int from1000 = switched - under100 - from100 - from500;
    lines.Add("Visible mesh polygons: %i", m_iVisibleMeshPolygons);
    lines.Add("Rendered mesh polygons: %i", m_iRenderedMeshPolygons);
    lines.Add("Visible mesh shadow polygons: %i", m_iVisibleShadowPolygons);
    lines.Add("Switched subsets: %i", switched);
    // Integer average, 0 for a frame that switched no subsets.
    lines.Add("Average faces per subset: %i", switched ? m_iRenderedMeshPolygons / switched : 0);
    lines.Add("Subsets with less than 100 faces: %i (%i%%)", under100, Percent(under100, switched));
    lines.Add("Subsets 100-499 faces: %i (%i%%)", from100, Percent(from100, switched));
    lines.Add("Subsets 500-999 faces: %i (%i%%)", from500, Percent(from500, switched));
    lines.Add("Subsets 1000 faces and above: %i (%i%%)", from1000, Percent(from1000, switched));
    lines.Add("Technique switches: %i", m_iSubsetStats[TECHNIQUE_SWITCHES]);
}

// Update and render are shown as shares of their sum, main game and engine as shares of update,
// and the engine's parts as shares of engine.
void EDebug::ReportPerformance() {
    double total = m_dUpdateTotalTime + m_dRenderTime;
    if (total == 0) {
        g_Console.Print("fTotal==0");
        return;
    }
    // Each of these is a denominator below, so the report stops at the first zero.
    if (m_dUpdateTotalTime == 0 || m_dRenderTime == 0 || m_dEngineTime == 0) {
        g_Console.Print("Szczatkowe == 0");
        return;
    }
    g_Console.Print("Debug performance");
    PrintPercentage("Update: ", m_dUpdateTotalTime, total);
    PrintPercentage("  MainGame: ", m_dMainGameTime, m_dUpdateTotalTime);
    PrintPercentage("  Engine: ", m_dEngineTime, m_dUpdateTotalTime);
    PrintPercentage("    EngineObject: ", m_dEngineObjectsTime, m_dEngineTime);
    PrintPercentage("    Renderer: ", m_dRendererTime, m_dEngineTime);
    PrintPercentage("    Movable: ", m_dMovableTime, m_dEngineTime);
    // The part of engine time not covered by the three measured parts. Engine 10, renderer 4,
    // objects 3 and movable 1 give 2, printed as 20.
    PrintPercentage("    ----: ", m_dEngineTime - m_dRendererTime - m_dEngineObjectsTime - m_dMovableTime,
                    m_dEngineTime);
    PrintPercentage("Render: ", m_dRenderTime, total);
    // A positive frequency is printed; zero or a negative value prints the other message.
    int64_t frequency = plat::PerformanceFrequency();
    if (frequency > 0) {
        char line[64];
        std::snprintf(line, sizeof line, "Using QPF with timer %lld", static_cast<long long>(frequency));
        g_Console.Print(line);
    } else {
        g_Console.Print("NOT Using QPF");
    }
}

void EDebug::OnBeginWorld() {}
void EDebug::OnEndWorld() {}

int EDebug::QueryZero() { return 0; }
