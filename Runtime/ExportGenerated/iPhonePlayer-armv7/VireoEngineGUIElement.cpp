// Internal calls of VireoEngine.GUIText, VireoEngine.GUITexture and VireoEngine.GUILayer.
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/DefaultResources.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // Lets scripts read and change GUI text, GUI textures and GUI layers by forwarding to their
    // native objects. Each function converts the managed self with ScriptingObjectToNativeOrThrow
    // and touches the element only when that yields a non-null pointer. Colours and positions
    // cross the boundary through pointers, while strings, textures, materials and hit elements are
    // converted between their managed and native forms. The functions keep no state of their own;
    // the registrations at the end tie each one to its script name.
    void GUIText_Set_Custom_PropText(ScriptingObject* self, ScriptingString* value)
    {
        if (GUIText* text = ScriptingObjectToNativeOrThrow<GUIText>(self))
            text->SetText(ScriptingStringToStdString(value));
    }

    // The material the text draws with, or the built-in "Font.mat" without one, as the
    // element's own instance; the instance becomes the element's material so later calls
    // answer the same copy.
    ScriptingObject* GUIText_Get_Custom_PropMaterial(ScriptingObject* self)
    {
        GUIText* text = ScriptingObjectToNativeOrThrow<GUIText>(self);
        if (text == nullptr)
            return nullptr;
        Font* font = nullptr;
        Vireo::Material* material = nullptr;
        // Both pointers are filled by the one call; the font is fetched only because it comes
        // along and is not used further.
        text->GetFontAndMaterial(font, material);
        if (material == nullptr)
            if (DefaultResources* resources = GetDefaultResourcesPtr())
                material = resources->GetResource<Vireo::Material>("Font.mat");
        if (material == nullptr)
            return nullptr;
        Vireo::Material* instance = Vireo::Material::InstantiateForRenderer(material, text->GetInstanceID());
        // InstantiateForRenderer may hand back the material it was given, and then there is
        // nothing new to store on the text.
        if (instance != material)
            text->SetMaterial(instance);
        return ObjectToScriptingObject(instance);
    }

    void GUITexture_CUSTOM_INTERNAL_get_color(ScriptingObject* self, ColorRGBAf* value)
    {
        // When self gives no native object, the caller's colour is left as it was.
        if (GUITexture* texture = ScriptingObjectToNativeOrThrow<GUITexture>(self))
            *value = texture->GetColor();
    }

    void GUITexture_CUSTOM_INTERNAL_set_color(ScriptingObject* self, const ColorRGBAf* value)
    {
        if (GUITexture* texture = ScriptingObjectToNativeOrThrow<GUITexture>(self))
            texture->SetColor(*value);
    }

    void GUITexture_Set_Custom_PropTexture(ScriptingObject* self, ScriptingObject* value)
    {
        if (GUITexture* element = ScriptingObjectToNativeOrThrow<GUITexture>(self))
            element->SetTexture(ScriptingObjectToNative<Texture>(value));
    }

    ScriptingObject* GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObject* self, const Vector3f* position)
    {
        GUILayer* layer = ScriptingObjectToNativeOrThrow<GUILayer>(self);
        if (layer == nullptr)
            return nullptr;
        // Only x and y take part in the test: a position of (10, 20, 5) is looked up as (10, 20).
        GUIElement* element = layer->HitTest(Vector2f(position->x, position->y));
        return element != nullptr ? ObjectToScriptingObject(element) : nullptr;
    }
}

// In the registered names a double underscore separates the class from its member, as in
// GUIText__set_text.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIText__set_text, GUIText_Set_Custom_PropText)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIText__get_material, GUIText_Get_Custom_PropMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUITexture__INTERNAL_get_color, GUITexture_CUSTOM_INTERNAL_get_color)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUITexture__INTERNAL_set_color, GUITexture_CUSTOM_INTERNAL_set_color)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUITexture__set_texture, GUITexture_Set_Custom_PropTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUILayer__INTERNAL_CALL_HitTest, GUILayer_CUSTOM_INTERNAL_CALL_HitTest)
