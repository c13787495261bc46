/*
 * Keeps the texels of a volume texture in one CPU buffer and mirrors them to the graphics device.
 * InitTexture or a reading Transfer sets the sides, format and buffer together. Apply,
 * AwakeAfterLoad and UploadToGfxDevice then all go through UploadTexture, which needs that buffer.
 * The CPU copy outlives an upload, so the device texture can be dropped and made again from it.
 * m_TextureUploaded records whether there is a device texture to delete.
 */
#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(Texture3D)
IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

namespace
{
const int kMaxSide = 1024;

void ErrorWithObject(const char* message, const Object* object)
{
    ReportMessage(message, 0, __FILE__, __LINE__, kReportError, object->GetInstanceID());
}

// Bytes of all levels of a volume, 64-bit.
uint64_t VolumeBytes(int width, int height, int depth, int format, int levels)
{
    // Widened to 64 bits before multiplying, as 1024 x 1024 x 1024 texels of 4 bytes are exactly
    // 2^32. With 4 bytes per texel and three levels, a 4x4x4 volume gives 64 + 8 + 1 = 73 texels,
    // so 292 bytes.
    const uint64_t bpp = uint64_t(GetBytesFromTextureFormat(format));
    uint64_t total = 0;
    for (int level = 0; level < levels; ++level)
        total += bpp * uint64_t(std::max(1, width >> level)) * uint64_t(std::max(1, height >> level)) *
                 uint64_t(std::max(1, depth >> level));
    return total;
}
}  // namespace

Texture3D::Texture3D(MemLabelId label)
    : Texture(label)
    , m_Width(0), m_Height(0), m_Depth(0)
    , m_Format(kTexFormatARGB32)
    , m_Data(nullptr)
    , m_DataSize(0)
    , m_MipMap(false)
    , m_TextureUploaded(false)
{
}

Texture3D::~Texture3D()
{
    FreeData();
    // The qualified name spells out that this class's version runs; virtual dispatch in a
    // destructor would not reach a derived one.
    Texture3D::ReleaseDeviceResources();
}

void Texture3D::FreeData()
{
    // m_DataSize is left as it was, so a caller that keeps no new buffer has to set it itself.
    if (m_Data != nullptr)
        VIREO_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
}

void Texture3D::DeleteDeviceTexture()
{
    // The flag is cleared even when there is no device, so a second call deletes nothing.
    if (m_TextureUploaded && HasGfxDevice())
        GetGfxDevice().DeleteTexture(m_TextureID);
    m_TextureUploaded = false;
}

bool Texture3D::ReleaseDeviceResources()
{
    DeleteDeviceTexture();
    return Texture::ReleaseDeviceResources();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

int Texture3D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1;
}

// Validates and allocates before touching any member, so a false return leaves the previous
// volume, its buffer and its device texture in place. The new texels are not cleared, and nothing
// is uploaded until Apply or UploadTexture.
bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipMap)
{
    // Zero passes this test, and VolumeBytes then counts that side as 1.
    if (!IsPowerOfTwo(uint32_t(width)) || !IsPowerOfTwo(uint32_t(height)) || !IsPowerOfTwo(uint32_t(depth)))
    {
        ErrorWithObject("Texture3D has non-power of two size", this);
        return false;
    }
    // Codes above 9 are refused first, which keeps out the block-compressed formats that have no
    // per-texel size.
    if (format > 9 || !IsValidTextureFormat(format))
    {
        ErrorWithObject("Invalid texture foramt for Texture3D", this);
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || depth > kMaxSide || width < 0 || height < 0 || depth < 0)
    {
        ErrorWithObject("Texture3D has out of range widht / height / depth", this);
        return false;
    }
    const int levels = mipMap ? CalculateMipMapCount(width, height, depth) : 1;
    const uint64_t size = VolumeBytes(width, height, depth, format, levels);
    const size_t bpp = size_t(GetBytesFromTextureFormat(format));
    // m_DataSize is 32 bits wide, so larger volumes are refused, here without a message. 1024
    // cubed fits at 3 bytes per texel (3221225472) but not at 4.
    if (size + bpp > 0xFFFFFFFFull)
        return false;
    // One texel of slack follows the volume and is not counted in m_DataSize.
    UInt8* data = static_cast<UInt8*>(VIREO_MALLOC_ALIGNED(kMemTexture, size_t(size) + bpp, 32));
    if (data == nullptr)
        return false;
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = UInt32(format);
    m_MipMap = mipMap;
    FreeData();
    DeleteDeviceTexture();
    m_Data = data;
    m_DataSize = UInt32(size);
    SetTexelSize(1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    return true;
}

void Texture3D::UploadTexture(bool fullUpload)
{
    (void)fullUpload;
    // Data kept without a device or without 3D support is no error; a later call can still upload
    // it.
    if (!gGraphicsCaps.has3DTextures || !HasGfxDevice() || m_Data == nullptr)
        return;
    GetGfxDevice().UploadTexture3D();
    ApplySettings();
    // Set last, since DeleteDeviceTexture relies on it to know that the device holds a texture.
    m_TextureUploaded = true;
}

void Texture3D::RebuildMipMap()
{
    if (!m_MipMap || m_Data == nullptr)
        return;
    if (IsAnyCompressedTextureFormat(int(m_Format)))
    {
        ErrorWithObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, int(m_Format));
}

void Texture3D::Apply(bool rebuildMips)
{
    // Mip levels are rebuilt in the CPU buffer, so this has to come before the upload.
    if (rebuildMips)
        RebuildMipMap();
    UploadTexture(false);
}

bool Texture3D::ExtractImage(ImageReference* image, int) const
{
    if (m_Data == nullptr)
        return false;
    // The reference spans width x height at the start of the buffer, which is the first depth
    // slice of the largest level. The image index is ignored.
    image->BlitImage(ImageReference(m_Width, m_Height, int(GetRowBytesFromWidthAndFormat(m_Width, int(m_Format))),
                                    int(m_Format), m_Data),
                     2);
    return true;
}

void Texture3D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode == kDefaultAwakeFromLoad || mode == kInstantiateOrCreateFromCodeAwakeFromLoad) && m_Data == nullptr)
        return;
    UploadTexture(false);
}

void Texture3D::UnloadFromGfxDevice(bool)
{
    DeleteDeviceTexture();
}

void Texture3D::UploadToGfxDevice()
{
    UploadTexture(true);
}

// Reading and writing share this one sequence, so the order of the calls is the saved layout;
// moving one changes how existing data is read.
template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.TransferWithTypeString(m_Width, "m_Width", "int", 16);
        transfer.TransferWithTypeString(m_Height, "m_Height", "int", 16);
        transfer.TransferWithTypeString(m_Depth, "m_Depth", "int", 16);
        transfer.Transfer(m_Format, "m_Format", 16);
        transfer.Transfer(m_MipMap, "m_MipMap", 16);
        transfer.Align();
        transfer.Transfer(m_DataSize, "m_DataSize", 16);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        // Written as 0 when there is no buffer, even if m_DataSize still holds an older count.
        unsigned size = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypeless(&size, "image data", 1);
        if constexpr (TransferFunction::IsReading())
        {
            // The old buffer and device texture go before the checks, so a rejected volume cannot
            // keep showing earlier texels.
            FreeData();
            DeleteDeviceTexture();
            // A saved size below the layout of the saved sides would let the device read past
            // the bytes: such a volume keeps no data.
            const bool sane = unsigned(m_Width) <= unsigned(kMaxSide) && unsigned(m_Height) <= unsigned(kMaxSide) &&
                              unsigned(m_Depth) <= unsigned(kMaxSide) && m_Format <= 9 &&
                              IsValidTextureFormat(int(m_Format));
            // Casting to unsigned turns a negative side into a huge one, so -1 fails the limit
            // too. The layout is computed only for sane values; 8x8x8 at 1 byte with mips needs
            // 512 + 64 + 8 + 1 = 585 bytes, and both saved counts must reach that.
            const uint64_t layout =
                sane ? VolumeBytes(m_Width, m_Height, m_Depth, int(m_Format),
                                   m_MipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1)
                     : 0;
            if (!sane || m_DataSize < layout || size < layout)
            {
                ErrorWithObject("Texture3D data does not match its size and format", this);
                transfer.TransferTypelessData(size, nullptr);
                m_DataSize = 0;
                // Sane sides are kept even though the data is dropped, so a volume can report a
                // size while its data pointer is null.
                if (!sane)
                    m_Width = m_Height = m_Depth = 0, m_Format = kTexFormatARGB32;
                return;
            }
            const size_t bpp = size_t(GetBytesFromTextureFormat(int(m_Format)));
            m_Data = static_cast<UInt8*>(VIREO_MALLOC_ALIGNED(kMemTexture, size_t(size) + bpp, 32));
            m_DataSize = size;
            SetTexelSize(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
            // Only the slack texel needs clearing; the bytes before it are filled by the transfer.
            std::memset(m_Data + size, 0, bpp);
            transfer.TransferTypelessData(size, m_Data);
        }
        else
            transfer.TransferTypelessData(size, m_Data);
    }
}
