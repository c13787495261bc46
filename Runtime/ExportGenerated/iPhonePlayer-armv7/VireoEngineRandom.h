#pragma once

#include <cstdint>

// The scripts' one xorshift128 generator. No script member reads or sets it; tests do.
struct ScriptRandomState
{
    uint32_t x, y, z, w;
};

ScriptRandomState GetScriptRandomState();
void SetScriptRandomState(const ScriptRandomState& state);
