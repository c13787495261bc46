#pragma once

#include <string>

class Object;

// The objects an asset holds besides itself, named in a reference by "object": a font's
// "material" (the one its text meshes draw with) and "texture" (its glyphs), a material's
// "shader" and "texture" (its main texture). Null with a message naming the known names for
// a name the asset has not, or for an asset with none.
Object* FindSubObject(Object& owner, const std::string& name, std::string& error);
