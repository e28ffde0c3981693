#pragma once
// The numbers a world file's lines give, each declared once with the range a world can hold and
// what becomes of a value outside it, and the turns an object or a path may take.
#include <cstddef>
#include <string_view>

#include "core/WorldExtent.h"

class FaultTable;
class WorldLine;

// An angle in degrees, of an object or a path: ten turns either way, any turn a modder means,
// where a float still holds a hundredth of a degree.
inline constexpr double kWorldTurns = 3600;

// The line's numbers, each through its declaration: a value outside its range is taken as declared
// in place of its word, and the line's first such value is noted, said once for the file with the
// first line of its keyword that had one (and the count of the others). What became of the line:
// its numbers taken; the object it places refused (a position outside the world: the object is
// left out, when the line is `placing` one); or the line refused (an entry outside its list: the
// line is ignored).
enum class WorldNumbers { Taken, ObjectRefused, LineRefused };
WorldNumbers TakeWorldNumbers(WorldLine& line, std::string_view source, size_t lineNumber, bool placing,
                              FaultTable& faults);
