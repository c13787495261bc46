// Internal calls of VireoEngine.WWW and VireoEngine.Caching.
#include <algorithm>
#include <cstring>
#include <string>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptHandles.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Misc/WWWCached.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The instance getters fetch their download here. A null handle means that DestroyWWW has
    // cleared it or that none was stored yet. Callers still test the result, since null is
    // returned if the raise comes back.
    WWW* DownloadOrThrow(ScriptingObject* self)
    {
        WWW* download = static_cast<WWW*>(GetScriptHandlePointer(self));
        if (download == nullptr)
            RaiseNullReferenceException("WWW class has already been disposed.");
        return download;
    }

    // An earlier download the object held is let go of: a constructor runs once, but the
    // managed side may call it again through reflection.
    void Store(ScriptingObject* self, WWW* download)
    {
        // The handle owns one reference, taken over from the caller and given up again in
        // DestroyWWW. The new download is an argument, so it already exists when the old one is
        // released.
        if (WWW* previous = static_cast<WWW*>(GetScriptHandlePointer(self)))
            previous->Release();
        SetScriptHandlePointer(self, download);
    }

    // In an HTTP header a line break ends the line, so a value such as "a\r\nX-B: c" would add a
    // second header. The test reads the UTF-16 units, ahead of the UTF-8 conversion, so that a NUL
    // inside the text is still seen. A null string holds nothing and passes.
    bool HoldsLineBreakOrNul(MonoString* text)
    {
        if (text == nullptr)
            return false;
        const mono_unichar2* units = mono_string_chars(text);
        const int length = mono_string_length(text);
        for (int i = 0; i < length; ++i)
            if (units[i] == '\r' || units[i] == '\n' || units[i] == 0)
                return true;
        return false;
    }

    void WWW_CUSTOM_InitWWW(ScriptingObject* self, ScriptingString* url, ScriptingArray* postData, ScriptingArray* headers)
    {
        WWWHeaders map;
        const int count = GetScriptingArraySizeOrZero(headers);
        // The array is flat, with names at even and values at odd positions. The condition i + 1 <
        // count drops a name without a value: 5 entries give two pairs and the last is ignored.
        for (int i = 0; i + 1 < count; i += 2)
        {
            MonoArray* array = ToMono(headers);
            MonoString* key = mono_array_get(array, MonoString*, i);
            MonoString* value = mono_array_get(array, MonoString*, i + 1);
            const bool refused = HoldsLineBreakOrNul(key) || HoldsLineBreakOrNul(value);
            if (refused)
                ErrorString("WWW: header names and values must not contain CR, LF or NUL; the request is refused");
            std::string keyText = ScriptingStringToStdString(ToScripting(key));
            // The UTF-8 copy may end at a NUL: one is kept so the download refuses the header.
            if (refused)
                keyText.push_back('\0');
            map[keyText] = ScriptingStringToStdString(ToScripting(value));
        }
        const std::string text = ScriptingStringToStdString(url);
        const char* post = nullptr;
        // A null pointer with length -1 stands for a request without post data. An empty array
        // gives length 0 instead, so the two cases stay distinct.
        int postLength = -1;
        if (postData != nullptr)
        {
            post = GetScriptingArrayStart(postData, 1);
            postLength = GetScriptingArraySize(postData);
        }
        Store(self, WWW::Create(text.c_str(), post, postLength, map, false, 0, 0));
    }

    // Creates the cached kind of download, which get_bytes and GetTexture turn away; its content
    // is reached through get_assetBundle.
    void WWW_CUSTOM_WWW(ScriptingObject* self, ScriptingString* url, int version, UInt32 crc)
    {
        Store(self, new WWWCached(ScriptingStringToStdString(url).c_str(), version, crc));
    }

    // Gives the release the shape of a plain function taking void*, which a member function does
    // not have.
    void ReleaseDownload(void* download) { static_cast<WWW*>(download)->Release(); }

    void WWW_CUSTOM_DestroyWWW(ScriptingObject* self, ScriptingBool cancel)
    {
        WWW* download = static_cast<WWW*>(GetScriptHandlePointer(self));
        // Cleared before anything else, so a second call, such as the finaliser after an explicit
        // dispose, finds null and does not release twice.
        SetScriptHandlePointer(self, nullptr);
        if (download == nullptr)
            return;
        // Cancelling has to come before the release is queued: after that the download may be gone
        // at any moment.
        if (cancel != 0)
            download->Cancel();
        // The finaliser runs on the collector's thread: the reference goes on the main thread.
        ReleaseOnMainThread(&ReleaseDownload, download);
    }

    ScriptingBool WWW_Get_Custom_PropIsDone(ScriptingObject* self)
    {
        WWW* download = DownloadOrThrow(self);
        return download != nullptr && download->IsDone() ? 1 : 0;
    }

    float WWW_Get_Custom_PropProgress(ScriptingObject* self)
    {
        WWW* download = DownloadOrThrow(self);
        // Clamped to 0 to 1, so -1 gives 0 and 1.2 gives 1. With 0.0f as the first argument of
        // std::max, a NaN also becomes 0.
        return download != nullptr ? std::min(1.0f, std::max(0.0f, download->GetProgress())) : 0.0f;
    }

    ScriptingString* WWW_Get_Custom_PropError(ScriptingObject* self)
    {
        WWW* download = DownloadOrThrow(self);
        const char* error = download != nullptr ? download->GetError() : nullptr;
        // No error is reported as a null string, not an empty one, so scripts can test for null.
        return error != nullptr ? CreateScriptingString(error) : nullptr;
    }

    ScriptingString* WWW_Get_Custom_PropResponseHeadersString(ScriptingObject* self)
    {
        WWW* download = DownloadOrThrow(self);
        return download != nullptr ? CreateScriptingString(download->GetResponseHeaders()) : nullptr;
    }

    ScriptingString* WWW_Get_Custom_PropResponseStatusLine(ScriptingObject* self)
    {
        WWW* download = DownloadOrThrow(self);
        return download != nullptr ? CreateScriptingString(download->GetResponseStatusLine()) : nullptr;
    }

    // Null data gives an empty array whatever the size says, so callers get an array object and
    // not null.
    ScriptingArray* NewByteArray(const uint8_t* data, size_t size)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), data != nullptr ? size : 0);
        // With no elements there is no first element to copy to, so the copy is skipped.
        if (data != nullptr && size != 0)
            std::memcpy(mono_array_addr(array, char, 0), data, size);
        return ToScripting(array);
    }

    ScriptingArray* WWW_Get_Custom_PropBytes(ScriptingObject* self)
    {
        WWW* download = DownloadOrThrow(self);
        if (download == nullptr)
            return nullptr;
        // The order of the three tests decides what a script sees: a cached download logs an error
        // and gives null, a denied one raises even while it is still running, and an unfinished
        // one gives an empty array.
        if (download->GetType() == WWW::kCachedDownload)
        {
            ErrorString("WWWCached data can only be accessed using the assetBundle property!");
            return nullptr;
        }
        if (!download->IsAccessAllowed())
        {
            RaiseSecurityException("No valid crossdomain policy available to allow access");
            return nullptr;
        }
        if (!download->HasDownloaded())
            return NewByteArray(nullptr, 0);
        return NewByteArray(download->GetData(), download->GetSize());
    }

    ScriptingObject* WWW_Get_Custom_PropAssetBundle(ScriptingObject* self)
    {
        WWW* download = DownloadOrThrow(self);
        if (download == nullptr)
            return nullptr;
        // Takes both kinds of download: this is the property that the error for cached data points
        // to.
        return ObjectToScriptingObject(GetAssetBundleFromDownload(*download));
    }

    ScriptingObject* WWW_CUSTOM_GetTexture(ScriptingObject* self, ScriptingBool markNonReadable)
    {
        WWW* download = DownloadOrThrow(self);
        if (download == nullptr)
            return nullptr;
        if (download->GetType() == WWW::kCachedDownload)
        {
            ErrorString("WWWCached data can only be accessed using the assetBundle property!");
            return nullptr;
        }
        Texture2D* texture = static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
        if (texture == nullptr)
            return nullptr;
        // The object was created from code, so it is given its defaults and its awake step here,
        // before LoadImage fills it.
        texture->Reset();
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Before the download is done the texture gets what a failed decode gives.
        const bool done = download->HasDownloaded();
        texture->LoadImage(done ? download->GetData() : nullptr, done ? download->GetSize() : 0, false, markNonReadable != 0);
        // Without access the texture can still be shown, but scripts cannot read its pixels;
        // get_bytes raises in the same case. This comes after LoadImage so that it has the last
        // word over markNonReadable.
        if (!download->IsAccessAllowed())
            texture->SetIsReadable(false);
        return ObjectToScriptingObject(texture);
    }

    // Takes no object: the timeout is one value shared by all downloads.
    float WWW_Get_Custom_PropInactivityTimeout()
    {
        return float(WWW::GetInactivityTimeout());
    }

    void WWW_Set_Custom_PropInactivityTimeout(float seconds)
    {
        // Zero, negative values and NaN all become 0, as none of them is greater than 0.
        WWW::SetInactivityTimeout(seconds > 0.0f ? double(seconds) : 0.0);
    }

    ScriptingBool Caching_CUSTOM_IsVersionCached(ScriptingString* url, int version)
    {
        return IsVersionCached(ScriptingStringToStdString(url), version) ? 1 : 0;
    }
}

// The constructor entry makes cached downloads and InitWWW ordinary ones. Both fill the same
// handle, which the instance entries below read.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW___ctor, WWW_CUSTOM_WWW)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__InitWWW, WWW_CUSTOM_InitWWW)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__DestroyWWW, WWW_CUSTOM_DestroyWWW)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__get_inactivityTimeout, WWW_Get_Custom_PropInactivityTimeout)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__set_inactivityTimeout, WWW_Set_Custom_PropInactivityTimeout)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__get_isDone, WWW_Get_Custom_PropIsDone)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__get_progress, WWW_Get_Custom_PropProgress)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__get_error, WWW_Get_Custom_PropError)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__get_responseHeadersString, WWW_Get_Custom_PropResponseHeadersString)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__get_responseStatusLine, WWW_Get_Custom_PropResponseStatusLine)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__get_bytes, WWW_Get_Custom_PropBytes)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__get_assetBundle, WWW_Get_Custom_PropAssetBundle)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_WWW__GetTexture, WWW_CUSTOM_GetTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Caching__IsVersionCached, Caching_CUSTOM_IsVersionCached)
