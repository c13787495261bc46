#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const int kTerrainHideFlags = 13;

    FastPropertyName gMainTex;
    FastPropertyName gControl;

    // Float to 16.16 and pixel counts: a zero, huge or non-finite tile size saturates here
    // instead of making the conversion undefined.
    int64_t SaturateToInt64(double value)
    {
        if (!(value == value))
            return 0;
        const double limit = double(int64_t(1) << 62);
        if (value >= limit)
            return int64_t(1) << 62;
        if (value <= -limit)
            return -(int64_t(1) << 62);
        return int64_t(value);
    }

    bool IsUsableResolution(int resolution)
    {
        return resolution >= 1 && resolution <= Texture2D::kMaxTextureSide;
    }

    Texture2D* ResolveTexture(const PPtr<Texture2D>& ref)
    {
        Object* object = Object::ResolveInstanceIDThreadSafe(ref.GetInstanceID());
        return object != nullptr && object->IsDerivedFrom(ClassID_Texture2D) ? static_cast<Texture2D*>(object) : nullptr;
    }

    // One splat's texels at the mip level that matches the base map, walked in 16.16.
    struct Sampler
    {
        // The texels walked: the texture's own level when it is stored as such, else a copy.
        const ColorRGBA32* texels = nullptr;
        std::vector<ColorRGBA32> pixels;
        int64_t maskX = 0, maskY = 0, stepX = 0, stepY = 0, startX = 0, x = 0, y = 0;
        int64_t width = 1;
        size_t rowStart = 0;
    };
}

void SplatDatabase::InitializeShaderProperties()
{
    gMainTex = FastPropertyName("_MainTex");
    gControl = FastPropertyName("_Control");
}

SplatDatabase::SplatDatabase(TerrainData& owner)
    : m_AlphamapResolution(512), m_BaseMapResolution(512), m_BaseMap(nullptr), m_Owner(owner), m_BaseMapDirty(true)
{
}

SplatDatabase::~SplatDatabase()
{
    // A base map computed on the loading thread has no instance ID yet: destroying it deletes it.
    Object::DestroyObject(m_BaseMap);
    m_BaseMap = nullptr;
}

template<class TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Splats);
    TRANSFER(m_AlphaTextures);
    transfer.TransferWithTypeString(m_AlphamapResolution, "m_AlphamapResolution", "int");
    transfer.TransferWithTypeString(m_BaseMapResolution, "m_BaseMapResolution", "int");
}

template void SplatDatabase::Transfer(BinaryWriteTransfer&);
template void SplatDatabase::Transfer(BinaryReadTransfer&);
template void SplatDatabase::Transfer(PPtrRemapTransfer&);
template void SplatDatabase::Transfer(TypeTreeTransfer&);

bool SplatDatabase::GetAlphaWeights(std::vector<UInt8>& weights)
{
    const int owner = m_Owner.GetInstanceID();
    for (size_t t = 0; t < m_AlphaTextures.size(); ++t)
    {
        Texture2D* alpha = ResolveTexture(m_AlphaTextures[t]);
        if (alpha == nullptr)
            ErrorStringWithInstanceID(FormatString("splatdatabase alphamap %d is null", int(t)), owner);
        else if (alpha->GetDataWidth() != m_AlphamapResolution)
        {
            if (t == 0)
            {
                VIREO_REPORT(FormatString("splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: please "
                                          "resave the terrain asset.", 0),
                             kReportWarning, owner);
                m_AlphamapResolution = alpha->GetDataWidth();
            }
            else
                ErrorStringWithInstanceID(
                    FormatString("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", int(t)), owner);
        }
    }
    const int res = m_AlphamapResolution;
    if (!IsUsableResolution(res))
    {
        ErrorStringWithInstanceID(FormatString("The terrain's alphamap resolution %d is not between 1 and %d.", res,
                                               Texture2D::kMaxTextureSide), owner);
        return false;
    }
    const size_t n = m_Splats.size();
    const size_t texels = size_t(res) * size_t(res);
    // Splats past the last alpha texture weigh 0.
    weights.assign(n * texels, 0);
    std::vector<ColorRGBA32> buffer;
    for (size_t t = 0; t < m_AlphaTextures.size(); ++t)
    {
        Texture2D* alpha = ResolveTexture(m_AlphaTextures[t]);
        const bool valid = alpha != nullptr && alpha->GetDataWidth() == res && alpha->GetDataHeight() == res;
        // Red, green, blue and alpha at their offsets in the texel; read in place when the level
        // is stored in one of the two byte orders, else through a copy.
        const UInt8* source = nullptr;
        int offsets[4] = {0, 1, 2, 3};
        ImageReference level;
        const int format = valid ? alpha->GetTextureFormat() : 0;
        if ((format == kTexFormatRGBA32 || format == kTexFormatARGB32) && alpha->GetImageReference(&level, 0, 0) &&
            level.GetRowBytes() == res * 4)
        {
            source = level.GetImageData();
            if (format == kTexFormatARGB32)
                offsets[0] = 1, offsets[1] = 2, offsets[2] = 3, offsets[3] = 0;
        }
        else
        {
            buffer.resize(texels);
            if (!valid || !alpha->GetPixels32(0, buffer.data()))
            {
                ErrorStringWithInstanceID(FormatString("splatdatabase alphamap %d is invalid", int(t)), owner);
                buffer.assign(texels, ColorRGBA32());
            }
            source = reinterpret_cast<const UInt8*>(buffer.data());
        }
        const int k = std::min(4, int(n) - 4 * int(t));
        if (k <= 0)
            continue;
        UInt8* out = weights.data() + 4 * t;
        for (size_t p = 0; p < texels; ++p, source += 4, out += n)
            for (int j = 0; j < k; ++j)
                out[j] = source[offsets[j]];
    }
    return true;
}

void SplatDatabase::RecalculateBaseMap(bool upload)
{
    const int b = m_BaseMapResolution;
    const int owner = m_Owner.GetInstanceID();
    if (!IsUsableResolution(b))
    {
        ErrorStringWithInstanceID(FormatString("The terrain's base map resolution %d is not between 1 and %d.", b,
                                               Texture2D::kMaxTextureSide), owner);
        m_BaseMapDirty = false;
        return;
    }
    if (m_BaseMap == nullptr)
    {
        m_BaseMap = static_cast<Texture2D*>(Texture2D::Produce(kMemTerrain, kCreateObjectFromNonMainThread));
        if (m_BaseMap == nullptr)
            return;
        m_BaseMap->Reset();
        m_BaseMap->InitTexture(b, b, kTexFormatRGBA32, Texture2D::kMipmapMask | Texture2D::kNoFreeOldData, 1);
    }
    else if (m_BaseMap->GetDataWidth() != b || m_BaseMap->GetDataHeight() != b || m_BaseMap->GetTextureFormat() != kTexFormatRGBA32 ||
             !m_BaseMap->HasMipMap())
        m_BaseMap->Resize(b, b, kTexFormatRGBA32, true);
    UInt8* base = m_BaseMap->GetRawImageData();
    if (base == nullptr || m_BaseMap->GetRawImageDataSize() < size_t(b) * size_t(b) * 4)
        return;

    const Vector3f size = m_Owner.GetHeightmap().GetSize();
    const size_t n = m_Splats.size();
    std::vector<Sampler> samplers(n);
    bool anyColorSpace = false;
    for (size_t s = 0; s < n; ++s)
    {
        Sampler& sampler = samplers[s];
        const SplatPrototype& splat = m_Splats[s];
        Texture2D* texture = ResolveTexture(splat.texture);
        if (texture == nullptr)
        {
            ErrorStringWithInstanceID(FormatString("Terrain splat %d is null.", int(s)), owner);
            sampler.pixels.assign(1, ColorRGBA32(255, 255, 255, 255));
            sampler.texels = sampler.pixels.data();
            continue;
        }
        anyColorSpace = anyColorSpace || texture->GetColorSpace() != 0;
        const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
        const float tilesX = size.x / splat.tileSize.x;
        const float tilesZ = size.z / splat.tileSize.y;
        const int64_t pixelsX = std::max<int64_t>(1, SaturateToInt64(float(b) / tilesX));
        const int64_t pixelsZ = std::max<int64_t>(1, SaturateToInt64(float(b) / tilesZ));
        const int64_t quotient = (int64_t(w) * int64_t(h)) / (pixelsX * pixelsZ);
        int m = quotient > 0 ? int(0.5f * std::log2(float(quotient))) : 0;
        m = std::max(0, std::min(m, texture->CountDataMipmaps() - 1));
        const int block = GetTextureFormatBlockSize(texture->GetTextureFormat());
        const int64_t mw = std::max(std::max(1, w >> m), block), mh = std::max(std::max(1, h >> m), block);
        ImageReference level;
        if (texture->GetTextureFormat() == kTexFormatRGBA32 && texture->GetImageReference(&level, 0, m) && level.GetWidth() == mw &&
            level.GetHeight() == mh && level.GetRowBytes() == mw * 4)
            sampler.texels = reinterpret_cast<const ColorRGBA32*>(level.GetImageData());
        else
        {
            sampler.pixels.resize(size_t(mw) * size_t(mh));
            if (!texture->GetPixels32(m, sampler.pixels.data()))
            {
                sampler.pixels.assign(size_t(mw) * size_t(mh), ColorRGBA32());
                ErrorStringWithInstanceID("Failed to get pixels of splat texture", owner);
            }
            sampler.texels = sampler.pixels.data();
        }
        sampler.width = mw;
        sampler.maskX = mw * 65536 - 1;
        sampler.maskY = mh * 65536 - 1;
        sampler.stepX = SaturateToInt64(tilesX * float(mw) / float(b) * 65536.0f);
        sampler.stepY = SaturateToInt64(tilesZ * float(mh) / float(b) * 65536.0f);
        sampler.startX = SaturateToInt64(splat.tileOffset.x / splat.tileSize.x * float(mw) * 65536.0f);
        sampler.y = (SaturateToInt64(splat.tileOffset.y / splat.tileSize.y * float(mh) * 65536.0f) + sampler.stepY / 2) & sampler.maskY;
    }
    m_BaseMap->SetColorSpaceNoApply(anyColorSpace ? 1 : 0);

    std::vector<UInt8> weights;
    if (GetAlphaWeights(weights))
    {
        const int64_t res = m_AlphamapResolution;
        const int64_t alphaStep = (res * 65536) / b;
        int64_t alphaY = 0;
        // The walk of each splat in plain arrays, and the texels written as words: stores of
        // neither alias the coordinates, so the inner loop keeps them in place.
        std::vector<int64_t> x(n), stepX(n), maskX(n);
        std::vector<const ColorRGBA32*> rows(n);
        for (size_t s = 0; s < n; ++s)
        {
            stepX[s] = samplers[s].stepX;
            maskX[s] = samplers[s].maskX;
        }
        UInt32* out = reinterpret_cast<UInt32*>(base);
        for (int r = 0; r < b; ++r)
        {
            for (size_t s = 0; s < n; ++s)
            {
                const Sampler& sampler = samplers[s];
                x[s] = (sampler.startX + sampler.stepX / 2) & sampler.maskX;
                rows[s] = sampler.texels + size_t(sampler.y >> 16) * size_t(sampler.width);
            }
            int64_t alphaX = 0;
            const UInt8* weightRow = weights.data() + size_t(alphaY >> 16) * size_t(res) * n;
            for (int c = 0; c < b; ++c)
            {
                const UInt8* w = weightRow + size_t(alphaX >> 16) * n;
                UInt32 sum = 0;
                for (size_t s = 0; s < n; ++s)
                {
                    const ColorRGBA32& texel = rows[s][x[s] >> 16];
                    const UInt32 wt = w[s];
                    x[s] = (x[s] + stepX[s]) & maskX[s];
                    // One word for all channels, unclamped: an overweight texel carries into the next.
                    sum += ((wt * texel.r) >> 8) | (((wt * texel.g) >> 8) << 8) | (((wt * texel.b) >> 8) << 16);
                }
                // Bytes red, green, blue, alpha: the word's low byte first.
                *out++ = sum;
                alphaX += alphaStep;
            }
            for (Sampler& sampler : samplers)
                sampler.y = (sampler.y + sampler.stepY) & sampler.maskY;
            alphaY += alphaStep;
        }
    }
    else
        std::memset(base, 0, size_t(b) * size_t(b) * 4);
    if (n == 0)
        std::memset(base, 255, size_t(b) * size_t(b) * 4);
    m_BaseMap->RebuildMipMap();
    if (upload)
        UploadBaseMap();
    m_BaseMapDirty = false;
}

bool SplatDatabase::RecalculateBaseMapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    RecalculateBaseMap(true);
    return true;
}

void SplatDatabase::UploadBaseMap()
{
    if (m_BaseMap == nullptr)
        return;
    if (m_BaseMap->GetInstanceID() == 0)
    {
        Object::AssignNewInstanceID(m_BaseMap);
        m_BaseMap->SetHideFlags(kTerrainHideFlags);
        m_BaseMap->SetWrapMode(kTexWrapClamp);
    }
    m_BaseMap->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

void SplatDatabase::CreateMissingAlphaTextures(int mode)
{
    if (mode & kDidLoadThreaded)
        return;
    const size_t count = (m_Splats.size() + 3) / 4;
    // The list may be shorter than the splats need.
    if (m_AlphaTextures.size() < count)
        m_AlphaTextures.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (m_AlphaTextures[i].Get() != nullptr)
            continue;
        Texture2D* texture = CreateAlphaTexture(i == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
        m_AlphaTextures[i] = PPtr<Texture2D>::FromInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    }
    m_BaseMapDirty = true;
}

Texture2D* SplatDatabase::CreateAlphaTexture(const ColorRGBAf& color)
{
    if (!IsUsableResolution(m_AlphamapResolution))
    {
        ErrorStringWithInstanceID(FormatString("The terrain's alphamap resolution %d is not between 1 and %d.", m_AlphamapResolution,
                                               Texture2D::kMaxTextureSide), m_Owner.GetInstanceID());
        return nullptr;
    }
    Texture2D* texture = CreateTexture2DFromCode(kDefaultAwakeFromLoad, kMemTerrain);
    if (texture == nullptr)
        return nullptr;
    texture->Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
    texture->SetWrapMode(kTexWrapClamp);
    FillTextureWithColor(*texture, color);
    texture->SetName(FormatString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    return texture;
}

void FillTextureWithColor(Texture2D& texture, const ColorRGBAf& color)
{
    ImageReference image;
    // Only four-byte texels are written; any other format would be overrun.
    if (texture.GetTextureFormat() != kTexFormatARGB32 || !texture.GetImageReference(&image, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    const UInt8 argb[4] = {NormalizedToByte(color.a), NormalizedToByte(color.r), NormalizedToByte(color.g), NormalizedToByte(color.b)};
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        UInt8* row = image.GetImageData() + size_t(y) * size_t(image.GetRowBytes());
        for (int x = 0; x < image.GetWidth(); ++x)
            std::memcpy(row + size_t(x) * 4, argb, 4);
    }
    texture.Apply(true, false);
}
