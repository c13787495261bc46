#pragma once

#include "Runtime/Math/Vector3.h"

class LightProbes;
struct LightProbeCoefficients;

// Fills the asset with four probes and their cells: the tetrahedron they span (cell 0) and the
// four hull triangles around it (cell 1 + i opposite probe i), each extruded along hull normals
// pointing away from the probes' centre and solved with the cubic. False, with the reason
// reported, when the probes are flat.
bool BuildTetrahedronProbes(const Vector3f positions[4], const LightProbeCoefficients coefficients[4], LightProbes& out);
