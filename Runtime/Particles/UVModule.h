#pragma once

#include <algorithm>
#include <cmath>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleArrays;

// Texture sheet animation: each particle's position in a grid of tiles over its age.
class UVModule : public ParticleSystemModule
{
public:
    UVModule()
        : ParticleSystemModule(false), tilesX(1), tilesY(1), animationType(0), rowIndex(0), cycles(1.0f), randomRow(true) {}

    void GetNumTiles(int& x, int& y) const
    {
        x = tilesX;
        y = tilesY;
    }

    // The sheet positions (0 towards 1) of particles first to end - 1.
    void Update(const ParticleArrays& particles, float* sheetFrame, size_t first, size_t end) const;
    // A sheet position as a tile index, 0 to tiles - 1, and the blend towards the next tile;
    // positions outside 0 … 1 wrap round the sheet instead of naming a tile past its end.
    static void GetTile(float sheetPosition, int tiles, int& index, float& blend);

    void CheckConsistency()
    {
        animationType = std::min(std::max(animationType, 0), 1);
        tilesX = std::max(tilesX, 1);
        tilesY = std::max(tilesY, 1);
        // Truncated to a whole number; the comparison also catches values out of int's range.
        const float whole = std::trunc(cycles);
        cycles = whole > 1.0f ? whole : 1.0f;
        rowIndex = std::min(std::max(rowIndex, 0), tilesY - 1);
        // Written so that NaN becomes 0, the first frame, as a value below the sheet does.
        frameOverTime.scalar = frameOverTime.scalar > 0.0f ? std::min(frameOverTime.scalar, 1.0f) : 0.0f;
        frameOverTime.BuildPolynomials();
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.TransferWithTypeString(tilesX, "tilesX", "int");
        transfer.TransferWithTypeString(tilesY, "tilesY", "int");
        transfer.TransferWithTypeString(animationType, "animationType", "int");
        transfer.TransferWithTypeString(rowIndex, "rowIndex", "int");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }

    MinMaxCurve frameOverTime;
    int tilesX;
    int tilesY;
    int animationType;
    int rowIndex;
    float cycles;
    bool randomRow;
};
