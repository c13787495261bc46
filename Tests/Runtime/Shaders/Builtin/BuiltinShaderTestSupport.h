#pragma once

// What the GL tests that draw with shader assets share: the built-in shaders' text, pixel
// comparison, the object model set up once per process and a script mapper for the test.
// Each user's target defines VIREO_BUILTIN_SHADER_FOLDER.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"

// The text of a shader under the built-in shader folder; empty when the file is missing.
inline std::string ReadBuiltinShaderSource(const char* file)
{
    const std::string path = std::string(VIREO_BUILTIN_SHADER_FOLDER) + "/" + file;
    std::string text(GetFileLength(path), '\0');
    if (!text.empty())
        ReadFromFile(path, &text[0], text.size());
    return text;
}

// A channel value as the 8-bit target stores it.
inline int ToByte(float v)
{
    return int(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
}

inline void ExpectPixelWithin(int r, int g, int b, const Pixel& actual, int tolerance, const char* what)
{
    EXPECT_NEAR(r, actual.r, tolerance) << what;
    EXPECT_NEAR(g, actual.g, tolerance) << what;
    EXPECT_NEAR(b, actual.b, tolerance) << what;
}

// Runtime initialisation and class registration, once per process.
inline void RegisterShaderAssetModelOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();
}

// Installs the shader parser and a new script mapper as the mapper manager; the caller
// destroys the mapper.
inline ScriptMapper* InstallTestScriptMapper()
{
    InstallShaderAssetParser();
    ScriptMapper* mapper = static_cast<ScriptMapper*>(
        Object::AssignNewInstanceID(ScriptMapper::Produce(kMemBaseObject, kCreateObjectDefault)));
    SetManagerInTable(ManagerContext::kScriptMapper, mapper);
    return mapper;
}
