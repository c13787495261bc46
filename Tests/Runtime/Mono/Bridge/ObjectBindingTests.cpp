/*
 * Checks the tie between native objects and their managed counterparts, in both directions. A
 * native object gets its counterpart on first conversion and holds it through a handle, while the
 * counterpart carries an instance ID and a cached native pointer. The tests follow that pair
 * through destruction, comparison, type conversion and an assembly reload, and check how native
 * class IDs map to managed classes. They share one Mono runtime, so each test destroys the native
 * objects it makes.
 */
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    // The text for null lets a failed string comparison print something readable in place of
    // reading a class from a null object.
    const char* ManagedClassName(ScriptingObject* object)
    {
        return object != nullptr ? ScriptingClassGetName(ScriptingObjectGetClass(object)) : "(null)";
    }

    // VireoEngine.Object's own operators, as scripts reach them.
    bool ManagedEqualsNull(ScriptingObject* object)
    {
        // Goes through the managed operator and not CompareBaseObjects, so the route a script's
        // own comparison takes is covered too.
        ScriptingInvocation equality(SharedMonoManager().GetCoreScriptingClasses().engineObject, "op_Equality");
        equality.arguments.AddObject(object);
        equality.arguments.AddObject(nullptr);
        return equality.CallBool();
    }

    bool ManagedExists(ScriptingObject* object)
    {
        // The implicit conversion to bool, which is what a script runs when it writes an object as
        // a condition.
        ScriptingInvocation exists(SharedMonoManager().GetCoreScriptingClasses().engineObject, "op_Implicit");
        exists.arguments.AddObject(object);
        return exists.CallBool();
    }
}

TEST(ObjectBindingTest, ACounterpartCarriesTheInstanceIDAndTheCachedPointer)
{
    // Called for its effect: the runtime has to be up before a counterpart can be made.
    SharedMonoManager();
    ScriptProbe* probe = NewTestObject<ScriptProbe>();
    ScriptingObject* managed = ObjectToScriptingObject(probe);
    ASSERT_NE(nullptr, managed);
    EXPECT_STREQ("ScriptProbe", ManagedClassName(managed));
    EXPECT_EQ(probe->GetInstanceID(), GetInstanceIDFromScriptingObject(managed));
    EXPECT_EQ(probe, GetCachedPtrFromScriptingObject(managed));
    EXPECT_EQ(managed, probe->GetManagedObject());
    EXPECT_NE(0u, probe->GetManagedHandle());
    EXPECT_EQ(managed, ObjectToScriptingObject(probe)) << "made once, then cached";
    EXPECT_EQ(probe, ScriptingObjectToNative<ScriptProbe>(managed));
    EXPECT_FALSE(ManagedEqualsNull(managed));
    EXPECT_TRUE(ManagedExists(managed));
    Object::DestroyObject(probe);
}

TEST(ObjectBindingTest, ADestroyedObjectKeepsItsIDAndEqualsNull)
{
    SharedMonoManager();
    ScriptProbe* probe = NewTestObject<ScriptProbe>();
    // Read now, because probe dangles once it is destroyed and the ID is still needed for the
    // comparison below.
    const int instanceID = probe->GetInstanceID();
    ScriptingObject* managed = ObjectToScriptingObject(probe);
    Object::DestroyObject(probe);

    // Destruction clears the pointer but leaves the ID. The managed object itself lives on, and
    // that is why scripts can hold a reference that equals null.
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingObject(managed));
    EXPECT_EQ(instanceID, GetInstanceIDFromScriptingObject(managed));
    EXPECT_EQ(nullptr, ScriptingObjectToNative<Object>(managed));
    EXPECT_TRUE(CompareBaseObjects(managed, nullptr));
    EXPECT_TRUE(ManagedEqualsNull(managed));
    EXPECT_FALSE(ManagedExists(managed));
    EXPECT_FALSE(ManagedExists(nullptr));
}

TEST(ObjectBindingTest, EqualityAsksTheNativeSide)
{
    SharedMonoManager();
    ScriptProbe* a = NewTestObject<ScriptProbe>();
    ScriptProbe* b = NewTestObject<ScriptProbe>();
    ScriptingObject* managedA = ObjectToScriptingObject(a);
    ScriptingObject* managedB = ObjectToScriptingObject(b);

    // A second managed object for a, never attached: another thread lost the race to bind.
    ScriptingObject* late = ScriptingObjectNew(ScriptingObjectGetClass(managedA));
    // The first binding wins: the call returns managedA and leaves late without an ID or a
    // pointer.
    EXPECT_EQ(managedA, BindScriptingObject(late, a));
    EXPECT_EQ(0, GetInstanceIDFromScriptingObject(late));
    // With the ID set by hand and no cached pointer, late can be matched to a only through its ID.
    ScriptingObjectSetInstanceID(late, a->GetInstanceID());

    EXPECT_TRUE(CompareBaseObjects(managedA, late)) << "one native object";
    EXPECT_FALSE(CompareBaseObjects(managedA, managedB));
    // A live object differs from null, in contrast to the destroyed pair at the end.
    EXPECT_FALSE(CompareBaseObjects(nullptr, managedB));
    EXPECT_TRUE(CompareBaseObjects(nullptr, nullptr));
    Object::DestroyObject(a);
    Object::DestroyObject(b);
    // The two IDs still differ, yet neither leads to a live object, so both sides count as null
    // and compare equal.
    EXPECT_TRUE(CompareBaseObjects(managedA, managedB)) << "both destroyed";
}

TEST(ObjectBindingTest, ConversionTestsTheClassOnlyWithoutACachedPointer)
{
    SharedMonoManager();
    ScriptProbe* probe = NewTestObject<ScriptProbe>();
    ScriptingObject* bound = ObjectToScriptingObject(probe);
    // The class asked for is Transform and the probe comes back all the same: with a cached
    // pointer present the class ID plays no part in the result.
    EXPECT_EQ(probe, ScriptingObjectToNativeOfClass(bound, ClassID_Transform)) << "the cached pointer is trusted";

    // This one has an ID and no pointer, so the conversion must look the object up and does
    // compare classes: NamedObject accepts the probe, Transform gives null.
    ScriptingObject* byID = ScriptingObjectNew(ScriptingObjectGetClass(bound));
    ScriptingObjectSetInstanceID(byID, probe->GetInstanceID());
    EXPECT_EQ(probe, ScriptingObjectToNativeOfClass(byID, ClassID_NamedObject));
    EXPECT_EQ(nullptr, ScriptingObjectToNativeOfClass(byID, ClassID_Transform));
    EXPECT_EQ(nullptr, ScriptingObjectToNativeOfClass(nullptr, ClassID_Object));
    Object::DestroyObject(probe);
}

TEST(ObjectBindingTest, EveryNativeClassMapsToItsNearestManagedClass)
{
    MonoManager& manager = SharedMonoManager();
    struct Case
    {
        int classID;
        const char* managedClass;
    };
    // A native class without a managed class of its own takes that of an ancestor:
    // ScriptProbeChild lands on ScriptProbe, and NotAnEngineObject goes all the way up to Object.
    const Case cases[] = {
        {ClassID_Object, "Object"},
        {ClassID_ScriptProbe, "ScriptProbe"},
        {ClassID_ScriptProbeChild, "ScriptProbe"},
        {ClassID_NotAnEngineObject, "Object"},
        {ClassID_Transform, "Transform"},
        {ClassID_GameObject, "GameObject"},
        {ClassID_Camera, "Camera"},
        {ClassID_RenderTexture, "RenderTexture"},
    };
    for (const Case& c : cases)
    {
        ScriptingClass* klass = manager.GetClassForClassID(c.classID);
        ASSERT_NE(nullptr, klass) << c.classID;
        EXPECT_STREQ(c.managedClass, ScriptingClassGetName(klass)) << c.classID;
    }
    // An ID that is not registered has no ancestors to fall back on, so the answer is null and not
    // Object.
    EXPECT_EQ(nullptr, manager.GetClassForClassID(7)) << "not a registered class";
    EXPECT_EQ(nullptr, CreateManagedObjectForClassID(7));

    // The way back works for classes that have their own native class; the others answer -1.
    EXPECT_EQ(ClassID_ScriptProbe, manager.GetClassIDForClass(manager.GetClassForClassID(ClassID_ScriptProbe)));
    EXPECT_EQ(ClassID_Camera, manager.GetClassIDForClass(manager.GetClassForClassID(ClassID_Camera)));
    EXPECT_EQ(-1, manager.GetClassIDForClass(manager.FindClass("VireoEngine", "NotAnEngineObject")));
    EXPECT_EQ(-1, manager.GetClassIDForClass(TestClass("VireoTests", "Calls")));

    ScriptProbe* probe = NewTestObject<ScriptProbe>();
    Transform* transform = NewTestObject<Transform>();
    EXPECT_STREQ("Transform", ManagedClassName(ObjectToScriptingObject(transform)));
    Object::DestroyObject(transform);
    Object::DestroyObject(probe);
}

TEST(ObjectBindingTest, ScriptClassesMapToTheScriptComponentClass)
{
    MonoManager& manager = SharedMonoManager();
    // A script class has no native class ID of its own, so anything built on the script bases
    // answers with MonoBehaviour, components and assets alike. Engine classes keep their own ID,
    // and a plain class such as Calls gives -1, as does null.
    EXPECT_EQ(ClassID_MonoBehaviour, GetClassIDForScriptingClass(TestClass("VireoTests", "GameScript")));
    EXPECT_EQ(ClassID_MonoBehaviour, GetClassIDForScriptingClass(TestClass("VireoTests", "GameAsset")));
    EXPECT_EQ(ClassID_Camera, GetClassIDForScriptingClass(manager.FindClass("VireoEngine", "Camera")));
    EXPECT_EQ(ClassID_ScriptProbe, GetClassIDForScriptingClass(manager.FindClass("VireoEngine", "ScriptProbe")));
    EXPECT_EQ(-1, GetClassIDForScriptingClass(TestClass("VireoTests", "Calls")));
    EXPECT_EQ(-1, GetClassIDForScriptingClass(nullptr));
}

TEST(ObjectBindingTest, TheNativeLayoutMatchesTheManagedRootClass)
{
    MonoManager& manager = SharedMonoManager();
    EXPECT_TRUE(CheckManagedObjectLayout(manager.GetCoreScriptingClasses().engineObject));
    // Capturing starts after the check that passes, so the single message counted below belongs to
    // the mismatch.
    ReportCapture log;
    EXPECT_FALSE(CheckManagedObjectLayout(manager.FindClass("System", "Exception")));
    EXPECT_EQ(1u, log.Messages().size());
}

TEST(ObjectBindingTest, AReloadReleasesEveryCounterpart)
{
    SharedMonoManager();
    ScriptProbe* probe = NewTestObject<ScriptProbe>();
    ScriptingObject* before = ObjectToScriptingObject(probe);
    {
        // A second manager stands in for the shared one until the end of this block. Its reload
        // must drop the counterparts of native objects that live on, clearing both the handle and
        // the old object's pointer, or scripts from the old domain would still reach the probe.
        ScopedMonoManager reloaded({"VireoEngine.dll"});
        reloaded->ReloadAssembly(reloaded->BuildAssemblyMask());
        EXPECT_EQ(nullptr, probe->GetManagedObject());
        EXPECT_EQ(0u, probe->GetManagedHandle());
        EXPECT_EQ(nullptr, GetCachedPtrFromScriptingObject(before));
    }
    // The probe outlived the reload and simply gets a new counterpart on its next conversion.
    ScriptingObject* after = ObjectToScriptingObject(probe);
    EXPECT_NE(nullptr, after);
    EXPECT_EQ(probe, GetCachedPtrFromScriptingObject(after));
    Object::DestroyObject(probe);
}

TEST(ObjectBindingTest, ATrackedRecordKeepsOneViewThatPointsBackAtIt)
{
    MonoManager& manager = SharedMonoManager();
    ScriptingClass* stateClass = manager.FindClass("VireoEngine", "AnimationState");
    ASSERT_NE(nullptr, stateClass);
    // Stands for a native record that is not an Object. It has no instance ID, so the handle
    // stored inside it is the one link to its managed view; 0 means that no view exists yet.
    struct Record
    {
        uint32_t handle = 0;
        int payload = 7;
    } record;

    // The first call creates the view and writes the handle into the record. The second finds the
    // view through that handle and must return the same one.
    ScriptingObject* view = TrackedObjectToScriptingObject(&record, &record.handle, stateClass);
    ASSERT_NE(nullptr, view);
    EXPECT_NE(0u, record.handle);
    EXPECT_EQ(view, TrackedObjectToScriptingObject(&record, &record.handle, stateClass));
    void* address = nullptr;
    // Reads the managed field by name to prove that the view holds the record's own address and
    // not that of a copy.
    mono_field_get_value(ToMono(view), mono_class_get_field_from_name(ToMono(stateClass), "m_Ptr"), &address);
    EXPECT_EQ(static_cast<void*>(&record), address);

    // A null record gives null even though the handle passed along is in use.
    EXPECT_EQ(nullptr, TrackedObjectToScriptingObject(nullptr, &record.handle, stateClass));
    // The record is a plain local without a destructor, so the handle has to be released by hand.
    ScriptingGCHandleFree(record.handle);
}
