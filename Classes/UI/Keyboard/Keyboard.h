#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/UI/Keyboard/KeyboardEntryPoints.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIGeometry.h"

struct NSNotification;

// The on-screen keyboard: one delegate for the process owns the input controls shown above
// the keyboard (a single-line text field inside a toolbar, or a multi-line text view with its
// own toolbar), follows the keyboard notifications to place them and records how the input
// ended. On this platform the keyboard itself is the window's text input: the delegate is the
// application's text-input listener while an input is first responder. Main thread only.

// Values of the input traits, as scripts pass them.
enum
{
    kAutocorrectionDefault = 0,
    kAutocorrectionNo = 1,
    kKeyboardAppearanceDefault = 0,
    kKeyboardAppearanceAlert = 1,
    kReturnKeyDefault = 0,
    kReturnKeyDone = 9
};

// The input controls, kept as plain state: nothing but the keyboard uses them.
struct KeyboardInputControl
{
    CGRect frame;
    bool hidden = false;
    bool attached = false;       // in the engine view
    bool firstResponder = false;
    std::string text;
    float fontSize = 0.0f;
    int keyboardType = 0;
    int autocorrectionType = kAutocorrectionDefault;
    int keyboardAppearance = kKeyboardAppearanceDefault;
    bool secureTextEntry = false;
};

struct KeyboardTextField : KeyboardInputControl
{
    std::string placeholder;
    int borderStyle = 0;
    int clearButtonMode = 0;
    int returnKeyType = kReturnKeyDefault;
};

typedef KeyboardInputControl KeyboardTextView;

enum KeyboardBarItem
{
    kKeyboardBarItemTextField,
    kKeyboardBarItemDone,
    kKeyboardBarItemCancel
};

struct KeyboardToolbar
{
    CGRect frame;
    bool hidden = false;
    bool attached = false;
    std::vector<KeyboardBarItem> items;
};

struct KeyboardShowParam
{
    const char* text = nullptr;   // null: empty
    const char* placeholder = nullptr;
    int keyboardType = 0;
    int autocorrectionType = kAutocorrectionDefault;
    int appearance = kKeyboardAppearanceDefault;
    bool multiline = false;
    bool secure = false;
};

// What the keyboard needs from the shell around it; the shell's own host serves the engine
// view, tests install their own.
class KeyboardHost
{
public:
    virtual ~KeyboardHost() {}
    virtual CGRect viewBounds() = 0;
    // From window coordinates into the engine view's.
    virtual CGRect convertFromWindow(const CGRect& rect) = 0;
    virtual float statusBarHeight() = 0;
    virtual int screenDPI() = 0;
    // Runs the call on the main thread later, without waiting.
    virtual void scheduleOnMainThread(std::function<void()> call) = 0;
    // The system keyboard opens for the input that became first responder, and closes; the
    // host posts the keyboard notifications that follow.
    virtual void keyboardRequested() = 0;
    virtual void keyboardDismissed() = 0;
};

// Installs the host; null restores the shell's own.
void SetKeyboardHost(KeyboardHost* host);
KeyboardHost& GetKeyboardHost();

// Notification names and the user-information key of the keyboard's end frame.
extern const char* const kKeyboardDidShowNotification;
extern const char* const kKeyboardWillHideNotification;
extern const char* const kKeyboardDidChangeFrameNotification;
extern const char* const kKeyboardFrameEndUserInfoKey;

class KeyboardDelegate : public UITextInputListener
{
public:
    static void Initialize();
    static KeyboardDelegate* Instance();
    static void StartReorientation();
    static void FinishReorientation();

    // The module's hide-input setting, given to setInputHidden on every show.
    static void SetHideInputSetting(bool hide);
    static bool GetHideInputSetting();
    // x, y, width, height in the engine view; zero while the keyboard is hidden.
    static CGRect GetKeyboardArea();

    void show(const KeyboardShowParam& param);
    void showUI();
    void hide();

    bool textFieldShouldReturn();
    void textInputDone();
    void textInputCancel();

    // Null notification: called directly, without user information.
    void keyboardDidShow(const NSNotification* notification);
    void keyboardWillHide(const NSNotification* notification);
    void keyboardDidChangeFrame(const NSNotification* notification);
    void positionInput(const CGRect& keyboardRect, float x, float y);

    void updateInputHidden();
    void setInputHidden(bool flag);

    std::string getText() const;
    void setText(const char* text);

    bool isActive() const { return active; }
    bool isDone() const { return done; }
    bool wasCanceled() const { return canceled; }
    bool isInputHidden() const { return inputHidden; }
    bool isMultiline() const { return multiline; }

    // Typing into the input in use while it is first responder. Return ends a single-line
    // input and breaks the line of a multi-line one; Escape is the Cancel button.
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void returnPressed() override;
    void escapePressed() override;

    const KeyboardTextView& getTextView() const { return textView; }
    const KeyboardTextField& getTextField() const { return textField; }
    const KeyboardToolbar& getToolbar() const { return toolbar; }
    // The input in use: the text view or the text field.
    const KeyboardInputControl* getInputView() const { return inputView; }

private:
    KeyboardDelegate();
    ~KeyboardDelegate() override = default;
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    void becomeFirstResponder();
    void resignFirstResponder();
    void hideControls();
    CGRect endFrameInView(const NSNotification& notification, bool& found);

    KeyboardTextView textView;
    KeyboardTextField textField;
    KeyboardInputControl* inputView = nullptr;
    KeyboardToolbar toolbar;
    std::vector<KeyboardBarItem> viewToolbarItems;
    std::vector<KeyboardBarItem> fieldToolbarItems;
    std::string initialText;
    int keyboardType = 0;
    bool inputHidden = false;
    bool multiline = false;
    bool active = false;
    bool done = false;
    bool canceled = false;
};
