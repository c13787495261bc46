/*
 * Follows an animation component as it becomes visible and invisible, and checks whether it is
 * listed for updates and how far its state's time has moved. Visibility comes either from calls on
 * a child renderer or from a box tested in the renderer scene. The second way has two steps, a
 * cull that only records the result and a later call that applies it, and CameraCull looks at the
 * component between them. Each test starts with a new renderer scene, so nothing recorded by an
 * earlier one carries over.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Plane.h"
#include "Tests/Runtime/Animation/AnimationWorld.h"

// Culling by the hierarchy's renderers and by bounds tested in the renderer scene's culling,
// with the visibility applied after the culling.

namespace
{
    // Adds a fresh renderer scene and one orthographic view to the animation world. The planes are
    // a member because parameters keeps a pointer to them.
    struct Culling : AnimationWorld
    {
        void SetUp() override
        {
            AnimationWorld::SetUp();
            DestroyRendererScene();
            CreateRendererScene();
            // A view volume of x and y from -2 to 2 around the origin.
            ExtractProjectionPlanes(GetOrthoMatrixForRect(Rectf(-2, -2, 4, 4)), planes);
            parameters.planes = planes;
            parameters.planeCount = 6;
            parameters.cullingMask = 0xFFFFFFFFu;
        }
        void TearDown() override
        {
            // The base goes first, so the world is taken down while the scene that its component
            // may be listed in still exists.
            AnimationWorld::TearDown();
            DestroyRendererScene();
        }
        // True while the component is in a manager's update list. That is separate from
        // IsListedForCulling, which tells whether the scene tests its bounds.
        bool Listed() { return animation->GetManagerNode().IsInList(); }
        // One camera's cull of the scene (no renderers accepted), then its application.
        void CameraCull()
        {
            LODParameters lod;
            // The callback turns down every renderer, so what the cull finds out about the
            // animation rests on its bounds alone.
            GetRendererScene().Cull(parameters, lod, [](void*, const RendererSceneNode&, const AABB&) { return false; }, nullptr);
            visibleDuringCull = animation->IsVisible();
            GetRendererScene().ApplyCulledAnimationVisibility();
        }
        AnimationState& PlayWalk()
        {
            Add("walk", 10.0f);
            animation->Play("walk", Animation::kStopAll);
            return *animation->GetState("walk");
        }

        Plane planes[6];
        SceneNodeCullParameters parameters;
        bool visibleDuringCull = false;
    };
}

TEST_F(Culling, RenderersOfTheHierarchyDecideVisibility)
{
    PlayWalk();
    animation->SetCullingType(Animation::kCulling_BasedOnRenderers);
    EXPECT_FALSE(Listed()) << "no renderer: invisible and never updated";
    EXPECT_TRUE(animation->GetAnimateOnlyIfVisible());

    GameObject* child = CreateGameObject("Arm", "Transform", "MeshRenderer", nullptr);
    child->QueryComponent<Transform>()->SetParent(go->QueryComponent<Transform>());
    // The culling type was set before the child existed, so the renderer list is rebuilt by hand
    // once the child has its parent.
    animation->RecomputeCullingRenderers();
    ASSERT_EQ(1u, animation->GetCullingRenderers().size());
    Renderer* renderer = child->QueryComponent<Renderer>();
    // The component is unlisted during this frame, so the state gets its 2 seconds only when the
    // renderer becomes visible.
    Frame(2.0);
    renderer->RendererBecameVisible();
    EXPECT_TRUE(Listed()) << "a visible renderer lists the component";
    EXPECT_NEAR(2.0, animation->GetState("walk")->GetTime(), 1e-6) << "and brings its pose up to date at once";
    renderer->RendererBecameInvisible();
    EXPECT_FALSE(Listed()) << "the last visible renderer gone: unlisted";

    DestroyObjectHighLevel(child, true);
    EXPECT_TRUE(animation->GetCullingRenderers().empty()) << "a destroyed renderer removes itself";
    animation->SetCullingType(Animation::kCulling_AlwaysAnimate);
    EXPECT_TRUE(Listed());
}

TEST_F(Culling, BoundsAreTestedInTheCullAndAppliedAfterIt)
{
    AnimationState& walk = PlayWalk();
    // Setting bounds also switches the culling type to user bounds, as the next check shows. The
    // box reaches from -0.5 to 0.5, well inside the view.
    animation->SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(int(Animation::kCulling_BasedOnUserBounds), animation->GetCullingType());
    EXPECT_TRUE(animation->IsListedForCulling());
    EXPECT_FALSE(Listed()) << "unlisted until a camera sees it";

    Frame(5.0);
    CameraCull();
    EXPECT_FALSE(visibleDuringCull) << "nothing moves while the scene is culled";
    EXPECT_TRUE(animation->IsVisible());
    EXPECT_TRUE(Listed());
    EXPECT_NEAR(5.0, walk.GetTime(), 1e-6) << "the time culled passes at once";
    CameraCull();
    EXPECT_TRUE(animation->IsVisible()) << "a second camera of the frame changes nothing";

    // Two updates are needed to lose visibility: the first uses up the sighting from the culls
    // above, and the second finds no new one.
    GetRendererScene().UpdateVisibilityStates();
    EXPECT_TRUE(animation->IsVisible()) << "seen this frame";
    GetRendererScene().UpdateVisibilityStates();
    EXPECT_FALSE(animation->IsVisible()) << "not seen in a frame: invisible";
    EXPECT_FALSE(Listed());

    // At x = 50 the box spans 49.5 to 50.5, outside the view's limit of 2.
    go->QueryComponent<Transform>()->SetPosition(Vector3f(50, 0, 0));
    CameraCull();
    EXPECT_FALSE(animation->IsVisible()) << "off screen";
    // Back at the origin the box would pass the planes again, so only the empty mask can keep it
    // invisible.
    parameters.cullingMask = 0;
    go->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 0));
    CameraCull();
    EXPECT_FALSE(animation->IsVisible()) << "a layer the camera does not draw";
}

TEST_F(Culling, TypesSelectTheirBoundsAndSource)
{
    struct Row
    {
        int type;
        bool inScene;
        bool zeroBounds;
    } const rows[] = {
        {Animation::kCulling_AlwaysAnimate, false, true},
        {Animation::kCulling_BasedOnRenderers, false, true},
        {Animation::kCulling_BasedOnClipBounds, true, false},
        {Animation::kCulling_BasedOnUserBounds, true, false},
    };
    // The clip's box is centered at x = 1 and the user's at y = 3, so the center tells which one
    // is in use. Both are non-zero, so a zero box in the table comes from the culling type.
    AnimationClip* clip = Add("walk", 1.0f);
    clip->SetBounds(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)));
    animation->SetLocalBounds(AABB(Vector3f(0, 3, 0), Vector3f(2, 2, 2)));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.type);
        animation->SetCullingType(row.type);
        EXPECT_EQ(row.inScene, animation->IsListedForCulling());
        const AABB b = animation->GetLocalBounds();
        EXPECT_EQ(row.zeroBounds, b.m_Extent.x == 0.0f);
    }
    animation->SetCullingType(Animation::kCulling_BasedOnClipBounds);
    EXPECT_EQ(1.0f, animation->GetLocalBounds().m_Center.x) << "the union of the clips' bounds";
    // The box must follow the removal by itself; the culling type is not set again.
    animation->RemoveClip(clip);
    EXPECT_EQ(0.0f, animation->GetLocalBounds().m_Extent.x) << "no clips: the zero box";
}
