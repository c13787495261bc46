#include <gtest/gtest.h>
#include <string>
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"

// The dispatch order of the passes, over stand-in scripts that set their GUI depth in the
// layout pass and may use the event; the script component's own calls are shown with Mono
// scripts in the bridge tests.

namespace
{
    // Passed to the manager under the type Behaviour and cast back in Of, so such a pointer must
    // only be handed on to the callbacks, never used as a real Behaviour.
    struct StandIn
    {
        const char* name;
        int depth;
        bool usesEvent;
        bool usesLayout;
    };

    // Global, so the addresses held by the nodes stay valid and a test can change a script's flags
    // between events.
    StandIn gScripts[4];
    std::string gLog;

    StandIn& Of(Behaviour& b) { return *reinterpret_cast<StandIn*>(&b); }

    bool StandInGUI(Behaviour& b, int)
    {
        StandIn& s = Of(b);
        GUIState& state = GetGUIState();
        const int type = state.currentEvent->type;
        if (type == InputEvent::kLayout)
        {
            // The depth is read from the shared state after the call. Returning early keeps layout
            // passes out of the log.
            state.depth = s.depth;
            return false;
        }
        // Repaint calls are marked with an R, as in "backR,frontR".
        gLog += std::string(gLog.empty() ? "" : ",") + s.name + (type == InputEvent::kRepaint ? "R" : "");
        if (s.usesEvent && type != InputEvent::kRepaint)
            state.currentEvent->type = InputEvent::kUsed;
        // True tells the manager that the event is used up, which ends an input pass.
        return state.currentEvent->type == InputEvent::kUsed;
    }
    bool StandInUsesLayout(Behaviour& b) { return Of(b).usesLayout; }
    const GUIScriptCalls kCalls = {&StandInGUI, &StandInUsesLayout, nullptr, nullptr, nullptr, nullptr};

    class GUIManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            InitGUIManager();
            gLog.clear();
        }
        void TearDown() override
        {
            // Nodes go before the manager they were registered with by reference.
            for (auto& node : nodes)
                node.reset();
            CleanupGUIManager();
        }
        void Add(int index, StandIn script)
        {
            gScripts[index] = script;
            nodes[index].reset(new BehaviourListNode(reinterpret_cast<Behaviour*>(&gScripts[index])));
            // Registration order matters: it decides between scripts of equal depth.
            GetGUIManager().AddGUIScript(*nodes[index], kCalls);
        }
        void Send(int type, int keyCode = 0, int modifiers = 0)
        {
            InputEvent event;
            event.type = type;
            event.keyCode = keyCode;
            event.modifiers = modifiers;
            GUIManagerQueueEvent(event);
            // Processes the queue at once, so the log is complete when Send returns.
            GUIManagerProcessInputEvents();
        }
        std::unique_ptr<BehaviourListNode> nodes[4];
    };
}

TEST_F(GUIManagerTest, QueueKeepsMouseMovesAndIgnoresOutOfTheQueue)
{
    InputEvent move;
    move.type = InputEvent::kMouseMove;
    move.mousePosition = Vector2f(7, 8);
    GUIManagerQueueEvent(move);
    InputEvent ignore;
    GUIManagerQueueEvent(ignore);
    EXPECT_EQ(0u, GetGUIManager().GetQueuedEventCount());
    // The move was remembered without being queued, and the ignored event after it did not replace
    // it.
    EXPECT_FLOAT_EQ(7.0F, GetGUIManager().GetLastEvent().mousePosition.x);
    EXPECT_EQ(0.0F, GetGUIManager().GetLastEventTime());

    InputEvent drag = move;
    drag.type = InputEvent::kMouseDrag;
    GUIManagerQueueEvent(drag);
    EXPECT_EQ(0.0F, GetGUIManager().GetLastEventTime());
    EXPECT_EQ(1u, GetGUIManager().GetQueuedEventCount());
    GUIManagerProcessInputEvents();
    EXPECT_EQ(0u, GetGUIManager().GetQueuedEventCount());
    // With no script registered, nobody could use the drag.
    EXPECT_FALSE(GUIManagerDidLastEventUseMouse());
}

TEST_F(GUIManagerTest, InputRunsFrontToBackAndRepaintBackToFront)
{
    Add(0, {"back", 1, false, true});
    Add(1, {"front", 0, false, true});
    Add(2, {"front2", 0, false, true});
    Send(InputEvent::kMouseDown);
    // Depth 0 runs before depth 1, and the two equal depths keep their order of registration.
    EXPECT_EQ("front,front2,back", gLog);
    gLog.clear();
    GUIManagerDoRepaint();
    // The exact reverse, so the frontmost script paints last and ends up on top.
    EXPECT_EQ("backR,front2R,frontR", gLog);
}

TEST_F(GUIManagerTest, FirstUseStopsTheInputPassAndSetsMouseUsed)
{
    Add(0, {"a", 0, true, true});
    Add(1, {"b", 1, false, true});
    Send(InputEvent::kMouseDown);
    // b is never asked, because a used the event first.
    EXPECT_EQ("a", gLog);
    EXPECT_TRUE(GUIManagerDidLastEventUseMouse());

    // Repainting clears the flag; a mouse down that nobody uses clears the keyboard focus.
    GUIManagerDoRepaint();
    EXPECT_FALSE(GUIManagerDidLastEventUseMouse());
    gScripts[0].usesEvent = false;
    GetGUIState().keyboardControl = 5;
    Send(InputEvent::kMouseDown);
    EXPECT_FALSE(GUIManagerDidLastEventUseMouse());
    // The 5 set above is gone: an unused mouse down takes the keyboard focus away.
    EXPECT_EQ(0, GetGUIManager().GetKeyboardControl());
}

TEST_F(GUIManagerTest, ScriptsSkippingLayoutRunOnceBeforeTheLayoutOnes)
{
    Add(0, {"layout", 0, false, true});
    Add(1, {"plain", 5, false, false});
    Send(InputEvent::kKeyDown);
    // Its depth of 5 does not hold "plain" back, since scripts without layout run ahead of the
    // sorted ones.
    EXPECT_EQ("plain,layout", gLog);
    gLog.clear();
    gScripts[1].usesEvent = true;
    Send(InputEvent::kKeyDown);
    // Use by a script without layout also stops the pass before the others.
    EXPECT_EQ("plain", gLog);
}
