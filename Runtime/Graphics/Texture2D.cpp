/*
 * Manages a 2D texture's pixels in memory and on the device, through creation, loading, script
 * access and reload. InitTexture and Transfer set up a buffer holding the images one after
 * another, each with its mip levels; UploadTexture sends it and then drops it if the texture is
 * not readable. Sizes the device cannot take directly go through temporary copies into two device
 * textures, one scaled and one unscaled. Textures loaded on another thread wait in a mutex-guarded
 * queue that UploadQueuedTextures drains. A null m_TexData means there are no pixels.
 */
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageCodecs.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(Texture2D)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

namespace
{
const char* const kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const size_t kUploadQueueLockBytes = 0x80000;

Mutex& UploadQueueMutex()
{
    // A function static is built on first use, and its initialisation is thread-safe, so the
    // loading thread and the main thread may both arrive here first.
    static Mutex mutex;
    return mutex;
}
std::vector<Texture2D*>& UploadQueue()
{
    static std::vector<Texture2D*> queue;
    return queue;
}
bool gLastDrainHeldLock = false;

void ErrorWithObject(const char* message, const Object* object)
{
    ReportMessage(message, 0, __FILE__, __LINE__, kReportError, object != nullptr ? object->GetInstanceID() : 0);
}

int Log2(int v)
{
    // HighestBit counts from one, hence the subtraction: 1 gives 0, 5 gives 2 and 256 gives 8.
    // Zero and negative sides count as 0.
    return v > 0 ? HighestBit(uint32_t(v)) - 1 : 0;
}

// Bytes of one image with its levels, 64-bit so that a large side cannot wrap.
uint64_t ImageBytes(int width, int height, int format, bool mipMap)
{
    if (!mipMap)
        return CalculateImageSize(width, height, format);
    return CalculateImageMipMapSize(width, height, format);
}

// The largest side the device takes, as a power of two (the copies are made for devices
// without non-power-of-two textures); at least one 4x4 block.
int LargestUploadSide()
{
    // Rounds down to a power of two: a limit of 5000 gives 4096, and 4096 stays 4096.
    const int largest = std::max(gGraphicsCaps.maxTextureSize, 4);
    return 1 << (HighestBit(uint32_t(largest)) - 1);
}

UInt8* AllocatePixels(size_t size)
{
    // At least one byte is requested, so a texture with a zero side still gets a non-null buffer
    // and is not taken for one without pixels.
    return static_cast<UInt8*>(VIREO_MALLOC_ALIGNED(kMemTexture, std::max<size_t>(size, 1), 32));
}
}  // namespace

Texture2D::Texture2D(MemLabelId label)
    : Texture(label)
    , m_TexData(nullptr)
    , m_TexDataSize(0)
    , m_Width(0)
    , m_Height(0)
    , m_TextureFormat(kTexFormatARGB32)
    , m_CompleteImageSize(0)
    , m_UnscaledTextureID(GfxDevice::CreateTextureID())
    , m_ImageCount(0)
    , m_TextureDimension(0)
    , m_GLWidth(0)
    , m_GLHeight(0)
    , m_InitFlags(0)
    , m_MipMap(false)
    , m_PowerOfTwo(true)
    , m_TextureUploaded(false)
    , m_UnscaledTextureUploaded(false)
    , m_IsReadable(true)
    , m_ReadAllowed(true)
    , m_IsUnreloadable(false)
{
}

Texture2D::~Texture2D()
{
    {
        // The queue holds plain pointers, so the texture takes itself out under the mutex before
        // anything is freed; otherwise a later drain would use a destroyed object.
        Mutex& mutex = UploadQueueMutex();
        mutex.Lock();
        std::vector<Texture2D*>& queue = UploadQueue();
        queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
        mutex.Unlock();
    }
    FreeTextureData();
    Texture2D::ReleaseDeviceResources();
}

bool Texture2D::ReleaseDeviceResources()
{
    // The device textures are deleted while their IDs are still valid; only then are the IDs given
    // back. The base class releases m_TextureID.
    UnloadDeviceTextures();
    if (m_UnscaledTextureID != 0)
        GfxDevice::FreeTextureID(m_UnscaledTextureID);
    m_UnscaledTextureID = 0;
    return Texture::ReleaseDeviceResources();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture2D::FreeTextureData()
{
    if (m_TexData != nullptr)
        VIREO_FREE(kMemTexture, m_TexData);
    m_TexData = nullptr;
    m_TexDataSize = 0;
}

void Texture2D::UnloadDeviceTextures()
{
    // Without a device there is nothing to delete, but the flags must still drop so that a later
    // upload starts afresh.
    if (!HasGfxDevice())
    {
        m_TextureUploaded = m_UnscaledTextureUploaded = false;
        return;
    }
    if (m_TextureUploaded)
        GetGfxDevice().DeleteTexture(m_TextureID);
    m_TextureUploaded = false;
    if (m_UnscaledTextureUploaded)
        GetGfxDevice().DeleteTexture(m_UnscaledTextureID);
    m_UnscaledTextureUploaded = false;
}

int Texture2D::GetTextureID() const
{
    // Once the unscaled texture is on the device its ID is the one handed out; the scaled one
    // serves until then.
    return m_UnscaledTextureUploaded ? m_UnscaledTextureID : m_TextureID;
}

bool Texture2D::HasNPOTTextureSupport(bool mipMapped)
{
    // Level 1 covers textures without mip levels only; level 2 covers both kinds.
    return mipMapped ? gGraphicsCaps.npotSupport == 2 : gGraphicsCaps.npotSupport >= 1;
}

int Texture2D::GLSideSize(int side, bool mipMapped, int format)
{
    // Rounds up to whole blocks, then to a power of two where the device needs it. With 4-texel
    // blocks a side of 5 becomes 8; a side of 100 stays 100 with support and becomes 128 without.
    // The max keeps a zero side from reaching NextPowerOfTwo.
    const int block = GetTextureFormatBlockSize(format);
    const int rounded = (side + block - 1) / block * block;
    if (HasNPOTTextureSupport(mipMapped))
        return rounded;
    return int(NextPowerOfTwo(uint32_t(std::max(rounded, 1))));
}

int Texture2D::CountMipmaps() const
{
    // Counts the levels of the device size, which can exceed those in the data. A 100x100 texture
    // stored on the device as 128x128 has eight levels there, while CountDataMipmaps gives 1 + 6 =
    // 7.
    return m_MipMap ? CalculateMipMapCount(m_GLWidth, m_GLHeight) : 1;
}

int Texture2D::CountDataMipmaps() const
{
    return m_MipMap ? 1 + Log2(std::max(m_Width, m_Height)) : 1;
}

void Texture2D::UpdatePowerOfTwo()
{
    // Needs the size and mip flag already set. With support level 1, a texture whose sides are not
    // powers of two and that has no mip levels is forced to wrap mode 1, so callers run this after
    // any step that loads the settings.
    m_PowerOfTwo = ::IsPowerOfTwo(uint32_t(m_Width)) && ::IsPowerOfTwo(uint32_t(m_Height));
    if (!m_PowerOfTwo && !m_MipMap && gGraphicsCaps.npotSupport == 1)
        m_TextureSettings.m_WrapMode = 1;
}

// Gives the texture a new size, format and buffer. The arguments are checked and the new buffer
// allocated before the old pixels are freed, so a false return leaves the earlier pixels and
// fields in place. With a native texture no buffer is made, and the pixel methods then find no
// data. The new pixels are not cleared here.
bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount, intptr_t nativeTex)
{
    if (unsigned(width) > unsigned(kMaxTextureSide) || unsigned(height) > unsigned(kMaxTextureSide))
    {
        ErrorWithObject("Texture has out of range widht / height", this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorWithObject("TextureFormat is invalid!", this);
        return false;
    }
    const bool mipMap = (flags & kMipmapMask) != 0;
    const uint64_t bytesPerImage = ImageBytes(width, height, format, mipMap);
    // Uncompressed textures get one spare texel after the last image. A single 4x4 RGBA32 image
    // without mip levels takes 64 bytes, and the buffer 68.
    const uint64_t padding = IsAnyCompressedTextureFormat(format) ? 0 : uint64_t(GetBytesFromTextureFormat(format));
    const uint64_t total = bytesPerImage * uint64_t(std::max(imageCount, 0)) + padding;
    // The size of one image is kept in an int and the serialized size is a 32-bit count, so larger
    // totals are refused. The sums are 64-bit so that they cannot wrap before this test.
    if (imageCount < 0 || bytesPerImage > uint64_t(INT_MAX) || total > uint64_t(UINT32_MAX))
        return false;

    UInt8* data = nullptr;
    if (nativeTex != 0)
        GfxDevice::RegisterNativeTexture(m_TextureID, uint32_t(nativeTex));
    else
    {
        data = AllocatePixels(size_t(total));
        if (data == nullptr)
            return false;
    }
    // Flag 4 keeps the device textures; the old pixels have no other owner, so they go either way.
    FreeTextureData();
    if (!(flags & kNoFreeOldData))
        UnloadDeviceTextures();

    m_TextureDimension = kTexDim2D;
    m_TextureFormat = format;
    m_CompleteImageSize = int(bytesPerImage);
    m_TexData = data;
    m_TexDataSize = data != nullptr ? size_t(total) : 0;
    m_Width = width;
    m_Height = height;
    m_MipMap = mipMap;
    m_InitFlags = flags;
    m_ImageCount = imageCount;
    UpdatePowerOfTwo();
    m_GLWidth = GLSideSize(width, mipMap, format);
    m_GLHeight = GLSideSize(height, mipMap, format);
    SetTexelSize(1.0f / float(m_GLWidth), 1.0f / float(m_GLHeight));
    return true;
}

// Gives a view of one level of one image. The view points into m_TexData and owns nothing, so it
// must not outlive the buffer. Compressed formats are refused because their texels cannot be
// addressed by row. An image count of zero is treated as one image, and the limit of 31 keeps the
// shifts below within the width of an int.
bool Texture2D::GetImageReference(ImageReference* image, int imageIndex, int mipLevel) const
{
    if (m_TexData == nullptr || IsAnyCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 ||
        imageIndex >= std::max(m_ImageCount, 1) || mipLevel < 0 || mipLevel > 31)
        return false;
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
    const size_t offset = size_t(imageIndex) * size_t(m_CompleteImageSize) +
                          CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    const size_t bytes = CalculateImageSize(w, h, m_TextureFormat);
    if (offset + bytes > m_TexDataSize)
        return false;
    *image = ImageReference(w, h, int(GetRowBytesFromWidthAndFormat(w, m_TextureFormat)), m_TextureFormat,
                            m_TexData + offset);
    return true;
}

// Fills the target from the stored level closest to its size, decoding compressed data to RGBA32
// first. With scale the level is stretched over the target; without it the level is copied as it
// is and the edges around it are padded. UploadTexture uses the first way for the scaled copy and
// the second for the unscaled one.
bool Texture2D::ExtractImageInternal(ImageReference* image, bool scale, int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        ErrorWithObject("Texture is not accessible.", this);
        return false;
    }
    const int lastLevel = m_MipMap ? CountDataMipmaps() - 1 : 0;
    // The larger difference of the two axes chooses the level. From 256x256 to 64x64 it is 8 - 6 =
    // 2, and level 2 is exactly 64x64. A larger target gives a negative difference, raised to 0,
    // and the result is then held to the last stored level.
    int level = std::max(0, std::max(Log2(m_Width) - Log2(image->GetWidth()), Log2(m_Height) - Log2(image->GetHeight())));
    level = std::min(level, lastLevel);
    const int w = std::max(1, m_Width >> level), h = std::max(1, m_Height >> level);
    if (!IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        ImageReference source;
        if (!GetImageReference(&source, imageIndex, level))
            return false;
        if (scale)
            image->BlitImage(source, 2);
        else
        {
            image->BlitImage(source, 0);
            PadImageEdges(*image, w, h);
        }
        return true;
    }
    const size_t offset = size_t(imageIndex) * size_t(m_CompleteImageSize) +
                          CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, level);
    if (offset + CalculateImageSize(w, h, m_TextureFormat) > m_TexDataSize)
        return false;
    Image decoded(w, h, kTexFormatRGBA32);
    if (!DecompressNativeTextureFormat(m_TextureFormat, w, h, m_TexData + offset, m_TexDataSize - offset, w, h,
                                       decoded.GetImageData()))
        return false;
    const ImageReference& part = decoded;
    if (scale)
        image->BlitImage(part, 2);
    else
    {
        image->BlitImage(part, 0);
        PadImageEdges(*image, w, h);
    }
    return true;
}

bool Texture2D::ExtractImage(ImageReference* image, int imageIndex) const
{
    return ExtractImageInternal(image, true, imageIndex);
}

// Reads a level of the first image as RGBA32. The caller's array must hold the level's full width
// times height, each side halved per level and at least 1: level 2 of a 64x2 texture needs 16 x 1
// colours.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* colors) const
{
    if (m_TexData == nullptr)
        return false;
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
    ImageReference dst(w, h, w * 4, kTexFormatRGBA32, colors);
    if (IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        const size_t offset = CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
        if (offset + CalculateImageSize(w, h, m_TextureFormat) > m_TexDataSize)
            return false;
        Image decoded(w, h, kTexFormatRGBA32);
        if (!DecompressNativeTextureFormat(m_TextureFormat, w, h, m_TexData + offset, m_TexDataSize - offset, w, h,
                                           decoded.GetImageData()))
            return false;
        dst.BlitImage(decoded, 0);
        return true;
    }
    ImageReference source;
    if (!GetImageReference(&source, 0, mipLevel))
        return false;
    dst.BlitImage(source, 0);
    return true;
}

void Texture2D::UploadImage(int textureID, const UInt8* data, int width, int height, int format, bool uploaded)
{
    (void)uploaded;
    const int mipCount = m_MipMap ? CalculateMipMapCount(width, height) : 1;
    // At least one level is left to upload: with a limit of 2, a chain of eight levels skips two,
    // and a texture with a single level skips none.
    const int skip = std::min(GetMasterTextureLimit(), mipCount - 1);
    const int colorSpace = GetActiveTextureColorSpace();
    GetGfxDevice().UploadTexture2D(textureID, GetDimension() == kTexDim1D ? kTexDim2D : GetDimension(), data, width,
                                   height, format, mipCount, skip, colorSpace);
    m_TextureSettings.Apply(textureID, kTexDim2D, m_MipMap, colorSpace);
}

// Sends the pixels to the device, directly when it can take the size and otherwise through two
// temporary copies. The main texture then gets the image stretched to the device size, and the
// unscaled texture gets it at its own scale with padded edges. If the copies cannot be allocated,
// nothing is uploaded and the pixels stay.
void Texture2D::UploadTexture(bool fullUpload)
{
    (void)fullUpload;
    if (m_TexData == nullptr)
    {
        ErrorWithObject("No Texture memory available to upload", this);
        return;
    }
    if (m_Width == 0 || m_Height == 0 || !HasGfxDevice())
        return;
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;

    const int block = GetTextureFormatBlockSize(m_TextureFormat);
    const bool compressed = IsAnyCompressedTextureFormat(m_TextureFormat);
    UInt8* uploadData = m_TexData;
    UInt8* unscaledData = m_TexData;
    int uploadFormat = m_TextureFormat;
    UInt8* uploadCopy = nullptr;
    UInt8* unscaledCopy = nullptr;
    int copyWidth = m_GLWidth, copyHeight = m_GLHeight;
    // The codes without storage have nothing to upload.
    if (CalculateImageSize(4, 4, m_TextureFormat) == 0)
        return;
    // Direct upload needs whole blocks and either power-of-two sides or device support for others.
    // The device size then equals the texture's own, so the second upload below does not happen. A
    // 6x6 texture with 4-texel blocks fails the first test and takes the copy path, even where
    // other sizes are supported.
    if (m_Width % block == 0 && m_Height % block == 0 && (m_PowerOfTwo || HasNPOTTextureSupport(m_MipMap)))
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    else
    {
        // Compressed blocks cannot be stretched, so the scaled copy is made in RGBA32. The
        // unscaled copy keeps the texture's own format.
        uploadFormat = compressed ? int(kTexFormatRGBA32) : m_TextureFormat;
        // The copies stop at the device's largest texture: it takes no larger level, and a
        // small file may declare sides whose next power of two needs gigabytes.
        copyWidth = std::min(m_GLWidth, LargestUploadSide());
        copyHeight = std::min(m_GLHeight, LargestUploadSide());
        const int levels = m_MipMap ? CalculateMipMapCount(copyWidth, copyHeight) : 1;
        // The offset of the level after the last one is the byte size of the whole chain.
        const size_t uploadImage = CalculateMipMapOffset(copyWidth, copyHeight, uploadFormat, levels);
        const size_t unscaledImage = CalculateMipMapOffset(copyWidth, copyHeight, m_TextureFormat, levels);
        const int images = std::max(m_ImageCount, 1);
        // Large copies may not be there to have: the upload is skipped, never overrun.
        uploadCopy = static_cast<UInt8*>(CallocWithLabel(uploadImage * size_t(images) + 16, 1, 32, kMemTexture,
                                                         kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        unscaledCopy = static_cast<UInt8*>(CallocWithLabel(unscaledImage * size_t(images) + 16, 1, 32, kMemTexture,
                                                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (uploadCopy == nullptr || unscaledCopy == nullptr)
        {
            // Either allocation may have succeeded alone, so each is tested before it is freed.
            if (uploadCopy != nullptr)
                VIREO_FREE(kMemTexture, uploadCopy);
            if (unscaledCopy != nullptr)
                VIREO_FREE(kMemTexture, unscaledCopy);
            ErrorWithObject("No Texture memory available to upload", this);
            return;
        }
        for (int image = 0; image < images; ++image)
            for (int level = 0; level < levels; ++level)
            {
                const int w = std::max(1, copyWidth >> level), h = std::max(1, copyHeight >> level);
                UInt8* up = uploadCopy + size_t(image) * uploadImage +
                            CalculateMipMapOffset(copyWidth, copyHeight, uploadFormat, level);
                ImageReference upView(w, h, int(GetRowBytesFromWidthAndFormat(w, uploadFormat)), uploadFormat, up);
                // Each level of the copy is filled from the stored level nearest its own size, so
                // levels changed by hand are kept instead of being rebuilt from level 0.
                ExtractImageInternal(&upView, true, image);

                UInt8* un = unscaledCopy + size_t(image) * unscaledImage +
                            CalculateMipMapOffset(copyWidth, copyHeight, m_TextureFormat, level);
                if (compressed)
                {
                    // The same choice of source level as in ExtractImageInternal, repeated because
                    // blocks are copied here without decoding.
                    int src = std::max(0, std::max(Log2(m_Width) - Log2(w), Log2(m_Height) - Log2(h)));
                    src = std::min(src, m_MipMap ? CountDataMipmaps() - 1 : 0);
                    const int sw = std::max(1, m_Width >> src), sh = std::max(1, m_Height >> src);
                    const size_t offset = size_t(image) * size_t(m_CompleteImageSize) +
                                          CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, src);
                    // Whole 4x4 blocks only, and only where both levels hold them; other
                    // compressed layouts (PVRTC, the reserved codes) stay zero in the copy.
                    const size_t blockBytes = CalculateImageSize(4, 4, m_TextureFormat);
                    // Partial blocks count as whole ones: a 6x6 level needs 2 x 2 blocks, which at
                    // 8 bytes each is 32 bytes. The copy runs only if the source level, the target
                    // level and the buffer all hold that many.
                    const size_t srcNeed = size_t((sw + 3) / 4) * size_t((sh + 3) / 4) * blockBytes;
                    const size_t dstNeed = size_t((w + 3) / 4) * size_t((h + 3) / 4) * blockBytes;
                    if (GetTextureFormatBlockSize(m_TextureFormat) == 4 && blockBytes != 0 &&
                        srcNeed <= CalculateImageSize(sw, sh, m_TextureFormat) &&
                        dstNeed <= CalculateImageSize(w, h, m_TextureFormat) && offset + srcNeed <= m_TexDataSize)
                        CopyCompressedBlocks(m_TextureFormat, m_TexData + offset, sw, sh, un, w, h, true);
                }
                else
                {
                    ImageReference unView(w, h, int(GetRowBytesFromWidthAndFormat(w, m_TextureFormat)), m_TextureFormat,
                                          un);
                    ExtractImageInternal(&unView, false, image);
                }
            }
        uploadData = uploadCopy;
        unscaledData = unscaledCopy;
    }

    UploadImage(m_TextureID, uploadData, copyWidth, copyHeight, uploadFormat, m_TextureUploaded);
    m_TextureUploaded = true;
    // A device size that differs from the texture's own means the main texture holds a stretched
    // image, so the unscaled one is uploaded beside it. From then on GetTextureID returns that
    // one.
    if (m_Width != m_GLWidth || m_Height != m_GLHeight)
    {
        UploadImage(m_UnscaledTextureID, unscaledData, copyWidth, copyHeight, m_TextureFormat, m_UnscaledTextureUploaded);
        m_UnscaledTextureUploaded = true;
    }
    if (uploadCopy != nullptr)
        VIREO_FREE(kMemTexture, uploadCopy);
    if (unscaledCopy != nullptr)
        VIREO_FREE(kMemTexture, unscaledCopy);
    // Pixels that scripts may not read are dropped once they are on the device. UploadToGfxDevice
    // must then load them from disk to upload again.
    if (!m_IsReadable)
    {
        FreeTextureData();
        m_CompleteImageSize = 0;
    }
}

void Texture2D::ApplySettings()
{
    const int colorSpace = GetActiveTextureColorSpace();
    // Both device textures get the settings, by their own IDs, because GetTextureID names only one
    // of them.
    m_TextureSettings.Apply(m_TextureID, GetDimension(), HasMipMap(), colorSpace);
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(m_UnscaledTextureID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // A texture marked unreloadable stays on the device unless forced, since UploadToGfxDevice
    // would not bring it back.
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    UnloadDeviceTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // Reloading reads the stored settings over the current ones, so those changed at run time are
    // kept aside, put back and applied again.
    const GLTextureSettings settings = m_TextureSettings;
    GetPersistentManager().ReloadFromDisk(this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::ApplyWithMipMaps()
{
    // The levels are rebuilt first, since the upload sends the chain as it stands and may free the
    // pixels afterwards.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::ApplyKeepMipMaps()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        ErrorWithObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    // Rebuilds the levels below level 0 for each image in place. An image whose full chain would
    // run past the buffer is left alone.
    for (int image = 0; image < std::max(m_ImageCount, 1); ++image)
        if (size_t(image + 1) * size_t(m_CompleteImageSize) <= m_TexDataSize)
            CreateMipMap(m_TexData + size_t(image) * size_t(m_CompleteImageSize), m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::AwakeAfterLoadThreaded()
{
    // Runs on the loading thread, which only queues the texture; the upload follows in
    // UploadQueuedTextures. The pause comes after the unlock, so a drain can take the mutex
    // meanwhile.
    Mutex& mutex = UploadQueueMutex();
    mutex.Lock();
    UploadQueue().push_back(this);
    mutex.Unlock();
    Thread::Sleep(0.001);
}

void Texture2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // In these two modes a texture may have no pixels yet, as when CreateTexture2DFromCode has
    // just made it. Returning here avoids the error UploadTexture would report.
    if ((mode == kDefaultAwakeFromLoad || mode == kInstantiateOrCreateFromCodeAwakeFromLoad) && m_TexData == nullptr)
        return;
    // A texture loaded on the other thread may already have been uploaded from the queue, and is
    // not sent twice.
    if ((int(mode) & kDidLoadThreaded) && m_TextureUploaded)
        return;
    UploadTexture(false);
}

size_t Texture2D::GetQueuedTextureBytes()
{
    Mutex& mutex = UploadQueueMutex();
    mutex.Lock();
    // Adds the size of one image per texture, whatever its image count, as the drain does when it
    // weighs a batch.
    size_t total = 0;
    for (Texture2D* t : UploadQueue())
        total += size_t(std::max(t->m_CompleteImageSize, 0));
    mutex.Unlock();
    return total;
}

bool Texture2D::DidLastDrainHoldQueueLock()
{
    return gLastDrainHeldLock;
}

// Uploads what the loading thread has queued. The batch is swapped out under the mutex, so a small
// one is uploaded with the queue free for new entries. The lock is held only above 524288 bytes:
// one 256x256 RGBA32 texture without mip levels is 262144 bytes and releases it, while a 512x512
// one is 1048576 and keeps it. Textures without pixels are skipped.
void Texture2D::UploadQueuedTextures()
{
    Mutex& mutex = UploadQueueMutex();
    mutex.Lock();
    std::vector<Texture2D*> local;
    local.swap(UploadQueue());
    size_t total = 0;
    for (Texture2D* t : local)
        total += size_t(std::max(t->m_CompleteImageSize, 0));
    // A large batch keeps the loading thread from queueing more until it is on the device.
    gLastDrainHeldLock = total > kUploadQueueLockBytes;
    if (!gLastDrainHeldLock)
        mutex.Unlock();
    for (Texture2D* t : local)
        if (t->m_TexData != nullptr)
            t->UploadTexture(false);
    if (gLastDrainHeldLock)
        mutex.Unlock();
}

// Reads or writes the fields in a fixed order, followed by the byte count and the pixels. The
// order, names and alignment are the stored layout, so changing them changes what can be read
// back. A reference-remapping pass stops after the base class. Reading replaces both the pixels
// and the device textures.
template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.TransferWithTypeString(m_Width, "m_Width", "int", 16);
        transfer.TransferWithTypeString(m_Height, "m_Height", "int", 16);
        transfer.TransferWithTypeString(m_CompleteImageSize, "m_CompleteImageSize", "int", 16);
        transfer.TransferWithTypeString(m_TextureFormat, "m_TextureFormat", "int", 1);
        transfer.Transfer(m_MipMap, "m_MipMap", 16);
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
        transfer.Align();
        transfer.TransferWithTypeString(m_ImageCount, "m_ImageCount", "int", 16);
        transfer.TransferWithTypeString(m_TextureDimension, "m_TextureDimension", "int", 1);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.TransferWithTypeString(m_LightmapFormat, "m_LightmapFormat", "int");
        transfer.TransferWithTypeString(m_ColorSpace, "m_ColorSpace", "int");

        unsigned size = 0;
        if constexpr (TransferFunction::IsReading())
        {
            transfer.TransferTypeless(&size, "image data", 1);
            // The fields above already describe the new texture, so the old buffer and device
            // textures are dropped before either path below can return.
            FreeTextureData();
            UnloadDeviceTextures();
            // Fields that cannot describe the bytes (a side out of range, an unknown format, an
            // image size below its layout, fewer bytes than the images need) leave the texture
            // without pixels rather than let a read run past them.
            const bool sane = unsigned(m_Width) <= unsigned(kMaxTextureSide) && unsigned(m_Height) <= unsigned(kMaxTextureSide) &&
                              IsValidTextureFormat(m_TextureFormat) && m_ImageCount >= 0 && m_ImageCount <= 6 &&
                              m_CompleteImageSize >= 0;
            // Computed only from sane fields, as the size functions rely on a known format. A
            // 64x64 RGBA32 image without mip levels has a layout of 16384 bytes; a smaller stored
            // image size, or fewer bytes than that size times the image count, is rejected.
            const uint64_t layout = sane ? ImageBytes(m_Width, m_Height, m_TextureFormat, m_MipMap) : 0;
            const bool fits = sane && uint64_t(m_CompleteImageSize) >= layout &&
                              uint64_t(size) >= uint64_t(m_CompleteImageSize) * uint64_t(m_ImageCount);
            if (!fits)
            {
                // No bytes with sane fields is accepted quietly: that is what writing a texture
                // without pixels produces.
                if (size != 0 || !sane)
                    ErrorWithObject(FormatString("Texture data does not match its size and format (texture '%s')", GetName()).c_str(),
                                    this);
                // The bytes are still consumed, without a destination, so that the reader stands
                // at the right place for what follows.
                transfer.TransferTypelessData(size, nullptr);
                m_CompleteImageSize = 0;
                if (!sane)
                {
                    m_Width = m_Height = 0;
                    m_TextureFormat = kTexFormatARGB32;
                    m_ImageCount = 0;
                }
                m_GLWidth = m_Width;
                m_GLHeight = m_Height;
                return;
            }
            const size_t padding = IsAnyCompressedTextureFormat(m_TextureFormat) ? 0 : size_t(GetBytesFromTextureFormat(m_TextureFormat));
            m_TexData = AllocatePixels(size_t(size) + padding);
            m_TexDataSize = m_TexData != nullptr ? size_t(size) + padding : 0;
            m_GLWidth = GLSideSize(m_Width, m_MipMap, m_TextureFormat);
            m_GLHeight = GLSideSize(m_Height, m_MipMap, m_TextureFormat);
            SetTexelSize(1.0f / float(std::max(m_GLWidth, 1)), 1.0f / float(std::max(m_GLHeight, 1)));
            // Only the part beyond the stored bytes is cleared, as the transfer fills the rest.
            // The spare texel is not in the stream and would otherwise hold leftover memory.
            if (m_TexData != nullptr)
                std::memset(m_TexData + size, 0, m_TexDataSize - size);
            transfer.TransferTypelessData(size, m_TexData);
            UpdatePowerOfTwo();
        }
        else
        {
            // The spare texel is left out: the size is that of one image times the image count, or
            // 0 when the pixels are gone.
            size = m_TexData != nullptr ? unsigned(std::max(m_CompleteImageSize, 0)) * unsigned(std::max(m_ImageCount, 0)) : 0;
            transfer.TransferTypeless(&size, "image data", 1);
            transfer.TransferTypelessData(size, m_TexData);
        }
    }
}

// ---- script side

bool Texture2D::CheckReadable() const
{
    // The test is for pixels, not the flag: a texture marked unreadable can still be used until
    // its upload frees them. The flag only chooses the message.
    if (m_TexData != nullptr)
        return true;
    char message[512];
    if (m_IsReadable)
        std::snprintf(message, sizeof message, "Texture '%s' has no data", GetName());
    else
        std::snprintf(message, sizeof message,
                      "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make "
                      "the texture readable in the Texture Import Settings.",
                      GetName());
    ErrorWithObject(message, this);
    return false;
}

void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!CheckReadable())
        return;
    // Unlike SetPixels, an image count of zero is not taken as one here, so it rejects index 0 as
    // well.
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        char message[128];
        std::snprintf(message, sizeof message, "SetPixel called on an undefined image (valid values are 0 - %d",
                      m_ImageCount - 1);
        ErrorWithObject(message, this);
        return;
    }
    ImageReference image;
    if (!GetImageReference(&image, imageIndex, 0))
    {
        ErrorWithObject(IsAnyCompressedTextureFormat(m_TextureFormat) ? kUnsupportedWrite
                                                                      : "Unable to retrieve image reference",
                        this);
        return;
    }
    SetImagePixel(image, x, y, m_TextureSettings.m_WrapMode == 1 ? 1 : 0, color);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v)
{
    // White is the answer for each failure, so callers cannot tell it from a white texel except by
    // the reported error, and data too short for the image gives no error.
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (!CheckReadable())
        return white;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        char message[128];
        std::snprintf(message, sizeof message,
                      "GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_ImageCount - 1);
        ErrorWithObject(message, this);
        return white;
    }
    const size_t offset = size_t(imageIndex) * size_t(m_CompleteImageSize);
    if (offset + CalculateImageSize(m_Width, m_Height, m_TextureFormat) > m_TexDataSize)
        return white;
    return GetImagePixelBilinear(m_TexData + offset, m_Width, m_Height, m_TextureFormat,
                                 m_TextureSettings.m_WrapMode == 1 ? 1 : 0, u, v);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel,
                          int imageIndex)
{
    if (!CheckReadable() || width == 0 || height == 0)
        return;
    // The level is checked against the device's chain, which can be one longer than the data's,
    // hence the further test against the buffer below.
    if (mipLevel < 0 || mipLevel >= CountMipmaps() || imageIndex < 0 || imageIndex >= std::max(m_ImageCount, 1))
    {
        ErrorWithObject("Invalid mip level", this);
        return;
    }
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
    const size_t offset = size_t(imageIndex) * size_t(m_CompleteImageSize) +
                          CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    // A level past the data's own chain is the spare texel; never beyond it.
    const int lw = offset + CalculateImageSize(w, h, m_TextureFormat) <= m_TexDataSize ? w : 0;
    SetImagePixelBlock(m_TexData + std::min(offset, m_TexDataSize), lw, lw ? h : 0, m_TextureFormat, x, y, width,
                       height, colorCount, colors);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int imageIndex)
{
    if (!CheckReadable())
        return false;
    if (width == 0 || height == 0)
        return true;
    if (mipLevel < 0 || mipLevel >= CountMipmaps() || imageIndex < 0 || imageIndex >= std::max(m_ImageCount, 1))
    {
        ErrorWithObject("Invalid mip level", this);
        return false;
    }
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
    const size_t offset = size_t(imageIndex) * size_t(m_CompleteImageSize) +
                          CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    // For a 100x100 RGBA32 texture stored on the device as 128x128, level 7 passes the check above
    // although the data ends at level 6. Its offset is the end of the chain and its single texel
    // of 4 bytes just fits the spare one. A level that does not fit gets a width and height of 0,
    // and the pointer is held to the end of the buffer.
    const int lw = offset + CalculateImageSize(w, h, m_TextureFormat) <= m_TexDataSize ? w : 0;
    return GetImagePixelBlock(m_TexData + std::min(offset, m_TexDataSize), lw, lw ? h : 0, m_TextureFormat, x, y,
                              width, height, colors);
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int count)
{
    if (!CheckReadable())
        return;
    if (mipLevel < 0 || mipLevel >= CountDataMipmaps())
    {
        ErrorWithObject("Invalid mip level", this);
        return;
    }
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
    // The count must match the level exactly, or the call does nothing. The product is 64-bit so
    // that large sides cannot overflow it.
    if (int64_t(count) != int64_t(w) * h)
        return;
    ImageReference dst;
    if (!GetImageReference(&dst, 0, mipLevel))
    {
        ErrorWithObject(IsAnyCompressedTextureFormat(m_TextureFormat) ? kUnsupportedWrite
                                                                      : "Unable to retrieve image reference",
                        this);
        return;
    }
    // The view type takes a writable pointer, but the colours serve only as the source of the
    // copy.
    dst.BlitImage(ImageReference(w, h, w * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors)), 0);
}

bool Texture2D::EncodeToPNG(std::vector<UInt8>& buffer)
{
    if (!CheckReadable())
        return false;
    // GetImageReference would refuse compressed formats too; testing here gives the message that
    // names the usable ones. Only level 0 of the first image is encoded.
    if (IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        ErrorWithObject(kUnsupportedWrite, this);
        return false;
    }
    ImageReference image;
    if (!GetImageReference(&image, 0, 0))
    {
        ErrorWithObject("Unable to retrieve image reference", this);
        return false;
    }
    if (!ConvertImageToPNGBuffer(image, buffer))
    {
        ErrorWithObject("Failed to encode to PNG", this);
        return false;
    }
    return true;
}

bool Texture2D::Resize(int width, int height, int format, bool mipMap)
{
    if (!m_IsReadable)
    {
        ErrorWithObject("Texture is not readable.", this);
        return false;
    }
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorWithObject("Can't resize to a compressed texture format", this);
        return false;
    }
    // The result has one image and none of the old content. If InitTexture refuses the size, the
    // old pixels remain.
    return InitTexture(width, height, format, mipMap ? kMipmapMask : 0, 1, 0);
}

void Texture2D::Apply(bool updateMipMaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Set before the upload below, which frees the pixels when it finds the texture
        // unreadable. With no pixels left to send again, the texture is also marked unreloadable.
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Compressed levels cannot be rebuilt, so those textures are uploaded with the levels they
    // have.
    if (!IsAnyCompressedTextureFormat(m_TextureFormat) && updateMipMaps)
        ApplyWithMipMaps();
    else
        ApplyKeepMipMaps();
}

Texture2D* CreateTexture2DFromCode(AwakeFromLoadMode mode, MemLabelId label)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, label, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    // Reset gives the settings their defaults before the texture awakes. It has no pixels yet, so
    // a creation mode uploads nothing, and the caller sets the size with InitTexture.
    texture->Reset();
    texture->AwakeAfterLoad(mode);
    return texture;
}

// Cubemap's transfers build on these.
template void Texture2D::Transfer(BinaryWriteTransfer&);
template void Texture2D::Transfer(BinaryReadTransfer&);
template void Texture2D::Transfer(PPtrRemapTransfer&);
template void Texture2D::Transfer(TypeTreeTransfer&);
