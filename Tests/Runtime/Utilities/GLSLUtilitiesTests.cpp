/*
 * Runs PatchGLSLFog on small shader pairs and compares the rewritten text, then checks the string
 * helpers that go with it. The patch edits both sources in place, so each test copies the
 * constants into fresh strings first. The vertex side computes a fog factor from gl_Position.z and
 * passes it on in a varying; the fragment side redirects its colour output to a temporary and
 * blends that with the fog. The mode number picks the formula, and the last argument picks
 * per-vertex or per-fragment blending.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Utilities/GLSLUtilities.h"

namespace
{
// The vertex source opens with two directives and the fragment source with none, so the two show
// both insertion points: declarations go after leading directives, or at the very start.
const char kVertex[] = "#version 100\n#define X\nattribute vec4 v;\nvoid main()\n{\n  gl_Position = v;\n}\n";
const char kFragment[] = "void main()\n{\n  gl_FragColor = vec4(1.0);\n}\n";

TEST(PatchGLSLFog, PerFragmentLinearFog)
{
    std::string vs = kVertex, fs = kFragment;
    ASSERT_TRUE(PatchGLSLFog(vs, fs, 1, false));
    EXPECT_EQ("#version 100\n#define X\n"
              "uniform highp vec4 _vireo_FogParams;\nvarying lowp float _vireo_FogVar;\n"
              "attribute vec4 v;\nvoid main()\n{\n  gl_Position = v;\n"
              "  _vireo_FogVar = clamp (_vireo_FogParams.z * gl_Position.z + _vireo_FogParams.w, 0.0, 1.0);\n}\n",
              vs);
    EXPECT_EQ("uniform lowp vec4 _vireo_FogColor;\nvarying lowp float _vireo_FogVar;\n"
              "void main()\n{\n  lowp vec4 _patchFragColor;\n_patchFragColor = vec4(1.0);\n"
              "  _patchFragColor.rgb = mix (_vireo_FogColor.rgb, _patchFragColor.rgb, _vireo_FogVar); "
              "gl_FragColor = _patchFragColor;\n}\n",
              fs);
}

TEST(PatchGLSLFog, PerVertexExponentialSquaredFog)
{
    std::string vs = kVertex, fs = kFragment;
    ASSERT_TRUE(PatchGLSLFog(vs, fs, 3, true));
    // Exponential squared fog is exp2(-(x * z)^2), so the product is multiplied by itself before
    // the exponent. The factor's alpha is forced to 1.0, which makes the premultiplied fog
    // colour's alpha zero and leaves the fragment's own alpha unchanged by the multiply-add.
    EXPECT_NE(std::string::npos,
              vs.find("  gl_Position = v;\n"
                      "  float _patchFog = _vireo_FogParams.x * gl_Position.z;\n"
                      "  _patchFog = _patchFog * _patchFog;\n"
                      "  _vireo_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _vireo_FogVar.a = 1.0;\n"
                      "  _vireo_FogColorPreMul = _vireo_FogColor * (vec4(1.0)-_vireo_FogVar);\n"));
    EXPECT_NE(std::string::npos, vs.find("varying lowp vec4 _vireo_FogColorPreMul;\n"));
    EXPECT_NE(std::string::npos,
              fs.find("  _patchFragColor = _patchFragColor * _vireo_FogVar + _vireo_FogColorPreMul; "
                      "gl_FragColor = _patchFragColor;\n"));
}

TEST(PatchGLSLFog, CasesAsATable)
{
    // Rows with ok false cover a vertex shader that never writes gl_Position, a write with no
    // semicolon, a main with no closing brace, and a fragment shader with no colour output or no
    // closing brace.
    struct Case
    {
        const char* vertex;
        const char* fragment;
        int mode;
        bool perVertex;
        bool ok;
        const char* vertexHas;
        const char* fragmentHas;
    } cases[] = {
        // Exponential uses the y parameter once.
        {kVertex, kFragment, 2, false, true, "_vireo_FogParams.y * gl_Position.z;\n", "lowp vec4 _patchFragColor;"},
        // Mode 0: declarations and blend, no vertex computation.
        {kVertex, kFragment, 0, false, true, "gl_Position = v;\n}\n", "mix (_vireo_FogColor.rgb"},
        // From version 150 on, out/in replace varying.
        {"#version 150\nvoid main()\n{\n  gl_Position = vec4(0.0);\n}\n", "#version 150\nvoid main(){ gl_FragColor = vec4(0.0);\n}\n",
         1, true, true, "out lowp vec4 _vireo_FogVar;", "in lowp vec4 _vireo_FogVar;"},
        // Two writes: both renamed, the blend only after the first.
        {kVertex, "void main()\n{\n  gl_FragColor = vec4(1.0);\n  gl_FragColor = vec4(0.5);\n}\n", 1, false, true,
         "", "_patchFragColor = vec4(0.5);"},
        {kVertex, "void main()\n{\n  gl_FragData[0] = vec4(1.0);\n}\n", 1, false, true, "",
         "gl_FragData[0] = _patchFragColor;"},
        {"void main() { }\n", kFragment, 1, false, false, "", ""},
        {"void main() { gl_Position = v }", kFragment, 1, false, false, "", ""},
        {"void main() { gl_Position = v;", kFragment, 1, false, false, "", ""},
        {kVertex, "void main() { }\n", 1, false, false, "", ""},
        {kVertex, "void main() { gl_FragColor = x;", 1, false, false, "", ""},
    };
    for (const Case& c : cases)
    {
        std::string vs = c.vertex, fs = c.fragment;
        EXPECT_EQ(c.ok, PatchGLSLFog(vs, fs, c.mode, c.perVertex)) << c.vertex << c.fragment;
        // A failed patch promises nothing here about the text it leaves, so the searches are
        // skipped.
        if (!c.ok)
            continue;
        EXPECT_NE(std::string::npos, vs.find(c.vertexHas)) << vs;
        EXPECT_NE(std::string::npos, fs.find(c.fragmentHas)) << fs;
    }
}

TEST(PatchGLSLFog, TwoWritesBlendAfterTheFirstOnly)
{
    std::string vs = kVertex;
    std::string fs = "void main()\n{\n  gl_FragColor = vec4(1.0);\n  gl_FragColor = vec4(0.5);\n}\n";
    ASSERT_TRUE(PatchGLSLFog(vs, fs, 1, false));
    const size_t blend = fs.find("mix (");
    EXPECT_LT(fs.find("_patchFragColor = vec4(1.0);"), blend);
    // If the blend were missing, its position would be npos and this check would fail, as no
    // position is greater.
    EXPECT_GT(fs.find("_patchFragColor = vec4(0.5);"), blend);
}

TEST(GLSLUtilities, VaryingRoomAndArrayNames)
{
    std::string six, seven;
    for (int i = 0; i < 6; ++i)
        six += "varying vec4 a" + std::to_string(i) + ";\n";
    seven = six + "varying vec4 b;\n";
    // Per-vertex fog declares two varyings: 6 + 2 fits a limit of 8, while 7 + 2 does not.
    EXPECT_TRUE(HasRoomForFogVaryings(six, 8));
    EXPECT_FALSE(HasRoomForFogVaryings(seven, 8));

    bool suffix = false;
    // Either the [0] ending or a size above 1 marks an array, and the flag tells which. It is
    // written on the second call too, going from true back to false. A bare [0] has no name before
    // the bracket and is refused.
    EXPECT_TRUE(IsUniformArrayName("lights[0]", 9, 1, &suffix));
    EXPECT_TRUE(suffix);
    EXPECT_TRUE(IsUniformArrayName("color", 5, 4, &suffix));
    EXPECT_FALSE(suffix);
    EXPECT_FALSE(IsUniformArrayName("[0]", 3, 1, &suffix));

    std::string text = "aXbXc";
    // The replacement contains the searched text, so the search has to resume after what it
    // inserted or it would never end.
    ReplaceAllInString(text, "X", "XX");
    EXPECT_EQ("aXXbXXc", text);
}
}  // namespace
