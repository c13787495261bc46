/*
 * Attaches compiled scripts to a camera object and checks that their render callbacks are found,
 * called in the right order and dropped when the script is disabled. The scripts write what
 * happens to them into a managed log, which the tests read and empty through TakeLog. Image
 * callbacks are checked in the camera's two filter lists and by calling a stored filter directly;
 * object callbacks are triggered through the render manager. The log outlives a single test, so it
 * is emptied before each step whose output is compared.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// Compiled scripts (TestScripts/RenderHookScripts.cs) on a camera: their "OnRenderImage" becomes
// the camera's image filter and "OnRenderObject" is called by the render manager.

namespace
{
    class RenderHookManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            // Called for its effect: the shared manager has to exist before the bridge and the
            // class lookups that use it.
            SharedMonoManager();
            InstallMonoScriptBridge();
            InitializeRenderManager();
            // Drops whatever an earlier test left in the log.
            TakeLog();
        }
        void TearDown() override
        {
            // Objects are kept by instance ID and looked up again, so one that is already gone is
            // simply skipped. The list holds textures as well as game objects.
            for (int id : objects)
                if (Object* go = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(go, true);
            // The script assets go after the behaviours that were created from them.
            for (MonoScript* script : scripts)
                Object::DestroyObject(script);
            if (camera != nullptr)
                ReleaseCameraImageFilters(*camera);
            UninstallMonoScriptBridge();
        }

        // Makes a script asset for the class and hands it to AddComponent, which ties the new
        // behaviour to that class. The fixture keeps the asset and destroys it in TearDown.
        MonoBehaviour& AddScript(GameObject& go, const char* className)
        {
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", className);
            EXPECT_NE(nullptr, klass) << className;
            MonoScript* script = CreateMonoScriptForClass(klass);
            scripts.push_back(script);
            std::string error;
            Component* c = AddComponent(go, ClassID_MonoBehaviour, script, &error);
            EXPECT_NE(nullptr, c) << error;
            return *static_cast<MonoBehaviour*>(c);
        }
        GameObject& MakeCameraObject()
        {
            GameObject* go = CreateGameObject("Eye", "Transform", "Camera", nullptr);
            objects.push_back(go->GetInstanceID());
            // Tests that use the camera member must call this function first; until then it is
            // null.
            camera = go->QueryComponent<Camera>();
            return *go;
        }
        std::string TakeLog()
        {
            // An unknown class gives the same empty string as an empty log. Reading also empties
            // the log, so each result covers the time since the last call.
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "RenderHookLog");
            if (klass == nullptr)
                return "";
            ScriptingInvocation call(klass, "TakeLog");
            return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
        }

        std::vector<int> objects;
        std::vector<MonoScript*> scripts;
        Camera* camera = nullptr;
    };
}

TEST_F(RenderHookManagedTest, OnRenderImageBecomesTheCamerasFilterWithItsAttributes)
{
    GameObject& go = MakeCameraObject();
    ASSERT_NE(nullptr, camera);
    // The two scripts differ in where their filter belongs: one lands in the list run after the
    // opaque objects, the other in the final list with the LDR flag set. One entry in each list
    // also shows that neither was added twice.
    MonoBehaviour& opaque = AddScript(go, "OpaqueImageHook");
    MonoBehaviour& toneMap = AddScript(go, "ToneMapHook");
    ImageFilters& filters = GetCameraImageFilters(*camera);
    ASSERT_EQ(1u, filters.GetAfterOpaqueFilters().size());
    ASSERT_EQ(1u, filters.GetFinalFilters().size());
    // Taken by value, so it stays usable whatever happens to the list it came from.
    const ImageFilter opaqueFilter = filters.GetAfterOpaqueFilters()[0];
    EXPECT_EQ(&opaque, opaqueFilter.behaviour);
    EXPECT_FALSE(opaqueFilter.transformsToLDR);
    EXPECT_EQ(&toneMap, filters.GetFinalFilters()[0].behaviour);
    EXPECT_TRUE(filters.GetFinalFilters()[0].transformsToLDR);
    EXPECT_FALSE(filters.GetFinalFilters()[0].afterOpaque);

    // The call runs Start first and hands both textures (here a texture and the back buffer).
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::CreateObjectOfClass(ClassID_RenderTexture, 0, kMemTexture, kCreateObjectDefault));
    objects.push_back(texture->GetInstanceID());
    TakeLog();
    opaqueFilter.call(opaqueFilter.behaviour, texture, nullptr);
    EXPECT_EQ("Start,Image True True", TakeLog());

    // Leaving the managers takes the filter off the camera.
    opaque.SetEnabled(false);
    // The filters reference still shows the camera's current lists. Disabling removes this
    // script's entry and leaves the other script's alone; enabling adds it back once.
    EXPECT_TRUE(filters.GetAfterOpaqueFilters().empty());
    EXPECT_EQ(1u, filters.GetFinalFilters().size());
    opaque.SetEnabled(true);
    EXPECT_EQ(1u, filters.GetAfterOpaqueFilters().size());
}

TEST_F(RenderHookManagedTest, OnRenderObjectIsCalledWhileTheBehaviourIsEnabled)
{
    GameObject& go = MakeCameraObject();
    MonoBehaviour& hook = AddScript(go, "OpaqueImageHook");
    TakeLog();
    GetRenderManager().InvokeOnRenderObject();
    // Start is logged ahead of the first callback and not again on the second, although no frame
    // has been run in between.
    EXPECT_EQ("Start,RenderObject Eye", TakeLog());
    GetRenderManager().InvokeOnRenderObject();
    EXPECT_EQ("RenderObject Eye", TakeLog());

    hook.SetEnabled(false);
    // The render manager is still invoked, so the empty log means that the disabled script was
    // passed over.
    GetRenderManager().InvokeOnRenderObject();
    EXPECT_EQ("", TakeLog());
}
