#pragma once

#include <string>
#include "Runtime/Serialize/SerializeTypes.h"

class DataFolderBuilder;
class SerializedFileWriter;
class Shader;
namespace Vireo { class Material; }

// A shader asset parsed from shader-description text, named after the shader it declares,
// added to the file (under the given local ID, or the file's next one for 0). A text that does
// not parse is still written (the player draws it through the default shader); null only when
// the object cannot be made.
Shader* AddShaderFromText(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& text,
                          SInt32 localID = 0);
// Whether the text parses as a shader description; false with the line (1 for none) and the
// parser's message of its first error otherwise. Warnings pass.
bool CheckShaderText(const std::string& text, int& line, std::string& message);
// The same from a text file; null, reported, when the file cannot be read.
Shader* AddShaderFromFile(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& path,
                          SInt32 localID = 0);
// A material for the shader with the shader's default property values, added to the file.
Vireo::Material* AddMaterial(DataFolderBuilder& builder, SerializedFileWriter& file, Shader* shader,
                             const std::string& name, SInt32 localID = 0);

// The engine's built-in shaders, read from the folder's ".shader" files into the folder's
// "vireo default resources" under the default-resource table's IDs, registered with the
// script mapper of "mainData" under their shader names, the built-in font's material
// ("Arial.ttf", drawn with "Font.shader") and the built-in particle material (see
// BuiltinParticles.h). False, reported, when a file is missing. The text
// is kept as written: the player parses it again for its own device.
bool AddBuiltinShaders(DataFolderBuilder& builder, const std::string& shaderFolder);

// A shader registered with the script mapper of "mainData" (the built-in ones once
// AddBuiltinShaders has run), by its shader name; null when there is none.
Shader* FindBuiltinShader(DataFolderBuilder& builder, const char* name);

// The folder of the engine's built-in shader sources.
const char* GetBuiltinShaderFolder();
