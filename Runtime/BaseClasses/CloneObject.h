#pragma once

#include <utility>
#include <vector>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Object;

// Copies an object, and for a game object (or a component of one) its whole hierarchy: every
// source is serialized through memory into a fresh object of its class, then the references
// among the copies are remapped onto the copies; references to anything outside stay. Main
// thread only.

// {source instance ID, clone instance ID}, sorted by the source ID.
typedef std::vector<std::pair<int, int> > CloneRemapTable;

// The clone named "<name>(Clone)" and awoken (Awake and OnEnable of its scripts run), or null.
Object* CloneObject(Object& source);
// The same, with the clone's transform placed at the world position and rotation before it
// wakes.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);

// Produces and copies without naming or waking; the table lists every clone.
Object* CloneObjectImpl(Object& source, CloneRemapTable& remap);
// Clears the clones' hide flags and wakes them in kind order with awake mode 4.
void AwakeAndActivateClonedObjects(const CloneRemapTable& remap);
