/*
 * SeedRandom sets both global states alike; Random, RulesRandom and each RandomSequence step their
 * own state with one Next, which returns bits 16 to 30.
 */
#include "platform/os/Random.h"

namespace plat {
namespace {
uint32_t g_state = 1;
uint32_t g_rulesState = 1;

int Next(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fff);
}
}  // namespace

void SeedRandom(uint32_t seed) { g_state = g_rulesState = seed; }

int Random() { return Next(g_state); }

int RulesRandom() { return Next(g_rulesState); }

int RandomSequence::Next() { return plat::Next(m_state); }

}  // namespace plat
