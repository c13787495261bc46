#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"

enum
{
    ClassID_TerrainChangeProbe = 220
};

class TerrainData;

// A test component that handles "OnTerrainChanged" and logs, per message, the flags and the
// state of the watched terrain asset at that moment: "<flags> base:<none|unregistered|registered>
// field:<0|1>".
class TerrainChangeProbe : public Component
{
    REGISTER_DERIVED_CLASS(TerrainChangeProbe, Component)
public:
    explicit TerrainChangeProbe(MemLabelId label) : Component(label) {}

    static void InitializeClass();
    static std::vector<std::string>& Log();
    static TerrainData*& Watched();
};
