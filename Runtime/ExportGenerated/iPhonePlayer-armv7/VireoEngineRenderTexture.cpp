// Internal calls of VireoEngine.RenderTexture, in the order the managed class declares them.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
    // Exposes render textures to scripts: creating the native object, reading and changing its
    // description, allocating and releasing its surface, and borrowing temporary ones from a pool.
    // Instance calls resolve self through RT and fall back to a neutral value or do nothing on
    // null. The active texture and the pool calls are static and use the plain lookup for their
    // texture argument. Internal_CreateRenderTexture has to bind a native object to the wrapper
    // before the instance calls can find one.
    RenderTexture* RT(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<RenderTexture>(self);
    }

    // Scripts give the depth buffer in bits.
    int DepthFormatFromBits(int bits)
    {
        // Zero or less means no depth buffer, 1 to 16 bits give format 1, and anything above gives
        // format 2, so 24 and 32 are treated alike.
        return bits <= 0 ? 0 : bits <= 16 ? 1 : 2;
    }

    // Reverses the mapping with one value per format, so a round trip can change the number: 32 is
    // stored as format 2 and reads back as 24, and 8 reads back as 16.
    int BitsFromDepthFormat(int format)
    {
        return format == 0 ? 0 : format == 1 ? 16 : 24;
    }

    int RenderTexture_Get_Custom_PropDepth(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        // A 0 can mean either no depth buffer or no native texture.
        return t != nullptr ? BitsFromDepthFormat(t->GetDepthFormat()) : 0;
    }

    void RenderTexture_Set_Custom_PropDepth(ScriptingObject* self, int bits)
    {
        if (RenderTexture* t = RT(self))
            t->SetDepthFormat(DepthFormatFromBits(bits));
    }

    // Unlike depth, the colour format is passed through as the same integer in both directions,
    // with no translation.
    int RenderTexture_Get_Custom_PropFormat(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        return t != nullptr ? t->GetColorFormat() : 0;
    }

    void RenderTexture_Set_Custom_PropFormat(ScriptingObject* self, int format)
    {
        if (RenderTexture* t = RT(self))
            t->SetColorFormat(format);
    }

    int RenderTexture_Get_Custom_PropAntiAliasing(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        // The fallback is 1, not 0, because one sample per pixel is what a texture without
        // multisampling has.
        return t != nullptr ? t->GetAntiAliasing() : 1;
    }

    // The sample count is forwarded unchecked at this level.
    void RenderTexture_Set_Custom_PropAntiAliasing(ScriptingObject* self, int samples)
    {
        if (RenderTexture* t = RT(self))
            t->SetAntiAliasing(samples);
    }

    ScriptingBool RenderTexture_Get_Custom_PropUseMipMap(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        return t != nullptr && t->HasMipMap();
    }

    ScriptingBool RenderTexture_Get_Custom_PropIsCubemap(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        // Compares against the cube dimension alone; every other dimension reads as false.
        return t != nullptr && t->GetDimension() == kTexDimCUBE;
    }

    // The flag picks between two dimensions, so passing false sets 2D whatever the dimension was
    // before.
    void RenderTexture_Set_Custom_PropIsCubemap(ScriptingObject* self, ScriptingBool cube)
    {
        if (RenderTexture* t = RT(self))
            t->SetDimension(cube ? kTexDimCUBE : kTexDim2D);
    }

    // The matching write goes through Internal_SetSRGBReadWrite below, not through a property
    // setter.
    ScriptingBool RenderTexture_Get_Custom_PropSRGB(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        return t != nullptr && t->GetSRGB();
    }

    // Takes no self because the active texture is global state held by the RenderTexture class.
    ScriptingObject* RenderTexture_Get_Custom_PropActive()
    {
        return ObjectToScriptingObject(RenderTexture::GetActive());
    }

    // Uses the plain lookup instead of RT and passes on whatever it yields, null included, without
    // a test.
    void RenderTexture_Set_Custom_PropActive(ScriptingObject* texture)
    {
        RenderTexture::SetActive(ScriptingObjectToNative<RenderTexture>(texture));
    }

    // Counterpart of Internal_GetTemporary: the texture goes back to the pool it was borrowed
    // from. When there is no pool the call does nothing.
    void RenderTexture_CUSTOM_ReleaseTemporary(ScriptingObject* texture)
    {
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseTempBuffer(ScriptingObjectToNative<RenderTexture>(texture));
    }

    void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObject* self)
    {
        RenderTexture* t = static_cast<RenderTexture*>(
            Object::CreateObjectOfClass(ClassID_RenderTexture, 0, kMemTexture, kCreateObjectDefault));
        // If creation fails, the wrapper stays unbound and nothing is reported from here.
        if (t == nullptr)
            return;
        // Order matters: the new object is reset, then awakened, and bound last, so the wrapper
        // never points to a half-initialised texture.
        t->Reset();
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        BindScriptingObject(self, t);
    }

    void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObject* self, ScriptingBool sRGB)
    {
        if (RenderTexture* t = RT(self))
            t->SetSRGB(sRGB != 0);
    }

    int RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        return t != nullptr ? t->GetWidth() : 0;
    }

    // Width and height are set by separate calls, so between the two the texture holds one new and
    // one old dimension.
    void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObject* self, int width)
    {
        if (RenderTexture* t = RT(self))
            t->SetWidth(width);
    }

    int RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        return t != nullptr ? t->GetHeight() : 0;
    }

    void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObject* self, int height)
    {
        if (RenderTexture* t = RT(self))
            t->SetHeight(height);
    }

    // False covers both a missing native texture and a failed creation; the caller cannot tell
    // them apart from the result.
    ScriptingBool RenderTexture_CUSTOM_Internal_Create(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        return t != nullptr && t->Create();
    }

    // Acts on the texture's own resources; the wrapper stays bound, so later calls on self still
    // resolve.
    void RenderTexture_CUSTOM_Internal_Release(ScriptingObject* self)
    {
        if (RenderTexture* t = RT(self))
            t->Release();
    }

    ScriptingBool RenderTexture_CUSTOM_Internal_IsCreated(ScriptingObject* self)
    {
        RenderTexture* t = RT(self);
        return t != nullptr && t->IsCreated();
    }

    // Both flags are fixed to true, so scripts cannot discard selectively through this call.
    void RenderTexture_CUSTOM_Internal_DiscardContents(ScriptingObject* self)
    {
        if (RenderTexture* t = RT(self))
            t->DiscardContents(true, true);
    }

    ScriptingObject* RenderTexture_CUSTOM_Internal_GetTemporary(int width, int height, int depthBuffer, int format,
                                                                int readWrite, int antiAliasing)
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        // Without a pool the script gets null, so the result has to be checked before use.
        if (pool == nullptr)
            return nullptr;
        // The depth is converted from bits just as in the depth setter, so a request for 24 asks
        // the pool for format 2. Size, format, read-write mode and sample count go through
        // unchanged.
        return ObjectToScriptingObject(
            pool->GetTempBuffer(width, height, DepthFormatFromBits(depthBuffer), format, 0, readWrite, antiAliasing));
    }
}  // namespace

// Entries pair a managed class and member, joined by two underscores, with the function that
// serves it. Mip-map use and sRGB have a getter entry but no set_ entry.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__get_depth, RenderTexture_Get_Custom_PropDepth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__set_depth, RenderTexture_Set_Custom_PropDepth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__get_format, RenderTexture_Get_Custom_PropFormat)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__set_format, RenderTexture_Set_Custom_PropFormat)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__get_antiAliasing, RenderTexture_Get_Custom_PropAntiAliasing)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__set_antiAliasing, RenderTexture_Set_Custom_PropAntiAliasing)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__get_useMipMap, RenderTexture_Get_Custom_PropUseMipMap)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__get_isCubemap, RenderTexture_Get_Custom_PropIsCubemap)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__set_isCubemap, RenderTexture_Set_Custom_PropIsCubemap)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__get_sRGB, RenderTexture_Get_Custom_PropSRGB)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__get_active, RenderTexture_Get_Custom_PropActive)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__set_active, RenderTexture_Set_Custom_PropActive)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__ReleaseTemporary, RenderTexture_CUSTOM_ReleaseTemporary)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_CreateRenderTexture,
                             RenderTexture_CUSTOM_Internal_CreateRenderTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_SetSRGBReadWrite,
                             RenderTexture_CUSTOM_Internal_SetSRGBReadWrite)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_GetWidth, RenderTexture_CUSTOM_Internal_GetWidth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_SetWidth, RenderTexture_CUSTOM_Internal_SetWidth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_GetHeight, RenderTexture_CUSTOM_Internal_GetHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_SetHeight, RenderTexture_CUSTOM_Internal_SetHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_Create, RenderTexture_CUSTOM_Internal_Create)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_Release, RenderTexture_CUSTOM_Internal_Release)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_IsCreated, RenderTexture_CUSTOM_Internal_IsCreated)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_DiscardContents,
                             RenderTexture_CUSTOM_Internal_DiscardContents)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderTexture__Internal_GetTemporary, RenderTexture_CUSTOM_Internal_GetTemporary)
