/*
 * Turns each kOnTerrainChanged message into a line of text that a test can compare.
 * InitializeClass registers Handle, which reads the asset set through Watched and appends to Log.
 * Both are static and outlive a test, so a test sets and clears them itself.
 */
#include "Tests/Runtime/Terrain/TerrainChangeProbe.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"

IMPLEMENT_CLASS(TerrainChangeProbe)

namespace
{
    void Handle(Object*, int, MessageData& data)
    {
        std::string line = std::to_string(data.GetInt());
        if (TerrainData* terrain = TerrainChangeProbe::Watched())
        {
            Texture2D* base = terrain->GetSplatDatabase().GetBaseMap();
            // An instance ID of 0 marks a base map that exists but is not registered yet.
            line += base == nullptr ? " base:none" : base->GetInstanceID() == 0 ? " base:unregistered" : " base:registered";
            line += terrain->GetHeightmap().GetNxHeightField() != nullptr ? " field:1" : " field:0";
        }
        TerrainChangeProbe::Log().push_back(line);
    }
}

void TerrainChangeProbe::InitializeClass()
{
    RegisterMessageTable(ClassID_TerrainChangeProbe, kOnTerrainChanged, &Handle, kMessageParameterInt);
}

std::vector<std::string>& TerrainChangeProbe::Log()
{
    static std::vector<std::string> log;
    return log;
}

// Returns a reference so that a test can assign it; while it is null, a line holds the flags
// alone.
TerrainData*& TerrainChangeProbe::Watched()
{
    static TerrainData* terrain = nullptr;
    return terrain;
}
