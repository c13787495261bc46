/*
 * Turns a fixed-function state into GLSL ES vertex and fragment text, links such a pair into a
 * program and feeds its uniforms. The three orderings decide which states may share a vertex
 * shader, a fragment shader or a program, so a field that changes the generated text has to take
 * part in the matching ordering. Combiner settings travel as packed words, built by the
 * MakeCombinerWord functions and unpacked again while the fragment text is written. Both
 * generators must declare the same varyings, or the pair does not link. Linking lists the active
 * uniforms once, and ApplyValues then uploads their values from that list.
 */
#include "Runtime/GfxDevice/opengles20/FixedFunctionStateGLES20.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- orderings of the caches

namespace
{
// Compares field by field; the first difference decides.
struct FieldCompare
{
    // Stays 0 while all fields are equal, then holds -1 or 1. Calls chain through the returned
    // reference, and their sequence is the sort order.
    int result = 0;
    template<class T>
    FieldCompare& operator()(T a, T b)
    {
        if (result == 0 && a != b)
            result = a < b ? -1 : 1;
        return *this;
    }
};

void CompareVertexHead(FieldCompare& c, const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b)
{
    c(bool(a.lightingEnabled), bool(b.lightingEnabled))(bool(a.specularEnabled), bool(b.specularEnabled));
    c(int(a.lightCount), int(b.lightCount))(bool(a.onlyDirectionalLights), bool(b.onlyDirectionalLights));
    c(a.lightType, b.lightType)(a.texUnitMatrix, b.texUnitMatrix);
    c(bool(a.useUniformInsteadOfVertexColor), bool(b.useUniformInsteadOfVertexColor));
    c(bool(a.useVertexColorAsAmbientAndDiffuse), bool(b.useVertexColorAsAmbientAndDiffuse));
    c(bool(a.useVertexColorAsEmission), bool(b.useVertexColorAsEmission));
}

// Fog mode and unit count come first because the loop needs equal counts on both sides. Only units
// in use are compared, up to the 8 the generators write, so values left in unused units do not
// split the cache.
void CompareUnits(FieldCompare& c, const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b,
                  bool combiners)
{
    c(int(a.fogMode), int(b.fogMode))(a.texUnitCount, b.texUnitCount);
    if (c.result)
        return;
    for (int i = 0; i < a.texUnitCount && i < 8; ++i)
    {
        c(bool(a.texUnitCube[i]), bool(b.texUnitCube[i]))(a.texUnitGen[i], b.texUnitGen[i]);
        if (combiners)
            c(uint32_t(a.texUnitColorCombiner[i]), uint32_t(b.texUnitColorCombiner[i]))(
                uint32_t(a.texUnitAlphaCombiner[i]), uint32_t(b.texUnitAlphaCombiner[i]));
    }
}

const char* const kMVP = "glstate_matrix_mvp";
const char* const kMV = "glstate_matrix_modelview0";

std::string Tex(int unit)
{
    return "glstate_matrix_texture" + std::to_string(unit);
}
}  // namespace

// Combiners and alpha test are left out because the vertex text does not depend on them; states
// that differ only there share one vertex shader.
bool FixedFunctionStateGLES20::LessForVertexShader::operator()(const FixedFunctionStateGLES20& a,
                                                                const FixedFunctionStateGLES20& b) const
{
    FieldCompare c;
    CompareVertexHead(c, a, b);
    CompareUnits(c, a, b, false);
    return c.result < 0;
}

// Lighting and vertex colour settings are missing on purpose: the fragment text only sees their
// result in v_color.
bool FixedFunctionStateGLES20::LessForFragmentShader::operator()(const FixedFunctionStateGLES20& a,
                                                                  const FixedFunctionStateGLES20& b) const
{
    FieldCompare c;
    CompareUnits(c, a, b, true);
    c(int(a.alphaTest), int(b.alphaTest));
    return c.result < 0;
}

// A program joins both shaders, so its key is the union of their fields.
bool FixedFunctionStateGLES20::LessForProgram::operator()(const FixedFunctionStateGLES20& a,
                                                           const FixedFunctionStateGLES20& b) const
{
    FieldCompare c;
    CompareVertexHead(c, a, b);
    CompareUnits(c, a, b, true);
    c(int(a.alphaTest), int(b.alphaTest));
    return c.result < 0;
}

// Bit 15 stays clear to mark the two-operand form, so op must be below 128. Values are not masked:
// sources must be 0 to 3 and modifiers 0 to 63. Op 2, source A 1, modifier A 0, source B 3,
// modifier B 1 and scale 1 give 0x01010207.
int32_t MakeCombinerWord(int op, int srcA, int modA, int srcB, int modB, int scale)
{
    return int32_t((uint32_t(scale) << 24) | (uint32_t(modA) << 18) | (uint32_t(srcA) << 16) | (uint32_t(op) << 8) |
                   (uint32_t(modB) << 2) | uint32_t(srcB));
}

// The 0x8000 bit marks the three-operand form, in which the op bits are split into a function, a
// selector and a source for C. Function 1, A from source 1, B from 2, C from 1 with selector 1,
// plain modifiers and scale 2 give 0x0201A902.
int32_t MakeCombinerWord3(int op3, int srcA, int modA, int srcB, int modB, int srcC, int selC, int scale)
{
    return int32_t((uint32_t(scale) << 24) | (uint32_t(modA) << 18) | (uint32_t(srcA) << 16) | 0x8000u |
                   (uint32_t(op3) << 13) | (uint32_t(selC) << 11) | (uint32_t(srcC) << 8) | (uint32_t(modB) << 2) |
                   uint32_t(srcB));
}

// ---- vertex text

std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateGLES20& s)
{
    const int units = std::min(std::max(s.texUnitCount, 0), 8);
    const int lights = std::min(int(s.lightCount), 4);
    // Point and spot lights and cube reflection need the eye-space position. The directional flag
    // must agree with the light types: a point or spot light under it would use an eyePosition
    // that main never declares.
    bool eyePosition = s.lightingEnabled && lights > 0 && !s.onlyDirectionalLights;
    for (int i = 0; i < units; ++i)
        if (s.texUnitGen[i] == kTexGenCubeReflect)
            eyePosition = true;

    std::string o;
    o += std::string("uniform highp mat4 ") + kMVP + ";\n";
    if (eyePosition)
        o += std::string("uniform highp mat4 ") + kMV + ";\n";
    o += "attribute highp vec4 _glesVertex;\n";
    o += "attribute mediump vec3 _glesNormal;\n";
    // The colour is either one uniform or an attribute; main copies whichever was declared into
    // vertexColor, so the rest of the text need not care.
    o += s.useUniformInsteadOfVertexColor ? "uniform lowp vec4 _glesFFColor;\n" : "attribute lowp vec4 _glesColor;\n";
    o += "varying lowp vec4 v_color;\n";
    if (s.fogMode > 0)
    {
        o += "uniform highp vec4 _glesFogParams;\n";
        o += "uniform lowp  vec4 _glesFogColor;\n";
        o += "varying lowp  vec4 _glesFogColorPreMul;\n";
        o += "varying lowp  vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < units; ++i)
    {
        const std::string n = std::to_string(i);
        o += std::string("attribute ") + (s.NeedTexUnitMatrix(i) ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" +
             n + ";\n";
        // The varying's type follows the kind of unit. The fragment generator makes the same tests
        // in the same order and must be changed along with this one.
        if (s.texUnitCube[i])
            o += "varying highp vec3 v_texCoord" + n + ";\n";
        else if (s.texUnitGen[i] == kTexGenObject)
            o += "varying highp vec4 v_texGenObjCoord" + n + ";\n";
        else
            o += "varying mediump vec2 v_texCoord" + n + ";\n";
        // These are the very cases in which main multiplies by the unit's matrix.
        if (s.texUnitCube[i] || s.texUnitGen[i] == kTexGenObject || s.NeedTexUnitMatrix(i))
            o += "uniform highp mat4 " + Tex(i) + ";\n";
    }

    // This piece of text is put into computeLighting and also gives the alpha. It may name
    // vertexColor, which is why the light functions take that as a parameter.
    const char* diffuse = s.useVertexColorAsAmbientAndDiffuse ? "vertexColor" : "_glesFrontMaterial.diffuse";
    if (s.lightingEnabled)
    {
        o += "struct LightModelParameters {\n"
             "    vec4 ambient;\n"
             "};\n"
             "struct MaterialParameters {\n"
             "    vec4 emission;\n"
             "    vec4 ambient;\n"
             "    vec4 diffuse;\n"
             "    vec4 specular;\n"
             "    float shininess;\n"
             "};\n"
             "uniform LightModelParameters _glesLightModel;\n"
             "uniform MaterialParameters _glesFrontMaterial;\n";
        if (lights > 0)
        {
            o += "struct LightSourceParameters {\n"
                 "    vec4 diffuse;\n"
                 "    vec4 position;\n"
                 "    vec3 spotDirection;\n"
                 "    vec4 atten;\n"
                 "};\n";
            o += "uniform vec4 glstate_lightmodel_ambient;\n";
            // All four light slots are declared whatever the count; main reads only those in use.
            for (int k = 0; k < 4; ++k)
            {
                const std::string n = std::to_string(k);
                o += "uniform vec4 vireo_LightColor" + n + ";\n";
                o += "uniform vec4 vireo_LightPosition" + n + ";\n";
                o += "uniform vec4 glstate_light" + n + "_spotDirection;\n";
                o += "uniform vec4 vireo_LightAtten" + n + ";\n";
            }
            o += "uniform mat3 _glesNormalMatrix;\n";

            // Subtracts two homogeneous points without dividing. With both w at 1, from (1,0,0) to
            // (4,0,0) gives (3,0,0); a target with w of 0 is taken as a pure direction.
            o += "\nvec3 direction (vec4 from, vec4 to)\n"
                 "{\n"
                 "    return (to.xyz * from.w - from.xyz * to.w);\n"
                 "}\n";
            o += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n"
                 "{\n"
                 "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
                 "    vec3 color = NdotL * ";
            o += diffuse;
            o += ".rgb * light.diffuse.rgb;\n";
            // The viewer is taken to look along the eye-space z axis, so the half vector needs no
            // eye position. Faces turned away from the light get no highlight.
            if (s.specularEnabled)
                o += "    if (NdotL > 0.0)\n"
                     "    {\n"
                     "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n"
                     "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
                     "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
                     "light.diffuse.rgb;\n"
                     "    }\n";
            o += "    return color;\n"
                 "}\n";
            // The light position serves directly as the direction and is not normalised here, so
            // it has to arrive with unit length.
            o += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n"
                 "{\n"
                 "    vec3 dirToLight = light.position.xyz;\n"
                 "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n"
                 "}\n";
            // Shared by the point and spot functions. The squared distance must be taken before
            // dirToLight is normalised, which each function does right after. An atten.z of 0.25
            // at distance 2 gives 1 / (1 + 1) = 0.5.
            static const char kSharedHead[] = "{\n"
                                              "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                                              "    float distSqr = dot(dirToLight, dirToLight);\n"
                                              "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
            o += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
                 "vertexColor)\n";
            o += kSharedHead;
            o += "    dirToLight *= inversesqrt(distSqr);\n"
                 "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n"
                 "}\n";
            o += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
                 "vertexColor)\n";
            o += kSharedHead;
            // The cone fades in from the cosine atten.x at the rate atten.y: with 0.5 and 4, a rho
            // of 0.625 gives 0.5 and 0.75 gives full light. Since dirToLight runs from vertex to
            // light, spotDirection has to point back towards the light as well.
            o += "    dirToLight *= inversesqrt(distSqr);\n"
                 "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
                 "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
                 "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
                 "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, "
                 "1.0);\n"
                 "}\n";
        }
    }

    o += "\nvoid main()\n"
         "{\n";
    o += std::string("    gl_Position = ") + kMVP + " * _glesVertex;\n";
    o += s.useUniformInsteadOfVertexColor ? "    vec4 vertexColor = _glesFFColor;\n"
                                          : "    vec4 vertexColor = _glesColor;\n";
    if (eyePosition)
        o += std::string("    highp vec4 eyePosition  = ") + kMV + " * _glesVertex;\n";

    for (int i = 0; i < units; ++i)
    {
        const std::string n = std::to_string(i);
        if (s.texUnitCube[i])
        {
            o += "    v_texCoord" + n + " = vec3(" + Tex(i) + " * _glesMultiTexCoord" + n + ");\n";
            // The transformed coordinate is taken as the normal and then replaced by the reflected
            // view vector. The inner braces let several units each declare their own n.
            if (s.texUnitGen[i] == kTexGenCubeReflect)
                o += "{\n"
                     "    vec3 n = v_texCoord" + n + ".xyz;\n"
                     "    v_texCoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, n);\n"
                     "}\n";
        }
        else if (s.texUnitGen[i] == kTexGenObject)
            o += "    v_texGenObjCoord" + n + " = (" + Tex(i) + " * _glesMultiTexCoord" + n + ").xyzw;\n";
        else if (s.NeedTexUnitMatrix(i))
        {
            o += "    vec4 tmpTexCoord" + n + " = (" + Tex(i) + " * _glesMultiTexCoord" + n + ").xyzw;\n";
            // A projected matrix is divided per vertex here, whereas object coordinates are passed
            // on with all four components and divided per pixel.
            o += "    v_texCoord" + n + " = tmpTexCoord" + n +
                 (s.IsTexUnitMatrixProjected(i) ? ".xy / tmpTexCoord" + n + ".w;\n" : std::string(".xy;\n"));
        }
        else
            o += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xy;\n";
    }

    if (s.fogMode > 0 && s.fogMode <= 3)
    {
        // _glesFogVar is the share of the surface colour that is kept. Its alpha is forced to 1,
        // which leaves the surface alpha unchanged and makes the fog's own alpha share zero.
        static const char kFogVar[] = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
        // Mode 3 squares the scaled depth before the power of two, so a scaled depth of 2 keeps
        // 1/16, while mode 2 would keep 1/4. Mode 1 is linear: with params z at -0.1 and w at 2, a
        // depth of 15 keeps 0.5.
        if (s.fogMode == 3)
        {
            o += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n"
                 "    _patchFog = _patchFog * _patchFog;\n";
            o += kFogVar;
        }
        else if (s.fogMode == 2)
        {
            o += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
            o += kFogVar;
        }
        else
            o += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
                 "_glesFogVar.a = 1.0;\n";
        // Weighting the fog colour per vertex leaves the fragment shader one multiply and one add.
        o += "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    }

    if (!s.lightingEnabled)
        o += "    v_color = vertexColor;\n";
    else
    {
        const char* emission = s.useVertexColorAsEmission ? "vertexColor" : "_glesFrontMaterial.emission";
        const char* ambient = s.useVertexColorAsAmbientAndDiffuse ? "vertexColor" : "_glesFrontMaterial.ambient";
        o += std::string("    vec3 color        = ") + emission + ".rgb + " + ambient +
             ".rgb * _glesLightModel.ambient.rgb;\n";
        if (lights > 0)
        {
            o += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            // The light type is fixed in the text, not tested at run time, which is why it belongs
            // to the cache key. Type 1 is directional, 0 is spot and other values are point
            // lights.
            for (int k = 0; k < lights; ++k)
            {
                const std::string n = std::to_string(k);
                o += "    LightSourceParameters light" + n + ";\n";
                o += "    light" + n + ".diffuse = vireo_LightColor" + n + ";\n";
                o += "    light" + n + ".position = vireo_LightPosition" + n + ";\n";
                o += "    light" + n + ".spotDirection = glstate_light" + n + "_spotDirection.xyz;\n";
                o += "    light" + n + ".atten = vireo_LightAtten" + n + ";\n";
                const int type = s.GetLightType(k);
                if (type == 1)
                    o += "    color += computeDirLight(light" + n + ", eyeNormal, vertexColor);\n";
                else if (type == 0)
                    o += "    color += computeSpotLight(light" + n + ", eyePosition, eyeNormal, vertexColor);\n";
                else
                    o += "    color += computePointLight(light" + n + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Alpha comes from the diffuse colour alone; lights do not add to it.
        o += std::string("    float alpha = ") + diffuse + ".a;\n";
        o += "    v_color = vec4(color, alpha);\n";
    }
    o += "}\n";
    return o;
}

// ---- fragment text

void WriteCombinerSource(std::string& o, int unit, const char* target, int modifier, int source)
{
    o += "(";
    if (modifier == 2 || modifier == 3)
        o += "vec4(1.0) - ";
    switch (source)
    {
    case kCombinerSrcPrevious: o += "prev"; break;
    case kCombinerSrcTexture: o += "texture"; break;
    case kCombinerSrcConstant: o += "_glesTextureEnvColor" + std::to_string(unit); break;
    case kCombinerSrcPrimary: o += "v_color"; break;
    default:
        // An unknown source is logged and read as white, so the text still forms a valid
        // expression.
        PrintConsole("Error: Unsupported combiner source %d\n", source);
        o += "vec4(1.0)";
        break;
    }
    o += ")";
    if (modifier > 3)
        return;
    // An empty target means all four components at once. For ".a" the modifier's choice between
    // colour and alpha makes no difference.
    const bool alpha = modifier == 1 || modifier == 3;
    if (target[0] == 0)
        o += alpha ? ".aaaa" : ".rgba";
    else if (std::strcmp(target, ".rgb") == 0)
        o += alpha ? ".aaa" : ".rgb";
    else
        o += ".a";
}

// Writes one assignment to color or to the part of it named by target, which is ".rgb", ".a" or
// empty for all four components.
void WriteCombinerLine(std::string& o, int unit, uint32_t word, const char* target)
{
    const bool three = (word >> 15) & 1;
    const int op = three ? int((word >> 13) & 3) : int((word >> 8) & 0x7F);
    const bool dot3 = !three && (op == kCombinerDot3 || op == kCombinerDot3RGBA);
    // A dot product fills all four components, so the colour line writes the whole vec4 and an
    // alpha line with the same kind of op is dropped.
    if (dot3)
    {
        if (std::strcmp(target, ".a") == 0)
            return;
        target = "";
    }
    const char* typeName = target[0] == 0 ? "vec4" : (std::strcmp(target, ".rgb") == 0 ? "vec3" : "float");
    const int srcA = int((word >> 16) & 3), modA = int((word >> 18) & 0x3F);
    const int srcB = int(word & 3), modB = int((word >> 2) & 0x3F);
    // The C selector is stored in two bits and turned into a modifier: 0 becomes 1, alpha, and 1
    // becomes 3, one minus alpha.
    const int srcC = int((word >> 8) & 3), modC = int((word >> 11) & 3) * 2 + 1;
    const int scale = int(word >> 24);

    // These append to the text directly, so the order of the calls below is the order of the
    // operands in the shader.
    auto A = [&](const char* t) { WriteCombinerSource(o, unit, t, modA, srcA); };
    auto B = [&](const char* t) { WriteCombinerSource(o, unit, t, modB, srcB); };
    auto C = [&](const char* t) { WriteCombinerSource(o, unit, t, modC, srcC); };

    o += "        color";
    o += target;
    o += " = ";
    if (three)
    {
        int op3 = op;
        // Function 2 has no counterpart here; it is reported and drawn as a blend.
        if (op3 == 2)
        {
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
            op3 = kCombinerLerp;
        }
        if (op3 == kCombinerLerp)
        {
            // mix takes the value for weight 0 first, hence B before A: the result is A * C.a + B
            // * (1 - C.a). With A at 1, B at 0 and C.a at 0.25 that is 0.25.
            o += "mix(";
            B(target);
            o += ", ";
            A(target);
            o += ", ";
            C(".a");
            o += ")";
        }
        else
        {
            o += "(";
            A(target);
            o += " * ";
            C(target);
            o += op3 == kCombinerMulAdd ? " + " : " - ";
            B(target);
            o += ")";
        }
    }
    else
    {
        switch (op)
        {
        case kCombinerReplace: A(target); break;
        case kCombinerModulate:
            A(target);
            o += " * ";
            B(target);
            break;
        case kCombinerAdd:
        case kCombinerSubtract:
            // Sums are bracketed so that a scale appended at the end multiplies the whole of them
            // and not just B.
            o += "(";
            A(target);
            o += op == kCombinerAdd ? " + " : " - ";
            B(target);
            o += ")";
            break;
        case kCombinerAddSigned:
            o += "(";
            A(target);
            o += " + ";
            B(target);
            o += std::string(" - ") + typeName + "(0.5)";
            o += ")";
            break;
        case kCombinerDot3:
            // Each operand is moved from 0..1 to -1..1, and the two factors of 2 become the 4. Two
            // operands of (0.5, 0.5, 1) give 4 * 0.25 = 1. In this form alpha comes from operand
            // A; the RGBA form below spreads the product over all four.
            o += "vec4(vec3(4.0 * dot(";
            A(".rgb");
            o += " - vec3(0.5), ";
            B(".rgb");
            o += " - vec3(0.5))), ";
            A(".a");
            o += ")";
            break;
        case kCombinerDot3RGBA:
            o += "vec4(4.0 * dot(";
            A(".rgb");
            o += " - vec3(0.5), ";
            B(".rgb");
            o += " - vec3(0.5)))";
            break;
        default:
            // Unsupported ops are reported and written as white of the right type, which keeps the
            // assignment valid.
            ErrorString("Error: Unsupported combiner operation " + std::to_string(op) + "\n");
            o += std::string(typeName) + "(1.0)";
            break;
        }
    }
    if (scale != 1)
        o += " * float(" + std::to_string(scale) + ".0)";
    o += ";\n";
}

std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateGLES20& s)
{
    const int units = std::min(std::max(s.texUnitCount, 0), 8);
    // A test that is off or passes everything needs neither the reference uniform nor a discard.
    const bool alphaTest = s.alphaTest != kFuncDisabled && s.alphaTest != kFuncAlways;
    std::string o = "varying lowp vec4 v_color;\n";
    if (alphaTest)
        o += "uniform lowp float _glesAlphaTestReference;\n";
    if (s.fogMode > 0)
    {
        o += "varying lowp vec4 _glesFogColorPreMul;\n";
        o += "varying lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < units; ++i)
    {
        const std::string n = std::to_string(i);
        if (s.texUnitCube[i])
            o += "varying highp vec3 v_texCoord" + n + ";\n";
        else if (s.texUnitGen[i] == kTexGenObject)
            o += "varying highp vec4 v_texGenObjCoord" + n + ";\n";
        else
            o += "varying mediump vec2 v_texCoord" + n + ";\n";
        o += (s.texUnitCube[i] ? "uniform samplerCube u_sampler" : "uniform sampler2D u_sampler") + n + ";\n";
        o += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    o += "\nvoid main()\n"
         "{\n"
         "    lowp vec4 color = v_color;\n";
    // The divided coordinate takes the name v_texCoord that other units have as a varying, so the
    // sampling line below is the same for both.
    for (int i = 0; i < units; ++i)
        if (!s.texUnitCube[i] && s.texUnitGen[i] == kTexGenObject)
        {
            const std::string n = std::to_string(i);
            o += "\thighp vec2 v_texCoord" + n + " = v_texGenObjCoord" + n + ".xy / v_texGenObjCoord" + n + ".w;\n";
        }
    for (int i = 0; i < units; ++i)
    {
        const std::string n = std::to_string(i);
        // Each unit gets its own block because texture and prev are declared anew for every one.
        o += "    {\n        /* Combiner " + n + " */\n";
        o += std::string("        lowp vec4 texture = ") + (s.texUnitCube[i] ? "textureCube" : "texture2D") +
             "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // The first unit starts from the lit colour, later ones from the result so far. The copy
        // matters: the alpha line still reads the old value after the colour line has changed
        // color.
        o += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        const uint32_t colorWord = uint32_t(s.texUnitColorCombiner[i]);
        const uint32_t alphaWord = uint32_t(s.texUnitAlphaCombiner[i]);
        // Equal words are written as one four-component line. Otherwise colour must come before
        // alpha, since a dot product in the colour word also writes alpha, which the alpha line
        // then replaces.
        if (colorWord != alphaWord)
        {
            WriteCombinerLine(o, i, colorWord, ".rgb");
            WriteCombinerLine(o, i, alphaWord, ".a");
        }
        else
            WriteCombinerLine(o, i, colorWord, "");
        o += "    }\n";
    }
    o += s.fogMode > 0 ? "    gl_FragColor = color * _glesFogVar + _glesFogColorPreMul;\n"
                       : "    gl_FragColor = color;\n";
    if (alphaTest)
    {
        if (s.alphaTest == kFuncNever)
            o += "        discard;\n";
        else
        {
            // Indexed by compare function, but holding the opposite comparison, because the text
            // says when to discard: entry 4 is ">", so alpha at or below the reference passes.
            static const char* const kDiscard[] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
            o += std::string("    if (color.a ") + (s.alphaTest >= 2 && s.alphaTest <= 7 ? kDiscard[s.alphaTest] : "") +
                 "_glesAlphaTestReference)\n";
            o += "        discard;\n";
        }
    }
    o += "}\n";
    return o;
}

// ---- program

void UploadValueParams(GpuProgramParamLayout& layout, UniformCacheGLES20& cache, const Glazework::PropertySheet* sheet)
{
    ShaderPropertySource& source = GetShaderPropertySource();
    for (const GpuProgramParamLayout::ValueParameter& p : layout.GetValueParams().GetValueParameters())
    {
        if (p.rowCount == 1 && p.arraySize == 1)
        {
            if (p.colCount == 1)
            {
                const float f = source.LookupFloat(sheet, p.name);
                cache.Set(p.index, 1, &f);
            }
            else
                cache.Set(p.index, p.colCount, source.LookupVector(sheet, p.name));
            continue;
        }
        int count = 0;
        const float* m = source.LookupFloatArray(sheet, p.name, 16, &count);
        // Starting from identity means that an array with fewer than 16 floats leaves the
        // remaining elements at their identity values. Longer arrays are cut to 16.
        float full[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(full, m, sizeof(float) * size_t(std::min(count, 16)));
        if (p.rowCount == 3 && p.colCount == 3)
        {
            // Takes the upper left 3x3 of a matrix stored by columns, skipping every fourth
            // element.
            const float m3[9] = {full[0], full[1], full[2], full[4], full[5], full[6], full[8], full[9], full[10]};
            gGL.UniformMatrix3fv(p.index, 1, GL_FALSE, m3);
        }
        else
            gGL.UniformMatrix4fv(p.index, 1, GL_FALSE, full);
    }
}

FixedFunctionProgramGLES20::FixedFunctionProgramGLES20(GLuint vertexShader, GLuint fragmentShader)
    : m_Program(0), m_VertexShader(vertexShader), m_FragmentShader(fragmentShader)
{
    Link();
}

// Only the program is deleted here; the two shaders passed in are not.
FixedFunctionProgramGLES20::~FixedFunctionProgramGLES20()
{
    if (m_Program)
        gGL.DeleteProgram(m_Program);
}

void FixedFunctionProgramGLES20::Link()
{
    // m_Program then stays 0, and ApplyValues does nothing.
    if (!gGraphicsCaps.hasGlslPrograms)
        return;
    m_Program = gGL.CreateProgram();
    // Attribute locations take effect only at link time, so they are bound before LinkProgram.
    // Position, colour and normal get 0 to 2, and texture coordinates start at 3. With 8
    // attributes available, units 0 to 4 get fixed places and the others are left to the linker.
    static const char* const kNames[] = {"_glesVertex", "_glesColor", "_glesNormal"};
    for (int i = 0; i < 3; ++i)
        if (i < gGraphicsCaps.maxVertexAttribs)
            gGL.BindAttribLocation(m_Program, GLuint(i), kNames[i]);
    for (int i = 0; i < 8; ++i)
        if (3 + i < gGraphicsCaps.maxVertexAttribs)
            gGL.BindAttribLocation(m_Program, GLuint(3 + i), ("_glesMultiTexCoord" + std::to_string(i)).c_str());
    gGL.AttachShader(m_Program, m_VertexShader);
    gGL.AttachShader(m_Program, m_FragmentShader);
    gGL.LinkProgram(m_Program);
    GLint status = 0;
    gGL.GetProgramiv(m_Program, GL_LINK_STATUS, &status);
    if (!status)
    {
        // The log has to be read before the program is deleted. The zero afterwards marks this
        // object as unusable.
        PrintGLSLInfoLog(m_Program, true, nullptr);
        gGL.DeleteProgram(m_Program);
        m_Program = 0;
        return;
    }
    // Uniform1i acts on the current program. Sampler i always reads texture unit i, so this is set
    // once and not again per draw.
    UseGLProgramGLES20(m_Program);
    for (int i = 0; i < 8; ++i)
    {
        const GLint location = gGL.GetUniformLocation(m_Program, ("u_sampler" + std::to_string(i)).c_str());
        if (location != -1)
            gGL.Uniform1i(location, i);
    }
    GLint count = 0;
    gGL.GetProgramiv(m_Program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint u = 0; u < count; ++u)
    {
        char name[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gGL.GetActiveUniform(m_Program, GLuint(u), sizeof(name) - 1, &length, &size, &type, name);
        // GL reports the length without the terminator, and the cap keeps the write inside the
        // array.
        name[std::min<GLsizei>(length, sizeof(name) - 1)] = 0;
        // The location is looked up by the GLSL name, while the parameter is stored under the
        // property name if there is one, as that is what the values are searched by.
        const GLint location = gGL.GetUniformLocation(m_Program, name);
        const char* property = GetGLSLStatePropertyName(name);
        const char* paramName = property ? property : name;
        switch (type)
        {
        case GL_FLOAT: m_Params.AddVectorParam(location, 1, paramName, nullptr); break;
        case GL_FLOAT_VEC2: m_Params.AddVectorParam(location, 2, paramName, nullptr); break;
        case GL_FLOAT_VEC3: m_Params.AddVectorParam(location, 3, paramName, nullptr); break;
        case GL_FLOAT_VEC4: m_Params.AddVectorParam(location, 4, paramName, nullptr); break;
        case GL_FLOAT_MAT3: m_Params.AddMatrixParam(location, paramName, 3, 3, nullptr); break;
        case GL_FLOAT_MAT4: m_Params.AddMatrixParam(location, paramName, 4, 4, nullptr); break;
        // Other types, among them the samplers set above, get no parameter.
        default: break;
        }
    }
    // The cache is created from the parameter list, so this comes after the last uniform was
    // added.
    m_Params.Bake();
    m_Cache.Create(m_Params, -1, -1);
}

// Makes the program current first, as the uploads depend on it. After a failed link it returns
// without touching GL.
void FixedFunctionProgramGLES20::ApplyValues(const Glazework::PropertySheet* sheet)
{
    if (!m_Program)
        return;
    UseGLProgramGLES20(m_Program);
    UploadValueParams(m_Params, m_Cache, sheet);
}
