// Internal calls of VireoEngine.Random, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineRandom.h"
#include <cmath>
#include <ctime>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Math/Vector3.h"

namespace
{
    // Supplies the script random numbers from one shared xorshift128 state. Every draw goes
    // through Step, which advances g_State, and the helpers map the word to a float or an integer
    // range. The state can be copied out, put back or reseeded, so the order and number of draws
    // decide what later calls return. No lock guards the state.
    ScriptRandomState MakeSeededState(uint32_t seed)
    {
        ScriptRandomState s;
        s.x = seed;
        // Products wrap modulo 2^32. Adding 1 keeps a zero seed from giving an all-zero state,
        // which xorshift never leaves: seed 0 gives y = 1.
        s.y = s.x * 1812433253u + 1u;
        s.z = s.y * 1812433253u + 1u;
        s.w = s.z * 1812433253u + 1u;
        return s;
    }

    // Seeded before main: two launches in the same second repeat the sequence.
    ScriptRandomState g_State = MakeSeededState(static_cast<uint32_t>(std::time(nullptr)));

    uint32_t Step()
    {
        // t must be taken before x is overwritten. From x = 1 with the rest 0, t is 2049 and the
        // new w is 2049 ^ 8 = 2057.
        const uint32_t t = g_State.x ^ (g_State.x << 11);
        g_State.x = g_State.y;
        g_State.y = g_State.z;
        g_State.z = g_State.w;
        g_State.w = g_State.w ^ (g_State.w >> 19) ^ t ^ (t >> 8);
        return g_State.w;
    }

    // The factor has the bits 0x34000001, so both 0 and 1 are reached.
    float UnitFloat(uint32_t n)
    {
        return static_cast<float>(n & 0x7FFFFFu) * 1.1920930376e-7f;
    }

    // u = 0 gives max and u = 1 gives min.
    float RangedFloat(float min, float max, uint32_t n)
    {
        const float u = UnitFloat(n);
        return u * min + (1.0f - u) * max;
    }

    float Random_CUSTOM_Range(float min, float max)
    {
        return RangedFloat(min, max, Step());
    }

    int Random_CUSTOM_RandomRangeInt(int min, int max)
    {
        // max is excluded. Unsigned arithmetic keeps spans wider than an int from overflowing: for
        // -2 and 3 the span is 5, and a draw of 7 gives -2 + 2 = 0.
        if (min < max)
            return static_cast<int>(static_cast<uint32_t>(min) + Step() % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
        // With the bounds reversed, min is still included and max still excluded.
        if (min > max)
            return static_cast<int>(static_cast<uint32_t>(min) - Step() % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
        // Equal bounds consume no draw.
        return min;
    }

    float Random_Get_Custom_PropValue()
    {
        return UnitFloat(Step());
    }

    Vector3f Random_Get_Custom_PropInsideUnitSphere()
    {
        const float z = RangedFloat(-1.0f, 1.0f, Step());
        const float angle = RangedFloat(0.0f, 6.2831855f, Step());
        const float s = std::sqrt(1.0f - z * z);
        // The cube root spreads points evenly by volume; without it they would crowd the centre. A
        // draw of 0.125 gives radius 0.5.
        const float radius = std::pow(UnitFloat(Step()), 0.33333334f);
        return Vector3f(radius * (s * std::cos(angle)), radius * (std::sin(angle) * s), radius * z);
    }

    Vector3f Random_Get_Custom_PropOnUnitSphere()
    {
        // A uniform height and a uniform angle give an even spread over the surface. Separate
        // statements fix the order of the two draws.
        const float z = RangedFloat(-1.0f, 1.0f, Step());
        const float angle = RangedFloat(0.0f, 6.2831855f, Step());
        const float s = std::sqrt(1.0f - z * z);
        return Vector3f(s * std::cos(angle), std::sin(angle) * s, z);
    }
}

ScriptRandomState GetScriptRandomState()
{
    // Returns a copy, so later draws do not alter it and restoring it replays the same sequence.
    return g_State;
}

void SetScriptRandomState(const ScriptRandomState& state)
{
    g_State = state;
}

void SeedScriptRandom(uint32_t seed)
{
    g_State = MakeSeededState(seed);
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Random__Range, Random_CUSTOM_Range)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Random__RandomRangeInt, Random_CUSTOM_RandomRangeInt)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Random__get_value, Random_Get_Custom_PropValue)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Random__get_insideUnitSphere, Random_Get_Custom_PropInsideUnitSphere)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Random__get_onUnitSphere, Random_Get_Custom_PropOnUnitSphere)
