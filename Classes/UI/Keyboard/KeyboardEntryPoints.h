#pragma once

#include <string>

// The on-screen keyboard's entry points for the engine. Main thread only.

// Keyboard type 0 to 7 as scripts give it; a null text opens an empty input.
void ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                  const char* text, const char* placeholder);
void HideKeyboard();
void SetKeyboardText(const char* text);
// The text typed so far, or the initial text when the input was cancelled.
void GetKeyboardText(std::string* text);
bool IsKeyboardDone();
// Hides the keyboard at player clean-up.
void HideOnScreenKeyboard();
