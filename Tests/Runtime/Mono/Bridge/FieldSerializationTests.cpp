/*
 * Checks how the serialized fields of managed script objects are turned into bytes, read back,
 * described as type trees and remapped, by running real test classes on one shared Mono runtime.
 * Most tests follow one path: construct a managed object, write it with a binary transfer, compare
 * the result with hand-built golden bytes, then read those bytes into a second object and inspect
 * its fields. Helpers drive the field walk directly on an object held by a GC handle, while a
 * fixture near the middle sends whole script components through their own transfer methods, with
 * the script bridge installed around each test. The stream holds values without names, so field
 * order, padding and null handling must agree exactly between writing and reading. Several tests
 * end by writing the object again, which shows that nothing was lost or added on the way.
 */
#include <gtest/gtest.h>
#include "Runtime/Animation/AnimationCurve.h"
#include <cstring>
#include <algorithm>
#include <array>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoFieldSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// The walk over managed script fields (TestScripts/FieldScripts.cs) with the binary and
// type-tree transfers, on the shared runtime.

namespace
{
    // A managed object of a test class, constructed, held through a GC handle.
    class ManagedInstance
    {
    public:
        // An unknown class name records a test failure and leaves handle at 0, so no managed
        // object exists and the other members must not be used.
        explicit ManagedInstance(const char* className)
        {
            klass = SharedMonoManager().FindClass("VireoTests", className);
            EXPECT_NE(nullptr, klass) << className;
            if (klass == nullptr)
                return;
            MonoObject* object = mono_object_new(mono_domain_get(), ToMono(klass));
            // The handle is taken before the constructor runs, because managed code can trigger a
            // collection and the object must already be rooted by then. The false argument asks
            // for an unpinned handle, so users go back through Get() for the current address
            // instead of storing a pointer.
            handle = mono_gchandle_new(object, false);
            mono_runtime_object_init(Get());
        }
        ~ManagedInstance()
        {
            // A handle of 0 means the constructor stopped early, so there is nothing to release.
            if (handle != 0)
                mono_gchandle_free(handle);
        }
        MonoObject* Get() const { return mono_gchandle_get_target(handle); }

        // Builds the starting point that the field walk takes: the handled object, its class, the
        // class's private-field setting and the core classes. It is built anew for each transfer
        // and refers to the object by handle, so the ManagedInstance has to outlive the transfer.
        ScriptFieldLevel Level() const
        {
            const CoreScriptingClasses& core = SharedMonoManager().GetCoreScriptingClasses();
            return ScriptFieldLevel{handle, klass, HasSerializePrivateVariables(klass, core), &core, 0};
        }

        // The name must be that of an existing field, since the accessors below pass the result on
        // without a check.
        MonoClassField* Field(const char* name) const { return mono_class_get_field_from_name(ToMono(klass), name); }
        template<class T>
        T Value(const char* name) const
        {
            // Mono copies as many bytes as the managed field has into this variable, so T must
            // match the field's size. A managed bool is one byte and is therefore read as UInt8,
            // and a reference field is read as a MonoObject pointer.
            T value{};
            mono_field_get_value(Get(), Field(name), &value);
            return value;
        }
        // Value-type fields take the address of the data, which is why a std::array of three
        // floats can fill a vector field in one call.
        template<class T>
        void SetValue(const char* name, T value) const { mono_field_set_value(Get(), Field(name), &value); }
        // Reference fields take the object itself.
        void SetObject(const char* name, MonoObject* value) const { mono_field_set_value(Get(), Field(name), value); }
        // Returns the string as UTF-8, with a marker for null so that a test can tell a null
        // string from an empty one.
        std::string Text(const char* name) const
        {
            MonoString* text = Value<MonoString*>(name);
            if (text == nullptr)
                return "<null>";
            // Mono allocates this buffer and the caller owns it, so it is copied into the result
            // before mono_free releases it.
            char* utf8 = mono_string_to_utf8(text);
            std::string result = utf8;
            mono_free(utf8);
            return result;
        }

        ScriptingClass* klass = nullptr;
        // Owned by this object and freed in the destructor; 0 stands for no object.
        UInt32 handle = 0;
    };

    // Runs the binary write over the script fields alone, without any component header. The
    // instance is const only on the C++ side: the walk can put new objects into null fields of the
    // managed object, and several tests check for that.
    std::vector<UInt8> Write(const ManagedInstance& instance)
    {
        dynamic_array<UInt8> bytes;
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        TransferScriptFields(instance.Level(), transfer);
        // The writer is cached, so it is completed before the bytes are copied out.
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return std::vector<UInt8>(bytes.begin(), bytes.end());
    }

    // Reads the data into an existing managed object and returns the position where the reader
    // ended. Comparing that with the size of the data shows that the read consumed exactly what
    // the write produced, padding included.
    size_t Read(const ManagedInstance& instance, const std::vector<UInt8>& data)
    {
        dynamic_array<UInt8> bytes;
        for (UInt8 b : data)
            bytes.push_back(b);
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        TransferScriptFields(instance.Level(), transfer);
        return transfer.GetCachedReader().End();
    }

    // Describes the fields as a type tree. The walk emits fields only, so a root node is opened
    // first and closed afterwards; the script fields become its direct children, which is what
    // ChildNames(tree) then lists.
    void Describe(const ManagedInstance& instance, TypeTree& tree)
    {
        TypeTreeTransfer transfer(tree, 0, nullptr, 0);
        transfer.BeginField("Base", "MonoBehaviour", nullptr, 0);
        TransferScriptFields(instance.Level(), transfer);
        transfer.EndField();
    }

    // Gives the names of the direct children in stored order, without going deeper, so one
    // comparison checks both which fields are present and their order.
    std::vector<std::string> ChildNames(const TypeTree& node)
    {
        std::vector<std::string> names;
        for (const TypeTree& child : node.m_Children)
            names.push_back(child.m_Name);
        return names;
    }

    // Gives each value as four bytes, lowest byte first, the layout the stream uses for ints. For
    // example, 512 becomes 0, 2, 0, 0. The cast to UInt32 makes the shift well defined for
    // negative values such as an instance ID below zero.
    std::vector<UInt8> Ints(std::initializer_list<SInt32> values)
    {
        std::vector<UInt8> bytes;
        for (SInt32 v : values)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(UInt8(UInt32(v) >> (8 * i)));
        return bytes;
    }
}

TEST(FieldSerialization, SimpleFieldsWriteTheGoldenBytesAndReadBack)
{
    ManagedInstance source("FieldGolden");
    source.SetValue("position", std::array<float, 3>{1.0f, 2.0f, 3.0f});
    // The 24 bytes are count 10, then flag 1 with three bytes of padding, then scale 2.5
    // (0x40200000), then the three floats of position (0x3F800000, 0x40000000, 0x40400000). All
    // are stored lowest byte first.
    const std::vector<UInt8> expected = {0x0A, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0x20, 0x40,
        0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40};
    const std::vector<UInt8> bytes = Write(source);
    EXPECT_EQ(expected, bytes);

    ManagedInstance target("FieldGolden");
    // The constructor has already given these fields the values that are in the stream. Clearing
    // them first means the checks below can pass only if the read stored something.
    target.SetValue("count", SInt32(0));
    target.SetValue("flag", UInt8(0));
    target.SetValue("scale", 0.0f);
    EXPECT_EQ(bytes.size(), Read(target, bytes));
    EXPECT_EQ(10, target.Value<SInt32>("count"));
    EXPECT_EQ(1, target.Value<UInt8>("flag"));
    EXPECT_EQ(2.5f, target.Value<float>("scale"));
    EXPECT_EQ((std::array<float, 3>{1.0f, 2.0f, 3.0f}), (target.Value<std::array<float, 3>>("position")));
}

TEST(FieldSerialization, AccessRulesAndSkippedFieldKinds)
{
    // Public and [SerializeField] fields only; readonly, const, static and [NonSerialized] never.
    ManagedInstance plain("FieldAccess");
    // The value 2, held by the private field without the attribute, is missing here. The next
    // class holds the same three values but serializes its private fields, so there all of them
    // appear.
    EXPECT_EQ(Ints({1, 3}), Write(plain));
    ManagedInstance allPrivate("FieldAllPrivate");
    EXPECT_EQ(Ints({1, 2, 3}), Write(allPrivate));

    ManagedInstance target("FieldAllPrivate");
    // Three ints make 12 bytes. The 6 must land in the private field, which shows that reading
    // selects the same fields as writing; a mismatch would shift each later value into the wrong
    // field.
    EXPECT_EQ(12u, Read(target, Ints({5, 6, 8})));
    EXPECT_EQ(5, target.Value<SInt32>("visible"));
    EXPECT_EQ(6, target.Value<SInt32>("hidden"));
    EXPECT_EQ(8, target.Value<SInt32>("marked"));

    TypeTree tree;
    Describe(plain, tree);
    // The type tree has to follow the same access rules as the binary data, or it would describe
    // bytes that are not there.
    EXPECT_EQ((std::vector<std::string>{"visible", "marked"}), ChildNames(tree));
}

TEST(FieldSerialization, BaseClassFieldsComeFirst)
{
    ManagedInstance derived("FieldDerived");
    // With no names in the stream, the order base before derived is part of the format: swapping
    // it would still read without an error but would exchange the values.
    EXPECT_EQ(Ints({1, 2}), Write(derived));
}

TEST(FieldSerialization, MixedKindsNestedClassesAndUnsupportedEnum)
{
    ManagedInstance source("FieldKinds");
    // Establishes that the field starts out null, so that the object found after the write must
    // have come from the write.
    EXPECT_EQ(nullptr, source.Value<MonoObject*>("nested"));
    // Collects reports from here to the end of the test, so the counts below add up: one from the
    // write and a second one from the read.
    ReportCapture log;
    const std::vector<UInt8> bytes = Write(source);
    EXPECT_EQ(1, log.Count("Unsupported enum type: unsupported"));
    // The null nested field was given a constructed object by the write.
    EXPECT_NE(nullptr, source.Value<MonoObject*>("nested"));

    // Three four-byte values, the second being number with its 5. The double that follows starts
    // at offset 12, so it is not moved to a multiple of eight.
    std::vector<UInt8> expected = {0x07, 0, 0, 0, 0x05, 0, 0, 0, 0x01, 0, 0, 0};
    const double precise = 1.25;
    const UInt8* p = reinterpret_cast<const UInt8*>(&precise);
    expected.insert(expected.end(), p, p + 8);
    expected.push_back(0x02); expected.insert(expected.end(), 3, 0);                 // byte enum
    // The length counts UTF-8 bytes and not characters: five characters, of which the accented one
    // takes two bytes, give 6. Two zero bytes then bring the text to a multiple of four.
    const std::vector<UInt8> text = {6, 0, 0, 0, 'h', 0xC3, 0xA9, 'l', 'l', 'o', 0, 0};
    expected.insert(expected.end(), text.begin(), text.end());
    // A null string is stored as length 0, exactly like an empty one. The difference is lost in
    // the stream, so missing comes back as an empty string further down.
    const std::vector<UInt8> empty = Ints({0});
    expected.insert(expected.end(), empty.begin(), empty.end());                       // null string
    // A nested object is written inline with no header or null marker: its int 42, then its string
    // of length 5 with three bytes of padding.
    const std::vector<UInt8> nested = {42, 0, 0, 0, 5, 0, 0, 0, 'i', 'n', 'n', 'e', 'r', 0, 0, 0};
    expected.insert(expected.end(), nested.begin(), nested.end());
    // A field of the script's own class is a reference to a script component: null here.
    expected.insert(expected.end(), 8, 0);
    // The final int follows the unsupported enum and all the variable-sized fields, so it is only
    // found in place if each of them took the expected number of bytes.
    const std::vector<UInt8> last = Ints({99});
    expected.insert(expected.end(), last.begin(), last.end());
    EXPECT_EQ(expected, bytes);

    ManagedInstance target("FieldKinds");
    // Clears the first and last of the checked ints, because the constructor has already set them
    // to the expected values.
    target.SetValue("number", SInt32(0));
    target.SetValue("last", SInt32(0));
    EXPECT_EQ(bytes.size(), Read(target, bytes));
    EXPECT_EQ(5, target.Value<SInt32>("number"));
    EXPECT_EQ(99, target.Value<SInt32>("last"));
    EXPECT_EQ(1.25, target.Value<double>("precise"));
    EXPECT_EQ("h\xC3\xA9llo", target.Text("text"));
    EXPECT_EQ("", target.Text("missing"));
    EXPECT_EQ(2, log.Count("Unsupported enum type: unsupported"));
}

TEST(FieldSerialization, TypeTreeOfValueFields)
{
    ManagedInstance source("FieldGolden");
    TypeTree tree;
    Describe(source, tree);
    EXPECT_EQ((std::vector<std::string>{"count", "flag", "scale", "position"}), ChildNames(tree));

    const TypeTree* count = FindTypeTreeNodeByPath(tree, "count");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ("int", count->m_Type);
    EXPECT_EQ(4, count->m_ByteSize);
    // The whole flag value is compared here, so an additional flag on a plain int field would fail
    // the test.
    EXPECT_EQ(0x800, count->m_MetaFlag);

    const TypeTree* flag = FindTypeTreeNodeByPath(tree, "flag");
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ("UInt8", flag->m_Type);
    // The align flag corresponds to the three padding bytes that follow flag in the golden bytes;
    // without it, a reader guided by the tree would look for scale at the wrong offset.
    EXPECT_EQ(0x900 | kAlignBytesFlag, flag->m_MetaFlag);

    const TypeTree* position = FindTypeTreeNodeByPath(tree, "position");
    ASSERT_NE(nullptr, position);
    EXPECT_EQ("Vector3f", position->m_Type);
    // Only the two named bits are tested, which leaves the other flags of this node open. The size
    // of 12 is that of its three float children.
    EXPECT_EQ(0x800, position->m_MetaFlag & 0x800);
    EXPECT_EQ(0x200000, position->m_MetaFlag & 0x200000);
    EXPECT_EQ(12, position->m_ByteSize);
    ASSERT_EQ(3u, position->m_Children.size());
    for (const TypeTree& child : position->m_Children)
    {
        EXPECT_EQ("float", child.m_Type);
        EXPECT_EQ(4, child.m_ByteSize);
    }

    // This object was never written, so its nested field has not been filled by a write; its node
    // must nevertheless list the nested class's fields.
    ManagedInstance kinds("FieldKinds");
    TypeTree kindsTree;
    Describe(kinds, kindsTree);
    const TypeTree* nested = FindTypeTreeNodeByPath(kindsTree, "nested");
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ("FieldNested", nested->m_Type);
    EXPECT_EQ((std::vector<std::string>{"inner", "label"}), ChildNames(*nested));
    const TypeTree* text = FindTypeTreeNodeByPath(kindsTree, "text");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("string", text->m_Type);
}

TEST(FieldSerialization, MutuallyReferringClassesStopAtTheDepthLimit)
{
    ManagedInstance source("FieldCycle");
    const std::vector<UInt8> bytes = Write(source);
    // Depths 1..8 alternate FieldChain / FieldChainLink; each level 1..7 writes value, then
    // its nested object, then after. The depth-8 object writes value and ends at its link.
    std::vector<UInt8> expected;
    std::vector<SInt32> ints;
    // The way down: odd depths write 1 and even depths write 3, giving 1, 3, 1, 3, 1, 3, 1, 3 for
    // depths 1 to 8.
    for (int depth = 1; depth <= 8; ++depth)
        ints.push_back(depth % 2 == 1 ? 1 : 3);
    // The way back up, innermost first. Depth 8 has no second value, so this starts at 7 and gives
    // 2, 4, 2, 4, 2, 4, 2. With the closing 77 that makes 8 + 7 + 1 = 16 ints, or 64 bytes.
    for (int depth = 7; depth >= 1; --depth)
        ints.push_back(depth % 2 == 1 ? 2 : 4);
    ints.push_back(77);
    for (SInt32 v : ints)
    {
        const std::vector<UInt8> b = Ints({v});
        expected.insert(expected.end(), b.begin(), b.end());
    }
    EXPECT_EQ(expected, bytes);

    ManagedInstance target("FieldCycle");
    // The read has to stop at the same depth as the write. One level more or less would consume a
    // different number of bytes, and tail would not receive 77.
    EXPECT_EQ(bytes.size(), Read(target, bytes));
    EXPECT_EQ(77, target.Value<SInt32>("tail"));
}

TEST(FieldSerialization, EngineObjectReferenceRoundTripsThroughItsInstanceID)
{
    // The result is ignored: the call makes sure that the shared runtime is up before an engine
    // object needs its managed counterpart.
    SharedMonoManager();
    ScriptProbe* probe = NewTestObject<ScriptProbe>();
    ScriptingObject* managed = ObjectToScriptingObject(probe);
    ASSERT_NE(nullptr, managed);
    const int instanceID = probe->GetInstanceID();

    ManagedInstance source("FieldReference");
    source.SetObject("probe", ToMono(managed));
    const std::vector<UInt8> bytes = Write(source);
    // The reference takes two ints, the instance ID and 0. The 1 and 2 are the neighbouring
    // fields, which show that it takes up exactly eight bytes.
    EXPECT_EQ(Ints({1, instanceID, 0, 2}), bytes);

    ManagedInstance target("FieldReference");
    EXPECT_EQ(bytes.size(), Read(target, bytes));
    // The stream carries only a number, so the probe has to be alive while this is read for the ID
    // to lead back to a managed object.
    EXPECT_EQ(instanceID, GetInstanceIDFromScriptingObject(ToScripting(target.Value<MonoObject*>("probe"))));

    // A null reference writes and reads as (0, 0).
    ManagedInstance empty("FieldReference");
    EXPECT_EQ(Ints({1, 0, 0, 2}), Write(empty));
    // The target still holds the probe from the read above, so the null check shows that a stored
    // (0, 0) clears an existing reference and does not leave it as it was.
    EXPECT_EQ(16u, Read(target, Ints({1, 0, 0, 2})));
    EXPECT_EQ(nullptr, target.Value<MonoObject*>("probe"));

    TypeTree tree;
    Describe(source, tree);
    const TypeTree* node = FindTypeTreeNodeByPath(tree, "probe");
    ASSERT_NE(nullptr, node);
    // A reference declared in a script has a dollar sign before the class name. The component's
    // own m_Script field, checked further down, is described as PPtr<MonoScript> without one.
    EXPECT_EQ("PPtr<$ScriptProbe>", node->m_Type);
    EXPECT_EQ(0x800, node->m_MetaFlag);
    EXPECT_EQ((std::vector<std::string>{"m_FileID", "m_PathID"}), ChildNames(*node));
    for (const TypeTree& child : node->m_Children)
        EXPECT_EQ("SInt32", child.m_Type);

    Object::DestroyObject(probe);
}

namespace
{
    // Replaces one instance ID with another, passes all others through unchanged, and records each
    // call. This lets a test see which references a remap visits, independently of whether the
    // result is stored.
    class SwapFunctor : public GenerateIDFunctor
    {
    public:
        SwapFunctor(SInt32 from, SInt32 to) : m_From(from), m_To(to) {}
        SInt32 GenerateInstanceID(SInt32 oldInstanceID, int metaFlags) override
        {
            seen.push_back(oldInstanceID);
            flags.push_back(metaFlags);
            return oldInstanceID == m_From ? m_To : oldInstanceID;
        }
        // Grows in step with flags, one entry in each per call, and is not cleared between passes,
        // so a second remap with the same functor appends to the first.
        std::vector<SInt32> seen;
        std::vector<int> flags;

    private:
        SInt32 m_From;
        SInt32 m_To;
    };

    // Runs the remap over the script fields. The functor is asked for a new ID in either mode;
    // writeBack decides whether its answer is stored in the managed field. The transfer is given
    // the functor's address, so the functor has to live until the walk is done.
    void Remap(const ManagedInstance& instance, GenerateIDFunctor& functor, bool writeBack)
    {
        PPtrRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptFields(instance.Level(), transfer);
    }
}

TEST(FieldSerialization, RemapChangesTheReferenceOnlyWhenWritingBack)
{
    SharedMonoManager();
    ScriptProbe* first = NewTestObject<ScriptProbe>();
    ScriptProbe* second = NewTestObject<ScriptProbe>();
    ManagedInstance instance("FieldReference");
    instance.SetObject("probe", ToMono(ObjectToScriptingObject(first)));
    // Looks the field up again on each call, so it reports the reference as it is after the latest
    // remap.
    auto current = [&] { return GetInstanceIDFromScriptingObject(ToScripting(instance.Value<MonoObject*>("probe"))); };

    SwapFunctor functor(first->GetInstanceID(), second->GetInstanceID());
    Remap(instance, functor, false);
    // The list has exactly one entry: the ints beside the reference are not handed to the functor,
    // even though they too are four-byte values.
    EXPECT_EQ(std::vector<SInt32>{first->GetInstanceID()}, functor.seen);
    ASSERT_EQ(1u, functor.flags.size());
    EXPECT_EQ(0x800, functor.flags[0] & 0x800);
    // The functor has already answered with the second ID, yet the field still refers to the first
    // object because this pass does not write back.
    EXPECT_EQ(first->GetInstanceID(), current());

    Remap(instance, functor, true);
    EXPECT_EQ(second->GetInstanceID(), current());

    Object::DestroyObject(first);
    Object::DestroyObject(second);
}

namespace
{
    // Script components and assets on the shared runtime, with the bridge behind them.
    class ScriptComponentTransfer : public ::testing::Test
    {
    protected:
        // Prepares one script for the class FieldGolden. A fatal assertion in here makes
        // GoogleTest skip the test body, so the tests can use script without checking it.
        void SetUp() override
        {
            // Class registration belongs to the process and not to a single test, so it runs once,
            // for whichever fixture test comes first. The bridge and the script are made anew for
            // each test.
            static bool registered = false;
            if (!registered)
            {
                registered = true;
                RegisterScriptTestClasses();
                SharedMonoManager();
                Object::RunClassRegistration();
            }
            InstallMonoScriptBridge();
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "FieldGolden");
            ASSERT_NE(nullptr, klass);
            script = CreateMonoScriptForClass(klass);
            ASSERT_NE(nullptr, script);
        }
        void TearDown() override
        {
            // Components go first, as they refer to the script, then the script itself. The bridge
            // is removed last so that it is still installed while the objects behind it are
            // destroyed.
            for (MonoBehaviour* behaviour : behaviours)
                Object::DestroyObject(behaviour);
            Object::DestroyObject(script);
            UninstallMonoScriptBridge();
        }

        // Creates a component without a script and notes it in behaviours, so TearDown destroys
        // it. A test that destroys one itself has to take it out of that list, or it would be
        // destroyed twice.
        MonoBehaviour* NewBehaviour()
        {
            behaviours.push_back(static_cast<MonoBehaviour*>(
                Object::CreateObjectOfClass(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault)));
            return behaviours.back();
        }

        // Counterpart of Write for a whole engine object: the object's own TransferWrite produces
        // the header as well as the script fields.
        static std::vector<UInt8> WriteObject(Object& object)
        {
            dynamic_array<UInt8> bytes;
            MemoryCacheWriter writer(bytes);
            BinaryWriteTransfer transfer(0);
            transfer.GetCachedWriter().InitWrite(writer);
            object.TransferWrite(transfer);
            EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
            return std::vector<UInt8>(bytes.begin(), bytes.end());
        }

        // Counterpart of Read for a whole engine object. It too returns the end position, for
        // comparison with the size of the data.
        static size_t ReadObject(Object& object, const std::vector<UInt8>& data)
        {
            dynamic_array<UInt8> bytes;
            for (UInt8 b : data)
                bytes.push_back(b);
            MemoryCacheReader reader(bytes);
            BinaryReadTransfer transfer(0);
            transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
            object.TransferRead(transfer);
            return transfer.GetCachedReader().End();
        }

        MonoScript* script = nullptr;
        std::vector<MonoBehaviour*> behaviours;
    };

    // Needs a component whose managed instance exists, so a script must have been set first. The
    // field is a value type, so the address of the three floats is passed.
    void SetPosition(MonoBehaviour& behaviour, std::array<float, 3> value)
    {
        MonoObject* instance = ToMono(behaviour.GetInstance());
        mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "position"), value.data());
    }
}

// The header (m_GameObject, m_Enabled and its padding, m_Script, m_Name and its padding) and
// then the script's fields; without a transfer option a reference is its instance ID and 0.
TEST_F(ScriptComponentTransfer, ComponentWritesTheHeaderThenTheGoldenFieldsAndReadingSetsTheScriptFirst)
{
    MonoBehaviour* source = NewBehaviour();
    // The managed instance comes into being with the script, so this has to precede SetPosition.
    source->SetScript(PPtr<MonoScript>(script));
    source->SetName("Golden");
    ASSERT_NE(nullptr, source->GetInstance());
    SetPosition(*source, {1.0f, 2.0f, 3.0f});

    // As ints: the game object reference (0, 0), the enabled byte with its padding read as 1, the
    // script's instance ID and 0, and the name length 6. That is 24 bytes; the padded name adds 8
    // and the fields 24, which makes 56.
    std::vector<UInt8> expected = Ints({0, 0, 1, script->GetInstanceID(), 0, 6});
    // The explicit length of 8 keeps the two zero characters at the end, which are the padding
    // after the six letters. Without it the string would stop at the first zero.
    for (char c : std::string("Golden\0\0", 8))
        expected.push_back(UInt8(c));
    const std::vector<UInt8> fields = {0x0A, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0x20, 0x40,
        0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40};
    expected.insert(expected.end(), fields.begin(), fields.end());
    const std::vector<UInt8> bytes = WriteObject(*source);
    EXPECT_EQ(expected, bytes);

    MonoBehaviour* target = NewBehaviour();
    // The target starts with no script and so with no fields to read into. The script reference in
    // the header has to take effect before the remaining 24 bytes, or the read would end early and
    // position would stay unset.
    EXPECT_EQ(bytes.size(), ReadObject(*target, bytes));
    EXPECT_EQ(script, target->GetScript().Get());
    EXPECT_STREQ("Golden", target->GetName());
    ASSERT_NE(nullptr, target->GetInstance());
    MonoObject* instance = ToMono(target->GetInstance());
    std::array<float, 3> position{};
    mono_field_get_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "position"), position.data());
    EXPECT_EQ((std::array<float, 3>{1.0f, 2.0f, 3.0f}), position);
    // Writing what was read gives the same bytes.
    EXPECT_EQ(bytes, WriteObject(*target));

    TypeTree tree;
    TypeTreeTransfer describe(tree, 0, nullptr, 0);
    // The component opens its own root node, so BeginField and EndField are not called here as
    // they are in Describe. Header entries and script fields end up as siblings under that root.
    source->TransferTypeTree(describe);
    EXPECT_EQ("MonoBehaviour", tree.m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "count", "flag", "scale", "position"}),
              ChildNames(tree));
    const TypeTree* scriptNode = FindTypeTreeNodeByPath(tree, "m_Script");
    ASSERT_NE(nullptr, scriptNode);
    EXPECT_EQ("PPtr<MonoScript>", scriptNode->m_Type);
}

TEST_F(ScriptComponentTransfer, ComponentWithoutAScriptTransfersOnlyItsHeader)
{
    MonoBehaviour* source = NewBehaviour();
    const std::vector<UInt8> bytes = WriteObject(*source);
    // Six ints, 24 bytes: the empty game object reference, enabled, the empty script reference and
    // a name of length 0. No script fields follow.
    EXPECT_EQ(Ints({0, 0, 1, 0, 0, 0}), bytes);

    // Starts after the write, so the single report expected below comes from creating and reading
    // the target.
    ReportCapture log;
    MonoBehaviour* target = NewBehaviour();
    EXPECT_EQ(bytes.size(), ReadObject(*target, bytes));
    EXPECT_EQ(nullptr, target->GetInstance());
    ASSERT_EQ(1u, log.Reports().size());
    EXPECT_EQ("The referenced script on this Behaviour is missing!", log.Reports()[0].message);
}

TEST_F(ScriptComponentTransfer, RemapReplacesTheScriptOnlyWhenWritingBack)
{
    ScriptingClass* otherClass = SharedMonoManager().FindClass("VireoTests", "FieldBase");
    ASSERT_NE(nullptr, otherClass);
    MonoScript* other = CreateMonoScriptForClass(otherClass);
    ASSERT_NE(nullptr, other);
    MonoBehaviour* behaviour = NewBehaviour();
    behaviour->SetScript(PPtr<MonoScript>(script));

    // Maps the fixture's script to the other one and leaves each other reference alone.
    SwapFunctor functor(script->GetInstanceID(), other->GetInstanceID());
    // The order matters: the pass without write-back must leave the original script in place,
    // since the second pass needs to find that ID again in order to replace it.
    for (bool writeBack : {false, true})
    {
        PPtrRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        behaviour->TransferRemapPPtrs(transfer);
        EXPECT_EQ(writeBack ? other : script, behaviour->GetScript().Get());
        ASSERT_NE(nullptr, behaviour->GetInstance());
        // Changing the script must also change the managed object. After the pass that writes
        // back, the instance is of FieldBase; before that it is still of FieldGolden.
        EXPECT_EQ(ToMono(writeBack ? otherClass : SharedMonoManager().FindClass("VireoTests", "FieldGolden")),
                  mono_object_get_class(ToMono(behaviour->GetInstance())));
    }
    // Searches for the ID and does not compare the whole list, so the component's other references
    // may pass through the functor as well.
    EXPECT_NE(functor.seen.end(), std::find(functor.seen.begin(), functor.seen.end(), script->GetInstanceID()));
    // The component now refers to the other script, so it is destroyed before that script. Left to
    // TearDown it would go after it, and clearing the list keeps TearDown from destroying it a
    // second time.
    Object::DestroyObject(behaviour);
    behaviours.clear();
    Object::DestroyObject(other);
}

namespace
{
    // Gives the array the field holds at this moment, or null. A read can put a new array into the
    // field, so the result should be fetched again afterwards.
    MonoArray* ArrayField(const ManagedInstance& instance, const char* name)
    {
        return instance.Value<MonoArray*>(name);
    }

    // A list's item array and count.
    std::pair<MonoArray*, SInt32> ListField(const ManagedInstance& instance, const char* name)
    {
        MonoObject* list = instance.Value<MonoObject*>(name);
        // A null list is reported with a count of -1, which keeps it distinct from an existing
        // list with no elements, whose count is 0.
        if (list == nullptr)
            return {nullptr, -1};
        MonoClass* klass = mono_object_get_class(list);
        MonoArray* items = nullptr;
        SInt32 size = 0;
        // These are the private fields of the managed List class. The item array can be longer
        // than the count, so its length alone does not tell how many elements are in use.
        mono_field_get_value(list, mono_class_get_field_from_name(klass, "_items"), &items);
        mono_field_get_value(list, mono_class_get_field_from_name(klass, "_size"), &size);
        return {items, size};
    }
}

TEST(FieldSerialization, ArraysAndListsWriteTheGoldenBytesAndReadBackByteIdentical)
{
    ManagedInstance source("FieldArrays");
    // The bools are packed one byte each, and the padding comes once after the last of them: 4 + 3
    // + 1 = 8 bytes.
    std::vector<UInt8> expected = {3, 0, 0, 0, 1, 0, 1, 0};   // bool[] {true, false, true}, aligned
    const std::vector<UInt8> none = Ints({0});                 // null int[]
    const std::vector<UInt8> values = {3, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40};
    // Two strings: the first of length 0 takes only its length, the second is "ab" with two bytes
    // of padding. Unlike the bools, strings are padded one by one.
    const std::vector<UInt8> names = {2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0};
    const std::vector<UInt8> nullList = Ints({0});             // the double[] in between writes nothing
    const std::vector<UInt8> points = {1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40};
    for (const std::vector<UInt8>* part : {&none, &values, &names, &nullList, &points})
        expected.insert(expected.end(), part->begin(), part->end());

    const std::vector<UInt8> bytes = Write(source);
    EXPECT_EQ(expected, bytes);
    EXPECT_NE(nullptr, source.Value<MonoObject*>("nullList")) << "a null list of a supported kind becomes a list";

    ManagedInstance target("FieldArrays");
    // With the constructor's array removed, the array found after the read must have been made by
    // the read.
    target.SetObject("flags", nullptr);
    EXPECT_EQ(bytes.size(), Read(target, bytes));
    MonoArray* flags = ArrayField(target, "flags");
    ASSERT_NE(nullptr, flags);
    ASSERT_EQ(3u, mono_array_length(flags));
    // A managed bool takes up one byte in an array, so the elements are fetched as UInt8.
    EXPECT_EQ(1, mono_array_get(flags, UInt8, 0));
    EXPECT_EQ(0, mono_array_get(flags, UInt8, 1));
    ASSERT_NE(nullptr, ArrayField(target, "none"));
    EXPECT_EQ(0u, mono_array_length(ArrayField(target, "none"))) << "an empty array, not null";
    const std::pair<MonoArray*, SInt32> list = ListField(target, "values");
    ASSERT_NE(nullptr, list.first);
    EXPECT_EQ(3u, mono_array_length(list.first)) << "a new item array of exactly the count";
    EXPECT_EQ(3, list.second);
    EXPECT_EQ(2.0f, mono_array_get(list.first, float, 1));
    MonoArray* texts = ArrayField(target, "names");
    ASSERT_EQ(2u, mono_array_length(texts));
    EXPECT_EQ(0, mono_string_length(mono_array_get(texts, MonoString*, 0)));

    // The target now has an empty array where the source had null, and both are written as count
    // 0, so the bytes still match.
    EXPECT_EQ(bytes, Write(target));
}

TEST(FieldSerialization, ArrayCountsBeyondTheBytesPresentMakeNoArray)
{
    ManagedInstance target("FieldArrays");
    // A count of 0x7FFFFFFF bools with four bytes behind it.
    const std::vector<UInt8> bytes = {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 1, 0};
    ReportCapture log;
    // The returned position is not compared, because the data ends long before the fields of this
    // class do. What matters is that a count of 2147483647 with four bytes behind it yields an
    // empty array, neither null nor one of the stated size.
    Read(target, bytes);
    MonoArray* flags = ArrayField(target, "flags");
    ASSERT_NE(nullptr, flags);
    EXPECT_EQ(0u, mono_array_length(flags));
}

TEST(FieldSerialization, ArrayTypeTreesAreVectorsOfTheElementNodes)
{
    ManagedInstance instance("FieldArrays");
    TypeTree tree;
    Describe(instance, tree);
    // The double[] field does not appear in this list, in keeping with the binary data, where it
    // writes nothing.
    EXPECT_EQ((std::vector<std::string>{"flags", "none", "values", "names", "nullList", "points"}), ChildNames(tree));
    const TypeTree& flags = tree.m_Children.front();
    EXPECT_EQ("vector", flags.m_Type);
    EXPECT_EQ(0x900, flags.m_MetaFlag & 0x900);
    ASSERT_EQ(1u, flags.m_Children.size());
    // An array field is a chain of nodes: the field itself, one child named by type as Array, and
    // under that two children, the last of which describes the element. The chained calls below
    // follow the same path.
    const TypeTree& array = flags.m_Children.front();
    EXPECT_EQ("Array", array.m_Type);
    ASSERT_EQ(2u, array.m_Children.size());
    // The bool element is described by its stored form, a single byte.
    EXPECT_EQ("UInt8", array.m_Children.back().m_Type);
    EXPECT_EQ("Vector3f", tree.m_Children.back().m_Children.front().m_Children.back().m_Type);
}

TEST(FieldSerialization, ColourLayerMaskAndRectOffsetElementsRoundTrip)
{
    ManagedInstance source("FieldValueElementArrays");
    // The three parts take 8, 12 and 36 bytes, 56 in all. The colour starts at offset 4, the masks
    // at 12 and 16, the margins' count is at 20, and the two rect offsets fill 24 to 39 and 40 to
    // 55 in the order left, right, top, bottom. Offset 28 is therefore the right value of the
    // first one.
    std::vector<UInt8> expected = {1, 0, 0, 0, 1, 2, 3, 4};          // Color32[] {(1, 2, 3, 4)}
    for (const std::vector<UInt8>& part : {Ints({2, 5, 1 << 9}),      // List<LayerMask> {5, 1 << 9}
                                           Ints({2, 1, 2, 3, 4, 0, 0, 0, 0})}) // a null rect offset is zeroed
        expected.insert(expected.end(), part.begin(), part.end());
    const std::vector<UInt8> bytes = Write(source);
    EXPECT_EQ(expected, bytes);

    ManagedInstance target("FieldValueElementArrays");
    // The lengths stay the same and only single bytes change, so a match after the last write
    // shows that the values came from the data and not from the constructor.
    std::vector<UInt8> changed = bytes;
    changed[4] = 9;       // the colour's red
    changed[12] = 6;      // the first mask
    changed[28] = 8;      // the second rect offset's left
    EXPECT_EQ(changed.size(), Read(target, changed));
    MonoArray* margins = ArrayField(target, "margins");
    ASSERT_EQ(2u, mono_array_length(margins));
    EXPECT_NE(nullptr, mono_array_get(margins, MonoObject*, 1)) << "every element is a new object";
    EXPECT_EQ(changed, Write(target)) << "write, read, write gives the same bytes";

    TypeTree tree;
    Describe(source, tree);
    ASSERT_EQ(3u, tree.m_Children.size());
    // Goes from field i to its Array node and on to the element description. std::next steps
    // through the children without indexing, and the stated return type keeps this a reference
    // into the tree instead of a copy. The size check above keeps the step within range.
    const auto element = [&](size_t i) -> const TypeTree& {
        return std::next(tree.m_Children.begin(), long(i))->m_Children.front().m_Children.back();
    };
    EXPECT_EQ("ColorRGBA", element(0).m_Type);
    EXPECT_EQ((std::vector<std::string>{"rgba"}), ChildNames(element(0)));
    EXPECT_EQ("BitField", element(1).m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Bits"}), ChildNames(element(1)));
    EXPECT_EQ("RectOffset", element(2).m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Left", "m_Right", "m_Top", "m_Bottom"}), ChildNames(element(2)));
}

namespace
{
    // Builds the bytes of an array of waypoints that share one speed: the count, then index and
    // speed for each. Waypoints({5, 6}, 2.0f) gives the ints 2, 5, 0x40000000, 6, 0x40000000,
    // which are 20 bytes.
    std::vector<UInt8> Waypoints(std::initializer_list<SInt32> indices, float speed)
    {
        std::vector<UInt8> bytes = Ints({SInt32(indices.size())});
        UInt32 bits = 0;
        // Takes the float's bit pattern unchanged, so that Ints can write it like any other
        // four-byte value.
        std::memcpy(&bits, &speed, 4);
        for (SInt32 index : indices)
            for (const std::vector<UInt8>& part : {Ints({index}), Ints({SInt32(bits)})})
                bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    }

    std::vector<UInt8> Concatenate(std::initializer_list<std::vector<UInt8>> parts)
    {
        std::vector<UInt8> bytes;
        for (const std::vector<UInt8>& part : parts)
            bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    }
}

TEST(FieldSerialization, NestedClassElementsAreWalkedInPlace)
{
    ManagedInstance source("FieldNestedArrays");
    // A null element is made and writes its defaults; abstract and interface elements write nothing.
    const std::vector<UInt8> written = Concatenate({Waypoints({3, 3}, 1.5f), Waypoints({10, 11}, 1.5f),
                                                    Waypoints({20, 21, 22}, 1.5f), Ints({9})});
    EXPECT_EQ(written, Write(source));
    // The object made for the null element is stored in the source's own array, so writing changes
    // the source here as well.
    EXPECT_NE(nullptr, mono_array_get(ArrayField(source, "route"), MonoObject*, 1));

    ManagedInstance target("FieldNestedArrays");
    const std::pair<MonoArray*, SInt32> stopsBefore = ListField(target, "stops");
    // Handles remember the old objects so that identity can be compared after the read. They keep
    // the objects alive and follow them if they move, so a new object cannot turn up at an old
    // address and look like the same one.
    const UInt32 keptItems = mono_gchandle_new(reinterpret_cast<MonoObject*>(stopsBefore.first), false);
    const UInt32 keptFirst = mono_gchandle_new(mono_array_get(stopsBefore.first, MonoObject*, 0), false);
    const UInt32 oldCrowd = mono_gchandle_new(reinterpret_cast<MonoObject*>(ListField(target, "crowded").first), false);
    // Each count here is 2. The list stops held two elements before and crowded held three, which
    // is the difference that the checks after the read depend on.
    const std::vector<UInt8> stored = Concatenate({Waypoints({5, 6}, 2.0f), Waypoints({7, 8}, 2.0f),
                                                   Waypoints({30, 31}, 2.0f), Ints({9})});
    EXPECT_EQ(stored.size(), Read(target, stored));

    const std::pair<MonoArray*, SInt32> stops = ListField(target, "stops");
    // The list keeps its item array, and the element inside is the same object with new values, so
    // managed code holding a reference to it sees the data that was read.
    EXPECT_EQ(reinterpret_cast<MonoObject*>(stops.first), mono_gchandle_get_target(keptItems)) << "long enough, count not above 2";
    EXPECT_EQ(mono_array_get(stops.first, MonoObject*, 0), mono_gchandle_get_target(keptFirst)) << "read in place";
    EXPECT_EQ(2, stops.second);
    const std::pair<MonoArray*, SInt32> crowded = ListField(target, "crowded");
    // Going from three elements to two replaces the item array with one of exactly the new length.
    EXPECT_NE(reinterpret_cast<MonoObject*>(crowded.first), mono_gchandle_get_target(oldCrowd)) << "count 3 is above 2";
    EXPECT_EQ(2u, mono_array_length(crowded.first));
    for (UInt32 handle : {keptItems, keptFirst, oldCrowd})
        mono_gchandle_free(handle);
    EXPECT_EQ(stored, Write(target));

    // A count beyond the bytes present makes an empty array.
    ManagedInstance damaged("FieldNestedArrays");
    // The first int is the count and only four bytes follow it, far too few for the stated number
    // of elements.
    Read(damaged, Ints({0x7FFFFFFF, 1}));
    EXPECT_EQ(0u, mono_array_length(ArrayField(damaged, "route")));

    TypeTree tree;
    Describe(source, tree);
    EXPECT_EQ((std::vector<std::string>{"route", "stops", "crowded", "after"}), ChildNames(tree));
    const TypeTree& route = tree.m_Children.front();
    // For an array of a script's own class, the field node carries the class name, where arrays of
    // built-in elements have "vector"; the element node is called "Generic Mono" whatever the
    // class.
    EXPECT_EQ("Waypoint", route.m_Type);
    EXPECT_EQ(0x800, route.m_MetaFlag & 0x800);
    const TypeTree& data = route.m_Children.front().m_Children.back();
    EXPECT_EQ("Generic Mono", data.m_Type);
    EXPECT_EQ((std::vector<std::string>{"index", "speed"}), ChildNames(data));
}

TEST(FieldSerialization, NativeBackedFieldsWriteTheirRecordsAndRoundTrip)
{
    ManagedInstance source("FieldNativeBacked");
    const std::vector<UInt8> bytes = Write(source);
    // RectOffset left, right, top, bottom; the gradient's 68-byte record; the curve; then the int.
    ASSERT_EQ(16u + 68u + 12u + 4u, bytes.size());
    // The record boundaries in the 100 bytes are: padding from 0 to 15, fade from 16 to 83, speed
    // from 84 to 95, and after from 96 to 99.
    EXPECT_EQ(Ints({1, 2, 3, 4}), std::vector<UInt8>(bytes.begin(), bytes.begin() + 16));
    // A new curve: no keys, clamped at both ends.
    EXPECT_EQ(Ints({0, 2, 2}), std::vector<UInt8>(bytes.begin() + 84, bytes.begin() + 96));
    EXPECT_EQ(Ints({9}), std::vector<UInt8>(bytes.end() - 4, bytes.end()));
    EXPECT_NE(nullptr, source.Value<MonoObject*>("fade")) << "a null wrapper field gets a constructed wrapper";
    EXPECT_NE(nullptr, source.Value<MonoObject*>("speed"));
    // The gradient's default: two opaque white colour keys at the ends.
    EXPECT_EQ(0xFF, bytes[16]);
    // A colour key takes four bytes, so 16 + 7 is the last byte, the alpha, of the second key.
    EXPECT_EQ(0xFF, bytes[16 + 7]);

    ManagedInstance target("FieldNativeBacked");
    // Keeps the first two records and drops the rest, because the curve's record changes its
    // length and cannot be edited in place.
    std::vector<UInt8> changed(bytes.begin(), bytes.begin() + 84);
    changed[0] = 7;
    changed[16] = 0x80;
    // One key at time 0.5 with value 2, flat tangents.
    const std::vector<UInt8> curve = Ints({1, 0x3F000000, 0x40000000, 0, 0, 2, 2});
    changed.insert(changed.end(), curve.begin(), curve.end());
    changed.insert(changed.end(), bytes.end() - 4, bytes.end());
    EXPECT_EQ(changed.size(), Read(target, changed));
    // The wrapper's first field, directly behind the object header, holds the pointer to the
    // native curve. Following it checks the native data itself without going through managed code.
    const AnimationCurve* read = *reinterpret_cast<AnimationCurve**>(
        reinterpret_cast<char*>(target.Value<MonoObject*>("speed")) + sizeof(MonoObject));
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(1, read->GetKeyCount());
    // Time 3 lies past the only key at 0.5, so the clamped end returns that key's value.
    EXPECT_EQ(2.0f, read->Evaluate(3.0f)) << "read into the wrapper's own curve";
    EXPECT_EQ(changed, Write(target)) << "write, read, write gives the same bytes";

    TypeTree tree;
    Describe(source, tree);
    EXPECT_EQ((std::vector<std::string>{"padding", "fade", "speed", "after"}), ChildNames(tree));
    EXPECT_EQ("RectOffset", tree.m_Children.front().m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Left", "m_Right", "m_Top", "m_Bottom"}), ChildNames(tree.m_Children.front()));
    // The third child, after padding and fade, as the list of names above has confirmed.
    const TypeTree& speed = *std::next(tree.m_Children.begin(), 2);
    EXPECT_EQ("AnimationCurve", speed.m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Curve", "m_PreInfinity", "m_PostInfinity"}), ChildNames(speed));
}

namespace
{
    // Whether a style's managed state wrappers exist: its Apply makes them (refreshing their
    // backgrounds); a style nobody read or drew has none yet.
    bool StyleWasApplied(MonoObject* style)
    {
        // Stays null when the field is null. The array may also exist with empty entries, so both
        // the array and its first entry are tested below.
        MonoArray* states = nullptr;
        mono_field_get_value(style, mono_class_get_field_from_name(mono_object_get_class(style), "m_States"), &states);
        return states != nullptr && mono_array_get(states, MonoObject*, 0) != nullptr;
    }
}

TEST(FieldSerialization, GUIStyleFieldsAndListsWriteTheirRecordAndRoundTrip)
{
    // The record of a style with an empty name: the name's length, eight states (a texture
    // reference and a colour each), four offsets, the font reference, size, style and alignment,
    // word wrap and rich text with two bytes of padding, clipping, image position, content
    // offset, fixed width and height, and the two stretch flags with two bytes of padding.
    const size_t kRecord = 4 + 8 * 24 + 4 * 16 + 8 + 12 + 4 + 8 + 8 + 8 + 4;
    // The record adds up to 312 bytes. The data is one record, a count of 1, a second record and
    // an int: 312 + 4 + 312 + 4 = 632.
    ManagedInstance source("FieldGUIStyles");
    const std::vector<UInt8> bytes = Write(source);
    ASSERT_EQ(kRecord + 4 + kRecord + 4, bytes.size());
    EXPECT_EQ(Ints({0, 0, 0}), std::vector<UInt8>(bytes.begin(), bytes.begin() + 12))
        << "length 0, then straight away the normal state's background reference";
    // Comes to 280, where word wrap is stored, followed by rich text at 281 and the padding at 282
    // and 283.
    const size_t wordWrap = 4 + 8 * 24 + 4 * 16 + 8 + 12;
    EXPECT_EQ(0, bytes[wordWrap + 2]);
    EXPECT_EQ(0, bytes[wordWrap + 3]);
    // Comes to 308, the first of the two stretch flags, with the padding at 310 and 311.
    const size_t stretch = kRecord - 4;
    EXPECT_EQ(1, bytes[stretch]) << "a new style stretches across";
    EXPECT_EQ(0, bytes[stretch + 2]);
    EXPECT_EQ(0, bytes[stretch + 3]);
    EXPECT_EQ(Ints({1}), std::vector<UInt8>(bytes.begin() + kRecord, bytes.begin() + kRecord + 4)) << "the list's count";
    EXPECT_EQ(Ints({9}), std::vector<UInt8>(bytes.end() - 4, bytes.end()));

    ManagedInstance target("FieldGUIStyles");
    const std::pair<MonoArray*, SInt32> before = ListField(target, "looks");
    // Holds the constructor's list element, so that it can be told apart from the one the read
    // puts there.
    const UInt32 oldElement = mono_gchandle_new(mono_array_get(before.first, MonoObject*, 0), false);
    std::vector<UInt8> changed = bytes;
    changed[wordWrap] = 1;              // the field's style wraps words
    // The list's record starts after the first record and the count, at 316, so this is offset
    // 624. Changing a different flag in each style shows that neither gets the other's data.
    changed[kRecord + 4 + stretch] = 0; // the list's style does not stretch
    // Records the state before the read; without it, the check afterwards could pass on wrappers
    // that the constructor had made.
    EXPECT_FALSE(StyleWasApplied(target.Value<MonoObject*>("look")));
    EXPECT_EQ(changed.size(), Read(target, changed));
    EXPECT_TRUE(StyleWasApplied(target.Value<MonoObject*>("look"))) << "Apply ran after the read";
    const std::pair<MonoArray*, SInt32> after = ListField(target, "looks");
    ASSERT_EQ(1, after.second);
    // This differs from lists of nested script classes, where an existing element can be read in
    // place: code holding the old style does not see the new values.
    EXPECT_NE(mono_array_get(after.first, MonoObject*, 0), mono_gchandle_get_target(oldElement)) << "every element is new";
    EXPECT_TRUE(StyleWasApplied(mono_array_get(after.first, MonoObject*, 0))) << "and applied";
    mono_gchandle_free(oldElement);
    EXPECT_EQ(changed, Write(target)) << "write, read, write gives the same bytes";
}
