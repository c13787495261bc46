/*
 * Declares a texture whose pixels come from stored data or from the procedural-texture queue, and
 * the record that describes the stored pixels. The upload methods share the flags, the state and
 * the uploaded size, which the size getters report. The material is held twice, as a serialized
 * reference and as a plain pointer set after loading or creation.
 */
#pragma once

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

class ProceduralMaterial;
struct GeneratedImage;

// Size, mip count and texture format of stored pixels.
struct TextureParameters
{
    // A width of 0 means there are no stored pixels; AwakeAfterLoad and UploadToGfxDevice test for
    // it.
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 48;

    DECLARE_SERIALIZE_NO_PPTR(TextureParameters)
};

// One output of a procedural material: its pixels are generated on the procedural-texture
// queue's worker and uploaded here on the main thread. Until then it shows its baked pixels (a
// stored copy of an earlier generation) or a one-texel opaque blue placeholder.
class ProceduralTexture : public Texture
{
    REGISTER_DERIVED_CLASS(ProceduralTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Upload flags.
    enum
    {
        kAlteredByInput = 1,
        // Set by each upload and cleared by UnloadFromGfxDevice, which deletes nothing without it.
        kHasDeviceTexture = 2,
        // Set on textures made from a template, until the first generated image has moved the
        // material's slots over.
        kRebindProperties = 4
    };
    // Upload states.
    enum
    {
        // The order of the values matters: AwakeAfterLoad lets stored pixels replace a state below
        // 2.
        kUploadedNothing = 0,
        kUploadedPlaceholder = 1,
        kUploadedBaked = 3,
        kUploadedGenerated = 4
    };

    explicit ProceduralTexture(MemLabelId label);
    ~ProceduralTexture() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    uint32_t GetOwnedMemoryBytes() const override { return 0; }

    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference*, int = 0) const override { return false; }
    // Size of the last baked or generated upload, and 0 before either.
    int GetDataWidth() const override { return m_UploadedWidth; }
    int GetDataHeight() const override { return m_UploadedHeight; }
    bool HasMipMap() const override { return m_UploadedMipCount != 1; }
    int CountMipmaps() const override { return m_UploadedMipCount; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    static ProceduralTexture* CreateFromTemplate(const ProceduralTexture& source, ProceduralMaterial& material);
    void SetOwner(ProceduralMaterial* material);
    // Null until SetOwner or CreateFromTemplate provides the material.
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    void UploadGeneratedTexture(GeneratedImage& result);
    void RebindMaterialProperties();
    void InvalidateUploadedParameters();

    PPtr<ProceduralMaterial>& GetSubstanceMaterialReference() { return m_SubstanceMaterial; }
    UInt64 GetSubstanceTextureUID() const { return m_SubstanceTextureUID; }
    void SetSubstanceTextureUID(UInt64 uid) { m_SubstanceTextureUID = uid; }
    // The output in the current link (low half) and in the package (high half).
    uint32_t GetCurrentIdentifier() const { return uint32_t(m_SubstanceTextureUID); }
    // Replaces the low half and keeps the high one: 0x0000000500000002 with id 7 becomes
    // 0x0000000500000007, and the package identifier is still 5.
    void SetCurrentIdentifier(uint32_t id) { m_SubstanceTextureUID = (m_SubstanceTextureUID & ~UInt64(0xFFFFFFFFu)) | id; }
    uint32_t GetPackageIdentifier() const { return uint32_t(m_SubstanceTextureUID >> 32); }
    uint32_t GetLinkedFromIdentifier() const { return m_LinkedFromIdentifier; }
    void SetLinkedFromIdentifier(uint32_t id) { m_LinkedFromIdentifier = id; }
    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetAlphaSource() const { return m_AlphaSource; }
    void SetAlphaSource(int type) { m_AlphaSource = type; }
    int GetFormat() const { return m_Format; }
    void SetFormat(int format);
    int GetTextureFormat() const { return m_TextureFormat; }
    int GetUploadFlags() const { return m_UploadFlags; }
    // Touches the given bits alone: switching 4 off in 6 leaves 2.
    void SetUploadFlag(int flag, bool on) { m_UploadFlags = on ? (m_UploadFlags | flag) : (m_UploadFlags & ~flag); }
    int GetUploadState() const { return m_UploadState; }
    const std::vector<UInt8>& GetBakedData() const { return m_BakedData; }
    std::vector<UInt8>& GetBakedData() { return m_BakedData; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    int GetPreviousTextureID() const { return m_PreviousTextureID; }

private:
    void ApplyFormat();
    void UploadBakedData();
    void UploadPlaceholder();
    int UploadColorSpace() const;

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    // Not serialized. The destructor falls back to m_SubstanceMaterial when this is null.
    ProceduralMaterial* m_Owner;
    UInt64 m_SubstanceTextureUID;
    uint32_t m_LinkedFromIdentifier;
    int m_Type;
    int m_AlphaSource;
    int m_UploadFlags;
    int m_UploadState;
    int m_Format;
    // Derived from m_Format by ApplyFormat and not stored.
    int m_TextureFormat;
    // Compared with each generated image to decide whether the device texture must be recreated.
    int m_UploadedWidth, m_UploadedHeight, m_UploadedMipCount, m_UploadedFormat;
    // Emptied by UploadBakedData, and refilled from a generated image when the owner keeps
    // readable copies.
    std::vector<UInt8> m_BakedData;
    TextureParameters m_BakedParameters;
    // Device texture ID of the template this was created from, or 0 without one.
    int m_PreviousTextureID;
};
