/*
 * Feeds hand-built SDL events to a UIApplication and checks what comes out: delegate calls,
 * touches recorded by a view, or text handed to a listener. The fixture creates and launches the
 * application before a test body runs and destroys it afterwards, so the delegate has already
 * recorded the launch calls when the body starts. Tests pass events straight to HandleEvent,
 * except the one that goes through SDL's queue and Run. Windows and views are locals of a test, so
 * they are gone before the application is destroyed.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <string>
#include <vector>

#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"

namespace
{
// Appends one word per callback to a single list, so one comparison checks which callbacks came
// and in what order.
struct RecordingDelegate : UIApplicationDelegate
{
    std::vector<std::string> calls;
    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override
    {
        calls.push_back("launch");
        // SetUp expects Launch to return true all the same, so this answer must not be taken as a
        // failed launch.
        return false;
    }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("resign"); }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("active"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(UIApplication&) override { calls.push_back("foreground"); }
    void applicationDidReceiveMemoryWarning(UIApplication&) override { calls.push_back("memory"); }
    void applicationWillTerminate(UIApplication&) override { calls.push_back("terminate"); }
};

struct TouchRecord
{
    // Kept to compare identity only: the tests never read through it, since the touch may no
    // longer exist by then.
    const UITouch* touch;
    // Phase and location are copied during the event because the same touch object is used again,
    // with new values, for the next one.
    int phase;
    CGPoint location;
    // Counts the touches of the whole event, including one that is just ending: with two fingers
    // down, the first to lift still records 2.
    size_t allTouches;
};

class RecordingView : public UIView
{
public:
    explicit RecordingView(const CGRect& frame) : UIView(frame) {}
    std::vector<TouchRecord> records;

    void touchesBegan(const UITouchSet& t, const UIEvent& e) override { Record(t, e); }
    void touchesMoved(const UITouchSet& t, const UIEvent& e) override { Record(t, e); }
    void touchesEnded(const UITouchSet& t, const UIEvent& e) override { Record(t, e); }
    void touchesCancelled(const UITouchSet& t, const UIEvent& e) override { Record(t, e); }

private:
    // Adds one record per touch in the set, with the location converted to this view's own
    // coordinates.
    void Record(const UITouchSet& touches, const UIEvent& event)
    {
        for (UITouch* t : touches)
            records.push_back(TouchRecord{t, t->phase, t->locationInView(this), event.allTouches().size()});
    }
};

SDL_Event WindowEvent(Uint8 which)
{
    SDL_Event e;
    // SDL_Event is a union with no initial value, so it is zeroed first; fields that a builder
    // does not set then read as 0.
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

// Coordinates are in window units, unlike those of Finger. The last parameter is the id of the
// mouse; SDL_TOUCH_MOUSEID there marks a click that SDL derived from a finger.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, bool leftDown)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    // A motion event carries a mask of the buttons held, not a button number as in MouseButton.
    e.motion.state = leftDown ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window: 0.25, 0.25 in a 320 by 480 window is the
// point 80, 120. The finger id ties a down, its motions and its up together.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The application on SDL's offscreen driver: what runs with no display.
class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = UIApplication::Create(&delegate);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on an
        // application that did not launch.
        ASSERT_TRUE(app->Launch(UIApplicationLaunchOptions()));
    }
    void TearDown() override { UIApplication::Destroy(); }

    // As a member this is constructed before SetUp launches the application and destroyed after
    // TearDown. The delegate outlives the application for the same reason.
    ScopedEnvironment driver{"SDL_VIDEODRIVER", "offscreen"};
    RecordingDelegate delegate;
    UIApplication* app = nullptr;
};
} // namespace

// A display in either of the first two arguments is enough to avoid the offscreen driver, and
// empty strings count as no display, just like null. A driver named in the third argument is
// returned as given, even with no display.
TEST(VideoDriverTest, OffscreenOnlyWithoutAnyDisplay)
{
    EXPECT_EQ("offscreen", VideoDriverForEnvironment(nullptr, nullptr, nullptr));
    EXPECT_EQ("offscreen", VideoDriverForEnvironment("", "", ""));
    EXPECT_EQ("", VideoDriverForEnvironment(":0", nullptr, nullptr));
    EXPECT_EQ("", VideoDriverForEnvironment(nullptr, "wayland-0", nullptr));
    EXPECT_EQ("x11", VideoDriverForEnvironment(nullptr, nullptr, "x11"));
}

TEST_F(ApplicationTest, WindowEventsDriveTheLifecycleOnlyOnChanges)
{
    struct Step
    {
        Uint8 windowEvent;
        std::vector<std::string> expected;
    };
    // The rows are one sequence, not separate cases: a row starts in the state the previous one
    // left. Minimizing while active gives both resign and background. Restoring brings back the
    // foreground only, and becoming active takes a further focus event.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, {}}, // active since launch
        {SDL_WINDOWEVENT_FOCUS_LOST, {"resign"}},
        {SDL_WINDOWEVENT_FOCUS_LOST, {}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, {"active"}},
        {SDL_WINDOWEVENT_MINIMIZED, {"resign", "background"}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, {}}, // still in the background
        {SDL_WINDOWEVENT_RESTORED, {"foreground"}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, {"active"}},
        {SDL_WINDOWEVENT_RESTORED, {}},
        {SDL_WINDOWEVENT_CLOSE, {"terminate"}},
        {SDL_WINDOWEVENT_CLOSE, {}},
    };
    EXPECT_EQ((std::vector<std::string>{"launch", "active"}), delegate.calls);
    for (const Step& step : steps)
    {
        delegate.calls.clear();
        app->HandleEvent(WindowEvent(step.windowEvent));
        EXPECT_EQ(step.expected, delegate.calls) << "window event " << int(step.windowEvent);
    }
    EXPECT_TRUE(app->IsTerminating());
}

TEST_F(ApplicationTest, QueuedQuitAndLowMemoryReachTheDelegateThroughTheRunLoop)
{
    // Launching may have queued events of its own; left there, Run would handle them too and could
    // add calls to the list.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    delegate.calls.clear();
    SDL_Event low;
    SDL_zero(low);
    low.type = SDL_APP_LOWMEMORY;
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    // Both events are queued before Run, which keeps this thread until termination. The quit goes
    // last because it ends the loop.
    SDL_PushEvent(&low);
    SDL_PushEvent(&quit);
    app->Run(); // returns once terminated
    EXPECT_EQ((std::vector<std::string>{"memory", "terminate"}), delegate.calls);
}

TEST_F(ApplicationTest, MouseAndFingersReachTheHitViewInOrderWithPhases)
{
    UIWindow window(CGRectMake(0, 0, 320, 480));
    RecordingView view(CGRectMake(0, 0, 320, 480));
    UIImageView cover(CGRectMake(0, 0, 320, 480)); // on top, but takes no touches
    // Without this the second finger would not reach the view, as the test of a view without
    // multiple touch shows.
    view.setMultipleTouchEnabled(true);
    window.addSubview(&view);
    // Added after the recording view, so it lies in front and hit testing has to pass over it.
    window.addSubview(&cover);
    window.makeKeyAndVisible();
    ASSERT_NE(nullptr, window.sdlWindow());

    app->HandleEvent(MouseButton(true, 10, 20));
    app->HandleEvent(MouseMotion(15, 25, true));
    app->HandleEvent(MouseMotion(50, 50, false)); // hover: no touch
    app->HandleEvent(MouseButton(true, 99, 99, SDL_TOUCH_MOUSEID)); // made from a finger: dropped
    app->HandleEvent(MouseButton(false, 15, 30));
    app->HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    app->HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.25f, 0.25f));
    app->HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.75f));
    // Finger 7 lifts while finger 8 is still down, so this event counts 2 touches and the next one
    // 1.
    app->HandleEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.75f));
    app->HandleEvent(Finger(SDL_FINGERUP, 8, 0.25f, 0.25f));

    struct Expected
    {
        int phase;
        float x, y;
        size_t allTouches;
    };
    // Ten events give eight records, as the hover and the finger-made click leave none. Finger
    // positions are scaled by the window size: 0.5, 0.75 becomes 160, 360.
    const Expected expected[] = {
        {UITouchPhaseBegan, 10, 20, 1}, {UITouchPhaseMoved, 15, 25, 1}, {UITouchPhaseEnded, 15, 30, 1},
        {UITouchPhaseBegan, 160, 240, 1}, {UITouchPhaseBegan, 80, 120, 2}, {UITouchPhaseMoved, 160, 360, 2},
        {UITouchPhaseEnded, 160, 360, 2}, {UITouchPhaseEnded, 80, 120, 1},
    };
    // Fatal on a mismatch, because the loop and the checks below index both lists by position.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), view.records.size());
    for (size_t i = 0; i < view.records.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].phase, view.records[i].phase);
        EXPECT_FLOAT_EQ(expected[i].x, view.records[i].location.x);
        EXPECT_FLOAT_EQ(expected[i].y, view.records[i].location.y);
        EXPECT_EQ(expected[i].allTouches, view.records[i].allTouches);
    }
    // One touch object per finger from its first event to its last.
    EXPECT_EQ(view.records[0].touch, view.records[2].touch);
    // Records 3 and 5 are finger 7 going down and moving; record 4 is finger 8 going down.
    EXPECT_EQ(view.records[3].touch, view.records[5].touch);
    EXPECT_NE(view.records[3].touch, view.records[4].touch);
    EXPECT_TRUE(app->activeTouches().empty());
}

TEST_F(ApplicationTest, TouchesInATurnedViewAreInItsOwnCoordinates)
{
    UIWindow window(CGRectMake(0, 0, 320, 480));
    RecordingView view(CGRectMake(0, 0, 320, 480));
    view.setTransform(CGAffineTransformMakeRotation(1.5707964f));
    // A quarter turn swaps the sides, so bounds of 480 by 320 fill the 320 by 480 window. The
    // point 310, 10 lies 150 right of and 230 above the window's centre; turned back, that is 230
    // left of and 150 above the view's centre at 240, 160, which gives 10, 10.
    view.setBounds(CGRectMake(0, 0, 480, 320));
    window.addSubview(&view);
    window.makeKeyAndVisible();

    app->HandleEvent(MouseButton(true, 310, 10)); // the window's top right: the turned view's top left
    ASSERT_EQ(1u, view.records.size());
    // The angle is a float close to a quarter turn, so the result is compared with a tolerance.
    EXPECT_NEAR(10.0f, view.records[0].location.x, 1e-3f);
    EXPECT_NEAR(10.0f, view.records[0].location.y, 1e-3f);
}

TEST_F(ApplicationTest, AViewWithoutMultipleTouchGetsTheFirstFingerOnly)
{
    UIWindow window(CGRectMake(0, 0, 320, 480));
    RecordingView view(CGRectMake(0, 0, 320, 480));
    window.addSubview(&view);
    window.makeKeyAndVisible();

    app->HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    app->HandleEvent(Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f));
    app->HandleEvent(Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f));
    app->HandleEvent(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    // Finger 2 goes down and moves while finger 1 holds the view, and leaves no record. The two
    // records are finger 1's down and up.
    ASSERT_EQ(2u, view.records.size());
    EXPECT_EQ(UITouchPhaseBegan, view.records[0].phase);
    EXPECT_EQ(UITouchPhaseEnded, view.records[1].phase);
}

TEST_F(ApplicationTest, LosingFocusCancelsTheTouchesDown)
{
    UIWindow window(CGRectMake(0, 0, 320, 480));
    RecordingView view(CGRectMake(0, 0, 320, 480));
    window.addSubview(&view);
    window.makeKeyAndVisible();

    app->HandleEvent(MouseButton(true, 10, 10));
    // Losing focus ends the touch with a cancel, so the release that follows finds no touch to
    // end.
    app->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    app->HandleEvent(MouseButton(false, 10, 10)); // the touch is gone: nothing more
    ASSERT_EQ(2u, view.records.size());
    EXPECT_EQ(UITouchPhaseCancelled, view.records[1].phase);
    EXPECT_TRUE(app->activeTouches().empty());
}

TEST_F(ApplicationTest, ATouchWhoseWindowIsGoneStillEnds)
{
    {
        UIWindow window(CGRectMake(0, 0, 320, 480));
        RecordingView view(CGRectMake(0, 0, 320, 480));
        window.addSubview(&view);
        window.makeKeyAndVisible();
        app->HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
        // The block then destroys the view and the window with the finger still down. The
        // application has to keep the touch until the finger lifts, without delivering to the
        // destroyed view.
        ASSERT_EQ(1u, app->activeTouches().size());
    }
    app->HandleEvent(Finger(SDL_FINGERMOTION, 1, 0.6f, 0.6f));
    EXPECT_EQ(1u, app->activeTouches().size());
    app->HandleEvent(Finger(SDL_FINGERUP, 1, 0.6f, 0.6f));
    EXPECT_TRUE(app->activeTouches().empty());
}

TEST_F(ApplicationTest, TextInputReachesTheListenerOnlyWhileOn)
{
    struct Listener : UITextInputListener
    {
        std::vector<std::string> got;
        void insertText(const std::string& s) override { got.push_back("text:" + s); }
        void deleteBackward() override { got.push_back("back"); }
        void returnPressed() override { got.push_back("return"); }
        void escapePressed() override { got.push_back("escape"); }
    } listener;
    app->SetTextInputListener(&listener);

    auto text = [](const char* s) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        // The text field is a fixed array inside the event; this copy cuts longer text to fit and
        // always terminates it.
        SDL_strlcpy(e.text.text, s, sizeof(e.text.text));
        return e;
    };
    auto key = [](SDL_Keycode k) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    };
    app->HandleEvent(text("x")); // off: dropped
    app->BeginTextInput();
    // The two bytes after the h form one UTF-8 character, which has to arrive whole in a single
    // insertText.
    app->HandleEvent(text("h\xC3\xA9"));
    app->HandleEvent(key(SDLK_BACKSPACE));
    app->HandleEvent(key(SDLK_a)); // arrives as text, not as a key
    // The keypad's enter key counts as return.
    app->HandleEvent(key(SDLK_KP_ENTER));
    app->HandleEvent(key(SDLK_ESCAPE));
    app->EndTextInput();
    app->HandleEvent(text("y"));
    // The listener is a local of this test, so it is detached before it goes out of scope.
    app->SetTextInputListener(nullptr);

    EXPECT_EQ((std::vector<std::string>{"text:h\xC3\xA9", "back", "return", "escape"}), listener.got);
}
