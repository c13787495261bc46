// Shaders parsed for the ES 1.1 device: a subshader the fixed-function device cannot hold (GPU
// programs, a three-source multiply-add stage, more stages than units, a cube map without cube
// textures) is dropped and the shader falls back.
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "External/glazework/Library/ShaderParser.h"
#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/GfxDevice/GLES11/GLES11TestSupport.h"

using namespace Glazework;

namespace
{
// Shaders built by the running test, by name. The pointers are borrowed; m_Built owns the objects.
std::map<std::string, IntShader*> gShaders;

// Resolves the Fallback names of the shaders under test. It finds only shaders that Build has
// already registered, so a fallback has to be built before the shaders that name it.
IntShader* FindByName(const std::string& name, ShaderDependencyList*, bool)
{
    auto found = gShaders.find(name);
    return found == gShaders.end() ? nullptr : found->second;
}

// The fallback of the other shaders here: one subshader with one pass and no texture stage, which
// the device can hold.
const char* const kPlain = "Shader \"Test/Plain\" { SubShader { Pass { Color (0,1,0,1) } } }";

const char* const kPrograms = R"(Shader "Test/Programs" {
SubShader {
	Pass {
		Program "vp" { SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0); }
#endif
"
		} }
		Program "fp" { SubProgram "gles " { "!!GLES" } }
	}
}
Fallback "Test/Plain"
})";

class ShadersGLES11Test : public GLES11DeviceTest
{
protected:
    void SetUp() override
    {
        GLES11DeviceTest::SetUp();
        InitializePropertySheets();
        SetGlobalMaximumShaderLOD(INT_MAX);
        SetShaderLookupFunction(&FindByName);
    }
    void TearDown() override
    {
        // Shaders go before the property sheets and the device they were built with. Once m_Built
        // is cleared the pointers in gShaders are stale, so the map is emptied before anything can
        // look up a name.
        m_Built.clear();
        gShaders.clear();
        SetShaderLookupFunction(nullptr);
        CleanupPropertySheets();
        GLES11DeviceTest::TearDown();
    }
    // Parses the text for the ES 1.1 renderer, updates the active subshader, then takes ownership
    // and registers the name. Returns null when parsing fails, which the caller has to check. A
    // name used twice would replace the earlier entry in gShaders.
    IntShader* Build(const std::string& text)
    {
        ParserShader* parsed = nullptr;
        ShaderDependencyList dependencies;
        IntShader* shader = ParseShader(text.data(), text.size(), &dependencies, false, &parsed, m_Errors, kGfxRendererOpenGLES);
        // Deleted ahead of the null check, so a failed parse does not leak it; deleting a null
        // pointer does nothing.
        delete parsed;
        if (shader == nullptr)
            return nullptr;
        shader->UpdateActiveSubShader();
        m_Built.emplace_back(shader);
        gShaders[shader->name] = shader;
        return shader;
    }
    // Despite the name, the stages text may hold several SetTexture blocks, which all land in the
    // one pass.
    static std::string OneStage(const char* name, const char* properties, const char* stages)
    {
        return std::string("Shader \"") + name + "\" { Properties { " + properties + " } SubShader { Pass { " + stages +
               " } } Fallback \"Test/Plain\" }";
    }

    ShaderErrors m_Errors;
    std::vector<std::unique_ptr<IntShader> > m_Built;
};
}  // namespace

TEST_F(ShadersGLES11Test, SubShadersTheDeviceCannotHoldGiveWayToTheFallback)
{
    IntShader* plain = Build(kPlain);
    ASSERT_NE(nullptr, plain);
    ASSERT_EQ(1, plain->GetSubShaderCount());
    // Passes are compared by address: a shader that fell back holds this very object.
    const Pass* plainPass = plain->GetSubShader(0).GetPass(0);

    const std::string tooMany = [] {
        std::string stages;
        // The <= gives one stage more than there are units, for example nine stages for eight
        // units.
        for (int i = 0; i <= gGraphicsCaps.maxTexUnits; ++i)
            stages += "SetTexture [_MainTex] { combine texture * previous } ";
        return stages;
    }();
    const struct
    {
        const char* what;
        std::string text;
    } refused[] = {
        {"GPU programs", kPrograms},
        {"a three-source multiply-add stage",
         OneStage("Test/Madd", "_MainTex (\"Base\", 2D) = \"white\" {}", "SetTexture [_MainTex] { combine texture * primary + constant }")},
        {"a stage more than the units", OneStage("Test/Many", "_MainTex (\"Base\", 2D) = \"white\" {}", tooMany.c_str())},
        {"a cube map", OneStage("Test/Cube", "_Cube (\"Reflection\", Cube) = \"\" {}", "SetTexture [_Cube] { combine texture }")},
    };
    // With cube textures the device could hold the cube map case, and its expectation would no
    // longer apply.
    ASSERT_FALSE(gGraphicsCaps.hasCubeTextures);
    for (const auto& r : refused)
    {
        IntShader* shader = Build(r.text);
        ASSERT_NE(nullptr, shader) << r.what;
        // One subshader is left, the fallback's; the shader's own has been dropped.
        ASSERT_EQ(1, shader->GetSubShaderCount()) << r.what;
        EXPECT_EQ(plainPass, shader->GetSubShader(0).GetPass(0)) << r.what << ": the fallback's pass";
    }

    // The same stages within the device's reach keep their own subshader: a two-source stage,
    // and as many stages as there are units.
    std::string fits;
    for (int i = 0; i < gGraphicsCaps.maxTexUnits; ++i)
        fits += "SetTexture [_MainTex] { combine texture * previous } ";
    for (const std::string& text :
         {OneStage("Test/Modulate", "_MainTex (\"Base\", 2D) = \"white\" {}", "SetTexture [_MainTex] { combine texture * primary }"),
          OneStage("Test/Units", "_MainTex (\"Base\", 2D) = \"white\" {}", fits.c_str())})
    {
        IntShader* shader = Build(text);
        ASSERT_NE(nullptr, shader) << text;
        // Two subshaders: the shader's own at index 0, then the one from the fallback.
        ASSERT_EQ(2, shader->GetSubShaderCount()) << text;
        EXPECT_NE(plainPass, shader->GetSubShader(0).GetPass(0)) << text;
    }
}
