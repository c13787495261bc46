/*
 * Checks that a flare fades in while the ray from the camera to it is free and fades out while a
 * collider blocks it. The fixture sets up one camera, one flare and a fixed frame time; the tests
 * then place boxes and count frames through its helper, which advances the fade by one step and
 * returns the brightness. Brightness carries over from one step to the next, so the number and
 * order of those calls decide the expected values.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    // With a constant 1/60 s a frame the fade moves in fixed steps, which the tests see as 0.05 up
    // and 0.025 down.
    CameraFrameValues SixtyFrames()
    {
        CameraFrameValues values;
        values.deltaTime = 1.0f / 60.0f;
        return values;
    }

    // A camera with a flare layer at z = -5 looking down +Z and a flare at z = 5 on the view
    // axis, faded at 60 frames a second; the physics manager of the fixture installs the ray.
    class FlareOcclusionTest : public PhysicsTest
    {
    protected:
        void SetUp() override
        {
            PhysicsTest::SetUp();
            // Made once and not torn down here, so later tests in the same process reuse it.
            if (GetRenderManagerPtr() == nullptr)
                InitializeRenderManager();
            GetRenderManager().SetWindowRect(Rectf(0, 0, 480, 320));
            SetCameraFrameValuesSource(&SixtyFrames);
            GameObject& go = Make("Camera", Vector3f(0, 0, -5));
            camera = &Add<Camera>(go);
            Add<FlareLayer>(go);
            index = GetFlareManager().AddFlare();
            GetFlareManager().UpdateFlare(index, nullptr, Vector3f(0, 0, 5), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1, 6);
            GetRenderManager().SetCurrentCamera(camera);
        }
        void TearDown() override
        {
            // The flare, the current camera and the frame-time source live in globals, so they are
            // undone here or the next test would inherit them.
            GetFlareManager().DeleteFlare(index);
            GetRenderManager().SetCurrentCamera(nullptr);
            SetCameraFrameValuesSource(nullptr);
            PhysicsTest::TearDown();
        }
        float Frame()
        {
            GetFlareManager().UpdateVisibility();
            return GetFlareManager().GetBrightness(*camera, index);
        }

        Camera* camera = nullptr;
        int index = -1;
    };

    TEST_F(FlareOcclusionTest, ABoxMovedBetweenCameraAndLightFadesTheFlareOut)
    {
        ASSERT_NE(nullptr, GetFlareRaycastInterface()) << "the physics manager installs the ray";
        GameObject& box = Make("Box", Vector3f(10, 0, 0));
        Add<BoxCollider>(box);
        for (int frame = 1; frame <= 8; ++frame)
            EXPECT_NEAR(0.05f * frame, Frame(), 1e-5f) << frame;
        box.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 0));
        // Fading out is half as fast: from the 0.4 reached after eight frames it loses 0.025 a
        // frame and is at 0 on the sixteenth; one more frame shows that it is clamped there.
        for (int frame = 1; frame <= 16; ++frame)
            EXPECT_NEAR(std::max(0.0f, 0.4f - 0.025f * frame), Frame(), 1e-5f) << frame;
        EXPECT_EQ(0.0f, Frame());
        box.QueryComponent<Transform>()->SetPosition(Vector3f(10, 0, 0));
        EXPECT_NEAR(0.05f, Frame(), 1e-5f) << "out of the way again";
    }

    TEST_F(FlareOcclusionTest, TheIgnoredLayersAndAShortRayDoNotHideTheFlare)
    {
        // A box on layer 2 (ignored by lights' flares), and one beyond the light.
        GameObject& ignored = Make("Ignored", Vector3f(0, 0, 0));
        ignored.SetLayer(2);
        Add<BoxCollider>(ignored);
        GameObject& behind = Make("Behind", Vector3f(0, 0, 8));
        Add<BoxCollider>(behind);
        // A blocked flare would stay at 0, so two rising steps show that the ray stopped at
        // neither box.
        EXPECT_NEAR(0.05f, Frame(), 1e-5f);
        EXPECT_NEAR(0.10f, Frame(), 1e-5f);
    }

    TEST_F(FlareOcclusionTest, WithoutAPhysicsManagerNoRayIsCast)
    {
        GameObject& box = Make("Box", Vector3f(0, 0, 0));
        Add<BoxCollider>(box);
        EXPECT_EQ(0.0f, Frame()) << "hidden while the physics manager is there";
        // Taken out of the table first, so that no lookup can reach the manager once it is
        // destroyed.
        SetManagerInTable(ManagerContext::kPhysicsManager, nullptr);
        Object::DestroyObject(manager);
        EXPECT_EQ(nullptr, GetFlareRaycastInterface()) << "the manager takes the ray away";
        EXPECT_NEAR(0.05f, Frame(), 1e-5f);
        // The fixture's pointer and the table need a live manager again before the teardown runs.
        manager = static_cast<PhysicsManager*>(Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
        SetManagerInTable(ManagerContext::kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
}
