/*
 * Exercises the script-side keyboard handle on top of the shared delegate, and the copy buffer
 * with and without SDL video. Constructing a handle shows the keyboard, but its controls come up
 * only when the host's queue runs, so the tests call RunPending before typing. Handles have no
 * text or done state of their own: what they answer is that of the one keyboard.
 */
#include <SDL.h>
#include <memory>

#include "Classes/CopyBuffer.h"
#include "PlatformDependent/iOSPlayer/KeyboardHandle.h"
#include "Tests/Classes/UI/KeyboardTestSupport.h"

TEST_F(KeyboardFixture, HandleOpensTheKeyboardAsTheScriptAsked)
{
    KeyboardHandle handle("hello", 3, false, false, true, true, "name");
    host.RunPending();
    const KeyboardTextField& field = delegate().getTextField();
    EXPECT_EQ(&field, delegate().getInputView());
    EXPECT_EQ(3, field.keyboardType);
    EXPECT_EQ(kAutocorrectionNo, field.autocorrectionType);
    EXPECT_TRUE(field.secureTextEntry);
    EXPECT_EQ(kKeyboardAppearanceAlert, field.keyboardAppearance);
    EXPECT_EQ("name", field.placeholder);
    EXPECT_TRUE(delegate().isActive());

    EXPECT_EQ("hello", handle.GetText());
    delegate().insertText("!");
    EXPECT_EQ("hello!", handle.GetText());
    handle.SetText("bye");
    EXPECT_EQ("bye", field.text);
    EXPECT_FALSE(handle.IsDone());
    delegate().textInputDone();
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ("bye", handle.GetText());
}

TEST_F(KeyboardFixture, HandleReactivatesWithItsSettingsAndKeepsTheText)
{
    KeyboardHandle handle("", 7, true, true, false, false, "notes");
    host.RunPending();
    delegate().insertText("typed");

    handle.SetActive(false);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_FALSE(delegate().isActive());

    // Reopens with the type and multi-line setting from the constructor but with the current text,
    // not the empty one the handle was made with.
    handle.SetActive(true);
    host.RunPending();
    EXPECT_FALSE(handle.IsDone());
    EXPECT_TRUE(delegate().isActive());
    EXPECT_TRUE(delegate().isMultiline());
    EXPECT_EQ(7, delegate().getTextView().keyboardType);
    EXPECT_EQ("typed", handle.GetText());

    // Cancel after reactivation goes back to the text it was reopened with.
    delegate().insertText(" more");
    delegate().textInputCancel();
    EXPECT_EQ("typed", handle.GetText());
}

TEST_F(KeyboardFixture, DestroyingAHandleLeavesTheKeyboardOnScreen)
{
    auto handle = std::make_unique<KeyboardHandle>("abc", 0, true, false, false, false, "");
    host.RunPending();
    // The destructor must not dismiss: the input stays active with its text, and the host sees no
    // dismissal.
    handle.reset();
    EXPECT_TRUE(delegate().isActive());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_EQ(0, host.dismissed);
    EXPECT_EQ("abc", Text());
}

TEST_F(KeyboardFixture, AllHandlesShareTheKeyboardShownLast)
{
    KeyboardHandle first("one", 0, true, false, false, false, "");
    // Replaces the first input before its opening has run; from here both handles read and write
    // the text "two".
    KeyboardHandle second("two", 0, true, false, false, false, "");
    host.RunPending();
    EXPECT_EQ("two", first.GetText());
    first.SetText("x");
    EXPECT_EQ("x", second.GetText());
    second.SetActive(false);
    EXPECT_TRUE(first.IsDone());
}

TEST(CopyBuffer, RoundTripsInMemoryWithoutVideo)
{
    // With video up the buffer is the system clipboard, and the test would not reach the in-memory
    // path.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "video is up";
    SetCopyBuffer("copied \xC3\xA9");
    EXPECT_EQ("copied \xC3\xA9", GetCopyBuffer());
    SetCopyBuffer("");
    EXPECT_EQ("", GetCopyBuffer());
    // Null is accepted and clears the buffer like an empty string.
    SetCopyBuffer(nullptr);
    EXPECT_EQ("", GetCopyBuffer());
}

TEST(CopyBuffer, IsTheWindowSystemClipboardWhileVideoIsUp)
{
    // The offscreen driver needs no display. The hint is reset right after the start so that it
    // does not steer later video starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!up)
        GTEST_SKIP() << "no video driver: " << SDL_GetError();

    SetCopyBuffer("to the clipboard");
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ("to the clipboard", clipboard);
    // SDL hands the caller its own copy of the text, which has to be released with SDL_free.
    SDL_free(clipboard);

    SDL_SetClipboardText("from elsewhere");
    EXPECT_EQ("from elsewhere", GetCopyBuffer());

    SetCopyBuffer("");
    EXPECT_EQ("", GetCopyBuffer());

    // Balances the start above; video left up would make the in-memory test skip if it ran later.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
