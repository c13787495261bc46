#pragma once

// Gives the Mesh, MeshFilter and MeshRenderer rows of the engine class list their types and
// start-up callbacks.
void RegisterMeshClasses();
