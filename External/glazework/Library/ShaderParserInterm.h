#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

class ShaderErrors;

// The records the grammar fills while it reads one shader text: plain data, owned top-down by
// the parse result, converted into the runtime shader model once the parse has succeeded.
namespace Glazework
{
// A number that may come from a material property (-1: a literal).
struct ParserValue
{
    float value = 0.0f;
    int property = -1;
    ParserValue() = default;
    ParserValue(float v, int p) : value(v), property(p) {}
};

// A colour as the render state stores it: four components and a whole-colour property.
struct ParserColorValue
{
    ParserValue components[4] = {ParserValue(0, -1), ParserValue(0, -1), ParserValue(0, -1), ParserValue(1, -1)};
    int property = -1;
};

// A colour literal or property reference as written.
struct ParserColor
{
    std::string name;
    ParserColorValue color;
};

// Which mesh channel feeds which of the 29 vertex input targets.
struct ParserChannelBindings
{
    enum
    {
        kTargetCount = 29
    };
    int channel[kTargetCount];
    uint32_t targetMask;
    uint32_t channelMask;

    ParserChannelBindings() { Reset(); }
    void Reset();
    // With validate set, a pair outside the valid ones is reported (line 0) and not stored.
    void Bind(int sourceChannel, int target, bool validate, ShaderErrors* errors);
    void Merge(const ParserChannelBindings& other);
    static bool IsValidPair(int sourceChannel, int target);
};

typedef std::map<int, int> ParserTagMap;

// The inheritable render state of a Category, SubShader or Pass block.
struct ParserState
{
    std::string name;
    int zTest = 4;
    int alphaTestFunc = 0;
    ParserValue alphaTestRef;
    ParserValue shininess;
    int cull = 2;
    bool zWrite = true;
    bool lighting = false;
    bool alphaToMask = false;
    int blendSrc = 1, blendDst = 0;
    int blendSrcAlpha = 1, blendDstAlpha = 0;
    int blendOp = 0, blendOpAlpha = 0;
    int colorMask = 15;
    ParserColorValue constantColor;
    ParserColorValue diffuse;
    ParserColorValue ambient;
    ParserColorValue specular;
    ParserColorValue emission;
    bool separateSpecular = false;
    int stencilPass = 0, stencilFail = 0, stencilZFail = 0;
    int stencilComp = 8;
    int stencilPassFront = 0, stencilFailFront = 0, stencilZFailFront = 0, stencilCompFront = 8;
    int stencilPassBack = 0, stencilFailBack = 0, stencilZFailBack = 0, stencilCompBack = 8;
    uint8_t stencilReadMask = 255, stencilWriteMask = 255;
    ParserValue stencilRef;
    ParserValue fogStart;
    ParserValue fogEnd;
    ParserValue fogDensity;
    ParserColorValue fogColor;
    int fogMode = -1;
    float offsetFactor = 0.0f, offsetUnits = 0.0f;
    int colorMaterial = 0;
    ParserChannelBindings bindings;
    ParserTagMap tags;
    int lod = 0;

    void CopyMaterialFrom(const ParserState& s);
    void CopyFogFrom(const ParserState& s);
    void CopyStencilFrom(const ParserState& s);
};

// One entry of the Properties block.
struct ParserProperty
{
    enum Kind
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4
    };
    std::string name;
    std::string description;
    int kind = kVector;
    int flags = 0;
    float values[4] = {0, 0, 0, 0};
    std::string textureMatrix;
    std::string defaultTexture;
    int dimension = 5;
    int texGen = 0;
};

struct ParserTextureStage
{
    int texture = -1;
    int matrix = -1;
    uint32_t colorCombiner = 0x01010000;
    uint32_t alphaCombiner = 0x01050004;
    ParserColorValue constantColor;
    bool hasConstantColor = false;

    ParserTextureStage() { constantColor.components[3] = ParserValue(0, -1); }
};

struct ParserSubProgram
{
    struct VectorParam
    {
        std::string name;
        int index, dimension;
    };
    struct MatrixParam
    {
        std::string name;
        int index, rowCount;
    };
    struct TextureParam
    {
        std::string name;
        int index, samplerIndex, dimension;
    };
    struct NameIndex
    {
        std::string name;
        int index;
    };
    struct ConstantBuffer
    {
        std::string name;
        std::vector<MatrixParam> matrixParams;
        std::vector<VectorParam> vectorParams;
        int size;
    };

    std::string source;
    ParserChannelBindings bindings;
    ShaderKeywordSet keywords;
    std::vector<VectorParam> vectorParams;
    std::vector<MatrixParam> matrixParams;
    std::vector<TextureParam> textureParams;
    std::vector<NameIndex> bufferParams;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<NameIndex> constantBufferBindings;

    ParserSubProgram()
    {
        vectorParams.reserve(8);
        matrixParams.reserve(4);
        textureParams.reserve(4);
    }
    void SetSource(const char* text) { source = text; }
    void AddVectorParam(int index, int dimension, const char* name);
    void AddMatrixParam(int index, const char* name, int rowCount);
    void AddTextureParam(int index, const char* name, int dimension, int samplerIndex);
    void AddBufferParam(int index, const char* name);
    void AddConstantBuffer(const char* name, int size);
    void AddConstantBufferBinding(const char* name, int index);
    void SetKeywords(const std::vector<std::string>& names);
};

struct ParserProgram
{
    std::vector<ParserSubProgram*> subPrograms;
    ParserProgram() = default;
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;
    ~ParserProgram();
};

enum
{
    kProgramSlotCount = 6
};

struct ParserBasePass
{
    enum Kind
    {
        kPass = 0,
        kUsePass = 1,
        kGrabPass = 2
    };
    int kind;
    explicit ParserBasePass(int k) : kind(k) {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    virtual ~ParserBasePass() {}
};

struct ParserPass : ParserBasePass
{
    ParserState state;
    std::vector<ParserTextureStage> textureStages;
    ParserProgram* programs[kProgramSlotCount] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

    explicit ParserPass(const ParserState& s) : ParserBasePass(kPass), state(s) {}
    ~ParserPass() override;
};

struct ParserUsePass : ParserBasePass
{
    std::string passName;
    explicit ParserUsePass(const char* name) : ParserBasePass(kUsePass), passName(name) {}
};

struct ParserGrabPass : ParserBasePass
{
    std::string name;
    std::string textureName;
    ParserTagMap tags;
    ParserGrabPass() : ParserBasePass(kGrabPass) {}
};

struct ParserSubShader
{
    std::vector<ParserBasePass*> passes;
    ParserTagMap tags;
    int lod = 0;
    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();
};

struct ParserShader
{
    std::vector<ParserProperty> properties;
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;

    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader();
};

// The parse-time globals: one parse at a time.
extern std::deque<ParserState*> stateStack;
extern ParserShader* currentShader;
extern ParserProgram* programSlots[kProgramSlotCount];
extern bool skipSubProgram;
extern int platform;

void PushParserState();
void PopParserState();
ParserState& TopParserState();
// Empties the state stack, root included.
void ClearParserStates();

// The root state every parse starts from; the fog values are bound to the global fog properties.
void InitDefaultParserState(ParserState& state);
// Whether a sub-program block named so is skipped for the renderer kind.
bool SubProgramExcluded(int rendererKind, const char* nameText);



}  // namespace Glazework
