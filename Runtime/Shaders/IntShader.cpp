/*
 * Checks shader passes against the graphics device, sorts them by their tags and applies them with
 * a property sheet. An IntShader owns its SubShaders, and these hold counted references to Passes,
 * which the sub-shaders copied from a fallback share with their source. FinishLoad deletes the
 * sub-shaders the device cannot run and gathers vertex channels; UpdateActiveSubShader classifies
 * what is left and chooses a sub-shader for each render path under the global LOD limit. The grab
 * textures, the LOD limit, the shader lookup and the grab services are file-level state shared by
 * all shaders.
 */
#include "Runtime/Shaders/IntShader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/MurmurHash.h"
#include "Runtime/Utilities/Word.h"

std::string g_CurrentShaderName;

namespace Glazework
{
namespace
{
// Indexed by light mode: GetLightMode returns the position of the matching name as the mode, so
// the order here must agree with the kLightMode constants.
const char* const kLightModeNames[kLightModeCount] = {"ALWAYS",     "VERTEX",       "VERTEXLM",    "VERTEXLMRGBM",
                                                      "FORWARDBASE", "FORWARDADD",  "PREPASSBASE", "PREPASSFINAL",
                                                      "SHADOWCASTER", "SHADOWCOLLECTOR"};

// Source of the pass serials. The constructor adds one to the fetched value, so the first pass
// gets serial 1.
std::atomic<uint32_t> gPassSerial(0);
ShaderLookupFunction gShaderLookup = nullptr;
int gGlobalMaximumLOD = INT_MAX;

// Changes only a to z, independent of the locale; other bytes, such as those of UTF-8 text, pass
// through untouched.
std::string UpperASCII(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// Returns the tag's value, or -1 when the tag is absent. Callers throughout test for -1 to tell
// "not set" from a value.
int FindTag(const TagMap& tags, int tag)
{
    auto found = tags.find(tag);
    return found == tags.end() ? -1 : found->second;
}

// Stands in while no services are installed, so gGrabServices never has to be tested for null. It
// reports render textures as disabled, which makes grab passes unsupported, and no camera, which
// makes ApplyGrab return at once.
class NullGrabPassServices : public GrabPassServices
{
public:
    bool IsRenderTextureEnabled() override { return false; }
    bool GetCurrentCamera(float*, float*, bool*) override { return false; }
    bool GetActiveRenderTextureSize(int*, int*) override { return false; }
    TexEnvTexture* GetTempBuffer(int, int, int, int) override { return nullptr; }
    void ReleaseTempBuffer(TexEnvTexture*) override {}
    void GrabPixels(TexEnvTexture*, int, int, int, int) override {}
};
NullGrabPassServices gNullGrabServices;
GrabPassServices* gGrabServices = &gNullGrabServices;

// The frame's grab textures: the last unnamed one and the named ones.
TexEnvTexture* gUnnamedGrab = nullptr;
// Pairs of property name index and texture. A name is added only after a search failed to find it,
// so each occurs once.
std::vector<std::pair<int32_t, TexEnvTexture*>> gNamedGrabs;
}  // namespace

void SetGrabPassServices(GrabPassServices* services)
{
    // The object is not owned and must stay alive while installed. Null restores the inert
    // default.
    gGrabServices = services ? services : &gNullGrabServices;
}

GrabPassServices& GetGrabPassServices()
{
    return *gGrabServices;
}

void SetShaderLookupFunction(ShaderLookupFunction lookup)
{
    gShaderLookup = lookup;
}

IntShader* FindDependencyShader(const std::string& name, ShaderDependencyList* dependencies, bool baked)
{
    // Without a lookup function every name counts as not found, which the callers report on the
    // console and then carry on.
    return gShaderLookup ? gShaderLookup(name, dependencies, baked) : nullptr;
}

int GetGlobalMaximumShaderLOD()
{
    return gGlobalMaximumLOD;
}

void SetGlobalMaximumShaderLOD(int lod)
{
    // Only stores the limit. A shader keeps the sub-shaders it has chosen until its
    // UpdateActiveSubShader runs again.
    gGlobalMaximumLOD = lod;
}

// Accepts a queue name in any case, alone or followed by a signed offset: "Geometry" gives 2000,
// "Geometry+10" gives 2010 and "Transparent-1" gives 2999. On failure queue is left as it was, so
// the callers set their own default.
bool ParseRenderQueue(const std::string& text, int& queue)
{
    static const struct
    {
        const char* name;
        int value;
    } kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
    const std::string upper = UpperASCII(text);
    for (const auto& q : kQueues)
    {
        const size_t n = std::strlen(q.name);
        if (upper.size() < n || upper.compare(0, n, q.name) != 0)
            continue;
        if (upper.size() == n)
        {
            queue = q.value;
            return true;
        }
        const char* rest = upper.c_str() + n;
        char* end = nullptr;
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        // No digits could be read after the name, as in "GeometryX", when end still equals rest;
        // the loop then goes on and the text is rejected.
        if (end != rest)
        {
            const long long sum = (long long)q.value + (long long)offset;
            queue = int(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, sum)));
            return true;
        }
    }
    return false;
}

// ---- Pass

Pass::Pass(int kind) : m_Kind(kind), m_Serial(gPassSerial.fetch_add(1) + 1)
{
}

Pass::~Pass()
{
    DeleteCombiners();
    ReleasePassPrograms(m_State);
}

void Pass::Release()
{
    // Passes are shared between sub-shaders, so only the last holder destroys the pass. It must
    // not be touched after this call.
    if (--m_RefCount == 0)
        delete this;
}

void Pass::DeleteCombiners()
{
    delete m_Combiners;
    m_Combiners = nullptr;
}

int Pass::GetLightMode()
{
    int mode = kLightModeAlways;
    const int value = FindTag(tags, GetTagID("LIGHTMODE"));
    // Without a light mode tag the fixed-function state decides: a pass with lighting counts as a
    // vertex-lit one, any other as always drawn.
    if (value == -1)
        mode = m_State.lighting ? kLightModeVertex : kLightModeAlways;
    else
    {
        const std::string text = GetTagName(value);
        mode = -1;
        for (int i = 0; i < kLightModeCount; ++i)
            if (StrICmp(text.c_str(), kLightModeNames[i]) == 0)
            {
                mode = i;
                break;
            }
        // An unknown name is reported but not fatal; the pass is then treated as always drawn.
        if (mode == -1)
        {
            ErrorString("Invalid lightMode: " + text);
            mode = kLightModeAlways;
        }
    }
    uint32_t flag = 0;
    const int options = FindTag(tags, GetTagID("REQUIREOPTIONS"));
    if (options != -1 && UpperASCII(GetTagName(options)).find("SOFTVEGETATION") != std::string::npos)
        flag = 1;
    // The mode sits in the upper 16 bits and the option flag in bit 0: FORWARDBASE, at position 4,
    // with the flag set gives 0x00040001.
    m_LightModeWord = (uint32_t(mode) << 16) | flag;
    return mode;
}

// Finds the texture environment of a stage and, when the stage names a matrix, stores that name in
// the environment. ApplyPass calls it for this side effect and ignores the result. The stage must
// be a valid index.
TexEnv* Pass::GetStageTexEnv(int stage, const PropertySheet* sheet)
{
    const PassTextureStage& s = textureStages[size_t(stage)];
    FastPropertyName texture;
    texture.index = s.texture;
    TexEnv* env = LookupTexEnv(sheet, texture, kTexDimAny);
    if (env && s.matrix != -1)
    {
        FastPropertyName matrix;
        matrix.index = s.matrix;
        env->SetMatrixName(matrix);
    }
    return env;
}

void Pass::GetStageTextureInfo(int stage, const PropertySheet* sheet, int* dimension, int* texGen)
{
    FastPropertyName texture;
    texture.index = textureStages[size_t(stage)].texture;
    *dimension = -1;
    *texGen = -1;
    LookupTexEnvMode(sheet, texture, dimension, texGen);
}

bool Pass::IsSupported(const PropertySheet* sheet)
{
    // A grab pass has no shader state to test; it needs render textures and support for sizes that
    // are not powers of two.
    if (m_Kind == kGrab)
        return gGrabServices->IsRenderTextureEnabled() && gGraphicsCaps.npotRenderTextureSupport >= 1;
    if (!m_State.IsSupported())
        return false;
    // The combiners are built only after every test has passed, so their presence means the answer
    // is already known. DeleteCombiners makes the next call test again.
    if (m_Combiners)
        return true;
    const int count = int(textureStages.size());
    GfxDevice& device = GetGfxDevice();
    bool fits = true;
    // With 8 vertex attributes, 4 stages fit, since 4 + 3 is below 8, but 5 do not.
    if (device.GetRenderer() == kGfxRendererOpenGLES20)
        fits = count + 3 < gGraphicsCaps.maxVertexAttribs;
    else if (device.GetRenderer() == kGfxRendererOpenGLES)
    {
        fits = count <= gGraphicsCaps.maxTexUnits;
        for (int i = 0; fits && i < count; ++i)
        {
            const uint32_t word = textureStages[size_t(i)].colorCombiner;
            if ((word & 0x8000u) && (word & 0x6000u))
                fits = false;
            int dimension = -1, texGen = -1;
            GetStageTextureInfo(i, sheet, &dimension, &texGen);
            // The dimension comes from the sheet's texture for this stage. It stays -1 when the
            // lookup fills nothing in, and then neither test rejects the stage.
            if ((dimension == kTexDimCUBE && !gGraphicsCaps.hasCubeTextures) ||
                (dimension == kTexDim3D && !gGraphicsCaps.has3DTextures))
                fits = false;
        }
    }
    if (!fits)
        return false;
    m_Combiners = new PassTextureCombiners{count, textureStages.data()};
    return true;
}

uint32_t Pass::GetRequiredChannels(const PropertySheet* sheet)
{
    // An empty target mask means that no channels are bound yet, so they are derived from the
    // state and the texture stages. Since the derived bindings fill the mask, a later call takes
    // the other branch.
    if (m_Channels.targetMask == 0)
    {
        m_Channels.Bind(kVertexTargetVertex, kShaderChannelVertex);
        if (m_State.lighting)
            m_Channels.Bind(kVertexTargetNormal, kShaderChannelNormal);
        if (m_State.colorMaterial != 0)
            m_Channels.Bind(kVertexTargetColor, kShaderChannelColor);
        for (int i = 0; i < int(textureStages.size()); ++i)
        {
            int dimension, texGen;
            GetStageTextureInfo(i, sheet, &dimension, &texGen);
            // Sphere maps and both cube modes compute coordinates from the normal, and object mode
            // needs no further channel. Everything else, an unknown mode of -1 included, reads the
            // first texture coordinate set.
            if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
                m_Channels.Bind(kVertexTargetNormal, kShaderChannelNormal);
            else if (texGen != kTexGenObject)
                m_Channels.Bind(kVertexTargetTexCoord0 + i, kShaderChannelTexCoord0);
        }
        if (m_State.programs[2] && !m_State.programs[1])
            m_State.programs[2]->AddTextureChannels(m_Channels, sheet);
    }
    else
    {
        const int allTexCoords = 4;
        // Target 4 stands for all texture coordinates at once. With a vertex program it is simply
        // dropped; otherwise its source is spread over the individual stages, and then it is
        // dropped as well.
        if (m_State.programs[1])
            m_Channels.Unbind(allTexCoords);
        else if (m_Channels.sourceForTarget[allTexCoords] != -1)
        {
            // Every stage whose coordinates are not generated reads the bound source, whether
            // its texture is the material's, a global one or one the shader does not declare.
            const int source = m_Channels.sourceForTarget[allTexCoords];
            for (int i = 0; i < int(textureStages.size()) && i < 8; ++i)
            {
                int dimension = -1, texGen = -1;
                GetStageTextureInfo(i, sheet, &dimension, &texGen);
                if (texGen == -1 || texGen == kTexGenDisabled)
                    m_Channels.Bind(kVertexTargetTexCoord0 + i, source);
            }
            m_Channels.Unbind(allTexCoords);
        }
        m_Channels.Bind(kVertexTargetVertex, kShaderChannelVertex);
    }
    // programChannels is added without being bound, so the result can be wider than the channel
    // map.
    return m_Channels.sourceMask | programChannels;
}

// Sets the shader state first, then the texture stages, and returns the channel map to draw with.
// A grab pass only copies the screen and returns null, as there is nothing to draw.
const VertexChannelMap* Pass::ApplyPass(const PropertySheet* sheet)
{
    if (m_Kind == kGrab)
    {
        ApplyGrab();
        return nullptr;
    }
    const VertexChannelMap* channels = ApplyShaderState(m_State, sheet);
    SubProgram* vertex = m_State.programs[1] ? m_State.programs[1]->SelectVariant() : nullptr;
    const bool fragmentProgramActive = vertex && vertex->GetGpuProgram() &&
                                       vertex->GetGpuProgram()->GetKind() == GpuProgram::kKindGLSLCombined &&
                                       vertex->GetGpuProgram()->IsSupported();
    // A supported combined GLSL program already contains the fragment stage, so the texture
    // combiners are set only when no such program is active.
    if (!fragmentProgramActive)
    {
        const int count = int(textureStages.size());
        std::vector<GfxTextureStage> stages;
        stages.resize(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            // Called before the combiners are handed over so that each environment knows its
            // matrix name by then.
            GetStageTexEnv(i, sheet);
            const PassTextureStage& s = textureStages[size_t(i)];
            stages[size_t(i)].textureName = s.texture;
            stages[size_t(i)].colorCombiner = int32_t(s.colorCombiner);
            stages[size_t(i)].alphaCombiner = int32_t(s.alphaCombiner);
            ResolveVectorValue(s.constantColor, sheet, stages[size_t(i)].constantColor);
        }
        GetGfxDevice().SetTextureCombiners(count, stages.data(), sheet);
    }
    // The map chosen by the shader state takes precedence; the pass's own bindings are used when
    // it gives none.
    return channels ? channels : &m_Channels;
}

void Pass::ApplyGrab()
{
    float viewport[4], projection[16];
    bool hdr = false;
    if (!gGrabServices->GetCurrentCamera(viewport, projection, &hdr))
        return;
    int width = 0, height = 0;
    // With no active render texture the size comes from the viewport, rounded to the nearest
    // pixel: 639.6 becomes 640.
    if (!gGrabServices->GetActiveRenderTextureSize(&width, &height))
    {
        width = int(viewport[2] + 0.5f);
        height = int(viewport[3] + 0.5f);
    }
    const int format = hdr ? 9 : 7;
    TexEnvTexture* texture = nullptr;
    bool grab = true;
    // The unnamed texture is returned and taken anew for each unnamed grab pass, so it shows the
    // screen as it is now. A named one is grabbed once and reused until the list is cleared.
    if (grabTextureName == -1)
    {
        if (gUnnamedGrab)
            gGrabServices->ReleaseTempBuffer(gUnnamedGrab);
        gUnnamedGrab = texture = gGrabServices->GetTempBuffer(width, height, 2, format);
    }
    else
    {
        for (const auto& named : gNamedGrabs)
            if (named.first == grabTextureName)
            {
                texture = named.second;
                grab = false;
            }
        if (grab)
        {
            texture = gGrabServices->GetTempBuffer(width, height, 2, format);
            // A failed request is not recorded, so the next pass with this name tries again.
            if (texture)
                gNamedGrabs.emplace_back(grabTextureName, texture);
        }
    }
    if (texture == nullptr)
        return;
    if (grab)
        gGrabServices->GrabPixels(texture, int(viewport[0]), int(viewport[1]), int(viewport[2]), int(viewport[3]));
    FastPropertyName property;
    if (grabTextureName == -1)
        property.Init("_GrabTexture");
    else
        property.index = grabTextureName;
    PropertySheet& global = GetGlobalProperties();
    // Done for a reused texture as well, because the matrix below depends on the current camera
    // and has to be renewed even when no pixels are copied.
    global.SetTexture(property, texture);
    if (TexEnv* env = global.FindTexEnv(property))
    {
        // Clip space to texture space, after the camera's projection.
        static const float kClipToTexture[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
        // Matrices are stored by columns, so this is kClipToTexture times projection. For w = 1, a
        // clip x of -1 becomes 0.5 * -1 + 0.5 = 0, and 1 becomes 1.
        float m[16];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += kClipToTexture[k * 4 + r] * projection[c * 4 + k];
                m[c * 4 + r] = sum;
            }
        env->SetMatrix(m);
        env->SetTexGenMode(kTexGenEyeLinear);
    }
}

void Pass::ResetGrabTextures()
{
    // Forgets the textures without giving the buffers back. ReleaseGrabTextures returns them first
    // and then comes here.
    gUnnamedGrab = nullptr;
    gNamedGrabs.clear();
}

void Pass::ReleaseGrabTextures()
{
    if (gUnnamedGrab)
        gGrabServices->ReleaseTempBuffer(gUnnamedGrab);
    for (const auto& named : gNamedGrabs)
        gGrabServices->ReleaseTempBuffer(named.second);
    ResetGrabTextures();
}

// Hashes the pass serial, the keyword bits and the parameter values of the selected programs. The
// serial keeps two passes with the same values apart.
uint32_t Pass::ComputeStateHash(const ShaderKeywordSet& keywords, const PropertySheet* sheet)
{
    SubProgram* variants[kPassProgramSlots] = {};
    // The fixed part is 4 bytes of serial and 8 bytes of keywords; the values follow from byte 12.
    size_t size = 12;
    for (int i = 0; i < kPassProgramSlots; ++i)
        if (m_State.programs[i] && (variants[i] = m_State.programs[i]->SelectVariant()))
            size += size_t(variants[i]->GetParams(0).GetValuesSize());
    alignas(16) uint8_t local[1984];
    std::unique_ptr<uint8_t[]> heap;
    uint8_t* buffer = local;
    // The local buffer leaves 1984 - 12 = 1972 bytes for values, so usual passes need no
    // allocation. GetValuesSize must cover what WriteValues writes, since the buffer is sized from
    // it.
    if (size > sizeof(local))
    {
        heap.reset(new uint8_t[size + 16]);
        buffer = heap.get();
    }
    std::memcpy(buffer, &m_Serial, 4);
    std::memcpy(buffer + 4, keywords.bits, 8);
    uint8_t* out = buffer + 12;
    for (SubProgram* v : variants)
        if (v)
            out = v->GetParams(0).WriteValues(sheet, out);
    // The length is taken from the write position, so only bytes that were really written enter
    // the hash.
    return ComputeMurmurHash2(buffer, size_t(out - buffer), 0x9747B28Cu);
}

void Pass::UnloadGpuResources()
{
    // Passes can be shared through a fallback, so this also affects other shaders holding this
    // one. Without its combiners the pass is tested anew by the next IsSupported.
    ReleasePassPrograms(m_State);
    DeleteCombiners();
}

// ---- SubShader

SubShader::SubShader(const SubShader& source)
    : passes(source.passes), tags(source.tags), requiredChannels(source.requiredChannels), lod(source.lod),
      castsShadows(source.castsShadows)
{
    // The copied vector holds plain pointers, so each pass needs a reference of its own to balance
    // the Release in the destructor. Results of Classify are not copied and have to be computed
    // for the copy.
    for (Pass* p : passes)
        p->Retain();
    passCount = int(passes.size());
}

SubShader::~SubShader()
{
    for (Pass* p : passes)
        p->Release();
}

void SubShader::AddPass(Pass* pass)
{
    // Takes over the caller's reference: nothing is retained here, yet the destructor releases the
    // pass. InsertPassFront differs in that it adds a reference itself.
    passes.push_back(pass);
    ++passCount;
}

void SubShader::InsertPassFront(Pass* pass)
{
    pass->Retain();
    passes.insert(passes.begin(), pass);
    ++passCount;
}

int SubShader::AddPassesNamed(const std::string& passName, SubShader& target) const
{
    int added = 0;
    for (Pass* p : passes)
        if (p->name == passName)
        {
            // This sub-shader keeps its own reference, so the target needs another one, which
            // AddPass then takes over.
            p->Retain();
            target.AddPass(p);
            ++added;
        }
    return added;
}

int SubShader::GetTag(int tag) const
{
    return FindTag(tags, tag);
}

void SubShader::Classify()
{
    // One bit for each render path: 1 vertex, 2 lightmapped vertex, 4 forward, 8 pre-pass.
    // UpdateActiveSubShader reads bit n as path n.
    renderPathFlags = 0;
    forwardAddUsesShadows = false;
    bool hasAlways = false;
    for (Pass* p : passes)
    {
        switch (p->GetLightMode())
        {
        case kLightModeAlways: hasAlways = true; break;
        case kLightModeVertex: renderPathFlags |= 1; break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM: renderPathFlags |= 2; break;
        case kLightModeForwardBase: renderPathFlags |= 4; break;
        case kLightModeForwardAdd:
            hasForwardAddPass = true;
            if (p->GetState().HasShadowVariants())
                forwardAddUsesShadows = true;
            break;
        case kLightModePrePassBase:
        case kLightModePrePassFinal: renderPathFlags |= 8; break;
        default: break;
        }
    }
    // With only always-drawn passes to go by, the sub-shader serves the vertex and forward paths,
    // 1 + 4 = 5. A single pass made for a path switches this off.
    if (renderPathFlags == 0 && hasAlways)
        renderPathFlags = 5;
    shadowCasterPass = FindPassByLightMode(kLightModeShadowCaster);
    shadowCollectorPass = FindPassByLightMode(kLightModeShadowCollector);
    const int noShadows = GetTag(GetTagID("ForceNoShadowCasting"));
    if (noShadows != -1 && noShadows == GetTagID("true"))
        castsShadows = false;
    queue = -1;
    const int queueTag = GetTag(GetTagID("QUEUE"));
    if (queueTag != -1)
    {
        const std::string value = GetTagName(queueTag);
        // A queue of -1 means that the sub-shader has none of its own and GetSubShaderQueue falls
        // back to the shader's.
        if (!ParseRenderQueue(value, queue))
        {
            queue = -1;
            ErrorString("Undefined Queue: '" + value + "'");
        }
    }
}

Pass* SubShader::FindPassByLightMode(int mode) const
{
    const int lightModeTag = GetTagID("LIGHTMODE");
    for (int i = 0; i < passCount && i < int(passes.size()); ++i)
    {
        const int value = FindTag(passes[size_t(i)]->tags, lightModeTag);
        // Compares the tag itself, not the mode GetLightMode falls back to, so an untagged pass
        // never matches. The mode must be a valid index into kLightModeNames.
        if (value != -1 && StrICmp(GetTagName(value).c_str(), kLightModeNames[mode]) == 0)
            return passes[size_t(i)];
    }
    return nullptr;
}

// One unsupported pass normally rejects the whole sub-shader. Shadow passes are tolerated and stay
// in the list, and an unsupported VertexLMRGBM pass is removed.
bool SubShader::IsSupported(const PropertySheet* sheet)
{
    const int lightModeTag = GetTagID("LIGHTMODE");
    const int casterValue = GetTagID("SHADOWCASTER");
    const int collectorValue = GetTagID("SHADOWCOLLECTOR");
    const int rgbmValue = GetTagID("VertexLMRGBM");
    for (size_t i = 0; i < passes.size();)
    {
        Pass* p = passes[i];
        if (p->IsSupported(sheet))
        {
            ++i;
            continue;
        }
        const int mode = FindTag(p->tags, lightModeTag);
        if (mode != -1 && (mode == casterValue || mode == collectorValue))
        {
            --passCount;
            ++i;
            continue;
        }
        if (mode != -1 && mode == rgbmValue)
        {
            // The list holds plain pointers, so the reference is given back before the entry goes.
            // The index stays put because the next pass moves into this position.
            p->Release();
            passes.erase(passes.begin() + long(i));
            --passCount;
            continue;
        }
        return false;
    }
    return true;
}

void SubShader::ComputeRequiredChannels(const PropertySheet* sheet)
{
    requiredChannels = 0;
    for (Pass* p : passes)
        requiredChannels |= p->GetRequiredChannels(sheet);
}

const VertexChannelMap* SubShader::ApplyShadowCasterPass(const PropertySheet* sheet)
{
    return shadowCasterPass ? shadowCasterPass->ApplyPass(sheet) : nullptr;
}

const VertexChannelMap* SubShader::ApplyShadowCollectorPass(const PropertySheet* sheet)
{
    return shadowCollectorPass ? shadowCollectorPass->ApplyPass(sheet) : nullptr;
}

void SubShader::UnloadGpuResources()
{
    for (Pass* p : passes)
        p->UnloadGpuResources();
}

// ---- IntShader

IntShader::~IntShader()
{
    if (m_DefaultProperties)
        m_DefaultProperties->Release();
    // Deleting a sub-shader only releases its passes; those shared with another shader live on.
    for (SubShader* s : subShaders)
        delete s;
}

void IntShader::SetDefaultProperties(PropertySheet* sheet)
{
    if (m_DefaultProperties)
        m_DefaultProperties->Release();
    // Takes over the caller's reference to the new sheet. Null is allowed and leaves the shader
    // without defaults.
    m_DefaultProperties = sheet;
}

void IntShader::UpdateActiveSubShader()
{
    // Comes first because the choice below reads the render path flags that Classify sets.
    for (SubShader* s : subShaders)
        s->Classify();
    const int limit = GetGlobalMaximumShaderLOD();
    auto visible = [&](size_t i) { return subShaders[i]->lod <= limit; };
    // The first sub-shader within the LOD limit wins, so their order is their priority. If none
    // qualifies, index 0 stays active.
    activeSubShader = 0;
    for (size_t i = 0; i < subShaders.size(); ++i)
        if (visible(i))
        {
            activeSubShader = int(i);
            break;
        }
    for (int path = 0; path < 4; ++path)
    {
        renderPathSubShader[path] = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
            if (visible(i) && (subShaders[i]->renderPathFlags & (1u << path)))
            {
                renderPathSubShader[path] = int(i);
                break;
            }
        // A higher path gives way when a lower one found an earlier sub-shader. With vertex passes
        // in sub-shader 0 and forward passes only in sub-shader 1, path 2 becomes -1, because
        // sub-shader 0 was meant to be preferred.
        if (path >= 2 && renderPathSubShader[path] != -1)
            for (int lower = 0; lower < path; ++lower)
                if (renderPathSubShader[lower] != -1 && renderPathSubShader[lower] < renderPathSubShader[path])
                {
                    renderPathSubShader[path] = -1;
                    break;
                }
    }
    // The shader's queue follows the active sub-shader; 2000, the geometry queue, applies when it
    // has no tag or an invalid one.
    queue = 2000;
    ignoreProjector = false;
    if (subShaders.empty())
        return;
    const SubShader& active = *subShaders[size_t(activeSubShader)];
    const int queueTag = active.GetTag(GetTagID("QUEUE"));
    if (queueTag != -1)
    {
        const std::string value = GetTagName(queueTag);
        if (!ParseRenderQueue(value, queue))
        {
            queue = 2000;
            ErrorString("Undefined Queue: '" + value + "'");
        }
    }
    const int projector = active.GetTag(GetTagID("IGNOREPROJECTOR"));
    ignoreProjector = projector != -1 && projector == GetTagID("true");
}

void IntShader::ResolveFallback(ShaderDependencyList* dependencyList, bool baked)
{
    if (fallbackName.empty())
        return;
    IntShader* fallback = FindDependencyShader(fallbackName, dependencyList, baked);
    if (fallback == nullptr)
    {
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", name.c_str(), fallbackName.c_str());
        return;
    }
    // Copies go behind the shader's own sub-shaders, so they are chosen only when no earlier one
    // fits. Those appended after FinishLoad would miss its support test and channel gathering.
    for (SubShader* s : fallback->subShaders)
        subShaders.push_back(new SubShader(*s));
}

void IntShader::FinishLoad(ShaderDependencyList* dependencyList, bool baked)
{
    for (const auto& dependency : dependencies)
        if (FindDependencyShader(dependency.second, dependencyList, baked) == nullptr)
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", name.c_str(), dependency.first.c_str(),
                         dependency.second.c_str());
    // Runs from the back so that erasing an entry does not shift those still to be visited.
    for (size_t i = subShaders.size(); i-- > 0;)
        if (!subShaders[i]->IsSupported(m_DefaultProperties))
        {
            delete subShaders[i];
            subShaders.erase(subShaders.begin() + long(i));
        }
    // Only survivors are asked for their channels, so nothing is computed for deleted sub-shaders.
    for (SubShader* s : subShaders)
        s->ComputeRequiredChannels(m_DefaultProperties);
}

int IntShader::GetTag(int tag, bool activeSubShaderOnly) const
{
    // Relies on activeSubShader being a valid index, so UpdateActiveSubShader has to run after
    // FinishLoad has shortened the list.
    if (activeSubShaderOnly)
        return subShaders.empty() ? -1 : subShaders[size_t(activeSubShader)]->GetTag(tag);
    for (const SubShader* s : subShaders)
    {
        const int value = s->GetTag(tag);
        if (value != -1)
            return value;
    }
    return -1;
}

const std::string* IntShader::GetDependency(const std::string& dependencyName) const
{
    for (const auto& d : dependencies)
        if (d.first == dependencyName)
            return &d.second;
    return nullptr;
}

int IntShader::GetSubShaderQueue(int index) const
{
    // An index outside the list, such as the -1 of a render path without a sub-shader, gives the
    // shader's own queue.
    if (index < 0 || index >= int(subShaders.size()))
        return queue;
    const int own = subShaders[size_t(index)]->queue;
    return own == -1 ? queue : own;
}

PropertySheet* IntShader::CopyDefaultProperties() const
{
    // The caller owns the new sheet. It is never null: a shader without defaults gives an empty
    // one.
    return m_DefaultProperties ? new PropertySheet(*m_DefaultProperties) : new PropertySheet();
}

void IntShader::UnloadGpuResources()
{
    for (SubShader* s : subShaders)
        s->UnloadGpuResources();
}
}  // namespace Glazework
