#pragma once

// Lets collision messages reach scripts: installs the builder of the managed Collision that a
// contact record turns into for the receiving side.
void InstallPhysicsScriptingHooks();
