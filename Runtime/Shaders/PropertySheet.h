#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/GfxDevice/ShaderPropertySource.h"
#include "Runtime/Shaders/ShaderKeywords.h"

struct Vector4Storage
{
    float v[4];
};

namespace Glazework
{
class TexEnv;
}

// What a texture slot reads of the texture assigned to it. The texture lists the slots that
// use it and tells them of later changes to their mip bias and UV scale.
class TexEnvTexture
{
public:
    virtual ~TexEnvTexture() {}
    virtual int GetTextureID() const = 0;
    virtual TextureDimension GetDimension() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual int GetGPUWidth() const = 0;
    virtual int GetGPUHeight() const = 0;
    virtual float GetUVScaleX() const { return 1.0f; }
    virtual float GetUVScaleY() const { return 1.0f; }
    virtual float GetMipBias() const { return 0.0f; }
    // The position of the slot in the texture's list.
    virtual int AddTexEnvUser(Glazework::TexEnv* env) = 0;
    virtual void RemoveTexEnvUser(Glazework::TexEnv* env, int position) = 0;
};

// Where a material learns that a slot's values changed behind it.
class PropertySheetOwner
{
public:
    virtual ~PropertySheetOwner() {}
    virtual void SetPropertiesChanged() = 0;
};

// The name of a texture dimension code in messages.
const char* TextureDimensionName(int dimension);

// The built-in default texture of a dimension, set by the textures area once it made them.
int GetBuiltinDefaultTextureID(int dimension);
void SetBuiltinDefaultTextureID(int dimension, int textureID);

namespace Glazework
{
class PropertySheet;

// One texture slot: the texture, its matrix, scale and offset, coordinate generation, mip bias.
class TexEnv
{
public:
    TexEnv();
    TexEnv(const TexEnv& source);
    // A slot of a parsed texture property.
    TexEnv(int dimension, FastPropertyName defaultTexture, GfxTexGenMode texGen, FastPropertyName matrixName);
    ~TexEnv();
    TexEnv& operator=(const TexEnv&) = delete;

    void SetTexture(int textureID, int dimension, TexEnvTexture* texture, float* scaleOffsetValue);
    void SetTextureByID(int textureID, float uvScaleX, float uvScaleY);
    // Sets the texture as SetTexture does, without a scale-offset value, and computes the
    // texel-size vector into out (when given) and into that built-in vector (when not -1).
    void AssignTexture(TexEnvTexture* texture, float* outTexelSize, int builtinVector);
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetScaleOffsetComponent(int index, float value);
    void SetMatrix(const float matrix[16]);
    void ResetTransform();
    void SetTexGenMode(GfxTexGenMode mode) { m_TexGen = mode; }
    // A pass stage's matrix property replaces the slot's own transform.
    void SetMatrixName(FastPropertyName name)
    {
        m_MatrixName = name;
        m_Identity = false;
    }
    void SetMipBias(float bias);
    void SetUVScale(float x, float y);
    void PrepareTexEnvData(const PropertySheet* sheet, uint32_t userValue, TexEnvData& out);
    static void ApplyTexEnvData(int unit, int samplerUnit, const TexEnvData& data);
    static bool IsDimensionSupported(int dimension);

    int GetCurrentDimension() const { return m_CurrentDimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    int GetAssignedTexture() const { return m_AssignedTexture; }
    int GetEffectiveTexture() const { return m_EffectiveTexture; }
    bool IsIdentity() const { return m_Identity; }
    GfxTexGenMode GetTexGenMode() const { return m_TexGen; }
    const float* GetMatrix() const { return m_Matrix; }
    const float* GetScaleOffset() const { return m_ScaleOffset; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    FastPropertyName GetDefaultTextureName() const { return m_DefaultTexture; }
    TexEnvTexture* GetTextureObject() const { return m_TextureObject; }
    void SetListPosition(int position) { m_ListPosition = position; }
    // The slot left the texture's list: only the back-reference goes.
    void ForgetTexture()
    {
        m_TextureObject = nullptr;
        m_ListPosition = 0;
    }
    // The texture is being destroyed and has emptied its list: the slot reads as unassigned
    // again, so no draw binds the destroyed texture's identifier.
    void TextureDestroyed();
    void SetOwner(PropertySheet* owner) { m_Owner = owner; }

private:
    void LeaveTextureList();
    void NotifyOwner();

    int32_t m_CurrentDimension;
    int32_t m_DeclaredDimension;
    int32_t m_AssignedTexture;
    int32_t m_EffectiveTexture;
    TexEnvTexture* m_TextureObject;
    int32_t m_ListPosition;
    PropertySheet* m_Owner;
    float* m_ScaleOffsetValue;
    float m_UVScale[2];
    float m_MipBias;
    float m_Matrix[16];
    FastPropertyName m_MatrixName;
    float m_ScaleOffset[4];
    bool m_Identity;
    GfxTexGenMode m_TexGen;
    FastPropertyName m_DefaultTexture;
};

// Where a look-up found its value.
enum PropertySource
{
    kFromSheet = 0,
    kFromGlobalSheet = 1,
    kFromBuiltin = 2,
    kFromInvalidName = 3,
    kFromDefault = 4
};

// Shader property values keyed by name ID: floats, vectors, float arrays in one pool, texture
// slots with their "_ST" and "_TexelSize" companions. Reference counted; starts at one.
class PropertySheet
{
public:
    // A companion that is one of the device's built-in vectors lives in the device, which can
    // be replaced while the sheet lives on (the global sheet outlives it): its index is kept
    // and the pointer taken again at each use.
    struct TexEnvEntry
    {
        TexEnv* texEnv = nullptr;
        float* scaleOffset = nullptr;
        float* texelSize = nullptr;
        int scaleOffsetBuiltin = -1;
        int texelSizeBuiltin = -1;
    };
    struct FloatArray
    {
        int32_t offset;
        int32_t count;
    };
    typedef std::map<FastPropertyName, float> Floats;
    typedef std::map<FastPropertyName, Vector4Storage> Vectors;

    PropertySheet();
    PropertySheet(const PropertySheet& source);
    virtual ~PropertySheet();
    PropertySheet& operator=(const PropertySheet&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(); }

    size_t GetMemorySize() const;

    void SetFloat(FastPropertyName name, float value) { m_Floats[name] = value; }
    bool SetVector(FastPropertyName name, const float value[4]);
    bool SetVector(FastPropertyName name, float x, float y, float z, float w);
    void SetVectorComponent(FastPropertyName name, int index, float value);
    void SetFloatArray(FastPropertyName name, int count, const float* values);
    void MarkColor(FastPropertyName name) { m_ColorNames.insert(name); }
    bool IsColor(FastPropertyName name) const { return m_ColorNames.count(name) != 0; }

    void SetTexture(FastPropertyName name, TexEnvTexture* texture);
    void SetTextureWithScaleOffset(FastPropertyName name, TexEnvTexture* texture, float scaleX, float scaleY,
                                   float offsetX, float offsetY);
    void SetTextureID(FastPropertyName name, int textureID, const float texelSize[4], float uvScaleX,
                      float uvScaleY);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value);
    // Takes the entry's slot, makes its companions, copies the source's companion values.
    void AddTexEnv(FastPropertyName name, TexEnvEntry entry, const TexEnvEntry* source);

    TexEnv* FindTexEnv(FastPropertyName name) const;
    const TexEnvEntry* FindTexEnvEntry(FastPropertyName name) const;
    const float* GetFloatArray(FastPropertyName name, int* count) const;
    bool HasProperty(FastPropertyName name) const;
    const float* FindVector(FastPropertyName name) const;
    const float* FindFloat(FastPropertyName name) const;

    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }
    PropertySheetOwner* GetOwner() const { return m_Owner; }
    const std::map<FastPropertyName, TexEnvEntry>& GetTexEnvs() const { return m_TexEnvs; }
    const Vectors& GetVectors() const { return m_Vectors; }
    const Floats& GetFloats() const { return m_Floats; }
    size_t GetFloatPoolSize() const { return m_FloatPool.size(); }

private:
    TexEnvEntry& GetOrCreateEntry(FastPropertyName name);
    void MakeCompanions(FastPropertyName name, TexEnvEntry& entry);
    void UpdateScaleOffset(const TexEnvEntry& entry);
    void CheckDimension(FastPropertyName name, const TexEnv& env, TexEnvTexture* texture);

    std::atomic<int> m_RefCount;
    Floats m_Floats;
    Vectors m_Vectors;
    std::map<FastPropertyName, FloatArray> m_FloatArrays;
    std::vector<float> m_FloatPool;
    std::map<FastPropertyName, TexEnvEntry> m_TexEnvs;
    std::set<FastPropertyName> m_ColorNames;
    std::map<FastPropertyName, uint32_t> m_Handles;
    PropertySheetOwner* m_Owner;
};

// Look-ups with fall-back: this sheet, the global sheet, the device's built-in values, the
// default. The optional out argument says where the value came from.
float LookupFloat(const PropertySheet* sheet, FastPropertyName name, int* from = nullptr);
const float* LookupVector(const PropertySheet* sheet, FastPropertyName name, int* from = nullptr);
const float* LookupFloatArray(const PropertySheet* sheet, FastPropertyName name, int wanted, int* count,
                              int* from = nullptr);
TexEnv* LookupTexEnv(const PropertySheet* sheet, FastPropertyName name, int dimension, int* from = nullptr);
void LookupTexEnvMode(const PropertySheet* sheet, FastPropertyName name, int* dimension, int* texGen);
uint32_t LookupHandle(const PropertySheet* sheet, FastPropertyName name);

// The process-wide sheet of values set for all shaders, the default slots by dimension and the
// device's built-in slots. Made at start of the shader system, freed at its end.
void InitializePropertySheets();
void CleanupPropertySheets();
PropertySheet& GetGlobalProperties();
TexEnv& GetDefaultTexEnv(int dimension);
TexEnv& GetBuiltinTexEnv(int index);
}  // namespace Glazework
