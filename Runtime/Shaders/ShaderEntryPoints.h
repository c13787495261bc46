#pragma once

class Object;

// What engine start-up and shut-down use of the shaders and materials.
//
// Not built yet: the shader issue replaces this pair of files. Until then there are no
// shaders.

void InitShaderParser();
void InitBuiltinShaders();
// Releases the shader state, then the shader-description parser.
void CleanupShaders();
// A material about to be deleted at shut-down gives up its property sheet.
void ReleaseMaterialPropertySheet(Object& material);
