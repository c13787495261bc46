#pragma once

// Lets collision and controller-hit messages reach scripts: installs the builders of the
// managed Collision that a contact record turns into for the receiving side, and of the
// managed ControllerColliderHit.
void InstallPhysicsScriptingHooks();

#include <vector>
#include "Runtime/Scripting/ScriptingTypes.h"

struct RaycastHit;

// Copies a hit into a managed RaycastHit at managedHit, its collider as the script object.
void RaycastHitToScripting(const RaycastHit& hit, void* managedHit);
// Only the managed hit's collider becomes null; its other fields stay as they are.
void ClearRaycastHitCollider(void* managedHit);
// A managed RaycastHit[] of the hits; an empty list gives an empty array.
ScriptingArray* RaycastHitsToScripting(const std::vector<RaycastHit>& hits);
