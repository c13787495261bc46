#pragma once

class DataFolderBuilder;
class Mesh;

// The primitive meshes the player creates primitives from, written into the folder's
// "vireo default resources" under the local IDs the default-resource table gives them:
// "Cube.fbx", "New-Sphere.fbx", "New-Capsule.fbx", "New-Cylinder.fbx", "New-Plane.fbx" and
// "Quad.fbx". False when a mesh could not be made.
bool AddPrimitiveMeshes(DataFolderBuilder& builder);

// The shapes themselves, filled into an empty mesh: unit cube, sphere of radius 0.5, capsule
// and cylinder of radius 0.5 and height 2 along y, a 10x10 plane facing up and a unit quad
// facing -z. Positions, normals and texture coordinates, one triangle submesh.
enum PrimitiveShape
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5
};
void BuildPrimitiveMesh(Mesh& mesh, PrimitiveShape shape);
