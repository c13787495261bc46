#pragma once

#include <vector>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"

class ImageReference;

// A two-dimensional texture, also the base of Cubemap: the texel data of every mip level of
// one or more images in main memory, uploaded to the device. Sizes the device cannot take are
// uploaded as power-of-two copies.
class Texture2D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture2D, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Init flags.
    enum
    {
        kMipmapMask = 1,
        kNoFreeOldData = 4,
        kUploadFlag2 = 8
    };
    // The largest side a texture may have; the image decoders refuse larger images before
    // they allocate anything for them.
    static const int kMaxTextureSide = 10000;

    explicit Texture2D(MemLabelId label);
    ~Texture2D() override;

    bool ReleaseDeviceResources() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;
    uint32_t GetOwnedMemoryBytes() const override { return uint32_t(sizeof(Texture2D)); }

    TextureDimension GetDimension() const override { return TextureDimension(m_TextureDimension); }
    bool ExtractImage(ImageReference* image, int imageIndex = 0) const override;
    int GetTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    virtual void UploadTexture(bool fullUpload);
    bool InitTexture(int width, int height, int format, int flags = 0, int imageCount = 1, intptr_t nativeTex = 0);
    void ApplyWithMipMaps();
    void ApplyKeepMipMaps();
    virtual void RebuildMipMap();

    bool GetImageReference(ImageReference* image, int imageIndex = 0, int mipLevel = 0) const;
    bool ExtractImageInternal(ImageReference* image, bool scale, int imageIndex) const;
    bool GetPixels32(int mipLevel, ColorRGBA32* colors) const;
    // Levels of the texel data (the script's mipmapCount); CountMipmaps counts those of the
    // device texture.
    int CountDataMipmaps() const;
    static bool HasNPOTTextureSupport(bool mipMapped);
    static void UploadQueuedTextures();
    // Bytes of the textures waiting in the upload queue.
    static size_t GetQueuedTextureBytes();
    // Whether the last drain kept the queue locked over its uploads.
    static bool DidLastDrainHoldQueueLock();

    // Script side.
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v);
    void SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel = 0,
                   int imageIndex = 0);
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int imageIndex = 0);
    void SetPixels32(int mipLevel, const ColorRGBA32* colors, int count);
    bool EncodeToPNG(std::vector<UInt8>& buffer);
    bool Resize(int width, int height, int format, bool mipMap);
    void Apply(bool updateMipMaps, bool makeNoLongerReadable);
    // Decodes JPEG or PNG bytes into the texture (a placeholder for anything else) and uploads.
    bool LoadImage(const UInt8* data, size_t size, bool compress = false, bool makeNonReadable = false);
    // The readability check of the pixel operations: reports and answers false.
    bool CheckReadable() const;

    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    UInt8* GetRawImageData() const { return m_TexData; }
    size_t GetRawImageDataSize() const { return m_TexDataSize; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    bool IsUnreloadable() const { return m_IsUnreloadable; }
    void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    int GetUnscaledTextureID() const { return m_UnscaledTextureID; }
    int GetInitFlags() const { return m_InitFlags; }

protected:
    // The GL size of one side for this texture's mip flag and format.
    static int GLSideSize(int side, bool mipMapped, int format);
    void FreeTextureData();
    void UnloadDeviceTextures();
    void UpdatePowerOfTwo();
    void UploadImage(int textureID, const UInt8* data, int width, int height, int format, bool uploaded);

    UInt8* m_TexData;
    size_t m_TexDataSize;
    SInt32 m_Width;
    SInt32 m_Height;
    SInt32 m_TextureFormat;
    SInt32 m_CompleteImageSize;
    int m_UnscaledTextureID;
    SInt32 m_ImageCount;
    SInt32 m_TextureDimension;
    int m_GLWidth;
    int m_GLHeight;
    int m_InitFlags;
    bool m_MipMap;
    bool m_PowerOfTwo;
    bool m_TextureUploaded;
    bool m_UnscaledTextureUploaded;
    bool m_IsReadable;
    bool m_ReadAllowed;
    bool m_IsUnreloadable;

    template<class TransferFunction> friend void TransferTexture2DFields(Texture2D&, TransferFunction&);
};

// A texture made from code: constructed under the label with a new run-time instance ID,
// reset and woken with the mode.
Texture2D* CreateTexture2DFromCode(AwakeFromLoadMode mode, MemLabelId label);
