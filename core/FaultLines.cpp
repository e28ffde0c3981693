/*
 * Groups one read's faults by kind, with a map from kind to an index into a vector kept in
 * first-met order; Report prints them and then empties both.
 */
#include "core/FaultLines.h"

#include "core/EConsole.h"
#include "core/ScriptLine.h"

void FaultLines::Note(std::string_view kind, std::string_view message) {
    // try_emplace inserts only a new kind; for a kind already held, the later message is dropped
    // and only counted.
    const auto [at, first] = m_index.try_emplace(std::string(kind), m_faults.size());
    if (first) m_faults.push_back(Fault{std::string(message)});
    else ++m_faults[at->second].more;
}

void FaultLines::Report(bool alsoInFaultReport) {
    for (const Fault& fault : m_faults) {
        const std::string said = fault.message + MoreLinesLikeIt(fault.more);
        g_Console.Print(said.c_str());
        if (alsoInFaultReport) LogError(said.c_str());
    }
    m_faults.clear();
    m_index.clear();
}

std::string MoreLinesLikeIt(size_t more) {
    if (!more) return {};
    return " (and " + std::to_string(more) + (more == 1 ? " more line like it)" : " more lines like it)");
}
