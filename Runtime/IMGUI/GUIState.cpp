/*
 * Keeps the state that GUI controls share while one event is handled, and maps between screen and
 * clip coordinates. The clip stack remembers the absolute mouse position in BeginFrame; later
 * Push, Pop and SetMatrix calls recompute the event's mouse values, the visible area and, on
 * repaint, the device matrices from the top entry. Between BeginScriptGUI and EndScriptGUI,
 * GetControlID takes IDs from the running script's state and gathers the neighbours Tab needs.
 * GetEventTypeForControl then filters the event per control by enabled state, clipping and hot
 * control.
 */
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"

#include <cmath>
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptGUIState.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The root's scroll offset of 10000 cancels this corner of -10000, so root coordinates equal
    // screen coordinates while positions down to -10000 are still inside.
    const Rectf kRootRect(-10000.0F, -10000.0F, 40000.0F, 40000.0F);

    // A point through the matrix with the homogeneous divide; a divisor too close to 0 gives 0.
    Vector2f Transform(const Matrix4x4f& m, const Vector2f& p)
    {
        const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
        const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
        const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
        if (std::fabs(w) <= 1e-7F)
            return Vector2f(0.0F, 0.0F);
        return Vector2f(x / w, y / w);
    }

    GUIState* gGUIState = nullptr;
    GUIGlobalState* gGUIGlobalState = nullptr;
}

GUIClipStack::GUIClipStack() : m_MouseInside(false)
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

void GUIClipStack::BeginFrame(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    // The previous position is rebuilt from the delta, so both points can be converted again
    // whenever the clip or matrix changes.
    m_AbsoluteLastMousePosition = event.mousePosition - event.delta;
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Stack.clear();
    GUIClipEntry root;
    root.physicalRect = kRootRect;
    root.screenRect = kRootRect;
    root.scrollOffset = Vector2f(10000.0F, 10000.0F);
    m_Stack.push_back(root);
    Apply(event);
}

void GUIClipStack::EndFrame(InputEvent& event)
{
    // Imbalance is not reported once the event is used or ignored. Surplus entries beyond the one
    // popped below stay until the next BeginFrame clears the stack.
    if (m_Stack.size() != 1 && event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed)
    {
        if (m_Stack.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (!m_Stack.empty())
        m_Stack.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_AbsoluteLastMousePosition;
}

void GUIClipStack::Push(InputEvent& event, const Rectf& r, Vector2f s, const Vector2f& o, bool resetOffset)
{
    if (m_Stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry& t = m_Stack.back();
    float x = r.x + t.physicalRect.x + t.scrollOffset.x;
    // Cutting the left edge moves the lost part into the scroll offset, so content keeps its
    // place. With a parent at 100, no scroll and r.x -30, x is 70; it becomes 100 and s.x becomes
    // -30, so the visible area starts at local 30.
    if (x < t.physicalRect.x)
    {
        s.x += x - t.physicalRect.x;
        x = t.physicalRect.x;
    }
    float y = r.y + t.physicalRect.y + t.scrollOffset.y;
    if (y < t.physicalRect.y)
    {
        s.y += y - t.physicalRect.y;
        y = t.physicalRect.y;
    }
    float xMax = std::min(r.x + r.width + t.physicalRect.x + t.scrollOffset.x, t.physicalRect.GetXMax());
    // A clip lying wholly outside its parent ends up with size 0 instead of a negative one, and
    // then the mouse is never inside.
    xMax = std::max(xMax, x);
    float yMax = std::min(r.y + r.height + t.physicalRect.y + t.scrollOffset.y, t.physicalRect.GetYMax());
    yMax = std::max(yMax, y);

    GUIClipEntry e;
    e.physicalRect = Rectf(x, y, xMax - x, yMax - y);
    e.screenRect = r;
    e.scrollOffset = s;
    e.globalScrollOffset = t.globalScrollOffset + s;
    // With resetOffset, a zero o and a whole-pixel scroll, this cancels the clip's own position in
    // LoadDeviceState, so local (0, 0) is drawn at the target's pixel (0, 0) before the matrix
    // applies.
    e.globalRenderOffset = resetOffset ? Vector2f(x, y) + s + o : t.globalRenderOffset + o;
    m_Stack.push_back(e);
    Apply(event);
}

void GUIClipStack::Pop(InputEvent& event)
{
    // Popping the root is refused, since Apply needs an entry to read.
    if (m_Stack.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    Apply(event);
}

void GUIClipStack::ClipEventMouse(InputEvent& event)
{
    const GUIClipEntry& e = m_Stack.back();
    event.mousePosition = Clip(m_AbsoluteMousePosition);
    // The inside test undoes the matrix but keeps physical coordinates, the space physicalRect is
    // in.
    const Vector2f p = Transform(m_InverseMatrix, m_AbsoluteMousePosition);
    const Rectf& r = e.physicalRect;
    m_MouseInside = r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
    // A scroll event keeps its delta as delivered; for other events the delta becomes the
    // difference of the two converted mouse positions.
    if (event.type != InputEvent::kScrollWheel)
        event.delta = event.mousePosition - Clip(m_AbsoluteLastMousePosition);
}

void GUIClipStack::Apply(InputEvent& event)
{
    ClipEventMouse(event);
    const GUIClipEntry& e = m_Stack.back();
    // Set before LoadDeviceState, which sends it as the clip rectangle.
    m_VisibleRect = Rectf(-e.scrollOffset.x, -e.scrollOffset.y, e.physicalRect.width, e.physicalRect.height);
    if (event.type == InputEvent::kRepaint && HasGfxDevice())
        LoadDeviceState(e);
}

void GUIClipStack::LoadDeviceState(const GUIClipEntry& e)
{
    GfxDevice& device = GetGfxDevice();
    // Adding 0.5 before floor rounds to whole pixels: 10.4 gives 10 and 10.5 gives 11.
    const float x0 = std::floor(e.physicalRect.x - e.globalRenderOffset.x + 0.5F);
    const float y0 = std::floor(e.physicalRect.y - e.globalRenderOffset.y + 0.5F);
    float W = 0.0F, H = 0.0F;
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        W = float(target->GetDataWidth());
        H = float(target->GetDataHeight());
    }
    else if (ScreenManager* screen = GetScreenManager())
    {
        W = float(screen->GetWidth());
        H = float(screen->GetHeight());
    }
    if (W <= 0.0F || H <= 0.0F)
        return;
    SetViewportFromRect(Rectf(0.0F, 0.0F, W, H));
    // A point v of the clip's local space lands on pixel matrix x ((x0, y0) + scroll + v),
    // with y growing downwards.
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0F, W, H, 0.0F, -1.0F, 100.0F);
    Matrix4x4f local;
    local.SetTranslate(Vector3f(x0 + e.scrollOffset.x, y0 + e.scrollOffset.y, 0.0F));
    Matrix4x4f placed, projection;
    // The clip offset is applied first and the matrix second; Clip undoes them in the opposite
    // order.
    MultiplyMatrices4x4(m_Matrix, local, placed);
    MultiplyMatrices4x4(ortho, placed, projection);
    ApplyTexelOffset(device, true, projection);
    device.SetProjectionMatrix(projection.GetPtr());
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
    SetGUIClipRect(m_VisibleRect);
}

Vector2f GUIClipStack::Unclip(const Vector2f& p) const
{
    if (m_Stack.empty())
        return Vector2f(0.0F, 0.0F);
    const GUIClipEntry& e = m_Stack.back();
    return Transform(m_Matrix, p) + e.scrollOffset + Vector2f(e.physicalRect.x, e.physicalRect.y);
}

Rectf GUIClipStack::Unclip(const Rectf& r) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClipEntry& e = m_Stack.back();
    // Only offsets are added: the matrix is not applied and the size stays as it is.
    return Rectf(r.x + e.scrollOffset.x + e.physicalRect.x, r.y + e.scrollOffset.y + e.physicalRect.y, r.width, r.height);
}

Vector2f GUIClipStack::Clip(const Vector2f& p) const
{
    if (m_Stack.empty())
        return Vector2f(0.0F, 0.0F);
    const GUIClipEntry& e = m_Stack.back();
    return Transform(m_InverseMatrix, p) - e.scrollOffset - Vector2f(e.physicalRect.x, e.physicalRect.y);
}

void GUIClipStack::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // The two matrices change together or not at all, so a rejected matrix leaves the mouse
    // conversion as it was.
    if (!Matrix4x4f::InvertFull(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    // Apply reads the top entry, so with an empty stack the matrix is just stored, and the next
    // BeginFrame resets it to identity.
    if (!m_Stack.empty())
        Apply(event);
}

GUIState::GUIState()
    : color(1.0F, 1.0F, 1.0F, 1.0F), backgroundColor(1.0F, 1.0F, 1.0F, 1.0F), contentColor(1.0F, 1.0F, 1.0F, 1.0F)
{
    // Events land in the state's own record until something points currentEvent elsewhere.
    currentEvent = &m_OwnEvent;
}

GUIState::~GUIState() = default;

void GUIState::SetEvent(const InputEvent& event)
{
    *currentEvent = event;
}

int GUIState::BeginScriptGUI(ScriptGUIState* state)
{
    objectState = state;
    color = backgroundColor = contentColor = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    enabled = true;
    changed = false;
    // Scripts that set no depth count as 1, which GUIManager places behind the windows.
    depth = 1;
    if (state != nullptr)
        state->BeginPass();
    return ++callDepth;
}

void GUIState::EndScriptGUI()
{
    hasNextControlName = false;
    nextControlName.clear();
    hasMouseTooltip = hasKeyboardTooltip = false;
    mouseTooltip = UTF16String();
    keyboardTooltip = UTF16String();
    // From here GetControlID falls back to the global counter.
    objectState = nullptr;
    --callDepth;
}

int GUIState::GetControlID(int hint, int focusType, const Rectf* rect)
{
    if (objectState == nullptr)
        return global->nextControlID++;
    const InputEvent& event = *currentEvent;
    int id = -1;
    if (event.type != InputEvent::kUsed)
    {
        const bool keyboard = focusType != kFocusNative && focusType != kFocusPassive;
        ControlIDEntry& entry = objectState->Lookup(hint, keyboard, global->nextControlID);
        id = entry.id;
        ScriptGUIState& s = *objectState;
        if (event.type == InputEvent::kKeyDown && enabled && keyboard)
        {
            // Tab scan: the controls around the focused one are noted as they ask for IDs. With 5,
            // 6 and 7 in that order and 6 focused, a fresh scan ends with first 5, previous 5,
            // next 7 and last 7.
            if (s.scanState == ScriptGUIState::kRightAfterFocused)
            {
                s.nextKeyboardControl = id;
                s.scanState = ScriptGUIState::kBeyondFocused;
            }
            else if (s.scanState == ScriptGUIState::kBeforeFocused)
            {
                if (s.firstKeyboardControl == -1)
                    s.firstKeyboardControl = id;
                if (id == keyboardControl)
                {
                    s.scanState = ScriptGUIState::kRightAfterFocused;
                    s.hasKeyboardFocus = true;
                }
                else
                    s.previousKeyboardControl = id;
            }
            s.lastKeyboardControl = id;
        }
        // Layout events do not overwrite the rectangle recorded by other events.
        if (rect != nullptr && event.type != InputEvent::kLayout && focusType != kFocusNative && focusType != kFocusPassive)
            entry.rect = *rect;
    }
    // A pending name goes to the first control that is not passive; passive ones leave it waiting.
    if (focusType != kFocusPassive && hasNextControlName)
    {
        if (namedControls == nullptr)
            namedControls = new NamedControlMap();
        // Windows are not built yet: every named control lies outside them.
        const int windowID = windows != nullptr && windows->currentWindow != nullptr ? windows->currentWindow->id : -1;
        (*namedControls)[nextControlName] = NamedControl{id, windowID};
        hasNextControlName = false;
        nextControlName.clear();
    }
    return id;
}

std::string GUIState::GetNameOfFocusedControl() const
{
    if (namedControls == nullptr)
        return std::string();
    for (const auto& named : *namedControls)
        if (named.second.id == keyboardControl)
            return named.first;
    return std::string();
}

void GUIState::FocusControl(const std::string& name)
{
    if (namedControls != nullptr)
    {
        auto found = namedControls->find(name);
        if (found != namedControls->end())
        {
            keyboardControl = found->second.id;
            if (windows != nullptr)
                windows->FocusWindow(found->second.windowID);
            return;
        }
    }
    // An unknown name clears both keyboard and window focus.
    keyboardControl = 0;
    if (windows != nullptr)
        windows->FocusWindow(-1);
}

void GUIState::SetNextControlName(const char* name)
{
    hasNextControlName = name != nullptr;
    nextControlName = name != nullptr ? name : "";
}

int GUIState::GetEventType(const InputEvent& event) const
{
    const int type = event.type;
    // A disabled control still lays out and paints but sees input as kIgnore.
    if (!enabled)
        return type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed ? type : int(InputEvent::kIgnore);
    if (type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == InputEvent::kDragUpdated ||
        type == InputEvent::kDragPerform)
        return clip.IsMouseInside() ? type : int(InputEvent::kIgnore);
    return type;
}

int GUIState::GetEventTypeForControl(const InputEvent& event, int controlID) const
{
    const int hot = global->hotControl;
    if (hot == 0)
        return GetEventType(event);
    const int type = event.type;
    if (!enabled)
        return type <= InputEvent::kScrollWheel ? int(InputEvent::kIgnore) : type;
    // The range tests depend on the order of the event constants. With control 12 hot and the
    // mouse outside the clip, an event up to kMouseDrag reaches 12 unchanged but is kIgnore for
    // 13.
    if (type <= InputEvent::kMouseDrag)
        return clip.IsMouseInside() || controlID == hot ? type : int(InputEvent::kIgnore);
    // Up to kScrollWheel, the control with keyboard focus is let through as well.
    if (type <= InputEvent::kScrollWheel)
        return clip.IsMouseInside() || controlID == hot || controlID == keyboardControl ? type : int(InputEvent::kIgnore);
    return type;
}

void GUIState::SetMouseTooltip(const UTF16String& text)
{
    mouseTooltip = text;
    hasMouseTooltip = true;
}

void GUIState::SetKeyboardTooltip(const UTF16String& text)
{
    keyboardTooltip = text;
    hasKeyboardTooltip = true;
}

const UTF16String* GUIState::GetTooltip() const
{
    // The mouse tooltip wins over the keyboard one. The pointer refers to the state's own text,
    // which EndScriptGUI empties.
    if (hasMouseTooltip)
        return &mouseTooltip;
    if (hasKeyboardTooltip)
        return &keyboardTooltip;
    return nullptr;
}

void InitGUIState()
{
    CleanupGUIState();
    gGUIGlobalState = new GUIGlobalState();
    gGUIState = new GUIState();
    gGUIState->global = gGUIGlobalState;
}

void CleanupGUIState()
{
    // The state goes before the global record it points to.
    delete gGUIState;
    gGUIState = nullptr;
    delete gGUIGlobalState;
    gGUIGlobalState = nullptr;
}

GUIState& GetGUIState() { return *gGUIState; }
GUIState* GetGUIStatePtr() { return gGUIState; }
