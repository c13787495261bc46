// Not built yet: see the header.
#include "Runtime/Shaders/ShaderEntryPoints.h"

void InitShaderParser() {}
void InitBuiltinShaders() {}
void CleanupShaders() {}
void ReleaseMaterialPropertySheet(Object&) {}
