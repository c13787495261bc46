/*
 * Fills, merges and frees the records a shader parse builds up. Render state is inherited through
 * stateStack: a push copies the top entry, so a nested block starts from its parent's values, and
 * a pop drops its edits. The stack owns its heap entries and needs a root entry before the first
 * push, because pushing and reading the top both use back() without a check. The finished shader
 * is a tree in which the destructor of one level deletes the level below it.
 */
#include "External/glazework/Library/ShaderParserInterm.h"

#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderErrors.h"

namespace Glazework
{
std::deque<ParserState*> stateStack;
ParserShader* currentShader = nullptr;
ParserProgram* programSlots[kProgramSlotCount] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
bool skipSubProgram = false;
int platform = kGfxRendererOpenGLES20;

void ParserChannelBindings::Reset()
{
    // -1 marks a target that nothing feeds; Merge relies on it to tell bound targets from free
    // ones.
    for (int& c : channel)
        c = -1;
    targetMask = 0;
    channelMask = 0;
}

bool ParserChannelBindings::IsValidPair(int sourceChannel, int target)
{
    // Targets 13 to 28 accept whatever source channel is given; the switch ties only the lower
    // ones to particular sources. Target 0 matches no case, so it fails validation.
    if (target >= 13 && target <= 28)
        return true;
    switch (sourceChannel)
    {
    case kShaderChannelVertex: return target == 1;
    case kShaderChannelNormal: return target == 3;
    case kShaderChannelColor: return target == 2;
    case kShaderChannelTexCoord0:
    case kShaderChannelTexCoord1:
    case kShaderChannelTangent: return target >= 4 && target <= 12;
    default: return false;
    }
}

void ParserChannelBindings::Bind(int sourceChannel, int target, bool validate, ShaderErrors* errors)
{
    // An out-of-range target is dropped without a report, even with validate set. The check
    // protects both the array index and the shift that builds targetMask.
    if (target < 0 || target >= kTargetCount)
        return;
    if (validate && !IsValidPair(sourceChannel, target))
    {
        if (errors)
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", sourceChannel, target);
            errors->AddShaderError(message, 0, false);
        }
        return;
    }
    channel[target] = sourceChannel;
    targetMask |= 1u << target;
    // The low byte of the source picks the mask bit, so source 0x0103 sets bit 3. A low byte of 32
    // or more would shift past the 32-bit mask, so such a source is stored without a bit.
    if ((sourceChannel & 0xFF) < 32)
        channelMask |= 1u << (sourceChannel & 0xFF);
}

void ParserChannelBindings::Merge(const ParserChannelBindings& other)
{
    // Where both sets bind a target, the other set's source wins. Going through Bind keeps the two
    // masks in step with the array.
    for (int t = 0; t < kTargetCount; ++t)
        if (other.channel[t] != -1)
            Bind(other.channel[t], t, false, nullptr);
}

void ParserState::CopyMaterialFrom(const ParserState& s)
{
    shininess = s.shininess;
    diffuse = s.diffuse;
    ambient = s.ambient;
    specular = s.specular;
    emission = s.emission;
}

void ParserState::CopyFogFrom(const ParserState& s)
{
    fogStart = s.fogStart;
    fogEnd = s.fogEnd;
    fogDensity = s.fogDensity;
    fogColor = s.fogColor;
    fogMode = s.fogMode;
}

void ParserState::CopyStencilFrom(const ParserState& s)
{
    stencilPass = s.stencilPass;
    stencilFail = s.stencilFail;
    stencilZFail = s.stencilZFail;
    stencilComp = s.stencilComp;
    stencilPassFront = s.stencilPassFront;
    stencilFailFront = s.stencilFailFront;
    stencilZFailFront = s.stencilZFailFront;
    stencilCompFront = s.stencilCompFront;
    stencilPassBack = s.stencilPassBack;
    stencilFailBack = s.stencilFailBack;
    stencilZFailBack = s.stencilZFailBack;
    stencilCompBack = s.stencilCompBack;
    stencilReadMask = s.stencilReadMask;
    stencilWriteMask = s.stencilWriteMask;
    stencilRef = s.stencilRef;
}

void ParserSubProgram::AddVectorParam(int index, int dimension, const char* name)
{
    // Once a constant buffer has been added, parameters belong to the latest one, so
    // AddConstantBuffer has to come before the parameters it holds.
    std::vector<VectorParam>& list = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    list.push_back(VectorParam{name, index, dimension});
}

void ParserSubProgram::AddMatrixParam(int index, const char* name, int rowCount)
{
    std::vector<MatrixParam>& list = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    list.push_back(MatrixParam{name, index, rowCount});
}

void ParserSubProgram::AddTextureParam(int index, const char* name, int dimension, int samplerIndex)
{
    textureParams.push_back(TextureParam{name, index, samplerIndex, dimension});
}

void ParserSubProgram::AddBufferParam(int index, const char* name)
{
    bufferParams.push_back(NameIndex{name, index});
}

void ParserSubProgram::AddConstantBuffer(const char* name, int size)
{
    constantBuffers.push_back(ConstantBuffer{name, {}, {}, size});
}

void ParserSubProgram::AddConstantBufferBinding(const char* name, int index)
{
    constantBufferBindings.push_back(NameIndex{name, index});
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    // The reset makes this call replace the earlier keywords instead of adding to them.
    keywords.Reset();
    for (const std::string& name : names)
        keywords.Enable(ShaderKeywords::GetOrCreate(name.c_str()));
}

ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* s : subPrograms)
        delete s;
}

ParserPass::~ParserPass()
{
    for (ParserProgram*& p : programs)
    {
        delete p;
        p = nullptr;
    }
}

ParserSubShader::~ParserSubShader()
{
    // Passes are deleted through their base type; its virtual destructor is what lets ParserPass
    // free its programs.
    for (ParserBasePass* p : passes)
        delete p;
}

ParserShader::~ParserShader()
{
    for (ParserSubShader* s : subShaders)
        delete s;
}

void PushParserState()
{
    stateStack.push_back(new ParserState(*stateStack.back()));
}

void PopParserState()
{
    delete stateStack.back();
    stateStack.pop_back();
}

ParserState& TopParserState()
{
    // The reference stays good across pushes, since entries are separate heap objects, and ends
    // with the pop of its entry.
    return *stateStack.back();
}

void ClearParserStates()
{
    for (ParserState* s : stateStack)
        delete s;
    stateStack.clear();
    stateStack.shrink_to_fit();
}

void InitDefaultParserState(ParserState& state)
{
    state = ParserState();
    state.fogStart = ParserValue(0, FastPropertyName("vireo_FogStart").index);
    state.fogEnd = ParserValue(0, FastPropertyName("vireo_FogEnd").index);
    state.fogDensity = ParserValue(0, FastPropertyName("vireo_FogDensity").index);
    // This also sets the fourth component to 0, which a default ParserColorValue leaves at 1.
    for (ParserValue& c : state.fogColor.components)
        c = ParserValue(0, -1);
    state.fogColor.property = FastPropertyName("vireo_FogColor").index;
    state.fogMode = -1;
}

bool SubProgramExcluded(int rendererKind, const char* nameText)
{
    if (nameText == nullptr)
        return false;
    const char* searched = nullptr;
    switch (rendererKind)
    {
    case 0: searched = "opengl"; break;
    case 1: searched = "d3d9"; break;
    case 2: searched = "d3d11"; break;
    case 3: searched = "ps3"; break;
    case 5: return true;
    case 6: searched = "xbox360"; break;
    // The trailing space stops this token from matching inside "glesdesktop ", which a bare
    // substring search would accept.
    case 8: searched = "gles "; break;
    case 9: searched = "flash"; break;
    case 10: searched = "glesdesktop "; break;
    default: return false;
    }
    // A name lacking the token is excluded: kind 2 looks for "d3d11", so a block named "d3d9 "
    // gives true.
    return std::strstr(nameText, searched) == nullptr;
}
}  // namespace Glazework

