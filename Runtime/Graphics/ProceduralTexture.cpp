/*
 * Keeps the device texture behind one output of a procedural material supplied with the best
 * pixels at hand. Loading ends in AwakeAfterLoad, which uploads stored pixels or a placeholder;
 * later the queue passes finished images to UploadGeneratedTexture. m_UploadState records which
 * kind of pixels the device holds, and the kHasDeviceTexture flag whether there is a texture to
 * delete. A texture made from a template starts on the placeholder and takes over the template's
 * material slots at its first generated upload.
 */
#include "Runtime/Graphics/ProceduralTexture.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTextureQueue.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(ProceduralTexture)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

template<class TransferFunction>
void TextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

// The starting formats agree with ApplyFormat, which maps m_Format 0 to texture format 33. An
// uploaded size of 0 differs from that of a real image, so the first generated upload counts as a
// change of shape.
ProceduralTexture::ProceduralTexture(MemLabelId label)
    : Texture(label), m_Owner(nullptr), m_SubstanceTextureUID(0), m_LinkedFromIdentifier(0), m_Type(0),
      m_AlphaSource(0), m_UploadFlags(0), m_UploadState(kUploadedNothing), m_Format(0), m_TextureFormat(33),
      m_UploadedWidth(0), m_UploadedHeight(0), m_UploadedMipCount(0), m_UploadedFormat(48), m_PreviousTextureID(0)
{
}

ProceduralTexture::~ProceduralTexture()
{
    ProceduralMaterial* owner = m_Owner;
    // m_Owner stays null when SetOwner was not called or found no material. The lookup goes by
    // instance ID, and if it finds nothing there is no queue work to cancel.
    if (owner == nullptr)
        owner = dynamic_cast<ProceduralMaterial*>(Object::FindLoadedObject(m_SubstanceMaterial.GetInstanceID()));
    if (owner != nullptr)
        if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
        {
            // Destruction holds the instance-ID lock and has already taken this texture out of
            // the map, so the worker, which may look objects up meanwhile, finds nothing half gone.
            UnlockInstanceIDMap();
            // The whole material is cancelled because queued jobs hold plain pointers to its
            // textures, this one included.
            queue->CancelMaterial(*owner);
            LockInstanceIDMap();
        }
    // Must happen here, since a virtual call from the base destructor would no longer reach this
    // override.
    UnloadFromGfxDevice(false);
}

template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, so moving one changes how existing data is
    // read.
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_Format, "Format");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    // The byte array can end at an odd offset; this pads the stream before the integers that
    // follow.
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.TransferWithTypeString(m_LightmapFormat, "m_LightmapFormat", "int");
    transfer.TransferWithTypeString(m_ColorSpace, "m_ColorSpace", "int");
    // Done for reading alone because m_TextureFormat is not stored and must be derived, while
    // writing should leave the fields as they are.
    if constexpr (TransferFunction::IsReading())
        ApplyFormat();
}

template void ProceduralTexture::Transfer(BinaryWriteTransfer&);
template void ProceduralTexture::Transfer(BinaryReadTransfer&);
template void ProceduralTexture::Transfer(PPtrRemapTransfer&);
template void ProceduralTexture::Transfer(TypeTreeTransfer&);

// Forces m_Format to 0 or 1 and derives m_TextureFormat from it: 1 gives kTexFormatRGBA32, while
// 0, 2 or -1 give 33. Running it again changes nothing, so several load steps can call it.
void ProceduralTexture::ApplyFormat()
{
    if (m_Format > 1)
        m_Format = 0;
    if (m_Format < 0)
        m_Format = 0;
    m_TextureFormat = m_Format == 0 ? 33 : kTexFormatRGBA32;
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

// The device texture keeps its old format until the next generated upload, which notices the
// difference and recreates it.
void ProceduralTexture::SetFormat(int format)
{
    m_Format = format;
    ApplyFormat();
}

void ProceduralTexture::AwakeAfterLoadThreaded()
{
    ApplyFormat();
}

void ProceduralTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    // After a threaded load the owner is not looked up here and stays null until SetOwner supplies
    // it.
    if ((mode & kDidLoadThreaded) == 0)
        SetOwner(dynamic_cast<ProceduralMaterial*>(static_cast<Object*>(m_SubstanceMaterial)));
    if (m_BakedParameters.width != 0)
    {
        // States below 2 are nothing and placeholder, so stored pixels replace those but never
        // overwrite generated ones.
        if (!m_BakedData.empty() && m_UploadState < 2)
            UploadBakedData();
        else if (m_BakedData.empty() && m_UploadState == kUploadedNothing)
            UploadPlaceholder();
    }
    else if (m_UploadState == kUploadedNothing)
        UploadPlaceholder();
    ApplyFormat();
}

int ProceduralTexture::UploadColorSpace() const
{
    return GetActiveTextureColorSpace();
}

void ProceduralTexture::UploadBakedData()
{
    UnloadFromGfxDevice(false);
    GetGfxDevice().UploadTexture2D(GetTextureID(), kTexDim2D, m_BakedData.data(), m_BakedParameters.width,
                                   m_BakedParameters.height, m_BakedParameters.textureFormat,
                                   std::max(m_BakedParameters.mipLevels, 1), 0, UploadColorSpace());
    m_UploadFlags |= kHasDeviceTexture;
    m_UploadState = kUploadedBaked;
    m_TextureSettings.Apply(GetTextureID(), kTexDim2D, m_BakedParameters.mipLevels != 1, UploadColorSpace());
    m_UploadedWidth = m_BakedParameters.width;
    m_UploadedHeight = m_BakedParameters.height;
    m_UploadedMipCount = m_BakedParameters.mipLevels;
    m_UploadedFormat = m_BakedParameters.textureFormat;
    // The device has the pixels now. A later UploadToGfxDevice finds the vector empty and has to
    // reload them.
    m_BakedData.clear();
}

// Leaves the uploaded size fields alone, so GetDataWidth and GetDataHeight do not report the
// single texel.
void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromGfxDevice(false);
    // ARGB32 bytes: alpha 255, red 0, green 0, blue 255.
    static const uint8_t kOpaqueBlue[4] = {255, 0, 0, 255};
    GetGfxDevice().UploadTexture2D(GetTextureID(), kTexDim2D, kOpaqueBlue, 1, 1, kTexFormatARGB32, 1, 0, 0);
    m_UploadFlags |= kHasDeviceTexture;
    m_UploadState = kUploadedPlaceholder;
    m_TextureSettings.Apply(GetTextureID(), kTexDim2D, false, 0);
}

// The flag makes repeated calls harmless, and resetting the state lets AwakeAfterLoad upload
// again. The argument is ignored.
void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    if ((m_UploadFlags & kHasDeviceTexture) == 0)
        return;
    GetGfxDevice().DeleteTexture(GetTextureID());
    m_UploadFlags &= ~kHasDeviceTexture;
    m_UploadState = kUploadedNothing;
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (m_BakedData.empty())
    {
        // UploadBakedData empties the vector, so a reload is tried before giving up.
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->ReloadFromDisk(this);
        if (m_BakedData.empty())
            return;
    }
    UploadBakedData();
}

ProceduralTexture* ProceduralTexture::CreateFromTemplate(const ProceduralTexture& source, ProceduralMaterial& material)
{
    ProceduralTexture* texture = static_cast<ProceduralTexture*>(
        Object::CreateObjectOfClass(ClassID_ProceduralTexture, 0, kMemTexture, kCreateObjectDefault));
    texture->Reset();
    // The material reference is still unset and there are no stored pixels, so this finds no owner
    // and uploads the placeholder. The owner is therefore assigned directly below.
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->m_SubstanceMaterial = &material;
    texture->m_Owner = &material;
    texture->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    texture->m_Type = source.m_Type;
    texture->m_AlphaSource = source.m_AlphaSource;
    texture->m_Format = source.m_Format;
    texture->m_TextureFormat = source.m_TextureFormat;
    // Lets RebindMaterialProperties recognise the slots that still show the source texture.
    texture->m_PreviousTextureID = source.GetTextureID();
    texture->SetName(source.GetName());
    // The swap waits for the first generated image, so the material does not show the placeholder
    // meanwhile.
    texture->m_UploadFlags |= kRebindProperties;
    texture->SetLightmapFormat(source.m_LightmapFormat);
    return texture;
}

// The first owner stays; later calls, including those with null, have no effect.
void ProceduralTexture::SetOwner(ProceduralMaterial* material)
{
    if (m_Owner == nullptr)
        m_Owner = material;
}

void ProceduralTexture::RebindMaterialProperties()
{
    if (m_Owner != nullptr)
    {
        if (!m_Owner->HasPropertySheet())
            m_Owner->BuildProperties();
        for (const auto& entry : m_Owner->GetSavedProperties().m_TexEnvs)
        {
            const FastPropertyName name = entry.first;
            Object* bound = m_Owner->GetTexture(name);
            // Slots are matched by device texture ID: if the source had ID 17, each slot bound to
            // 17 now gets this texture, and others keep theirs.
            if (bound != nullptr && static_cast<Texture*>(bound)->GetTextureID() == m_PreviousTextureID)
                m_Owner->SetTexture(name, this);
        }
    }
    m_UploadFlags &= ~kRebindProperties;
}

// Makes the next generated upload look like a change of shape, so the device texture is deleted
// and created anew.
void ProceduralTexture::InvalidateUploadedParameters()
{
    m_UploadedWidth = m_UploadedHeight = m_UploadedMipCount = 0;
    m_UploadedFormat = 48;
}

// The caller keeps ownership of the bytes and frees them afterwards; the queue does so with
// FreeJob.
void ProceduralTexture::UploadGeneratedTexture(GeneratedImage& result)
{
    if (result.mipCount == 0)
        result.mipCount = uint8_t(CalculateMipMapCount(result.width, result.height));
    const int width = result.width, height = result.height, mips = result.mipCount;
    // An image of the same shape is uploaded over the existing texture; a different one needs the
    // old texture deleted first.
    if (width != m_UploadedWidth || height != m_UploadedHeight || mips != m_UploadedMipCount ||
        m_TextureFormat != m_UploadedFormat)
        UnloadFromGfxDevice(false);
    // At least one level is kept: with a limit of 2 and a single level, min(2, 0) skips none.
    const int skip = std::min(GetMasterTextureLimit(), mips - 1);
    GetGfxDevice().UploadTexture2D(GetTextureID(), GetDimension(), result.bytes, width, height, m_TextureFormat, mips,
                                   skip, UploadColorSpace());
    m_UploadFlags |= kHasDeviceTexture;
    m_UploadedWidth = width;
    m_UploadedHeight = height;
    m_UploadedMipCount = mips;
    m_UploadedFormat = m_TextureFormat;
    if (m_Owner != nullptr && m_Owner->HasFlag(ProceduralMaterial::kKeepReadableCopies) &&
        (m_TextureFormat == kTexFormatRGBA32 || m_TextureFormat == kTexFormatARGB32))
    {
        // Both accepted formats take four bytes a texel, so 256 by 256 copies 262144 bytes.
        m_BakedData.assign(result.bytes, result.bytes + size_t(width) * size_t(height) * 4);
        m_BakedParameters.width = width;
        m_BakedParameters.height = height;
        m_BakedParameters.mipLevels = mips;
        m_BakedParameters.textureFormat = m_TextureFormat;
    }
    if (m_UploadFlags & kRebindProperties)
        RebindMaterialProperties();
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), mips != 1, UploadColorSpace());
    // The lower bound of 1 avoids a division by zero; a width of 512 gives 1/512.
    SetTexelSize(1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    m_UploadState = kUploadedGenerated;
}
