#pragma once
// The judge of a run of a table (GameStarts.h) against its start's clean run, by what a player and
// a modder see: it ends in its time; no machine's trace holds a NaN; every machine the race's
// standing counts stands in the world and drives; a file the game reads and cannot use is said
// with its name, nothing that names a changed file is said more than once a world and nothing new
// is said over and over; a level that is not played is said in a fault report; the run costs no
// more processor time and memory than a hostile file's run may (scaled to the build); the save
// folder holds what the clean run leaves there, a farmer's file a case broke set aside whole at
// most; and nothing is written through a link into the shared game.
#include <string>
#include <vector>

#include "support/GameStarts.h"

namespace test {

// What the judge and the table's scheduler know of a case: the file it changes and how.
struct JudgedCase {
    // The file (the folder, for a link loop) from the game's folder, with '/'.
    std::string path;
    // The case puts two links to the folder itself in it.
    bool loop = false;
    // The game cannot use the file as it stands (it is missing, or not a file): a run that reads
    // it must say so with its name.
    bool mustBeNamed = false;
    // Words a new line must hold, all of them (in any case), besides the file's name, when the case
    // must be said so: a number outside its range, said with its field and its line.
    std::vector<std::string> saidWith = {};
    // How the case is played; cases of one kind play together, and are judged against the clean
    // run of that kind (a broken cache against the first run, which makes the caches).
    RunKind kind = RunKind::Cached;
    RunKind judgedAgainst = RunKind::Cached;
};

// What a run did wrong: tied to a case of the run (by its index), or to the run as a whole (-1).
struct Failure {
    int index;
    std::string what;
};

// A run judged: what it did wrong, and which cases' files something new it said names (with the
// words the case asks for, where it asks for some).
struct Verdict {
    std::vector<Failure> failures;
    std::vector<bool> named;
};

Verdict Judge(const Played& clean, const Played& run, const std::vector<JudgedCase>& cases);

// Whether the run was ended before its end (by its time or by its watch).
bool CutShort(const Played& run);

// The cases a run cut short stands at: for one ended waiting, or still busy at its time, the file
// it used last; for one that took too much memory, the folders whose loops it walked.
std::vector<int> WhereItStands(const Played& run, const std::vector<JudgedCase>& cases);

// Whether the run reached the case's file: it used the file, said something new of it (named), or
// went the whole way the clean run went (a file the game finds missing in a folder it lists is
// never opened, and one a run that ends early never asked for may end the next); but a file it
// read in vain and never named in a run that stopped short, which may have stopped before the
// game came to say it.
bool Reached(const Played& clean, const Played& run, const JudgedCase& c, bool named);

}  // namespace test
