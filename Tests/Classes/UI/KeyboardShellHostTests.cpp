/*
 * Runs the keyboard against a real application object instead of the fake host: SDL events go in
 * through HandleEvent and the typed text is read back from the keyboard.
 */
#include <SDL.h>
#include <cstring>

#include <gtest/gtest.h>

#include "Classes/UI/Keyboard/Keyboard.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"

namespace
{
    // The least an application needs to be created: it accepts the launch and does nothing else.
    class IdleDelegate : public UIApplicationDelegate
    {
    public:
        bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override { return true; }
    };

    void Type(UIApplication& app, const char* text)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_TEXTINPUT;
        // The event was zeroed and the last byte is left alone, so a longer text is cut but still
        // terminated.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        app.HandleEvent(event);
    }

    void Press(UIApplication& app, SDL_Keycode key)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        app.HandleEvent(event);
    }
}

// The shell's own host: the window's text input is the keyboard, opened on the run-loop turn
// after the show.
TEST(KeyboardShellHost, WindowTextInputTypesIntoTheKeyboard)
{
    if (UIApplication::sharedApplication() != nullptr)
        GTEST_SKIP() << "an application object exists already";
    IdleDelegate delegate;
    UIApplication& app = *UIApplication::Create(&delegate);
    // A null host selects the shell's own.
    SetKeyboardHost(nullptr);

    ShowKeyboard(0, true, false, false, false, "ab", "");
    EXPECT_FALSE(app.IsTextInputOn());
    RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 0.0, false);
    EXPECT_TRUE(app.IsTextInputOn());
    EXPECT_TRUE(KeyboardDelegate::Instance()->isActive());

    Type(app, "cd");
    Press(app, SDLK_BACKSPACE);
    std::string text;
    GetKeyboardText(&text);
    EXPECT_EQ("abc", text);

    Press(app, SDLK_RETURN);
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(app.IsTextInputOn());
    // Return has ended the input, so this text must be dropped.
    Type(app, "z");
    GetKeyboardText(&text);
    EXPECT_EQ("abc", text);

    // Taken down while the local delegate still exists; an application left behind would also make
    // this test skip on a repeat.
    UIApplication::Destroy();
}
