#pragma once

#include <vector>

// The engine's fixed rules about which components need which others on the same game object,
// and which component classes may appear more than once on one. Requirements that scripts
// declare are asked of the scripting bridge each time instead. Main thread only.

// The required class IDs of a class, sorted ascending; empty when there are none.
const std::vector<int>& GetRequiredComponents(int classID);
// Exact membership, no derivation.
bool AllowsMultipleInstances(int classID);

// The runtime initialisation pair of the tables (registered by this unit). The tables are
// filled on the first query, once all classes are registered.
void InitializeComponentRequirements();
void CleanupComponentRequirements();
