#pragma once

// The built-in shaders that were renamed: the new name of an old one (compared byte for byte;
// several old names begin with a blank), or null for a name that is no old name. Shader
// look-ups by name try the new name when the old one finds nothing.
const char* GetNewShaderName(const char* oldName);
int GetOldShaderNameCount();
