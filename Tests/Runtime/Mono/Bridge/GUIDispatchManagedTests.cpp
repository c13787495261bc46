/*
 * Drives the GUI manager with synthetic events and checks which script OnGUI calls happen and in
 * what order. AddScript makes a game object with a compiled script on it, the event helpers queue
 * one event and process it at once, and the scripts write what they see to a managed log that
 * TakeLog reads and empties. An input event or a repaint is normally preceded by a layout pass, so
 * most expected strings hold the layout entries first and the event entries after them. The log
 * lives in the shared runtime and outlasts a single test, so it is emptied in SetUp.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"
#include "Tests/Support/ReportCapture.h"

// Compiled scripts (TestScripts/GUIScripts.cs) with OnGUI join the GUI manager's list while
// they are enabled and run in its layout, input and repaint passes.

namespace
{
    class GUIDispatchManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            SharedMonoManager();
            InstallMonoScriptBridge();
            InitGUIManager();
            TakeLog();
        }
        void TearDown() override
        {
            // Objects are kept by instance ID and looked up again, so one that was already
            // destroyed during the test is skipped instead of being reached through a stale
            // pointer.
            for (int id : objects)
                if (Object* go = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(go, true);
            // The scripts go after the objects whose behaviours use them.
            for (MonoScript* script : scripts)
                Object::DestroyObject(script);
            CleanupGUIManager();
            UninstallMonoScriptBridge();
        }

        // The object name is what the scripts write to the log, so it should differ within a test.
        // The order of the calls matters too, as it sets the order of the layout pass and of
        // scripts at equal depth.
        MonoBehaviour& AddScript(const char* objectName, const char* className)
        {
            GameObject* go = CreateGameObject(objectName, "Transform", nullptr);
            objects.push_back(go->GetInstanceID());
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", className);
            EXPECT_NE(nullptr, klass) << className;
            MonoScript* script = CreateMonoScriptForClass(klass);
            scripts.push_back(script);
            std::string error;
            Component* c = AddComponent(*go, ClassID_MonoBehaviour, script, &error);
            EXPECT_NE(nullptr, c) << error;
            return *static_cast<MonoBehaviour*>(c);
        }
        // A press with the event's default position, for tests in which the place does not matter.
        void MouseDown()
        {
            InputEvent event;
            event.type = InputEvent::kMouseDown;
            GUIManagerQueueEvent(event);
            GUIManagerProcessInputEvents();
        }
        void Mouse(int type, float x, float y)
        {
            InputEvent event;
            event.type = type;
            event.mousePosition = Vector2f(x, y);
            GUIManagerQueueEvent(event);
            GUIManagerProcessInputEvents();
        }
        void Key(int keyCode, int modifiers)
        {
            InputEvent event;
            event.type = InputEvent::kKeyDown;
            event.keyCode = UInt16(keyCode);
            event.modifiers = modifiers;
            GUIManagerQueueEvent(event);
            GUIManagerProcessInputEvents();
        }
        // Reading also clears the log, so each expected string covers just what happened since the
        // last call. Without the log class the result is empty.
        std::string TakeLog()
        {
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "GUILog");
            if (klass == nullptr)
                return "";
            ScriptingInvocation call(klass, "TakeLog");
            return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
        }

        std::vector<int> objects;
        std::vector<MonoScript*> scripts;
    };
}

TEST_F(GUIDispatchManagedTest, OnGUIRunsInTheLayoutAndEventPassesWhileEnabled)
{
    MonoBehaviour& first = AddScript("First", "GUIRecorder");
    AddScript("Second", "GUIRecorder");
    EXPECT_EQ(2u, GetGUIManager().GetGUIScriptCount());
    MouseDown();
    // Layout pass first: each script gets its Start right before its first OnGUI. The mouse press
    // then runs both again in the same order, without Start.
    EXPECT_EQ("Start First,OnGUI First,Start Second,OnGUI Second,OnGUI First,OnGUI Second", TakeLog());
    GUIManagerDoRepaint();
    // The layout pass keeps the order of adding, while the repaint runs back to front, so Second
    // draws before First.
    EXPECT_EQ("OnGUI First,OnGUI Second,OnGUI Second,OnGUI First", TakeLog());

    // Without layout a script runs once per event, before the layout scripts.
    first.SetUseGUILayout(false);
    MouseDown();
    // First appears once, for the event. Second appears twice, for its layout and for the event.
    EXPECT_EQ("OnGUI First,OnGUI Second,OnGUI Second", TakeLog());

    // Disabling takes the script off the list at once, so the count drops before any further
    // event.
    first.SetEnabled(false);
    EXPECT_EQ(1u, GetGUIManager().GetGUIScriptCount());
    MouseDown();
    EXPECT_EQ("OnGUI Second,OnGUI Second", TakeLog());
}

TEST_F(GUIDispatchManagedTest, ExceptionIsLoggedOnceAndTheNextScriptStillRuns)
{
    AddScript("Broken", "GUIThrower");
    AddScript("After", "GUIRecorder");
    ReportCapture reports;
    MouseDown();
    // Broken throws in the layout pass and again in the press, which makes two log entries and two
    // reports. After runs in both passes regardless.
    EXPECT_EQ("Throw Broken,Start After,OnGUI After,Throw Broken,OnGUI After", TakeLog());
    EXPECT_EQ(2, reports.CountContaining("broken GUI"));
    // The exception leaves OnGUI halfway, so the clip stack and the call depth have to be unwound
    // by the caller. Anything left over would shift the scripts that run next.
    EXPECT_TRUE(GetGUIState().clip.IsEmpty());
    EXPECT_EQ(0, GetGUIState().callDepth);
    EXPECT_FALSE(GUIManagerDidLastEventUseMouse());
}

TEST_F(GUIDispatchManagedTest, TheFirstScriptToUseAnEventIsTheLastToSeeIt)
{
    AddScript("User", "GUIFocusScript");
    AddScript("Later", "GUIFocusScript");
    MouseDown();
    // User consumes the press, so Later is not called for it. The layout pass leaves no trace,
    // because this script does not log it.
    EXPECT_EQ("MouseDown User", TakeLog());
    EXPECT_TRUE(GUIManagerDidLastEventUseMouse());
    // A used Tab moves no focus.
    Key(9, 0);
    EXPECT_EQ("KeyDown User", TakeLog());
    EXPECT_EQ(0, GetGUIManager().GetKeyboardControl());
}

TEST_F(GUIDispatchManagedTest, TabMovesTheFocusThroughTheScriptsBothWaysAndAnUnusedPressClearsIt)
{
    AddScript("A", "GUIFocusScript");
    AddScript("B", "GUIFocusScript");
    GUIManagerDoRepaint();
    int a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    const std::string ids = TakeLog();
    // The control IDs are handed out at run time, so they are read back from the log of a repaint.
    // B comes first in it, as the repaint runs from back to front.
    ASSERT_EQ(4, std::sscanf(ids.c_str(), "B %d %d,A %d %d", &b1, &b2, &a1, &a2)) << ids << " (a repaint runs back to front)";

    // Key codes 9 and 25 both step; shift steps back; the ends wrap round.
    struct Step
    {
        int keyCode, modifiers, focus;
    };
    // With no focus at the start, Tab goes to a1, then a2, b1 and b2, and the fifth step wraps
    // round to a1. Shift steps back from there: a1 wraps to b2, then b1, then a2. The focus
    // carries over from step to step, so the rows cannot be reordered.
    const Step steps[] = {{9, 0, a1},  {9, 0, a2},  {25, 0, b1}, {9, 0, b2}, {9, 0, a1}, {9, InputEvent::kShift, b2},
                          {25, InputEvent::kShift, b1}, {25, InputEvent::kShift, a2}};
    for (const Step& step : steps)
    {
        Key(step.keyCode, step.modifiers);
        EXPECT_EQ(step.focus, GetGUIManager().GetKeyboardControl()) << step.keyCode << " with modifiers " << step.modifiers;
    }
    // Eight keys seen by two scripts give 16 entries. The focus moves because neither script used
    // the key.
    EXPECT_EQ("KeyDown A,KeyDown B,KeyDown A,KeyDown B,KeyDown A,KeyDown B,KeyDown A,KeyDown B,KeyDown A,KeyDown B,KeyDown A,"
              "KeyDown B,KeyDown A,KeyDown B,KeyDown A,KeyDown B",
              TakeLog())
        << "every script sees every key";

    MouseDown();
    EXPECT_EQ("MouseDown A,MouseDown B", TakeLog());
    EXPECT_FALSE(GUIManagerDidLastEventUseMouse());
    EXPECT_EQ(0, GetGUIManager().GetKeyboardControl()) << "a press nobody used clears the focus";
}

TEST_F(GUIDispatchManagedTest, ExitGUIEndsAPassSilentlyAlsoWhenWrapped)
{
    AddScript("Plain", "GUIExiter");
    AddScript("Wrapped", "GUIExiter");
    AddScript("After", "GUIRecorder");
    ReportCapture reports;
    MouseDown();
    // Both exiting scripts come back in the second pass, so leaving early ends just the current
    // call and does not take a script off the list.
    EXPECT_EQ("Exit Plain,Exit Wrapped,Start After,OnGUI After,Exit Plain,Exit Wrapped,OnGUI After", TakeLog());
    // Leaving a pass this way is no error, so nothing may reach the log as an exception, wrapped
    // or not.
    EXPECT_EQ(0, reports.CountContaining("Exception"));
    EXPECT_TRUE(GetGUIState().clip.IsEmpty());
    EXPECT_EQ(0, GetGUIState().callDepth);
}

TEST_F(GUIDispatchManagedTest, GUIDepthOrdersTheInputPassFrontToBackAndTheRepaintBackToFront)
{
    AddScript("Back", "GUIDepthRecorder");
    AddScript("Front", "GUIDepthRecorder");
    MouseDown();
    // Layout follows the order in which the scripts were added. Depth decides the press, which
    // reaches Front first although it was added second.
    EXPECT_EQ("Layout Back,Layout Front,MouseDown Front,MouseDown Back", TakeLog());
    GUIManagerDoRepaint();
    // The repaint reverses the order of the press, so Front is drawn last and ends up on top.
    EXPECT_EQ("Layout Back,Layout Front,Repaint Back,Repaint Front", TakeLog());
}

TEST_F(GUIDispatchManagedTest, WindowsTakeInputBetweenDepthZeroAndOneAndPaintBetweenThem)
{
    AddScript("Back", "GUIWindowRecorder");
    AddScript("Front", "GUIWindowRecorder");
    Mouse(InputEvent::kMouseDown, 20, 20);
    // The window's layout comes after that of all scripts. The press at (20, 20) lies inside the
    // window and passes through Front, the window and Back in turn, as none of them uses it.
    EXPECT_EQ("Layout Back,Layout Front,Window 7 Layout,MouseDown Front,Window 7 MouseDown,MouseDown Back", TakeLog());
    GUIManagerDoRepaint();
    // The exact reverse of the press: Back, the window, then Front over it.
    EXPECT_EQ("Layout Back,Layout Front,Window 7 Layout,Repaint Back,Window 7 Repaint,Repaint Front", TakeLog());
    // A press outside every window reaches no window.
    Mouse(InputEvent::kMouseDown, 300, 300);
    EXPECT_EQ("Layout Back,Layout Front,Window 7 Layout,MouseDown Front,MouseDown Back", TakeLog());
    EXPECT_TRUE(GetGUIState().clip.IsEmpty());
    EXPECT_EQ(0, GetGUIState().callDepth);
}

TEST_F(GUIDispatchManagedTest, ADraggedWindowKeepsItsNewPlaceAgainstItsDeclaration)
{
    AddScript("Dragged", "GUIWindowRecorder");
    Mouse(InputEvent::kMouseDown, 20, 20);
    // The pointer moves by (30, 40) from the press at (20, 20). The window ends at (40, 50), so it
    // started at (10, 10).
    Mouse(InputEvent::kMouseDrag, 50, 60);
    Mouse(InputEvent::kMouseUp, 50, 60);
    // Drops the entries of the drag, leaving the repaint alone to be compared.
    TakeLog();
    GUIManagerDoRepaint();
    EXPECT_EQ("Layout Dragged,Window 7 Layout,Repaint Dragged,At 40 50,Window 7 Repaint", TakeLog());
}

// Dragged by (40, 20) from (20, 20): the release, and every frame after it, leave it at (60, 40)
// though the script passes (20, 20) throughout.
TEST_F(GUIDispatchManagedTest, AWindowDraggedWhileItsScriptPassesTheOldRectStaysWhereItWasDragged)
{
    AddScript("Unkept", "GUIWindowRecorder");
    GUIManagerDoRepaint();
    EXPECT_EQ("Layout Unkept,Window 7 Layout,Repaint Unkept,At 20 20,Window 7 Repaint", TakeLog());
    Mouse(InputEvent::kMouseDown, 30, 30);
    // The press was (10, 10) inside the window, and that grip is kept: the pointer at (70, 50)
    // puts the corner at (60, 40).
    Mouse(InputEvent::kMouseDrag, 70, 50);
    GUIManagerDoRepaint();
    EXPECT_NE(std::string::npos, TakeLog().find("At 60 40"));
    Mouse(InputEvent::kMouseUp, 70, 50);
    // Two frames, because the script's old rectangle is passed in again on each one and could pull
    // the window back on a later frame even if the first was right.
    for (int frame = 0; frame < 2; ++frame)
    {
        TakeLog();
        GUIManagerDoRepaint();
        EXPECT_EQ("Layout Unkept,Window 7 Layout,Repaint Unkept,At 60 40,Window 7 Repaint", TakeLog()) << frame;
    }
}

TEST_F(GUIDispatchManagedTest, AModalWindowTakesEveryPressAndTheScriptsSeeItIgnored)
{
    AddScript("Modal", "GUIWindowRecorder");
    GUIManagerDoRepaint();
    TakeLog();
    Mouse(InputEvent::kMouseDown, 300, 300);
    // The modal window gets the press (outside its clip its controls read it as ignore), the
    // script behind it only an ignore.
    EXPECT_EQ("Layout Modal,Window 7 Layout,Window 7 Ignore,Ignore Modal", TakeLog());
    GUIManagerDoRepaint();
    // Blocking applies to input alone: the script behind the modal window still gets its layout
    // and repaint.
    EXPECT_EQ("Layout Modal,Window 7 Layout,Repaint Modal,Window 7 Repaint", TakeLog());
}

namespace
{
    // The GUI manager takes a plain function and asks it for the dialog, so it depends neither on
    // the authorization manager nor on a dialog pointer that may have gone.
    Behaviour* AuthorizationDialog() { return GetUserAuthorizationManager().GetDialog(); }
}

TEST_F(GUIDispatchManagedTest, WhileAnAuthorizationRequestIsPendingOnlyItsDialogRunsUntilAllowAnswersIt)
{
    ScriptingClass* dialogClass = SharedMonoManager().FindClass("VireoEngine", "UserAuthorizationDialog");
    ASSERT_NE(nullptr, dialogClass);
    // Added to the list so that TearDown destroys it along with the other scripts.
    scripts.push_back(CreateMonoScriptForClass(dialogClass));
    SetGUIDialogProvider(&AuthorizationDialog);
    UserAuthorizationManager& authorization = GetUserAuthorizationManager();
    // The manager is shared by the whole process, so answers left by earlier requests are dropped
    // first.
    authorization.Reset();
    AddScript("Scene", "GUIRecorder");
    MouseDown();
    // The baseline: with no request pending, the scene's script runs as usual.
    EXPECT_EQ("Start Scene,OnGUI Scene,OnGUI Scene", TakeLog());

    AsyncOperation* request = authorization.RequestUserAuthorization(4);
    MouseDown();
    EXPECT_EQ("", TakeLog()) << "the scene's OnGUI is silent";
    Behaviour* dialog = authorization.GetDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, dialog->GetGameObject().GetHideFlags());
    EXPECT_STREQ("", dialog->GetGameObject().GetName());
    ASSERT_EQ(2, dialog->GetGameObject().GetComponentCount()) << "a Transform and the dialog";
    EXPECT_EQ(ClassID_Transform, dialog->GetGameObject().GetComponentClassIDAtIndex(0));
    EXPECT_EQ(dialog, &dialog->GetGameObject().GetComponentAtIndex(1));
    // The ID is noted while the dialog exists, because its pointer must not be used after the
    // answer has destroyed it.
    const int dialogObject = dialog->GetGameObject().GetInstanceID();

    // The allow button of the dialog, pressed and released.
    Mouse(InputEvent::kMouseDown, 50, 100);
    // The button answers on the release, so both events are needed. The scene stays silent for
    // both of them.
    Mouse(InputEvent::kMouseUp, 50, 100);
    EXPECT_EQ("", TakeLog());
    EXPECT_TRUE(request->IsDone());
    // The mask now includes the requested 4.
    EXPECT_EQ(7, authorization.GetAuthorizedMask());
    MouseDown();
    EXPECT_EQ("OnGUI Scene,OnGUI Scene", TakeLog());
    EXPECT_EQ(nullptr, Object::FindLoadedObject(dialogObject)) << "the answered dialog goes";

    // The request is released after its last use above.
    request->Release();
    // The provider is global, so it is cleared here to keep later tests from asking for this
    // dialog.
    SetGUIDialogProvider(nullptr);
    authorization.Reset();
}
