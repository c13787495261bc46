#pragma once

class Object;
struct Vector3f;

// How modules below the terrain ask for terrain heights: the one process-wide manager stored
// with SetTerrainManager (Runtime/Math/ColorConversions.h), null while no terrain module runs.
class ITerrainManager
{
public:
    // The terrain's height under worldPosition (its y is not used) for a terrain data object
    // placed at terrainPosition; false, with height untouched, when the object is no terrain
    // data or the point lies outside the terrain. Points on the edges are inside.
    virtual bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                       float& height) = 0;

protected:
    ~ITerrainManager() {}
};
