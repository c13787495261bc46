#include "Runtime/IMGUI/GUIWindows.h"

#include <algorithm>
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    bool RectContains(const Rectf& r, const Vector2f& p)
    {
        return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
    }
}

GUIWindow* GUIWindowList::FindWindow(int id)
{
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        if (window->id == id)
            return window.get();
    if (m_ModalWindow != nullptr && m_ModalWindow->id == id)
        return m_ModalWindow.get();
    return nullptr;
}

Rectf GUIWindowList::DoWindow(GUIState& state, int id, const Rectf& clientRect, const GUIContent& title, bool forceRect, bool modal,
                              unsigned function, unsigned skin, unsigned style, const GUIStyle* nativeStyle)
{
    GUIWindow* window = FindWindow(id);
    if (window == nullptr)
    {
        if (modal && m_ModalWindow != nullptr)
        {
            ErrorString("You cannot show two modal windows at once");
            if (m_Calls != nullptr && m_Calls->releaseHandle != nullptr)
                for (unsigned handle : {function, skin, style})
                    if (handle != 0)
                        m_Calls->releaseHandle(handle);
            return clientRect;
        }
        if (modal)
        {
            m_ModalWindow.reset(new GUIWindow(id));
            window = m_ModalWindow.get();
        }
        else
        {
            m_Windows.emplace_back(new GUIWindow(id));
            window = m_Windows.back().get();
            m_NeedsSort = true;
        }
    }
    else if (modal && window != m_ModalWindow.get())
    {
        if (m_ModalWindow == nullptr)
        {
            for (auto it = m_Windows.begin(); it != m_Windows.end(); ++it)
                if (it->get() == window)
                {
                    m_ModalWindow = std::move(*it);
                    m_Windows.erase(it);
                    break;
                }
            m_NeedsSort = true;
        }
        else
        {
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
        }
    }

    if (!window->moved || clientRect != window->declaredRect)
    {
        window->rect = clientRect;
        window->moved = false;
    }
    window->declaredRect = clientRect;
    window->title = title;
    window->ReleaseScriptReferences(m_Calls);
    window->function = function;
    window->skin = skin;
    window->style = style;
    window->nativeStyle = nativeStyle;
    window->used = true;
    window->enabled = state.enabled;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->matrix = state.clip.GetMatrix();
    window->forceRect = forceRect;
    return window->rect;
}

void GUIWindowList::Sort()
{
    std::stable_sort(m_Windows.begin(), m_Windows.end(),
                     [](const std::unique_ptr<GUIWindow>& a, const std::unique_ptr<GUIWindow>& b) { return a->depth < b->depth; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->depth = static_cast<int>(i);
    m_NeedsSort = false;
}

void GUIWindowList::BringToFront(int id)
{
    GUIWindow* window = FindWindow(id);
    if (window == nullptr || window == m_ModalWindow.get())
        return;
    int front = 0;
    for (const std::unique_ptr<GUIWindow>& w : m_Windows)
        front = std::min(front, w->depth);
    window->depth = front - 1;
    m_NeedsSort = true;
}

void GUIWindowList::BringToBack(int id)
{
    GUIWindow* window = FindWindow(id);
    if (window == nullptr || window == m_ModalWindow.get())
        return;
    int back = 0;
    for (const std::unique_ptr<GUIWindow>& w : m_Windows)
        back = std::max(back, w->depth);
    window->depth = back + 1;
    m_NeedsSort = true;
}

void GUIWindowList::FocusWindow(int id)
{
    if (m_ModalWindow != nullptr && m_ModalWindow->id != id)
        return;
    m_FocusedWindowID = id;
}

GUIWindow* GUIWindowList::GetFocusedWindow()
{
    return m_FocusedWindowID == -1 ? nullptr : FindWindow(m_FocusedWindowID);
}

void GUIWindowList::MoveWindow(int id, const Rectf& rect)
{
    GUIWindow* window = FindWindow(id);
    if (window != nullptr && window->rect != rect)
    {
        window->rect = rect;
        window->moved = true;
    }
}

Rectf GUIWindowList::GetWindowRect(int id) const
{
    return const_cast<GUIWindowList*>(this)->FindWindow(id) != nullptr
               ? const_cast<GUIWindowList*>(this)->FindWindow(id)->rect
               : Rectf();
}

GUIWindow* GUIWindowList::WindowUnderMouse(GUIState& state)
{
    InputEvent& event = *state.currentEvent;
    if (m_ModalWindow != nullptr && RectContains(m_ModalWindow->rect, event.mousePosition))
        return m_ModalWindow.get();
    const Matrix4x4f saved = state.clip.GetMatrix();
    GUIWindow* found = nullptr;
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
    {
        state.clip.SetMatrix(event, window->matrix);
        if (RectContains(window->rect, event.mousePosition))
        {
            found = window.get();
            break;
        }
    }
    state.clip.SetMatrix(event, saved);
    return found;
}

void GUIWindowList::BeginLayoutPass(bool modalOff)
{
    if (m_NeedsSort)
        Sort();
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        window->used = false;
    if (!modalOff && m_ModalWindow != nullptr)
        m_ModalWindow->used = false;
}

void GUIWindowList::EndLayoutPass(bool modalOff)
{
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        if (!window->used)
            window->ReleaseScriptReferences(m_Calls);
    if (!modalOff && m_ModalWindow != nullptr && !m_ModalWindow->used)
        m_ModalWindow->ReleaseScriptReferences(m_Calls);
    const size_t before = m_Windows.size();
    m_Windows.erase(std::remove_if(m_Windows.begin(), m_Windows.end(),
                                   [](const std::unique_ptr<GUIWindow>& w) { return !w->used; }),
                    m_Windows.end());
    if (m_Windows.size() != before)
        m_NeedsSort = true;
    if (!modalOff && m_ModalWindow != nullptr && !m_ModalWindow->used)
        m_ModalWindow.reset();
    if (m_FocusedWindowID != -1 && FindWindow(m_FocusedWindowID) == nullptr)
        m_FocusedWindowID = -1;
    if (m_NeedsSort)
        Sort();
}

namespace
{
    // The GUI values a window pass changes and gives back.
    struct SavedGUIValues
    {
        explicit SavedGUIValues(GUIState& s)
            : state(s), matrix(s.clip.GetMatrix()), color(s.color), backgroundColor(s.backgroundColor),
              contentColor(s.contentColor), enabled(s.enabled)
        {
        }
        void Restore()
        {
            state.clip.SetMatrix(*state.currentEvent, matrix);
            state.color = color;
            state.backgroundColor = backgroundColor;
            state.contentColor = contentColor;
            state.enabled = enabled;
        }
        GUIState& state;
        Matrix4x4f matrix;
        ColorRGBAf color, backgroundColor, contentColor;
        bool enabled;
    };

    struct DragState
    {
        Vector2f offset;
        float width = 0.0F;
        float height = 0.0F;
    };
    DragState gDrag;

    Vector2f Apply(const Matrix4x4f& m, const Vector2f& p)
    {
        const Vector3f r = m.MultiplyPoint3(Vector3f(p.x, p.y, 0.0F));
        return Vector2f(r.x, r.y);
    }
}

void GUIWindow::ReleaseScriptReferences(const GUIScriptCalls* calls)
{
    if (calls != nullptr && calls->releaseHandle != nullptr)
        for (unsigned handle : {function, skin, style})
            if (handle != 0)
                calls->releaseHandle(handle);
    function = skin = style = 0;
    nativeStyle = nullptr;
}

void GUIWindow::CallFunction(GUIState& state, GUIWindowList& list)
{
    InputEvent& event = *state.currentEvent;
    state.color = color;
    state.backgroundColor = backgroundColor;
    state.contentColor = contentColor;
    state.enabled = enabled;
    state.clip.SetMatrix(event, matrix);
    list.currentWindow = this;
    const bool focused = list.GetFocusedWindowID() == id;
    if (event.type == InputEvent::kRepaint)
    {
        const bool inside = RectContains(rect, event.mousePosition);
        if (inside)
            state.mouseUsed = true;
        if (nativeStyle != nullptr)
            nativeStyle->Draw(state, rect, title, inside, false, focused, false);
    }
    state.clip.Push(event, rect, Vector2f(0.0F, 0.0F), Vector2f(0.0F, 0.0F), false);
    ScriptGUIState* previous = state.objectState;
    const int previousDepth = state.depth;
    const bool previousShowFocus = state.showKeyboardFocus;
    state.BeginScriptGUI(&controlIDs);
    // A script pass starts with white colours: the window keeps the ones it was declared with.
    state.color = color;
    state.backgroundColor = backgroundColor;
    state.contentColor = contentColor;
    state.enabled = enabled;
    state.showKeyboardFocus = focused;
    const GUIScriptCalls* calls = list.GetScriptCalls();
    if (calls != nullptr && calls->callWindowFunction != nullptr)
        calls->callWindowFunction(function, id, skin, forceRect, rect.width, rect.height, style);
    state.EndScriptGUI();
    state.objectState = previous;
    state.depth = previousDepth;
    state.showKeyboardFocus = previousShowFocus;
    state.clip.Pop(event);
    list.currentWindow = nullptr;
}

void GUIWindowList::BeginWindows(GUIState& state, bool beginClip, bool modalOff)
{
    InputEvent& event = *state.currentEvent;
    SavedGUIValues saved(state);
    if (beginClip)
        state.clip.BeginFrame(event);
    if (m_NeedsSort)
        Sort();
    GUIWindow* modal = modalOff ? nullptr : m_ModalWindow.get();
    GUIWindow* target = nullptr;
    switch (event.type)
    {
        case InputEvent::kMouseDown:
            m_FocusedWindowID = -1;
            target = modal != nullptr ? modal : WindowUnderMouse(state);
            if (target != nullptr)
            {
                target->depth = -1;
                m_FocusedWindowID = target->id;
                Sort();
            }
            break;
        case InputEvent::kMouseUp:
        case InputEvent::kMouseMove:
        case InputEvent::kMouseDrag:
            if (modal != nullptr)
                target = modal;
            else
                target = state.global->hotControl != 0 ? GetFocusedWindow() : WindowUnderMouse(state);
            break;
        case InputEvent::kScrollWheel:
        case InputEvent::kDragUpdated:
        case InputEvent::kDragPerform:
        case InputEvent::kDragExited:
            target = modal != nullptr ? modal : WindowUnderMouse(state);
            break;
        case InputEvent::kRepaint:
            state.global->hoverAllowed = WindowUnderMouse(state) == nullptr && !(m_ModalWindow != nullptr && !modalOff);
            break;
        case InputEvent::kLayout:
            BeginLayoutPass(modalOff);
            break;
        default:
            target = modal != nullptr ? modal : GetFocusedWindow();
            break;
    }
    if (target != nullptr && target->function != 0)
        target->CallFunction(state, *this);
    if (m_ModalWindow != nullptr && !modalOff)
    {
        const int type = event.type;
        const bool hot = state.global->hotControl != 0;
        if (type == InputEvent::kMouseDown || type == InputEvent::kScrollWheel ||
            ((type == InputEvent::kMouseUp || type == InputEvent::kMouseMove || type == InputEvent::kMouseDrag) && !hot))
            event.type = InputEvent::kIgnore;
    }
    saved.Restore();
    if (beginClip)
        state.clip.EndFrame(event);
}

void GUIWindowList::EndWindows(GUIState& state, bool modalOff)
{
    InputEvent& event = *state.currentEvent;
    SavedGUIValues saved(state);
    if (event.type == InputEvent::kRepaint)
    {
        GUIWindow* target = m_ModalWindow != nullptr ? m_ModalWindow.get() : WindowUnderMouse(state);
        for (size_t i = m_Windows.size(); i-- > 0;)
        {
            GUIWindow& window = *m_Windows[i];
            state.global->hoverAllowed = &window == target && m_ModalWindow == nullptr;
            if (window.function != 0)
                window.CallFunction(state, *this);
        }
        state.global->hoverAllowed = !(m_ModalWindow != nullptr && !modalOff);
    }
    else if (event.type == InputEvent::kLayout)
    {
        EndLayoutPass(modalOff);
        if (!modalOff && m_ModalWindow != nullptr && m_ModalWindow->function != 0)
            m_ModalWindow->CallFunction(state, *this);
        for (size_t i = 0; i < m_Windows.size(); ++i)
            if (m_Windows[i]->function != 0)
                m_Windows[i]->CallFunction(state, *this);
    }
    saved.Restore();
    if (event.type != InputEvent::kLayout && (modalOff || m_ModalWindow == nullptr))
        ReleaseScriptReferences();
}

void GUIWindowList::PaintModalWindow(GUIState& state)
{
    InputEvent& event = *state.currentEvent;
    state.global->hoverAllowed = true;
    if (event.type == InputEvent::kRepaint && m_ModalWindow != nullptr && m_ModalWindow->function != 0)
        m_ModalWindow->CallFunction(state, *this);
    if (event.type != InputEvent::kLayout)
        ReleaseScriptReferences();
}

void GUIWindowList::ReleaseScriptReferences()
{
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        window->ReleaseScriptReferences(m_Calls);
    if (m_ModalWindow != nullptr)
        m_ModalWindow->ReleaseScriptReferences(m_Calls);
}

void GUIWindowList::DragWindow(GUIState& state, const Rectf& dragRect)
{
    if (currentWindow == nullptr)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    InputEvent& event = *state.currentEvent;
    const int id = state.GetControlID(0, kFocusPassive);
    GUIWindow& window = *currentWindow;
    const Vector2f absolute = state.clip.GetAbsoluteMousePosition();
    switch (state.GetEventTypeForControl(event, id))
    {
        case InputEvent::kMouseDown:
            if (RectContains(dragRect, event.mousePosition))
            {
                state.global->hotControl = id;
                event.type = InputEvent::kUsed;
                gDrag.offset = absolute - Apply(window.matrix, Vector2f(window.rect.x, window.rect.y));
                gDrag.width = window.rect.width;
                gDrag.height = window.rect.height;
            }
            break;
        case InputEvent::kMouseDrag:
            if (state.global->hotControl == id)
            {
                Matrix4x4f inverse;
                if (!Matrix4x4f::InvertFull(window.matrix, inverse))
                    inverse.SetIdentity();
                const Vector2f p = Apply(inverse, absolute - gDrag.offset);
                window.rect = Rectf(p.x, p.y, gDrag.width, gDrag.height);
                window.moved = true;
                event.type = InputEvent::kUsed;
            }
            break;
        case InputEvent::kMouseUp:
            if (state.global->hotControl == id)
            {
                state.global->hotControl = 0;
                event.type = InputEvent::kUsed;
            }
            break;
    }
}

GUIWindowList& GetOrCreateWindowList(GUIState& state)
{
    if (state.windows == nullptr)
    {
        state.windows = new GUIWindowList();
        if (GUIManager* manager = GetGUIManagerPtr())
            state.windows->SetScriptCalls(manager->GetScriptCalls());
    }
    return *state.windows;
}
