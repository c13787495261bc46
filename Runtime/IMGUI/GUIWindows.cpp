#include "Runtime/IMGUI/GUIWindows.h"

#include <algorithm>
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

Rectf GUIWindowList::DoWindow(GUIState& state, int id, const Rectf& clientRect, const GUIContent& title, bool forceRect, bool modal)
{
    GUIWindow* window = FindWindow(id);
    if (window == nullptr)
    {
        if (modal && m_ModalWindow != nullptr)
        {
            ErrorString("You cannot show two modal windows at once");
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

    if (window->moved)
        window->moved = false;
    else
        window->rect = clientRect;
    window->title = title;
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
