/*
 * Builds a fixed set of small textures in code and makes them reachable through getters, as
 * default texture IDs per dimension and as named shader properties. InitializeBuiltinTextures runs
 * the factories, which fill raw texel memory and then upload it. The globals keep instance IDs
 * rather than pointers, and Resolve looks the object up on each request. An ID of 0 means not
 * made, either because initialisation has not run or because the graphics capabilities lack that
 * texture type.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
bool gInitialized = false;
int gBump, gWhite, gBlack, gRandom, gRed, gGray, gRamp, gHalo, gAttenuation, gDefault2D, gDefault3D, gDefaultCube,
    gDither;

// The private generator of the random rotations, seeded before any code runs.
struct Xorshift128
{
    // Constant start values give the same sequence on every run. The four words must not all be 0,
    // or Next would return 0 for ever.
    uint32_t x = 0, y = 1, z = 0x6C078966, w = 0x714ACB3F;
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
} gRandomState;

// Clamps to 0-1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. With 0 as the first
// argument of max, a NaN also ends up as 0.
UInt8 ToByte(float v)
{
    v = std::max(0.0f, v);
    return UInt8(int((v > 1.0f ? 255.0f : v * 255.0f) + 0.5f));
}

// 1 / (1 + 25x), faded linearly to 0 between 0.64 and 1.
float Attenuation(float x)
{
    const float a = 1.0f / (25.0f * x + 1.0f);
    if (x < 0.64000005f)
        return a;
    if (x > 1.0f)
        return 0.0f;
    // The factor is 1 at 0.64, so both branches meet there. At x = 0.82 it is 0.5, which halves
    // 1/21.5 to about 0.023.
    return a * (1.0f - (x - 0.64000005f) / 0.35999995f);
}

// Writes one texel at the given address. A rule must write exactly the bytes per texel of the
// format passed to Make2D, as it gets no size to check against.
typedef void (*FillRule)(UInt8* texel, int x, int y, int width, int height);

void FillColor(UInt8* p, const UInt8 c[4])
{
    std::memcpy(p, c, 4);
}

// The colour sits in the template arguments, so each instance fits the plain FillRule signature
// and carries no state.
template<int R, int G, int B, int A>
void Solid(UInt8* p, int, int, int, int)
{
    const UInt8 c[4] = {UInt8(R), UInt8(G), UInt8(B), UInt8(A)};
    FillColor(p, c);
}

// The column is the grey level, so a width of 256 covers 0-255 once; a wider texture would start
// again from 0.
void Ramp(UInt8* p, int x, int, int, int)
{
    p[0] = p[1] = p[2] = p[3] = UInt8(x);
}

void RandomRotation(UInt8* p, int, int, int, int)
{
    // The low 23 bits times 2^-23 give a fraction in [0, 1), scaled here to a full turn in
    // radians.
    const float a = float(gRandomState.Next() & 0x7FFFFF) * 1.1920930e-7f * 6.2831855f;
    const UInt8 c = ToByte(0.5f * std::cos(a) + 0.5f);
    const UInt8 s = ToByte(0.5f * std::sin(a) + 0.5f);
    const UInt8 n = ToByte(-0.5f * std::sin(a) + 0.5f);
    // Cosine, minus sine, sine, cosine: the entries of a 2x2 rotation matrix, moved from -1..1 to
    // 0..255. An angle of 0 gives 255, 128, 128, 255.
    p[0] = c;
    p[1] = n;
    p[2] = s;
    p[3] = c;
}

void HaloFalloff(UInt8* p, int x, int y, int w, int h)
{
    // Offsets from the centre in half widths: with 64 texels, column 0 gives -1 and column 63
    // gives 31/32. The squared distance is capped at 1, so corners become 0 rather than negative.
    // Texel (48, 32) has d = 0.25 and stores 191.
    const float u = float(x - w / 2) / float(w / 2), v = float(y - h / 2) / float(h / 2);
    const float d = std::min(1.0f, u * u + v * v);
    p[0] = UInt8(std::floor(255.0f * (1.0f - d) + 0.5f));
}

void AttenuationByte(UInt8* p, int x, int, int, int)
{
    p[0] = UInt8(std::floor(Attenuation(float(x) / 1024.0f) * 255.0f + 0.5f));
}

// At x = 0.64 the curve is down to 1/17, which is 15 in the byte version but 3855 here, so the
// faded tail keeps far more steps.
void AttenuationWord(UInt8* p, int x, int, int, int)
{
    const uint16_t v = uint16_t(std::floor(Attenuation(float(x) / 1024.0f) * 65535.0f + 0.5f));
    std::memcpy(p, &v, 2);
}

int Make2D(int width, int height, int format, FillRule fill, bool mipMap, bool clamp)
{
    Texture2D* t = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
    t->Reset();
    t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    t->SetHideFlags(kHideAndDontSave);
    t->InitTexture(width, height, format, mipMap ? Texture2D::kMipmapMask : 0, 1, 0);
    t->GetSettings().m_Aniso = 0;
    const int bpp = GetBytesFromTextureFormat(format);
    UInt8* data = t->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(data + (size_t(y) * size_t(width) + size_t(x)) * size_t(bpp), x, y, width, height);
    // The fill rule wrote the top level only, so a texture with a mip chain needs the lower levels
    // generated from it.
    if (mipMap)
        t->ApplyWithMipMaps();
    else
        t->ApplyKeepMipMaps();
    if (clamp)
    {
        t->GetSettings().m_WrapMode = 1;
        t->ApplySettings();
    }
    return t->GetInstanceID();
}

// The object is constructed directly, so its instance ID is assigned by hand; the callers return
// that ID. Size and texels are left to the caller.
Texture3D* NewTexture3D()
{
    Texture3D* t = new (AllocateObjectMemory(sizeof(Texture3D), alignof(Texture3D), kMemTexture)) Texture3D(kMemTexture);
    Object::AssignNewInstanceID(t);
    t->Reset();
    t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    t->SetHideFlags(kHideAndDontSave);
    return t;
}

int MakeDefault3D()
{
    Texture3D* t = NewTexture3D();
    t->InitTexture(1, 1, 1, kTexFormatRGBA32, false);
    std::memset(t->GetImageDataPointer(), 128, 4);
    t->Apply(false);
    return t->GetInstanceID();
}

int MakeDefaultCube()
{
    Cubemap* t = static_cast<Cubemap*>(Object::CreateObjectOfClass(ClassID_Cubemap, 0, kMemTexture, kCreateObjectDefault));
    t->Reset();
    t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    t->SetHideFlags(kHideAndDontSave);
    t->InitTexture(1, 1, kTexFormatRGBA32, 0);
    std::memset(t->GetRawImageData(), 128, 6 * 4);
    t->GetSettings().m_Aniso = 0;
    t->ApplyKeepMipMaps();
    t->GetSettings().m_WrapMode = 1;
    t->ApplySettings();
    return t->GetInstanceID();
}

int MakeDitherMasks()
{
    // Eight texels hold the thresholds 0-7 once each; the 9s form a checkerboard that no k below 8
    // reaches. Slice k therefore has exactly k texels set: slice 3 sets those with thresholds 0, 1
    // and 2.
    static const int kThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    Texture3D* t = NewTexture3D();
    t->InitTexture(4, 4, 16, kTexFormatAlpha8, false);
    t->GetSettings().m_FilterMode = 0;
    t->ApplySettings();
    UInt8* data = t->GetImageDataPointer();
    for (int k = 0; k < 8; ++k)
        for (int n = 0; n < 16; ++n)
        {
            const UInt8 v = kThresholds[n] < k ? 255 : 0;
            data[k * 16 + n] = v;
            // The upper half mirrors the lower one inverted, so slice 12 has 13 texels set where
            // slice 3 has 3. The set count runs 0-7, then 9-16.
            data[(15 - k) * 16 + n] = UInt8(255 - v);
        }
    t->Apply(false);
    return t->GetInstanceID();
}

// The cast is unchecked, so T must be the class the ID was created with or a base of it.
template<class T>
T* Resolve(int id)
{
    return id != 0 ? static_cast<T*>(InstanceIDToObject(id)) : nullptr;
}

// Assigns the texture to a builtin shader property, together with the vector parameter of the same
// name plus "_TexelSize". Names that are not builtin textures are skipped silently, as is
// everything when there is no device.
void Publish(const char* name, int id)
{
    Texture* texture = Resolve<Texture>(id);
    FastPropertyName property(name);
    if (!property.IsBuiltinTexture() || !HasGfxDevice())
        return;
    const int texel = FindBuiltinVectorParam((std::string(name) + "_TexelSize").c_str());
    Glazework::GetBuiltinTexEnv(property.BuiltinIndex()).AssignTexture(texture, nullptr, texel);
}
}  // namespace

void InitializeBuiltinTextures()
{
    if (gInitialized)
        return;
    gInitialized = true;
    // With the usual 2v - 1 decoding, 127 is about 0 and 255 is 1, a normal pointing straight out
    // of the surface.
    gBump = Make2D(4, 4, kTexFormatRGBA32, &Solid<127, 127, 255, 127>, false, false);
    gWhite = Make2D(4, 4, kTexFormatRGBA32, &Solid<255, 255, 255, 255>, false, false);
    gBlack = Make2D(4, 4, kTexFormatRGBA32, &Solid<0, 0, 0, 0>, false, false);
    gRandom = Make2D(16, 16, kTexFormatRGBA32, &RandomRotation, false, false);
    gRed = Make2D(4, 4, kTexFormatRGBA32, &Solid<255, 0, 0, 0>, true, false);
    gGray = Make2D(4, 4, kTexFormatRGBA32, &Solid<127, 127, 127, 127>, false, false);
    gRamp = Make2D(256, 2, kTexFormatRGBA32, &Ramp, false, true);
    gHalo = Make2D(64, 64, kTexFormatAlpha8, &HaloFalloff, false, true);
    const bool word = gGraphicsCaps.supportsTextureFormat[kTexFormatRaw16];
    // One flag picks both format and fill rule, because their bytes per texel must agree.
    gAttenuation = Make2D(1024, 1, word ? int(kTexFormatRaw16) : int(kTexFormatAlpha8), word ? &AttenuationWord : &AttenuationByte,
                          false, true);
    gDefault2D = Make2D(16, 16, kTexFormatRGBA32, &Solid<128, 128, 128, 128>, false, false);
    gDefault3D = gGraphicsCaps.has3DTextures ? MakeDefault3D() : 0;
    gDefaultCube = gGraphicsCaps.hasCubeTextures ? MakeDefaultCube() : 0;
    gDither = gGraphicsCaps.has3DTextures ? MakeDitherMasks() : 0;

    // The 2D default is created unconditionally and so is used without a test; the 3D and cube
    // ones may have ID 0 and then register 0.
    SetBuiltinDefaultTextureID(kTexDim2D, Resolve<Texture>(gDefault2D)->GetTextureID());
    SetBuiltinDefaultTextureID(kTexDim3D, gDefault3D ? Resolve<Texture>(gDefault3D)->GetTextureID() : 0);
    SetBuiltinDefaultTextureID(kTexDimCUBE, gDefaultCube ? Resolve<Texture>(gDefaultCube)->GetTextureID() : 0);
    SetBuiltinDefaultTextureID(kTexDimAny, Resolve<Texture>(gDefault2D)->GetTextureID());

    Publish("white", gWhite);
    Publish("black", gBlack);
    Publish("red", gRed);
    Publish("gray", gGray);
    Publish("grey", gGray);
    Publish("grayscaleRamp", gRamp);
    Publish("greyscaleRamp", gRamp);
    Publish("bump", gBump);
    Publish("lightmap", gBlack);
    Publish("vireo_Lightmap", gBlack);
    Publish("vireo_LightmapInd", gBlack);
    Publish("vireo_LightmapThird", gBlack);
    // Without 3D textures this ID is 0, and the property is given a null texture.
    Publish("_DitherMaskLOD", gDither);
    Publish("vireo_RandomRotation16", gRandom);
}

Texture2D* GetBuiltinWhiteTexture() { return Resolve<Texture2D>(gWhite); }
Texture2D* GetBuiltinBlackTexture() { return Resolve<Texture2D>(gBlack); }
Texture2D* GetBuiltinAttenuationTexture() { return Resolve<Texture2D>(gAttenuation); }
Texture2D* GetBuiltinHaloFalloffTexture() { return Resolve<Texture2D>(gHalo); }
Texture2D* GetBuiltinGrayTexture() { return Resolve<Texture2D>(gGray); }
Texture2D* GetBuiltinRampTexture() { return Resolve<Texture2D>(gRamp); }
Texture2D* GetBuiltinBumpTexture() { return Resolve<Texture2D>(gBump); }
Texture2D* GetBuiltinRedTexture() { return Resolve<Texture2D>(gRed); }
Texture2D* GetBuiltinRandomRotationTexture() { return Resolve<Texture2D>(gRandom); }
Texture2D* GetBuiltinDefault2DTexture() { return Resolve<Texture2D>(gDefault2D); }
Texture3D* GetBuiltinDitherMaskTexture() { return Resolve<Texture3D>(gDither); }

int GetBuiltinBlackTextureID()
{
    Texture2D* t = GetBuiltinBlackTexture();
    return t != nullptr ? t->GetTextureID() : 0;
}
