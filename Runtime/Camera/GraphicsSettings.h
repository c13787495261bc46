#pragma once

#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

class Shader;

// The shaders a build always contains. Its class callbacks also make and free the render
// manager.
class GraphicsSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(GraphicsSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GraphicsSettings(MemLabelId label);
    ~GraphicsSettings() override;

    void Reset() override {}

    static void InitializeClass();
    static void CleanupClass();

    std::vector<PPtr<Shader> >& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }

private:
    std::vector<PPtr<Shader> > m_AlwaysIncludedShaders;
};
