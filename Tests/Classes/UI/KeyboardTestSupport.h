#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/UI/Keyboard/Keyboard.h"
#include "Platform/UIKit/NSNotificationCenter.h"

// A portrait engine view of 320 x 480 points whose system keyboard opens at once with the
// frame the test gives; scheduled calls wait until the test runs them.
class FakeKeyboardHost : public KeyboardHost
{
public:
    CGRect bounds = CGRectMake(0, 0, 320, 480);
    CGPoint windowOffset;  // window origin in view coordinates
    float statusBar = 0.0f;
    int dpi = 163;
    CGRect keyboardFrame = CGRectMake(0, 264, 320, 216);  // window coordinates
    int requested = 0;
    int dismissed = 0;
    std::vector<std::function<void()>> pending;

    CGRect viewBounds() override { return bounds; }
    CGRect convertFromWindow(const CGRect& rect) override
    {
        return CGRectMake(rect.origin.x + windowOffset.x, rect.origin.y + windowOffset.y, rect.size.width,
                          rect.size.height);
    }
    float statusBarHeight() override { return statusBar; }
    int screenDPI() override { return dpi; }
    void scheduleOnMainThread(std::function<void()> call) override { pending.push_back(std::move(call)); }

    void keyboardRequested() override
    {
        ++requested;
        Post(kKeyboardDidShowNotification, keyboardFrame);
    }
    void keyboardDismissed() override
    {
        ++dismissed;
        Post(kKeyboardWillHideNotification, keyboardFrame);
    }

    void RunPending()
    {
        std::vector<std::function<void()>> calls;
        calls.swap(pending);
        for (auto& call : calls)
            call();
    }

    static void Post(const char* name, const CGRect& frame)
    {
        NSNotification notification;
        notification.name = name;
        notification.userInfo[kKeyboardFrameEndUserInfoKey] = frame;
        NSNotificationCenter::defaultCenter().postNotification(notification);
    }
};

// Every test starts with the keyboard closed, the setting off and the fake host installed.
class KeyboardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetKeyboardHost(&host);
        KeyboardDelegate::SetHideInputSetting(false);
        HideKeyboard();
        host = FakeKeyboardHost();
    }
    void TearDown() override
    {
        HideKeyboard();
        host.RunPending();
        KeyboardDelegate::SetHideInputSetting(false);
        SetKeyboardHost(nullptr);
    }

    // Shown and reported by the system, as after one run-loop turn.
    void Open(const char* text, bool multiline = false, int type = 0)
    {
        ShowKeyboard(type, true, multiline, false, false, text, "placeholder");
        host.RunPending();
    }

    KeyboardDelegate& delegate() { return *KeyboardDelegate::Instance(); }
    std::string Text()
    {
        std::string text;
        GetKeyboardText(&text);
        return text;
    }

    FakeKeyboardHost host;
};

inline void ExpectRect(const CGRect& expected, const CGRect& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.origin.x, actual.origin.x) << what;
    EXPECT_FLOAT_EQ(expected.origin.y, actual.origin.y) << what;
    EXPECT_FLOAT_EQ(expected.size.width, actual.size.width) << what;
    EXPECT_FLOAT_EQ(expected.size.height, actual.size.height) << what;
}
