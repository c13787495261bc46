/*
 * Drives the one shared keyboard delegate through the free functions and its own input methods,
 * then checks state, text, layout and rotation. The fixture's fake host queues scheduled calls, so
 * a show stays half finished until RunPending runs them; the host then posts the did-show
 * notification with the frame the test chose, and the controls are placed from it. Open does both
 * steps, while tests interested in the gap between them call ShowKeyboard and RunPending
 * themselves.
 */
#include <string>

#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Classes/UI/KeyboardTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // The lambdas in the table get a KeyboardStateTest reference, through which the fixture's
    // protected members cannot be reached. These public members pass them on.
    class KeyboardStateTest : public KeyboardFixture
    {
    public:
        void open(const char* text, bool multiline = false) { Open(text, multiline); }
        KeyboardDelegate& kb() { return delegate(); }
    };

    // One input history and the state expected after it. Active and done are separate: an input
    // the system has hidden is neither. A canceled input also counts as done.
    struct StateCase
    {
        const char* name;
        std::function<void(KeyboardStateTest&)> steps;
        bool active;
        bool done;
        bool canceled;
        const char* text;
    };
}

TEST_F(KeyboardStateTest, StatesFollowTheInputFromShowToItsEnd)
{
    const StateCase cases[] = {
        {"shown, controls not up yet", [](KeyboardStateTest&) { ShowKeyboard(0, true, false, false, false, "abc", ""); },
         true, false, false, "abc"},
        {"shown and reported", [](KeyboardStateTest& t) { t.open("abc"); }, true, false, false, "abc"},
        {"no initial text starts empty", [](KeyboardStateTest& t) { t.open(nullptr); }, true, false, false, ""},
        {"typing changes the text",
         [](KeyboardStateTest& t) {
             t.open("ab");
             // The two escaped bytes are one character in UTF-8. The text grows to "abc" plus that
             // character plus "d", and the backspace takes only the "d" away.
             t.kb().insertText("c\xC3\xA9");
             t.kb().insertText("d");
             t.kb().deleteBackward();
         },
         true, false, false, "abc\xC3\xA9"},
        {"backspace removes a whole character",
         [](KeyboardStateTest& t) {
             t.open("a\xC3\xA9");
             // Both bytes of the last character must go; removing one would leave a broken UTF-8
             // sequence after the "a".
             t.kb().deleteBackward();
         },
         true, false, false, "a"},
        {"set text replaces the text",
         [](KeyboardStateTest& t) {
             t.open("abc");
             SetKeyboardText("xyz");
         },
         true, false, false, "xyz"},
        {"done answers the typed text",
         [](KeyboardStateTest& t) {
             t.open("abc");
             t.kb().insertText("d");
             t.kb().textInputDone();
         },
         false, true, false, "abcd"},
        {"cancel answers the initial text",
         [](KeyboardStateTest& t) {
             t.open("abc");
             t.kb().insertText("d");
             t.kb().textInputCancel();
         },
         false, true, true, "abc"},
        {"escape is cancel",
         [](KeyboardStateTest& t) {
             t.open("abc");
             // Text set by the engine does not become the text that cancel goes back to; that
             // stays the one given at the show.
             SetKeyboardText("zzz");
             t.kb().escapePressed();
         },
         false, true, true, "abc"},
        {"return ends a single-line input",
         [](KeyboardStateTest& t) {
             t.open("abc");
             t.kb().returnPressed();
         },
         false, true, false, "abc"},
        {"return breaks the line of a multi-line input",
         [](KeyboardStateTest& t) {
             t.open("abc", true);
             t.kb().returnPressed();
             t.kb().insertText("d");
         },
         true, false, false, "abc\nd"},
        {"hide from the engine ends the input",
         [](KeyboardStateTest& t) {
             t.open("abc");
             HideOnScreenKeyboard();
         },
         false, true, false, "abc"},
        {"the system hiding the keyboard does not end the input",
         [](KeyboardStateTest& t) {
             t.open("abc");
             // Posted directly, as the system would do it, without a call to HideKeyboard. The
             // input becomes inactive but is not reported as done.
             FakeKeyboardHost::Post(kKeyboardWillHideNotification, CGRectMake(0, 480, 320, 216));
         },
         false, false, false, "abc"},
        {"a new show clears done and canceled",
         [](KeyboardStateTest& t) {
             t.open("abc");
             t.kb().textInputCancel();
             t.open("new");
         },
         true, false, false, "new"},
        {"typing reaches only an input that is first responder",
         [](KeyboardStateTest& t) {
             t.open("abc");
             t.kb().textInputDone();
             // After done the input is no longer first responder, so neither this text nor the
             // return below changes the answer "abc".
             t.kb().insertText("d");
             t.kb().returnPressed();
         },
         false, true, false, "abc"},
    };
    for (const StateCase& c : cases)
    {
        // Each row gets a closed keyboard and a fresh host. The test framework adds its own SetUp
        // before the loop and TearDown after it, so both must stand being run twice in a row.
        SetUp();
        c.steps(*this);
        EXPECT_EQ(c.active, delegate().isActive()) << c.name;
        EXPECT_EQ(c.done, IsKeyboardDone()) << c.name;
        EXPECT_EQ(c.canceled, delegate().wasCanceled()) << c.name;
        EXPECT_EQ(std::string(c.text), Text()) << c.name;
        TearDown();
    }
}

// Replacing an input takes two steps: the old one is dismissed within the show itself, and the new
// one opens only when the queued call runs.
TEST_F(KeyboardFixture, ShowingWhileActiveEndsThePreviousInputFirst)
{
    Open("first");
    ShowKeyboard(0, true, false, false, false, "second", "");
    // The first input was closed before the second took its place.
    EXPECT_EQ(1, host.dismissed);
    // The second input has its text already, but its toolbar waits for the queued call.
    EXPECT_FALSE(delegate().getToolbar().attached);
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_EQ("second", Text());
    host.RunPending();
    EXPECT_TRUE(delegate().isActive());
    // One request came from Open and one from the second show.
    EXPECT_EQ(2, host.requested);
}

TEST_F(KeyboardFixture, HiddenBeforeItsControlsCameUpTheKeyboardStaysClosed)
{
    ShowKeyboard(0, true, false, false, false, "abc", "");
    HideKeyboard();
    // Runs whatever the show queued. Such a late call must not open an input that has already
    // ended, or the system keyboard would come up after the hide.
    host.RunPending();
    EXPECT_EQ(0, host.requested);
    EXPECT_FALSE(delegate().getToolbar().attached);
    EXPECT_FALSE(delegate().isActive());
    // Ending an input counts as done even if its controls were never on screen.
    EXPECT_TRUE(IsKeyboardDone());
}

TEST_F(KeyboardFixture, ShowParametersReachTheInputInUse)
{
    // The arguments are the keyboard type, autocorrection, multi-line, two flags for secure entry
    // and alert appearance (both on here), the text and the placeholder. The settings reach the
    // field at once; only attaching the toolbar and becoming first responder wait for the queue.
    ShowKeyboard(7, false, false, true, true, "t", "type here");
    const KeyboardTextField& field = delegate().getTextField();
    EXPECT_EQ(delegate().getInputView(), &field);
    EXPECT_EQ(7, field.keyboardType);
    EXPECT_EQ(kAutocorrectionNo, field.autocorrectionType);
    EXPECT_EQ(kKeyboardAppearanceAlert, field.keyboardAppearance);
    EXPECT_TRUE(field.secureTextEntry);
    EXPECT_EQ("type here", field.placeholder);
    // A single-line input sits inside the toolbar as its first item. A multi-line input is a view
    // of its own, so its toolbar holds just the two buttons.
    EXPECT_EQ((std::vector<KeyboardBarItem>{kKeyboardBarItemTextField, kKeyboardBarItemDone, kKeyboardBarItemCancel}),
              delegate().getToolbar().items);

    host.RunPending();
    EXPECT_TRUE(field.firstResponder);
    EXPECT_TRUE(delegate().getToolbar().attached);
    EXPECT_FALSE(delegate().getTextView().attached);

    // Shown while the single-line input is still active, which also checks the switch from one
    // kind of input to the other: the field must give up first responder.
    ShowKeyboard(2, true, true, false, false, "m", "unused");
    const KeyboardTextView& view = delegate().getTextView();
    EXPECT_EQ(delegate().getInputView(), &view);
    EXPECT_EQ(kAutocorrectionDefault, view.autocorrectionType);
    EXPECT_EQ(kKeyboardAppearanceDefault, view.keyboardAppearance);
    EXPECT_EQ("type here", field.placeholder);  // only a single-line show sets it
    EXPECT_EQ((std::vector<KeyboardBarItem>{kKeyboardBarItemDone, kKeyboardBarItemCancel}), delegate().getToolbar().items);
    host.RunPending();
    EXPECT_TRUE(view.attached);
    EXPECT_TRUE(view.firstResponder);
    EXPECT_FALSE(field.firstResponder);

    HideKeyboard();
    EXPECT_FALSE(view.attached);
    EXPECT_FALSE(delegate().getToolbar().attached);
}

namespace
{
    // One layout: what the host reports, and the frames expected from it.
    struct PlacementCase
    {
        const char* name;
        bool multiline;
        int dpi;
        float statusBar;
        CGRect keyboard;  // as the view sees it
        CGRect toolbar;
        CGRect textView;  // multi-line only
        float fieldWidth; // single-line only
    };
}

// The toolbar is 48 points high and ends at the keyboard's top: 264 - 48 = 216. For single-line
// inputs the whole points of the status bar come off too, so 20.7 gives 216 - 20 = 196; multi-line
// inputs ignore it. The text view stands on the toolbar, 100 points high up to 300 dpi and 75
// above: 216 - 100 = 116 and 216 - 75 = 141. The field is 154 points narrower than the keyboard:
// 320 gives 166, 480 gives 326.
TEST_F(KeyboardFixture, ControlsArePlacedAboveTheKeyboard)
{
    const PlacementCase cases[] = {
        {"single-line portrait", false, 163, 0.0f, CGRectMake(0, 264, 320, 216), CGRectMake(0, 216, 320, 48), CGRect(), 166},
        {"single-line under a status bar", false, 163, 20.7f, CGRectMake(0, 264, 320, 216), CGRectMake(0, 196, 320, 48),
         CGRect(), 166},
        {"single-line landscape", false, 326, 0.0f, CGRectMake(0, 158, 480, 162), CGRectMake(0, 110, 480, 48), CGRect(), 326},
        {"multi-line at 300 dpi", true, 300, 20.0f, CGRectMake(0, 264, 320, 216), CGRectMake(0, 216, 320, 48),
         CGRectMake(0, 116, 320, 100), 0},
        {"multi-line above 300 dpi", true, 326, 0.0f, CGRectMake(0, 264, 320, 216), CGRectMake(0, 216, 320, 48),
         CGRectMake(0, 141, 320, 75), 0},
    };
    for (const PlacementCase& c : cases)
    {
        // Replaces the host's values with defaults, so it has to come before the row's own
        // settings.
        SetUp();
        host.dpi = c.dpi;
        host.statusBar = c.statusBar;
        // The window is 10 points above the view: the frame is converted before use.
        host.windowOffset = CGPointMake(0, -10);
        // The extra 10 points cancel the window offset: a keyboard at 264 in the view is reported
        // at 274 and converted back to 264. An unconverted frame would put everything 10 points
        // too low. The host posts this frame during Open, so it must be set by then.
        host.keyboardFrame = CGRectMake(c.keyboard.origin.x, c.keyboard.origin.y + 10, c.keyboard.size.width,
                                        c.keyboard.size.height);
        Open("x", c.multiline);
        ExpectRect(c.toolbar, delegate().getToolbar().frame, c.name);
        EXPECT_FALSE(delegate().getToolbar().hidden) << c.name;
        // The area is given in view coordinates, not in those of the window.
        ExpectRect(c.keyboard, KeyboardDelegate::GetKeyboardArea(), c.name);
        if (c.multiline)
        {
            ExpectRect(c.textView, delegate().getTextView().frame, c.name);
            EXPECT_FALSE(delegate().getTextView().hidden) << c.name;
        }
        else
        {
            EXPECT_FLOAT_EQ(c.fieldWidth, delegate().getTextField().frame.size.width) << c.name;
            EXPECT_FLOAT_EQ(30.0f, delegate().getTextField().frame.size.height) << c.name;
            EXPECT_TRUE(delegate().getTextView().hidden) << c.name;
        }
        TearDown();
    }
}

TEST_F(KeyboardFixture, KeyboardAreaIsZeroWhileHidden)
{
    Open("x");
    EXPECT_FLOAT_EQ(216.0f, KeyboardDelegate::GetKeyboardArea().size.height);
    HideKeyboard();
    // The will-hide notification still carries the full frame, so the zero area must come from the
    // keyboard being hidden and not from the posted frame.
    ExpectRect(CGRect(), KeyboardDelegate::GetKeyboardArea(), "after hide");
    EXPECT_TRUE(delegate().getToolbar().hidden);
}

TEST_F(KeyboardFixture, FrameChangesMoveOrCloseTheControls)
{
    Open("x", true);
    // Moved within the view: placed at the new frame.
    FakeKeyboardHost::Post(kKeyboardDidChangeFrameNotification, CGRectMake(0, 300, 320, 180));
    EXPECT_TRUE(delegate().isActive());
    // The new top at 300 less the toolbar's 48 points gives 252.
    ExpectRect(CGRectMake(0, 252, 320, 48), delegate().getToolbar().frame, "moved");

    // Moved to the bottom edge of the view or below: inactive, controls hidden, input not ended.
    for (float y : {480.0f, 600.0f})
    {
        FakeKeyboardHost::Post(kKeyboardDidChangeFrameNotification, CGRectMake(0, y, 320, 216));
        EXPECT_FALSE(delegate().isActive()) << y;
        EXPECT_TRUE(delegate().getToolbar().hidden) << y;
        EXPECT_TRUE(delegate().getTextView().hidden) << y;
        EXPECT_FALSE(IsKeyboardDone()) << y;
        // Coming back into the view makes the same input active again without a new show, which
        // also prepares the next round of the loop.
        FakeKeyboardHost::Post(kKeyboardDidChangeFrameNotification, CGRectMake(0, 264, 320, 216));
        EXPECT_TRUE(delegate().isActive()) << y;
    }

    // A did-show without user information changes nothing.
    FakeKeyboardHost::Post(kKeyboardDidChangeFrameNotification, CGRectMake(0, 300, 320, 180));
    NSNotificationCenter::defaultCenter().postNotificationName(kKeyboardDidShowNotification, nullptr);
    // Had the missing frame been read as zeros, the toolbar would have moved to -48.
    ExpectRect(CGRectMake(0, 252, 320, 48), delegate().getToolbar().frame, "bare did-show");
}

// With the setting on, single-line inputs of types 0 to 3 and 7 are hidden, while types 4, 5, 6
// and 8 keep their controls. A multi-line input stays visible even with type 0.
TEST_F(KeyboardFixture, HideInputSettingHidesOnlyHideableSingleLineInputs)
{
    KeyboardDelegate::SetHideInputSetting(true);
    const struct
    {
        int type;
        bool multiline;
        bool hidden;
    } cases[] = {{0, false, true},  {1, false, true},  {2, false, true},  {3, false, true}, {7, false, true},
                 {4, false, false}, {5, false, false}, {6, false, false}, {8, false, false}, {0, true, false}};
    for (const auto& c : cases)
    {
        Open("x", c.multiline, c.type);
        const std::string what = "type " + std::to_string(c.type) + (c.multiline ? " multi-line" : "");
        EXPECT_EQ(c.hidden, delegate().isInputHidden()) << what;
        EXPECT_EQ(c.hidden, delegate().getToolbar().hidden) << what;
        // A hidden input has no visible toolbar and thus no Done button, and its return key is
        // marked Done instead. In the multi-line row the field is not in use and has the default
        // key.
        EXPECT_EQ(c.hidden ? kReturnKeyDone : kReturnKeyDefault, delegate().getTextField().returnKeyType) << what;
        HideKeyboard();
    }

    KeyboardDelegate::SetHideInputSetting(false);
    // Type 0 was hidden in the first row, so the difference comes from the setting alone.
    Open("x", false, 0);
    EXPECT_FALSE(delegate().isInputHidden());
}

// Rotation has two halves: the start only hides the controls, and the finish closes and reopens
// the keyboard so that they are placed for the new frame.
TEST_F(KeyboardFixture, RotationHidesTheControlsAndReopensTheKeyboard)
{
    Open("x", true);
    KeyboardDelegate::StartReorientation();
    EXPECT_TRUE(delegate().getToolbar().hidden);
    EXPECT_TRUE(delegate().getTextView().hidden);

    // Must be set before the finish, because the reopening posts this frame at once.
    host.keyboardFrame = CGRectMake(0, 158, 480, 162);
    KeyboardDelegate::FinishReorientation();
    EXPECT_EQ(1, host.dismissed);
    // Reached without RunPending: the finish asks for the keyboard directly instead of queueing
    // the call.
    EXPECT_EQ(2, host.requested);
    EXPECT_TRUE(delegate().isActive());
    EXPECT_FALSE(delegate().getToolbar().hidden);
    EXPECT_FALSE(delegate().getTextView().hidden);
    EXPECT_TRUE(delegate().getTextView().firstResponder);
    ExpectRect(CGRectMake(0, 110, 480, 48), delegate().getToolbar().frame, "after rotation");
    // The dismissal in the middle of the rotation must not pass for the end of the input, or a
    // script would see it finished.
    EXPECT_FALSE(IsKeyboardDone());
}

TEST_F(KeyboardFixture, RotationLeavesAnInactiveKeyboardAlone)
{
    Open("x", true);
    HideKeyboard();
    KeyboardDelegate::StartReorientation();
    KeyboardDelegate::FinishReorientation();
    // The single request is the one from Open; an input that has ended is not brought back by
    // rotation.
    EXPECT_EQ(1, host.requested);
    EXPECT_TRUE(delegate().getToolbar().hidden);
    EXPECT_FALSE(delegate().isActive());
}

// A second Initialize must raise exactly one assert and leave the existing delegate in place. The
// message, file and line are compared as text, so all three are part of what this test fixes.
TEST_F(KeyboardFixture, InitializeAfterCreationAssertsAndKeepsTheOneDelegate)
{
    KeyboardDelegate* existing = KeyboardDelegate::Instance();
    std::vector<std::string> asserts;
    {
        // Captures reports only within this block, so the strings needed later are copied out
        // before it ends.
        ReportCapture reports;
        KeyboardDelegate::Initialize();
        for (const CapturedReport& r : reports.Reports())
        {
            // The mode is a set of bits; reports without the assert bit are passed over.
            if (r.mode & kReportAssert)
                asserts.push_back(r.message + " @" + r.file + ":" + std::to_string(r.line));
        }
    }
    EXPECT_EQ((std::vector<std::string>{"[KeyboardDelegate Initialize] called after creating keyboard @Classes/UI/Keyboard:104"}),
              asserts);
    EXPECT_EQ(existing, KeyboardDelegate::Instance());
}
