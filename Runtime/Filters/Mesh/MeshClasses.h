#pragma once

// Gives the Mesh row of the engine class list its type and start-up callbacks.
void RegisterMeshClasses();
