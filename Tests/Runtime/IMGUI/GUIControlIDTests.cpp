// Control IDs, keyboard scan and the event types controls see, on the real GUI state, plus the
// native button's press-and-release rules and the style's state choice.
#include <gtest/gtest.h>
#include "Runtime/IMGUI/GUIButton.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptGUIState.h"

namespace
{
    // InitGUIState and CleanupGUIState frame each test, so the state pointer is fetched anew in
    // SetUp and must not be kept beyond TearDown.
    class GUIControlIDTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            InitGUIState();
            m_State = &GetGUIState();
        }
        void TearDown() override { CleanupGUIState(); }

        // One pass of a script: the clip frame and the per-script state around the body.
        template<class Body>
        void Pass(int type, Body body, Vector2f mouse = Vector2f(0, 0), int keyCode = 0)
        {
            InputEvent event;
            event.type = type;
            event.mousePosition = mouse;
            event.keyCode = UInt16(keyCode);
            // Has to come first: the clip stack and the controls below work on currentEvent, not
            // on the local event. Tests read currentEvent after a pass to see whether a control
            // used it.
            m_State->SetEvent(event);
            m_State->clip.BeginFrame(*m_State->currentEvent);
            m_State->BeginScriptGUI(&m_Script);
            body();
            // Closed in the reverse order of opening, script state before clip frame.
            m_State->EndScriptGUI();
            m_State->clip.EndFrame(*m_State->currentEvent);
        }

        GUIState* m_State = nullptr;
        // Shared by the passes of a test; the entries it keeps are what lets a control find its
        // earlier ID again.
        ScriptGUIState m_Script;
    };
}

TEST_F(GUIControlIDTest, ControlsKeepTheirIDsAcrossPassesAndSkippedBranchesKeepTheirs)
{
    int a = 0, b = 0, late = 0;
    Pass(InputEvent::kLayout, [&] {
        // This control is missing from the next pass, so the lookup there has to step over its
        // entry.
        m_State->GetControlID(9, kFocusNative);
        a = m_State->GetControlID(7, kFocusNative);
        // Same hint as the line above: controls with equal hints are told apart by their order.
        b = m_State->GetControlID(7, kFocusNative);
    });
    EXPECT_EQ(a + 1, b);
    // The control before them is skipped in this pass: the buttons keep their IDs; a control
    // shown for the first time gets a fresh, larger one.
    Pass(InputEvent::kRepaint, [&] {
        EXPECT_EQ(a, m_State->GetControlID(7, kFocusNative));
        EXPECT_EQ(b, m_State->GetControlID(7, kFocusNative));
        late = m_State->GetControlID(11, kFocusNative);
    });
    EXPECT_GT(late, b);
    // During a used event no ID is handed out; callers get -1.
    Pass(InputEvent::kUsed, [&] { EXPECT_EQ(-1, m_State->GetControlID(7, kFocusNative)); });
}

// With a new hint per frame the list would reach 301 entries if unseen ones were never dropped.
TEST_F(GUIControlIDTest, ALabelWhoseTextChangesEachFrameDoesNotGrowTheListAndSteadyControlsKeepTheirIDs)
{
    int steady = 0;
    Pass(InputEvent::kLayout, [&] { steady = m_State->GetControlID(5, kFocusNative); });
    // 300 frames of two passes: the steady button, then a label hinted by its changing text.
    for (int frame = 0; frame < 300; ++frame)
        for (int type : {int(InputEvent::kLayout), int(InputEvent::kRepaint)})
            Pass(type, [&] {
                EXPECT_EQ(steady, m_State->GetControlID(5, kFocusNative));
                // Both passes of a frame share a hint, so the entry is found once more in the
                // repaint pass and then never again.
                m_State->GetControlID(1000 + frame, kFocusPassive);
            });
    // The label's old entries went; what is left is bounded by the passes an entry may go
    // unseen, not by the frames played.
    EXPECT_LE(m_Script.GetEntries().size(), 20u);
    // The steady control's entry has survived the removals in its old place at the front.
    EXPECT_EQ(5, m_Script.GetEntries().front().hint);
}

TEST_F(GUIControlIDTest, TheNextControlNameAttachesToTheNextNonPassiveIDAndNamesTheFocus)
{
    int named = 0;
    Pass(InputEvent::kLayout, [&] {
        m_State->SetNextControlName("ok");
        // A passive control cannot take the keyboard, so the pending name passes over it to the
        // next ID.
        m_State->GetControlID(1, kFocusPassive);
        named = m_State->GetControlID(1, kFocusKeyboard);
        // The keyboard control has used up the name, so later controls stay unnamed.
        EXPECT_FALSE(m_State->hasNextControlName);
    });
    EXPECT_EQ("", m_State->GetNameOfFocusedControl());
    m_State->FocusControl("ok");
    EXPECT_EQ(named, m_State->keyboardControl);
    EXPECT_EQ("ok", m_State->GetNameOfFocusedControl());
    m_State->FocusControl("missing");
    // An unknown name clears the focus instead of leaving it on the old control.
    EXPECT_EQ(0, m_State->keyboardControl);
    // The map is freed here and the pointer cleared, so that TearDown does not meet a dangling
    // one.
    delete m_State->namedControls;
    m_State->namedControls = nullptr;
}

TEST_F(GUIControlIDTest, TabMovesFromTheLastKeyboardControlOfOneScriptToTheFirstOfTheNext)
{
    ScriptGUIState other;
    int first = 0, second = 0, third = 0;
    Pass(InputEvent::kLayout, [&] {
        first = m_State->GetControlID(1, kFocusKeyboard);
        second = m_State->GetControlID(1, kFocusKeyboard);
    });
    m_State->SetEvent(InputEvent());
    m_State->BeginScriptGUI(&other);
    third = m_State->GetControlID(1, kFocusKeyboard);
    m_State->EndScriptGUI();

    // The last control of the first script, so moving forward has to leave that script.
    m_State->keyboardControl = second;
    // Replays a key-down pass of one script. NextKeyboardControl answers from the script states,
    // so the scans have to run after keyboardControl is set and again whenever it changes. The
    // counts 2 and 1 match the controls declared above, which gives them their old IDs.
    auto scan = [&](ScriptGUIState& script, int count) {
        InputEvent key;
        key.type = InputEvent::kKeyDown;
        m_State->SetEvent(key);
        m_State->BeginScriptGUI(&script);
        for (int i = 0; i < count; ++i)
            m_State->GetControlID(1, kFocusKeyboard);
        m_State->EndScriptGUI();
    };
    scan(m_Script, 2);
    scan(other, 1);
    // The order in this list is the order in which Tab visits the scripts.
    const std::vector<ScriptGUIState*> states = {&m_Script, &other};
    EXPECT_EQ(third, NextKeyboardControl(states, true));
    // Backwards from second stays within the same script.
    EXPECT_EQ(first, NextKeyboardControl(states, false));
    m_State->keyboardControl = third;
    scan(m_Script, 2);
    scan(other, 1);
    EXPECT_EQ(first, NextKeyboardControl(states, true)) << "wraps round";
}

TEST_F(GUIControlIDTest, EventTypesAsControlsSeeThem)
{
    InputEvent down;
    down.type = InputEvent::kMouseDown;
    down.mousePosition = Vector2f(5, 5);
    m_State->clip.BeginFrame(down);
    EXPECT_EQ(InputEvent::kMouseDown, m_State->GetEventType(down));
    // A disabled GUI turns input into kIgnore but, as checked below, still lets repaint through,
    // so its controls are drawn.
    m_State->enabled = false;
    EXPECT_EQ(InputEvent::kIgnore, m_State->GetEventType(down));
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    EXPECT_EQ(InputEvent::kRepaint, m_State->GetEventType(repaint));
    m_State->enabled = true;
    // Outside the clip a drag reaches only the hot control.
    m_State->clip.Push(down, Rectf(100, 100, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    // Copied after the push, so the position is already local to the clip at (100, 100) and lies
    // outside it.
    InputEvent drag = down;
    drag.type = InputEvent::kMouseDrag;
    m_State->global->hotControl = 42;
    EXPECT_EQ(InputEvent::kMouseDrag, m_State->GetEventTypeForControl(drag, 42));
    EXPECT_EQ(InputEvent::kIgnore, m_State->GetEventTypeForControl(drag, 43));
    m_State->global->hotControl = 0;
    // Drops the pushed and the base level together, in place of Pop and EndFrame.
    m_State->clip.Clear();
}

TEST_F(GUIControlIDTest, AButtonClicksOnReleaseOverItAndReleasingBesideItOnlyFreesIt)
{
    GUIStyle style;
    GUIContent content;
    const Rectf rect(10, 10, 100, 30);
    bool clicked = false;
    // Each pass overwrites clicked, so a check speaks for the latest pass alone.
    auto button = [&] { clicked = DoButton(*m_State, rect, content, style); };
    // Inside the button, which spans x 10 to 110 and y 10 to 40. The press makes it hot and uses
    // the event, but the click waits for the release.
    Pass(InputEvent::kMouseDown, button, Vector2f(20, 20));
    EXPECT_FALSE(clicked);
    EXPECT_NE(0, m_State->global->hotControl);
    EXPECT_EQ(InputEvent::kUsed, m_State->currentEvent->type);
    Pass(InputEvent::kMouseUp, button, Vector2f(20, 20));
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(m_State->changed);
    EXPECT_EQ(0, m_State->global->hotControl);

    Pass(InputEvent::kMouseDown, button, Vector2f(20, 20));
    // x 200 is outside. The release still belongs to the hot button, which gives up hotControl and
    // uses the event without a click.
    Pass(InputEvent::kMouseUp, button, Vector2f(200, 20));
    EXPECT_FALSE(clicked);
    EXPECT_EQ(0, m_State->global->hotControl);
    EXPECT_EQ(InputEvent::kUsed, m_State->currentEvent->type);
    Pass(InputEvent::kMouseDown, button, Vector2f(200, 20));
    EXPECT_EQ(0, m_State->global->hotControl) << "a press beside the button leaves it alone";
}

TEST(GUIStyleState, AStateWithoutBackgroundFallsBackToNormal)
{
    // The checks compare addresses, so they show that m_Normal itself is returned and not an equal
    // state.
    GUIStyle style;
    // No state has a background: every flag combination draws the normal state.
    EXPECT_EQ(&style.m_Normal, &style.GetStyleState(true, true, true, false, true));
    EXPECT_EQ(&style.m_Normal, &style.GetStyleState(true, true, false, true, false));
    EXPECT_EQ(&style.m_Normal, &style.GetStyleState(false, true, true, true, true));
}

TEST(GUIStyleLayout, ImageLeftOfTextLeavesOnePixelAndScalesTheImageDownOnly)
{
    GUIStyle style;
    Rectf image, text;
    // A 40x40 image beside 30x10 text in a 100x20 rectangle: scaled to 20x20.
    style.CalcContentRects(Rectf(0, 0, 100, 20), Vector2f(40, 40), Vector2f(30, 10), image, text);
    // The height limits the scale: 20 / 40 = 0.5, so 40 x 40 becomes 20 x 20.
    EXPECT_FLOAT_EQ(20.0F, image.width);
    EXPECT_FLOAT_EQ(20.0F, image.height);
    // Image width 20 plus the gap of 1.
    EXPECT_FLOAT_EQ(21.0F, text.x);
    // (20 - 10) / 2: the text is centred on the taller image.
    EXPECT_FLOAT_EQ(5.0F, text.y);
    // A small image is never scaled up.
    style.CalcContentRects(Rectf(0, 0, 100, 20), Vector2f(8, 8), Vector2f(30, 10), image, text);
    EXPECT_FLOAT_EQ(8.0F, image.width);
    // (10 - 8) / 2 = 1. Centring in the rectangle's height of 20 would give 6.
    EXPECT_FLOAT_EQ(1.0F, image.y) << "centred on the taller text";
}

TEST(GUIClipRect, ARectangleWithoutAreaIsRefusedInsteadOfAnInfiniteScale)
{
    // A zero width and, below, a negative height are both turned down through the return value.
    EXPECT_FALSE(SetGUIClipRect(Rectf(0, 0, 0, 10)));
    EXPECT_FALSE(SetGUIClipRect(Rectf(0, 0, 10, -1)));
    EXPECT_TRUE(SetGUIClipRect(Rectf(0, 0, 10, 10)));
}
