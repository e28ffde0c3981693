#pragma once
// The one owner of what the game says once. A fault is an entry in a table: its key (the line
// itself, or the file or thing it is about), its reason (the words said, or its loader's), whether
// it was said, and how often it was met after. The table a fault goes into is its scope, and the
// caller writes it beside the fault's reason:
// - g_RunFaults, the run: never emptied while the game runs. A fault met every frame or by every
//   object (an effect, a texture, a socket that is not there) is said once, not once a frame.
// - g_WorldFaults, a world: emptied when a world starts and when the menu's scene is let go, so
//   the next world says its faults anew (a machine that cannot be made, a race without opponents).
// - an owner's table, for faults kept with what they are about: a cache's files that failed (a
//   failed model is its entry, said by its loader when it failed and refused at once after, until
//   the cache is emptied), a file read's faults (said when the read ends, each by its first line
//   with the count of the lines like it).
// A fault met again costs a lookup by the caller's own characters and never an allocation, so one
// met every frame costs the frame nothing more.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where a fault is said: on the console (and its log "!console.txt"), in the fault report
// "!error.txt", or both.
enum class SaidIn : unsigned char { Console, FaultReport, ConsoleAndFaultReport };

class FaultTable {
public:
    // How keys compare: as written, or without regard to letters' case, as the game's file names,
    // text keys and clip names do.
    enum class Keys : unsigned char { AsWritten, AnyCase };

    // A table is made empty, at no cost: a global holding one is set when the program is loaded.
    constexpr FaultTable() = default;
    constexpr explicit FaultTable(Keys keys) : m_anyCase(keys == Keys::AnyCase) {}
    // A table moves whole (its entries stay where they are); a copy would be a second memory of
    // the same faults.
    FaultTable(FaultTable&&) = default;
    FaultTable& operator=(FaultTable&&) = default;
    FaultTable(const FaultTable&) = delete;
    FaultTable& operator=(const FaultTable&) = delete;

    // ---- Said when met: true when said now; a fault met again is counted instead.
    // The line is its own key.
    bool Say(std::string_view line, SaidIn where = SaidIn::Console);
    // A fault keyed by what it is about rather than by its words.
    bool Say(std::string_view key, std::string_view line, SaidIn where = SaidIn::Console);
    // The line formatted as printf does, up to the console's 1023 characters.
    bool SayFormatted(SaidIn where, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // For a fault its owner says in several lines or in a report of its own: true the first time
    // the table meets the key, which then counts as said.
    bool FirstTime(std::string_view key);
    // The fault was mended (the file written at last): met again, it is said again.
    void Forget(std::string_view key);
    // The scope begins anew (a blink of a car): every fault is said again when met. The entries
    // stay, so a scope begun again and again takes no heap block for the faults it met before.
    void ForgetAll();

    // ---- Said when a read ends
    // Keeps the first line's words of the fault to be said by Report; the lines after it that
    // have the fault are counted.
    void Note(std::string_view key, std::string_view line);
    // Says each fault noted and not said yet, in the order first met, followed by
    // " (and N more <kind>s like it)" where others had it; then forgets every fault.
    void Report(SaidIn where = SaidIn::Console, std::string_view kind = "line");

    // ---- A cache's files that failed
    // Keeps a fault its owner said already in its own words (a loader's), with its reason.
    void Keep(std::string_view key, std::string_view reason = {});
    bool Holds(std::string_view key) const;
    // True when the table holds the key, and the meeting is counted for SayRefusals.
    bool Refuse(std::string_view key);
    // The reason kept with the key; empty when there is none.
    std::string_view ReasonOf(std::string_view key) const;
    // One console line for each file refused since the last call, with the count.
    void SayRefusals();

    // How many times the faults were met again after they were said (or noted).
    size_t TimesMetAgain() const;
    void Clear();

private:
    struct Entry {
        std::string key;
        // The words said, when they are not the key's own.
        std::string reason;
        bool said = false;
        size_t again = 0;
    };

    // Whether a key sorts before another, letters' case folded in a table of any case.
    bool Before(std::string_view a, std::string_view b) const;
    // Where the key stands or would stand among the sorted entries.
    std::vector<Entry*>::const_iterator Place(std::string_view key) const;
    Entry* Find(std::string_view key) const;
    // The key's entry, made (not said) when the table did not hold it; `made` tells which.
    Entry& Meet(std::string_view key, bool& made);

    bool m_anyCase = false;
    // In the order first met. Each entry stays where it was made: a line being said (which may say
    // another, as a refused write of the log does) is never moved from under its printing.
    std::vector<std::unique_ptr<Entry>> m_entries;
    // The same entries sorted by key, for the lookups.
    std::vector<Entry*> m_sorted;
};

extern FaultTable g_RunFaults;
extern FaultTable g_WorldFaults;

// " (and N more lines like it)" ("line" being the kind; "(and N more like it)" for no kind), or
// nothing when there are none.
std::string MoreLikeIt(size_t more, std::string_view kind = "line");
