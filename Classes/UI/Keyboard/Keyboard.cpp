/*
 * Runs text input for scripts: plain functions near the end forward to one KeyboardDelegate, which
 * holds the text and the state of the controls and reaches the window through a KeyboardHost. show
 * records the request and schedules showUI, which makes the input first responder and so asks the
 * host for the keyboard. The notifications the host posts come back to the delegate, which places
 * or hides the controls. hide clears the state, gives up first responder and then marks the input
 * done. The copy buffer functions at the end share none of this state.
 */
#include "Classes/UI/Keyboard/Keyboard.h"

#include <SDL.h>

#include "Classes/CopyBuffer.h"
#include "Classes/VireoAppController.h"
#include "Classes/VireoView.h"
#include "Platform/UIKit/NSNotificationCenter.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

namespace
{
    const float kToolbarHeight = 48.0f;

    // Created on first use and never deleted. The plain functions that hide or query test it for
    // null instead of creating it, so they work before any keyboard was shown.
    KeyboardDelegate* s_Instance = nullptr;
    bool s_HideInput = false;
    CGRect s_KeyboardArea;

    // The window's text input stands in for the system keyboard: it opens at the bottom of
    // the window with the height of the system's keyboard in that orientation, and the
    // notifications the system would post follow, in the system's order.
    class ShellKeyboardHost : public KeyboardHost
    {
    public:
        CGRect viewBounds() override
        {
            UIView* view = EngineView();
            return view != nullptr ? view->bounds() : CGRect();
        }

        CGRect convertFromWindow(const CGRect& rect) override
        {
            UIView* view = EngineView();
            return view != nullptr ? view->convertRectFromWindow(rect) : rect;
        }

        float statusBarHeight() override
        {
            UIApplication* app = UIApplication::sharedApplication();
            return app != nullptr ? app->statusBarFrame().size.height : 0.0f;
        }

        int screenDPI() override { return GetScreenDPI(); }

        void scheduleOnMainThread(std::function<void()> call) override
        {
            RunLoop::Main().PerformOnNextTurn(std::move(call));
        }

        void keyboardRequested() override
        {
            if (UIApplication* app = UIApplication::sharedApplication())
            {
                // The listener is set before text input begins, so that the first typed characters
                // already have a receiver.
                app->SetTextInputListener(KeyboardDelegate::Instance());
                app->BeginTextInput();
            }
            const CGRect frame = KeyboardFrame(true);
            Post(kKeyboardDidChangeFrameNotification, frame);
            Post(kKeyboardDidShowNotification, frame);
        }

        void keyboardDismissed() override
        {
            if (UIApplication* app = UIApplication::sharedApplication())
                app->EndTextInput();
            // The frame is the closed one, so its top lies at the window's bottom edge. The
            // delegate's frame handler recognises a closed keyboard by that position.
            const CGRect frame = KeyboardFrame(false);
            Post(kKeyboardWillHideNotification, frame);
            Post(kKeyboardDidChangeFrameNotification, frame);
        }

    private:
        static UIView* EngineView() { return appVireoView(); }

        // Window coordinates; a closed keyboard lies just below the window.
        static CGRect KeyboardFrame(bool open)
        {
            UIView* view = EngineView();
            UIView* windowView = view != nullptr ? view->window() : nullptr;
            CGRect window = windowView != nullptr ? windowView->bounds() : CGRect();
            // A 320 by 480 window gets height 216, so an open keyboard starts at y 264 and a
            // closed one at 480. A 480 by 320 window gets 162 and starts at 158. A square window
            // counts as upright.
            const float height = window.size.width > window.size.height ? 162.0f : 216.0f;
            const float y = open ? window.size.height - height : window.size.height;
            return CGRectMake(0.0f, y, window.size.width, height);
        }

        static void Post(const char* name, const CGRect& frame)
        {
            NSNotification notification;
            notification.name = name;
            notification.userInfo[kKeyboardFrameEndUserInfoKey] = frame;
            NSNotificationCenter::defaultCenter().postNotification(notification);
        }
    };

    ShellKeyboardHost s_ShellHost;
    KeyboardHost* s_Host = nullptr;

    // Removes the last UTF-8 character.
    void PopLastCharacter(std::string& text)
    {
        while (!text.empty())
        {
            const unsigned char last = static_cast<unsigned char>(text.back());
            text.pop_back();
            // Bytes of the form 10xxxxxx continue a character, so the loop goes on until it has
            // removed a lead byte. For "é", stored as C3 A9, A9 is removed and the loop continues,
            // then C3 is removed and it stops. An accent stored as its own code point goes
            // separately from its letter.
            if ((last & 0xC0) != 0x80)
                break;
        }
    }
}

void SetKeyboardHost(KeyboardHost* host)
{
    // The host is borrowed, not owned: it must stay alive until another one or null is installed.
    s_Host = host;
}

KeyboardHost& GetKeyboardHost()
{
    return s_Host != nullptr ? *s_Host : s_ShellHost;
}

void KeyboardDelegate::Initialize()
{
    if (s_Instance != nullptr)
    {
        // The existing delegate is kept, because its observers are registered with its own address
        // and an input may be in progress.
        ReportMessage("[KeyboardDelegate Initialize] called after creating keyboard", 0, "Classes/UI/Keyboard", 104,
                      kReportAssert);
        return;
    }
    s_Instance = new KeyboardDelegate();
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = new KeyboardDelegate();
    return s_Instance;
}

KeyboardDelegate::KeyboardDelegate()
{
    // s_Instance is assigned only after the constructor returns, so it is still null here during
    // the first construction.
    if (s_Instance != nullptr)
        ReportMessage("You can have only one instance of KeyboardDelegate", 0, "Classes/UI/Keyboard", 119,
                      kReportAssert);

    textView.frame = CGRectMake(0.0f, 480.0f, 480.0f, 30.0f);
    textView.fontSize = 18.0f;
    textView.hidden = true;

    textField.frame = CGRectMake(0.0f, 0.0f, 120.0f, 30.0f);
    textField.borderStyle = 3;
    textField.fontSize = 20.0f;
    textField.clearButtonMode = 1;

    toolbar.frame = CGRectMake(0.0f, 160.0f, 320.0f, 64.0f);
    toolbar.hidden = true;

    viewToolbarItems = {kKeyboardBarItemDone, kKeyboardBarItemCancel};
    fieldToolbarItems = {kKeyboardBarItemTextField, kKeyboardBarItemDone, kKeyboardBarItemCancel};

    // The one delegate lives as long as the process, so the observers are never removed.
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.addObserver(kKeyboardDidShowNotification, nullptr,
                       [this](const NSNotification& n) { keyboardDidShow(&n); });
    center.addObserver(kKeyboardWillHideNotification, nullptr,
                       [this](const NSNotification& n) { keyboardWillHide(&n); });
    center.addObserver(kKeyboardDidChangeFrameNotification, nullptr,
                       [this](const NSNotification& n) { keyboardDidChangeFrame(&n); });
}

void KeyboardDelegate::SetHideInputSetting(bool hide)
{
    s_HideInput = hide;
}

bool KeyboardDelegate::GetHideInputSetting()
{
    return s_HideInput;
}

CGRect KeyboardDelegate::GetKeyboardArea()
{
    return s_KeyboardArea;
}

void KeyboardDelegate::show(const KeyboardShowParam& param)
{
    // The earlier input must be closed before the fields below change, because hide relies on the
    // old multiline and inputView to release the right control.
    if (active)
        hide();

    // Copied, so the caller's text need not outlive the call. It is also what getText returns
    // after a cancel.
    initialText = param.text != nullptr ? param.text : "";
    multiline = param.multiline;

    if (!multiline)
        textField.placeholder = param.placeholder != nullptr ? param.placeholder : "";
    KeyboardInputControl* input = multiline ? &textView : static_cast<KeyboardInputControl*>(&textField);

    input->text = initialText;
    input->keyboardType = param.keyboardType;
    input->autocorrectionType = param.autocorrectionType;
    input->secureTextEntry = param.secure;
    input->keyboardAppearance = param.appearance;
    keyboardType = param.keyboardType;

    inputView = input;
    toolbar.items = multiline ? viewToolbarItems : fieldToolbarItems;

    // This reads keyboardType and multiline, so both must be set first; otherwise the previous
    // input's values would decide.
    setInputHidden(s_HideInput);
    textField.returnKeyType = inputHidden ? kReturnKeyDone : kReturnKeyDefault;

    done = false;
    canceled = false;
    // Set before the keyboard is up, so that a second show arriving before showUI runs still
    // closes this input first.
    active = true;

    // Capturing this is sound because the delegate is never deleted. The deferred call looks at
    // the state again when it runs, since hide may have come in between.
    GetKeyboardHost().scheduleOnMainThread([this] { showUI(); });
}

void KeyboardDelegate::showUI()
{
    // An input that ended before its controls came up stays closed: the keyboard would
    // otherwise open after the script had already hidden it.
    if (done || inputView == nullptr)
        return;
    // For a single line, attaching the toolbar is enough, as the text field is one of its items.
    // The text view is a control of its own and is attached separately. Both happen before the
    // keyboard is requested, whose notifications position them.
    toolbar.attached = true;
    if (multiline)
        textView.attached = true;
    becomeFirstResponder();
}

void KeyboardDelegate::hide()
{
    // Called directly because resignFirstResponder does nothing when the input never became first
    // responder, for example when hide comes before showUI. The area, the controls and active are
    // thus reset in either case.
    keyboardWillHide(nullptr);
    resignFirstResponder();
    if (multiline)
        textView.attached = false;
    toolbar.attached = false;
    // Set last, so isDone turns true only after the controls are detached. A pending showUI sees
    // it and returns.
    done = true;
}

bool KeyboardDelegate::textFieldShouldReturn()
{
    hide();
    return true;
}

void KeyboardDelegate::textInputDone()
{
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    // Set before hide, so that once the input reports done, getText already gives the initial
    // text.
    canceled = true;
    hide();
}

CGRect KeyboardDelegate::endFrameInView(const NSNotification& notification, bool& found)
{
    auto it = notification.userInfo.find(kKeyboardFrameEndUserInfoKey);
    // Tells a missing frame apart from a frame that is really zero.
    found = it != notification.userInfo.end();
    return found ? GetKeyboardHost().convertFromWindow(it->second) : CGRect();
}

void KeyboardDelegate::keyboardDidShow(const NSNotification* notification)
{
    if (notification == nullptr || notification->userInfo.empty() || inputView == nullptr)
        return;
    bool found = false;
    const CGRect rect = endFrameInView(*notification, found);
    // Without an end frame there is nothing to place against, so the controls and the recorded
    // area stay as they were.
    if (!found)
        return;
    positionInput(rect, rect.origin.x, rect.origin.y);
    active = true;
}

void KeyboardDelegate::keyboardWillHide(const NSNotification*)
{
    // Ends the visible state only: done is left alone, so a keyboard closed by notification alone
    // does not count as finished input.
    s_KeyboardArea = CGRect();
    if (inputView != nullptr)
        hideControls();
    active = false;
}

void KeyboardDelegate::keyboardDidChangeFrame(const NSNotification* notification)
{
    active = true;
    bool found = false;
    const CGRect rect = notification != nullptr ? endFrameInView(*notification, found) : CGRect();
    // A keyboard whose top is at or below the view's bottom edge is closed. In a view 480 high
    // that starts at the window's origin, y 480 hides the controls, while y 264 goes on to
    // positionInput.
    if (rect.origin.y >= GetKeyboardHost().viewBounds().size.height)
    {
        active = false;
        hideControls();
        return;
    }
    positionInput(rect, rect.origin.x, rect.origin.y);
}

void KeyboardDelegate::hideControls()
{
    toolbar.hidden = true;
    textView.hidden = true;
}

void KeyboardDelegate::positionInput(const CGRect& keyboardRect, float x, float y)
{
    if (multiline)
    {
        // The controls stack upwards from the keyboard's top edge. With y 264 the toolbar starts
        // at 216, and at 300 DPI or less the text view is 100 high and starts at 116; above 300
        // DPI it is 75 high and starts at 141.
        toolbar.frame = CGRectMake(0.0f, y - kToolbarHeight, keyboardRect.size.width, kToolbarHeight);
        const float height = GetKeyboardHost().screenDPI() <= 300 ? 100.0f : 75.0f;
        textView.frame = CGRectMake(0.0f, y - kToolbarHeight - height, keyboardRect.size.width, height);
        textView.hidden = false;
    }
    else
    {
        // The height is cut to whole points. With a bar of 20 and y 264 the toolbar starts at 264
        // - 48 - 20 = 196.
        const float statusBar = static_cast<float>(static_cast<int>(GetKeyboardHost().statusBarHeight()));
        toolbar.frame = CGRectMake(0.0f, y - kToolbarHeight - statusBar, keyboardRect.size.width, kToolbarHeight);
        // Only the width follows the keyboard; the field keeps its position and height. A keyboard
        // 320 wide leaves 166.
        textField.frame.size.width = keyboardRect.size.width - 154.0f;
    }
    s_KeyboardArea = CGRectMake(x, y, keyboardRect.size.width, keyboardRect.size.height);
    // Runs last, so a repositioned toolbar still stays hidden when the input is to be hidden.
    updateInputHidden();
}

void KeyboardDelegate::updateInputHidden()
{
    textField.returnKeyType = inputHidden ? kReturnKeyDone : kReturnKeyDefault;
    toolbar.hidden = inputHidden;
}

void KeyboardDelegate::setInputHidden(bool flag)
{
    // The number and phone pads have no return key, so their input must stay visible.
    const bool hideableType = (keyboardType >= 0 && keyboardType <= 3) || keyboardType == 7;
    // With the flag set, a single-line input of type 2 is hidden, while one of type 4 and any
    // multi-line input stay visible.
    inputHidden = flag && !multiline && hideableType;
}

void KeyboardDelegate::StartReorientation()
{
    // An input that is not active has no visible controls to hide, so nothing is done for it.
    if (s_Instance == nullptr || !s_Instance->active)
        return;
    // Only visibility changes here: text, first responder and active are kept, and
    // FinishReorientation needs active to still be set to bring the input back.
    if (s_Instance->multiline)
        s_Instance->textView.hidden = true;
    s_Instance->toolbar.hidden = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (s_Instance == nullptr || !s_Instance->active)
        return;
    if (s_Instance->multiline)
        s_Instance->textView.hidden = false;
    s_Instance->toolbar.hidden = false;
    // Closing and reopening makes the host work out the keyboard frame for the new window size,
    // and its notifications place the controls again. resignFirstResponder alone does not set
    // done, so the script sees the same input continue with its text intact.
    s_Instance->resignFirstResponder();
    s_Instance->becomeFirstResponder();
}

std::string KeyboardDelegate::getText() const
{
    // The control still holds the edited text after a cancel, so the saved copy is returned
    // instead.
    if (canceled)
        return initialText;
    return inputView != nullptr ? inputView->text : std::string();
}

void KeyboardDelegate::setText(const char* text)
{
    // Chosen by multiline and not by inputView, which is null before the first show. Text set at
    // that point is replaced by the next show.
    KeyboardInputControl& input = multiline ? textView : static_cast<KeyboardInputControl&>(textField);
    input.text = text != nullptr ? text : "";
}

void KeyboardDelegate::becomeFirstResponder()
{
    if (inputView == nullptr)
        return;
    // Set before the host is called, because typed text is accepted only while this flag is true.
    inputView->firstResponder = true;
    GetKeyboardHost().keyboardRequested();
}

void KeyboardDelegate::resignFirstResponder()
{
    // Keeps the host's calls paired: a repeated hide does not dismiss the keyboard twice.
    if (inputView == nullptr || !inputView->firstResponder)
        return;
    inputView->firstResponder = false;
    GetKeyboardHost().keyboardDismissed();
}

void KeyboardDelegate::insertText(const std::string& utf8)
{
    // Text is added at the end; there is no cursor position. Input that arrives after the control
    // gave up first responder is dropped.
    if (inputView != nullptr && inputView->firstResponder)
        inputView->text += utf8;
}

void KeyboardDelegate::deleteBackward()
{
    if (inputView != nullptr && inputView->firstResponder)
        PopLastCharacter(inputView->text);
}

void KeyboardDelegate::returnPressed()
{
    if (inputView == nullptr || !inputView->firstResponder)
        return;
    if (multiline)
        inputView->text += '\n';
    else
        textFieldShouldReturn();
}

void KeyboardDelegate::escapePressed()
{
    if (inputView != nullptr && inputView->firstResponder)
        textInputCancel();
}

void ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                  const char* text, const char* placeholder)
{
    // The parameter only borrows the two strings; show copies what it uses before it returns.
    KeyboardShowParam param;
    param.text = text;
    param.placeholder = placeholder;
    param.keyboardType = keyboardType;
    param.autocorrectionType = autocorrection ? kAutocorrectionDefault : kAutocorrectionNo;
    param.appearance = alert ? kKeyboardAppearanceAlert : kKeyboardAppearanceDefault;
    param.multiline = multiline;
    param.secure = secure;
    KeyboardDelegate::Instance()->show(param);
}

void HideKeyboard()
{
    if (s_Instance != nullptr)
        s_Instance->hide();
}

void SetKeyboardText(const char* text)
{
    KeyboardDelegate::Instance()->setText(text);
}

void GetKeyboardText(std::string* text)
{
    *text = s_Instance != nullptr ? s_Instance->getText() : std::string();
}

bool IsKeyboardDone()
{
    // Stays true after an input ends until the next show clears it, and is false before the first
    // one.
    return s_Instance != nullptr && s_Instance->isDone();
}

void HideOnScreenKeyboard()
{
    HideKeyboard();
}

// The copy buffer lives beside the keyboard: the script bindings reach both only through plain
// functions, and the launch's call into this file is what links them into the program.
namespace
{
    // Kept beside the clipboard: it answers while the video is down, and when the clipboard
    // holds nothing (the clipboard cannot tell an empty text from none).
    std::string s_CopyBuffer;

    bool ClipboardAvailable()
    {
        return SDL_WasInit(SDL_INIT_VIDEO) != 0;
    }
}

std::string GetCopyBuffer()
{
    // An empty clipboard falls through to the stored copy, and so does a failed read below.
    if (ClipboardAvailable() && SDL_HasClipboardText())
    {
        char* text = SDL_GetClipboardText();
        if (text != nullptr)
        {
            std::string copy(text);
            // SDL hands over ownership of the text, so it is released with SDL_free once it has
            // been copied.
            SDL_free(text);
            return copy;
        }
    }
    return s_CopyBuffer;
}

void SetCopyBuffer(const char* text)
{
    // Stored first whatever the clipboard's state, so text set while the video is down can still
    // be read back.
    s_CopyBuffer = text != nullptr ? text : "";
    if (ClipboardAvailable())
        SDL_SetClipboardText(s_CopyBuffer.c_str());
}
