#pragma once

#include <cstddef>
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

// Strips: position i of a strip s describes the triangle (s[i], s[i+1], s[i+2]); a position
// with two equal indices is degenerate. Converted triangles keep the winding of the strip's
// first triangle (odd positions swap their first two indices).

int CountTrianglesInStrip(const UInt16* strip, int length);
int CountTrianglesInStrip(const UInt32* strip, int length);

// The destination holds 3 x CountTrianglesInStrip entries. Returns the indices written.
int ConvertStripToTriangles(const UInt16* strip, int length, UInt16* destination);
int ConvertStripToTriangles(const UInt16* strip, int length, UInt32* destination);
int ConvertStripToTriangles(const UInt32* strip, int length, UInt32* destination);

// Converts after the vector's existing entries.
void AppendStripAsTriangles(const UInt16* strip, int length, dynamic_array<UInt32>& triangles);
void AppendStripAsTriangles(const UInt32* strip, int length, dynamic_array<UInt32>& triangles);

// The triangle-strip builder: joins a triangle list into strips. False on failure; the strips
// it hands back live until the next call or ReleaseStrips.
class TriangleStripBuilder
{
public:
    virtual ~TriangleStripBuilder() {}
    virtual bool BuildStrips(const UInt32* indices, int triangleCount) = 0;
    virtual int GetStripCount() const = 0;
    virtual const UInt32* GetStrip(int i, int& length) const = 0;
    virtual void ReleaseStrips() = 0;
};

// Null restores the default builder.
void SetTriangleStripBuilder(TriangleStripBuilder* builder);

// One strip covering the list, with every triangle's winding kept. False, with an empty output,
// for an empty list or when the builder cannot answer with exactly one strip.
bool Stripify(const UInt32* indices, int indexCount, dynamic_array<UInt32>& strip);
