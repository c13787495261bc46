/*
 * Paints the images of the default GUI skin in code and builds the skin object that uses them. One
 * table describes the images and another the styles, and the two are joined by image name. The
 * stages run in a fixed order, because each uses what came before: scripts, textures, the skin's
 * MonoBehaviour, then its style fields. Style values are written straight into the native record
 * behind each managed style object, so this needs a running Mono runtime.
 */
#include "Tools/DataBuilder/Scripting/BuiltinGUISkin.h"

#include <cmath>
#include <cstring>
#include <string>
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    const char* const kBuiltinResourceFile = "vireo default resources";
    // The images take local IDs 11001 to 11026, between the skin's 11000 and the dialog script's
    // 11999. IDs within the file must stay distinct, and changing one breaks whatever refers to
    // the object by it.
    const SInt32 kSkinLocalID = 11000;
    const SInt32 kSkinScriptLocalID = 12001;
    const SInt32 kUserAuthorizationDialogLocalID = 11999;

    // How one image of the skin looks: a rounded panel with a border, and a check mark for the
    // "on" images of the toggle.
    struct SkinImage
    {
        SInt32 localID;
        const char* name;
        int width, height;
        float fill[4];
        float edge[4];
        bool check;
    };

    // Row order matters as well as names, since the finished textures are kept in an array
    // parallel to this table. A name must match its uses in kLooks character by character,
    // "slidert humb hover" included, and a name containing "toggle" also changes how the image is
    // painted.
    const SkinImage kImages[] = {
        {11001, "GameSkin/box.png", 12, 12, {0.1F, 0.1F, 0.1F, 0.6F}, {0.35F, 0.35F, 0.35F, 0.8F}, false},
        {11002, "GameSkin/button active.png", 12, 12, {0.15F, 0.15F, 0.15F, 1}, {0.55F, 0.55F, 0.55F, 1}, false},
        {11003, "GameSkin/button hover.png", 12, 12, {0.4F, 0.4F, 0.4F, 1}, {0.75F, 0.75F, 0.75F, 1}, false},
        {11004, "GameSkin/button on hover.png", 12, 12, {0.25F, 0.35F, 0.55F, 1}, {0.7F, 0.75F, 0.85F, 1}, false},
        {11005, "GameSkin/button on.png", 12, 12, {0.2F, 0.3F, 0.5F, 1}, {0.6F, 0.65F, 0.8F, 1}, false},
        {11006, "GameSkin/button.png", 12, 12, {0.3F, 0.3F, 0.3F, 1}, {0.65F, 0.65F, 0.65F, 1}, false},
        {11007, "GameSkin/horizontal scrollbar thumb.png", 12, 8, {0.45F, 0.45F, 0.45F, 1}, {0.7F, 0.7F, 0.7F, 1}, false},
        {11008, "GameSkin/horizontal scrollbar.png", 12, 8, {0.1F, 0.1F, 0.1F, 0.8F}, {0.3F, 0.3F, 0.3F, 0.8F}, false},
        {11009, "GameSkin/horizontalslider.png", 12, 6, {0.1F, 0.1F, 0.1F, 0.8F}, {0.4F, 0.4F, 0.4F, 0.8F}, false},
        {11010, "GameSkin/slider thumb active.png", 10, 12, {0.2F, 0.2F, 0.2F, 1}, {0.6F, 0.6F, 0.6F, 1}, false},
        {11011, "GameSkin/slider thumb.png", 10, 12, {0.45F, 0.45F, 0.45F, 1}, {0.7F, 0.7F, 0.7F, 1}, false},
        {11012, "GameSkin/slidert humb hover.png", 10, 12, {0.55F, 0.55F, 0.55F, 1}, {0.8F, 0.8F, 0.8F, 1}, false},
        {11013, "GameSkin/toggle active.png", 16, 16, {0.15F, 0.15F, 0.15F, 1}, {0.55F, 0.55F, 0.55F, 1}, false},
        {11014, "GameSkin/toggle hover.png", 16, 16, {0.4F, 0.4F, 0.4F, 1}, {0.75F, 0.75F, 0.75F, 1}, false},
        {11015, "GameSkin/toggle on hover.png", 16, 16, {0.4F, 0.4F, 0.4F, 1}, {0.75F, 0.75F, 0.75F, 1}, true},
        {11016, "GameSkin/toggle on.png", 16, 16, {0.3F, 0.3F, 0.3F, 1}, {0.65F, 0.65F, 0.65F, 1}, true},
        {11017, "GameSkin/toggle on active.png", 16, 16, {0.15F, 0.15F, 0.15F, 1}, {0.55F, 0.55F, 0.55F, 1}, true},
        {11018, "GameSkin/toggle.png", 16, 16, {0.3F, 0.3F, 0.3F, 1}, {0.65F, 0.65F, 0.65F, 1}, false},
        {11019, "GameSkin/vertical scrollbar thumb.png", 8, 12, {0.45F, 0.45F, 0.45F, 1}, {0.7F, 0.7F, 0.7F, 1}, false},
        {11020, "GameSkin/vertical scrollbar.png", 8, 12, {0.1F, 0.1F, 0.1F, 0.8F}, {0.3F, 0.3F, 0.3F, 0.8F}, false},
        {11021, "GameSkin/verticalslider.png", 6, 12, {0.1F, 0.1F, 0.1F, 0.8F}, {0.4F, 0.4F, 0.4F, 0.8F}, false},
        {11022, "GameSkin/window on.png", 16, 24, {0.2F, 0.2F, 0.2F, 0.95F}, {0.6F, 0.6F, 0.6F, 1}, false},
        {11023, "GameSkin/window.png", 16, 24, {0.15F, 0.15F, 0.15F, 0.9F}, {0.45F, 0.45F, 0.45F, 1}, false},
        {11024, "GameSkin/textfield.png", 12, 12, {0.05F, 0.05F, 0.05F, 1}, {0.4F, 0.4F, 0.4F, 1}, false},
        {11025, "GameSkin/textfield on.png", 12, 12, {0.05F, 0.05F, 0.05F, 1}, {0.7F, 0.7F, 0.8F, 1}, false},
        {11026, "GameSkin/textfield hover.png", 12, 12, {0.08F, 0.08F, 0.08F, 1}, {0.55F, 0.55F, 0.55F, 1}, false},
    };

    // Creates the texture at its fixed local ID, clears it, then paints the panel pixel by pixel.
    // Null means that the object or its pixel storage could not be made, and AddBuiltinGUISkin
    // then gives up.
    Texture2D* MakeImage(DataFolderBuilder& builder, SerializedFileWriter& file, const SkinImage& image)
    {
        Object* made = builder.CreateObject(file, ClassID_Texture2D, image.localID);
        Texture2D* texture = static_cast<Texture2D*>(made);
        if (texture == nullptr || !texture->InitTexture(image.width, image.height, kTexFormatRGBA32, 0))
            return nullptr;
        texture->SetName(image.name);
        // Point sampling: a nine-sliced panel's stretched slices must not blend in the clear
        // texels beside the toggle's box.
        texture->SetFilterMode(0);
        // A toggle's 16 by 16 image holds a 14 by 14 box, with two clear columns at the right and
        // two clear rows at the bottom. The left and top borders of 14 in m_Toggle match that box,
        // so change them together. A toggle image must measure at least 14 each way, or the
        // painting would run past it and rowOffset would turn negative.
        const bool toggle = std::strstr(image.name, "toggle") != nullptr;
        const int w = toggle ? 14 : image.width, h = toggle ? 14 : image.height;
        // Rows count from the bottom: the box's rows are the top ones.
        const int rowOffset = image.height - h;
        // Clearing comes first because the paint loop covers only w by h: in a toggle, columns 14
        // and 15 and rows 0 and 1 get their value only here.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                texture->SetPixel(0, x, y, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The corner pixels stay clear so the panel reads as rounded.
                const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
                // Corners pass this test too, so they take the edge colour and differ from the
                // rest of the rim only in alpha.
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                const float* c = edge ? image.edge : image.fill;
                ColorRGBAf color(c[0], c[1], c[2], corner ? 0.0F : c[3]);
                // A check mark: the two strokes of a tick inside the box.
                if (image.check && !edge)
                {
                    const int cx = x - 3;
                    const int up = y - 3;
                    // With y growing upwards, the short stroke falls through (0,4), (1,3), (2,2)
                    // and the long one climbs from (2,2) to (7,7). In box pixels the tick runs
                    // from (3,7) down to (5,5) and up to (10,10), clear of the rim at 0 and 13.
                    if ((cx >= 0 && cx <= 2 && up == 2 - cx + 2) || (cx >= 2 && cx <= 7 && up == cx))
                        color = ColorRGBAf(0.9F, 0.9F, 0.9F, 1.0F);
                }
                texture->SetPixel(0, x, y + rowOffset, color);
            }
        return texture;
    }

    // Returns the texture at the index of the exactly matching name, so images needs one entry for
    // each row of kImages. An unknown name gives null, which the caller stores as the background.
    Texture2D* FindImage(Texture2D* const* images, const char* name)
    {
        for (size_t i = 0; i < sizeof(kImages) / sizeof(kImages[0]); ++i)
            if (std::strcmp(kImages[i].name, name) == 0)
                return images[i];
        return nullptr;
    }

    // The native record of the skin's style field, made with the style's constructor when null.
    GUIStyle* StyleField(MonoObject* skin, const char* fieldName)
    {
        // The field is searched by name on the instance's own class. A name the managed class
        // lacks gives null, which the caller reports.
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(skin), fieldName);
        if (field == nullptr)
            return nullptr;
        MonoObject* wrapper = nullptr;
        // For a field of reference type Mono copies the object pointer into wrapper, so null here
        // means that the skin holds no style in this field yet.
        mono_field_get_value(skin, field, &wrapper);
        if (wrapper == nullptr)
        {
            MonoClass* styleClass = mono_class_from_mono_type(mono_field_get_type(field));
            wrapper = mono_object_new(mono_domain_get(), styleClass);
            if (wrapper == nullptr)
                return nullptr;
            // mono_object_new only allocates; the parameterless constructor run here sets up the
            // native record, so it must come before the pointer is read below.
            mono_runtime_object_init(wrapper);
            // Storing the wrapper makes it the skin's own style and keeps it reachable for the
            // garbage collector. For a reference field Mono expects the object itself, not the
            // address of a pointer to it.
            mono_field_set_value(skin, field, wrapper);
        }
        // Reads the native pointer as the first data after the object header, 16 bytes in on a
        // 64-bit build. This holds only while that pointer is the first instance field of the
        // managed style class.
        return *reinterpret_cast<GUIStyle**>(reinterpret_cast<char*>(wrapper) + sizeof(MonoObject));
    }

    // The four-number groups in kLooks use this same order: the button's border {6, 6, 6, 4} has
    // its 4 at the bottom.
    void SetOffset(RectOffset& offset, int left, int right, int top, int bottom)
    {
        offset.left = left;
        offset.right = right;
        offset.top = top;
        offset.bottom = bottom;
    }

    struct StyleLook
    {
        const char* field;
        // The index is the one passed to GetState. A null entry leaves that state's background as
        // it was, and lists shorter than eight are filled up with null.
        const char* images[8];  // normal, hover, active, focused, onNormal, onHover, onActive, onFocused
        int border[4], margin[4], padding[4], overflow[4];
        int alignment;
        bool wordWrap;
        int clipping;
        float fixedWidth, fixedHeight;
        bool stretchWidth, stretchHeight;
        int imagePosition;
    };

    const ColorRGBAf kText(0.9F, 0.9F, 0.9F, 1.0F);

    // Values are positional, so a new member in StyleLook needs a value at the same place in each
    // row. In m_Button, focused is null, onActive reuses "button active.png", and onFocused is
    // left off and therefore null. m_TextField and m_TextArea differ only in wordWrap.
    const StyleLook kLooks[] = {
        {"m_Box", {"GameSkin/box.png"}, {6, 6, 6, 6}, {4, 4, 4, 4}, {4, 4, 4, 4}, {0, 0, 0, 0}, 1, false, 0, 0, 0, true, false, 0},
        {"m_Button", {"GameSkin/button.png", "GameSkin/button hover.png", "GameSkin/button active.png", nullptr,
                      "GameSkin/button on.png", "GameSkin/button on hover.png", "GameSkin/button active.png"},
         {6, 6, 6, 4}, {4, 4, 4, 4}, {6, 6, 3, 3}, {0, 0, 0, 0}, 4, false, 0, 0, 0, true, false, 0},
        {"m_Toggle", {"GameSkin/toggle.png", "GameSkin/toggle hover.png", "GameSkin/toggle active.png", nullptr,
                      "GameSkin/toggle on.png", "GameSkin/toggle on hover.png", "GameSkin/toggle on active.png"},
         {14, 0, 14, 0}, {4, 4, 4, 4}, {15, 0, 3, 0}, {-1, 0, -4, 0}, 0, false, 0, 0, 0, true, false, 0},
        {"m_Label", {nullptr}, {0, 0, 0, 0}, {4, 4, 4, 4}, {2, 2, 3, 3}, {0, 0, 0, 0}, 0, true, 0, 0, 0, true, false, 0},
        {"m_TextField", {"GameSkin/textfield.png", "GameSkin/textfield hover.png", nullptr, "GameSkin/textfield on.png"},
         {3, 3, 3, 3}, {4, 4, 4, 4}, {3, 3, 3, 3}, {0, 0, 0, 0}, 0, false, 1, 0, 0, true, false, 0},
        {"m_TextArea", {"GameSkin/textfield.png", "GameSkin/textfield hover.png", nullptr, "GameSkin/textfield on.png"},
         {3, 3, 3, 3}, {4, 4, 4, 4}, {3, 3, 3, 3}, {0, 0, 0, 0}, 0, true, 1, 0, 0, true, false, 0},
        {"m_Window", {"GameSkin/window.png", nullptr, nullptr, nullptr, "GameSkin/window on.png"}, {8, 8, 18, 8},
         {0, 0, 0, 0}, {8, 8, 20, 8}, {0, 0, 0, 0}, 1, false, 0, 0, 0, true, false, 0},
        {"m_HorizontalSlider", {"GameSkin/horizontalslider.png"}, {3, 3, 0, 0}, {4, 4, 4, 4}, {-1, -1, 0, 0}, {0, 0, -3, -2}, 0, false, 0, 0, 12, true, false, 2},
        {"m_HorizontalSliderThumb", {"GameSkin/slider thumb.png", "GameSkin/slidert humb hover.png", "GameSkin/slider thumb active.png"},
         {4, 4, 0, 0}, {0, 0, 0, 0}, {7, 7, 0, 0}, {-1, -1, 0, 0}, 0, false, 0, 0, 12, false, false, 2},
        {"m_VerticalSlider", {"GameSkin/verticalslider.png"}, {0, 0, 3, 3}, {4, 4, 4, 4}, {0, 0, -1, -1}, {-2, -3, 0, 0}, 0, false, 0, 12, 0, false, true, 2},
        {"m_VerticalSliderThumb", {"GameSkin/slider thumb.png", "GameSkin/slidert humb hover.png", "GameSkin/slider thumb active.png"},
         {0, 0, 4, 4}, {0, 0, 0, 0}, {0, 0, 7, 7}, {0, 0, -1, -1}, 0, false, 0, 12, 0, false, false, 2},
        {"m_HorizontalScrollbar", {"GameSkin/horizontal scrollbar.png"}, {4, 4, 0, 0}, {4, 4, 1, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, 8, true, false, 2},
        {"m_HorizontalScrollbarThumb", {"GameSkin/horizontal scrollbar thumb.png"}, {4, 4, 0, 0}, {0, 0, 0, 0}, {4, 4, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, 8, true, false, 2},
        {"m_HorizontalScrollbarLeftButton", {nullptr}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, 0, false, false, 2},
        {"m_HorizontalScrollbarRightButton", {nullptr}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, 0, false, false, 2},
        {"m_VerticalScrollbar", {"GameSkin/vertical scrollbar.png"}, {0, 0, 4, 4}, {1, 4, 4, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 8, 0, false, true, 2},
        {"m_VerticalScrollbarThumb", {"GameSkin/vertical scrollbar thumb.png"}, {0, 0, 4, 4}, {0, 0, 0, 0}, {0, 0, 4, 4}, {0, 0, 0, 0}, 0, false, 0, 8, 0, false, true, 2},
        {"m_VerticalScrollbarUpButton", {nullptr}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, 0, false, false, 2},
        {"m_VerticalScrollbarDownButton", {nullptr}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, 0, false, false, 2},
        {"m_ScrollView", {nullptr}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, 0, true, false, 0},
    };
}

// Stops at the first failure without removing what was already added, so a false result can leave
// part of the skin in the file.
bool AddBuiltinGUISkin(DataFolderBuilder& builder, ScriptDataBuilder& scripts)
{
    SerializedFileWriter& file = builder.GetFile(kBuiltinResourceFile);
    MonoScript* skinScript = scripts.AddScript(file, "GUISkin", "VireoEngine", "VireoEngine.dll", 0, kSkinScriptLocalID);
    if (skinScript == nullptr)
        return false;
    // The dialog of user-authorization requests, made by the player while one is pending.
    if (scripts.AddScript(file, "UserAuthorizationDialog", "VireoEngine", "VireoEngine.dll", 0, kUserAuthorizationDialogLocalID) == nullptr)
        return false;

    // Filled in table order, so images[i] belongs to kImages[i]. All the textures exist before the
    // first style asks for one.
    Texture2D* images[sizeof(kImages) / sizeof(kImages[0])] = {};
    for (size_t i = 0; i < sizeof(kImages) / sizeof(kImages[0]); ++i)
        if ((images[i] = MakeImage(builder, file, kImages[i])) == nullptr)
            return false;

    Object* made = builder.CreateObject(file, ClassID_MonoBehaviour, kSkinLocalID);
    if (made == nullptr)
        return false;
    MonoBehaviour* skin = static_cast<MonoBehaviour*>(made);
    // The script has to be set before GetInstance, because the style fields are looked up on the
    // class of that instance.
    skin->SetScript(PPtr<MonoScript>(skinScript));
    skin->SetName("GameSkin");
    MonoObject* instance = ToMono(skin->GetInstance());
    if (instance == nullptr)
    {
        ErrorString("The built-in skin has no instance.");
        return false;
    }
    for (const StyleLook& look : kLooks)
    {
        // This points at the record behind the managed style, so the assignments below change the
        // skin directly and nothing is written back afterwards.
        GUIStyle* style = StyleField(instance, look.field);
        if (style == nullptr)
        {
            ErrorString(FormatString("The built-in skin has no style field '%s'.", look.field));
            return false;
        }
        // All eight states get the text colour, even those without an image: m_Label has no
        // background at all and still needs it.
        for (int s = 0; s < 8; ++s)
        {
            GUIStyleState& state = style->GetState(s);
            state.textColor = kText;
            if (look.images[s] != nullptr)
                state.background = FindImage(images, look.images[s]);
        }
        SetOffset(style->m_Border, look.border[0], look.border[1], look.border[2], look.border[3]);
        SetOffset(style->m_Margin, look.margin[0], look.margin[1], look.margin[2], look.margin[3]);
        SetOffset(style->m_Padding, look.padding[0], look.padding[1], look.padding[2], look.padding[3]);
        SetOffset(style->m_Overflow, look.overflow[0], look.overflow[1], look.overflow[2], look.overflow[3]);
        style->m_Alignment = look.alignment;
        style->m_WordWrap = look.wordWrap;
        style->m_TextClipping = look.clipping;
        style->m_FixedWidth = look.fixedWidth;
        style->m_FixedHeight = look.fixedHeight;
        style->m_StretchWidth = look.stretchWidth;
        style->m_StretchHeight = look.stretchHeight;
        style->m_ImagePosition = look.imagePosition;
    }
    return true;
}
