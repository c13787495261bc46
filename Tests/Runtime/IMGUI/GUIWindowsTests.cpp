// The window list on the real GUI state: declaration, order, focus, the modal window, the
// layout pass that drops undeclared windows, and moving by the layout.
#include <gtest/gtest.h>
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // The list under test belongs to the fixture and is not connected to the GUI state; a test
    // that needs the link sets it itself.
    class GUIWindowsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            InitGUIState();
            m_State = &GetGUIState();
            InputEvent event;
            event.type = InputEvent::kLayout;
            // Gives the state a current event, which Layout and Under then change in place.
            m_State->SetEvent(event);
        }
        void TearDown() override { CleanupGUIState(); }

        // One layout pass declaring the given windows.
        void Layout(std::initializer_list<std::pair<int, Rectf>> windows, int modalID = 0)
        {
            // Set on each call, so the pass is a layout pass whatever happened to the event
            // before.
            m_State->currentEvent->type = InputEvent::kLayout;
            m_List.BeginLayoutPass(false);
            // The default modalID of 0 matches no window, because the tests use other IDs.
            for (const auto& w : windows)
                m_List.DoWindow(*m_State, w.first, w.second, GUIContent(), true, w.first == modalID);
            // Ends the pass and drops the windows that were not declared since BeginLayoutPass.
            m_List.EndLayoutPass(false);
        }

        GUIWindow* Under(float x, float y)
        {
            // Moves the mouse of the shared event, so the position stays there for later calls.
            m_State->currentEvent->mousePosition = Vector2f(x, y);
            return m_List.WindowUnderMouse(*m_State);
        }

        GUIState* m_State = nullptr;
        GUIWindowList m_List;
    };

    TEST_F(GUIWindowsTest, WindowsStackInDeclarationOrderAndComeToTheFrontOrBack)
    {
        // The two overlap from 50 to 100 in both directions; the first one declared gets depth 0,
        // the front.
        Layout({{1, Rectf(0, 0, 100, 100)}, {2, Rectf(50, 50, 100, 100)}});
        ASSERT_EQ(2u, m_List.GetWindowCount());
        EXPECT_EQ(1, m_List.GetWindow(0).id);
        EXPECT_EQ(0, m_List.GetWindow(0).depth);
        EXPECT_EQ(1, m_List.GetWindow(1).depth);
        ASSERT_NE(nullptr, Under(60, 60));
        EXPECT_EQ(1, Under(60, 60)->id) << "the front window wins where both lie";
        EXPECT_EQ(2, Under(140, 140)->id);
        // Window 2 spans 50 to 150, with 150 itself left out.
        EXPECT_EQ(nullptr, Under(150, 150)) << "the right and bottom edges lie outside";

        m_List.BringToFront(2);
        // The new order and the depths counted from 0 are read after Sort.
        m_List.Sort();
        EXPECT_EQ(2, m_List.GetWindow(0).id);
        EXPECT_EQ(0, m_List.GetWindow(0).depth);
        m_List.BringToBack(2);
        // An unknown ID is ignored and leaves the order alone.
        m_List.BringToBack(42);
        m_List.Sort();
        EXPECT_EQ(1, m_List.GetWindow(0).id);
        EXPECT_EQ(1, m_List.GetWindow(1).depth);
    }

    TEST_F(GUIWindowsTest, AWindowNotDeclaredInALayoutPassGoesWithItsFocus)
    {
        Layout({{1, Rectf(0, 0, 10, 10)}, {2, Rectf(0, 0, 10, 10)}});
        m_List.FocusWindow(2);
        EXPECT_EQ(2, m_List.GetFocusedWindowID());
        // Window 2 is left out here, which is how a script closes a window.
        Layout({{1, Rectf(0, 0, 10, 10)}});
        EXPECT_EQ(1u, m_List.GetWindowCount());
        EXPECT_EQ(nullptr, m_List.FindWindow(2));
        // -1 stands for no focus; it does not pass on to the remaining window.
        EXPECT_EQ(-1, m_List.GetFocusedWindowID());
        // A window that is gone answers with a default rect.
        EXPECT_EQ(Rectf(), m_List.GetWindowRect(2));
    }

    TEST_F(GUIWindowsTest, AMovedWindowKeepsItsRectWhileTheScriptPassesItsOldOne)
    {
        Layout({{1, Rectf(0, 0, 10, 10)}});
        m_List.MoveWindow(1, Rectf(30, 40, 10, 10));
        EXPECT_EQ(Rectf(30, 40, 10, 10), m_List.GetWindowRect(1));
        // Twice, because the moved rect has to hold for as long as the script repeats its old one,
        // not just for the first pass after the move.
        for (int pass = 0; pass < 2; ++pass)
        {
            Layout({{1, Rectf(0, 0, 10, 10)}});
            EXPECT_EQ(Rectf(30, 40, 10, 10), m_List.GetWindowRect(1)) << "the old rect, pass " << pass;
        }
        // A script that keeps the answer passes the moved rect; one that places the window
        // anew passes another: either is taken from then on.
        Layout({{1, Rectf(30, 40, 10, 10)}});
        EXPECT_EQ(Rectf(30, 40, 10, 10), m_List.GetWindowRect(1));
        Layout({{1, Rectf(5, 5, 10, 10)}});
        EXPECT_EQ(Rectf(5, 5, 10, 10), m_List.GetWindowRect(1));
        // The last rect passed was (5, 5), so the (0, 0) that follows counts as a new placement
        // and overrides the move.
        m_List.MoveWindow(1, Rectf(30, 40, 10, 10));
        Layout({{1, Rectf(0, 0, 10, 10)}});
        EXPECT_EQ(Rectf(0, 0, 10, 10), m_List.GetWindowRect(1)) << "a rect other than the last one passed";
    }

    TEST_F(GUIWindowsTest, OnlyOneWindowIsModalAndItHoldsTheFocus)
    {
        // Window 5 is declared as modal.
        Layout({{1, Rectf(0, 0, 10, 10)}, {5, Rectf(100, 100, 20, 20)}}, 5);
        ASSERT_TRUE(m_List.HasModalWindow());
        EXPECT_EQ(5, m_List.GetModalWindow()->id);
        EXPECT_EQ(1u, m_List.GetWindowCount()) << "the modal window is outside the order";
        // The mouse lookup finds the modal window although it is not in the ordered list.
        EXPECT_EQ(5, Under(110, 110)->id);

        m_List.FocusWindow(1);
        // The refused request leaves the focus as it was, on no window.
        EXPECT_EQ(-1, m_List.GetFocusedWindowID()) << "refused while another window is modal";
        m_List.FocusWindow(5);
        EXPECT_EQ(5, m_List.GetFocusedWindowID());

        {
            // Scoped to this block, so that just the two refusals below are counted.
            ReportCapture log;
            const Rectf asked(1, 2, 3, 4);
            // A second modal window is refused outright: the caller gets its own rect back and no
            // window is created.
            EXPECT_EQ(asked, m_List.DoWindow(*m_State, 6, asked, GUIContent(), true, true));
            EXPECT_EQ(1, log.Count("You cannot show two modal windows at once"));
            EXPECT_EQ(nullptr, m_List.FindWindow(6));
            // Window 1 already exists; asking to make it modal is reported and window 5 keeps that
            // role.
            m_List.DoWindow(*m_State, 1, Rectf(0, 0, 10, 10), GUIContent(), true, true);
            EXPECT_EQ(1, log.Count("Attempting to show modal windows at once; the newer windows will not be modal"));
            EXPECT_EQ(5, m_List.GetModalWindow()->id);
        }

        Layout({{1, Rectf(0, 0, 10, 10)}});
        EXPECT_FALSE(m_List.HasModalWindow()) << "a modal window not declared goes";
        // The focus was on window 5 and goes with it.
        EXPECT_EQ(-1, m_List.GetFocusedWindowID());
    }

    TEST_F(GUIWindowsTest, NamedControlsRecordTheirWindowAndFocusingOneFocusesIt)
    {
        Layout({{3, Rectf(0, 0, 10, 10)}});
        // A local map lent to the state, which is why both pointers are cleared at the end, before
        // the map dies and TearDown cleans up.
        NamedControlMap names;
        m_State->namedControls = &names;
        m_State->windows = &m_List;
        // Stands in for drawing the window's contents: a control named while this is set is
        // recorded with window ID 3.
        m_List.currentWindow = m_List.FindWindow(3);
        m_State->SetNextControlName("ok");
        ScriptGUIState script;
        // GetControlID is called within a clip frame and a script state, opened and closed in the
        // same order as in a real pass.
        m_State->clip.BeginFrame(*m_State->currentEvent);
        m_State->BeginScriptGUI(&script);
        // A keyboard control, so it takes the pending name "ok".
        m_State->GetControlID(0, kFocusKeyboard);
        m_State->EndScriptGUI();
        m_State->clip.EndFrame(*m_State->currentEvent);
        m_List.currentWindow = nullptr;
        // Checked first, because names["ok"] would add a missing entry.
        ASSERT_EQ(1u, names.count("ok"));
        EXPECT_EQ(3, names["ok"].windowID);
        m_State->FocusControl("ok");
        // Focusing the control by name has also focused the window recorded with it.
        EXPECT_EQ(3, m_List.GetFocusedWindowID());
        m_State->FocusControl("missing");
        // An unknown name takes the focus from the window too.
        EXPECT_EQ(-1, m_List.GetFocusedWindowID());
        m_State->namedControls = nullptr;
        m_State->windows = nullptr;
    }
}
