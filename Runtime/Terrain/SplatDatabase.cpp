#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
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

    // One alpha texture's texels as the weights read them: four bytes each, row after row, the
    // byte of red, green, blue and alpha at its offset.
    struct AlphaSource
    {
        const UInt8* texels = nullptr;
        std::vector<ColorRGBA32> pixels;
        int offsets[4] = {0, 1, 2, 3};
    };

    // Both passes over the alpha textures, with their reports: a first texture of another width
    // sets the resolution; a texture that cannot be read gives zeros. False, with the error,
    // when the resolution cannot be used.
    bool ReadAlphaSources(const std::vector<PPtr<Texture2D> >& textures, int& resolution, int owner, std::vector<AlphaSource>& sources)
    {
        for (size_t t = 0; t < textures.size(); ++t)
        {
            Texture2D* alpha = ResolveTexture(textures[t]);
            if (alpha == nullptr)
                ErrorStringWithInstanceID(FormatString("splatdatabase alphamap %d is null", int(t)), owner);
            else if (alpha->GetDataWidth() != resolution)
            {
                if (t == 0)
                {
                    VIREO_REPORT(FormatString("splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: please "
                                              "resave the terrain asset.", 0),
                                 kReportWarning, owner);
                    resolution = alpha->GetDataWidth();
                }
                else
                    ErrorStringWithInstanceID(
                        FormatString("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", int(t)), owner);
            }
        }
        const int res = resolution;
        if (!IsUsableResolution(res))
        {
            ErrorStringWithInstanceID(FormatString("The terrain's alphamap resolution %d is not between 1 and %d.", res,
                                                   Texture2D::kMaxTextureSide), owner);
            return false;
        }
        const size_t texels = size_t(res) * size_t(res);
        sources.clear();
        sources.resize(textures.size());
        for (size_t t = 0; t < textures.size(); ++t)
        {
            AlphaSource& source = sources[t];
            Texture2D* alpha = ResolveTexture(textures[t]);
            const bool valid = alpha != nullptr && alpha->GetDataWidth() == res && alpha->GetDataHeight() == res;
            // Read in place when the level is stored in one of the two byte orders, else
            // through a copy.
            ImageReference level;
            const int format = valid ? alpha->GetTextureFormat() : 0;
            if ((format == kTexFormatRGBA32 || format == kTexFormatARGB32) && alpha->GetImageReference(&level, 0, 0) &&
                level.GetRowBytes() == res * 4)
            {
                source.texels = level.GetImageData();
                if (format == kTexFormatARGB32)
                    source.offsets[0] = 1, source.offsets[1] = 2, source.offsets[2] = 3, source.offsets[3] = 0;
                continue;
            }
            source.pixels.resize(texels);
            if (!valid || !alpha->GetPixels32(0, source.pixels.data()))
            {
                ErrorStringWithInstanceID(FormatString("splatdatabase alphamap %d is invalid", int(t)), owner);
                source.pixels.assign(texels, ColorRGBA32());
            }
            source.texels = reinterpret_cast<const UInt8*>(source.pixels.data());
        }
        return true;
    }

    // One splat's share of a base-map row: its texels under the row's columns and, per column,
    // the alpha texel whose byte at weightShift / 8 weighs it.
    struct Layer
    {
        const UInt8* texels;
        const UInt8* weights;
        int weightShift;
    };

    // The weighted colour of one texel: byte 0 (weight x red) >> 8, byte 1 green, byte 2 blue.
    inline UInt32 Weigh(UInt32 texel, UInt32 weight)
    {
        return ((weight * (texel & 255)) >> 8) | (((weight * ((texel >> 8) & 255)) >> 8) << 8) |
               (((weight * ((texel >> 16) & 255)) >> 8) << 16);
    }

    // The layers' weighted colours summed per column in one 32-bit word, unclamped: an
    // overweight texel carries into the next channel. Four columns at a time: a product of
    // two bytes fits 16 bits exactly, and at most 254 after the shift, so the pack is exact.
    void BlendRow(UInt32* out, int count, const Layer* layers, size_t layerCount)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i byteMask = _mm_set1_epi32(0xFF);
        const __m128i colorMask = _mm_set1_epi32(0x00FFFFFF);
        int c = 0;
        for (; c + 4 <= count; c += 4)
        {
            __m128i sum = zero;
            for (size_t l = 0; l < layerCount; ++l)
            {
                const Layer& layer = layers[l];
                const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layer.texels + size_t(c) * 4));
                const __m128i alpha = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layer.weights + size_t(c) * 4));
                __m128i weight = _mm_and_si128(_mm_srl_epi32(alpha, _mm_cvtsi32_si128(layer.weightShift)), byteMask);
                // Each weight in both 16-bit halves of its word, then once per channel.
                weight = _mm_or_si128(weight, _mm_slli_epi32(weight, 16));
                const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi32(weight, weight)), 8);
                const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi32(weight, weight)), 8);
                sum = _mm_add_epi32(sum, _mm_and_si128(_mm_packus_epi16(low, high), colorMask));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), sum);
        }
        for (; c < count; ++c)
        {
            UInt32 sum = 0;
            for (size_t l = 0; l < layerCount; ++l)
            {
                UInt32 texel, alpha;
                std::memcpy(&texel, layers[l].texels + size_t(c) * 4, 4);
                std::memcpy(&alpha, layers[l].weights + size_t(c) * 4, 4);
                sum += Weigh(texel, (alpha >> layers[l].weightShift) & 255);
            }
            out[c] = sum;
        }
    }

    // The texels of one base-map row of a splat, from its row of texels and its walk in 16.16:
    // the row itself where the walk reads it texel by texel without wrapping, else gathered.
    const UInt8* SplatRow(const Sampler& sampler, const ColorRGBA32* row, int count, UInt32* buffer)
    {
        int64_t x = (sampler.startX + sampler.stepX / 2) & sampler.maskX;
        // A width that is a power of two makes the mask a true modulo: column c then reads
        // texel ((x + c * step) mod (width * 65536)) >> 16, without the walk's chain of steps.
        if ((sampler.maskX & (sampler.maskX + 1)) == 0)
        {
            if (sampler.stepX == 65536 && (x >> 16) + count <= sampler.width)
                return reinterpret_cast<const UInt8*>(row + (x >> 16));
            const UInt64 mask = UInt64(sampler.maskX), step = UInt64(sampler.stepX);
            UInt64 at = UInt64(x);
            for (int c = 0; c < count; ++c, at += step)
                std::memcpy(buffer + c, row + ((at & mask) >> 16), 4);
        }
        else
            for (int c = 0; c < count; ++c)
            {
                std::memcpy(buffer + c, row + (x >> 16), 4);
                x = (x + sampler.stepX) & sampler.maskX;
            }
        return reinterpret_cast<const UInt8*>(buffer);
    }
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
    std::vector<AlphaSource> sources;
    if (!ReadAlphaSources(m_AlphaTextures, m_AlphamapResolution, m_Owner.GetInstanceID(), sources))
        return false;
    const size_t n = m_Splats.size();
    const size_t texels = size_t(m_AlphamapResolution) * size_t(m_AlphamapResolution);
    // Splats past the last alpha texture weigh 0.
    weights.assign(n * texels, 0);
    for (size_t t = 0; t < sources.size(); ++t)
    {
        const int k = std::min(4, int(n) - 4 * int(t));
        if (k <= 0)
            continue;
        const UInt8* source = sources[t].texels;
        UInt8* out = weights.data() + 4 * t;
        for (size_t p = 0; p < texels; ++p, source += 4, out += n)
            for (int j = 0; j < k; ++j)
                out[j] = source[sources[t].offsets[j]];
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
        // A tile larger than the texture chooses mip 0 however large: kept to 2^24 so that the
        // product below neither overflows nor wraps to a zero divisor.
        const int64_t kMostPixels = int64_t(1) << 24;
        const int64_t pixelsX = std::min(kMostPixels, std::max<int64_t>(1, SaturateToInt64(float(b) / tilesX)));
        const int64_t pixelsZ = std::min(kMostPixels, std::max<int64_t>(1, SaturateToInt64(float(b) / tilesZ)));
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

    std::vector<AlphaSource> alphas;
    if (ReadAlphaSources(m_AlphaTextures, m_AlphamapResolution, owner, alphas))
    {
        const int64_t res = m_AlphamapResolution;
        const int64_t alphaStep = (res * 65536) / b;
        int64_t alphaY = 0;
        // Per row: the alpha rows under its columns, each splat's texels under them, then the
        // blend of the splats that have an alpha texture (the others weigh 0).
        const size_t weighed = std::min(n, alphas.size() * 4);
        const size_t used = (weighed + 3) / 4;
        std::vector<UInt32> alphaRows(alphaStep == 65536 ? 0 : used * size_t(b));
        std::vector<UInt32> splatRows(weighed * size_t(b));
        std::vector<const UInt8*> alphaRow(used);
        std::vector<Layer> layers(weighed);
        UInt32* out = reinterpret_cast<UInt32*>(base);
        for (int r = 0; r < b; ++r, out += b)
        {
            for (size_t t = 0; t < used; ++t)
            {
                const UInt8* row = alphas[t].texels + size_t(alphaY >> 16) * size_t(res) * 4;
                if (alphaStep == 65536)
                    alphaRow[t] = row;
                else
                {
                    UInt32* gathered = alphaRows.data() + t * size_t(b);
                    int64_t alphaX = 0;
                    for (int c = 0; c < b; ++c, alphaX += alphaStep)
                        std::memcpy(gathered + c, row + size_t(alphaX >> 16) * 4, 4);
                    alphaRow[t] = reinterpret_cast<const UInt8*>(gathered);
                }
            }
            for (size_t s = 0; s < weighed; ++s)
            {
                const Sampler& sampler = samplers[s];
                const ColorRGBA32* row = sampler.texels + size_t(sampler.y >> 16) * size_t(sampler.width);
                layers[s].texels = SplatRow(sampler, row, b, splatRows.data() + s * size_t(b));
                layers[s].weights = alphaRow[s / 4];
                layers[s].weightShift = 8 * alphas[s / 4].offsets[s % 4];
            }
            // Bytes red, green, blue, alpha: the word's low byte first.
            BlendRow(out, b, layers.data(), layers.size());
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
