/*
 * Adds the six-face rules to Texture2D: faces are square with power-of-two sides, and their data
 * lies one after another, m_CompleteImageSize bytes apart. InitTexture sets up that layout,
 * RebuildMipMap works on it face by face, and UploadTexture hands it to the device.
 */
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(Cubemap)
IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

namespace
{
void ErrorWithObject(const char* message, const Object* object)
{
    // The file and line reported are those of this helper; the message and the instance ID
    // identify the failure.
    ReportMessage(message, 0, __FILE__, __LINE__, kReportError, object->GetInstanceID());
}
}  // namespace

Cubemap::Cubemap(MemLabelId label) : Texture2D(label), m_SourceTextures(6)
{
}

bool Cubemap::InitTexture(int width, int height, int format, int flags)
{
    // Both checks come before the base call, so a refused size allocates nothing. A size of 64 x
    // 32 passes this one and fails the square test.
    if (!::IsPowerOfTwo(uint32_t(width)) || !::IsPowerOfTwo(uint32_t(height)))
    {
        ErrorWithObject("Texture has non-power of two size", this);
        return false;
    }
    if (width != height)
    {
        ErrorWithObject("Cubemap faces must be square", this);
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, 6, 0);
}

void Cubemap::UploadTexture(bool fullUpload)
{
    (void)fullUpload;
    if (!gGraphicsCaps.hasCubeTextures || !HasGfxDevice())
        return;
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != 6)
        ReportMessage("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", 0, __FILE__, __LINE__, kReportAssert);
    // The device reads six faces: fewer bytes than that are not handed over.
    if (m_TexData == nullptr || m_ImageCount != 6 || size_t(m_CompleteImageSize) * 6 > m_TexDataSize)
        return;
    GetGfxDevice().UploadTextureCube(m_TextureID, m_TexData, m_CompleteImageSize, GetGLWidth(), m_TextureFormat,
                                     CountMipmaps(), GetActiveTextureColorSpace());
    // Every upload sets the wrap mode again, overriding whatever was chosen before.
    m_TextureSettings.m_WrapMode = 1;
    ApplySettings();
    m_TextureUploaded = true;
    if (!m_IsReadable)
    {
        // A non-readable cubemap gives up its CPU copy, so this has to follow the device call that
        // reads it.
        FreeTextureData();
        m_CompleteImageSize = 0;
    }
}

void Cubemap::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        ErrorWithObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    if (m_ImageCount != 6)
    {
        ErrorWithObject("Cubemap must have 6 faces", this);
        return;
    }
    // Faces that do not fit in the data are skipped. With 84 bytes per face, face 2 starts at 168
    // and needs 252.
    for (int face = 0; face < 6; ++face)
        if (size_t(face + 1) * size_t(m_CompleteImageSize) <= m_TexDataSize)
            CreateMipMap(m_TexData + size_t(face) * size_t(m_CompleteImageSize), m_Width, m_Width, 1, m_TextureFormat);
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}
