/*
 * Turns a shader asset's text into an IntShader program and answers questions about its subshaders
 * and passes. Parse hands the text to the registered parser, and PostLoad must follow to choose
 * the active subshader and cache the shadow passes. Text that gives no usable program leaves the
 * shader on one default program that shaders share and must not delete. Parsing can reach other
 * shaders by name through FindDependencyShader, which parses them on demand, so the global
 * g_CurrentShaderName is saved and restored around such nested work. The static functions near the
 * end change, unload, reparse or clean up the loaded shaders together.
 */
#include "Runtime/Shaders/Shader.h"

#include <cstdio>
#include <strings.h>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/OldShaderNames.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StartupTimes.h"

using namespace Glazework;

IMPLEMENT_CLASS(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)

namespace
{
// The constant colour has full red and blue and no green, so what is drawn with this fallback
// shows as magenta.
const char kDefaultShaderText[] =
    "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off SetTexture[_Dummy] "
    "{ constantColor (1,0,1,1) combine constant }}}\t \n}";
static_assert(sizeof(kDefaultShaderText) - 1 == 150, "the default shader's text is 150 characters");

ShaderTextParser gParser = nullptr;
IntShader* gDefaultIntShader = nullptr;
// Kept apart from the pointer, because a failed parse can leave the pointer null and must not be
// tried again for each new shader.
bool gDefaultParsed = false;
PPtr<Shader> gDefaultShader;
int gGlobalMaximumLOD = 0x7FFFFFFF;

int RendererKind()
{
    return HasGfxDevice() ? int(GetGfxDevice().GetRenderer()) : int(kGfxRendererOpenGLES20);
}

IntShader* ParseText(const char* text, size_t length, ShaderDependencyList* dependencies, bool baked)
{
    if (gParser == nullptr)
        return nullptr;
    ShaderErrors errors;
    return gParser(text, length, dependencies, baked, errors, RendererKind());
}

// The parser's look-up of fallbacks, dependencies and used passes.
IntShader* LookupForParser(const std::string& name, ShaderDependencyList* dependencies, bool baked)
{
    Shader* shader = Shader::FindDependencyShader(name, dependencies, baked);
    return shader != nullptr ? shader->GetShaderLabShader() : nullptr;
}

// Parses the shared program once, at the first call after a parser is registered. Calls before
// that do nothing, so a later one can still succeed. The caller's g_CurrentShaderName is put back,
// since this can run in the middle of another shader's load.
void EnsureDefaultIntShader()
{
    if (gDefaultParsed || gParser == nullptr)
        return;
    gDefaultParsed = true;
    const std::string saved = g_CurrentShaderName;
    ShaderDependencyList none;
    ShaderErrors errors;
    gDefaultIntShader = gParser(kDefaultShaderText, sizeof(kDefaultShaderText) - 1, &none, false, errors, RendererKind());
    g_CurrentShaderName = saved;
    if (errors.HasErrors())
        ErrorString("Default Shader has errors! Something is wrong.");
}

// Searches the subshaders in order, not just the active one, and returns the first pass whose tag
// matches with case ignored: a value of "ShadowCaster" matches "SHADOWCASTER".
Pass* FindShaderWidePass(IntShader& shader, const char* lightMode)
{
    const int lightModeTag = GetTagID("LIGHTMODE");
    for (SubShader* sub : shader.subShaders)
    {
        for (int i = 0; i < sub->GetPassCount(); ++i)
        {
            Pass* pass = sub->GetPass(i);
            TagMap::const_iterator found = pass->tags.find(lightModeTag);
            if (found != pass->tags.end() && strcasecmp(GetTagName(found->second).c_str(), lightMode) == 0)
                return pass;
        }
    }
    return nullptr;
}

void CollectShaders(std::vector<Shader*>& out)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID_Shader, &objects, true);
    out.clear();
    for (Object* object : objects)
        out.push_back(static_cast<Shader*>(object));
}
}  // namespace

void SetShaderTextParser(ShaderTextParser parser)
{
    gParser = parser;
    // Shaders parsed as assets find the shaders they name through the script mapper.
    SetShaderLookupFunction(parser != nullptr ? &LookupForParser : nullptr);
}

const char* Shader::GetDefaultShaderText()
{
    return kDefaultShaderText;
}

// A new shader starts on the shared default program, or on none while no parser is registered;
// PostLoad accepts both.
Shader::Shader(MemLabelId label)
    : TextAsset(label), m_IntShader(nullptr), m_ShadowCasterPass(nullptr), m_ShadowCollectorPass(nullptr),
      m_ShaderIsBaked(false), m_NeedsParsing(false)
{
    EnsureDefaultIntShader();
    m_IntShader = gDefaultIntShader;
    PostLoad();
}

Shader::~Shader()
{
    m_Users.clear();
    DropIntShader();
}

// Deletes the program only if this shader owns it. The shared default belongs to gDefaultIntShader
// and is freed in Cleanup. The cached shadow passes are not touched here, so callers that keep the
// shader alive must also clear them or run PostLoad on a new program.
void Shader::DropIntShader()
{
    if (m_IntShader != gDefaultIntShader)
        delete m_IntShader;
    m_IntShader = nullptr;
}

void Shader::ClearShadowPasses()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
}

// Dependencies are held as instance IDs but transferred as object references, so they are
// converted on the way in and back again afterwards. The order of the transfer calls is the order
// of the serialized data.
template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<PPtr<Shader>> dependencies;
    dependencies.reserve(m_Dependencies.size());
    for (int id : m_Dependencies)
        dependencies.push_back(PPtr<Shader>::FromInstanceID(id));
    transfer.Transfer(dependencies, "m_Dependencies");
    // Reading and remapping change the references; writing leaves them as they were.
    m_Dependencies.clear();
    for (const PPtr<Shader>& dependency : dependencies)
        m_Dependencies.push_back(dependency.GetInstanceID());
    transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
}

// The template's body is in this source file, so a transfer type used from elsewhere needs its
// instantiation here to link.
template void Shader::Transfer(BinaryWriteTransfer&);
template void Shader::Transfer(BinaryReadTransfer&);
template void Shader::Transfer(PPtrRemapTransfer&);
template void Shader::Transfer(TypeTreeTransfer&);

bool Shader::ReleaseDeviceResources()
{
    // The shared default program is left alone, because other shaders may be using it.
    if (m_IntShader != nullptr && m_IntShader != gDefaultIntShader)
        m_IntShader->UnloadGpuResources();
    return true;
}

void Shader::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Parse(m_Script.data(), m_Script.size());
    PostLoad();
}

// Does no parsing itself: it takes the shader off the default program and marks it. If another
// shader asks for this one by name before AwakeAfterLoad has run, EnsureParsed parses it then.
void Shader::AwakeAfterLoadThreaded()
{
    if (m_IntShader == gDefaultIntShader)
    {
        m_IntShader = nullptr;
        ClearShadowPasses();
        m_NeedsParsing = true;
    }
}

bool Shader::SetScript(const std::string& text, bool)
{
    TextAsset::SetScript(text, false);
    ClearShadowPasses();
    Parse(m_Script.data(), m_Script.size());
    PostLoad();
    // True only if the new text gave the shader a program of its own; falling back to the default
    // counts as failure.
    return m_IntShader != nullptr && m_IntShader != gDefaultIntShader;
}

// Replaces the program with one parsed from the text. The result is the shader's own program, or
// the shared default if the parser gives nothing or a program without subshaders. Callers run
// PostLoad next, as the shadow passes are left null.
void Shader::Parse(const char* text, size_t length)
{
    StartupPhaseScope timed(kStartupShaderLoads);
    // Cleared before parsing, so a shader reached again through its own dependencies does not
    // start a second parse: with A naming B and B naming A, the inner EnsureParsed on A returns at
    // once.
    m_NeedsParsing = false;
    DropIntShader();
    EnsureDefaultIntShader();
    IntShader* parsed = ParseText(text, length, &m_Dependencies, m_ShaderIsBaked);
    ClearShadowPasses();
    // The parser leaves the name it read in this global, so it must be copied before another parse
    // overwrites it.
    m_ParsedName = g_CurrentShaderName;
    if (parsed == nullptr)
    {
        // A text that broke off before its name (an unterminated string) is named by the asset.
        const char* shown = !m_ParsedName.empty() ? m_ParsedName.c_str() : NamedObject::GetName();
        PrintConsole("Unsupported: %s\n", shown);
        m_IntShader = gDefaultIntShader;
        return;
    }
    if (parsed->subShaders.empty())
    {
        // snprintf cuts a long shader name so that the message fits in 255 characters and its
        // terminator.
        char message[256];
        std::snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ParsedName.c_str());
        ReportMessage(message, 0, "", __LINE__, kReportError, GetInstanceID());
        // The program was never stored in m_IntShader, so DropIntShader would not free it later.
        delete parsed;
        m_IntShader = gDefaultIntShader;
        return;
    }
    m_IntShader = parsed;
}

// Must run after each change of program, since the cached passes belong to the program they were
// found in.
void Shader::PostLoad()
{
    if (m_IntShader == nullptr)
        return;
    m_IntShader->UpdateActiveSubShader();
    m_ShadowCasterPass = FindShaderWidePass(*m_IntShader, "SHADOWCASTER");
    m_ShadowCollectorPass = FindShaderWidePass(*m_IntShader, "SHADOWCOLLECTOR");
}

// Parses a shader that was marked by a threaded load or by UnloadAll, and is a cheap test
// otherwise. The saved name matters when this runs inside another shader's parse: without it, the
// outer Parse would record this shader's name as its own.
void Shader::EnsureParsed()
{
    if (!m_NeedsParsing)
        return;
    const std::string saved = g_CurrentShaderName;
    Parse(m_Script.data(), m_Script.size());
    PostLoad();
    g_CurrentShaderName = saved;
}

bool Shader::IsSupported() const
{
    return m_IntShader != gDefaultIntShader;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_IntShader != nullptr ? m_IntShader->activeSubShader : 0;
}

int Shader::GetPassCount() const
{
    if (m_IntShader == nullptr || m_IntShader->subShaders.empty())
        return 0;
    return m_IntShader->GetActiveSubShader().GetPassCount();
}

bool Shader::CastsShadows(int subShader) const
{
    if (m_IntShader == nullptr)
        return false;
    // A subshader that turns shadow casting off overrules even the shader-wide caster pass. An
    // index out of range skips this test, so the answer then rests on the shader-wide pass alone.
    if (subShader >= 0 && subShader < m_IntShader->GetSubShaderCount() &&
        !m_IntShader->GetSubShader(subShader).castsShadows)
        return false;
    return HasShadowCasterPass(subShader);
}

bool Shader::HasShadowCasterPass(int subShader) const
{
    if (m_IntShader == nullptr)
        return false;
    if (subShader >= 0 && subShader < m_IntShader->GetSubShaderCount() &&
        m_IntShader->GetSubShader(subShader).shadowCasterPass != nullptr)
        return true;
    return m_ShadowCasterPass != nullptr;
}

// Returns null, with nothing applied, when there is no program or either index is out of range.
const VertexChannelMap* Shader::ApplyPass(int subShader, int pass, const PropertySheet* sheet)
{
    if (m_IntShader == nullptr || subShader < 0 || subShader >= m_IntShader->GetSubShaderCount())
        return nullptr;
    SubShader& sub = m_IntShader->GetSubShader(subShader);
    if (pass < 0 || pass >= sub.GetPassCount())
        return nullptr;
    return sub.GetPass(pass)->ApplyPass(sheet);
}

namespace
{
// Prefers the subshader's own shadow pass and falls back to the shader-wide one. An index such as
// -1 goes straight to the fallback; null comes back if neither pass exists.
const VertexChannelMap* ApplyOwnOrShaderWide(IntShader* shader, int subShader, bool caster, Pass* shaderWide,
                                             const PropertySheet* sheet)
{
    Pass* pass = nullptr;
    if (shader != nullptr && subShader >= 0 && subShader < shader->GetSubShaderCount())
    {
        SubShader& sub = shader->GetSubShader(subShader);
        pass = caster ? sub.shadowCasterPass : sub.shadowCollectorPass;
    }
    if (pass == nullptr)
        pass = shaderWide;
    return pass != nullptr ? pass->ApplyPass(sheet) : nullptr;
}
}  // namespace

const VertexChannelMap* Shader::ApplyShadowCasterPass(int subShader, const PropertySheet* sheet)
{
    return ApplyOwnOrShaderWide(m_IntShader, subShader, true, m_ShadowCasterPass, sheet);
}

const VertexChannelMap* Shader::ApplyShadowCollectorPass(int subShader, const PropertySheet* sheet)
{
    return ApplyOwnOrShaderWide(m_IntShader, subShader, false, m_ShadowCollectorPass, sheet);
}

// Gives the lowest matching index, or -1 when no subshader has the value or there is no program.
int Shader::FindSubShaderByTag(int tag, int value) const
{
    if (m_IntShader == nullptr)
        return -1;
    for (int i = 0; i < m_IntShader->GetSubShaderCount(); ++i)
        if (m_IntShader->GetSubShader(i).GetTag(tag) == value)
            return i;
    return -1;
}

Shader* Shader::GetDependency(const std::string& name)
{
    if (m_IntShader == nullptr)
        return nullptr;
    const std::string* dependency = m_IntShader->GetDependency(name);
    if (dependency == nullptr || dependency->empty())
        return nullptr;
    // For a shader that is not baked, this look-up can add the found shader to m_Dependencies.
    return FindDependencyShader(*dependency, &m_Dependencies, m_ShaderIsBaked);
}

// Made at the first request and then reused. It can be null if the object cannot be produced, and
// its program is null while no default has been parsed.
Shader* Shader::GetDefaultShader()
{
    Shader* shader = gDefaultShader;
    if (shader != nullptr)
        return shader;
    shader = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
    if (shader == nullptr)
        return nullptr;
    shader->Reset();
    shader->m_IntShader = gDefaultIntShader;
    shader->m_ParsedName = gDefaultIntShader != nullptr ? gDefaultIntShader->name : std::string("Default");
    shader->PostLoad();
    shader->SetHideFlags(kHideAndDontSave);
    gDefaultShader = shader;
    return shader;
}

// Finds a shader by name in one of two ways. A baked shader searches only its recorded dependency
// list, without asking the script mapper; otherwise the mapper is asked and the result is added to
// the list, which is what gets serialized. The shader returned has been through EnsureParsed, but
// its program can still be null, for example while it is itself being parsed.
Shader* Shader::FindDependencyShader(const std::string& name, ShaderDependencyList* dependencies, bool baked)
{
    const std::string saved = g_CurrentShaderName;
    Shader* result = nullptr;
    if (baked)
    {
        const char* newName = GetNewShaderName(name.c_str());
        if (dependencies != nullptr)
        {
            for (int id : *dependencies)
            {
                Shader* candidate = PPtr<Shader>::FromInstanceID(id).Get();
                if (candidate == nullptr)
                    continue;
                // m_ParsedName is set by Parse, so the candidate must be parsed before its name
                // can be compared.
                candidate->EnsureParsed();
                if (candidate->m_ParsedName == name || (newName != nullptr && candidate->m_ParsedName == newName))
                {
                    result = candidate;
                    break;
                }
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
    {
        result = mapper->FindShader(name);
        if (result != nullptr)
        {
            result->EnsureParsed();
            if (dependencies != nullptr)
            {
                // Keeps each ID from being added twice when the same shader is named several
                // times.
                bool present = false;
                for (int id : *dependencies)
                    present = present || id == result->GetInstanceID();
                if (!present)
                    dependencies->push_back(result->GetInstanceID());
            }
        }
    }
    g_CurrentShaderName = saved;
    return result;
}

int Shader::GetGlobalMaximumLOD()
{
    return gGlobalMaximumLOD;
}

// A new limit can change which subshader is active, so the choice is made again for each loaded
// shader that has a program. Materials then take the shader's queue, except those whose stored
// queue has its top bit set: 0x000007D0 is replaced, 0x800007D0 stays.
void Shader::SetGlobalMaximumLOD(int lod)
{
    if (lod == gGlobalMaximumLOD)
        return;
    gGlobalMaximumLOD = lod;
    SetGlobalMaximumShaderLOD(lod);
    std::vector<Shader*> shaders;
    CollectShaders(shaders);
    for (Shader* shader : shaders)
    {
        if (shader->m_IntShader == nullptr)
            continue;
        shader->m_IntShader->UpdateActiveSubShader();
        // Unlike a sheet rebuild, this stores the shader's queue with the custom flag set.
        for (Vireo::Material& material : shader->m_Users)
            if ((uint32_t(material.GetStoredRenderQueue()) & 0x80000000u) == 0)
                material.SetRenderQueueFromShaderWithFlag(shader->m_IntShader->queue);
    }
}

// Leaves the shaders without a program but marked, so the next EnsureParsed brings one back from
// the script text.
void Shader::UnloadAll()
{
    std::vector<Shader*> shaders;
    CollectShaders(shaders);
    for (Shader* shader : shaders)
    {
        shader->DropIntShader();
        shader->ClearShadowPasses();
        shader->m_NeedsParsing = true;
    }
}

void Shader::ReparseAll()
{
    std::vector<Shader*> shaders;
    CollectShaders(shaders);
    Shader* defaultShader = gDefaultShader;
    for (Shader* shader : shaders)
    {
        if (shader == defaultShader)
            continue;
        shader->Parse(shader->m_Script.data(), shader->m_Script.size());
        shader->PostLoad();
    }
}

// Unloading everything first means that a shader named by another during the reparse is parsed
// anew on demand, rather than found with its old program.
void Shader::ReloadAll()
{
    UnloadAll();
    ReparseAll();
}

void Shader::Cleanup()
{
    if (Shader* shader = gDefaultShader)
    {
        shader->m_IntShader = nullptr;
        Object::DestroyObject(shader);
    }
    gDefaultShader = PPtr<Shader>();
    std::vector<Shader*> shaders;
    CollectShaders(shaders);
    // Shaders still loaded must not keep the shared one, which goes now.
    for (Shader* shader : shaders)
        if (shader->m_IntShader == gDefaultIntShader)
            shader->m_IntShader = nullptr;
    // Deleted after the loop has cleared the references to it. Resetting the flag below lets a
    // later start parse the default again.
    delete gDefaultIntShader;
    gDefaultIntShader = nullptr;
    gDefaultParsed = false;
    gGlobalMaximumLOD = 0x7FFFFFFF;
}

int GetShaderTagValue(const Shader& shader, int tag, bool activeSubShaderOnly)
{
    IntShader* intShader = shader.GetShaderLabShader();
    return intShader != nullptr ? intShader->GetTag(tag, activeSubShaderOnly) : -1;
}

// Falls back to queue 2000 when the shader has no program, so callers always get a number to sort
// by.
int GetSubShaderRenderQueue(const Shader& shader, int subShader)
{
    IntShader* intShader = shader.GetShaderLabShader();
    if (intShader == nullptr)
        return 2000;
    return intShader->GetSubShaderQueue(subShader);
}
