#pragma once

#include <cstdint>
#include <cstring>

// The enumerations and state descriptions every user of the graphics device shares. Their
// values are stored in parsed shaders, pass states and keys, so they never change.

enum GfxCompareFunction
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount
};

enum GfxBlendMode
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
    kBlendCount
};

enum GfxBlendOp
{
    kBlendOpAdd = 0,
    kBlendOpSub,
    kBlendOpRevSub,
    kBlendOpMin,
    kBlendOpMax,
    kBlendOpCount
};

enum GfxStencilOp
{
    kStencilOpKeep = 0,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrSat,
    kStencilOpDecrSat,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap,
    kStencilOpCount
};

enum GfxCullMode
{
    kCullOff = 0,
    kCullFront,
    kCullBack
};

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated,
    kPrimitiveQuads,
    kPrimitiveLines,
    kPrimitiveLineStrip,
    kPrimitivePoints
};

enum GfxFogMode
{
    kFogUnknown = -1,
    kFogDisabled = 0,
    kFogLinear,
    kFogExp,
    kFogExp2
};

enum GfxTexGenMode
{
    kTexGenDisabled = 0,
    kTexGenSphereMap,
    kTexGenObject,
    kTexGenEyeLinear,
    kTexGenCubeReflect,
    kTexGenCubeNormal
};

enum GfxColorMaterialMode
{
    kColorMatDisabled = 0,
    kColorMatEmission,
    kColorMatAmbientAndDiffuse
};

enum GfxNormalizationMode
{
    kNormalizationDisabled = 0,
    kNormalizationScale,
    kNormalizationFull
};

enum TextureDimension
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5
};

enum FilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear,
    kTexFilterTrilinear
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp
};

enum GfxRendererType
{
    kGfxRendererOpenGLES = 7,
    kGfxRendererOpenGLES20 = 8
};

enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
    kShaderChannelCount
};

enum LightType
{
    kLightSpot = 0,
    kLightDirectional,
    kLightPoint
};

enum ClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

// Primitives drawn by n indices or vertices of a topology.
int PrimitiveCountForTopology(int topology, int count);

// The state descriptions are identified by their whole byte image. They hold no pointers (the
// image must mean the same on every build) and every byte is zeroed first, padding included,
// which the constructors do.

struct GfxBlendState
{
    uint32_t srcBlend;
    uint32_t dstBlend;
    uint32_t srcBlendAlpha;
    uint32_t dstBlendAlpha;
    uint32_t blendOp;
    uint32_t blendOpAlpha;
    uint32_t renderTargetWriteMask;  // bit 3 red, 2 green, 1 blue, 0 alpha
    uint32_t alphaTest;              // GfxCompareFunction; 0 = none
    uint8_t alphaToMask;
    uint8_t padding[3];

    GfxBlendState()
    {
        std::memset(this, 0, sizeof(*this));
        srcBlend = srcBlendAlpha = kBlendOne;
        dstBlend = dstBlendAlpha = kBlendZero;
        blendOp = blendOpAlpha = kBlendOpAdd;
        renderTargetWriteMask = 15;
        alphaTest = kFuncDisabled;
    }
};

struct GfxDepthState
{
    uint8_t depthWrite;
    uint8_t padding[3];
    int32_t depthFunc;

    GfxDepthState()
    {
        std::memset(this, 0, sizeof(*this));
        depthWrite = 1;
        depthFunc = kFuncLess;
    }
};

struct GfxStencilState
{
    uint8_t stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t padding;
    int32_t stencilFuncFront;
    int32_t stencilPassOpFront;
    int32_t stencilFailOpFront;
    int32_t stencilZFailOpFront;
    int32_t stencilFuncBack;
    int32_t stencilPassOpBack;
    int32_t stencilFailOpBack;
    int32_t stencilZFailOpBack;

    GfxStencilState()
    {
        std::memset(this, 0, sizeof(*this));
        readMask = writeMask = 255;
        stencilFuncFront = stencilFuncBack = kFuncAlways;
    }
};

struct GfxRasterState
{
    int32_t cullMode;
    int32_t depthBias;
    float slopeScaledDepthBias;

    GfxRasterState()
    {
        std::memset(this, 0, sizeof(*this));
        cullMode = kCullBack;
    }
};

static_assert(sizeof(GfxBlendState) == 36, "blend state image");
static_assert(sizeof(GfxDepthState) == 8, "depth state image");
static_assert(sizeof(GfxStencilState) == 36, "stencil state image");
static_assert(sizeof(GfxRasterState) == 12, "raster state image");

// Device-owned interned states, one per distinct description, handed out as stable pointers.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};

struct DeviceDepthState
{
    GfxDepthState sourceState;
    uint32_t depthFunc;  // GL enum
};

struct DeviceStencilState
{
    GfxStencilState sourceState;
    uint32_t stencilFuncFront, stencilFailOpFront, stencilZFailOpFront, stencilPassOpFront;
    uint32_t stencilFuncBack, stencilFailOpBack, stencilZFailOpBack, stencilPassOpBack;
};

struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// Orders the byte images of a description; the state caches are keyed by it.
template<class T>
struct GfxStateImageLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

struct GfxMaterialParams
{
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
};

struct GfxFogParams
{
    int32_t mode;  // GfxFogMode
    float color[4];
    float start;
    float end;
    float density;
};

struct GfxVertexLight
{
    float position[4];
    float spotDirection[4];
    float color[4];
    float range;
    float quadAtten;
    float spotAngle;  // degrees; -1 when not a spot light
    int32_t type;     // LightType
};

// The per-draw built-in values: the vectors and matrices named by the shader property tables.
enum
{
    kBuiltinVectorCount = 118,
    kBuiltinMatrixCount = 15,
    kBuiltinTexEnvCount = 14
};

enum BuiltinShaderMatrixParam
{
    kShaderMatMVP = 0,
    kShaderMatMV,
    kShaderMatObject2World,
    kShaderMatWorld2Object,
    kShaderMatMV_T,
    kShaderMatMV_IT,
    kShaderMatTexture0,
    kShaderMatNormalMatrix = 14,
    kShaderMatCount = 15
};

// Indices into the built-in matrix values.
enum
{
    kBuiltinMatrixView = 0,
    kBuiltinMatrixProj = 1,
    kBuiltinMatrixViewProj = 2
};

// Indices into the built-in vector values used by the devices.
enum
{
    kBuiltinVectorAmbient = 32,
    kBuiltinVectorFFColor = 101,
    kBuiltinVectorFFTexEnvColor0 = 102,
    kBuiltinVectorFFMaterialFirst = 110,
    kBuiltinVectorFFMaterialLast = 114,
    kBuiltinVectorFFAlphaRef = 115,
    kBuiltinVectorFFFogColor = 116,
    kBuiltinVectorFFFogParams = 117
};

struct BuiltinShaderParamValues
{
    float vectors[kBuiltinVectorCount][4];
    float matrices[kBuiltinMatrixCount][16];
    float instanceScale[4];

    BuiltinShaderParamValues()
    {
        std::memset(this, 0, sizeof(*this));
        for (int i = 8; i <= 11; ++i)
            vectors[i][0] = 1.0f;
    }
    void SetVector(int index, float x, float y, float z, float w)
    {
        vectors[index][0] = x;
        vectors[index][1] = y;
        vectors[index][2] = z;
        vectors[index][3] = w;
    }
};

// Uniform locations of the per-draw built-ins in one compiled program; -1 = not used.
struct BuiltinShaderParamIndices
{
    struct MatrixParamData
    {
        int32_t location;
        uint16_t rows;
        uint16_t cols;
    };
    MatrixParamData mat[kShaderMatCount];
    struct VectorParamData
    {
        int32_t location;
        uint16_t dim;
    };
    VectorParamData scale;

    BuiltinShaderParamIndices()
    {
        for (MatrixParamData& m : mat)
            m = MatrixParamData{-1, 0, 0};
        scale = VectorParamData{-1, 0};
    }
    // False, storing nothing, when the name is not one of the per-draw matrices.
    bool CheckMatrixParam(const char* name, int location, int rows, int cols);
    // Only "vireo_Scale".
    bool CheckVectorParam(const char* name, int location, int dim);
};

// The ShaderChannel of a name, case-insensitively; -1 when none.
int ShaderChannelFromName(const char* name);
