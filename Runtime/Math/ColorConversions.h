#pragma once

#include <cstdint>

// Float-to-integer conversions of normalised values, as the gradient keys store them, and the
// small process-wide values kept beside the gradient: the active colour space and the slots
// through which the engine reaches the optional terrain and navigation modules.

// 0 … 1 to a byte: trunc(c · 255 + 0.5). Negative values give 0; anything above 1 gives
// exactly 255 (not 255 + rounding of the excess). NaN counts as negative.
inline std::uint8_t NormalizedToByte(float c)
{
    if (!(c > 0.0f))
        return 0;
    if (c > 1.0f)
        return 255;
    return std::uint8_t(c * 255.0f + 0.5f);
}

// 0 … 1 to the 16-bit time scale of the gradient: trunc(t · 65535 + 0.5), clamped the same way.
inline std::uint16_t NormalizedToWord(float t)
{
    if (!(t > 0.0f))
        return 0;
    if (t > 1.0f)
        return 65535;
    return std::uint16_t(t * 65535.0f + 0.5f);
}

// The active colour space: -1 until the player settings or the graphics device choose one;
// 0 is the default when the device cannot do the configured one.
int GetActiveColorSpace();
void SetActiveColorSpace(int colorSpace);

// The terrain and navigation modules install their managers here at start-up and clear the
// slots at clean-up; null means the module is not present. The interfaces are theirs.
class ITerrainManager;
class INavMeshManager;
ITerrainManager* GetTerrainManager();
void SetTerrainManager(ITerrainManager* manager);
INavMeshManager* GetNavMeshManagerInterface();
void SetNavMeshManagerInterface(INavMeshManager* manager);

// Engine initialisation calls it between the GUI and the class initialisers; there is nothing
// to set up, the values above are constant-initialised.
void InitializeGradientModule();
