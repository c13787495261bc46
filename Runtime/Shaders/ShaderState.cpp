/*
 * Holds the render state of a pass, checks it against the device's abilities and sends it to the
 * device. SetPassProgram fills the slots and takes references, which ReleasePassPrograms or the
 * destructor gives back. ApplyShaderState resolves each value that may be bound to a material
 * property through the given sheet, selects program variants and then makes the device calls.
 * Variant choice reads the global keywords, so these must be set before the state is applied.
 */
#include "Runtime/Shaders/ShaderState.h"

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace Glazework
{
int g_GlobalFogMode = 0;
bool g_PassStencilEnabled = true;

ShaderState::~ShaderState()
{
    ReleasePassPrograms(*this);
}

uint32_t SetPassProgram(ShaderState& state, int slot, Program* program)
{
    if (program == nullptr || slot < 0 || slot >= kPassProgramSlots)
        return 0;
    // A rejected program leaves the slot as it was, but the flag makes the whole state
    // unsupported, and nothing in this code clears it again.
    if (!program->IsSupported())
    {
        state.hasUnusableProgram = true;
        return 0;
    }
    if (state.programs[slot])
        state.programs[slot]->Release();
    state.programs[slot] = program;
    program->Retain();
    return program->GetRequiredChannels();
}

void ReleasePassPrograms(ShaderState& state)
{
    for (Program*& p : state.programs)
    {
        if (p)
            p->Release();
        // Clearing the slot makes a second release harmless, which matters because the destructor
        // releases again after an explicit call.
        p = nullptr;
    }
}

bool ShaderState::IsSupported() const
{
    if (hasUnusableProgram)
        return false;
    // Without a blend state there are no blend needs to check, so only the program flag counts.
    if (blendState == nullptr)
        return true;
    const GfxBlendState& b = blendState->sourceState;
    // Source colour used as the source factor, or destination colour as the destination factor,
    // needs the extended capability; the usual crossed pairings do not.
    if ((b.srcBlend == kBlendSrcColor || b.srcBlend == kBlendOneMinusSrcColor || b.dstBlend == kBlendDstColor ||
         b.dstBlend == kBlendOneMinusDstColor) &&
        !gGraphicsCaps.hasExtendedBlendFactors)
        return false;
    // One difference between the alpha and colour settings is enough to need separate alpha
    // blending.
    if ((b.srcBlendAlpha != b.srcBlend || b.dstBlendAlpha != b.dstBlend || b.blendOpAlpha != b.blendOp) &&
        !gGraphicsCaps.hasSeparateAlphaBlend)
        return false;
    auto isSubtract = [](uint32_t op) { return op == kBlendOpSub || op == kBlendOpRevSub; };
    auto isMinMax = [](uint32_t op) { return op == kBlendOpMin || op == kBlendOpMax; };
    if ((isSubtract(b.blendOp) || isSubtract(b.blendOpAlpha)) && !gGraphicsCaps.hasBlendSubtract)
        return false;
    if ((isMinMax(b.blendOp) || isMinMax(b.blendOpAlpha)) && !gGraphicsCaps.hasBlendMinMax)
        return false;
    return true;
}

bool ShaderState::HasShadowVariants() const
{
    for (Program* p : programs)
        if (p && p->HasShadowVariants())
            return true;
    return false;
}

float ResolveFloatValue(const FloatValue& value, const PropertySheet* sheet)
{
    if (value.name == -1)
        return value.val;
    FastPropertyName name;
    name.index = value.name;
    return LookupFloat(sheet, name);
}

void ResolveVectorValue(const VectorValue& value, const PropertySheet* sheet, float out[4])
{
    // A name on the vector itself replaces all four numbers and the component bindings are
    // ignored. Otherwise each component is resolved alone, so a literal x can stand beside a bound
    // y.
    if (value.name != -1)
    {
        FastPropertyName name;
        name.index = value.name;
        std::memcpy(out, LookupVector(sheet, name), 4 * sizeof(float));
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = ResolveFloatValue(value.val[i], sheet);
}

namespace
{
int TruncateToInt(float v)
{
    if (std::isnan(v))
        return 0;
    // Converting an out-of-range float to int is undefined, so the ends are clamped first. As a
    // float this literal rounds up to 2147483648, and values below it fit. In range the fraction
    // is dropped: 3.9 gives 3 and -3.9 gives -3.
    if (v >= 2147483647.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return int(v);
}
}  // namespace

const VertexChannelMap* ApplyShaderState(ShaderState& state, const PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    // A pass value of -1 defers to the scene, while 0 turns fog off for this pass whatever the
    // scene uses.
    const int fogMode = state.fogMode == -1 ? g_GlobalFogMode : state.fogMode;
    if (fogMode != 0)
    {
        GfxFogParams fog;
        fog.mode = fogMode;
        ResolveVectorValue(state.fogColor, sheet, fog.color);
        fog.start = ResolveFloatValue(state.fogStart, sheet);
        fog.end = ResolveFloatValue(state.fogEnd, sheet);
        fog.density = ResolveFloatValue(state.fogDensity, sheet);
        device.EnableFog(fog);
    }
    else
        device.DisableFog();

    SubProgram* variants[kPassProgramSlots] = {};
    for (int i = 0; i < kPassProgramSlots; ++i)
        variants[i] = state.programs[i] ? state.programs[i]->SelectVariant() : nullptr;
    device.SetShaders(variants[1] ? variants[1]->GetGpuProgram() : nullptr, sheet);

    device.SetFFLighting(state.lighting, state.separateSpecular, GfxColorMaterialMode(state.colorMaterial));
    // A program in slot 1 gets the material values even with fixed-function lighting off.
    if (state.lighting || state.programs[1])
    {
        float ambient[4], diffuse[4], specular[4], emission[4];
        ResolveVectorValue(state.ambient, sheet, ambient);
        ResolveVectorValue(state.diffuse, sheet, diffuse);
        ResolveVectorValue(state.specular, sheet, specular);
        ResolveVectorValue(state.emission, sheet, emission);
        device.SetMaterial(ambient, diffuse, specular, emission, ResolveFloatValue(state.shininess, sheet));
    }
    float color[4];
    ResolveVectorValue(state.constantColor, sheet, color);
    device.SetColor(color);
    device.SetBlendState(state.blendState, ResolveFloatValue(state.alphaTestRef, sheet));
    device.SetDepthState(state.depthState);
    device.SetRasterState(state.rasterState);
    // While the flag is cleared the device keeps its present stencil state, so the pass does not
    // overwrite it.
    if (g_PassStencilEnabled)
        device.SetStencilState(state.stencilState, TruncateToInt(ResolveFloatValue(state.stencilRef, sheet)));
    // The map lives inside the selected variant, so the pointer is good only while that program is
    // alive.
    return variants[1] ? &variants[1]->GetChannels() : nullptr;
}
}  // namespace Glazework
