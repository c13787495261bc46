// Internal calls of VireoEngine.Texture, Texture2D and Cubemap, in the order the managed classes
// declare them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePacker.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Turns the managed self into a native Texture for the calls that work on any texture; Tex2D
    // does the same for Texture2D, and Readable adds the pixel access check on top. The result can
    // be null, so each caller tests it and falls back to a neutral value or does nothing. The
    // creation calls run the other way: they build a native object first and bind it to the
    // managed one as their last step.
    Texture* Tex(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<Texture>(self);
    }

    // Used directly by calls that query or resize the texture, load an image into it or pack an
    // atlas; calls that read or write single texels go through Readable instead.
    Texture2D* Tex2D(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<Texture2D>(self);
    }

    // The texture when scripts may touch its pixels; otherwise VireoException is raised
    // before anything changes.
    Texture2D* Readable(ScriptingObject* self)
    {
        Texture2D* t = Tex2D(self);
        // A null texture passes straight through, so callers need just one null test for both a
        // failed conversion and an unreadable texture.
        if (t == nullptr || t->IsReadable())
            return t;
        RaiseVireoException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            t->GetName());
        // Callers stop on this null, so no pixel work follows the raise.
        return nullptr;
    }

    // Reports the data width, the same measure GetPixels uses to work out the size of a mip level.
    int Texture_CUSTOM_Internal_GetWidth(ScriptingObject* texture)
    {
        Texture* t = Tex(texture);
        return t != nullptr ? t->GetDataWidth() : 0;
    }

    int Texture_CUSTOM_Internal_GetHeight(ScriptingObject* texture)
    {
        Texture* t = Tex(texture);
        return t != nullptr ? t->GetDataHeight() : 0;
    }

    // Filter mode, aniso level and wrap mode cross the boundary as plain ints; a null texture
    // reads as 0 in each of these getters.
    int Texture_Get_Custom_PropFilterMode(ScriptingObject* self)
    {
        Texture* t = Tex(self);
        return t != nullptr ? t->GetFilterMode() : 0;
    }

    // The value goes to the texture as it came; no range is checked at this level.
    void Texture_Set_Custom_PropFilterMode(ScriptingObject* self, int value)
    {
        if (Texture* t = Tex(self))
            t->SetFilterMode(value);
    }

    int Texture_Get_Custom_PropAnisoLevel(ScriptingObject* self)
    {
        Texture* t = Tex(self);
        return t != nullptr ? t->GetAnisoLevel() : 0;
    }

    void Texture_Set_Custom_PropAnisoLevel(ScriptingObject* self, int value)
    {
        if (Texture* t = Tex(self))
            t->SetAnisoLevel(value);
    }

    int Texture_Get_Custom_PropWrapMode(ScriptingObject* self)
    {
        Texture* t = Tex(self);
        return t != nullptr ? t->GetWrapMode() : 0;
    }

    void Texture_Set_Custom_PropWrapMode(ScriptingObject* self, int value)
    {
        if (Texture* t = Tex(self))
            t->SetWrapMode(value);
    }

    float Texture_Get_Custom_PropMipMapBias(ScriptingObject* self)
    {
        Texture* t = Tex(self);
        return t != nullptr ? t->GetMipMapBias() : 0.0f;
    }

    void Texture_Set_Custom_PropMipMapBias(ScriptingObject* self, float value)
    {
        if (Texture* t = Tex(self))
            t->SetMipMapBias(value);
    }

    // The size pointer must have room for two floats, x first and then y. Both are written even
    // when the texture is null, so the caller never reads stale values.
    void Texture_CUSTOM_Internal_GetTexelSize(ScriptingObject* texture, float* size)
    {
        Texture* t = Tex(texture);
        size[0] = t != nullptr ? t->GetTexelSizeX() : 0.0f;
        size[1] = t != nullptr ? t->GetTexelSizeY() : 0.0f;
    }

    // Builds the native texture completely before binding it to self: reset, allocate, set the
    // colour space, awake, bind. A failure on the way therefore leaves self without a link to a
    // half-made object.
    void Texture2D_CUSTOM_Internal_Create(ScriptingObject* self, int width, int height, int format, ScriptingBool mipmap,
                                          ScriptingBool linear, void* nativeTexture)
    {
        // The native object is created unbound, so until BindScriptingObject runs this function
        // alone is responsible for it.
        Texture2D* t = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
        if (t == nullptr)
            return;
        t->Reset();
        // The mipmap flag becomes either the full kMipmapMask or 0, and the native texture pointer
        // travels as an integer.
        if (!t->InitTexture(width, height, format, mipmap ? Texture2D::kMipmapMask : 0, 1, intptr_t(nativeTexture)))
        {
            // Destroy before raising: nothing else refers to the object yet, so it would leak if
            // control did not come back from the raise.
            DestroyObjectHighLevel(t);
            RaiseVireoException("Failed to create texture because of invalid parameters.");
            return;
        }
        // The flag is inverted on its way to the colour space: linear true stores 0, false stores
        // 1. It is set before AwakeAfterLoad so that the awake step already sees it.
        t->SetColorSpace(linear ? 0 : 1);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        BindScriptingObject(self, t);
    }

    // Counts the levels held in the texture's data; a null texture gives 0.
    int Texture2D_Get_Custom_PropMipmapCount(ScriptingObject* self)
    {
        Texture2D* t = Tex2D(self);
        return t != nullptr ? t->CountDataMipmaps() : 0;
    }

    int Texture2D_Get_Custom_PropFormat(ScriptingObject* self)
    {
        Texture2D* t = Tex2D(self);
        return t != nullptr ? t->GetTextureFormat() : 0;
    }

    // Writes a block of colours into one mip level. The array length goes along with the block
    // size, so SetPixels can compare the two; this function does not do so itself.
    void Texture2D_CUSTOM_SetPixels(ScriptingObject* self, int x, int y, int blockWidth, int blockHeight,
                                    ScriptingArray* colors, int miplevel)
    {
        Texture2D* t = Readable(self);
        if (t == nullptr)
            return;
        // With a count of 0 the array start is never taken and SetPixels receives a null pointer
        // with that count.
        const int count = GetScriptingArraySizeOrZero(colors);
        const ColorRGBAf* data =
            count > 0 ? reinterpret_cast<const ColorRGBAf*>(GetScriptingArrayStart(colors, sizeof(ColorRGBAf))) : nullptr;
        t->SetPixels(x, y, blockWidth, blockHeight, count, data, miplevel, 0);
    }

    // Unlike SetPixels this takes no rectangle, just a level and the colours, and the argument
    // order of the native call differs: level, data, count.
    void Texture2D_CUSTOM_SetPixels32(ScriptingObject* self, ScriptingArray* colors, int miplevel)
    {
        Texture2D* t = Readable(self);
        if (t == nullptr)
            return;
        const int count = GetScriptingArraySizeOrZero(colors);
        const ColorRGBA32* data =
            count > 0 ? reinterpret_cast<const ColorRGBA32*>(GetScriptingArrayStart(colors, sizeof(ColorRGBA32))) : nullptr;
        t->SetPixels32(miplevel, data, count);
    }

    // Pushes pixel edits on through the native Apply. The ScriptingBool arguments are compared
    // with 0, so any nonzero value counts as true.
    void Texture2D_CUSTOM_Apply(ScriptingObject* self, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
    {
        if (Texture2D* t = Readable(self))
        {
            // A second check, made by the texture itself after Readable has passed; if it fails,
            // nothing is applied and this function raises no exception of its own.
            if (!t->CheckReadable())
                return;
            t->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
        }
    }

    ScriptingBool Texture2D_CUSTOM_Resize(ScriptingObject* self, int width, int height, int format, ScriptingBool mipmap)
    {
        Texture2D* t = Tex2D(self);
        // The conditional operator binds more loosely than &&, so the whole test selects 1 or 0,
        // and Resize is not called on a null texture.
        return t != nullptr && t->Resize(width, height, format, mipmap != 0) ? 1 : 0;
    }

    ScriptingBool Texture2D_CUSTOM_LoadImage(ScriptingObject* self, ScriptingArray* data)
    {
        Texture2D* t = Tex2D(self);
        if (t == nullptr)
            return 0;
        const int size = GetScriptingArraySizeOrZero(data);
        // The bytes are read in place from the managed array; an empty array is passed as null
        // with size 0.
        const UInt8* bytes = size > 0 ? reinterpret_cast<const UInt8*>(GetScriptingArrayStart(data, 1)) : nullptr;
        const int format = t->GetTextureFormat();
        // The third argument is true when the texture's current format lies from kTexFormatDXT1 to
        // kTexFormatDXT5, both ends included, so it relies on the order of those format constants.
        return t->LoadImage(bytes, size_t(size), format >= kTexFormatDXT1 && format <= kTexFormatDXT5, false) ? 1 : 0;
    }

    // Encodes into a native buffer first and copies that into a new managed byte array, because
    // the length is known only after encoding. An unreadable texture or a failed encoding gives
    // null, not an empty array.
    ScriptingArray* Texture2D_CUSTOM_EncodeToPNG(ScriptingObject* self)
    {
        Texture2D* t = Readable(self);
        std::vector<UInt8> png;
        if (t == nullptr || !t->EncodeToPNG(png))
            return nullptr;
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), png.size());
        // With an empty buffer there is no element 0 to address, so the copy is skipped and the
        // zero-length array is returned.
        if (!png.empty())
            std::memcpy(mono_array_addr(array, UInt8, 0), png.data(), png.size());
        return reinterpret_cast<ScriptingArray*>(array);
    }

    // The leading 0 fills the slot where the Cubemap version passes its face, as a 2D texture has
    // just one image. The colour arrives by pointer and must not be null.
    void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(ScriptingObject* self, int x, int y, const ColorRGBAf* color)
    {
        if (Texture2D* t = Readable(self))
            t->SetPixel(0, x, y, *color);
    }

    // Samples level data at u, v and always writes *color: when there is no readable texture the
    // result is opaque white.
    void Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear(ScriptingObject* self, float u, float v, ColorRGBAf* color)
    {
        Texture2D* t = Readable(self);
        *color = t != nullptr ? t->GetPixelBilinear(0, u, v) : ColorRGBAf(1, 1, 1, 1);
    }

    // The result has a colour for every texel of the block, zero where the read is refused. A
    // block with more texels than its level (it can never fit) is refused before anything is
    // allocated, with an empty result: sizes are taken in 64 bits.
    ScriptingArray* Texture2D_CUSTOM_GetPixels(ScriptingObject* self, int x, int y, int blockWidth, int blockHeight,
                                               int miplevel)
    {
        Texture2D* t = Readable(self);
        if (t == nullptr)
            return nullptr;
        // The element class is looked up by name in the engine image. If the manager, the image or
        // the class is missing, klass stays null and the call returns null, since no array can be
        // created without it.
        MonoClass* klass = nullptr;
        if (MonoManager* manager = GetMonoManagerPtr())
            if (MonoImage* image = ToMono(manager->GetEngineImage()))
                klass = mono_class_from_name(image, "VireoEngine", "Color");
        if (klass == nullptr)
            return nullptr;
        // Negative sides are clamped to 0 first; otherwise -4 by -4 would multiply to 16 texels.
        // In 64 bits 65536 by 65536 is 4294967296, where 32 bits could not hold the product.
        const int64_t count = int64_t(std::max(blockWidth, 0)) * int64_t(std::max(blockHeight, 0));
        // Shifting an int by a negative amount or by 32 or more is undefined, so such levels are
        // measured as level 0. This affects the size test alone: GetPixels below still receives
        // the original miplevel.
        const int level = miplevel >= 0 && miplevel < 32 ? miplevel : 0;
        // Each level halves both sides but never drops below 1. A 256 by 128 texture has 64 by 32
        // = 2048 texels at level 2, and at level 8 it is 1 by 1, although 128 >> 8 is 0.
        const int64_t levelTexels = int64_t(std::max(1, t->GetDataWidth() >> level)) * int64_t(std::max(1, t->GetDataHeight() >> level));
        // Compares areas, not sides. On that 64 by 32 level a block of 64 by 33 (2112) stops here,
        // while 65 by 10 (650) goes on to GetPixels despite being too wide.
        if (count > levelTexels)
        {
            // Picks the side to report. If the width fits, the height must be the one that is too
            // large, because the area exceeds the level: 100 by 30 reports x + 100 > 64, and 64 by
            // 33 reports y + 33 > 32.
            const bool wide = int64_t(blockWidth) > int64_t(std::max(1, t->GetDataWidth() >> level));
            ErrorStringObject(FormatString("Texture rectangle is out of bounds (%d + %d > %d)", wide ? x : y,
                                           wide ? blockWidth : blockHeight,
                                           std::max(1, (wide ? t->GetDataWidth() : t->GetDataHeight()) >> level)),
                              t);
            // Zero length rather than null, which keeps this case distinct from an unreadable
            // texture or a missing Color class.
            return ToScripting(mono_array_new(mono_domain_get(), klass, 0));
        }
        MonoArray* array = mono_array_new(mono_domain_get(), klass, uintptr_t(count));
        PrepareFreshArrayForWriting(ToScripting(array), int(sizeof(ColorRGBAf)));
        // An empty array has no element 0 to address, so GetPixels gets a null destination; it is
        // still called, with the block and level as the script gave them.
        if (count > 0)
            t->GetPixels(x, y, blockWidth, blockHeight, miplevel, reinterpret_cast<ColorRGBAf*>(mono_array_addr_with_size(array, int(sizeof(ColorRGBAf)), 0)), 0);
        else
            t->GetPixels(x, y, blockWidth, blockHeight, miplevel, nullptr, 0);
        return ToScripting(array);
    }

    // Changes the size alone: the current format and the presence of mipmaps are read back from
    // the texture and passed to Resize again.
    ScriptingBool Texture2D_CUSTOM_Internal_ResizeWH(ScriptingObject* self, int width, int height)
    {
        Texture2D* t = Tex2D(self);
        return t != nullptr && t->Resize(width, height, t->GetTextureFormat(), t->HasMipMap()) ? 1 : 0;
    }

    // Packs the given textures into self as the atlas. Rectangles are written straight into the
    // managed rects array, so the caller allocates it beforehand.
    ScriptingBool Texture2D_CUSTOM_Internal_PackTextures(ScriptingObject* self, ScriptingArray* textures,
                                                         ScriptingArray* rects, int padding, int maximumAtlasSize,
                                                         ScriptingBool makeNoLongerReadable)
    {
        Texture2D* atlas = Tex2D(self);
        const int count = GetScriptingArraySizeOrZero(textures);
        // There must be at least one rectangle per texture, or the packer could write past the end
        // of rects: 5 textures with 4 rectangles return 0, with 8 they go ahead.
        if (atlas == nullptr || GetScriptingArraySizeOrZero(rects) < count)
            return 0;
        // Entry i stays at index i, null entries included, so the natives keep the order and count
        // of the managed array.
        std::vector<Texture2D*> natives(size_t(count), nullptr);
        for (int i = 0; i < count; ++i)
            natives[size_t(i)] = ScriptingObjectToNative<Texture2D>(reinterpret_cast<ScriptingObject*>(
                mono_array_get(reinterpret_cast<MonoArray*>(textures), MonoObject*, i)));
        // With no textures no array start is taken, and PackTextures is called with a count of 0
        // and a null output.
        Rectf* out = count > 0 ? reinterpret_cast<Rectf*>(GetScriptingArrayStart(rects, sizeof(Rectf))) : nullptr;
        return PackTextures(*atlas, maximumAtlasSize, count, natives.data(), out, padding, true,
                            makeNoLongerReadable != 0)
                   ? 1
                   : 0;
    }

    void Cubemap_CUSTOM_Apply(ScriptingObject* self, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
    {
        if (Cubemap* t = ScriptingObjectToNativeOrThrow<Cubemap>(self))
        {
            // Cubemaps do not pass through Readable, which handles Texture2D, so the check on the
            // texture itself is the one that guards Apply here.
            if (!t->CheckReadable())
                return;
            t->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
        }
    }

    // Follows the order of the Texture2D version: reset, initialise, awake, and bind last. The
    // single size serves as both width and height because cube faces are square.
    void Cubemap_CUSTOM_Internal_Create(ScriptingObject* self, int size, int format, ScriptingBool mipmap)
    {
        Cubemap* t = static_cast<Cubemap*>(Object::CreateObjectOfClass(ClassID_Cubemap, 0, kMemTexture, kCreateObjectDefault));
        if (t == nullptr)
            return;
        t->Reset();
        t->InitTexture(size, size, format, mipmap ? Texture2D::kMipmapMask : 0);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        BindScriptingObject(self, t);
    }

    // Here the first argument of SetPixel selects the cube face, the slot that is fixed at 0 for a
    // 2D texture.
    void Cubemap_CUSTOM_INTERNAL_CALL_SetPixel(ScriptingObject* self, int face, int x, int y, const ColorRGBAf* color)
    {
        if (Cubemap* t = ScriptingObjectToNativeOrThrow<Cubemap>(self))
            t->SetPixel(face, x, y, *color);
    }
}

// Each line ties a managed class and method name to its function above. The helpers Tex, Tex2D and
// Readable are left out because scripts do not call them.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__Internal_GetWidth, Texture_CUSTOM_Internal_GetWidth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__Internal_GetHeight, Texture_CUSTOM_Internal_GetHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__get_filterMode, Texture_Get_Custom_PropFilterMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__set_filterMode, Texture_Set_Custom_PropFilterMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__get_anisoLevel, Texture_Get_Custom_PropAnisoLevel)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__set_anisoLevel, Texture_Set_Custom_PropAnisoLevel)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__get_wrapMode, Texture_Get_Custom_PropWrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__set_wrapMode, Texture_Set_Custom_PropWrapMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__get_mipMapBias, Texture_Get_Custom_PropMipMapBias)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__set_mipMapBias, Texture_Set_Custom_PropMipMapBias)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture__Internal_GetTexelSize, Texture_CUSTOM_Internal_GetTexelSize)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__Internal_Create, Texture2D_CUSTOM_Internal_Create)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__get_mipmapCount, Texture2D_Get_Custom_PropMipmapCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__get_format, Texture2D_Get_Custom_PropFormat)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__SetPixels, Texture2D_CUSTOM_SetPixels)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__SetPixels32, Texture2D_CUSTOM_SetPixels32)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__Apply, Texture2D_CUSTOM_Apply)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__Resize, Texture2D_CUSTOM_Resize)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__LoadImage, Texture2D_CUSTOM_LoadImage)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__EncodeToPNG, Texture2D_CUSTOM_EncodeToPNG)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__INTERNAL_CALL_SetPixel, Texture2D_CUSTOM_INTERNAL_CALL_SetPixel)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__INTERNAL_CALL_GetPixelBilinear, Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__GetPixels, Texture2D_CUSTOM_GetPixels)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__Internal_ResizeWH, Texture2D_CUSTOM_Internal_ResizeWH)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Texture2D__Internal_PackTextures, Texture2D_CUSTOM_Internal_PackTextures)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Cubemap__Apply, Cubemap_CUSTOM_Apply)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Cubemap__Internal_Create, Cubemap_CUSTOM_Internal_Create)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Cubemap__INTERNAL_CALL_SetPixel, Cubemap_CUSTOM_INTERNAL_CALL_SetPixel)
