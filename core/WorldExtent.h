#pragma once
// How far from the world's origin anything a file places may stand: every position a world's
// objects, its paths or a cutscene's recorded camera and machines give lies within this many units
// of the origin on each axis (the declared range of each coordinate, core/FieldRange.h). Out to
// here a float keeps a position to a hundredth of a unit, which the physics, the camera and the
// ground marks work at; the demo's worlds reach a few hundred units. The objects the game itself
// hides "far outside the world" (the sky dome, the map's marker, at 1e11) lie far beyond, where no
// file may put anything.

inline constexpr double kWorldExtent = 100000;
