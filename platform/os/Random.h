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

// A sequence of its own, for draws that must come out the same whatever was drawn before them and
// must move neither generator: where the crops stand is placed once and then read from the grass
// cache, so a run that places them has to leave the rules' generator where a run reading the cache
// finds it.
class RandomSequence {
public:
    explicit RandomSequence(uint32_t seed) : m_state(seed) {}
    int Next();

private:
    uint32_t m_state;
};

}  // namespace plat
