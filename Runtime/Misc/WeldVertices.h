#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

// Merges vertices whose positions are equal. The kept vertices stay in their first-occurrence
// order; remap[j] is the kept index of vertex j. False, with positions and indices unchanged,
// when every vertex is distinct; otherwise the positions are shortened and every index is
// remapped. Used by the mesh code.
bool WeldVertices(dynamic_array<Vector3f>& vertices, dynamic_array<UInt16>& indices, dynamic_array<int>& remap);
