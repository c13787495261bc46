#pragma once

#include <string>

#include "Runtime/Utilities/ShellServices.h"

// The native record behind a script's on-screen keyboard object: how the keyboard was opened,
// so it can be opened again the same way. Every handle talks to the one on-screen keyboard
// through the shell's services, so the last one shown wins; a handle keeps no reference to it.
class KeyboardHandle
{
public:
    KeyboardHandle(const char* initialText, int keyboardType, bool autocorrection, bool multiline, bool secure,
                   bool alert, const char* placeholder)
        : m_KeyboardType(keyboardType), m_Placeholder(placeholder != nullptr ? placeholder : ""),
          m_Autocorrection(autocorrection), m_Multiline(multiline), m_Secure(secure), m_Alert(alert)
    {
        Show(initialText);
    }

    // The keyboard stays on screen until something hides it.
    ~KeyboardHandle() = default;

    std::string GetText() const
    {
        std::string text;
        GetShellServices().getKeyboardText(&text);
        return text;
    }

    void SetText(const char* text) { GetShellServices().setKeyboardText(text); }

    // Opening again keeps the text the keyboard has: showing with no text would empty it.
    void SetActive(bool active)
    {
        if (active)
            Show(GetText().c_str());
        else
            GetShellServices().hideKeyboard();
    }

    bool IsDone() const { return GetShellServices().isKeyboardDone(); }

    int GetKeyboardType() const { return m_KeyboardType; }
    const std::string& GetPlaceholder() const { return m_Placeholder; }

private:
    KeyboardHandle(const KeyboardHandle&) = delete;
    KeyboardHandle& operator=(const KeyboardHandle&) = delete;

    void Show(const char* text)
    {
        GetShellServices().showKeyboard(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, text, m_Placeholder.c_str());
    }

    int m_KeyboardType;
    std::string m_Placeholder;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};
