#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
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
            for (int id : objects)
                if (Object* go = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(go, true);
            for (MonoScript* script : scripts)
                Object::DestroyObject(script);
            CleanupGUIManager();
            UninstallMonoScriptBridge();
        }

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
        void MouseDown()
        {
            InputEvent event;
            event.type = InputEvent::kMouseDown;
            GUIManagerQueueEvent(event);
            GUIManagerProcessInputEvents();
        }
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
    EXPECT_EQ("Start First,OnGUI First,Start Second,OnGUI Second,OnGUI First,OnGUI Second", TakeLog());
    GUIManagerDoRepaint();
    EXPECT_EQ("OnGUI First,OnGUI Second,OnGUI Second,OnGUI First", TakeLog());

    // Without layout a script runs once per event, before the layout scripts.
    first.SetUseGUILayout(false);
    MouseDown();
    EXPECT_EQ("OnGUI First,OnGUI Second,OnGUI Second", TakeLog());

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
    EXPECT_EQ("Throw Broken,Start After,OnGUI After,Throw Broken,OnGUI After", TakeLog());
    EXPECT_EQ(2, reports.CountContaining("broken GUI"));
    EXPECT_TRUE(GetGUIState().clip.IsEmpty());
    EXPECT_EQ(0, GetGUIState().callDepth);
    EXPECT_FALSE(GUIManagerDidLastEventUseMouse());
}

TEST_F(GUIDispatchManagedTest, ExitGUIEndsAPassSilentlyAlsoWhenWrapped)
{
    AddScript("Plain", "GUIExiter");
    AddScript("Wrapped", "GUIExiter");
    AddScript("After", "GUIRecorder");
    ReportCapture reports;
    MouseDown();
    EXPECT_EQ("Exit Plain,Exit Wrapped,Start After,OnGUI After,Exit Plain,Exit Wrapped,OnGUI After", TakeLog());
    EXPECT_EQ(0, reports.CountContaining("Exception"));
    EXPECT_TRUE(GetGUIState().clip.IsEmpty());
    EXPECT_EQ(0, GetGUIState().callDepth);
}

TEST_F(GUIDispatchManagedTest, GUIDepthOrdersTheInputPassFrontToBackAndTheRepaintBackToFront)
{
    AddScript("Back", "GUIDepthRecorder");
    AddScript("Front", "GUIDepthRecorder");
    MouseDown();
    EXPECT_EQ("Layout Back,Layout Front,MouseDown Front,MouseDown Back", TakeLog());
    GUIManagerDoRepaint();
    EXPECT_EQ("Layout Back,Layout Front,Repaint Back,Repaint Front", TakeLog());
}
