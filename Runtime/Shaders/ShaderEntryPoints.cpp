// The parser, the shaders and the materials are not built yet (see the header); the property
// names and sheets they stand on are.
#include "Runtime/Shaders/ShaderEntryPoints.h"

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

void InitShaderParser()
{
    Glazework::InitializePropertySheets();
}

void InitBuiltinShaders() {}

void CleanupShaders()
{
    Glazework::CleanupPropertySheets();
    ShaderKeywords::Cleanup();
    FastPropertyName::Cleanup();
}

void ReleaseMaterialPropertySheet(Object&) {}
