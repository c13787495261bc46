/*
 * Declares a texture that owns its texel buffer and tracks its device copy separately. Callers run
 * InitTexture, fill the memory behind GetImageDataPointer, then call Apply; another InitTexture or
 * a load frees that memory, so the pointer must not be held across either.
 */
#pragma once

#include "Runtime/Graphics/Texture.h"

// A volume texture: width x height x depth texels with an optional mip chain. Made directly by
// its users (the built-in volume lookups); not in the class registry.
class Texture3D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture3D, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Texture3D(MemLabelId label);
    ~Texture3D() override;

    bool ReleaseDeviceResources() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    uint32_t GetOwnedMemoryBytes() const override { return m_DataSize; }

    TextureDimension GetDimension() const override { return kTexDim3D; }
    bool ExtractImage(ImageReference* image, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDepth() const { return m_Depth; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    bool InitTexture(int width, int height, int depth, int format, bool mipMap);
    void Apply(bool rebuildMips);
    void UploadTexture(bool fullUpload);
    void RebuildMipMap();

    int GetTextureFormat() const { return int(m_Format); }
    UInt8* GetImageDataPointer() const { return m_Data; }
    UInt32 GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_TextureUploaded; }

private:
    void FreeData();
    void DeleteDeviceTexture();

    SInt32 m_Width;
    SInt32 m_Height;
    SInt32 m_Depth;
    UInt32 m_Format;
    // Owned, 32-byte aligned, with the levels stored largest first; null until InitTexture or a
    // load succeeds.
    UInt8* m_Data;
    // Bytes of the volume without the slack texel allocated behind it.
    UInt32 m_DataSize;
    bool m_MipMap;
    // True between an upload and the next DeleteDeviceTexture.
    bool m_TextureUploaded;
};
