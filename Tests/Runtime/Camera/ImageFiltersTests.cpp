/*
 * Checks the ordering, removal and per-camera ownership of image filters. A fixture puts three
 * components on one game object, and their positions there decide the order in which filters come
 * out of the final and after-opaque lists. The empty FilterA and FilterB serve as distinct call
 * addresses, so tests can tell apart two filters of one behaviour without running them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
    void FilterA(Component*, RenderTexture*, RenderTexture*) {}
    void FilterB(Component*, RenderTexture*, RenderTexture*) {}

    std::vector<Component*> Behaviours(const ImageFilters::Filters& list)
    {
        // Reduces a list to its behaviours so that a whole order compares in one expectation; the
        // calls have to be checked separately.
        std::vector<Component*> out;
        for (const ImageFilter& f : list)
            out.push_back(f.behaviour);
        return out;
    }

    class ImageFilterListTest : public CameraTest
    {
    protected:
        void SetUp() override
        {
            CameraTest::SetUp();
            GameObject& go = MakeObject("filters");
            // Three kinds: a game object takes each kind once.
            const int classes[3] = {ClassID_WillRenderProbe, ClassID_Camera, ClassID_Light};
            for (int i = 0; i < 3; ++i)
            {
                std::string error;
                components[i] = AddComponent(go, classes[i], nullptr, &error);
                EXPECT_NE(nullptr, components[i]) << error;
            }
        }
        // Positions 1, 2 and 3 on the game object (the transform is 0).
        Component* components[3] = {};
    };
}

TEST_F(ImageFilterListTest, FiltersRunInComponentOrderWhateverTheOrderOfRegistration)
{
    // Registered as 2, 0, 1, 0, null, the final filters have positions 3, 1, 2, 1, -1 and come out
    // as -1, 1, 1, 2, 3.
    ImageFilters filters;
    filters.AddImageFilter(ImageFilter(components[2], &FilterA));
    filters.AddImageFilter(ImageFilter(components[0], &FilterA));
    filters.AddImageFilter(ImageFilter(components[1], &FilterA));
    // A second filter of the same behaviour goes after the first.
    filters.AddImageFilter(ImageFilter(components[0], &FilterB));
    // A behaviour off any game object counts as position -1: the front.
    filters.AddImageFilter(ImageFilter(nullptr, &FilterB));
    // The fourth argument sends a filter to the after-opaque list, which is ordered by the same
    // rule: registered 2 then 0, read back 0 then 2.
    filters.AddImageFilter(ImageFilter(components[2], &FilterA, false, true));
    filters.AddImageFilter(ImageFilter(components[0], &FilterA, false, true));

    EXPECT_EQ((std::vector<Component*>{nullptr, components[0], components[0], components[1], components[2]}),
              Behaviours(filters.GetFinalFilters()));
    // The behaviours at 1 and 2 are equal, so only the calls show that the earlier registration
    // stayed in front.
    EXPECT_EQ(&FilterA, filters.GetFinalFilters()[1].call);
    EXPECT_EQ(&FilterB, filters.GetFinalFilters()[2].call);
    EXPECT_EQ((std::vector<Component*>{components[0], components[2]}), Behaviours(filters.GetAfterOpaqueFilters()));
}

TEST_F(ImageFilterListTest, RemovingAFilterTakesEveryEqualEntryFromBothLists)
{
    // The final list holds A, A and B of component 0, the after-opaque list A of components 0 and
    // 1. One removal takes three entries, leaving B in the first list and component 1 in the
    // second.
    ImageFilters filters;
    filters.AddImageFilter(ImageFilter(components[0], &FilterA));
    filters.AddImageFilter(ImageFilter(components[0], &FilterA, true, true));
    filters.AddImageFilter(ImageFilter(components[0], &FilterA));
    filters.AddImageFilter(ImageFilter(components[0], &FilterB));
    filters.AddImageFilter(ImageFilter(components[1], &FilterA, false, true));

    // Equality is behaviour and call; the flags do not matter.
    filters.RemoveImageFilter(ImageFilter(components[0], &FilterA));
    ASSERT_EQ(1u, filters.GetFinalFilters().size());
    EXPECT_EQ(&FilterB, filters.GetFinalFilters()[0].call);
    EXPECT_EQ((std::vector<Component*>{components[1]}), Behaviours(filters.GetAfterOpaqueFilters()));
}

TEST_F(ImageFilterListTest, ACameraKeepsItsOwnFilterSetUntilReleased)
{
    Camera& camera = MakeCamera("camera");
    Camera& other = MakeCamera("other");
    // Finding does not create a set, so this has to run before the first GetCameraImageFilters
    // call, which does.
    EXPECT_EQ(nullptr, FindCameraImageFilters(camera));
    GetCameraImageFilters(camera).AddImageFilter(ImageFilter(components[0], &FilterA));
    GetCameraImageFilters(other).AddImageFilter(ImageFilter(components[0], &FilterA, false, true));
    EXPECT_EQ(&GetCameraImageFilters(camera), FindCameraImageFilters(camera));

    // The two cameras hold the filter in different lists, so this covers both lists as well as
    // both cameras. The emptied sets still exist until they are released.
    RemoveImageFilterFromAllCameras(ImageFilter(components[0], &FilterA));
    EXPECT_FALSE(GetCameraImageFilters(camera).HasAnyFilters());
    EXPECT_FALSE(GetCameraImageFilters(other).HasAnyFilters());
    ReleaseCameraImageFilters(camera);
    ReleaseCameraImageFilters(other);
    EXPECT_EQ(nullptr, FindCameraImageFilters(camera));
}
