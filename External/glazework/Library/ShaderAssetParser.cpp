/*
 * Registers a function that runs ParseShader on an asset's text and returns only the built shader.
 */
#include "External/glazework/Library/ShaderAssetParser.h"

#include "External/glazework/Library/ShaderParser.h"
#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
Glazework::IntShader* ParseForAsset(const char* text, size_t length, Glazework::ShaderDependencyList* dependencies,
                                    bool baked, ShaderErrors& errors, int rendererKind)
{
    Glazework::ParserShader* parsed = nullptr;
    Glazework::IntShader* shader =
        Glazework::ParseShader(text, length, dependencies, baked, &parsed, errors, rendererKind);
    // The parse result is handed out even when the shader is null; deleting null does nothing.
    delete parsed;
    return shader;
}
}  // namespace

void InstallShaderAssetParser()
{
    SetShaderTextParser(&ParseForAsset);
}
