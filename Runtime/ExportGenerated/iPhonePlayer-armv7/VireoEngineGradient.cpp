// Internal calls of VireoEngine.Gradient: the wrapper's first field holds its native gradient,
// which the wrapper owns.
#include <vector>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Gives scripts a native gradient whose pointer sits in the managed wrapper. Init fills that
    // slot and Cleanup empties it, passing the gradient on to be deleted on the main thread; the
    // calls in between fetch it through GradientOrThrow. Scripts see colours and times as floats,
    // while the gradient hands out 8-bit channels and times scaled to 65535, so the getters
    // convert. The setters copy the managed arrays into vectors and check them before they touch
    // the gradient. NativeGradient returns a reference to the slot, so the same function serves
    // for reading and for assigning.
    GradientNEW*& NativeGradient(ScriptingObject* self)
    {
        // The first field of a managed object follows its MonoObject header, which is two pointers
        // long: 8 bytes on a 32-bit player. The pointer must stay the first field of the managed
        // class.
        return *reinterpret_cast<GradientNEW**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
    }

    // A null wrapper and a wrapper with an empty slot, before Init or after Cleanup, raise the
    // same exception. Callers still test the result, so nothing is read through null if the raise
    // returns.
    GradientNEW* GradientOrThrow(ScriptingObject* self)
    {
        GradientNEW* gradient = self != nullptr ? NativeGradient(self) : nullptr;
        if (gradient == nullptr)
            RaiseNullReferenceExceptionEmpty();
        return gradient;
    }

    // The managed key type of the gradient's assembly, when its layout is the engine's.
    template<class Key>
    MonoClass* KeyClass(ScriptingObject* self, const char* name)
    {
        // Looks in the image of the wrapper's own class, so the key type comes from the same
        // assembly as the gradient.
        MonoClass* klass = mono_class_from_name(mono_class_get_image(mono_object_get_class(ToMono(self))), "VireoEngine", name);
        // The size without the object header is compared, as array elements are stored unboxed.
        // Four colour floats and a time make 20 bytes, for example. The null argument means the
        // alignment is not wanted.
        return klass != nullptr && mono_class_value_size(klass, nullptr) == int(sizeof(Key)) ? klass : nullptr;
    }

    // The keys of a managed array in order; false, with the error logged, for a null array or
    // more keys than a gradient holds.
    template<class Key>
    bool ReadKeys(ScriptingArray* keys, const char* nullMessage, const char* tooManyFormat, std::vector<Key>& out)
    {
        MonoArray* array = ToMono(keys);
        if (array == nullptr)
        {
            ErrorString(nullMessage);
            return false;
        }
        const size_t count = mono_array_length(array);
        // Exactly kMaxNumKeys keys are accepted; one more refuses the whole array instead of
        // cutting it short.
        if (count > size_t(GradientNEW::kMaxNumKeys))
        {
            ErrorString(FormatString(tooManyFormat, int(GradientNEW::kMaxNumKeys), int(count)));
            return false;
        }
        // An empty array has no element 0 to take the address of. Null plus 0 then forms an empty
        // range, so out ends up empty and the read still succeeds.
        const Key* first = count != 0 ? reinterpret_cast<const Key*>(mono_array_addr_with_size(array, int(sizeof(Key)), 0)) : nullptr;
        // Copies the elements as raw keys, so Key must match the managed struct byte for byte.
        // Afterwards out no longer refers to managed memory.
        out.assign(first, first + count);
        return true;
    }

    // The key type is deduced from out; only the messages differ from the alpha version.
    bool ReadColorKeys(ScriptingArray* keys, std::vector<GradientColorKey>& out)
    {
        return ReadKeys(keys, "SetKeys: Invalid input ColorKey array", "Max number of color keys is %d (given %d)", out);
    }

    bool ReadAlphaKeys(ScriptingArray* keys, std::vector<GradientAlphaKey>& out)
    {
        return ReadKeys(keys, "SetKeys: Invalid input AlphaKey array", "Max number of alpha keys is %d (given %d)", out);
    }

    void Gradient_CUSTOM_Init(ScriptingObject* self)
    {
        // A null wrapper is ignored without raising. Otherwise the wrapper owns the new gradient
        // until Cleanup.
        if (self != nullptr)
            NativeGradient(self) = new GradientNEW();
    }

    // Has the void* form that the release queue calls. The cast back to GradientNEW is needed for
    // delete to run the right destructor.
    void DeleteGradient(void* gradient) { delete static_cast<GradientNEW*>(gradient); }

    // The finaliser's call: the record goes on the main thread.
    void Gradient_CUSTOM_Cleanup(ScriptingObject* self)
    {
        // Covers a wrapper that was never initialised or was already cleaned up; a finaliser has
        // nobody to raise to.
        if (self == nullptr || NativeGradient(self) == nullptr)
            return;
        GradientNEW* gradient = NativeGradient(self);
        // The slot is emptied before the gradient is handed over, so a second Cleanup finds null
        // and does not queue the same gradient twice.
        NativeGradient(self) = nullptr;
        ReleaseOnMainThread(&DeleteGradient, gradient);
    }

    ColorRGBAf Gradient_CUSTOM_Evaluate(ScriptingObject* self, float time)
    {
        GradientNEW* gradient = GradientOrThrow(self);
        if (gradient == nullptr)
            return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        const ColorRGBA32 c = gradient->Evaluate(time);
        // Channels go from 0..255 to 0..1, so 255 becomes 1.0 and 51 becomes 0.2. Results
        // therefore come in steps of 1/255.
        return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }

    ScriptingArray* Gradient_Get_Custom_PropColorKeys(ScriptingObject* self)
    {
        GradientNEW* gradient = GradientOrThrow(self);
        if (gradient == nullptr)
            return nullptr;
        MonoClass* klass = KeyClass<GradientColorKey>(self, "GradientColorKey");
        const int count = gradient->GetUsableColorKeys();
        MonoArray* array = mono_array_new(mono_domain_get(), klass, uintptr_t(count));
        for (int i = 0; i < count; ++i)
        {
            const ColorRGBA32& key = gradient->GetKey(i);
            // Slot i holds the colour of colour key i and the alpha of alpha key i, which are
            // unrelated keys. The alpha is therefore given as 1 here and not taken from key.a. A
            // stored time of 13107 becomes 0.2, and 65535 becomes 1.
            GradientColorKey value = {ColorRGBAf(key.r / 255.0f, key.g / 255.0f, key.b / 255.0f, 1.0f),
                                      gradient->GetColorTime(i) / 65535.0f};
            mono_array_set(array, GradientColorKey, uintptr_t(i), value);
        }
        return ToScripting(array);
    }

    void Gradient_Set_Custom_PropColorKeys(ScriptingObject* self, ScriptingArray* value)
    {
        std::vector<GradientColorKey> keys;
        // The array is checked before the wrapper, so a bad array is logged and ends the call
        // without an exception even if self is null.
        if (!ReadColorKeys(value, keys))
            return;
        if (GradientNEW* gradient = GradientOrThrow(self))
            gradient->SetColorKeys(keys.data(), int(keys.size()));
    }

    ScriptingArray* Gradient_Get_Custom_PropAlphaKeys(ScriptingObject* self)
    {
        GradientNEW* gradient = GradientOrThrow(self);
        if (gradient == nullptr)
            return nullptr;
        MonoClass* klass = KeyClass<GradientAlphaKey>(self, "GradientAlphaKey");
        const int count = gradient->GetUsableAlphaKeys();
        MonoArray* array = mono_array_new(mono_domain_get(), klass, uintptr_t(count));
        for (int i = 0; i < count; ++i)
        {
            // Takes only the alpha from the shared slot and pairs it with the alpha list's own
            // time, which is separate from the colour time at the same index.
            GradientAlphaKey value = {gradient->GetKey(i).a / 255.0f, gradient->GetAlphaTime(i) / 65535.0f};
            mono_array_set(array, GradientAlphaKey, uintptr_t(i), value);
        }
        return ToScripting(array);
    }

    // Replaces only the alpha list, in the same order of checks as the colour setter.
    void Gradient_Set_Custom_PropAlphaKeys(ScriptingObject* self, ScriptingArray* value)
    {
        std::vector<GradientAlphaKey> keys;
        if (!ReadAlphaKeys(value, keys))
            return;
        if (GradientNEW* gradient = GradientOrThrow(self))
            gradient->SetAlphaKeys(keys.data(), int(keys.size()));
    }

    // Both arrays are read before either list changes: a refused alpha list keeps the colours.
    void Gradient_CUSTOM_SetKeys(ScriptingObject* self, ScriptingArray* colorKeys, ScriptingArray* alphaKeys)
    {
        std::vector<GradientColorKey> colors;
        std::vector<GradientAlphaKey> alphas;
        if (!ReadColorKeys(colorKeys, colors) || !ReadAlphaKeys(alphaKeys, alphas))
            return;
        // Fetched only after both arrays have passed, and still before the first change, so a
        // missing gradient also leaves nothing half set.
        GradientNEW* gradient = GradientOrThrow(self);
        if (gradient == nullptr)
            return;
        gradient->SetColorKeys(colors.data(), int(colors.size()));
        gradient->SetAlphaKeys(alphas.data(), int(alphas.size()));
    }
}

// Init and Cleanup are registered like the other calls, so the managed class has to call them
// itself: Init before any use and Cleanup at the end.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gradient__Init, Gradient_CUSTOM_Init)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gradient__Cleanup, Gradient_CUSTOM_Cleanup)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gradient__Evaluate, Gradient_CUSTOM_Evaluate)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gradient__get_colorKeys, Gradient_Get_Custom_PropColorKeys)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gradient__set_colorKeys, Gradient_Set_Custom_PropColorKeys)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gradient__get_alphaKeys, Gradient_Get_Custom_PropAlphaKeys)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gradient__set_alphaKeys, Gradient_Set_Custom_PropAlphaKeys)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gradient__SetKeys, Gradient_CUSTOM_SetKeys)
