// Internal calls of the immediate-mode GUI: VireoEngine.Event, GUI, GUIClip, GUISettings,
// GUIStyle, GUIStyleState, GUIUtility and the offset arithmetic of RectOffset. Every call works
// on the one GUI state of the process.
#include <cstddef>
#include <cstring>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIButton.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/DefaultResources.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // ---- Handles: the wrapper's first field holds the native record. ----

    void*& NativeRecord(ScriptingObject* self)
    {
        return *reinterpret_cast<void**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
    }

    // Null with NullReferenceException pending when the handle or its record is missing.
    template<class Record>
    Record* Handle(ScriptingObject* self)
    {
        Record* record = self != nullptr ? static_cast<Record*>(NativeRecord(self)) : nullptr;
        if (record == nullptr)
            RaiseNullReferenceExceptionEmpty();
        return record;
    }

    GUIState* State() { return GetGUIStatePtr(); }

    // ---- Contents. ----

    MonoClassField* ContentField(MonoObject* content, const char* name)
    {
        return mono_class_get_field_from_name(mono_object_get_class(content), name);
    }

    void AssignString(UTF16String& target, MonoString* source)
    {
        if (source == nullptr)
            target = UTF16String();
        else
            target.Assign(reinterpret_cast<const UInt16*>(mono_string_chars(source)), mono_string_length(source));
    }

    // The scripts' content as the shared native content; a null one warns and reads empty.
    GUIContent& ScriptingGUIContentToTempNative(ScriptingObject* managed)
    {
        static GUIContent content;
        MonoObject* object = ToMono(managed);
        if (object == nullptr)
        {
            WarningString("GUIContent is null. Use GUIContent.none.");
            content.text = UTF16String();
            content.tooltip = UTF16String();
            content.image = 0;
            return content;
        }
        // The three fields are read at their offsets, found once per content class.
        static MonoClass* cachedClass = nullptr;
        static int textOffset = -1;
        static int imageOffset = -1;
        static int tooltipOffset = -1;
        if (cachedClass != mono_object_get_class(object))
        {
            cachedClass = mono_object_get_class(object);
            MonoClassField* textField = ContentField(object, "m_Text");
            MonoClassField* imageField = ContentField(object, "m_Image");
            MonoClassField* tooltipField = ContentField(object, "m_Tooltip");
            textOffset = textField != nullptr ? int(mono_field_get_offset(textField)) : -1;
            imageOffset = imageField != nullptr ? int(mono_field_get_offset(imageField)) : -1;
            tooltipOffset = tooltipField != nullptr ? int(mono_field_get_offset(tooltipField)) : -1;
        }
        auto field = [object](int offset) -> MonoObject* {
            return offset >= 0 ? *reinterpret_cast<MonoObject**>(reinterpret_cast<char*>(object) + offset) : nullptr;
        };
        MonoString* text = reinterpret_cast<MonoString*>(field(textOffset));
        MonoString* tooltip = reinterpret_cast<MonoString*>(field(tooltipOffset));
        MonoObject* image = field(imageOffset);
        AssignString(content.text, text);
        AssignString(content.tooltip, tooltip);
        Texture* texture = image != nullptr ? ScriptingObjectToNative<Texture>(ToScripting(image)) : nullptr;
        content.image = texture != nullptr ? texture->GetInstanceID() : 0;
        return content;
    }

    ScriptingString* UTF16ToScripting(const UTF16String* text)
    {
        if (text == nullptr)
            return nullptr;
        return CreateScriptingStringFromUTF16(text->text, size_t(text->length));
    }

    // ---- The draw records, laid out as the managed structs (pinned at both ends). ----

    struct Internal_DrawArguments
    {
        GUIStyle* target;
        Rectf position;
        int isHover;
        int isActive;
        int on;
        int hasKeyboardFocus;
    };
    static_assert(offsetof(Internal_DrawArguments, position) == 8 && offsetof(Internal_DrawArguments, isHover) == 24 &&
                      sizeof(Internal_DrawArguments) == 40,
                  "the managed Internal_DrawArguments: a pointer, a rect, four ints");

    struct Internal_DrawWithTextSelectionArguments
    {
        GUIStyle* target;
        Rectf position;
        int firstPos;
        int lastPos;
        ColorRGBAf cursorColor;
        ColorRGBAf selectionColor;
        int isHover;
        int isActive;
        int on;
        int hasKeyboardFocus;
        int drawSelectionAsComposition;
    };
    static_assert(offsetof(Internal_DrawWithTextSelectionArguments, firstPos) == 24 &&
                      offsetof(Internal_DrawWithTextSelectionArguments, cursorColor) == 32 &&
                      offsetof(Internal_DrawWithTextSelectionArguments, isHover) == 64 &&
                      offsetof(Internal_DrawWithTextSelectionArguments, drawSelectionAsComposition) == 80,
                  "the managed Internal_DrawWithTextSelectionArguments");

    // A style's layout metrics in one record, for the automatic layout.
    struct Internal_LayoutMetrics
    {
        int marginLeft, marginRight, marginTop, marginBottom;
        int paddingLeft, paddingRight, paddingTop, paddingBottom;
        float fixedWidth;
        float fixedHeight;
        int stretchWidth;
        int stretchHeight;
        int wordWrap;
        int imagePosition;
    };
    static_assert(offsetof(Internal_LayoutMetrics, paddingLeft) == 16 && offsetof(Internal_LayoutMetrics, fixedWidth) == 32 &&
                      offsetof(Internal_LayoutMetrics, stretchWidth) == 40 &&
                      offsetof(Internal_LayoutMetrics, imagePosition) == 52 && sizeof(Internal_LayoutMetrics) == 56,
                  "the managed Internal_LayoutMetrics: eight ints, two floats, four ints");

    // The managed struct's field offsets, checked once against the native record: a change
    // on either side is reported instead of drawing with misread arguments.
    bool ManagedLayoutMatches(const char* className, const char* const* fields, const size_t* offsets, int count)
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        ScriptingClass* guiStyle = manager != nullptr ? manager->GetCoreScriptingClasses().guiStyle : nullptr;
        MonoImage* image = guiStyle != nullptr ? mono_class_get_image(ToMono(guiStyle)) : nullptr;
        MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VireoEngine", className) : nullptr;
        if (klass == nullptr)
            return true;
        for (int i = 0; i < count; ++i)
        {
            MonoClassField* field = mono_class_get_field_from_name(klass, fields[i]);
            // Field offsets of a value type count the object header.
            if (field == nullptr || size_t(mono_field_get_offset(field)) - sizeof(MonoObject) != offsets[i])
            {
                ErrorString(FormatString("The managed %s does not match its native record at %s.", className, fields[i]));
                return false;
            }
        }
        return true;
    }

    bool DrawArgumentsMatch()
    {
        static const char* const kFields[] = {"target", "position", "isHover", "hasKeyboardFocus"};
        static const size_t kOffsets[] = {offsetof(Internal_DrawArguments, target), offsetof(Internal_DrawArguments, position),
                                          offsetof(Internal_DrawArguments, isHover),
                                          offsetof(Internal_DrawArguments, hasKeyboardFocus)};
        static const bool matches = ManagedLayoutMatches("Internal_DrawArguments", kFields, kOffsets, 4);
        return matches;
    }

    bool DrawWithTextSelectionArgumentsMatch()
    {
        typedef Internal_DrawWithTextSelectionArguments A;
        static const char* const kFields[] = {"target", "position", "firstPos", "cursorColor", "selectionColor", "isHover",
                                              "drawSelectionAsComposition"};
        static const size_t kOffsets[] = {offsetof(A, target),         offsetof(A, position), offsetof(A, firstPos),
                                          offsetof(A, cursorColor),    offsetof(A, selectionColor),
                                          offsetof(A, isHover),        offsetof(A, drawSelectionAsComposition)};
        static const bool matches = ManagedLayoutMatches("Internal_DrawWithTextSelectionArguments", kFields, kOffsets, 7);
        return matches;
    }

    bool LayoutMetricsMatch()
    {
        typedef Internal_LayoutMetrics M;
        static const char* const kFields[] = {"marginLeft", "marginBottom", "paddingLeft", "paddingBottom", "fixedWidth",
                                              "fixedHeight", "stretchWidth", "stretchHeight", "wordWrap", "imagePosition"};
        static const size_t kOffsets[] = {offsetof(M, marginLeft),   offsetof(M, marginBottom),  offsetof(M, paddingLeft),
                                          offsetof(M, paddingBottom), offsetof(M, fixedWidth),   offsetof(M, fixedHeight),
                                          offsetof(M, stretchWidth), offsetof(M, stretchHeight), offsetof(M, wordWrap),
                                          offsetof(M, imagePosition)};
        static const bool matches = ManagedLayoutMatches("Internal_LayoutMetrics", kFields, kOffsets, 10);
        return matches;
    }

    // ---- VireoEngine.Event ----

    void Event_CUSTOM_Init(ScriptingObject* self) { NativeRecord(self) = new InputEvent(); }

    void Event_CUSTOM_InitCopy(ScriptingObject* self, ScriptingObject* other)
    {
        InputEvent* source = Handle<InputEvent>(other);
        if (source != nullptr)
            NativeRecord(self) = new InputEvent(*source);
    }

    void Event_CUSTOM_InitPtr(ScriptingObject* self, void* ptr) { NativeRecord(self) = ptr; }

    void Event_CUSTOM_Cleanup(ScriptingObject* self)
    {
        InputEvent* record = static_cast<InputEvent*>(NativeRecord(self));
        // The GUI state never keeps a freed record as its current event.
        if (GUIState* state = State())
            if (state->currentEvent == record)
                state->currentEvent = state->GetOwnEvent();
        delete record;
        NativeRecord(self) = nullptr;
    }

    int Event_Get_Custom_PropRawType(ScriptingObject* self)
    {
        InputEvent* e = Handle<InputEvent>(self);
        return e != nullptr ? e->type : 0;
    }

    int Event_Get_Custom_PropType(ScriptingObject* self)
    {
        InputEvent* e = Handle<InputEvent>(self);
        if (e == nullptr)
            return 0;
        GUIState* state = State();
        return state != nullptr ? state->GetEventType(*e) : e->type;
    }

    void Event_Set_Custom_PropType(ScriptingObject* self, int value)
    {
        if (InputEvent* e = Handle<InputEvent>(self))
            e->type = value;
    }

    int Event_CUSTOM_GetTypeForControl(ScriptingObject* self, int controlID)
    {
        InputEvent* e = Handle<InputEvent>(self);
        if (e == nullptr)
            return 0;
        GUIState* state = State();
        return state != nullptr ? state->GetEventTypeForControl(*e, controlID) : e->type;
    }

    void Event_CUSTOM_Internal_GetMousePosition(ScriptingObject* self, Vector2f* value)
    {
        if (InputEvent* e = Handle<InputEvent>(self))
            *value = e->mousePosition;
    }

    void Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition(ScriptingObject* self, const Vector2f* value)
    {
        if (InputEvent* e = Handle<InputEvent>(self))
            e->mousePosition = *value;
    }

    void Event_CUSTOM_Internal_GetMouseDelta(ScriptingObject* self, Vector2f* value)
    {
        if (InputEvent* e = Handle<InputEvent>(self))
            *value = e->delta;
    }

    void Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta(ScriptingObject* self, const Vector2f* value)
    {
        if (InputEvent* e = Handle<InputEvent>(self))
            e->delta = *value;
    }

#define EVENT_FIELD(Name, field, Type)                                                             \
    Type Event_Get_Custom_Prop##Name(ScriptingObject* self)                                        \
    {                                                                                              \
        InputEvent* e = Handle<InputEvent>(self);                                                  \
        return e != nullptr ? Type(e->field) : Type();                                             \
    }                                                                                              \
    void Event_Set_Custom_Prop##Name(ScriptingObject* self, Type value)                            \
    {                                                                                              \
        if (InputEvent* e = Handle<InputEvent>(self))                                              \
            e->field = decltype(e->field)(value);                                                  \
    }

    EVENT_FIELD(Button, button, int)
    EVENT_FIELD(Modifiers, modifiers, int)
    EVENT_FIELD(Pressure, pressure, float)
    EVENT_FIELD(ClickCount, clickCount, int)
    EVENT_FIELD(Character, character, UInt16)
    EVENT_FIELD(KeyCode, keyCode, int)
#undef EVENT_FIELD

    ScriptingString* Event_Get_Custom_PropCommandName(ScriptingObject* self)
    {
        InputEvent* e = Handle<InputEvent>(self);
        if (e == nullptr)
            return nullptr;
        return CreateScriptingString(e->GetCommandName() != nullptr ? e->GetCommandName() : "");
    }

    // A null name clears it.
    void Event_Set_Custom_PropCommandName(ScriptingObject* self, ScriptingString* value)
    {
        InputEvent* e = Handle<InputEvent>(self);
        if (e == nullptr)
            return;
        if (value == nullptr)
            e->SetCommandName(nullptr);
        else
            e->SetCommandName(ScriptingStringToStdString(value).c_str());
    }

    void Event_CUSTOM_Internal_SetNativeEvent(void* ptr)
    {
        if (GUIState* state = State())
            if (ptr != nullptr)
                state->currentEvent = static_cast<InputEvent*>(ptr);
    }

    void Event_CUSTOM_Use(ScriptingObject* self)
    {
        if (InputEvent* e = Handle<InputEvent>(self))
            e->type = InputEvent::kUsed;
    }

    // ---- VireoEngine.GUI ----

    void GUI_CUSTOM_INTERNAL_get_color(ColorRGBAf* value) { if (GUIState* s = State()) *value = s->color; }
    void GUI_CUSTOM_INTERNAL_set_color(const ColorRGBAf* value) { if (GUIState* s = State()) s->color = *value; }
    void GUI_CUSTOM_INTERNAL_get_backgroundColor(ColorRGBAf* value) { if (GUIState* s = State()) *value = s->backgroundColor; }
    void GUI_CUSTOM_INTERNAL_set_backgroundColor(const ColorRGBAf* value) { if (GUIState* s = State()) s->backgroundColor = *value; }
    void GUI_CUSTOM_INTERNAL_get_contentColor(ColorRGBAf* value) { if (GUIState* s = State()) *value = s->contentColor; }
    void GUI_CUSTOM_INTERNAL_set_contentColor(const ColorRGBAf* value) { if (GUIState* s = State()) s->contentColor = *value; }
    ScriptingBool GUI_Get_Custom_PropChanged() { GUIState* s = State(); return s != nullptr && s->changed; }
    void GUI_Set_Custom_PropChanged(ScriptingBool value) { if (GUIState* s = State()) s->changed = value != 0; }
    ScriptingBool GUI_Get_Custom_PropEnabled() { GUIState* s = State(); return s == nullptr || s->enabled; }
    void GUI_Set_Custom_PropEnabled(ScriptingBool value) { if (GUIState* s = State()) s->enabled = value != 0; }
    int GUI_Get_Custom_PropDepth() { GUIState* s = State(); return s != nullptr ? s->depth : 0; }
    void GUI_Set_Custom_PropDepth(int value) { if (GUIState* s = State()) s->depth = value; }

    ScriptingString* GUI_CUSTOM_Internal_GetTooltip()
    {
        GUIState* s = State();
        return s != nullptr ? UTF16ToScripting(s->GetTooltip()) : nullptr;
    }

    ScriptingString* GUI_CUSTOM_Internal_GetMouseTooltip()
    {
        GUIState* s = State();
        return s != nullptr ? UTF16ToScripting(s->GetMouseTooltip()) : nullptr;
    }

    void GUI_CUSTOM_Internal_SetTooltip(ScriptingString* value)
    {
        GUIState* s = State();
        if (s == nullptr)
            return;
        UTF16String text;
        AssignString(text, reinterpret_cast<MonoString*>(value));
        s->SetMouseTooltip(text);
        s->SetKeyboardTooltip(text);
    }

    void GUI_CUSTOM_INTERNAL_CALL_DoLabel(const Rectf* position, ScriptingObject* content, GUIStyle* style)
    {
        GUIState* s = State();
        if (s != nullptr && style != nullptr)
            DoLabel(*s, *position, ScriptingGUIContentToTempNative(content), *style);
    }

    ScriptingBool GUI_CUSTOM_INTERNAL_CALL_DoButton(const Rectf* position, ScriptingObject* content, GUIStyle* style)
    {
        GUIState* s = State();
        return s != nullptr && style != nullptr && DoButton(*s, *position, ScriptingGUIContentToTempNative(content), *style);
    }

    ScriptingBool GUI_CUSTOM_INTERNAL_CALL_DoToggle(const Rectf* position, int id, ScriptingBool value, ScriptingObject* content,
                                                    GUIStyle* style)
    {
        GUIState* s = State();
        if (s == nullptr || style == nullptr)
            return value;
        return DoToggle(*s, *position, id, value != 0, ScriptingGUIContentToTempNative(content), *style);
    }

    void GUI_CUSTOM_InitializeGUIClipTexture() { InitializeGUIClipTexture(); }

    ScriptingObject* GUI_Get_Custom_PropBlendMaterial()
    {
        Vireo::Material* material = GetGUIBlendMaterial();
        return material != nullptr ? ObjectToScriptingObject(material) : nullptr;
    }

    ScriptingObject* GUI_Get_Custom_PropBlitMaterial()
    {
        Vireo::Material* material = GetGUIBlitMaterial();
        return material != nullptr ? ObjectToScriptingObject(material) : nullptr;
    }

    void GUI_CUSTOM_SetNextControlName(ScriptingString* name)
    {
        if (GUIState* s = State())
        {
            const std::string text = name != nullptr ? ScriptingStringToStdString(name) : std::string();
            s->SetNextControlName(name != nullptr ? text.c_str() : nullptr);
        }
    }

    ScriptingString* GUI_CUSTOM_GetNameOfFocusedControl()
    {
        GUIState* s = State();
        return CreateScriptingString(s != nullptr ? s->GetNameOfFocusedControl() : std::string());
    }

    void GUI_CUSTOM_FocusControl(ScriptingString* name)
    {
        if (GUIState* s = State())
            s->FocusControl(name != nullptr ? ScriptingStringToStdString(name) : std::string());
    }

    ScriptingBool GUI_Get_Custom_PropUsePageScrollbars() { return true; }
    void GUI_CUSTOM_InternalRepaintEditorWindow() {}

    // ---- VireoEngine.GUIClip ----

    void GUIClip_CUSTOM_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset, const Vector2f* renderOffset,
                                           ScriptingBool resetOffset)
    {
        if (GUIState* s = State())
            if (s->currentEvent != nullptr)
                s->clip.Push(*s->currentEvent, *screenRect, *scrollOffset, *renderOffset, resetOffset != 0);
    }

    void GUIClip_CUSTOM_Pop()
    {
        if (GUIState* s = State())
            if (s->currentEvent != nullptr)
                s->clip.Pop(*s->currentEvent);
    }

    void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2(Vector2f* point) { if (GUIState* s = State()) *point = s->clip.Unclip(*point); }
    void GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2(Vector2f* point) { if (GUIState* s = State()) *point = s->clip.Clip(*point); }
    void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect(Rectf* rect) { if (GUIState* s = State()) *rect = s->clip.Unclip(*rect); }

    void GUIClip_CUSTOM_GetMatrix(Matrix4x4f* result)
    {
        GUIState* s = State();
        if (s != nullptr)
            *result = s->clip.GetMatrix();
        else
            result->SetIdentity();
    }

    void GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix(const Matrix4x4f* matrix)
    {
        if (GUIState* s = State())
            if (s->currentEvent != nullptr)
                s->clip.SetMatrix(*s->currentEvent, *matrix);
    }

    // ---- VireoEngine.GUISettings ----

    float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed() { return 2.0F; }

    // ---- VireoEngine.GUIStyleState ----

    void GUIStyleState_CUSTOM_Init(ScriptingObject* self) { NativeRecord(self) = new GUIStyleState(); }

    void GUIStyleState_CUSTOM_Cleanup(ScriptingObject* self)
    {
        delete static_cast<GUIStyleState*>(NativeRecord(self));
        NativeRecord(self) = nullptr;
    }

    ScriptingObject* GUIStyleState_CUSTOM_GetBackgroundInternal(ScriptingObject* self)
    {
        GUIStyleState* state = Handle<GUIStyleState>(self);
        Texture2D* texture = state != nullptr ? state->background.Get() : nullptr;
        return texture != nullptr ? ObjectToScriptingObject(texture) : nullptr;
    }

    void GUIStyleState_CUSTOM_INTERNAL_set_textColor(ScriptingObject* self, const ColorRGBAf* value)
    {
        if (GUIStyleState* state = Handle<GUIStyleState>(self))
            state->textColor = *value;
    }

    // ---- VireoEngine.RectOffset (the arithmetic; the fields are beside the record) ----

    int RectOffset_Get_Custom_PropHorizontal(ScriptingObject* self)
    {
        RectOffset* r = Handle<RectOffset>(self);
        return r != nullptr ? r->left + r->right : 0;
    }

    int RectOffset_Get_Custom_PropVertical(ScriptingObject* self)
    {
        RectOffset* r = Handle<RectOffset>(self);
        return r != nullptr ? r->top + r->bottom : 0;
    }

    // Rect results come back by value (two SSE registers on x86-64), as the runtime expects.
    Rectf RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptingObject* self, const Rectf* rect)
    {
        RectOffset* r = Handle<RectOffset>(self);
        if (r == nullptr)
            return Rectf();
        return Rectf(rect->x - float(r->left), rect->y - float(r->top), rect->width + float(r->left + r->right),
                     rect->height + float(r->top + r->bottom));
    }

    Rectf RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingObject* self, const Rectf* rect)
    {
        RectOffset* r = Handle<RectOffset>(self);
        if (r == nullptr)
            return Rectf();
        return Rectf(rect->x + float(r->left), rect->y + float(r->top), rect->width - float(r->left + r->right),
                     rect->height - float(r->top + r->bottom));
    }

    // ---- VireoEngine.GUIStyle ----

    void GUIStyle_CUSTOM_Init(ScriptingObject* self) { NativeRecord(self) = new GUIStyle(); }

    void GUIStyle_CUSTOM_Cleanup(ScriptingObject* self)
    {
        delete static_cast<GUIStyle*>(NativeRecord(self));
        NativeRecord(self) = nullptr;
    }

    ScriptingString* GUIStyle_Get_Custom_PropName(ScriptingObject* self)
    {
        GUIStyle* style = Handle<GUIStyle>(self);
        return style != nullptr ? CreateScriptingString(style->m_Name) : nullptr;
    }

    void GUIStyle_Set_Custom_PropName(ScriptingObject* self, ScriptingString* value)
    {
        if (GUIStyle* style = Handle<GUIStyle>(self))
            style->m_Name = value != nullptr ? ScriptingStringToStdString(value) : std::string();
    }

    // Indexes the managed fronts never pass answer null, never an address past the record.
    void* GUIStyle_CUSTOM_GetStyleStatePtr(ScriptingObject* self, int index)
    {
        GUIStyle* style = Handle<GUIStyle>(self);
        return style != nullptr && index >= 0 && index < 8 ? &style->GetState(index) : nullptr;
    }

    void* GUIStyle_CUSTOM_GetRectOffsetPtr(ScriptingObject* self, int index)
    {
        GUIStyle* style = Handle<GUIStyle>(self);
        return style != nullptr && index >= 0 && index < 4 ? &style->GetRectOffset(index) : nullptr;
    }

    void GUIStyle_CUSTOM_AssignRectOffset(ScriptingObject* self, int index, void* source)
    {
        GUIStyle* style = Handle<GUIStyle>(self);
        if (style != nullptr && source != nullptr && index >= 0 && index < 4)
            style->GetRectOffset(index) = *static_cast<const RectOffset*>(source);
    }

    int GUIStyle_Get_Custom_PropImagePosition(ScriptingObject* self)
    {
        GUIStyle* style = Handle<GUIStyle>(self);
        return style != nullptr ? style->m_ImagePosition : 0;
    }

#define STYLE_FIELD(Name, field, Type)                                                             \
    Type GUIStyle_Get_Custom_Prop##Name(ScriptingObject* self)                                     \
    {                                                                                              \
        GUIStyle* style = Handle<GUIStyle>(self);                                                  \
        return style != nullptr ? Type(style->field) : Type();                                     \
    }                                                                                              \
    void GUIStyle_Set_Custom_Prop##Name(ScriptingObject* self, Type value)                         \
    {                                                                                              \
        if (GUIStyle* style = Handle<GUIStyle>(self))                                              \
            style->field = decltype(style->field)(value);                                          \
    }

    STYLE_FIELD(WordWrap, m_WordWrap, ScriptingBool)
    STYLE_FIELD(FixedWidth, m_FixedWidth, float)
    STYLE_FIELD(FixedHeight, m_FixedHeight, float)
    STYLE_FIELD(StretchWidth, m_StretchWidth, ScriptingBool)
    STYLE_FIELD(StretchHeight, m_StretchHeight, ScriptingBool)
#undef STYLE_FIELD

    void GUIStyle_Set_Custom_PropFontStyle(ScriptingObject* self, int value)
    {
        if (GUIStyle* style = Handle<GUIStyle>(self))
            style->m_FontStyle = value;
    }

    void GUIStyle_CUSTOM_INTERNAL_get_contentOffset(ScriptingObject* self, Vector2f* value)
    {
        if (GUIStyle* style = Handle<GUIStyle>(self))
            *value = style->m_ContentOffset;
    }

    void GUIStyle_CUSTOM_INTERNAL_set_contentOffset(ScriptingObject* self, const Vector2f* value)
    {
        if (GUIStyle* style = Handle<GUIStyle>(self))
            style->m_ContentOffset = *value;
    }

    void GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset(ScriptingObject* self, const Vector2f* value)
    {
        if (GUIStyle* style = Handle<GUIStyle>(self))
            style->m_ClipOffset = *value;
    }

    ScriptingObject* GUIStyle_CUSTOM_GetFontInternal(ScriptingObject* self)
    {
        GUIStyle* style = Handle<GUIStyle>(self);
        Font* font = style != nullptr ? style->m_Font.Get() : nullptr;
        return font != nullptr ? ObjectToScriptingObject(font) : nullptr;
    }

    float GUIStyle_CUSTOM_Internal_GetLineHeight(GUIStyle* style) { return style != nullptr ? style->GetLineHeight() : 0.0F; }

    void GUIStyle_CUSTOM_SetDefaultFont(ScriptingObject* font) { GUIStyle::SetDefaultFont(ScriptingObjectToNative<Font>(font)); }

    void GUIStyle_CUSTOM_Internal_Draw(ScriptingObject* content, Internal_DrawArguments* arguments)
    {
        GUIState* s = State();
        if (s == nullptr || arguments->target == nullptr || !DrawArgumentsMatch())
            return;
        arguments->target->Draw(*s, arguments->position, ScriptingGUIContentToTempNative(content), arguments->isHover != 0,
                                arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0);
    }

    void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(GUIStyle* style, const Rectf* position, ScriptingObject* content,
                                                      int controlID, ScriptingBool on)
    {
        GUIState* s = State();
        if (s != nullptr && style != nullptr)
            style->DrawControl(*s, *position, ScriptingGUIContentToTempNative(content), controlID, on != 0);
    }

    float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
    {
        GUIManager* manager = GetGUIManagerPtr();
        return manager != nullptr ? manager->GetLastEventTime() : 0.0F;
    }

    void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(GUIStyle* style, const Rectf* position, ScriptingObject* content,
                                                           int pos, const ColorRGBAf* cursorColor)
    {
        GUIState* s = State();
        if (s != nullptr && style != nullptr)
            style->DrawCursor(*s, *position, ScriptingGUIContentToTempNative(content), pos, *cursorColor);
    }

    void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(ScriptingObject* content, Internal_DrawWithTextSelectionArguments* a)
    {
        GUIState* s = State();
        if (s == nullptr || a->target == nullptr || !DrawWithTextSelectionArgumentsMatch())
            return;
        a->target->DrawWithTextSelection(*s, a->position, ScriptingGUIContentToTempNative(content), a->isHover != 0,
                                         a->isActive != 0, a->on != 0, a->hasKeyboardFocus != 0,
                                         a->drawSelectionAsComposition != 0, a->firstPos, a->lastPos, a->cursorColor,
                                         a->selectionColor);
    }

    void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(GUIStyle* style, const Rectf* position,
                                                                       ScriptingObject* content, int index, Vector2f* result)
    {
        GUIState* s = State();
        *result = s != nullptr && style != nullptr
                      ? style->GetCursorPixelPosition(*s, *position, ScriptingGUIContentToTempNative(content), index)
                      : Vector2f(0.0F, 0.0F);
    }

    int GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(GUIStyle* style, const Rectf* position,
                                                                    ScriptingObject* content, const Vector2f* point)
    {
        GUIState* s = State();
        return s != nullptr && style != nullptr
                   ? style->GetCursorStringIndex(*s, *position, ScriptingGUIContentToTempNative(content), *point)
                   : 0;
    }

    // Everything the automatic layout reads of a style, in one call instead of one a field.
    void GUIStyle_CUSTOM_Internal_GetLayoutMetrics(GUIStyle* style, Internal_LayoutMetrics* metrics)
    {
        *metrics = Internal_LayoutMetrics();
        if (style == nullptr || !LayoutMetricsMatch())
            return;
        const RectOffset& margin = style->GetRectOffset(1);
        const RectOffset& padding = style->GetRectOffset(2);
        metrics->marginLeft = margin.left;
        metrics->marginRight = margin.right;
        metrics->marginTop = margin.top;
        metrics->marginBottom = margin.bottom;
        metrics->paddingLeft = padding.left;
        metrics->paddingRight = padding.right;
        metrics->paddingTop = padding.top;
        metrics->paddingBottom = padding.bottom;
        metrics->fixedWidth = style->m_FixedWidth;
        metrics->fixedHeight = style->m_FixedHeight;
        metrics->stretchWidth = style->m_StretchWidth ? 1 : 0;
        metrics->stretchHeight = style->m_StretchHeight ? 1 : 0;
        metrics->wordWrap = style->m_WordWrap ? 1 : 0;
        metrics->imagePosition = style->m_ImagePosition;
    }

    void GUIStyle_CUSTOM_Internal_CalcSize(GUIStyle* style, ScriptingObject* content, Vector2f* result)
    {
        GUIState* s = State();
        *result = s != nullptr && style != nullptr ? style->CalcSize(*s, ScriptingGUIContentToTempNative(content))
                                                   : Vector2f(0.0F, 0.0F);
    }

    float GUIStyle_CUSTOM_Internal_CalcHeight(GUIStyle* style, ScriptingObject* content, float width)
    {
        GUIState* s = State();
        return s != nullptr && style != nullptr ? style->CalcHeight(*s, ScriptingGUIContentToTempNative(content), width) : 0.0F;
    }

    void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(GUIStyle* style, ScriptingObject* content, float* minWidth, float* maxWidth)
    {
        GUIState* s = State();
        *minWidth = *maxWidth = 0.0F;
        if (s != nullptr && style != nullptr)
            style->CalcMinMaxWidth(*s, ScriptingGUIContentToTempNative(content), *minWidth, *maxWidth);
    }

    // ---- VireoEngine.GUIUtility ----

    int GUIUtility_CUSTOM_GetControlID(int hint, int focus)
    {
        GUIState* s = State();
        return s != nullptr ? s->GetControlID(hint, focus) : 0;
    }

    int GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focus, const Rectf* rect)
    {
        GUIState* s = State();
        return s != nullptr ? s->GetControlID(hint, focus, rect) : 0;
    }

    int GUIUtility_CUSTOM_GetPermanentControlID()
    {
        GUIState* s = State();
        return s != nullptr ? s->global->nextControlID++ : 0;
    }

    int GUIUtility_CUSTOM_Internal_GetHotControl() { GUIState* s = State(); return s != nullptr ? s->global->hotControl : 0; }
    void GUIUtility_CUSTOM_Internal_SetHotControl(int value) { if (GUIState* s = State()) s->global->hotControl = value; }
    int GUIUtility_Get_Custom_PropKeyboardControl() { GUIState* s = State(); return s != nullptr ? s->keyboardControl : 0; }
    void GUIUtility_Set_Custom_PropKeyboardControl(int value) { if (GUIState* s = State()) s->keyboardControl = value; }
    ScriptingBool GUIUtility_Get_Custom_PropMouseUsed() { GUIState* s = State(); return s != nullptr && s->mouseUsed; }
    void GUIUtility_Set_Custom_PropMouseUsed(ScriptingBool value) { if (GUIState* s = State()) s->mouseUsed = value != 0; }
    // No window list exists yet, so there is never a modal window.
    ScriptingBool GUIUtility_Get_Custom_PropHasModalWindow()
    {
        GUIState* s = State();
        return s != nullptr && s->windows != nullptr && s->windows->HasModalWindow();
    }

    // ---- Windows. ----

    unsigned PinGUIObject(ScriptingObject* object)
    {
        return object != nullptr ? mono_gchandle_new(ToMono(object), 0) : 0;
    }

    // A Rect result comes back by value (in two SSE registers on x86-64), as the runtime expects.
    Rectf DeclareWindow(int id, const Rectf* clientRect, ScriptingObject* function, ScriptingObject* title,
                        ScriptingObject* style, ScriptingObject* skin, bool forceRect, bool modal)
    {
        GUIState* s = State();
        if (s == nullptr)
            return *clientRect;
        const GUIContent& content = ScriptingGUIContentToTempNative(title);
        const GUIStyle* nativeStyle = style != nullptr ? static_cast<const GUIStyle*>(NativeRecord(style)) : nullptr;
        GUIWindowList& windows = GetOrCreateWindowList(*s);
        return windows.DoWindow(*s, id, *clientRect, content, forceRect, modal, PinGUIObject(function), PinGUIObject(skin),
                                nativeStyle != nullptr ? PinGUIObject(style) : 0, nativeStyle);
    }

    Rectf GUI_CUSTOM_INTERNAL_CALL_DoWindow(int id, const Rectf* clientRect, ScriptingObject* function, ScriptingObject* title,
                                            ScriptingObject* style, ScriptingObject* skin, ScriptingBool forceRectOnLayout)
    {
        return DeclareWindow(id, clientRect, function, title, style, skin, forceRectOnLayout != 0, false);
    }

    Rectf GUI_CUSTOM_INTERNAL_CALL_DoModalWindow(int id, const Rectf* clientRect, ScriptingObject* function,
                                                 ScriptingObject* title, ScriptingObject* style, ScriptingObject* skin)
    {
        return DeclareWindow(id, clientRect, function, title, style, skin, true, true);
    }

    void GUI_CUSTOM_INTERNAL_CALL_DragWindow(const Rectf* position)
    {
        GUIState* s = State();
        if (s == nullptr || s->windows == nullptr)
        {
            ErrorString("Dragwindow can only be called within a window callback");
            return;
        }
        s->windows->DragWindow(*s, *position);
    }

    void GUI_CUSTOM_BringWindowToFront(int id)
    {
        if (GUIState* s = State())
            if (s->windows != nullptr)
                s->windows->BringToFront(id);
    }

    void GUI_CUSTOM_BringWindowToBack(int id)
    {
        if (GUIState* s = State())
            if (s->windows != nullptr)
                s->windows->BringToBack(id);
    }

    void GUI_CUSTOM_FocusWindow(int id)
    {
        if (GUIState* s = State())
            if (s->windows != nullptr)
                s->windows->FocusWindow(id);
    }

    void GUI_CUSTOM_UnfocusWindow() { GUI_CUSTOM_FocusWindow(-1); }

    void GUI_CUSTOM_Internal_BeginWindows()
    {
        if (GUIState* s = State())
            if (s->windows != nullptr)
                s->windows->BeginWindows(*s, false, true);
    }

    void GUI_CUSTOM_Internal_EndWindows()
    {
        if (GUIState* s = State())
            if (s->windows != nullptr)
                s->windows->EndWindows(*s, true);
    }

    Rectf GUILayoutUtility_CUSTOM_Internal_GetWindowRect(int windowID)
    {
        GUIState* s = State();
        return s != nullptr && s->windows != nullptr ? s->windows->GetWindowRect(windowID) : Rectf();
    }

    void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int windowID, const Rectf* rect)
    {
        GUIState* s = State();
        if (s != nullptr && s->windows != nullptr)
            s->windows->MoveWindow(windowID, *rect);
    }

    // What a laid-out control asks before it reserves its rectangle, in one call: -1 outside
    // OnGUI, else the event's type as its type property gives it, and on a layout event the
    // style's layout metrics as well.
    int GUILayoutUtility_CUSTOM_Internal_GetReserveEventType(ScriptingObject* event, GUIStyle* style,
                                                             Internal_LayoutMetrics* metrics)
    {
        GUIState* s = State();
        if (s == nullptr || s->callDepth <= 0)
            return -1;
        const int type = Event_Get_Custom_PropType(event);
        if (type == InputEvent::kLayout)
            GUIStyle_CUSTOM_Internal_GetLayoutMetrics(style, metrics);
        return type;
    }
    ScriptingBool GUIUtility_Get_Custom_PropTextFieldInput() { return GetInputManager().GetTextFieldInput(); }
    void GUIUtility_Set_Custom_PropTextFieldInput(ScriptingBool value) { GetInputManager().SetTextFieldInput(value != 0); }
    int GUIUtility_CUSTOM_Internal_GetGUIDepth() { GUIState* s = State(); return s != nullptr ? s->callDepth : 0; }

    void GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent(ScriptingBool value)
    {
        if (GUIManager* manager = GetGUIManagerPtr())
            manager->SetDidGUIWindowsEatLastEvent(value != 0);
    }

    void GUIUtility_CUSTOM_Internal_ExitGUI() {}
    void GUIUtility_CUSTOM_UpdateUndoName() {}

    // Slot 0 is the built-in game skin, looked up again once the object is gone; 1 and 2 are
    // never filled, and numbers outside the table answer null.
    ScriptingObject* GUIUtility_CUSTOM_Internal_LoadSkin(int skinNo, ScriptingObject* type)
    {
        (void)type;
        static int skins[3] = {0, 0, 0};
        if (skinNo < 0 || skinNo > 2)
            return nullptr;
        PPtr<Object> slot0;
        slot0.SetInstanceID(skins[0]);
        if (skins[0] == 0 || slot0.Get() == nullptr)
        {
            DefaultResources* resources = GetDefaultResourcesPtr();
            Object* skin = resources != nullptr ? resources->GetResource(ClassID_MonoBehaviour, "GameSkin/GameSkin.guiskin") : nullptr;
            skins[0] = skin != nullptr ? skin->GetInstanceID() : 0;
        }
        PPtr<Object> slot;
        slot.SetInstanceID(skins[skinNo]);
        Object* object = slot.Get();
        return object != nullptr ? ObjectToScriptingObject(object) : nullptr;
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__Init, Event_CUSTOM_Init)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__InitCopy, Event_CUSTOM_InitCopy)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__InitPtr, Event_CUSTOM_InitPtr)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__Cleanup, Event_CUSTOM_Cleanup)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__get_rawType, Event_Get_Custom_PropRawType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__get_type, Event_Get_Custom_PropType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__set_type, Event_Set_Custom_PropType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__GetTypeForControl, Event_CUSTOM_GetTypeForControl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__Internal_GetMousePosition, Event_CUSTOM_Internal_GetMousePosition)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__INTERNAL_CALL_Internal_SetMousePosition, Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__Internal_GetMouseDelta, Event_CUSTOM_Internal_GetMouseDelta)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__INTERNAL_CALL_Internal_SetMouseDelta, Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__get_button, Event_Get_Custom_PropButton)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__set_button, Event_Set_Custom_PropButton)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__get_modifiers, Event_Get_Custom_PropModifiers)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__set_modifiers, Event_Set_Custom_PropModifiers)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__get_pressure, Event_Get_Custom_PropPressure)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__set_pressure, Event_Set_Custom_PropPressure)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__get_clickCount, Event_Get_Custom_PropClickCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__set_clickCount, Event_Set_Custom_PropClickCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__get_character, Event_Get_Custom_PropCharacter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__set_character, Event_Set_Custom_PropCharacter)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__get_commandName, Event_Get_Custom_PropCommandName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__set_commandName, Event_Set_Custom_PropCommandName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__get_keyCode, Event_Get_Custom_PropKeyCode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__set_keyCode, Event_Set_Custom_PropKeyCode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__Internal_SetNativeEvent, Event_CUSTOM_Internal_SetNativeEvent)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Event__Use, Event_CUSTOM_Use)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_get_color, GUI_CUSTOM_INTERNAL_get_color)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_set_color, GUI_CUSTOM_INTERNAL_set_color)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_get_backgroundColor, GUI_CUSTOM_INTERNAL_get_backgroundColor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_set_backgroundColor, GUI_CUSTOM_INTERNAL_set_backgroundColor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_get_contentColor, GUI_CUSTOM_INTERNAL_get_contentColor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_set_contentColor, GUI_CUSTOM_INTERNAL_set_contentColor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__get_changed, GUI_Get_Custom_PropChanged)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__set_changed, GUI_Set_Custom_PropChanged)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__get_enabled, GUI_Get_Custom_PropEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__set_enabled, GUI_Set_Custom_PropEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__get_depth, GUI_Get_Custom_PropDepth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__set_depth, GUI_Set_Custom_PropDepth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__Internal_GetTooltip, GUI_CUSTOM_Internal_GetTooltip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__Internal_GetMouseTooltip, GUI_CUSTOM_Internal_GetMouseTooltip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__Internal_SetTooltip, GUI_CUSTOM_Internal_SetTooltip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_CALL_DoLabel, GUI_CUSTOM_INTERNAL_CALL_DoLabel)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_CALL_DoButton, GUI_CUSTOM_INTERNAL_CALL_DoButton)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_CALL_DoToggle, GUI_CUSTOM_INTERNAL_CALL_DoToggle)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_CALL_DoWindow, GUI_CUSTOM_INTERNAL_CALL_DoWindow)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_CALL_DoModalWindow, GUI_CUSTOM_INTERNAL_CALL_DoModalWindow)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__INTERNAL_CALL_DragWindow, GUI_CUSTOM_INTERNAL_CALL_DragWindow)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__BringWindowToFront, GUI_CUSTOM_BringWindowToFront)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__BringWindowToBack, GUI_CUSTOM_BringWindowToBack)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__FocusWindow, GUI_CUSTOM_FocusWindow)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__UnfocusWindow, GUI_CUSTOM_UnfocusWindow)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__Internal_BeginWindows, GUI_CUSTOM_Internal_BeginWindows)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__Internal_EndWindows, GUI_CUSTOM_Internal_EndWindows)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__InitializeGUIClipTexture, GUI_CUSTOM_InitializeGUIClipTexture)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__get_blendMaterial, GUI_Get_Custom_PropBlendMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__get_blitMaterial, GUI_Get_Custom_PropBlitMaterial)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__SetNextControlName, GUI_CUSTOM_SetNextControlName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__GetNameOfFocusedControl, GUI_CUSTOM_GetNameOfFocusedControl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__FocusControl, GUI_CUSTOM_FocusControl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__get_usePageScrollbars, GUI_Get_Custom_PropUsePageScrollbars)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUI__InternalRepaintEditorWindow, GUI_CUSTOM_InternalRepaintEditorWindow)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIClip__INTERNAL_CALL_Push, GUIClip_CUSTOM_INTERNAL_CALL_Push)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIClip__Pop, GUIClip_CUSTOM_Pop)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIClip__INTERNAL_CALL_Unclip_Vector2, GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIClip__INTERNAL_CALL_Clip_Vector2, GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIClip__INTERNAL_CALL_Unclip_Rect, GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIClip__GetMatrix, GUIClip_CUSTOM_GetMatrix)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIClip__INTERNAL_CALL_SetMatrix, GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUISettings__Internal_GetCursorFlashSpeed, GUISettings_CUSTOM_Internal_GetCursorFlashSpeed)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyleState__Init, GUIStyleState_CUSTOM_Init)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyleState__Cleanup, GUIStyleState_CUSTOM_Cleanup)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyleState__GetBackgroundInternal, GUIStyleState_CUSTOM_GetBackgroundInternal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyleState__INTERNAL_set_textColor, GUIStyleState_CUSTOM_INTERNAL_set_textColor)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__get_horizontal, RectOffset_Get_Custom_PropHorizontal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__get_vertical, RectOffset_Get_Custom_PropVertical)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__INTERNAL_CALL_Add, RectOffset_CUSTOM_INTERNAL_CALL_Add)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RectOffset__INTERNAL_CALL_Remove, RectOffset_CUSTOM_INTERNAL_CALL_Remove)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Init, GUIStyle_CUSTOM_Init)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Cleanup, GUIStyle_CUSTOM_Cleanup)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__get_name, GUIStyle_Get_Custom_PropName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__set_name, GUIStyle_Set_Custom_PropName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__GetStyleStatePtr, GUIStyle_CUSTOM_GetStyleStatePtr)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__GetRectOffsetPtr, GUIStyle_CUSTOM_GetRectOffsetPtr)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__AssignRectOffset, GUIStyle_CUSTOM_AssignRectOffset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__get_imagePosition, GUIStyle_Get_Custom_PropImagePosition)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__get_wordWrap, GUIStyle_Get_Custom_PropWordWrap)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__set_wordWrap, GUIStyle_Set_Custom_PropWordWrap)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__INTERNAL_get_contentOffset, GUIStyle_CUSTOM_INTERNAL_get_contentOffset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__INTERNAL_set_contentOffset, GUIStyle_CUSTOM_INTERNAL_set_contentOffset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__INTERNAL_set_Internal_clipOffset, GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__get_fixedWidth, GUIStyle_Get_Custom_PropFixedWidth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__get_fixedHeight, GUIStyle_Get_Custom_PropFixedHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__set_fixedHeight, GUIStyle_Set_Custom_PropFixedHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__get_stretchWidth, GUIStyle_Get_Custom_PropStretchWidth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__set_stretchWidth, GUIStyle_Set_Custom_PropStretchWidth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__get_stretchHeight, GUIStyle_Get_Custom_PropStretchHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__set_stretchHeight, GUIStyle_Set_Custom_PropStretchHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__set_fontStyle, GUIStyle_Set_Custom_PropFontStyle)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__GetFontInternal, GUIStyle_CUSTOM_GetFontInternal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Internal_GetLineHeight, GUIStyle_CUSTOM_Internal_GetLineHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__SetDefaultFont, GUIStyle_CUSTOM_SetDefaultFont)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Internal_Draw, GUIStyle_CUSTOM_Internal_Draw)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__INTERNAL_CALL_Internal_Draw2, GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Internal_GetCursorFlashOffset, GUIStyle_CUSTOM_Internal_GetCursorFlashOffset)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__INTERNAL_CALL_Internal_DrawCursor, GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Internal_DrawWithTextSelection, GUIStyle_CUSTOM_Internal_DrawWithTextSelection)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__INTERNAL_CALL_Internal_GetCursorPixelPosition, GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__INTERNAL_CALL_Internal_GetCursorStringIndex, GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Internal_GetLayoutMetrics, GUIStyle_CUSTOM_Internal_GetLayoutMetrics)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Internal_CalcSize, GUIStyle_CUSTOM_Internal_CalcSize)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Internal_CalcHeight, GUIStyle_CUSTOM_Internal_CalcHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIStyle__Internal_CalcMinMaxWidth, GUIStyle_CUSTOM_Internal_CalcMinMaxWidth)

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__GetControlID, GUIUtility_CUSTOM_GetControlID)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__INTERNAL_CALL_Internal_GetNextControlID2, GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__GetPermanentControlID, GUIUtility_CUSTOM_GetPermanentControlID)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__Internal_GetHotControl, GUIUtility_CUSTOM_Internal_GetHotControl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__Internal_SetHotControl, GUIUtility_CUSTOM_Internal_SetHotControl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__get_keyboardControl, GUIUtility_Get_Custom_PropKeyboardControl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__set_keyboardControl, GUIUtility_Set_Custom_PropKeyboardControl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__get_mouseUsed, GUIUtility_Get_Custom_PropMouseUsed)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__set_mouseUsed, GUIUtility_Set_Custom_PropMouseUsed)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__get_hasModalWindow, GUIUtility_Get_Custom_PropHasModalWindow)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUILayoutUtility__Internal_GetWindowRect, GUILayoutUtility_CUSTOM_Internal_GetWindowRect)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUILayoutUtility__INTERNAL_CALL_Internal_MoveWindow,
                             GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUILayoutUtility__Internal_GetReserveEventType,
                             GUILayoutUtility_CUSTOM_Internal_GetReserveEventType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__get_textFieldInput, GUIUtility_Get_Custom_PropTextFieldInput)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__set_textFieldInput, GUIUtility_Set_Custom_PropTextFieldInput)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__Internal_GetGUIDepth, GUIUtility_CUSTOM_Internal_GetGUIDepth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__SetDidGUIWindowsEatLastEvent, GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__Internal_ExitGUI, GUIUtility_CUSTOM_Internal_ExitGUI)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__UpdateUndoName, GUIUtility_CUSTOM_UpdateUndoName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__Internal_LoadSkin, GUIUtility_CUSTOM_Internal_LoadSkin)
