#pragma once
// The random generators, with the 15-bit linear congruential rules of the C runtime the game's
// formulas were tuned against: results 0..RandomMax, the same sequence for the same seed.
//
// The game's rules (the opponents' speeds and choices, where the crops, the swaths and the crowd
// stand, where a push lands: anything that decides a result) draw from a generator of their own, so
// that everything cosmetic (effects, sounds, the plants' looks, animations, the camera's nod), which
// draws from the shared one, cannot change who wins or how much work is done.
#include <cstdint>

namespace plat {

constexpr int RandomMax = 32767;

// Seeds both generators alike.
void SeedRandom(uint32_t seed);
// The shared generator, for everything cosmetic.
int Random();
// The rules' generator.
int RulesRandom();

}  // namespace plat
