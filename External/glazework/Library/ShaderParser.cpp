/*
 * Turns shader text into a runtime IntShader in two stages. ParseShaderText runs the scanner and
 * grammar and yields a ParserShader tree; BuildIntShader walks that tree through subshaders,
 * passes, programs and variants and creates the runtime objects. The parse works through
 * process-wide variables such as the state stack, the current shader and the error list, so two
 * parses must not overlap. The build runs after the parse has ended, may look up other shaders,
 * and records which properties the passes refer to.
 */
#include "External/glazework/Library/ShaderParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "External/glazework/Library/GlazeworkParser.h"
#include "External/glazework/Library/GlazeworkScanner.h"
#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace Glazework
{
namespace
{
int TruncateToInt(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return int(v);
}

void ForwardErrors(const std::vector<std::string>& messages, ShaderErrors& errors)
{
    for (const std::string& m : messages)
        errors.AddShaderError(m, 0, false);
}
}  // namespace

// The caller owns a non-null result. Errors may have been added to the list even then, so a caller
// has to check both.
ParserShader* ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors& errors)
{
    // Steps over a UTF-8 byte order mark. The length test comes first so that a shorter text is
    // not read past its end.
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    platform = rendererKind;
    ClearParserStates();
    ParserState* root = new ParserState();
    InitDefaultParserState(*root);
    stateStack.push_back(root);
    g_CurrentShaderName.clear();
    SetGlazeworkParseErrors(&errors);
    // currentShader is only an alias for the grammar; the unique_ptr keeps ownership, so the
    // failure return below frees the partial tree.
    std::unique_ptr<ParserShader> shader(new ParserShader());
    currentShader = shader.get();
    skipSubProgram = false;

    // Stays nonzero, and so counts as failure, when ScanFromMemory fails and the grammar does not
    // run.
    int result = 2;
    {
        // Token texts come from this allocator. The global pointer to it is reset before the block
        // ends and destroys it, and no token text may be kept beyond this block.
        StackAllocator strings(32768, "ALLOC_TEMP_STRINGS");
        SetGlazeworkStringAllocator(&strings);
        if (ScanFromMemory(text, length))
            result = ParseGlazework();
        DeleteScanBuffer();
        SetGlazeworkStringAllocator(nullptr);
    }
    SetGlazeworkParseErrors(nullptr);
    currentShader = nullptr;
    // Program blocks outside any pass, and the blocks an aborted parse left open.
    for (ParserProgram*& p : programSlots)
    {
        delete p;
        // Nulled as well, so that the next parse does not find a freed program in the slot.
        p = nullptr;
    }
    ClearParserStates();
    if (result != 0)
        return nullptr;
    return shader.release();
}

// A parse can succeed and still have put errors into the list; nothing is built then. The parse
// result goes to the caller before that check, so it has to be deleted even when the returned
// shader is null.
IntShader* ParseShader(const char* text, size_t length, ShaderDependencyList* dependencies, bool baked,
                       ParserShader** outParserShader, ShaderErrors& errors, int rendererKind)
{
    ClearShaderErrors(errors);
    ParserShader* parsed = ParseShaderText(text, length, rendererKind, errors);
    *outParserShader = parsed;
    if (parsed == nullptr || HasShaderErrors(errors))
        return nullptr;
    IntShader* shader = BuildIntShader(*parsed, dependencies, baked, errors);
    if (!shader->subShaders.empty())
        return shader;
    if (!parsed->fallbackOff)
        errors.AddShaderError("No subshaders can run on this graphics card", -1, true);
    delete shader;
    return nullptr;
}

IntShader* BuildIntShader(const ParserShader& source, ShaderDependencyList* dependencies, bool baked,
                          ShaderErrors& errors)
{
    // The calls below that take the list start from an empty one; a baked load keeps the entries
    // passed in.
    if (!baked && dependencies)
        dependencies->clear();
    IntShader* shader = new IntShader();
    shader->name = source.name;
    // fallbackName is left unset in this case, so ResolveFallback is not sent back to the shader
    // being built. The error does not stop the build.
    if (!source.fallback.empty() && source.fallback == source.name)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "can't fallback to the same shader name '%s'", source.name.c_str());
        errors.AddShaderError(message, 0, true);
    }
    else
        shader->fallbackName = source.fallback;
    shader->dependencies = source.dependencies;

    PropertySheet* sheet = new PropertySheet();
    for (const ParserProperty& p : source.properties)
    {
        const FastPropertyName id(p.name.c_str());
        switch (p.kind)
        {
        case ParserProperty::kColor:
            sheet->MarkColor(id);
            sheet->SetVector(id, p.values);
            break;
        case ParserProperty::kVector:
            sheet->SetVector(id, p.values);
            break;
        case ParserProperty::kFloat:
        case ParserProperty::kRange:
            sheet->SetFloat(id, p.values[0]);
            break;
        case ParserProperty::kTexture:
        {
            PropertySheet::TexEnvEntry entry;
            entry.texEnv = new TexEnv(p.dimension, FastPropertyName(p.defaultTexture.c_str()), GfxTexGenMode(p.texGen),
                                      p.textureMatrix.empty() ? FastPropertyName()
                                                              : FastPropertyName(p.textureMatrix.c_str()));
            sheet->AddTexEnv(id, entry, nullptr);
            break;
        }
        default:
            break;
        }
    }
    shader->SetDefaultProperties(sheet);

    shader->subShaders.reserve(source.subShaders.size());
    // A rejected subshader is left out and the rest keep their source order. Order matters:
    // UsePass looks only into subShaders[0] of the shader it names.
    for (const ParserSubShader* s : source.subShaders)
        if (SubShader* built = BuildSubShader(*s, dependencies, baked, errors))
            shader->subShaders.push_back(built);
    shader->ResolveFallback(dependencies, baked);
    shader->FinishLoad(dependencies, baked);
    return shader;
}

// Null drops the whole subshader, which happens when one of its UsePass entries adds no pass, even
// if other passes were already built.
SubShader* BuildSubShader(const ParserSubShader& source, ShaderDependencyList* dependencies, bool baked,
                          ShaderErrors& errors)
{
    std::unique_ptr<SubShader> sub(new SubShader());
    sub->passes.reserve(source.passes.size());
    for (const ParserBasePass* node : source.passes)
    {
        switch (node->kind)
        {
        case ParserBasePass::kPass:
            sub->AddPass(BuildPass(static_cast<const ParserPass&>(*node), errors, sub->propertyList));
            break;
        case ParserBasePass::kGrabPass:
            sub->AddPass(BuildGrabPass(static_cast<const ParserGrabPass&>(*node)));
            break;
        case ParserBasePass::kUsePass:
        {
            const std::string& text = static_cast<const ParserUsePass&>(*node).passName;
            // The last slash splits the text: "Foo/Bar/BASE" gives shader "Foo/Bar" and pass
            // "BASE". With no slash, or only one at the very start, there is no shader name.
            const size_t slash = text.rfind('/');
            int added = 0;
            if (slash == std::string::npos || slash == 0)
                errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + text + "'", -1, false);
            else
            {
                const std::string shaderName = text.substr(0, std::min<size_t>(slash, 255));
                const std::string passName = text.substr(slash + 1);
                // ParseShaderText clears this global, so a lookup that parses another shader would
                // lose the current name without this copy.
                const std::string savedName = g_CurrentShaderName;
                IntShader* other = FindDependencyShader(shaderName, dependencies, baked);
                g_CurrentShaderName = savedName;
                if (other && !other->subShaders.empty())
                    added = other->subShaders[0]->AddPassesNamed(passName, *sub);
            }
            // Still zero after a malformed name, a shader that was not found or has no subshaders,
            // or a pass name without a match.
            if (added == 0)
                return nullptr;
            break;
        }
        default:
            break;
        }
    }
    sub->tags = source.tags;
    sub->lod = source.lod;
    return sub.release();
}

// A property of -1 stands for a literal value and is ignored. The list holds each property once
// for the whole subshader, while usage belongs to one pass and is given every reference with its
// size.
void RegisterPassProperty(std::vector<int>& subShaderProperties, PropertyUsageSet& usage, int property, int size)
{
    if (property == -1)
        return;
    usage.Add(property, size);
    if (std::find(subShaderProperties.begin(), subShaderProperties.end(), property) == subShaderProperties.end())
        subShaderProperties.push_back(property);
}

// A colour is either one property of four floats (16 bytes) or four separate components. With one
// component bound to a property and three literals, only that one is registered, with size 4.
void RegisterPassColor(std::vector<int>& subShaderProperties, PropertyUsageSet& usage, const VectorValue& color)
{
    if (color.name != -1)
    {
        RegisterPassProperty(subShaderProperties, usage, color.name, 16);
        return;
    }
    for (const FloatValue& c : color.val)
        RegisterPassProperty(subShaderProperties, usage, c.name, 4);
}

// A property reference sets only name, and val keeps its default. A literal leaves name at its
// default, which has to be -1 for RegisterPassProperty to skip it.
FloatValue ConvertParserValue(const ParserValue& value)
{
    FloatValue out;
    if (value.property == -1)
        out.val = value.value;
    else
        out.name = value.property;
    return out;
}

VectorValue ConvertParserColor(const ParserColorValue& color)
{
    VectorValue out;
    if (color.property != -1)
    {
        out.name = color.property;
        return out;
    }
    for (int i = 0; i < 4; ++i)
        out.val[i] = ConvertParserValue(color.components[i]);
    return out;
}

// Values that may refer to properties go into out and are registered; the fixed settings are
// packed into descriptions from which the device creates state objects.
void ConvertParserState(ShaderState& out, const ParserState& s, std::vector<int>& props, PropertyUsageSet& usage)
{
    out.shininess = ConvertParserValue(s.shininess);
    RegisterPassProperty(props, usage, out.shininess.name, 4);
    out.lighting = s.lighting;
    out.alphaToMask = s.alphaToMask;
    VectorValue* colors[5] = {&out.constantColor, &out.diffuse, &out.ambient, &out.specular, &out.emission};
    const ParserColorValue* sources[5] = {&s.constantColor, &s.diffuse, &s.ambient, &s.specular, &s.emission};
    for (int i = 0; i < 5; ++i)
    {
        *colors[i] = ConvertParserColor(*sources[i]);
        RegisterPassColor(props, usage, *colors[i]);
    }
    out.separateSpecular = s.separateSpecular;
    out.fogStart = ConvertParserValue(s.fogStart);
    RegisterPassProperty(props, usage, out.fogStart.name, 4);
    out.fogEnd = ConvertParserValue(s.fogEnd);
    RegisterPassProperty(props, usage, out.fogEnd.name, 4);
    out.fogDensity = ConvertParserValue(s.fogDensity);
    RegisterPassProperty(props, usage, out.fogDensity.name, 4);
    out.fogColor = ConvertParserColor(s.fogColor);
    RegisterPassColor(props, usage, out.fogColor);
    out.fogMode = s.fogMode;
    out.colorMaterial = s.colorMaterial;
    out.alphaTestRef = ConvertParserValue(s.alphaTestRef);
    RegisterPassProperty(props, usage, out.alphaTestRef.name, 4);

    GfxDepthState depth;
    depth.depthWrite = s.zWrite ? 1 : 0;
    depth.depthFunc = s.zTest;
    GfxRasterState raster;
    raster.cullMode = s.cull;
    // The bias is a whole number while the slope factor stays a float, so an offset of 0.5 units
    // gives 0.
    raster.depthBias = TruncateToInt(s.offsetUnits);
    raster.slopeScaledDepthBias = s.offsetFactor;
    GfxBlendState blend;
    blend.srcBlend = uint32_t(s.blendSrc);
    blend.dstBlend = uint32_t(s.blendDst);
    blend.srcBlendAlpha = uint32_t(s.blendSrcAlpha);
    blend.dstBlendAlpha = uint32_t(s.blendDstAlpha);
    blend.blendOp = uint32_t(s.blendOp);
    blend.blendOpAlpha = uint32_t(s.blendOpAlpha);
    blend.renderTargetWriteMask = uint32_t(s.colorMask);
    blend.alphaTest = uint32_t(s.alphaTestFunc);
    blend.alphaToMask = s.alphaToMask ? 1 : 0;

    out.stencilRef = ConvertParserValue(s.stencilRef);
    RegisterPassProperty(props, usage, out.stencilRef.name, 4);
    GfxStencilState stencil;
    // Stencil stays off unless a face below differs from the defaults; setting only the reference
    // or the masks does not turn it on.
    stencil.stencilEnable = 0;
    stencil.readMask = s.stencilReadMask;
    stencil.writeMask = s.stencilWriteMask;
    struct Face
    {
        int comp, pass, fail, zfail;
        bool IsDefault() const { return comp == kFuncAlways && pass == 0 && fail == 0 && zfail == 0; }
    };
    Face front{s.stencilCompFront, s.stencilPassFront, s.stencilFailFront, s.stencilZFailFront};
    Face back{s.stencilCompBack, s.stencilPassBack, s.stencilFailBack, s.stencilZFailBack};
    const Face general{s.stencilComp, s.stencilPass, s.stencilFail, s.stencilZFail};
    // Settings given without a face go to the front, or to the back when front faces are culled
    // and only back faces are drawn. All four are replaced together, overwriting the values given
    // for that face.
    if (!general.IsDefault())
        (s.cull == kCullFront ? back : front) = general;
    if (!front.IsDefault())
    {
        stencil.stencilFuncFront = front.comp;
        stencil.stencilPassOpFront = front.pass;
        stencil.stencilFailOpFront = front.fail;
        stencil.stencilZFailOpFront = front.zfail;
        stencil.stencilEnable = 1;
    }
    if (!back.IsDefault())
    {
        stencil.stencilFuncBack = back.comp;
        stencil.stencilPassOpBack = back.pass;
        stencil.stencilFailOpBack = back.fail;
        stencil.stencilZFailOpBack = back.zfail;
        stencil.stencilEnable = 1;
    }
    GfxDevice& device = GetGfxDevice();
    out.blendState = device.CreateBlendState(blend);
    out.depthState = device.CreateDepthState(depth);
    out.rasterState = device.CreateRasterState(raster);
    out.stencilState = device.CreateStencilState(stencil);
}

// props collects the subshader's property list, and propertyDependencies the usage of this pass.
// Properties read by programs go only into the latter, since BuildProgram is not given props.
Pass* BuildPass(const ParserPass& source, ShaderErrors& errors, std::vector<int>& props)
{
    Pass* pass = new Pass(Pass::kNormal);
    ConvertParserState(pass->GetState(), source.state, props, pass->propertyDependencies);
    VertexChannelMap& channels = pass->GetChannels();
    channels.Reset();
    for (int t = 0; t < ParserChannelBindings::kTargetCount; ++t)
        if (source.state.bindings.channel[t] != -1)
            channels.Bind(t, source.state.bindings.channel[t]);
    pass->tags = source.state.tags;
    pass->name = source.state.name;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        if (source.programs[slot])
        {
            Program* program = BuildProgram(*source.programs[slot], errors, pass->propertyDependencies);
            pass->programChannels |= SetPassProgram(pass->GetState(), slot, program);
            // Gives up the reference BuildProgram returned, and only after SetPassProgram has been
            // handed the program.
            program->Release();
        }
    pass->textureStages.resize(source.textureStages.size());
    for (size_t i = 0; i < source.textureStages.size(); ++i)
    {
        const ParserTextureStage& in = source.textureStages[i];
        PassTextureStage& stage = pass->textureStages[i];
        stage.texture = in.texture;
        stage.matrix = in.matrix;
        stage.colorCombiner = in.colorCombiner;
        stage.alphaCombiner = in.alphaCombiner;
        RegisterPassProperty(props, pass->propertyDependencies, stage.texture, 80);
        RegisterPassProperty(props, pass->propertyDependencies, stage.matrix, 64);
        if (in.hasConstantColor)
        {
            stage.constantColor = ConvertParserColor(in.constantColor);
            stage.hasConstantColor = true;
            RegisterPassColor(props, pass->propertyDependencies, stage.constantColor);
        }
    }
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& source)
{
    Pass* pass = new Pass(Pass::kGrab);
    pass->name = source.name;
    pass->tags = source.tags;
    if (!source.textureName.empty())
        pass->grabTextureName = FastPropertyName(source.textureName.c_str()).index;
    return pass;
}

// Keeps one variant per keyword set: the first in source order whose GPU program is usable. Given
// three blocks for one set, where the first builds but is unusable and the second is usable, the
// second replaces the first and the third is skipped without being built. If every block is
// skipped, the program is empty, not null.
Program* BuildProgram(const ParserProgram& source, ShaderErrors& errors, PropertyUsageSet& usage)
{
    static const int shadowsNative = ShaderKeywords::GetOrCreate("SHADOWS_NATIVE");
    struct KeywordLess
    {
        bool operator()(const ShaderKeywordSet& a, const ShaderKeywordSet& b) const
        {
            return a.bits[1] != b.bits[1] ? a.bits[1] < b.bits[1] : a.bits[0] < b.bits[0];
        }
    };
    std::map<ShaderKeywordSet, SubProgram*, KeywordLess> table;
    std::vector<ShaderKeywordSet> order;
    for (const ParserSubProgram* sub : source.subPrograms)
    {
        auto found = table.find(sub->keywords);
        if (found != table.end() && found->second->HasUsableGpuProgram())
            continue;
        if (!gGraphicsCaps.hasNativeShadowMap && sub->keywords.IsEnabled(shadowsNative))
            continue;
        if (!IsGpuProgramTextUsable(sub->source.c_str()))
            continue;
        SubProgram* built = BuildSubProgram(*sub, errors, usage);
        if (found != table.end())
        {
            // The set already has its place in order, so a replacement neither moves the variant
            // nor lists the set twice.
            delete found->second;
            found->second = built;
        }
        else
        {
            order.push_back(sub->keywords);
            table.emplace(sub->keywords, built);
        }
    }
    // Goes through order because the map is sorted by keyword bits; variants are added in the
    // sequence in which their sets were first built.
    Program* program = new Program(int(order.size()));
    for (const ShaderKeywordSet& k : order)
        program->AddSubProgram(table[k], k);
    return program;
}

SubProgram* BuildSubProgram(const ParserSubProgram& source, ShaderErrors& errors, PropertyUsageSet& usage)
{
    std::vector<std::string> messages;
    SubProgram* sub = new SubProgram(source.source, &messages, &usage);
    ForwardErrors(messages, errors);
    VertexChannelMap& channels = sub->GetChannels();
    // The parsed bindings count only when the constructor left the SubProgram without channels of
    // its own, so the two sources are not mixed.
    if (channels.targetMask == 0)
        for (int t = 0; t < ParserChannelBindings::kTargetCount; ++t)
            if (source.bindings.channel[t] != -1)
                channels.Bind(t, source.bindings.channel[t]);
    // With nothing bound by either source, the vertex target still gets its channel.
    if (channels.targetMask == 0)
        channels.Bind(kVertexTargetVertex, kShaderChannelVertex);
    GpuProgramParamLayout& layout = sub->GetParams(0);
    for (const ParserSubProgram::VectorParam& v : source.vectorParams)
        layout.AddVectorParam(v.index, v.dimension, v.name.c_str(), &usage);
    for (const ParserSubProgram::MatrixParam& m : source.matrixParams)
        layout.AddMatrixParam(m.index, m.name.c_str(), m.rowCount, 4, &usage);
    // Runs once all vector and matrix parameters are in; texture and buffer parameters are added
    // after it.
    layout.Bake();
    for (const ParserSubProgram::TextureParam& t : source.textureParams)
        layout.AddTextureParam(t.index, t.samplerIndex, t.name.c_str(), TextureDimension(t.dimension), &usage);
    // Checked after all textures are added, since the limit applies to their total. A variant over
    // the limit is marked but still returned.
    if (sub->GetGpuProgram() && int(layout.GetTextureParams().size()) > gGraphicsCaps.maxTexImageUnits)
        sub->MarkUnsupported();
    for (const ParserSubProgram::NameIndex& b : source.bufferParams)
        layout.AddBufferParam(b.index, b.name.c_str(), &usage);
    return sub;
}
}  // namespace Glazework
