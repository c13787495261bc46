#pragma once

#include <string>
#include <vector>

#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"
#include "Tests/Support/ObjectBytes.h"

class Object;

// The type tree, one "name type" line per node, indented two blanks per level.
std::vector<std::string> TypeTreeLines(Object& object, int size);

// Shader assets over the ES 2.0 test device, parsed by the shader-description driver, with a
// script mapper in its slot. Objects made through it go at the end of the test.
class ShaderAssetTest : public ShaderGLTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    Shader* NewShader(const std::string& text, bool addToMapper = true);
    template<class T> T* Keep(T* object)
    {
        m_Made.push_back(object);
        return object;
    }

    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Made;
};
