// Internal calls of VireoEngine.Graphics.
#include <cstddef>
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineGraphics.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // VireoEngine.InternalDrawTextureArguments as the runtime lays it out: the references are
    // pointer-sized, so the material starts on an 8-byte boundary after 4 bytes of padding.
    struct InternalDrawTextureArguments
    {
        Rectf screenRect;
        ScriptingObject* texture;
        Rectf sourceRect;
        int leftBorder;
        int rightBorder;
        int topBorder;
        int bottomBorder;
        ColorRGBA32 color;
        ScriptingObject* material;
    };
    static_assert(sizeof(void*) != 8 || sizeof(InternalDrawTextureArguments) == 72, "72 bytes with 8-byte references");
    static_assert(offsetof(InternalDrawTextureArguments, texture) == 16, "texture after the screen rectangle");
    static_assert(offsetof(InternalDrawTextureArguments, sourceRect) == 16 + sizeof(void*), "source rectangle after the texture");
    static_assert(offsetof(InternalDrawTextureArguments, color) == offsetof(InternalDrawTextureArguments, leftBorder) + 16,
                  "colour after the four borders");
    static_assert(sizeof(void*) != 8 || offsetof(InternalDrawTextureArguments, material) == 64, "material at 64");
}

// The runtime's own offsets of the managed fields (the marshaller's would count each object
// reference as its class's fields); false without the type.
bool DrawTextureArgumentsLayoutMatches()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* image = manager != nullptr ? ToMono(manager->GetEngineImage()) : nullptr;
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VireoEngine", "InternalDrawTextureArguments") : nullptr;
    if (klass == nullptr || mono_class_value_size(klass, nullptr) != int(sizeof(InternalDrawTextureArguments)))
        return false;
    const struct
    {
        const char* name;
        size_t offset;
    } fields[] = {{"screenRect", offsetof(InternalDrawTextureArguments, screenRect)},
                  {"texture", offsetof(InternalDrawTextureArguments, texture)},
                  {"sourceRect", offsetof(InternalDrawTextureArguments, sourceRect)},
                  {"leftBorder", offsetof(InternalDrawTextureArguments, leftBorder)},
                  {"rightBorder", offsetof(InternalDrawTextureArguments, rightBorder)},
                  {"topBorder", offsetof(InternalDrawTextureArguments, topBorder)},
                  {"bottomBorder", offsetof(InternalDrawTextureArguments, bottomBorder)},
                  {"color", offsetof(InternalDrawTextureArguments, color)},
                  {"mat", offsetof(InternalDrawTextureArguments, material)}};
    for (const auto& field : fields)
    {
        MonoClassField* managed = mono_class_get_field_from_name(klass, field.name);
        // Field offsets of a value type count the boxed object's header.
        if (managed == nullptr || size_t(mono_field_get_offset(managed)) != sizeof(MonoObject) + field.offset)
            return false;
    }
    return true;
}

namespace
{

    // -1 before the first check, then 0 or 1.
    int gLayoutMatches = -1;

    // Never raises: a null or destroyed texture is the drawing's own error, a null or
    // destroyed material is the GUI texture material. Nothing is drawn from arguments the
    // engine would misread.
    void Graphics_CUSTOM_DrawTexture(const InternalDrawTextureArguments* arguments)
    {
        if (gLayoutMatches < 0)
        {
            gLayoutMatches = DrawTextureArgumentsLayoutMatches() ? 1 : 0;
            if (gLayoutMatches == 0)
                ErrorString("VireoEngine.InternalDrawTextureArguments does not have the engine's layout: Graphics.DrawTexture draws nothing");
        }
        if (arguments == nullptr || gLayoutMatches == 0)
            return;
        DrawGUITexture(arguments->screenRect, ScriptingObjectToNative<Texture>(arguments->texture), arguments->sourceRect,
                       arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                       arguments->color, ScriptingObjectToNative<Vireo::Material>(arguments->material));
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Graphics__DrawTexture, Graphics_CUSTOM_DrawTexture)
