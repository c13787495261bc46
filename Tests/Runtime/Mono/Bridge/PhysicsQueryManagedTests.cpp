/*
 * Runs script-side physics queries through the managed runtime and compares the single line of
 * text each returns with an expected string. The fixture gives every test its own message table,
 * time manager and physics manager, and most tests place unit boxes along the z axis so that the
 * distances can be worked out by hand. A test builds its scene natively, then goes through one of
 * the Call overloads, which pass arguments to a managed method and turn its string result back
 * into a native one. One test skips the calls and compares the memory layout of the hit record on
 * both sides.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoPhysicsScripting.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// Ray queries, rigid-body constraints and single-collider rays of the script API
// (TestScripts/PhysicsQueryCalls.cs) against the real physics scene.

namespace
{
    class PhysicsQueryManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            InstallMonoScriptBridge();
            // The table is built afresh in a fixed order: it is cleared and created, the script
            // handler and the component classes are set up, and Initialize comes after them. A
            // further class whose messages a test needs belongs before Initialize.
            MessageTable::Cleanup();
            MessageTable::Create();
            InstallMonoBehaviourCalls();
            Rigidbody::InitializeClass();
            Collider::InitializeClass();
            CharacterController::InitializeClass();
            GetMessageTable().Initialize();
            PhysicsManager::InitializeClass();
            InstallPhysicsScriptingHooks();

            // The time manager already in the table is remembered, because TearDown has to put it
            // back. The physics slot is treated differently: it is left null after each test.
            previousTime = GetManagerPtrFromTable(ManagerContext::kTimeManager);
            time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kTimeManager, time);
            physics = static_cast<PhysicsManager*>(
                Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
            // The manager goes into its slot before it awakes, so a lookup through the table
            // during the awake finds this one.
            SetManagerInTable(ManagerContext::kPhysicsManager, physics);
            physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        }

        void TearDown() override
        {
            // The objects go first, while the physics manager their colliders and bodies were made
            // under is still in the table. Each manager is then taken out of its slot before it is
            // destroyed, so the table does not point at a dead one.
            for (GameObject* go : objects)
                DestroyObjectHighLevel(go);
            SetManagerInTable(ManagerContext::kPhysicsManager, nullptr);
            Object::DestroyObject(physics);
            SetManagerInTable(ManagerContext::kTimeManager, previousTime);
            Object::DestroyObject(time);
            UninstallMonoScriptBridge();
        }

        // A unit box centred on the z axis.
        BoxCollider& Box(const char* name, float z, int layer = 0)
        {
            GameObject* go = CreateGameObject(name, "Transform", nullptr);
            // The position is set before the collider is added. With sides of 1, the near face
            // lies half a unit before the centre: a box at z = 5 is hit at 4.5 from the origin.
            go->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, z));
            go->SetLayer(layer);
            objects.push_back(go);
            std::string error;
            Component* box = AddComponent(*go, ClassID_BoxCollider, nullptr, &error);
            EXPECT_NE(nullptr, box) << error;
            return *static_cast<BoxCollider*>(box);
        }

        // Passes the floats in list order and the mask last, so the list must match the managed
        // method's parameters. Raycast gets seven floats: origin, direction and maximum distance.
        static std::string Call(const char* method, std::initializer_list<float> floats, int mask)
        {
            ScriptingInvocation call("VireoTests", "PhysicsQueryCalls", method);
            for (float value : floats)
                call.arguments.AddFloat(value);
            call.arguments.AddInt(mask);
            return ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
        }

        // A null argument means the managed method is called with no arguments at all, not with a
        // null one. Otherwise the script object belonging to the native object is passed.
        static std::string Call(const char* method, Object* argument = nullptr)
        {
            ScriptingInvocation call("VireoTests", "PhysicsQueryCalls", method);
            if (argument != nullptr)
                call.arguments.AddObject(ObjectToScriptingObject(argument));
            return ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
        }

        TimeManager* time = nullptr;
        GameManager* previousTime = nullptr;
        PhysicsManager* physics = nullptr;
        // TearDown destroys everything listed here, so a test that creates a game object itself
        // must add it, and must not destroy it on its own.
        std::vector<GameObject*> objects;
    };

    const float kInfinity = std::numeric_limits<float>::infinity();
}

TEST_F(PhysicsQueryManagedTest, TheManagedHitHasTheNativeLayout)
{
    // Scripts see the same 48 bytes as native code, with the collider in the last eight. The
    // native half is checked at compile time, the managed half below at run time.
    static_assert(sizeof(RaycastHit) == 48 && offsetof(RaycastHit, collider) == 40, "the hit record scripts see");
    MonoClass* klass = ToMono(SharedMonoManager().FindClass("VireoEngine", "RaycastHit"));
    ASSERT_NE(nullptr, klass);
    EXPECT_EQ(48, mono_class_value_size(klass, nullptr));
    MonoClassField* collider = mono_class_get_field_from_name(klass, "m_Collider");
    ASSERT_NE(nullptr, collider);
    // Mono counts a field's offset from the start of the boxed object, so the object header is
    // subtracted to get the offset inside the plain value.
    EXPECT_EQ(40u, mono_field_get_offset(collider) - sizeof(MonoObject));
}

TEST_F(PhysicsQueryManagedTest, DirectionsTooShortToNormaliseFindNothing)
{
    Box("Target", 5);
    const float nan = std::nanf("");
    // This hit shows that the scene answers an unlimited ray, so the misses below come from the
    // direction alone. The text holds the outcome, the collider's name, the distance and the
    // number of hits of the all-hits query.
    EXPECT_EQ("hit Target 4.5 all 1", Call("Raycast", {0, 0, 0, 0, 0, 1, kInfinity}, -1));
    // The three directions are zero, a vector 1e-5 long, and one whose NaN in x spoils an
    // otherwise good z.
    for (const float* d : {(const float[]){0, 0, 0}, (const float[]){0, 0, 1e-5f}, (const float[]){nan, 0, 1}})
        EXPECT_EQ("miss null all 0", Call("Raycast", {0, 0, 0, d[0], d[1], d[2], kInfinity}, -1)) << d[0] << " " << d[2];
}

TEST_F(PhysicsQueryManagedTest, DistanceIsMeasuredAlongTheNormalisedRay)
{
    Box("Target", 5);
    // The direction is ten units long, yet the distance is 4.5 and not 0.45, so it is counted in
    // world units.
    EXPECT_EQ("hit Target 4.5 all 1", Call("Raycast", {0, 0, 0, 0, 0, 10, 100}, -1));
    EXPECT_EQ("hit Target 4.5 all 1", Call("RaycastRay", {0, 0, 10}, -1));
    // A limit of 4 ends before the face at 4.5. Had the limit been scaled by the direction's
    // length, the ray would have reached 40 and hit.
    EXPECT_EQ("miss null all 0", Call("Raycast", {0, 0, 0, 0, 0, 10, 4}, -1));
}

TEST_F(PhysicsQueryManagedTest, TheMaskSelectsLayers)
{
    Box("Layered", 5, 8);
    // Mask 0 selects no layer. The box is on layer 8, so 1 << 8 finds it, and the complement,
    // which has every other bit set, does not.
    EXPECT_EQ("miss null all 0", Call("Raycast", {0, 0, 0, 0, 0, 1, 100}, 0));
    EXPECT_EQ("hit Layered 4.5 all 1", Call("Raycast", {0, 0, 0, 0, 0, 1, 100}, 1 << 8));
    EXPECT_EQ("miss null all 0", Call("Raycast", {0, 0, 0, 0, 0, 1, 100}, ~(1 << 8)));
}

TEST_F(PhysicsQueryManagedTest, TriggersAreSkippedUnlessTheSettingSaysSo)
{
    // The setting is read as the collider becomes a trigger.
    physics->SetRaycastsHitTriggers(false);
    BoxCollider& trigger = Box("Trigger", 3);
    trigger.SetIsTrigger(true);
    Box("Solid", 5);
    // The trigger's face at 2.5 is nearer, but it is neither returned nor counted among all hits.
    EXPECT_EQ("hit Solid 4.5 all 1", Call("Raycast", {0, 0, 0, 0, 0, 1, 100}, -1));
    physics->SetRaycastsHitTriggers(true);
    // The collider is a trigger already; the call is repeated so that the changed setting is read.
    // Now the nearest hit is at 2.5 and both boxes are counted.
    trigger.SetIsTrigger(true);
    EXPECT_EQ("hit Trigger 2.5 all 2", Call("Raycast", {0, 0, 0, 0, 0, 1, 100}, -1));
}

TEST_F(PhysicsQueryManagedTest, HitsKeptInTheHeapKeepTheirCollidersOverACollection)
{
    Box("Near", 3);
    Box("Middle", 5);
    Box("Far", 7);
    // The distances are those of the three faces: 7 - 0.5, 5 - 0.5 and 3 - 0.5.
    EXPECT_EQ("True Near Far@6.5 Middle@4.5 Near@2.5", Call("KeepHitsOverACollection"));
}

TEST_F(PhysicsQueryManagedTest, ConstraintsKeepOnlyTheFreezeBits)
{
    GameObject* go = CreateGameObject("Body", "Transform", nullptr);
    objects.push_back(go);
    std::string error;
    ASSERT_NE(nullptr, AddComponent(*go, ClassID_BoxCollider, nullptr, &error)) << error;
    ASSERT_NE(nullptr, AddComponent(*go, ClassID_Rigidbody, nullptr, &error)) << error;
    // In binary 126 has bits 1 to 6 set and bit 0 clear; 114 is 64 + 32 + 16 + 2, a subset of
    // those bits.
    EXPECT_EQ("0 126 114 True 2 False", Call("Constraints", go));
}

TEST_F(PhysicsQueryManagedTest, AColliderAloneAnswersItsRayUntilDisabled)
{
    BoxCollider& box = Box("Alone", 5);
    // This box stands nearer to the origin on the same axis, so a ray through the whole scene
    // would meet it first. A ray asked of one collider must not be affected by it.
    Box("Other", 3);
    EXPECT_EQ("True True False True 5 0", Call("ColliderRaycast", &box.GetGameObject()));
}

TEST_F(PhysicsQueryManagedTest, BodyRulesForForcesMovesInertiaAndInterpolation)
{
    GameObject* go = CreateGameObject("Rules", "Transform", nullptr);
    objects.push_back(go);
    std::string error;
    ASSERT_NE(nullptr, AddComponent(*go, ClassID_BoxCollider, nullptr, &error)) << error;
    ASSERT_NE(nullptr, AddComponent(*go, ClassID_Rigidbody, nullptr, &error)) << error;
    // The capture starts after the components are added, so the count below covers the managed
    // call alone.
    ReportCapture capture;
    EXPECT_EQ("0 3 True 1", Call("BodyRules", go));
    // The count is asserted, not just expected, because the next line reads the first report and
    // needs it to exist.
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Inertia tensor must be larger then zero in all coordinates.", capture.Reports()[0].message);
}

TEST_F(PhysicsQueryManagedTest, ShapeValuesSetWhileDisabledApplyWhenEnabled)
{
    // The box at z = 5 grows to 6 deep around a centre moved to z = 6: its face is at 3.
    BoxCollider& box = Box("Grown", 5);
    // The object stays at z = 5 and the centre is offset by 1, so the face is at 5 + 1 - 6 / 2 =
    // 3. The ray fails while the collider is disabled and succeeds once it is enabled.
    EXPECT_EQ("6 1 False True 3", Call("DisabledShape", &box.GetGameObject()));
}
