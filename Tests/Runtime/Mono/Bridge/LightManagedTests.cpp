/*
 * Runs compiled script methods against native lights and render settings and reads the result back
 * from the native side. The fixture installs the script bridge before a test. Afterwards it
 * removes the game object and any render settings that exist, and only then uninstalls the bridge.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

// The script API of lights and render settings (TestScripts/LightScriptCalls.cs) on the shared
// runtime.

namespace
{
class LightManagedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSharedScriptModel();
        SharedMonoManager();
        InstallMonoScriptBridge();
    }
    void TearDown() override
    {
        if (Object* go = Object::FindLoadedObject(m_GameObject))
            DestroyObjectHighLevel(go, true);
        // Taken out of the manager table before it is destroyed, so that the table does not keep a
        // dangling pointer.
        if (RenderSettings* settings = GetRenderSettingsPtr())
        {
            SetManagerInTable(ManagerContext::kRenderSettings, nullptr);
            Object::DestroyObject(settings);
        }
        UninstallMonoScriptBridge();
    }
    // Kept as an ID and not as a pointer, so that TearDown can ask whether the object is still
    // loaded. It stays 0 in a test that creates no object.
    int m_GameObject = 0;
};
}

TEST_F(LightManagedTest, ScriptsSetTypeColourAndClampedIntensity)
{
    GameObject* go = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    m_GameObject = go->GetInstanceID();
    Light* light = go->QueryComponent<Light>();
    ASSERT_NE(nullptr, light);

    ScriptingInvocation call("VireoTests", "LightScriptCalls", "MakeBrightSpot");
    call.arguments.AddObject(ObjectToScriptingObject(light));
    const std::string color = ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
    EXPECT_EQ("0.5 0.25 2 0.75", color) << "the colour as stored";
    EXPECT_EQ(kLightSpot, light->GetType());
    EXPECT_EQ(8.0f, light->GetIntensity());
    // The final colour is the stored one times the intensity of 8, alpha included: 0.5 gives 4,
    // 0.25 gives 2, 2 gives 16 and 0.75 gives 6.
    EXPECT_EQ(ColorRGBAf(4.0f, 2.0f, 16.0f, 6.0f), light->GetFinalColor());
}

TEST_F(LightManagedTest, ScriptsSetTheAmbientLight)
{
    ScriptingInvocation call("VireoTests", "LightScriptCalls", "SetAmbient");
    call.Call();
    ASSERT_NE(nullptr, GetRenderSettingsPtr());
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), GetRenderSettingsPtr()->GetAmbientLight());
}
