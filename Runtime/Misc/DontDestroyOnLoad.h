#pragma once

#include "Runtime/Utilities/dynamic_array.h"

class Object;

// The objects a script asked to keep through the next level load, by instance ID (0 for a
// null object). The player's level switch prunes and clears the list.
void DontDestroyOnLoad(Object* object);
const int* GetDontDestroyOnLoadIDs(int* count);
dynamic_array<int>& GetDontDestroyOnLoadList();
