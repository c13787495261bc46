#include <gtest/gtest.h>
#include <cfloat>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/PlatformDependent/iOSPlayer/TouchTestSupport.h"

namespace
{
    // What the scripts and the GUI see in one frame.
    struct FrameResult
    {
        std::vector<Touch> touches;
        unsigned activeCount;
        bool held[3], down[3], up[3];
        Vector2f mousePosition;
        Vector2f mouseDelta;
        std::vector<EmulatedMouseEvent> events;
    };

    // Replays a touch script. One line per system event, "tick" for one display-link tick
    // (aging, then the frame that reads the input). An event line holds the changed touches,
    // separated by ';', each "<phase> <finger> <x> <y> <time> [taps]": phase b began,
    // m moved, s stationary, e ended, c cancelled; x and y in view points, y downward. The
    // previous location of a touch is where its finger was last. "drop <finger>" makes the
    // system forget a finger without telling: it is missing from the next events' full sets.
    class TouchScript
    {
    public:
        explicit TouchScript(InputManager& input, MouseEventCapture* capture)
            : m_Input(input), m_Capture(capture) {}

        std::vector<FrameResult> Run(const std::string& script)
        {
            std::vector<FrameResult> frames;
            std::istringstream lines(script);
            std::string line;
            while (std::getline(lines, line))
            {
                const size_t start = line.find_first_not_of(" \t");
                if (start == std::string::npos)
                    continue;
                line = line.substr(start);
                if (line == "tick")
                    frames.push_back(Tick());
                else if (line.compare(0, 5, "drop ") == 0)
                    m_Down.erase(std::stoi(line.substr(5)));
                else
                    Event(line);
            }
            return frames;
        }

    private:
        struct Finger
        {
            const void* identity;
            Vector2f location;
        };

        void Event(const std::string& line)
        {
            std::vector<SystemTouch> changed;
            std::vector<int> lifted;
            std::istringstream parts(line);
            std::string part;
            while (std::getline(parts, part, ';'))
            {
                std::istringstream in(part);
                char phase = 0;
                int finger = 0, taps = 1;
                float x = 0, y = 0;
                double time = 0;
                in >> phase >> finger >> x >> y >> time;
                if (!(in >> taps))
                    taps = 1;
                if (phase == 'b')
                    m_Down[finger] = Finger{reinterpret_cast<const void*>(uintptr_t(++m_Serial) * 16), Vector2f(x, y)};
                Finger& f = m_Down[finger];
                SystemTouch t;
                t.identity = f.identity;
                t.phase = phase == 'b' ? kTouchBegan : phase == 'm' ? kTouchMoved : phase == 's' ? kTouchStationary
                        : phase == 'e' ? kTouchEnded : kTouchCanceled;
                t.timestamp = time;
                t.tapCount = taps;
                t.view = &m_View;
                t.previousLocation = f.location;
                t.location = Vector2f(x, y);
                f.location = t.location;
                changed.push_back(t);
                if (phase == 'e' || phase == 'c')
                    lifted.push_back(finger);
            }
            // The event's full set holds every finger down, those lifted by this event too.
            std::vector<SystemTouch> all;
            for (const auto& entry : m_Down)
            {
                SystemTouch t = {};
                t.identity = entry.second.identity;
                all.push_back(t);
            }
            UpdateTouchesFromEvent(SystemTouchSet{changed.data(), changed.size()}, SystemTouchSet{all.data(), all.size()});
            for (int finger : lifted)
                m_Down.erase(finger);
        }

        FrameResult Tick()
        {
            if (m_Capture != nullptr)
                m_Capture->Events().clear();
            AgeTouchSlots();
            FrameResult r;
            const unsigned count = GetTouchCount();
            for (unsigned i = 0; i < count; ++i)
            {
                Touch t;
                EXPECT_TRUE(GetTouch(i, t));
                r.touches.push_back(t);
            }
            r.activeCount = GetActiveTouchCount();
            for (int b = 0; b < 3; ++b)
            {
                r.held[b] = m_Input.GetKey(kKeyMouse0 + b);
                r.down[b] = m_Input.GetKeyDown(kKeyMouse0 + b);
                r.up[b] = m_Input.GetKeyUp(kKeyMouse0 + b);
            }
            r.mousePosition = Vector2f(m_Input.GetMousePosition()[0], m_Input.GetMousePosition()[1]);
            r.mouseDelta = Vector2f(m_Input.GetMouseDelta()[0], m_Input.GetMouseDelta()[1]);
            if (m_Capture != nullptr)
                r.events = m_Capture->Events();
            m_Input.InputEndFrame();
            return r;
        }

        InputManager& m_Input;
        MouseEventCapture* m_Capture;
        SystemTouchView m_View = {320.0f, 480.0f};
        std::map<int, Finger> m_Down;
        int m_Serial = 0;
    };

    // A 320 x 480 point view on a 640 x 960 pixel screen.
    class TouchTest : public ::testing::Test
    {
    protected:
        TouchTest() : screen(640, 960) {}

        void SetUp() override
        {
            // The mouse emulation remembers its last mean and buttons for the life of the
            // process: leave them at the bottom-left corner, all buttons up.
            InitTouchSlots();
            TouchScript(input.Get(), nullptr).Run("b 99 0 480 0\ne 99 0 480 0\ntick\ntick\ntick");
            InitTouchSlots();
        }

        std::vector<FrameResult> Run(const std::string& script)
        {
            return TouchScript(input.Get(), &mouse).Run(script);
        }

        ScopedInputManager input;
        ScopedScreenManager screen;
        MouseEventCapture mouse;
    };

    void ExpectTouch(const Touch& t, int fingerId, int phase, Vector2f position, Vector2f delta)
    {
        EXPECT_EQ(fingerId, t.fingerId);
        EXPECT_EQ(phase, t.phase);
        EXPECT_FLOAT_EQ(position.x, t.position.x);
        EXPECT_FLOAT_EQ(position.y, t.position.y);
        EXPECT_FLOAT_EQ(delta.x, t.deltaPosition.x);
        EXPECT_FLOAT_EQ(delta.y, t.deltaPosition.y);
    }
}

TEST_F(TouchTest, ATapBetweenTwoTicksBeginsInOneFrameAndEndsInTheNext)
{
    const std::vector<FrameResult> f = Run(R"(
        b 1 80 120 1.0 2
        e 1 80 120 1.0 2
        tick
        tick
        tick)");
    ASSERT_EQ(3u, f.size());

    // (80, 120) points: x 80 / 320 of 640, y a quarter down from the top of 960.
    ASSERT_EQ(1u, f[0].touches.size());
    ExpectTouch(f[0].touches[0], 0, kTouchBegan, Vector2f(160, 720), Vector2f(0, 0));
    EXPECT_EQ(2, f[0].touches[0].tapCount);
    EXPECT_EQ(1u, f[0].activeCount);
    EXPECT_TRUE(f[0].held[0] && f[0].down[0]);
    EXPECT_FALSE(f[0].held[1]);
    EXPECT_FLOAT_EQ(160, f[0].mousePosition.x);
    EXPECT_FLOAT_EQ(720, f[0].mousePosition.y);
    // The pointer moves from where the last gesture left it, then button 0 goes down, in GUI
    // coordinates (y from the top) with the tap count as the click count.
    ASSERT_EQ(2u, f[0].events.size());
    EXPECT_EQ(EmulatedMouseEvent::kMouseMove, f[0].events[0].type);
    EXPECT_FLOAT_EQ(160, f[0].events[0].delta.x);
    EXPECT_FLOAT_EQ(720, f[0].events[0].delta.y);
    EXPECT_EQ(EmulatedMouseEvent::kMouseDown, f[0].events[1].type);
    EXPECT_EQ(0, f[0].events[1].button);
    EXPECT_FLOAT_EQ(160, f[0].events[1].mousePosition.x);
    EXPECT_FLOAT_EQ(240, f[0].events[1].mousePosition.y);
    EXPECT_FLOAT_EQ(1.0f, f[0].events[1].pressure);
    EXPECT_EQ(2, f[0].events[1].clickCount);

    ASSERT_EQ(1u, f[1].touches.size());
    ExpectTouch(f[1].touches[0], 0, kTouchEnded, Vector2f(160, 720), Vector2f(0, 0));
    EXPECT_EQ(0u, f[1].activeCount);
    EXPECT_TRUE(f[1].up[0]);
    EXPECT_FALSE(f[1].held[0]);
    // Button up, then a release far outside every control.
    ASSERT_EQ(2u, f[1].events.size());
    EXPECT_EQ(EmulatedMouseEvent::kMouseUp, f[1].events[0].type);
    EXPECT_EQ(0, f[1].events[0].button);
    EXPECT_EQ(EmulatedMouseEvent::kMouseUp, f[1].events[1].type);
    EXPECT_EQ(FLT_MAX, f[1].events[1].mousePosition.x);
    EXPECT_EQ(FLT_MAX, f[1].events[1].mousePosition.y);
    EXPECT_EQ(0.0f, f[1].events[1].pressure) << "the release is a default event";

    EXPECT_TRUE(f[2].touches.empty());
    EXPECT_TRUE(f[2].events.empty());
    EXPECT_FALSE(f[2].held[0] || f[2].down[0] || f[2].up[0]);
}

TEST_F(TouchTest, PhasesDeltasAndTimesThroughAGesture)
{
    const std::vector<FrameResult> f = Run(R"(
        b 1 100 100 1.0 1
        tick
        m 1 110 100 1.25 1
        m 1 130 90 1.5 1
        tick
        tick
        tick
        s 1 130 90 1.75 3
        m 1 140 90 2.0 3
        tick
        m 1 150 90 2.25 3
        e 1 150 80 2.5 3
        tick
        tick)");
    ASSERT_EQ(7u, f.size());
    ExpectTouch(f[0].touches[0], 0, kTouchBegan, Vector2f(200, 760), Vector2f(0, 0));
    EXPECT_EQ(0.0f, f[0].touches[0].deltaTime);

    // Two moves in one frame: movements and intervals add up.
    ExpectTouch(f[1].touches[0], 0, kTouchMoved, Vector2f(260, 780), Vector2f(60, 20));
    EXPECT_FLOAT_EQ(0.5f, f[1].touches[0].deltaTime);

    // Held still: stationary with no movement; the interval and tap count stay.
    for (int i : {2, 3})
    {
        ExpectTouch(f[i].touches[0], 0, kTouchStationary, Vector2f(260, 780), Vector2f(0, 0));
        EXPECT_FLOAT_EQ(0.5f, f[i].touches[0].deltaTime);
        EXPECT_EQ(1, f[i].touches[0].tapCount);
    }

    // A stationary event then a move in the same frame is a move.
    ExpectTouch(f[4].touches[0], 0, kTouchMoved, Vector2f(280, 780), Vector2f(20, 0));
    EXPECT_FLOAT_EQ(0.5f, f[4].touches[0].deltaTime) << "the first event of a frame restarts the interval sum";
    EXPECT_EQ(3, f[4].touches[0].tapCount);

    // Moved then ended in one frame: ended, with the frame's whole movement.
    ExpectTouch(f[5].touches[0], 0, kTouchEnded, Vector2f(300, 800), Vector2f(20, 20));
    EXPECT_FLOAT_EQ(0.5f, f[5].touches[0].deltaTime);
    EXPECT_TRUE(f[6].touches.empty());

    // The mouse followed the finger.
    EXPECT_FLOAT_EQ(60, f[1].mouseDelta.x);
    EXPECT_FLOAT_EQ(20, f[1].mouseDelta.y);
    EXPECT_FLOAT_EQ(0, f[2].mouseDelta.x) << "a stationary finger does not move the mouse";
    ASSERT_FALSE(f[1].events.empty());
    EXPECT_EQ(EmulatedMouseEvent::kMouseDrag, f[1].events[0].type);
    EXPECT_FLOAT_EQ(20, f[1].events[0].delta.y) << "the delta keeps the input manager's upward y";
    EXPECT_FLOAT_EQ(960 - 780, f[1].events[0].mousePosition.y) << "while the position is flipped";
    EXPECT_TRUE(f[2].events.empty());
}

TEST_F(TouchTest, CancellationsAreReportedLikeEnds)
{
    const std::vector<FrameResult> f = Run(R"(
        b 1 10 10 1.0
        b 2 20 20 1.0
        tick
        c 1 10 10 1.5
        b 3 30 30 1.5
        c 3 30 30 1.5
        tick
        tick
        tick)");
    ASSERT_EQ(4u, f.size());
    ASSERT_EQ(3u, f[1].touches.size());
    EXPECT_EQ(kTouchCanceled, f[1].touches[0].phase);
    EXPECT_EQ(kTouchStationary, f[1].touches[1].phase);
    ExpectTouch(f[1].touches[2], 2, kTouchBegan, Vector2f(60, 900), Vector2f(0, 0));
    ASSERT_EQ(2u, f[2].touches.size());
    EXPECT_EQ(1, f[2].touches[0].fingerId);
    ExpectTouch(f[2].touches[1], 2, kTouchCanceled, Vector2f(60, 900), Vector2f(0, 0));
    ASSERT_EQ(1u, f[3].touches.size());
    EXPECT_EQ(kTouchStationary, f[3].touches[0].phase);
}

TEST_F(TouchTest, FingerIdsAreReusedLowestFirstOnlyAfterTheEndWasReported)
{
    const std::vector<FrameResult> later = Run(R"(
        b 1 10 10 1.0
        b 2 20 20 1.0
        tick
        e 1 10 10 1.5
        tick
        b 3 30 30 2.0
        tick)");
    ASSERT_EQ(2u, later[2].touches.size());
    EXPECT_EQ(0, later[2].touches[0].fingerId);
    EXPECT_EQ(kTouchBegan, later[2].touches[0].phase);
    EXPECT_EQ(1, later[2].touches[1].fingerId);

    InitTouchSlots();
    const std::vector<FrameResult> same = Run(R"(
        b 1 10 10 1.0
        b 2 20 20 1.0
        tick
        e 1 10 10 1.5
        b 3 30 30 1.5
        tick)");
    ASSERT_EQ(3u, same[1].touches.size());
    EXPECT_EQ(kTouchEnded, same[1].touches[0].phase);
    EXPECT_EQ(kTouchStationary, same[1].touches[1].phase);
    EXPECT_EQ(2, same[1].touches[2].fingerId);
    EXPECT_EQ(kTouchBegan, same[1].touches[2].phase);
}

TEST_F(TouchTest, SixteenSlotsAreFilledAndFurtherFingersWaitForAFreeOne)
{
    std::string script;
    for (int finger = 1; finger <= 17; ++finger)
        script += (finger > 1 ? ";" : "") + std::string("b ") + std::to_string(finger) + " " + std::to_string(finger * 10) + " 100 1.0";
    script += "\ntick\ne 1 10 100 1.5\nb 18 200 200 1.5\ntick\nm 17 170 90 2.0\ntick\n";
    const std::vector<FrameResult> f = Run(script);

    ASSERT_EQ(16u, f[0].touches.size());
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(i, f[0].touches[i].fingerId);
        EXPECT_FLOAT_EQ(float(i + 1) * 20.0f, f[0].touches[i].position.x);
    }
    EXPECT_EQ(16u, f[0].activeCount);
    EXPECT_TRUE(f[0].held[0] && f[0].held[1] && f[0].held[2]);
    for (const EmulatedMouseEvent& e : f[0].events)
        EXPECT_NE(2, e.button) << "button 2 only sets its key";

    // The ended slot is still reported this frame, so the newcomer finds none free.
    ASSERT_EQ(16u, f[1].touches.size());
    EXPECT_EQ(kTouchEnded, f[1].touches[0].phase);
    for (const Touch& t : f[1].touches)
        EXPECT_NE(kTouchBegan, t.phase);

    // Once released, slot 0 goes to the first finger that has an event: the seventeenth.
    ASSERT_EQ(16u, f[2].touches.size());
    ExpectTouch(f[2].touches[0], 0, kTouchMoved, Vector2f(340, 780), Vector2f(0, 20));
}

TEST_F(TouchTest, ATouchTheSystemDroppedIsCancelledAsStale)
{
    ReportCapture reports;
    const std::vector<FrameResult> f = Run(R"(
        b 1 10 10 1.0
        b 2 20 20 1.0
        b 3 30 30 1.0
        tick
        m 1 11 10 1.5
        drop 1
        m 2 21 20 1.5
        drop 3
        m 2 22 20 1.6
        tick
        m 2 23 20 2.0
        tick)");
    EXPECT_EQ((std::vector<std::string>{"Stale touch detected!", "Stale touch detected!"}), reports.Messages());

    // Finger 0 was updated in the frame it went stale: seen cancelled. Finger 2 was not: it
    // silently stops being reported.
    ASSERT_EQ(2u, f[1].touches.size());
    EXPECT_EQ(0, f[1].touches[0].fingerId);
    EXPECT_EQ(kTouchCanceled, f[1].touches[0].phase);
    EXPECT_EQ(1, f[1].touches[1].fingerId);
    EXPECT_EQ(1u, f[1].activeCount);
    EXPECT_TRUE(f[1].up[1]) << "two fingers fewer: button 1 goes up";
    ASSERT_EQ(1u, f[2].touches.size());
    EXPECT_EQ(1, f[2].touches[0].fingerId);
}

TEST_F(TouchTest, TwoFingersDragWithBothButtons)
{
    const std::vector<FrameResult> f = Run(R"(
        b 1 100 100 1.0
        tick
        b 2 200 100 1.1
        tick
        m 1 110 100 1.2;m 2 210 100 1.2
        tick
        e 2 210 100 1.3
        tick)");
    ASSERT_EQ(4u, f.size());

    // The second finger: the mean jumps (a drag of button 0 alone), then button 1 goes down.
    ASSERT_EQ(2u, f[1].events.size());
    EXPECT_EQ(EmulatedMouseEvent::kMouseDrag, f[1].events[0].type);
    EXPECT_EQ(0, f[1].events[0].button);
    EXPECT_EQ(EmulatedMouseEvent::kMouseDown, f[1].events[1].type);
    EXPECT_EQ(1, f[1].events[1].button);
    EXPECT_FLOAT_EQ(300, f[1].mousePosition.x) << "the mean of the two fingers";
    EXPECT_FLOAT_EQ(100, f[1].mouseDelta.x);

    // Both buttons were down before: a drag with button field 1.
    ASSERT_EQ(1u, f[2].events.size());
    EXPECT_EQ(EmulatedMouseEvent::kMouseDrag, f[2].events[0].type);
    EXPECT_EQ(1, f[2].events[0].button);
    EXPECT_FLOAT_EQ(20, f[2].events[0].delta.x);
    EXPECT_FLOAT_EQ(320, f[2].events[0].mousePosition.x);
    EXPECT_FLOAT_EQ(960 - 760, f[2].events[0].mousePosition.y);

    // Lifting the second finger releases button 1 only.
    EXPECT_TRUE(f[3].up[1]);
    EXPECT_TRUE(f[3].held[0]);
    ASSERT_EQ(2u, f[3].events.size());
    EXPECT_EQ(EmulatedMouseEvent::kMouseUp, f[3].events[0].type);
    EXPECT_EQ(1, f[3].events[0].button);
    EXPECT_EQ(FLT_MAX, f[3].events[1].mousePosition.x);
}

TEST_F(TouchTest, TheMouseStaysWhereTheLastGestureLeftIt)
{
    const std::vector<FrameResult> f = Run(R"(
        b 1 100 240 1.0
        e 1 100 240 1.0
        tick
        tick
        tick
        tick
        b 2 50 240 2.0
        tick)");
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(200, f[i].mousePosition.x);
        EXPECT_FLOAT_EQ(480, f[i].mousePosition.y);
        EXPECT_FLOAT_EQ(0, f[i].mouseDelta.x);
    }
    EXPECT_FLOAT_EQ(-100, f[4].mouseDelta.x) << "the new gesture reports the jump from the last one";
}

TEST_F(TouchTest, TouchQueriesPastTheCountAnswerFalse)
{
    Run("b 1 10 10 1.0\ntick");
    Touch t;
    t.fingerId = 77;
    EXPECT_EQ(1u, GetTouchCount());
    EXPECT_TRUE(GetTouch(0, t));
    t.fingerId = 77;
    EXPECT_FALSE(GetTouch(1, t));
    EXPECT_FALSE(GetTouch(16, t));
    EXPECT_EQ(77, t.fingerId) << "the record is left unwritten";

    ResetTouchSlots();
    EXPECT_EQ(0u, GetTouchCount());
    EXPECT_EQ(0u, GetActiveTouchCount());
}

TEST_F(TouchTest, ViewPointsBecomeScreenPixelsFromTheBottomLeft)
{
    struct Case
    {
        float x, y;
        float px, py;
    };
    const Case cases[] = {
        {0, 0, 0, 960},     // top edge: the full height
        {320, 480, 640, 0},
        {160, 240, 320, 480},
        {80, 360, 160, 240},
    };
    const SystemTouchView view = {320, 480};
    for (const Case& c : cases)
    {
        const Vector2f p = ConvertTouchLocation(c.x, c.y, view);
        EXPECT_FLOAT_EQ(c.px, p.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(c.py, p.y) << c.x << "," << c.y;
    }
}

TEST(AccelerationEventsTest, SamplesOfTheCurrentFrameWithTheirIntervals)
{
    InitTouchSlots();
    dynamic_array<AccelerationEvent> events;
    float last[3];
    const float a[3] = {0.5f, -1.0f, 0.25f};
    const float b[3] = {0.0f, -1.0f, 0.0f};

    // Each sample is timed against the one before, whatever frame that was in.
    QueueAccelerationEvent(a, 10.0);
    QueueAccelerationEvent(b, 10.25);
    GetAccelerationEvents(events, last);
    ASSERT_EQ(2u, events.size());
    EXPECT_FLOAT_EQ(0.25f, events[1].deltaTime);
    EXPECT_EQ(0.0f, last[0]);
    EXPECT_EQ(-1.0f, last[1]);

    // A new touch frame starts a new list.
    ScopedInputManager input;
    AgeTouchSlots();
    QueueAccelerationEvent(a, 10.5);
    GetAccelerationEvents(events, last);
    ASSERT_EQ(1u, events.size());
    EXPECT_FLOAT_EQ(0.25f, events[0].deltaTime);
    EXPECT_EQ(0.5f, events[0].x);
    EXPECT_EQ(0.25f, last[2]);

    ClearAccelerationEvents();
    GetAccelerationEvents(events, last);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(0.0f, last[0]);
    EXPECT_EQ(0.0f, last[1]);

    // The sensor queue's thread.
    std::thread sensor([&] {
        for (int i = 0; i < 100; ++i)
            QueueAccelerationEvent(a, 11.0 + i * 0.01);
    });
    sensor.join();
    GetAccelerationEvents(events, last);
    EXPECT_EQ(100u, events.size());
}
