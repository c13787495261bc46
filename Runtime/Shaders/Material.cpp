/*
 * Keeps a material's values in two stores: the serialized saved properties, and a live property
 * sheet that passes read. BuildProperties makes the sheet from the shader's defaults with the
 * saved values laid over them, and EnsureProperties does so on first need. Setters other than
 * SetMatrix write to both stores, then refresh the shadow hashes that depend on the changed name.
 * The pass methods widen the global keyword set with the material's own keywords while the shader
 * applies the pass. With neither an own nor a default parsed shader there is no sheet, so callers
 * must accept a null one even after EnsureProperties.
 */
#include "Runtime/Shaders/Material.h"

#include <cstring>

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

using Glazework::PropertySheet;

namespace Vireo
{
IMPLEMENT_CLASS(Material)
IMPLEMENT_OBJECT_SERIALIZE(Material)

namespace
{
// Tested for null at each use, so a default material that no longer resolves is created again.
PPtr<Material> gDefaultMaterial;
PPtr<Material> gDefaultDiffuseMaterial;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The top bit marks a queue set on the material itself, and the low 31 bits hold its value. A
// custom 3000 is stored as 0x80000BB8, while a plain 2000 (0x7D0) was taken from the shader and
// may be replaced when the shader changes.
bool HasCustomQueue(int queue)
{
    return (uint32_t(queue) & 0x80000000u) != 0;
}

// Falls back to 2000 without a parsed shader, the same queue a new IntShader or Material starts
// with.
int ShaderQueue(Shader* shader)
{
    return shader != nullptr && shader->GetShaderLabShader() != nullptr ? shader->GetShaderLabShader()->queue : 2000;
}

// The material's keywords widen the global set for one application, then it is put back.
class KeywordScope
{
public:
    // The saved copy is taken before Add, so the destructor restores the exact earlier set on each
    // return path, including keywords that were already enabled globally. Scopes must nest, as the
    // last one destroyed decides the global set.
    explicit KeywordScope(const ShaderKeywordSet& own) : m_Saved(g_ShaderKeywords) { g_ShaderKeywords.Add(own); }
    ~KeywordScope() { g_ShaderKeywords = m_Saved; }

private:
    ShaderKeywordSet m_Saved;
};
}  // namespace

Material::Material(MemLabelId label)
    : NamedObject(label), m_Properties(nullptr), m_CustomRenderQueue(2000), m_InstanceOwner(0),
      m_ShaderUserNode(this), m_ShadowCollectorHash(0), m_ShadowCasterHash(0)
{
}

// Unlinks the node as well as the sheet; otherwise the shader's user list would keep pointing into
// a destroyed material.
Material::~Material()
{
    ReleaseSheet();
    m_ShaderUserNode.RemoveFromList();
}

// The live sheet, keyword set and shadow hashes are not transferred. They are derived from these
// fields, and AwakeAfterLoad rebuilds them after a read.
template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

// The template body is visible only here, so each transfer type used from elsewhere needs an
// explicit instantiation or linking fails.
template void Material::Transfer(BinaryWriteTransfer&);
template void Material::Transfer(BinaryReadTransfer&);
template void Material::Transfer(PPtrRemapTransfer&);
template void Material::Transfer(TypeTreeTransfer&);

// Reset and AwakeAfterLoad run while m_Shader is still null, so the new material first gets a
// sheet made from the default shader. Callers that then assign m_Shader must build or replace that
// sheet themselves.
Material* Material::NewMaterial(AwakeFromLoadMode mode, MemLabelId label)
{
    Material* material = static_cast<Material*>(Object::AssignNewInstanceID(Material::Produce(label, kCreateObjectDefault)));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->AwakeAfterLoad(mode);
    return material;
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = NewMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shader != nullptr ? shader->GetName() : "");
    material->m_Shader = shader;
    // The saved properties need the shader's entries before anything is set: setters update a
    // saved value only where an entry already exists.
    if (shader != nullptr && shader->GetShaderLabShader() != nullptr &&
        shader->GetShaderLabShader()->GetDefaultProperties() != nullptr)
        material->m_SavedProperties.AddNewShaderProperties(*shader->GetShaderLabShader()->GetDefaultProperties());
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterial(const Material& source, int hideFlags)
{
    Material* material = NewMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddNewProperties(source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

// Gives a renderer its own copy, so that changes made through it leave the shared material alone.
// Calling again with the returned copy and the same ID returns that copy instead of making
// another. Since m_InstanceOwner starts at 0, the ID must not be 0, or an ordinary material would
// pass for an instance.
Material* Material::InstantiateForRenderer(Material* material, int rendererInstanceID)
{
    Material* source = material != nullptr ? material : GetDefaultDiffuseMaterial();
    if (source == nullptr)
        return nullptr;
    if (source->m_InstanceOwner == rendererInstanceID)
        return source;
    Material* copy = NewMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    if (copy == nullptr)
        return nullptr;
    copy->SetName((std::string(source->GetName()) + " (Instance)").c_str());
    copy->m_Shader = source->m_Shader;
    copy->m_InstanceOwner = rendererInstanceID;
    if (source->m_Properties != nullptr)
    {
        // Drops the sheet NewMaterial built from the default shader before the pointer is
        // overwritten; its reference would leak otherwise.
        copy->ReleaseSheet();
        // Copying the sheet rather than rebuilding it keeps values that exist only there, such as
        // matrices. The owner is then set to the copy, which is the material this sheet now
        // belongs to.
        copy->m_Properties = new PropertySheet(*source->m_Properties);
        copy->m_Properties->SetOwner(copy);
        copy->m_CustomRenderQueue = source->m_CustomRenderQueue;
        copy->m_SavedProperties = source->m_SavedProperties;
        copy->m_ShaderKeywords = source->m_ShaderKeywords;
        copy->m_ShaderKeywordSet = source->m_ShaderKeywordSet;
        copy->m_ShadowCasterHash = source->m_ShadowCasterHash;
        copy->m_ShadowCollectorHash = source->m_ShadowCollectorHash;
    }
    // The sheet was copied, so BuildProperties has not run with this shader and the copy is not
    // yet in its user list.
    if (Shader* shader = copy->m_Shader)
        shader->AddMaterialUser(copy->m_ShaderUserNode);
    return copy;
}

Material* Material::GetDefaultMaterial()
{
    Material* material = gDefaultMaterial;
    if (material == nullptr)
    {
        material = CreateMaterial(static_cast<Shader*>(nullptr), kHideAndDontSave);
        gDefaultMaterial = material;
    }
    return material;
}

Material* Material::GetDefaultDiffuseMaterial()
{
    Material* material = gDefaultDiffuseMaterial;
    if (material == nullptr)
    {
        Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapperPtr()->FindShader("Diffuse") : nullptr;
        material = CreateMaterial(shader != nullptr ? shader : Shader::GetDefaultShader(), kHideAndDontSave);
        gDefaultDiffuseMaterial = material;
    }
    return material;
}

void Material::Reset()
{
    Super::Reset();
    ClearProperties();
    m_SavedProperties.Clear();
    Shader* shader = GetShaderOrDefault();
    if (shader != nullptr && shader->GetShaderLabShader() != nullptr &&
        shader->GetShaderLabShader()->GetDefaultProperties() != nullptr)
        m_SavedProperties.AddNewShaderProperties(*shader->GetShaderLabShader()->GetDefaultProperties());
    // Must come before BuildProperties, whose shadow hashes are computed from the keyword set.
    UpdateKeywordSet();
    BuildProperties();
}

void Material::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateKeywordSet();
    // Loading may have changed the shader or the saved values, so the old sheet and the link to
    // the shader's user list are dropped before the rebuild.
    ClearProperties();
    BuildProperties();
}

uint32_t Material::GetOwnedMemoryBytes() const
{
    return Super::GetOwnedMemoryBytes() + (m_Properties != nullptr ? uint32_t(m_Properties->GetMemorySize()) : 0u);
}

// Can still return null when there is no default shader either, so callers check the result.
Shader* Material::GetShaderOrDefault() const
{
    Shader* shader = m_Shader;
    return shader != nullptr ? shader : Shader::GetDefaultShader();
}

Shader* Material::GetShader() const
{
    return GetShaderOrDefault();
}

// The sheet is reference counted and may outlive this call if someone else holds it. Clearing the
// owner first keeps such a sheet from pointing back to a material that has let go of it.
void Material::ReleaseSheet()
{
    if (m_Properties != nullptr)
    {
        m_Properties->SetOwner(nullptr);
        m_Properties->Release();
        m_Properties = nullptr;
    }
}

// Unlike ReleaseSheet, this also leaves the shader's user list; BuildProperties joins it again.
void Material::ClearProperties()
{
    ReleaseSheet();
    m_ShaderUserNode.RemoveFromList();
}

// Safe to call repeatedly in the sense that the old sheet is released first, but values held only
// by that sheet, such as a matrix, are lost. If no parsed shader is found, m_Properties stays null
// and a later EnsureProperties tries again.
void Material::BuildProperties()
{
    ReleaseSheet();
    Shader* shader = GetShaderOrDefault();
    if (shader == nullptr || shader->GetShaderLabShader() == nullptr)
        return;
    // Only a queue without the custom bit follows the shader: 2000 becomes 3000 when the new
    // shader's queue is 3000, while 0x80000BB8 stays as it is.
    if (!HasCustomQueue(m_CustomRenderQueue))
        m_CustomRenderQueue = ShaderQueue(shader);
    m_Properties = shader->GetShaderLabShader()->CopyDefaultProperties();
    m_Properties->SetOwner(this);
    // Saved values go on after the defaults, so the material's own settings win.
    m_SavedProperties.AssignDefinedPropertiesTo(*m_Properties);
    // Tests m_Shader rather than the shader in use: a material that merely falls back to the
    // default shader is not registered as its user.
    if (Shader* own = m_Shader)
        own->AddMaterialUser(m_ShaderUserNode);
    // Comes last because the hashes read the finished sheet.
    UpdateShadowHashes();
}

void Material::EnsureProperties()
{
    if (m_Properties == nullptr)
        BuildProperties();
}

// The sheet stays the material's, so the pointer is good only until the sheet is next released or
// rebuilt, unless the caller holds a reference of its own. It may be null.
const PropertySheet* Material::GetProperties()
{
    EnsureProperties();
    return m_Properties;
}

// Writes made directly to this sheet reach neither the saved properties nor the shadow hashes, so
// they are gone after a rebuild.
PropertySheet* Material::GetWritableProperties()
{
    EnsureProperties();
    return m_Properties;
}

void Material::SetShader(Shader* shader)
{
    // The node must leave the old shader's list before BuildProperties adds it to the new one.
    m_ShaderUserNode.RemoveFromList();
    if (shader != nullptr)
    {
        m_Shader = shader;
        if (shader->GetShaderLabShader() != nullptr && shader->GetShaderLabShader()->GetDefaultProperties() != nullptr)
            m_SavedProperties.AddNewShaderProperties(*shader->GetShaderLabShader()->GetDefaultProperties());
        BuildProperties();
        return;
    }
    m_Shader = PPtr<Shader>();
    if (!HasCustomQueue(m_CustomRenderQueue))
        m_CustomRenderQueue = ShaderQueue(Shader::GetDefaultShader());
}

int Material::GetRenderQueue()
{
    // Building the sheet is what copies the shader's queue into m_CustomRenderQueue, so it has to
    // happen before the read. The mask strips the custom bit: 0x80000BB8 gives 3000.
    EnsureProperties();
    return m_CustomRenderQueue & 0x7FFFFFFF;
}

int Material::GetPassCount()
{
    Shader* shader = GetShaderOrDefault();
    return shader != nullptr ? shader->GetPassCount() : 0;
}

// Rebuilds the set from the names, so a keyword dropped from the list is also dropped from the
// set.
void Material::UpdateKeywordSet()
{
    m_ShaderKeywordSet.Reset();
    for (const std::string& name : m_ShaderKeywords)
        m_ShaderKeywordSet.Enable(ShaderKeywords::GetOrCreate(name.c_str()));
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords)
{
    m_ShaderKeywords = keywords;
    UpdateKeywordSet();
}

const VertexChannelMap* Material::SetPass(int pass, int subShader)
{
    // Has to be alive during ApplyPass, which runs under the widened global keywords.
    KeywordScope keywords(m_ShaderKeywordSet);
    Shader* shader = GetShaderOrDefault();
    if (shader == nullptr)
        return nullptr;
    EnsureProperties();
    return shader->ApplyPass(subShader, pass, m_Properties);
}

// Draws with another shader's pass but with the sheet built for this material's own shader. A null
// shader, or the one already in use, takes the ordinary path.
const VertexChannelMap* Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    if (shader == nullptr || shader == GetShaderOrDefault())
        return SetPass(pass, subShader);
    KeywordScope keywords(m_ShaderKeywordSet);
    EnsureProperties();
    return shader->ApplyPass(subShader, pass, m_Properties);
}

const VertexChannelMap* Material::SetShadowCasterPass(Shader* shader, int subShader)
{
    if (shader == nullptr)
        return nullptr;
    KeywordScope keywords(m_ShaderKeywordSet);
    EnsureProperties();
    return shader->ApplyShadowCasterPass(subShader, m_Properties);
}

const VertexChannelMap* Material::SetShadowCollectorPass(Shader* shader, int subShader)
{
    if (shader == nullptr)
        return nullptr;
    KeywordScope keywords(m_ShaderKeywordSet);
    EnsureProperties();
    return shader->ApplyShadowCollectorPass(subShader, m_Properties);
}

// Hashes the state of each shadow pass together with the keywords and the sheet. Zero is stored
// first and remains when a pass is absent, when there is no sheet, or when the material has no
// shader of its own.
void Material::UpdateShadowHashes()
{
    m_ShadowCasterHash = 0;
    m_ShadowCollectorHash = 0;
    Shader* shader = m_Shader;
    if (shader == nullptr || m_Properties == nullptr)
        return;
    if (Glazework::Pass* caster = shader->GetShadowCasterPass())
        m_ShadowCasterHash = caster->ComputeStateHash(m_ShaderKeywordSet, m_Properties);
    if (Glazework::Pass* collector = shader->GetShadowCollectorPass())
        m_ShadowCollectorHash = collector->ComputeStateHash(m_ShaderKeywordSet, m_Properties);
}

// Recomputes a hash only if its pass depends on the changed name, which spares most property
// changes the cost. Setters call it after writing, since the hash is computed from the new value
// in the sheet.
void Material::UpdateShadowHashesForProperty(FastPropertyName name)
{
    Shader* shader = m_Shader;
    if (shader == nullptr || m_Properties == nullptr)
        return;
    Glazework::Pass* caster = shader->GetShadowCasterPass();
    if (caster != nullptr && caster->propertyDependencies.names.count(name.index) != 0)
        m_ShadowCasterHash = caster->ComputeStateHash(m_ShaderKeywordSet, m_Properties);
    Glazework::Pass* collector = shader->GetShadowCollectorPass();
    if (collector != nullptr && collector->propertyDependencies.names.count(name.index) != 0)
        m_ShadowCollectorHash = collector->ComputeStateHash(m_ShaderKeywordSet, m_Properties);
}

void Material::SetFloat(FastPropertyName name, float value)
{
    EnsureProperties();
    // A name without a saved entry is set on the sheet alone, so it takes effect now but does not
    // survive a rebuild.
    if (float* saved = m_SavedProperties.FindFloat(name))
        *saved = value;
    if (m_Properties != nullptr)
        m_Properties->SetFloat(name, value);
    UpdateShadowHashesForProperty(name);
}

float Material::GetFloat(FastPropertyName name)
{
    EnsureProperties();
    const float* value = m_Properties != nullptr ? m_Properties->FindFloat(name) : nullptr;
    return value != nullptr ? *value : 0.0f;
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    EnsureProperties();
    if (ColorRGBAf* saved = m_SavedProperties.FindColor(name))
        *saved = color;
    if (m_Properties != nullptr)
    {
        // The saved color keeps the value as given, while the sheet holds the linear one when
        // linear color space is active and the property is a color. Plain vectors are not
        // converted, nor is alpha: an alpha of 0.5 stays 0.5.
        ColorRGBAf live = color;
        if (IsLinearColorSpaceActive() && m_Properties->IsColor(name))
            live = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
        m_Properties->SetVector(name, live.r, live.g, live.b, live.a);
    }
    UpdateShadowHashesForProperty(name);
}

void Material::SetColorComponent(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    EnsureProperties();
    if (ColorRGBAf* saved = m_SavedProperties.FindColor(name))
        saved->GetPtr()[index] = value;
    if (m_Properties != nullptr)
    {
        float live = value;
        // Index 3 is alpha, so only components 0 to 2 are converted, matching SetColor.
        if (index < 3 && IsLinearColorSpaceActive() && m_Properties->IsColor(name))
            live = GammaToLinearSpace(value);
        m_Properties->SetVectorComponent(name, index, live);
    }
    UpdateShadowHashesForProperty(name);
}

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    EnsureProperties();
    const float* value = m_Properties != nullptr ? m_Properties->FindVector(name) : nullptr;
    if (value == nullptr)
        return ColorRGBAf(0, 0, 0, 0);
    // Undoes SetColor's conversion, so callers get back the kind of value they passed in, up to
    // rounding.
    ColorRGBAf color(value[0], value[1], value[2], value[3]);
    if (IsLinearColorSpaceActive() && m_Properties->IsColor(name))
        color = ColorRGBAf(LinearToGammaSpace(color.r), LinearToGammaSpace(color.g), LinearToGammaSpace(color.b), color.a);
    return color;
}

// Matrices have no saved counterpart here: they live on the sheet and vanish when it is rebuilt,
// for instance by SetShader.
void Material::SetMatrix(FastPropertyName name, const float matrix[16])
{
    EnsureProperties();
    if (m_Properties != nullptr)
        m_Properties->SetFloatArray(name, 16, matrix);
    UpdateShadowHashesForProperty(name);
}

void Material::GetMatrix(FastPropertyName name, float out[16])
{
    EnsureProperties();
    int count = 0;
    const float* value = m_Properties != nullptr ? m_Properties->GetFloatArray(name, &count) : nullptr;
    // A missing property, or an array whose length is not 16, yields the identity, so the copy
    // never reads past a shorter array.
    std::memcpy(out, value != nullptr && count == 16 ? value : kIdentity, sizeof(float) * 16);
}

void Material::SetTexture(FastPropertyName name, Object* texture)
{
    EnsureProperties();
    if (VireoTexEnv* saved = m_SavedProperties.FindTexEnv(name))
        saved->m_Texture.instanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    // The cast gives null for a null object or one that is not a TexEnvTexture, and the sheet then
    // receives a null texture, while the saved entry keeps the object's ID.
    if (m_Properties != nullptr)
        m_Properties->SetTexture(name, dynamic_cast<TexEnvTexture*>(texture));
    UpdateShadowHashesForProperty(name);
}

Object* Material::GetTexture(FastPropertyName name)
{
    EnsureProperties();
    // Reads the saved entry, not the sheet, because that is where the object's ID is kept.
    VireoTexEnv* saved = m_SavedProperties.FindTexEnv(name);
    return saved != nullptr ? saved->m_Texture.GetObject() : nullptr;
}

void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    EnsureProperties();
    if (VireoTexEnv* saved = m_SavedProperties.FindTexEnv(name))
        saved->m_Offset = offset;
    if (m_Properties != nullptr)
        m_Properties->SetTextureOffset(name, offset.x, offset.y);
    UpdateShadowHashesForProperty(name);
}

void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
{
    EnsureProperties();
    if (VireoTexEnv* saved = m_SavedProperties.FindTexEnv(name))
        saved->m_Scale = scale;
    if (m_Properties != nullptr)
        m_Properties->SetTextureScale(name, scale.x, scale.y);
    UpdateShadowHashesForProperty(name);
}

void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    EnsureProperties();
    if (VireoTexEnv* saved = m_SavedProperties.FindTexEnv(name))
    {
        // Indices 0 and 1 are scale x and y, 2 and 3 are offset x and y, the order GetScaleOffset
        // uses. Index 3 thus writes m_Offset[1].
        if (index < 2)
            saved->m_Scale[index] = value;
        else
            saved->m_Offset[index - 2] = value;
    }
    if (m_Properties != nullptr)
        m_Properties->SetTextureScaleOffsetComponent(name, index, value);
    UpdateShadowHashesForProperty(name);
}

Vector2f Material::GetTextureOffset(FastPropertyName name)
{
    EnsureProperties();
    const PropertySheet::TexEnvEntry* entry = m_Properties != nullptr ? m_Properties->FindTexEnvEntry(name) : nullptr;
    // Without an entry the result is a zero offset, and GetTextureScale likewise returns one,
    // which together leave texture coordinates unchanged.
    if (entry == nullptr || entry->texEnv == nullptr)
        return Vector2f(0, 0);
    const float* so = entry->texEnv->GetScaleOffset();
    return Vector2f(so[2], so[3]);
}

Vector2f Material::GetTextureScale(FastPropertyName name)
{
    EnsureProperties();
    const PropertySheet::TexEnvEntry* entry = m_Properties != nullptr ? m_Properties->FindTexEnvEntry(name) : nullptr;
    if (entry == nullptr || entry->texEnv == nullptr)
        return Vector2f(1, 1);
    const float* so = entry->texEnv->GetScaleOffset();
    return Vector2f(so[0], so[1]);
}

bool Material::HasProperty(FastPropertyName name)
{
    EnsureProperties();
    return m_Properties != nullptr && m_Properties->HasProperty(name);
}

// Takes over the values but not the shader or keywords. The source is not const because its sheet
// may have to be built first.
void Material::CopyPropertiesFromMaterial(Material& source)
{
    m_SavedProperties = source.m_SavedProperties;
    ReleaseSheet();
    source.EnsureProperties();
    if (source.m_Properties != nullptr)
    {
        // A separate sheet is made, so later changes to either material do not show in the other.
        // It also carries over values that exist only on the source's sheet.
        m_Properties = new PropertySheet(*source.m_Properties);
        m_Properties->SetOwner(this);
    }
    if (!HasCustomQueue(m_CustomRenderQueue))
        m_CustomRenderQueue = ShaderQueue(GetShaderOrDefault());
    // The hashes are recomputed, not copied, since this material's shader and keywords may differ
    // from the source's.
    UpdateShadowHashes();
}
}  // namespace Vireo
