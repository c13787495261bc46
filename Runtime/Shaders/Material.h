#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/VireoPropertySheet.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Shader;

namespace Vireo
{
// A shader with values for its properties. The live sheet a pass reads is built lazily from
// the shader's defaults overwritten by the saved values; setters write both.
class Material : public NamedObject, public PropertySheetOwner
{
    REGISTER_DERIVED_CLASS(Material, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Bit 31 of the stored queue: set from script, kept when the shader changes.
    static const int kCustomQueueFlag = int(0x80000000u);

    explicit Material(MemLabelId label);
    ~Material() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    uint32_t GetOwnedMemoryBytes() const override;
    void SetPropertiesChanged() override {}

    static Material* NewMaterial(AwakeFromLoadMode mode, MemLabelId label);
    static Material* CreateMaterial(Shader* shader, int hideFlags);
    static Material* CreateMaterial(const Material& source, int hideFlags);
    // The material itself when it already belongs to the renderer (0: none), else its instance.
    static Material* InstantiateForRenderer(Material* material, int rendererInstanceID);
    static Material* GetDefaultMaterial();
    static Material* GetDefaultDiffuseMaterial();
    static Material* GetDefaultParticleMaterial() { return nullptr; }

    Shader* GetShader() const;
    Shader* GetShaderReference() const { return m_Shader; }
    void SetShader(Shader* shader);
    void BuildProperties();
    void ClearProperties();
    const Glazework::PropertySheet* GetProperties();
    // The run-time sheet for values drawn with but not saved (built when missing).
    Glazework::PropertySheet* GetWritableProperties();
    bool HasPropertySheet() const { return m_Properties != nullptr; }

    int GetRenderQueue();
    int GetStoredRenderQueue() const { return m_CustomRenderQueue; }
    // The script's queue: stored with the custom flag.
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue | kCustomQueueFlag; }
    // The queue the shader gives, with the custom flag (global LOD changes).
    void SetRenderQueueFromShaderWithFlag(int queue) { m_CustomRenderQueue = queue | kCustomQueueFlag; }
    int GetPassCount();
    int GetInstanceOwner() const { return m_InstanceOwner; }

    const VertexChannelMap* SetPass(int pass, int subShader = 0);
    const VertexChannelMap* SetPassWithShader(int pass, Shader* shader, int subShader);
    const VertexChannelMap* SetShadowCasterPass(Shader* shader, int subShader);
    const VertexChannelMap* SetShadowCollectorPass(Shader* shader, int subShader);

    void SetFloat(FastPropertyName name, float value);
    float GetFloat(FastPropertyName name);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetColorComponent(FastPropertyName name, int index, float value);
    ColorRGBAf GetColor(FastPropertyName name);
    void SetMatrix(FastPropertyName name, const float matrix[16]);
    void GetMatrix(FastPropertyName name, float out[16]);
    // The texture is an engine texture object (a later library), or null.
    void SetTexture(FastPropertyName name, Object* texture);
    Object* GetTexture(FastPropertyName name);
    void SetTextureOffset(FastPropertyName name, const Vector2f& offset);
    void SetTextureScale(FastPropertyName name, const Vector2f& scale);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value);
    Vector2f GetTextureOffset(FastPropertyName name);
    Vector2f GetTextureScale(FastPropertyName name);
    bool HasProperty(FastPropertyName name);

    void CopyPropertiesFromMaterial(Material& source);

    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    void SetShaderKeywords(const std::vector<std::string>& keywords);
    const ShaderKeywordSet& GetShaderKeywordSet() const { return m_ShaderKeywordSet; }
    VireoPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }
    IntrusiveListNode<Material>& GetShaderUserNode() { return m_ShaderUserNode; }

    void UpdateShadowHashes();
    void UpdateShadowHashesForProperty(FastPropertyName name);

private:
    void EnsureProperties();
    void ReleaseSheet();
    void UpdateKeywordSet();
    Shader* GetShaderOrDefault() const;

    PPtr<Shader> m_Shader;
    Glazework::PropertySheet* m_Properties;
    int m_CustomRenderQueue;
    int m_InstanceOwner;
    VireoPropertySheet m_SavedProperties;
    IntrusiveListNode<Material> m_ShaderUserNode;
    std::vector<std::string> m_ShaderKeywords;
    ShaderKeywordSet m_ShaderKeywordSet;
    uint32_t m_ShadowCollectorHash;
    uint32_t m_ShadowCasterHash;
};
}  // namespace Vireo
