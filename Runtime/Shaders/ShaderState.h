#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class VertexChannelMap;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

namespace Glazework
{
class PropertySheet;
class Program;
class SubProgram;

// A number that may be bound to a material property (-1: the literal).
struct FloatValue
{
    float val = 0.0f;
    int32_t name = -1;
};

// Four such numbers, or a whole vector property when name is not -1.
struct VectorValue
{
    FloatValue val[4];
    int32_t name = -1;

    VectorValue() = default;
    VectorValue(float x, float y, float z, float w)
    {
        val[0].val = x;
        val[1].val = y;
        val[2].val = z;
        val[3].val = w;
    }
};

// One fixed-function texture stage of a pass.
struct PassTextureStage
{
    int32_t texture = -1;
    int32_t matrix = -1;
    uint32_t colorCombiner = 0x01010000;
    uint32_t alphaCombiner = 0x01050004;
    VectorValue constantColor = VectorValue(0, 0, 0, 0);
    bool hasConstantColor = false;
};

enum
{
    kPassProgramSlots = 6
};

// The render state of a normal pass: the device's shared state objects made once at parse
// time, the values that may come from material properties, and the six program slots.
class ShaderState
{
public:
    ShaderState() = default;
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    bool IsSupported() const;
    bool HasShadowVariants() const;

    const DeviceBlendState* blendState = nullptr;
    const DeviceDepthState* depthState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    FloatValue alphaTestRef;
    FloatValue shininess;
    bool lighting = false;
    bool alphaToMask = false;
    VectorValue constantColor = VectorValue(0, 0, 0, 1);
    VectorValue diffuse = VectorValue(0, 0, 0, 1);
    VectorValue ambient = VectorValue(0, 0, 0, 1);
    VectorValue specular = VectorValue(0, 0, 0, 1);
    VectorValue emission = VectorValue(0, 0, 0, 1);
    bool separateSpecular = false;
    FloatValue stencilRef;
    FloatValue fogStart;
    FloatValue fogEnd = FloatValue{1.0f, -1};
    FloatValue fogDensity = FloatValue{1.0f, -1};
    VectorValue fogColor = VectorValue(0, 0, 0, 0);
    int32_t fogMode = 0;  // GfxFogMode, or -1: the scene's fog mode
    int32_t colorMaterial = 0;
    Program* programs[kPassProgramSlots] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    bool hasUnusableProgram = false;
};

// Stores a supported program (taking a reference) and answers the vertex channels it needs;
// an unsupported one marks the state and is not stored.
uint32_t SetPassProgram(ShaderState& state, int slot, Program* program);
void ReleasePassPrograms(ShaderState& state);

float ResolveFloatValue(const FloatValue& value, const PropertySheet* sheet);
void ResolveVectorValue(const VectorValue& value, const PropertySheet* sheet, float out[4]);

// The device calls of one pass; answers the channel map of the vertex program's variant, or null.
const VertexChannelMap* ApplyShaderState(ShaderState& state, const PropertySheet* sheet);

// The scene's fog mode (0 when fog is off), set each time the render settings apply.
extern int g_GlobalFogMode;
// Cleared by the deferred lighting loop while it uses the stencil itself.
extern bool g_PassStencilEnabled;
}  // namespace Glazework
