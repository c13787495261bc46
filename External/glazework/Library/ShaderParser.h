#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ShaderErrors.h"

namespace Glazework
{
struct ParserShader;
struct ParserPass;
struct ParserGrabPass;
struct ParserSubShader;
struct ParserProgram;
struct ParserSubProgram;
struct ParserState;
struct ParserValue;
struct ParserColorValue;

// Parses a shader text and builds its runtime form. The parse result is handed out in every
// case where one was made (the caller deletes it); the shader is null on errors or when no
// subshader can run.
IntShader* ParseShader(const char* text, size_t length, ShaderDependencyList* dependencies, bool baked,
                       ParserShader** outParserShader, ShaderErrors& errors, int rendererKind);
// The parse alone; null after a syntax error (the messages stay in the list).
ParserShader* ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors& errors);

IntShader* BuildIntShader(const ParserShader& source, ShaderDependencyList* dependencies, bool baked,
                          ShaderErrors& errors);
SubShader* BuildSubShader(const ParserSubShader& source, ShaderDependencyList* dependencies, bool baked,
                          ShaderErrors& errors);
Pass* BuildPass(const ParserPass& source, ShaderErrors& errors, std::vector<int>& subShaderProperties);
Pass* BuildGrabPass(const ParserGrabPass& source);
// One program of a pass, with a variant per keyword set; holds one reference for the caller.
Program* BuildProgram(const ParserProgram& source, ShaderErrors& errors, PropertyUsageSet& usage);
SubProgram* BuildSubProgram(const ParserSubProgram& source, ShaderErrors& errors, PropertyUsageSet& usage);

FloatValue ConvertParserValue(const ParserValue& value);
VectorValue ConvertParserColor(const ParserColorValue& color);
void ConvertParserState(ShaderState& out, const ParserState& source, std::vector<int>& subShaderProperties,
                        PropertyUsageSet& usage);
void RegisterPassProperty(std::vector<int>& subShaderProperties, PropertyUsageSet& usage, int property, int size);
void RegisterPassColor(std::vector<int>& subShaderProperties, PropertyUsageSet& usage, const VectorValue& color);
}  // namespace Glazework
