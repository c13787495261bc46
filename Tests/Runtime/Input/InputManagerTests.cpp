/*
 * Checks the key name table, key and axis state over simulated frames, and the stored form of the
 * axis list. A test sets raw input first, calls Frame() to advance the clock and let the manager
 * compute its axes, reads the results, and then calls EndFrame() to drop what lasts for one frame.
 * Several tests reach default axes by index, so they rely on the order fixed by
 * BuildsTheFifteenDefaultAxes. The storage tests compare the manager's bytes with StoredAxis, a
 * separate description of the same stream.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Tests/Runtime/Input/InputTestSupport.h"

namespace
{
// The managers of one player, at 60 frames per second on a fake clock.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Time = CreateManager<TimeManager>();
        m_Input = CreateManager<InputManager>();
        ASSERT_NE(nullptr, m_Time);
        ASSERT_NE(nullptr, m_Input);
        // Puts these instances in the manager table, which is how GetInputManager() comes to
        // answer the fixture's own manager.
        SetManagerInTable(ManagerContext::kTimeManager, m_Time);
        SetManagerInTable(ManagerContext::kInputManager, m_Input);
        // Past the reset and nominal frames, so that every frame is 1/60 s of real time.
        Frame();
        Frame();
    }
    void TearDown() override
    {
        Object::DestroyObject(m_Input);
        Object::DestroyObject(m_Time);
    }

    InputManager& Input() { return *m_Input; }

    // The time and input part of a player-loop frame; the key states set by the caller before
    // it stand for the touch module's.
    void Frame()
    {
        // The clock moves before the time update, and the time update runs before the input, so
        // the axes step by this frame's 1/60 s and not by the previous one's.
        m_Clock.Advance(1.0 / 60.0);
        m_Time->Update();
        m_Input->ProcessInput();
    }
    // Kept apart from Frame() so that a test can read key transitions and mouse movement before
    // they are cleared.
    void EndFrame() { m_Input->InputEndFrame(); }

    // Appends a copy and returns a reference into the list. Adding another axis, or clearing or
    // reloading the list, can leave that reference dangling, so fetch the axis again after such a
    // step.
    InputAxis& AddAxis(const char* name, int type)
    {
        InputAxis axis;
        axis.m_Name = name;
        axis.type = type;
        Input().GetAxes().push_back(axis);
        return Input().GetAxes().back();
    }

    FakeClock m_Clock;
    TimeManager* m_Time = nullptr;
    InputManager* m_Input = nullptr;
};

const InputAxis& AxisAt(InputManager& input, size_t index)
{
    return input.GetAxes().at(index);
}
}

TEST(KeyNames, TableNamesEveryCodeOnce)
{
    // This test has no fixture, so it does the shared preparation itself.
    EnsureInputTestModel();
    struct Case
    {
        KeyCode key;
        const char* name;
    };
    // The table samples both ends of the ranges and the gaps between them. Joystick codes follow
    // 350 + (joystick - 1) * 20 + button: joystick 2 button 1 is 350 + 20 + 1 = 371, and joystick
    // 11 button 19 is 350 + 200 + 19 = 569, the last named code.
    const Case cases[] = {
        {0, ""}, {8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"},
        {32, "space"}, {33, "!"}, {36, "$"}, {37, ""}, {38, "&"}, {48, "0"}, {57, "9"}, {64, "@"}, {65, ""},
        {90, ""}, {91, "["}, {92, "\\"}, {96, "`"}, {97, "a"}, {122, "z"}, {123, ""}, {127, "delete"},
        {159, ""}, {160, "world 0"}, {255, "world 95"}, {256, "[0]"}, {265, "[9]"}, {266, "[.]"},
        {270, "[+]"}, {271, "enter"}, {272, "equals"}, {273, "up"}, {276, "left"}, {281, "page down"},
        {282, "f1"}, {296, "f15"}, {297, ""}, {299, ""}, {300, "numlock"}, {311, "left super"}, {313, "alt gr"},
        {322, "undo"}, {323, "mouse 0"}, {329, "mouse 6"}, {330, "joystick button 0"},
        {349, "joystick button 19"}, {350, "joystick 1 button 0"}, {371, "joystick 2 button 1"},
        {569, "joystick 11 button 19"}, {570, ""}, {-1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.name, KeyToString(c.key));
        // Codes without a name share the empty string, which maps back to 0, so the reverse lookup
        // makes sense just for real names.
        if (*c.name != '\0')
        {
            EXPECT_EQ(c.key, StringToKey(c.name));
        }
    }

    int named = 0;
    for (KeyCode key = 0; key < kKeyCodeCount; ++key)
    {
        const std::string& name = KeyToString(key);
        if (name.empty())
            continue;
        ++named;
        // The round trip also proves that names are unique: if two codes shared one, the lookup
        // could answer just one of them and the other would fail here.
        EXPECT_EQ(key, StringToKey(name)) << name;
    }
    EXPECT_EQ(478, named);

    // Exact and case-sensitive.
    for (const char* unknown : {"", "Space", "LEFT", "left ", "mouse 7", "joystick 12 button 0"})
        EXPECT_EQ(0, StringToKey(unknown)) << unknown;
}

TEST_F(InputManagerTest, BuildsTheFifteenDefaultAxes)
{
    struct Row
    {
        const char* name;
        int type;
        const char* positive;
        const char* negative;
        const char* altPositive;
        const char* altNegative;
        float gravity;
        float dead;
        float sensitivity;
        bool snap;
        bool invert;
        int axis;
    };
    // The order matters as well as the values, since other tests use indices 0, 6, 9 and 10.
    // "Horizontal", "Vertical", "Fire1" to "Fire3" and "Jump" appear twice, once for the keyboard
    // or mouse and once for the joystick, and a query by name has to combine the two.
    const Row rows[] = {
        {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
        {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
        {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "left cmd", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
        {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
        {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
        {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
        {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
        {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    };
    ASSERT_EQ(15u, Input().GetAxes().size());
    for (size_t i = 0; i < 15; ++i)
    {
        SCOPED_TRACE(i);
        const Row& r = rows[i];
        const InputAxis& a = AxisAt(Input(), i);
        EXPECT_EQ(r.name, a.m_Name);
        EXPECT_EQ(r.type, a.type);
        EXPECT_EQ(StringToKey(r.positive), a.positiveButton);
        EXPECT_EQ(StringToKey(r.negative), a.negativeButton);
        EXPECT_EQ(StringToKey(r.altPositive), a.altPositiveButton);
        EXPECT_EQ(StringToKey(r.altNegative), a.altNegativeButton);
        // A misspelt name would give 0 on the expected side and so match an unset button. This
        // line rules that out by requiring a non-empty name to give a nonzero code.
        EXPECT_EQ(*r.positive != '\0', a.positiveButton != 0);
        EXPECT_EQ(r.gravity, a.gravity);
        EXPECT_EQ(r.dead, a.dead);
        EXPECT_EQ(r.sensitivity, a.sensitivity);
        EXPECT_EQ(r.snap, a.snap);
        EXPECT_EQ(r.invert, a.invert);
        EXPECT_EQ(r.axis, a.axis);
        EXPECT_EQ(0, a.joyNum);
        EXPECT_TRUE(a.descriptiveName.empty());
        EXPECT_TRUE(a.descriptiveNegativeName.empty());
    }

    // The global accessor must answer the instance that SetUp put in the table.
    EXPECT_EQ(&Input(), &GetInputManager());
    const ClassRecord* record = Object::GetClassRecord(13);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("InputManager", record->className);
    EXPECT_EQ(6, Object::GetSuperClassID(13));
    EXPECT_FALSE(record->isAbstract);
    EXPECT_EQ(13, Input().GetClassIDOfInstance());
}

TEST_F(InputManagerTest, KeyStateWithinAndAcrossFrames)
{
    struct Event
    {
        KeyCode key;
        bool down;
    };
    // The three flags are read before the end of the frame, heldNextFrame after it.
    struct Case
    {
        const char* what;
        bool heldBefore;
        std::vector<Event> events;
        bool held, wentDown, wentUp;
        bool heldNextFrame;
    };
    const KeyCode a = StringToKey("a");
    // A key pressed during the frame reads as held until the frame ends, even if it was released
    // again, so that a quick tap is not lost. Transitions need a real change: pressing a held key
    // or releasing an idle one reports nothing.
    const Case cases[] = {
        {"press", false, {{a, true}}, true, true, false, true},
        {"release", true, {{a, false}}, false, false, true, false},
        {"press and release in one frame", false, {{a, true}, {a, false}}, true, true, true, false},
        {"release and press in one frame", true, {{a, false}, {a, true}}, true, true, true, true},
        {"press again while held", true, {{a, true}}, true, false, false, true},
        {"release while not held", false, {{a, false}}, false, false, false, false},
        {"no events while held", true, {}, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the key left held by the previous case, so the cases do not depend on their
        // order.
        Input().ResetInputAxes();
        if (c.heldBefore)
        {
            Input().SetKeyState(a, true);
            // Ending the frame uses up the press, leaving a key that is held but did not go down
            // in the frame under test.
            EndFrame();
        }
        for (const Event& e : c.events)
            Input().SetKeyState(e.key, e.down);
        EXPECT_EQ(c.held, Input().GetKey(a));
        EXPECT_EQ(c.wentDown, Input().GetKeyDown(a));
        EXPECT_EQ(c.wentUp, Input().GetKeyUp(a));
        EndFrame();
        // Once the frame ends the held state follows the last event: after a press and release it
        // is false, after a release and press it stays true.
        EXPECT_EQ(c.heldNextFrame, Input().GetKey(a));
        EXPECT_FALSE(Input().GetKeyDown(a));
        EXPECT_FALSE(Input().GetKeyUp(a));
    }
}

TEST_F(InputManagerTest, CodesOutsideOneTo569AreNoKey)
{
    for (KeyCode key : {0, -1, 570, 100000})
    {
        SCOPED_TRACE(key);
        // The out-of-range write has to be ignored, not stored where a later read could find it.
        Input().SetKeyState(key, true);
        EXPECT_FALSE(Input().GetKey(key));
        EXPECT_FALSE(Input().GetKeyDown(key));
        EXPECT_FALSE(Input().GetKeyUp(key));
    }
    // Unset buttons are code 0: the "Jump" key axis must not see them held.
    Frame();
    EXPECT_EQ(0.0f, Input().GetAxis("Jump"));
    // 569 and 1 are the two ends of the valid range and must still work.
    Input().SetKeyState(569, true);
    EXPECT_TRUE(Input().GetKey(569));
    Input().SetKeyState(1, true);
    EXPECT_TRUE(Input().GetKeyDown(1));
}

TEST_F(InputManagerTest, HorizontalRisesAndFallsAtSixtyFramesPerSecond)
{
    const KeyCode right = StringToKey("right");
    Input().SetKeyState(right, true);
    for (int frame = 1; frame <= 25; ++frame)
    {
        Frame();
        // The sensitivity of 3 gives 3 / 60 = 0.05 a frame, so the axis reaches 1 in frame 20. The
        // five frames after that show that it stays there.
        EXPECT_NEAR(std::fmin(0.05 * frame, 1.0), Input().GetAxis("Horizontal"), 1e-4) << frame;
        // The raw value ignores the ramp and is at its target from the first frame.
        EXPECT_EQ(1.0f, Input().GetAxisRaw("Horizontal"));
        EndFrame();
    }
    // Exact equality, because the end of the ramp is a clamp to 1 and not a sum of rounded steps.
    EXPECT_EQ(1.0f, Input().GetAxis("Horizontal"));

    Input().SetKeyState(right, false);
    for (int frame = 1; frame <= 25; ++frame)
    {
        Frame();
        // The fall uses gravity, also 3, so it takes the same 20 frames and must stop at 0 without
        // going below it.
        EXPECT_NEAR(std::fmax(1.0 - 0.05 * frame, 0.0), Input().GetAxis("Horizontal"), 1e-4) << frame;
        EXPECT_EQ(0.0f, Input().GetAxisRaw("Horizontal"));
        EndFrame();
    }
    EXPECT_EQ(0.0f, Input().GetAxis("Horizontal"));
}

TEST_F(InputManagerTest, SnapAndOpposingKeys)
{
    const KeyCode right = StringToKey("right");
    const KeyCode left = StringToKey("left");
    Input().SetKeyState(right, true);
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame();
        EndFrame();
    }
    // Ten steps of 0.05.
    EXPECT_NEAR(0.5f, Input().GetAxis("Horizontal"), 1e-4);

    // Both held: frozen, raw 0.
    Input().SetKeyState(StringToKey("a"), true);
    // "a" is the alternative negative button of this axis, so it opposes "right" just as "left"
    // would.
    Frame();
    EXPECT_NEAR(0.5f, Input().GetAxis("Horizontal"), 1e-4);
    EXPECT_EQ(0.0f, Input().GetAxisRaw("Horizontal"));
    EndFrame();
    Input().SetKeyState(StringToKey("a"), false);

    // The opposite key snaps to 0 that frame, then moves on.
    Input().SetKeyState(right, false);
    Input().SetKeyState(left, true);
    Frame();
    // From 0.5 the snap drops the smoothed value to 0 and uses up this frame; movement towards -1
    // starts in the next one, with -0.05. The raw value is already -1.
    EXPECT_EQ(0.0f, Input().GetAxis("Horizontal"));
    EXPECT_EQ(-1.0f, Input().GetAxisRaw("Horizontal"));
    EndFrame();
    Frame();
    EXPECT_NEAR(-0.05f, Input().GetAxis("Horizontal"), 1e-4);

    // Without snap, the opposite key pulls back with sensitivity and gravity together.
    InputAxis& axis = AddAxis("Slow", 0);
    axis.positiveButton = StringToKey("x");
    axis.negativeButton = StringToKey("z");
    axis.sensitivity = 3;
    axis.gravity = 3;
    // The starting value is planted directly, which saves ten frames of holding "x".
    axis.value = 0.5f;
    Input().SetKeyState(StringToKey("z"), true);
    Frame();
    // One step is (3 + 3) / 60 = 0.1, so 0.5 becomes 0.4.
    EXPECT_NEAR(0.4f, Input().GetAxis("Slow"), 1e-4);
}

TEST_F(InputManagerTest, KeyPressedAndReleasedInOneFrameMovesTheAxis)
{
    const KeyCode space = StringToKey("space");
    Input().SetKeyState(space, true);
    Input().SetKeyState(space, false);
    Frame();
    // The release came in the same frame, yet the key reads as held until EndFrame(), and that is
    // what lets the axis see the tap.
    EXPECT_TRUE(Input().GetKey(space));
    // With a sensitivity of 1000 one frame's step is 1000 / 60, about 16.7, which is clamped to 1.
    // The equally large gravity brings the axis back to 0 in one frame below.
    EXPECT_EQ(1.0f, Input().GetAxis("Jump"));
    EXPECT_EQ(1.0f, Input().GetAxisRaw("Jump"));
    EndFrame();
    Frame();
    EXPECT_EQ(0.0f, Input().GetAxis("Jump"));
}

TEST_F(InputManagerTest, MouseAxesScaleTheMovementUnclamped)
{
    Input().SetMouseDelta(25.0f, -40.0f, 3.0f);
    Input().SetMousePosition(120.0f, 80.0f);
    Frame();
    struct Case
    {
        const char* name;
        float value;
        float raw;
    };
    // Movement is multiplied by the sensitivity 0.1: 25 becomes 2.5, beyond the range of -1 to 1
    // that limits key and joystick axes. GetAxisRaw gives the scaled number too, unlike the
    // rawValue field checked next.
    for (const Case& c : {Case{"Mouse X", 2.5f, 2.5f}, Case{"Mouse Y", -4.0f, -4.0f}, Case{"Mouse ScrollWheel", 0.3f, 0.3f}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.value, Input().GetAxis(c.name));
        EXPECT_FLOAT_EQ(c.raw, Input().GetAxisRaw(c.name));
    }
    // The raw value of a mouse axis is its source before scaling.
    EXPECT_FLOAT_EQ(25.0f, AxisAt(Input(), 6).rawValue);

    EndFrame();
    // Movement belongs to one frame and is cleared at its end, while the position persists.
    EXPECT_EQ(0.0f, Input().GetMouseDelta()[0]);
    EXPECT_EQ(0.0f, Input().GetMouseDelta()[2]);
    EXPECT_EQ(120.0f, Input().GetMousePosition()[0]);
    Frame();
    // With no new movement the axis goes straight to 0; there is no gravity ramp for the mouse.
    EXPECT_EQ(0.0f, Input().GetAxis("Mouse X"));
}

TEST_F(InputManagerTest, JoystickAxisDeadZone)
{
    struct Case
    {
        float source;
        float dead;
        float sensitivity;
        float expected;
    };
    // What exceeds the dead zone is rescaled to the full range: (0.5 - 0.19) / (1 - 0.19) =
    // 0.3827. Sensitivity comes first: 0.25 * 4 = 1, and (1 - 0.19) / 0.81 = 1, whereas applying
    // it last would give 0.06 / 0.81 * 4, about 0.3. The sign is kept and the result stays between
    // -1 and 1.
    const Case cases[] = {
        {0.5f, 0.19f, 1, 0.38271605f},
        {-0.5f, 0.19f, 1, -0.38271605f},
        {0.1f, 0.19f, 1, 0.0f},
        {-0.18f, 0.19f, 1, 0.0f},
        {1.5f, 0.19f, 1, 1.0f},
        {-2.0f, 0.19f, 1, -1.0f},
        {1.0f, 0.19f, 1, 1.0f},
        {0.25f, 0.19f, 4, 1.0f},
        {0.25f, 0.0f, 2, 0.5f},
        // A dead zone of 1 or more leaves only full deflection: never 0 / 0.
        {1.0f, 1.0f, 1, 1.0f},
        {-1.0f, 1.0f, 1, -1.0f},
        {0.99f, 1.0f, 1, 0.0f},
        {0.9f, 1.5f, 1, 0.0f},
        {1.0f, 1.5f, 1, 1.0f},
        {3.0f, 1.5f, 1, 1.0f},
    };
    InputAxis& axis = AddAxis("Stick", 2);
    axis.joyNum = 3;
    axis.axis = 7;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << " dead " << c.dead << " sensitivity " << c.sensitivity);
        // Fetched from the list in each round, so the loop does not lean on the reference returned
        // by AddAxis.
        InputAxis& a = Input().GetAxes().back();
        a.dead = c.dead;
        a.sensitivity = c.sensitivity;
        Input().SetJoystickAxisValue(3, 7, c.source);
        Frame();
        EXPECT_FALSE(std::isnan(a.value));
        EXPECT_NEAR(c.expected, a.value, 1e-6);
        // The rawValue field keeps the unprocessed source, even 3.0, while GetAxisRaw below
        // answers the processed value.
        EXPECT_EQ(c.source, a.rawValue);
        EXPECT_NEAR(c.expected, Input().GetAxisRaw("Stick"), 1e-6);
    }
}

TEST_F(InputManagerTest, JoystickZeroMergesTheOthers)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float> > values;   // joystick, value of axis 2
        float merged;
    };
    // "Earlier" means the lower joystick number, not the order of the calls: in the last case
    // joystick 5 is set first, yet joystick 2 wins with -0.6.
    const Case cases[] = {
        {"none", {}, 0.0f},
        {"one", {{4, -0.7f}}, -0.7f},
        {"largest magnitude wins", {{1, 0.3f}, {2, -0.8f}, {11, 0.5f}}, -0.8f},
        {"equal magnitudes keep the earlier", {{5, 0.6f}, {2, -0.6f}}, -0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the values of the previous case, which would otherwise take part in the merge.
        Input().ResetInputAxes();
        // A stale value of joystick 0 itself is overwritten by the merge.
        Input().SetJoystickAxisValue(0, 2, 0.9f);
        for (const std::pair<int, float>& v : c.values)
            Input().SetJoystickAxisValue(v.first, 2, v.second);
        Frame();
        // The merged value is stored as joystick 0 while the frame's input is processed, so it is
        // there to read only after Frame().
        EXPECT_EQ(c.merged, Input().GetJoystickAxisValue(0, 2));
    }
    // Valid joysticks are 0 to 11 and valid axes 0 to 19; a read outside them answers 0.
    for (int joystick : {-1, 12})
        EXPECT_EQ(0.0f, Input().GetJoystickAxisValue(joystick, 0));
    EXPECT_EQ(0.0f, Input().GetJoystickAxisValue(1, 20));

    // Out-of-range sources read 0.
    InputAxis& axis = AddAxis("Bad", 2);
    axis.joyNum = 12;
    // A planted value shows that the axis is actively set to 0 and not just skipped.
    axis.value = 0.7f;
    Frame();
    EXPECT_EQ(0.0f, Input().GetAxes().back().value);
}

TEST_F(InputManagerTest, GetAxisAnswersTheLargestMagnitude)
{
    struct Case
    {
        const char* what;
        float key;
        float joystick;
        float dead;
        float expected;
    };
    // The comparison uses processed values: a joystick at -0.5 counts as -0.3827 and beats 0.2,
    // while 0.3 shrinks to 0.11 / 0.81 = 0.136 and loses to 0.5. The tie case needs a dead zone of
    // 0 so that both magnitudes are exactly 0.25; the axis earlier in the list then wins.
    const Case cases[] = {
        {"key only", 0.2f, 0.0f, 0.19f, 0.2f},
        {"joystick larger", 0.2f, -0.5f, 0.19f, -0.38271605f},
        {"key larger", 0.5f, 0.3f, 0.19f, 0.5f},
        {"equal magnitudes keep the key axis", 0.25f, -0.25f, 0.0f, 0.25f},
        {"neither", 0.0f, 0.0f, 0.19f, 0.0f},
    };
    // No key held and no gravity: the key axis keeps the value it is given.
    InputAxis& key = Input().GetAxes()[0];
    // Index 9 is the joystick entry of the same name; the assertions below catch a change in the
    // default order.
    InputAxis& joystick = Input().GetAxes()[9];
    ASSERT_EQ("Horizontal", key.m_Name);
    ASSERT_EQ("Horizontal", joystick.m_Name);
    // With gravity left at 3, each frame would pull the planted value 0.05 towards 0.
    key.gravity = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        key.value = c.key;
        joystick.dead = c.dead;
        // Set on joystick 1 although the axis listens to joystick 0, so the value arrives through
        // the merge.
        Input().SetJoystickAxisValue(1, 0, c.joystick);
        Frame();
        EXPECT_EQ(c.key, key.value);
        EXPECT_NEAR(c.expected, Input().GetAxis("Horizontal"), 1e-6);
    }
    EXPECT_EQ(0.0f, Input().GetAxis("No Such Axis"));
    EXPECT_EQ(0.0f, Input().GetAxisRaw("No Such Axis"));
    // Axis names are case-sensitive, so this is one more unknown name and answers 0.
    EXPECT_EQ(0.0f, Input().GetAxis("horizontal"));
}

TEST_F(InputManagerTest, InvertNegatesValueAndRaw)
{
    // The default joystick "Vertical" is inverted.
    Input().SetJoystickAxisValue(1, 1, 0.5f);
    Frame();
    // The dead zone result 0.3827 is negated, and so is the raw source.
    EXPECT_NEAR(-0.38271605f, AxisAt(Input(), 10).value, 1e-6);
    EXPECT_EQ(-0.5f, AxisAt(Input(), 10).rawValue);

    // An inverted key axis rises towards -1 and falls back to 0.
    InputAxis& axis = AddAxis("Down", 0);
    axis.positiveButton = StringToKey("p");
    axis.sensitivity = 3;
    axis.gravity = 3;
    axis.invert = true;
    Input().SetKeyState(StringToKey("p"), true);
    Frame();
    EndFrame();
    Frame();
    EndFrame();
    // Two steps of 0.05, negated. The stored value is already inverted, so the second step has to
    // allow for that: adding 0.05 to -0.05 would bring the axis back to 0 instead of on to -0.1.
    EXPECT_NEAR(-0.1f, Input().GetAxes().back().value, 1e-5);
    EXPECT_EQ(-1.0f, Input().GetAxes().back().rawValue);
    Input().SetKeyState(StringToKey("p"), false);
    Frame();
    // One frame of gravity moves the value from -0.1 to -0.05, towards 0 from the negative side.
    EXPECT_NEAR(-0.05f, Input().GetAxes().back().value, 1e-5);

    // An axis of unknown type is left as it is, inverted or not.
    InputAxis& other = AddAxis("Other", 7);
    other.invert = true;
    other.value = 0.25f;
    other.rawValue = 0.5f;
    Frame();
    Frame();
    EXPECT_EQ(0.25f, Input().GetAxes().back().value);
    EXPECT_EQ(0.5f, Input().GetAxes().back().rawValue);
}

TEST_F(InputManagerTest, ResetInputAxesForgetsEverythingButThePosition)
{
    Input().SetKeyState(StringToKey("right"), true);
    Input().SetMouseDelta(4, 5, 6);
    Input().SetMousePosition(10, 20);
    Input().SetJoystickAxisValue(2, 3, 0.8f);
    Frame();
    // Makes sure there is something to reset; otherwise the zero checks below would prove nothing.
    ASSERT_NE(0.0f, Input().GetAxis("Horizontal"));

    // The reset is reached through CheckConsistency(), so this also fixes that a consistency check
    // drops the current input state.
    Input().CheckConsistency();
    for (const InputAxis& axis : Input().GetAxes())
    {
        EXPECT_EQ(0.0f, axis.value);
        EXPECT_EQ(0.0f, axis.rawValue);
    }
    EXPECT_FALSE(Input().GetKey(StringToKey("right")));
    EXPECT_FALSE(Input().GetKeyDown(StringToKey("right")));
    EXPECT_EQ(0.0f, Input().GetMouseDelta()[1]);
    EXPECT_EQ(0.0f, Input().GetJoystickAxisValue(2, 3));
    EXPECT_EQ(10.0f, Input().GetMousePosition()[0]);
    Frame();
    // The forgotten key stays up until a new SetKeyState(), so the next frame does not raise the
    // axis again.
    EXPECT_EQ(0.0f, Input().GetAxis("Horizontal"));
}

TEST_F(InputManagerTest, ResetRebuildsTheDefaultAxes)
{
    Input().GetAxes().clear();
    AddAxis("Custom", 0);
    // The composition text is state outside the axis list, and Reset() must clear it too.
    Input().GetCompositionString() = "kana";
    Input().Reset();
    ASSERT_EQ(15u, Input().GetAxes().size());
    EXPECT_EQ("Horizontal", AxisAt(Input(), 0).m_Name);
    EXPECT_EQ("Jump", AxisAt(Input(), 14).m_Name);
    EXPECT_TRUE(Input().GetCompositionString().empty());
}

TEST_F(InputManagerTest, TypeTreeFollowsTheAxisFields)
{
    // Each line gives a node's name, type, byte size and flags, indented by its depth; a size of
    // -1 marks a node without a fixed size. The buttons appear among the strings, not as ints,
    // because they are stored by key name.
    std::vector<std::string> expected = {
        "Base InputManager -1 0x8000",
        "  m_Axes vector -1 0x8000",
        "    Array Array -1 0x8000",
        "      size SInt32 4 0x0",
        "      data InputAxis -1 0x8000 v3",
    };
    // Each string is its characters padded to 4.
    for (const char* name : {"m_Name", "descriptiveName", "descriptiveNegativeName", "negativeButton",
                             "positiveButton", "altNegativeButton", "altPositiveButton"})
    {
        expected.push_back(std::string("        ") + name + " string -1 0x8000");
        expected.push_back("          Array Array -1 0x4001");
        expected.push_back("            size SInt32 4 0x1");
        expected.push_back("            data char 1 0x1");
    }
    // The 0x4000 on invert sits where StoredAxis::Transfer calls Align(): the two bools take 2
    // bytes and are padded to 4 before type.
    for (const char* line : {"gravity float 4 0x0", "dead float 4 0x0", "sensitivity float 4 0x0", "snap bool 1 0x0",
                             "invert bool 1 0x4000", "type int 4 0x0", "axis int 4 0x0", "joyNum int 4 0x0"})
        expected.push_back(std::string("        ") + line);
    EXPECT_EQ(expected, FlattenTypeTree(Input()));
}

TEST_F(InputManagerTest, BinaryWriteThenReadIsByteIdentical)
{
    // Buttons, numbers and a flag are set away from the values that an unset axis would have, so a
    // field lost in the round trip shows up.
    InputAxis& axis = AddAxis("Custom", 2);
    axis.descriptiveName = "Steer";
    axis.descriptiveNegativeName = "Steer back";
    axis.positiveButton = StringToKey("joystick 3 button 7");
    axis.negativeButton = StringToKey("[+]");
    axis.dead = 0.25f;
    axis.invert = true;
    axis.axis = 5;
    axis.joyNum = 4;
    const std::vector<UInt8> bytes = WriteObjectBytes(Input());

    // Reading replaces the list whole: no value of an axis that was there survives.
    InputManager& loaded = *CreateManager<InputManager>();
    // These two fields are run-time state and not part of the stream. If reading reused the old
    // elements, 0.75 and 1 would still be there.
    loaded.GetAxes()[0].value = 0.75f;
    loaded.GetAxes()[0].rawValue = 1.0f;
    EXPECT_TRUE(ReadObjectBytes(loaded, bytes));
    // The 15 default axes plus the custom one; the 15 defaults that the new manager started with
    // are replaced, not added to.
    ASSERT_EQ(16u, loaded.GetAxes().size());
    EXPECT_EQ(0.0f, loaded.GetAxes()[0].value);
    EXPECT_EQ(0.0f, loaded.GetAxes()[0].rawValue);
    const InputAxis& custom = loaded.GetAxes().back();
    EXPECT_EQ("Custom", custom.m_Name);
    EXPECT_EQ("Steer back", custom.descriptiveNegativeName);
    EXPECT_EQ(StringToKey("joystick 3 button 7"), custom.positiveButton);
    EXPECT_EQ(StringToKey("[+]"), custom.negativeButton);
    // An unset button is written as an empty name and comes back as code 0.
    EXPECT_EQ(0, custom.altPositiveButton);
    EXPECT_EQ(0.25f, custom.dead);
    EXPECT_TRUE(custom.invert);
    EXPECT_EQ(5, custom.axis);
    EXPECT_EQ(4, custom.joyNum);
    EXPECT_EQ(2, custom.type);
    EXPECT_EQ(StringToKey("right"), loaded.GetAxes()[0].positiveButton);
    // Writing the loaded copy must give the same bytes, which covers the fields not compared one
    // by one above.
    EXPECT_EQ(bytes, WriteObjectBytes(loaded));
    // The fixture destroys just its own manager, so this second one is released here.
    Object::DestroyObject(&loaded);
}

namespace
{
// The stream form of the axes, written and read field by field.
struct StoredAxis
{
    // Declares the Transfer template defined below, which serves both writing and reading.
    DECLARE_SERIALIZE_NO_PPTR(StoredAxis)
    std::string name, descriptive, descriptiveNegative, negative, positive, altNegative, altPositive;
    float gravity = 0, dead = 0, sensitivity = 0;
    bool snap = false, invert = false;
    int type = 0, axis = 0, joyNum = 0;
};

template<class TransferFunction>
void StoredAxis::Transfer(TransferFunction& transfer)
{
    // The order of this list is the stream order, with each negative button before its positive
    // one. The labels passed along do not reach the binary stream, so one short label can serve
    // several fields.
    for (std::string* s : {&name, &descriptive, &descriptiveNegative, &negative, &positive, &altNegative, &altPositive})
        transfer.Transfer(*s, "s");
    transfer.Transfer(gravity, "f");
    transfer.Transfer(dead, "f");
    transfer.Transfer(sensitivity, "f");
    transfer.Transfer(snap, "b");
    transfer.Transfer(invert, "b");
    // Pads the two bools to a multiple of 4 bytes; without it type and the fields after it would
    // be read from the wrong offset.
    transfer.Align();
    transfer.Transfer(type, "i");
    transfer.Transfer(axis, "i");
    transfer.Transfer(joyNum, "i");
}

// Takes a non-const reference because the same Transfer call is used for reading into an object.
std::vector<UInt8> WriteStored(std::vector<StoredAxis>& axes)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(writer);
    transfer.Transfer(axes, "m_Axes");
    // Completes the buffered output, so it must come before the bytes are copied out.
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

std::vector<StoredAxis> ReadStored(const std::vector<UInt8>& bytes)
{
    std::vector<StoredAxis> axes;
    MemoryCacheReader reader(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    transfer.Transfer(axes, "m_Axes");
    // The read must end exactly at the last byte; a missing or surplus field in StoredAxis would
    // leave a difference here.
    EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
    return axes;
}
}

TEST_F(InputManagerTest, StreamHoldsTheFieldsInOrder)
{
    // Removes the defaults so that the stream holds a single axis.
    Input().GetAxes().clear();
    InputAxis& axis = AddAxis("Throttle", 0);
    axis.descriptiveName = "More";
    axis.descriptiveNegativeName = "Less";
    axis.negativeButton = StringToKey("down");
    axis.positiveButton = StringToKey("up");
    axis.altNegativeButton = StringToKey("s");
    axis.altPositiveButton = StringToKey("w");
    axis.gravity = 2;
    axis.dead = 0.5f;
    axis.sensitivity = 4;
    axis.snap = true;
    // A mouse axis with buttons set: fields are stored whatever the type, even those it has no use
    // for.
    axis.type = 1;
    axis.axis = 2;
    axis.joyNum = 3;

    std::vector<StoredAxis> stored(1);
    StoredAxis& s = stored[0];
    s.name = "Throttle";
    s.descriptive = "More";
    s.descriptiveNegative = "Less";
    s.negative = "down";
    s.positive = "up";
    s.altNegative = "s";
    s.altPositive = "w";
    s.gravity = 2;
    s.dead = 0.5f;
    s.sensitivity = 4;
    s.snap = true;
    s.type = 1;
    s.axis = 2;
    s.joyNum = 3;
    // The bytes match only if the manager writes nothing besides the axis list, with the fields in
    // the StoredAxis order and the key codes turned into names.
    EXPECT_EQ(WriteStored(stored), WriteObjectBytes(Input()));
}

TEST_F(InputManagerTest, ButtonsAreStoredByName)
{
    struct Case
    {
        const char* what;
        KeyCode written;
        const char* stored;
        KeyCode read;
    };
    // Code 65 has no name, so it is written as an empty string and cannot be recovered: it reads
    // back as 0, the same as no button.
    const Case cases[] = {
        {"a named key", 276, "left", 276},
        {"a joystick button", 569, "joystick 11 button 19", 569},
        {"a code without a name", 65, "", 0},
        {"no button", 0, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Input().GetAxes().clear();
        AddAxis("A", 0).positiveButton = c.written;
        const std::vector<UInt8> bytes = WriteObjectBytes(Input());
        // Reading through StoredAxis exposes the stored text itself, which a round trip through
        // the manager would hide behind the key code.
        const std::vector<StoredAxis> stored = ReadStored(bytes);
        ASSERT_EQ(1u, stored.size());
        EXPECT_EQ(c.stored, stored[0].positive);

        ASSERT_TRUE(ReadObjectBytes(Input(), bytes));
        EXPECT_EQ(c.read, Input().GetAxes()[0].positiveButton);
    }

    // A stored name that differs from the table only in letter case, or is unknown, is no key.
    for (const char* name : {"Left", "LEFT", "left ", "lefty", "joystick 12 button 0", "mouse 7"})
    {
        SCOPED_TRACE(name);
        // The second axis holds a valid name, to show that an unknown one costs just its own
        // button and does not disturb what follows in the stream.
        std::vector<StoredAxis> stored(2);
        stored[0].name = "A";
        stored[0].positive = name;
        stored[1].name = "B";
        stored[1].positive = "left";
        // An unknown name is not a read error: the load still succeeds and the button becomes 0.
        ASSERT_TRUE(ReadObjectBytes(Input(), WriteStored(stored)));
        ASSERT_EQ(2u, Input().GetAxes().size());
        EXPECT_EQ(0, Input().GetAxes()[0].positiveButton);
        EXPECT_EQ(StringToKey("left"), Input().GetAxes()[1].positiveButton);
    }
}
