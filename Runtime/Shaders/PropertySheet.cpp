/*
 * Stores shader property values by name and resolves them for the graphics device. A sheet holds
 * floats, vectors, float arrays and texture slots; a slot links itself into its texture's user
 * list and writes its scale and offset through to a companion vector in the sheet. Look-ups try
 * the given sheet, then one process-wide sheet, then fixed defaults, with built-in names taken
 * from the device or from a shared slot array. The device reaches these look-ups through a
 * property source installed by InitializePropertySheets, which must run before the shared slots
 * exist; the accessors for shared data call it themselves.
 */
#include "Runtime/Shaders/PropertySheet.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kDefaultFloat = 0.0f;
const float kDefaultVector[4] = {0, 0, 0, 0};
const float kZeroBlock[16] = {};
// Indexed by texture dimension, in the order of the names in TextureDimensionName. Zero means that
// no default texture has been registered.
int s_DefaultTextureIDs[6] = {0, 0, 0, 0, 0, 0};

// Null until InitializePropertySheets runs, and also the flag that tells it whether the work is
// done. The look-ups test it before use, so they work without it.
Glazework::PropertySheet* s_GlobalSheet = nullptr;
Glazework::TexEnv* s_DefaultTexEnvs[6] = {};  // by dimension
Glazework::TexEnv* s_BuiltinTexEnvs = nullptr;  // kBuiltinTexEnvCount

// Points into the device's own parameter block, so writing through it changes what the device
// reads. The index is not checked here.
float* BuiltinVector(int index)
{
    return GetGfxDevice().GetBuiltinParamValues().vectors[index];
}
}  // namespace

const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= 5 ? kNames[dimension] : "NONE";
}

int GetBuiltinDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension <= 5 ? s_DefaultTextureIDs[dimension] : 0;
}

void SetBuiltinDefaultTextureID(int dimension, int textureID)
{
    if (dimension >= 0 && dimension <= 5)
        s_DefaultTextureIDs[dimension] = textureID;
}

namespace Glazework
{
// ---- TexEnv

TexEnv::TexEnv()
    : m_CurrentDimension(0), m_DeclaredDimension(kTexDimAny), m_AssignedTexture(0), m_EffectiveTexture(0),
      m_TextureObject(nullptr), m_ListPosition(0), m_Owner(nullptr), m_ScaleOffsetValue(nullptr), m_MipBias(0.0f),
      m_ScaleOffset{1, 1, 0, 0}, m_Identity(true), m_TexGen(kTexGenDisabled)
{
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    std::memcpy(m_Matrix, kIdentity, sizeof(m_Matrix));
}

// The copy joins the texture's user list under its own position. Owner and scale/offset link stay
// null because they belong to the source's sheet; sharing the link would let the copy write into
// that sheet's vector.
TexEnv::TexEnv(const TexEnv& s)
    : m_CurrentDimension(s.m_CurrentDimension), m_DeclaredDimension(s.m_DeclaredDimension),
      m_AssignedTexture(s.m_AssignedTexture), m_EffectiveTexture(s.m_EffectiveTexture), m_TextureObject(nullptr),
      m_ListPosition(0), m_Owner(nullptr), m_ScaleOffsetValue(nullptr), m_MipBias(s.m_MipBias),
      m_MatrixName(s.m_MatrixName), m_Identity(s.m_Identity), m_TexGen(s.m_TexGen),
      m_DefaultTexture(s.m_DefaultTexture)
{
    std::memcpy(m_UVScale, s.m_UVScale, sizeof(m_UVScale));
    std::memcpy(m_Matrix, s.m_Matrix, sizeof(m_Matrix));
    std::memcpy(m_ScaleOffset, s.m_ScaleOffset, sizeof(m_ScaleOffset));
    if (s.m_TextureObject)
    {
        m_TextureObject = s.m_TextureObject;
        m_ListPosition = m_TextureObject->AddTexEnvUser(this);
    }
}

TexEnv::TexEnv(int dimension, FastPropertyName defaultTexture, GfxTexGenMode texGen, FastPropertyName matrixName)
    : TexEnv()
{
    m_DefaultTexture = defaultTexture;
    m_DeclaredDimension = m_CurrentDimension = dimension;
    m_TexGen = texGen;
    // A named matrix is looked up only when the slot is prepared, so its content is unknown here
    // and the slot cannot count as identity.
    if (matrixName.IsValid())
    {
        m_MatrixName = matrixName;
        m_Identity = false;
    }
}

// A slot that is still linked calls its texture here, so the texture must either be alive or have
// been unlinked before.
TexEnv::~TexEnv()
{
    LeaveTextureList();
}

// The stored position is the one AddTexEnvUser returned and is passed back for removal. Clearing
// both fields makes a second call harmless.
void TexEnv::LeaveTextureList()
{
    if (m_TextureObject)
        m_TextureObject->RemoveTexEnvUser(this, m_ListPosition);
    m_TextureObject = nullptr;
    m_ListPosition = 0;
}

// The signal goes from slot to sheet to the sheet's owner; a slot outside a sheet, or a sheet
// without an owner, drops it.
void TexEnv::NotifyOwner()
{
    if (m_Owner && m_Owner->GetOwner())
        m_Owner->GetOwner()->SetPropertiesChanged();
}

void TexEnv::SetTexture(int textureID, int dimension, TexEnvTexture* texture, float* scaleOffsetValue)
{
    m_ScaleOffsetValue = scaleOffsetValue;
    m_AssignedTexture = textureID;
    // The assigned ID stays 0 when a default texture stands in, and only the effective ID takes
    // the default's value. Look-ups test the assigned ID, so such a slot still counts as empty
    // there.
    if (textureID != 0)
        m_EffectiveTexture = textureID;
    else if (m_DefaultTexture.IsValid())
    {
        const TexEnv* env = nullptr;
        if (m_DefaultTexture.IsBuiltinTexture() && s_BuiltinTexEnvs)
            env = &s_BuiltinTexEnvs[m_DefaultTexture.BuiltinIndex()];
        else if (s_GlobalSheet)
            env = s_GlobalSheet->FindTexEnv(m_DefaultTexture);
        m_EffectiveTexture = env ? env->m_EffectiveTexture : 0;
    }
    else
        m_EffectiveTexture = 0;
    m_CurrentDimension = dimension;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    if (!texture)
    {
        // Unassigned, the slot must not stay in the old texture's list: that texture would
        // outlive its link here.
        LeaveTextureList();
        return;
    }
    m_UVScale[0] = texture->GetUVScaleX();
    m_UVScale[1] = texture->GetUVScaleY();
    m_MipBias = texture->GetMipBias();
    // The old link must go before the new one is stored, since removal needs the old texture and
    // its list position. Assigning the same texture again leaves and rejoins its list.
    LeaveTextureList();
    m_TextureObject = texture;
    m_ListPosition = texture->AddTexEnvUser(this);
    const int textureDim = texture->GetDimension();
    // A mismatch is only logged; the texture stays assigned with its own dimension.
    if (m_DeclaredDimension != kTexDimAny && m_DeclaredDimension != textureDim)
    {
        ErrorString(std::string("Error assigning ") + TextureDimensionName(textureDim) + " texture to " +
                    TextureDimensionName(m_DeclaredDimension) + " texture property: Dimensions must match");
    }
}

void TexEnv::TextureDestroyed()
{
    ForgetTexture();
    // The dimension and the scale/offset link are kept, so the SetUVScale call that follows can
    // still write the reset scale into the sheet's vector and notify the owner.
    SetTexture(0, m_CurrentDimension, nullptr, m_ScaleOffsetValue);
    SetUVScale(1.0f, 1.0f);
}

// Sets the effective ID but leaves the assigned ID and the dimension alone, so a caller that wants
// look-ups to find the slot calls SetTexture first, as PropertySheet::SetTextureID does. With the
// link dropped, later SetUVScale calls no longer reach the sheet.
void TexEnv::SetTextureByID(int textureID, float uvScaleX, float uvScaleY)
{
    m_EffectiveTexture = textureID;
    m_MipBias = 0.0f;
    LeaveTextureList();
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ScaleOffsetValue = nullptr;
}

void TexEnv::AssignTexture(TexEnvTexture* texture, float* outTexelSize, int builtinVector)
{
    if (texture)
        SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    else
        SetTexture(0, 0, nullptr, nullptr);
    // Without a texture the four values are all 1. A builtinVector of -1 means that no device
    // vector is written.
    float texel[4] = {1, 1, 1, 1};
    if (texture)
    {
        texel[0] = texture->GetTexelSizeX();
        texel[1] = texture->GetTexelSizeY();
        texel[2] = float(texture->GetGPUWidth());
        texel[3] = float(texture->GetGPUHeight());
    }
    if (outTexelSize)
        std::memcpy(outTexelSize, texel, sizeof(texel));
    if (builtinVector != -1)
        std::memcpy(BuiltinVector(builtinVector), texel, sizeof(texel));
}

void TexEnv::SetScale(float x, float y)
{
    // Values within 1e-6 of one are stored as exactly 1, so 1.0000005 becomes 1. The identity flag
    // keeps its state, because an offset or another matrix element may still be set;
    // ResetTransform is what turns it back on.
    if (std::fabs(x - 1.0f) <= 1e-6f && std::fabs(y - 1.0f) <= 1e-6f)
    {
        m_ScaleOffset[0] = m_ScaleOffset[1] = 1.0f;
        m_Matrix[0] = m_Matrix[5] = 1.0f;
        return;
    }
    m_ScaleOffset[0] = x;
    m_ScaleOffset[1] = y;
    m_Identity = false;
    m_Matrix[0] = x;
    m_Matrix[5] = y;
}

void TexEnv::SetOffset(float x, float y)
{
    if (std::fabs(x) <= 1e-6f && std::fabs(y) <= 1e-6f)
    {
        m_ScaleOffset[2] = m_ScaleOffset[3] = 0.0f;
        m_Matrix[12] = m_Matrix[13] = 0.0f;
        return;
    }
    m_ScaleOffset[2] = x;
    m_ScaleOffset[3] = y;
    m_Identity = false;
    // Elements 12 and 13 are the translation of a column-major matrix, as 0 and 5 are its x and y
    // scale.
    m_Matrix[12] = x;
    m_Matrix[13] = y;
}

void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    if (index < 0 || index > 3)
        return;
    // Unlike SetScale and SetOffset, values close to the neutral ones are not rounded, and the
    // identity flag is cleared even when a 1 or 0 is written.
    m_Identity = false;
    m_ScaleOffset[index] = value;
    m_Matrix[0] = m_ScaleOffset[0];
    m_Matrix[5] = m_ScaleOffset[1];
    m_Matrix[12] = m_ScaleOffset[2];
    m_Matrix[13] = m_ScaleOffset[3];
}

void TexEnv::SetMatrix(const float matrix[16])
{
    // The name must be cleared, or PrepareTexEnvData would go on using the named matrix instead of
    // this one. The separate scale/offset values stay as they were.
    m_MatrixName = FastPropertyName();
    std::memcpy(m_Matrix, matrix, sizeof(m_Matrix));
    m_Identity = false;
}

void TexEnv::ResetTransform()
{
    m_MatrixName = FastPropertyName();
    std::memcpy(m_Matrix, kIdentity, sizeof(m_Matrix));
    m_Identity = true;
    m_ScaleOffset[0] = m_ScaleOffset[1] = 1.0f;
    m_ScaleOffset[2] = m_ScaleOffset[3] = 0.0f;
}

void TexEnv::SetMipBias(float bias)
{
    m_MipBias = bias;
    NotifyOwner();
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    // The link points to the owning sheet's companion vector, so a changed UV scale shows up there
    // without a new assignment. Scale 2 with UV scale 0.5 writes 1; the offset is copied unscaled.
    if (m_ScaleOffsetValue)
    {
        m_ScaleOffsetValue[0] = x * m_ScaleOffset[0];
        m_ScaleOffsetValue[1] = y * m_ScaleOffset[1];
        m_ScaleOffsetValue[2] = m_ScaleOffset[2];
        m_ScaleOffsetValue[3] = m_ScaleOffset[3];
    }
    NotifyOwner();
}

// Turns the slot into the record the device applies. The sheet passed in serves only to resolve a
// named matrix.
void TexEnv::PrepareTexEnvData(const PropertySheet* sheet, uint32_t userValue, TexEnvData& out)
{
    std::memset(&out, 0, sizeof(out));
    if (m_EffectiveTexture == 0)
    {
        // The fallback is stored in the slot itself, not just in the output, so later calls reuse
        // it until the texture is set again. A slot without a concrete dimension becomes 2D.
        m_EffectiveTexture = GetBuiltinDefaultTextureID(m_DeclaredDimension);
        if (m_CurrentDimension == kTexDimNone || m_CurrentDimension == kTexDimAny)
            m_CurrentDimension = kTexDim2D;
    }
    out.textureID = m_EffectiveTexture;
    out.userValue = userValue;
    out.mipBias = m_MipBias;
    bool identity;
    if (m_MatrixName.IsValid())
    {
        int count = 0;
        // A name found in neither sheet gives sixteen zeros, so the resulting matrix is zero, not
        // identity.
        const float* m = LookupFloatArray(sheet, m_MatrixName, 16, &count);
        std::memcpy(out.matrix, kIdentity, sizeof(out.matrix));
        std::memcpy(out.matrix, m, sizeof(float) * size_t(count < 16 ? count : 16));
        identity = false;
    }
    else
    {
        std::memcpy(out.matrix, m_Matrix, sizeof(out.matrix));
        identity = m_Identity;
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        // Scales the x and y rows across all four columns, which applies the UV scale after the
        // matrix. With scale 2, translation 0.5 and UV scale 0.5, element 0 becomes 1 and element
        // 12 becomes 0.25.
        for (int i = 0; i < 16; i += 4)
        {
            out.matrix[i] *= m_UVScale[0];
            out.matrix[i + 1] *= m_UVScale[1];
        }
        identity = false;
    }
    // Bits 0 to 3 hold the dimension, 4 to 7 the TexGen mode and bit 8 the identity flag.
    // Dimension 2 with mode 0 and an identity matrix packs to 0x102.
    out.packed = (uint32_t(m_CurrentDimension) & 15) | ((uint32_t(m_TexGen) & 15) << 4) | (identity ? 0x100u : 0u);
}

void TexEnv::ApplyTexEnvData(int unit, int samplerUnit, const TexEnvData& data)
{
    ::ApplyTexEnvData(unit, samplerUnit, data);
}

bool TexEnv::IsDimensionSupported(int dimension)
{
    if (dimension == kTexDimCUBE)
        return gGraphicsCaps.hasCubeTextures;
    if (dimension == kTexDim3D)
        return gGraphicsCaps.has3DTextures;
    return true;
}

// ---- PropertySheet

PropertySheet::PropertySheet() : m_RefCount(1), m_Owner(nullptr) {}

// The copy starts with one reference of its own and no owner. Plain values copy directly, and
// array entries stay valid because they hold pool offsets, not pointers. Texture entries must be
// rebuilt: they own their slot and point into their sheet's vectors, which are already copied when
// the loop runs.
PropertySheet::PropertySheet(const PropertySheet& s)
    : m_RefCount(1), m_Floats(s.m_Floats), m_Vectors(s.m_Vectors), m_FloatArrays(s.m_FloatArrays),
      m_FloatPool(s.m_FloatPool), m_ColorNames(s.m_ColorNames), m_Handles(s.m_Handles), m_Owner(nullptr)
{
    for (const auto& entry : s.m_TexEnvs)
    {
        TexEnvEntry copy;
        copy.texEnv = new TexEnv(*entry.second.texEnv);
        AddTexEnv(entry.first, copy, &entry.second);
    }
}

PropertySheet::~PropertySheet()
{
    for (auto& entry : m_TexEnvs)
        delete entry.second.texEnv;
}

// An estimate from element counts with fixed weights: one float and one vector give 172 + 8 + 20 =
// 200. Pool space abandoned by SetFloatArray still counts.
size_t PropertySheet::GetMemorySize() const
{
    return 172 + 8 * (m_Floats.size() + m_ColorNames.size() + m_Handles.size()) + 20 * m_Vectors.size() +
           12 * m_FloatArrays.size() + 16 * m_TexEnvs.size() + 4 * m_FloatPool.size();
}

// Returns true when the name was new. An existing vector is overwritten in place, so texture
// entries that point to it as a companion see the new value.
bool PropertySheet::SetVector(FastPropertyName name, const float value[4])
{
    auto result = m_Vectors.insert(std::make_pair(name, Vector4Storage()));
    std::memcpy(result.first->second.v, value, sizeof(float) * 4);
    return result.second;
}

bool PropertySheet::SetVector(FastPropertyName name, float x, float y, float z, float w)
{
    const float v[4] = {x, y, z, w};
    return SetVector(name, v);
}

void PropertySheet::SetVectorComponent(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    // A missing vector starts as zeros, so setting component 2 to 5 creates (0, 0, 5, 0). An index
    // outside 0 to 3 creates nothing.
    auto result = m_Vectors.insert(std::make_pair(name, Vector4Storage{{0, 0, 0, 0}}));
    result.first->second.v[index] = value;
}

void PropertySheet::SetFloatArray(FastPropertyName name, int count, const float* values)
{
    if (count < 0)
        return;
    auto it = m_FloatArrays.find(name);
    // A block is reused when the new array is no longer than the stored count, which then shrinks.
    // After 16 floats and then 4, storing 8 appends a new block, as only 4 are on record; the old
    // block stays unused in the pool.
    if (it != m_FloatArrays.end() && it->second.count >= count)
    {
        std::memcpy(&m_FloatPool[size_t(it->second.offset)], values, sizeof(float) * size_t(count));
        it->second.count = count;
        return;
    }
    const FloatArray placed = {int32_t(m_FloatPool.size()), count};
    // Appending may move the pool, which invalidates pointers that GetFloatArray returned earlier.
    // For the same reason the values must not come from this sheet's own pool.
    m_FloatPool.insert(m_FloatPool.end(), values, values + count);
    m_FloatArrays[name] = placed;
}

// On a miss the result is null and the count is left untouched.
const float* PropertySheet::GetFloatArray(FastPropertyName name, int* count) const
{
    auto it = m_FloatArrays.find(name);
    if (it == m_FloatArrays.end())
        return nullptr;
    *count = it->second.count;
    return m_FloatPool.data() + it->second.offset;
}

// Links a texture property to its two vectors: "_MainTex" gets "_MainTex_ST" and
// "_MainTex_TexelSize". A built-in name links to the device's vector, otherwise the vector lives
// in this sheet. The entry keeps raw pointers into m_Vectors, so that container must not move its
// elements on insertion, and a companion must not be erased while its entry exists.
void PropertySheet::MakeCompanions(FastPropertyName name, TexEnvEntry& entry)
{
    const std::string base = name.GetName();
    struct Companion
    {
        const char* suffix;
        float** link;
        int* builtin;
        float init[4];
    } companions[2] = {{"_ST", &entry.scaleOffset, &entry.scaleOffsetBuiltin, {1, 1, 0, 0}},
                       {"_TexelSize", &entry.texelSize, &entry.texelSizeBuiltin, {1, 1, 1, 1}}};
    for (Companion& c : companions)
    {
        // The address of a built-in vector is fetched again on each call, while a link into the
        // sheet, tested next, is kept as it is.
        if (*c.builtin >= 0)
        {
            *c.link = BuiltinVector(*c.builtin);
            continue;
        }
        if (*c.link)
            continue;
        const std::string text = base + c.suffix;
        const int builtin = FindBuiltinVectorParam(text.c_str());
        if (builtin >= 0)
        {
            *c.builtin = builtin;
            *c.link = BuiltinVector(builtin);
            continue;
        }
        const FastPropertyName companion(text.c_str());
        auto result = m_Vectors.insert(std::make_pair(companion, Vector4Storage()));
        // The neutral values go only into a new vector; one set before the texture was added keeps
        // its content.
        if (result.second)
            std::memcpy(result.first->second.v, c.init, sizeof(c.init));
        *c.link = result.first->second.v;
    }
}

// Takes ownership of the slot in the entry and deletes a slot already stored under the name, so
// the two must not be the same object.
void PropertySheet::AddTexEnv(FastPropertyName name, TexEnvEntry entry, const TexEnvEntry* source)
{
    auto it = m_TexEnvs.find(name);
    if (it != m_TexEnvs.end())
    {
        delete it->second.texEnv;
        m_TexEnvs.erase(it);
    }
    entry.texEnv->SetOwner(this);
    // The incoming links may point into another sheet, so they are cleared to make MakeCompanions
    // build new ones for this sheet.
    entry.scaleOffset = nullptr;
    entry.texelSize = nullptr;
    entry.scaleOffsetBuiltin = -1;
    entry.texelSizeBuiltin = -1;
    MakeCompanions(name, entry);
    // A built-in companion is the same device vector for both sheets: nothing to copy.
    if (source)
    {
        if (source->scaleOffset && source->scaleOffsetBuiltin < 0)
            std::memcpy(entry.scaleOffset, source->scaleOffset, sizeof(float) * 4);
        if (source->texelSize && source->texelSizeBuiltin < 0)
            std::memcpy(entry.texelSize, source->texelSize, sizeof(float) * 4);
    }
    m_TexEnvs[name] = entry;
}

PropertySheet::TexEnvEntry& PropertySheet::GetOrCreateEntry(FastPropertyName name)
{
    auto it = m_TexEnvs.find(name);
    if (it != m_TexEnvs.end())
    {
        MakeCompanions(name, it->second);
        return it->second;
    }
    // A slot made this way accepts any dimension and has no default texture, because it was not
    // declared with either.
    TexEnvEntry entry;
    entry.texEnv = new TexEnv();
    entry.texEnv->SetOwner(this);
    MakeCompanions(name, entry);
    return m_TexEnvs[name] = entry;
}

void PropertySheet::UpdateScaleOffset(const TexEnvEntry& entry)
{
    const TexEnv& env = *entry.texEnv;
    // The slot keeps the user's scale and the vector gets it multiplied by the UV scale, so this
    // must run again whenever either changes.
    const float* so = env.GetScaleOffset();
    entry.scaleOffset[0] = so[0] * env.GetUVScaleX();
    entry.scaleOffset[1] = so[1] * env.GetUVScaleY();
    entry.scaleOffset[2] = so[2];
    entry.scaleOffset[3] = so[3];
}

// Repeats the slot's own check to add the property name to the message. The assignment is not
// undone.
void PropertySheet::CheckDimension(FastPropertyName name, const TexEnv& env, TexEnvTexture* texture)
{
    if (!texture)
        return;
    const int declared = env.GetDeclaredDimension();
    if (declared != kTexDimAny && declared != texture->GetDimension())
    {
        ErrorString(std::string("Error assigning ") + TextureDimensionName(texture->GetDimension()) +
                    " texture to " + TextureDimensionName(declared) + " texture property '" + name.GetName() +
                    "': Dimensions must match");
    }
}

static void AssignSheetTexture(PropertySheet::TexEnvEntry& entry, TexEnvTexture* texture)
{
    if (texture)
    {
        // Handing over the vector's address sets up the link that SetUVScale later writes through.
        entry.texEnv->SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, entry.scaleOffset);
        entry.texelSize[0] = texture->GetTexelSizeX();
        entry.texelSize[1] = texture->GetTexelSizeY();
        entry.texelSize[2] = float(texture->GetGPUWidth());
        entry.texelSize[3] = float(texture->GetGPUHeight());
    }
    else
    {
        entry.texEnv->SetTexture(0, 0, nullptr, entry.scaleOffset);
        for (int i = 0; i < 4; ++i)
            entry.texelSize[i] = 1.0f;
    }
}

void PropertySheet::SetTexture(FastPropertyName name, TexEnvTexture* texture)
{
    TexEnvEntry& entry = GetOrCreateEntry(name);
    AssignSheetTexture(entry, texture);
    CheckDimension(name, *entry.texEnv, texture);
    // The new texture may bring another UV scale, so the vector is computed again from the kept
    // scale and offset.
    UpdateScaleOffset(entry);
}

void PropertySheet::SetTextureWithScaleOffset(FastPropertyName name, TexEnvTexture* texture, float scaleX,
                                              float scaleY, float offsetX, float offsetY)
{
    TexEnvEntry& entry = GetOrCreateEntry(name);
    AssignSheetTexture(entry, texture);
    // These two calls change only the slot; the vector follows once, in UpdateScaleOffset.
    entry.texEnv->SetOffset(offsetX, offsetY);
    entry.texEnv->SetScale(scaleX, scaleY);
    UpdateScaleOffset(entry);
    CheckDimension(name, *entry.texEnv, texture);
}

void PropertySheet::SetTextureID(FastPropertyName name, int textureID, const float texelSize[4], float uvScaleX,
                                 float uvScaleY)
{
    TexEnvEntry& entry = GetOrCreateEntry(name);
    if (textureID == 0)
    {
        AssignSheetTexture(entry, nullptr);
        UpdateScaleOffset(entry);
        return;
    }
    // Order matters: SetTexture records the assigned ID and the 2D dimension but resets the UV
    // scale to 1, and SetTextureByID then puts in the caller's scale. Swapped, that scale would be
    // lost.
    entry.texEnv->SetTexture(textureID, kTexDim2D, nullptr, entry.scaleOffset);
    entry.texEnv->SetTextureByID(textureID, uvScaleX, uvScaleY);
    std::memcpy(entry.texelSize, texelSize, sizeof(float) * 4);
    UpdateScaleOffset(entry);
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateEntry(name);
    entry.texEnv->SetOffset(x, y);
    // Read back from the slot rather than taken from the arguments, because SetOffset turns tiny
    // values into exact zeros.
    entry.scaleOffset[2] = entry.texEnv->GetScaleOffset()[2];
    entry.scaleOffset[3] = entry.texEnv->GetScaleOffset()[3];
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateEntry(name);
    entry.texEnv->SetScale(x, y);
    entry.scaleOffset[0] = entry.texEnv->GetScaleOffset()[0] * entry.texEnv->GetUVScaleX();
    entry.scaleOffset[1] = entry.texEnv->GetScaleOffset()[1] * entry.texEnv->GetUVScaleY();
}

void PropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    TexEnvEntry& entry = GetOrCreateEntry(name);
    entry.texEnv->SetScaleOffsetComponent(index, value);
    // Components 0 and 1 are the scale and take the UV factor; 2 and 3 are the offset and do not.
    float v = entry.texEnv->GetScaleOffset()[index];
    if (index == 0)
        v *= entry.texEnv->GetUVScaleX();
    else if (index == 1)
        v *= entry.texEnv->GetUVScaleY();
    entry.scaleOffset[index] = v;
}

TexEnv* PropertySheet::FindTexEnv(FastPropertyName name) const
{
    auto it = m_TexEnvs.find(name);
    return it == m_TexEnvs.end() ? nullptr : it->second.texEnv;
}

const PropertySheet::TexEnvEntry* PropertySheet::FindTexEnvEntry(FastPropertyName name) const
{
    auto it = m_TexEnvs.find(name);
    return it == m_TexEnvs.end() ? nullptr : &it->second;
}

// Companion vectors count too: once "_MainTex" is added, "_MainTex_ST" is also found if it is
// stored in the sheet.
bool PropertySheet::HasProperty(FastPropertyName name) const
{
    return m_Floats.count(name) || m_Vectors.count(name) || m_FloatArrays.count(name) || m_TexEnvs.count(name) ||
           m_Handles.count(name);
}

const float* PropertySheet::FindVector(FastPropertyName name) const
{
    auto it = m_Vectors.find(name);
    return it == m_Vectors.end() ? nullptr : it->second.v;
}

const float* PropertySheet::FindFloat(FastPropertyName name) const
{
    auto it = m_Floats.find(name);
    return it == m_Floats.end() ? nullptr : &it->second;
}

// ---- look-ups

static void SetFrom(int* from, int value)
{
    if (from)
        *from = value;
}

// The first hit wins: built-in, given sheet, global sheet, default 0. Built-in names are settled
// before the sheets, so a sheet value under such a name is not read. A built-in vector read as a
// float gives its x component.
float LookupFloat(const PropertySheet* sheet, FastPropertyName name, int* from)
{
    if (!name.IsValid())
        return SetFrom(from, kFromInvalidName), kDefaultFloat;
    if (name.IsBuiltinVector())
        return SetFrom(from, kFromBuiltin), BuiltinVector(name.BuiltinIndex())[0];
    if (sheet)
        if (const float* f = sheet->FindFloat(name))
            return SetFrom(from, kFromSheet), *f;
    if (s_GlobalSheet)
        if (const float* f = s_GlobalSheet->FindFloat(name))
            return SetFrom(from, kFromGlobalSheet), *f;
    return SetFrom(from, kFromDefault), kDefaultFloat;
}

// Returns a pointer to the live storage, not a copy, so later changes to the vector show through
// it.
const float* LookupVector(const PropertySheet* sheet, FastPropertyName name, int* from)
{
    if (!name.IsValid())
        return SetFrom(from, kFromInvalidName), kDefaultVector;
    if (name.IsBuiltinVector())
        return SetFrom(from, kFromBuiltin), BuiltinVector(name.BuiltinIndex());
    if (sheet)
        if (const float* v = sheet->FindVector(name))
            return SetFrom(from, kFromSheet), v;
    if (s_GlobalSheet)
        if (const float* v = s_GlobalSheet->FindVector(name))
            return SetFrom(from, kFromGlobalSheet), v;
    return SetFrom(from, kFromDefault), kDefaultVector;
}

const float* LookupFloatArray(const PropertySheet* sheet, FastPropertyName name, int wanted, int* count, int* from)
{
    // The zero block and the built-in matrices hold 16 floats, so the count reported for them must
    // not exceed that. Asking for 32 floats of an unknown name reports 16 zeros.
    const int capped = wanted < 16 ? wanted : 16;
    if (!name.IsValid())
        return SetFrom(from, kFromInvalidName), *count = capped, kZeroBlock;
    if (name.IsBuiltinMatrix())
        return SetFrom(from, kFromBuiltin), *count = capped,
               GetGfxDevice().GetBuiltinParamValues().matrices[name.BuiltinIndex()];
    const PropertySheet* sheets[2] = {sheet, s_GlobalSheet};
    for (int i = 0; i < 2; ++i)
    {
        if (!sheets[i])
            continue;
        int stored = 0;
        const float* values = sheets[i]->GetFloatArray(name, &stored);
        // Up to 16 floats, a stored array that is too short is passed over: 9 stored for 16 wanted
        // moves on to the next source. Above 16, a shorter array is accepted, so 20 stored for 32
        // wanted reports 20.
        if (values && (wanted > 16 || stored >= wanted))
        {
            SetFrom(from, i == 0 ? kFromSheet : kFromGlobalSheet);
            *count = wanted < stored ? wanted : stored;
            return values;
        }
    }
    return SetFrom(from, kFromDefault), *count = capped, kZeroBlock;
}

static bool Matches(const TexEnv* env, int dimension)
{
    return env && env->GetAssignedTexture() != 0 &&
           (dimension == kTexDimAny || env->GetCurrentDimension() == dimension);
}

// Never returns null. A slot without an assigned texture, or with the wrong dimension, does not
// match and the search goes on.
TexEnv* LookupTexEnv(const PropertySheet* sheet, FastPropertyName name, int dimension, int* from)
{
    if (name.IsBuiltinTexture() && s_BuiltinTexEnvs)
    {
        TexEnv* env = &s_BuiltinTexEnvs[name.BuiltinIndex()];
        if (Matches(env, dimension))
            return SetFrom(from, kFromBuiltin), env;
    }
    if (sheet)
    {
        TexEnv* env = sheet->FindTexEnv(name);
        if (Matches(env, dimension))
            return SetFrom(from, kFromSheet), env;
        // The sheet has the slot but it did not match, so the default texture named by the slot is
        // tried before the global sheet's slot of the original name.
        if (env && env->GetDefaultTextureName().IsValid())
        {
            const FastPropertyName def = env->GetDefaultTextureName();
            if (def.IsBuiltinTexture() && s_BuiltinTexEnvs)
            {
                TexEnv* d = &s_BuiltinTexEnvs[def.BuiltinIndex()];
                if (Matches(d, dimension))
                    return SetFrom(from, kFromBuiltin), d;
            }
            else if (s_GlobalSheet)
            {
                TexEnv* d = s_GlobalSheet->FindTexEnv(def);
                if (Matches(d, dimension))
                    return SetFrom(from, kFromGlobalSheet), d;
            }
        }
    }
    if (s_GlobalSheet)
    {
        TexEnv* env = s_GlobalSheet->FindTexEnv(name);
        if (Matches(env, dimension))
            return SetFrom(from, kFromGlobalSheet), env;
    }
    SetFrom(from, kFromDefault);
    // The shared slot for the dimension has no texture of its own; PrepareTexEnvData fills in the
    // registered default ID.
    return &GetDefaultTexEnv(dimension >= 0 && dimension <= 5 ? dimension : 0);
}

// Reports how a slot is set up, so it needs no assigned texture, and here the sheets come before
// the built-in slots. Both outputs are -1 when the name has no slot.
void LookupTexEnvMode(const PropertySheet* sheet, FastPropertyName name, int* dimension, int* texGen)
{
    const TexEnv* env = sheet ? sheet->FindTexEnv(name) : nullptr;
    if (!env && s_GlobalSheet)
        env = s_GlobalSheet->FindTexEnv(name);
    if (!env && name.IsBuiltinTexture() && s_BuiltinTexEnvs)
        env = &s_BuiltinTexEnvs[name.BuiltinIndex()];
    *dimension = env ? env->GetCurrentDimension() : -1;
    *texGen = env ? int(env->GetTexGenMode()) : -1;
}

uint32_t LookupHandle(const PropertySheet*, FastPropertyName)
{
    // Nothing in the engine stores handles; the table stays empty.
    return 0;
}

// ---- the process-wide sheet and slots, and the device's view of them

namespace
{
// Adapts the look-ups to the device's interface, which knows properties by integer. That integer
// is the index inside FastPropertyName, so Name can rebuild the key without a string.
class SheetPropertySource : public ShaderPropertySource
{
public:
    int GetPropertyID(const char* name) override { return FastPropertyName(name).index; }
    const char* GetPropertyName(int id) override
    {
        FastPropertyName n;
        n.index = id;
        return n.GetName();
    }
    const PropertySheet* GetGlobalSheet() override { return s_GlobalSheet; }
    float LookupFloat(const PropertySheet* sheet, int id) override { return Glazework::LookupFloat(sheet, Name(id)); }
    const float* LookupVector(const PropertySheet* sheet, int id) override
    {
        return Glazework::LookupVector(sheet, Name(id));
    }
    const float* LookupFloatArray(const PropertySheet* sheet, int id, int wanted, int* count) override
    {
        return Glazework::LookupFloatArray(sheet, Name(id), wanted, count);
    }
    uint32_t LookupHandle(const PropertySheet* sheet, int id) override
    {
        return Glazework::LookupHandle(sheet, Name(id));
    }
    void PrepareTexEnv(const PropertySheet* sheet, int id, TextureDimension dim, TexEnvData& out) override
    {
        // The original sheet is passed on even when the slot comes from elsewhere, so a named
        // matrix is still looked up in the caller's sheet first.
        Glazework::LookupTexEnv(sheet, Name(id), dim)->PrepareTexEnvData(sheet, 0, out);
    }

private:
    static FastPropertyName Name(int id)
    {
        FastPropertyName n;
        n.index = id;
        return n;
    }
};
SheetPropertySource s_SheetSource;
}  // namespace

// Repeated calls return at once. The source is installed last, when the sheet and slots it reads
// exist.
void InitializePropertySheets()
{
    if (s_GlobalSheet)
        return;
    s_GlobalSheet = new PropertySheet();
    for (int i = 0; i < 6; ++i)
        s_DefaultTexEnvs[i] = new TexEnv(i, FastPropertyName(), kTexGenDisabled, FastPropertyName());
    s_BuiltinTexEnvs = new TexEnv[kBuiltinTexEnvCount];
    SetShaderPropertySource(&s_SheetSource);
}

void CleanupPropertySheets()
{
    // The device must lose the source before the data behind it goes.
    SetShaderPropertySource(nullptr);
    if (s_GlobalSheet)
        s_GlobalSheet->Release();
    // Null again, the pointer lets a later InitializePropertySheets build everything anew.
    s_GlobalSheet = nullptr;
    for (TexEnv*& env : s_DefaultTexEnvs)
    {
        delete env;
        env = nullptr;
    }
    delete[] s_BuiltinTexEnvs;
    s_BuiltinTexEnvs = nullptr;
}

PropertySheet& GetGlobalProperties()
{
    InitializePropertySheets();
    return *s_GlobalSheet;
}

TexEnv& GetDefaultTexEnv(int dimension)
{
    InitializePropertySheets();
    return *s_DefaultTexEnvs[dimension >= 0 && dimension <= 5 ? dimension : 0];
}

TexEnv& GetBuiltinTexEnv(int index)
{
    InitializePropertySheets();
    // An index outside the array gives slot 0, so the reference is always valid.
    return s_BuiltinTexEnvs[index >= 0 && index < kBuiltinTexEnvCount ? index : 0];
}
}  // namespace Glazework
