// Internal calls of VireoEngine.Font, in the order the managed class declares them.
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
    // The managed VireoEngine.CharacterInfo.
    struct ScriptingCharacterInfo
    {
        int index;
        Rectf uv;
        Rectf vert;
        float width;
        int size;
        int style;
        ScriptingBool flipped;
    };

    // The managed CharacterInfo of the assembly that holds the font's class; null when its
    // layout is not the one above.
    MonoClass* CharacterInfoClass(ScriptingObject* font)
    {
        MonoClass* fontClass = mono_object_get_class(reinterpret_cast<MonoObject*>(font));
        MonoClass* klass = fontClass != nullptr ? mono_class_from_name(mono_class_get_image(fontClass), "VireoEngine", "CharacterInfo") : nullptr;
        return klass != nullptr && mono_class_value_size(klass, nullptr) == int(sizeof(ScriptingCharacterInfo)) ? klass : nullptr;
    }

    // No material class exists yet: the reference answers whatever object it names, which
    // is none until materials are made.
    ScriptingObject* Font_Get_Custom_PropMaterial(ScriptingObject* self)
    {
        Font* font = ScriptingObjectToNativeOrThrow<Font>(self);
        if (font == nullptr)
            return nullptr;
        Object* material = font->GetDefaultMaterial().Get();
        return material != nullptr ? ObjectToScriptingObject(material) : nullptr;
    }

    void Font_Set_Custom_PropMaterial(ScriptingObject* self, ScriptingObject* value)
    {
        if (Font* font = ScriptingObjectToNativeOrThrow<Font>(self))
            font->SetDefaultMaterial(PPtr<Object>(ScriptingObjectToNative<Object>(value)));
    }

    ScriptingArray* Font_Get_Custom_PropCharacterInfo(ScriptingObject* self)
    {
        Font* font = ScriptingObjectToNativeOrThrow<Font>(self);
        MonoClass* klass = font != nullptr ? CharacterInfoClass(self) : nullptr;
        if (klass == nullptr)
            return nullptr;
        const std::vector<CharacterInfo>& rects = font->GetCharacterRects();
        MonoArray* array = mono_array_new(mono_domain_get(), klass, uintptr_t(rects.size()));
        for (size_t i = 0; i < rects.size(); ++i)
        {
            const CharacterInfo& record = rects[i];
            ScriptingCharacterInfo value = {int(record.index), record.uv, record.vert, record.width, record.size, record.style,
                                            ScriptingBool(record.flipped ? 1 : 0)};
            void* slot = mono_array_addr_with_size(array, int(sizeof(ScriptingCharacterInfo)), uintptr_t(i));
            std::memcpy(slot, &value, sizeof(value));
        }
        return reinterpret_cast<ScriptingArray*>(array);
    }

    void Font_Set_Custom_PropCharacterInfo(ScriptingObject* self, ScriptingArray* value)
    {
        Font* font = ScriptingObjectToNativeOrThrow<Font>(self);
        if (font == nullptr || CharacterInfoClass(self) == nullptr)
            return;
        std::vector<CharacterInfo> rects(size_t(GetScriptingArraySizeOrZero(value)));
        for (size_t i = 0; i < rects.size(); ++i)
        {
            ScriptingCharacterInfo in;
            std::memcpy(&in, mono_array_addr_with_size(reinterpret_cast<MonoArray*>(value), int(sizeof(in)), uintptr_t(i)), sizeof(in));
            CharacterInfo& record = rects[i];
            record.index = UInt32(in.index);
            record.uv = in.uv;
            record.vert = in.vert;
            record.width = in.width;
            record.size = in.size;
            record.style = in.style;
            record.flipped = in.flipped != 0;
        }
        font->SetCharacterRects(rects);
    }

    void Font_CUSTOM_Internal_CreateFont(ScriptingObject* self, ScriptingString* name)
    {
        Font* font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
        if (font == nullptr)
            return;
        font->Reset();
        font->AwakeAfterLoad(kDefaultAwakeFromLoad);
        font->SetName(name != nullptr ? ScriptingStringToStdString(name).c_str() : "");
        BindScriptingObject(self, font);
    }

    ScriptingBool Font_CUSTOM_HasCharacter(ScriptingObject* self, UInt16 c)
    {
        Font* font = ScriptingObjectToNativeOrThrow<Font>(self);
        return font != nullptr && font->HasCharacter(c) ? 1 : 0;
    }

    ScriptingArray* Font_Get_Custom_PropFontNames(ScriptingObject* self)
    {
        Font* font = ScriptingObjectToNativeOrThrow<Font>(self);
        if (font == nullptr)
            return nullptr;
        const std::vector<std::string>& names = font->GetFontNames();
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            mono_array_setref(array, i, reinterpret_cast<MonoString*>(CreateScriptingString(names[i])));
        return reinterpret_cast<ScriptingArray*>(array);
    }

    void Font_Set_Custom_PropFontNames(ScriptingObject* self, ScriptingArray* value)
    {
        Font* font = ScriptingObjectToNativeOrThrow<Font>(self);
        if (font == nullptr)
            return;
        std::vector<std::string> names;
        int count = GetScriptingArraySizeOrZero(value);
        for (int i = 0; i < count; ++i)
            names.push_back(ScriptingStringToStdString(
                reinterpret_cast<ScriptingString*>(mono_array_get(reinterpret_cast<MonoArray*>(value), MonoString*, i))));
        font->SetFontNames(names);
    }

    void Font_CUSTOM_RequestCharactersInTexture(ScriptingObject* self, ScriptingString* characters, int size, int style)
    {
        Font* font = ScriptingObjectToNativeOrThrow<Font>(self);
        if (font == nullptr || characters == nullptr)
            return;
        MonoString* text = reinterpret_cast<MonoString*>(characters);
        const UInt16* units = reinterpret_cast<const UInt16*>(mono_string_chars(text));
        font->RequestCharacters(units, int(mono_string_length(text)), size, style);
    }

    ScriptingBool Font_CUSTOM_GetCharacterInfo(ScriptingObject* self, UInt16 c, ScriptingCharacterInfo* info, int size, int style)
    {
        Font* font = ScriptingObjectToNativeOrThrow<Font>(self);
        if (font == nullptr)
            return 0;
        // Three lookups answer one call: the overrides are resolved (and refused) once.
        int lookupSize = size, lookupStyle = style;
        font->ResolveSizeAndStyle(lookupSize, lookupStyle);
        if (!font->HasCharacterInTexture(c, lookupSize, lookupStyle))
            return 0;
        bool flipped = false;
        info->index = c;
        info->size = size;
        info->style = style;
        font->GetCharacterInfo(c, lookupSize, lookupStyle, info->vert, info->uv, flipped);
        info->flipped = flipped ? 1 : 0;
        info->width = font->GetCharacterWidth(c, lookupSize, lookupStyle);
        return 1;
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__Internal_CreateFont, Font_CUSTOM_Internal_CreateFont)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__get_material, Font_Get_Custom_PropMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__set_material, Font_Set_Custom_PropMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__HasCharacter, Font_CUSTOM_HasCharacter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__get_fontNames, Font_Get_Custom_PropFontNames)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__set_fontNames, Font_Set_Custom_PropFontNames)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__get_characterInfo, Font_Get_Custom_PropCharacterInfo)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__set_characterInfo, Font_Set_Custom_PropCharacterInfo)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__RequestCharactersInTexture, Font_CUSTOM_RequestCharactersInTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Font__GetCharacterInfo, Font_CUSTOM_GetCharacterInfo)
