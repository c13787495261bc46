#pragma once

#include <cstdint>

// The scripts' one xorshift128 generator. No script member reads or sets it; tests and the
// player's unattended runs (--random-seed) do.
struct ScriptRandomState
{
    uint32_t x, y, z, w;
};

ScriptRandomState GetScriptRandomState();
void SetScriptRandomState(const ScriptRandomState& state);

// The state the start-up seeding gives for a seed: x = seed, each next word the last one times
// 1812433253 plus 1.
void SeedScriptRandom(uint32_t seed);
