/*
 * Checks through a small concrete asset class how a named object stores its name and how that name
 * is serialized. The suite set-up registers the class with the object model; each test then gets
 * its asset from Make, and TearDown destroys it. The transfer test writes one asset to bytes,
 * reads them into a second one and compares the two.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"

// An asset class of the tests, under a class ID the engine does not use.
enum
{
    ClassID_TestAsset = 19
};

// Transfers the named part first, then a field of its own.
class TestAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(TestAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TestAsset(MemLabelId label) : NamedObject(label) {}
    SInt32 m_Value = 0;
};

IMPLEMENT_CLASS(TestAsset)
IMPLEMENT_OBJECT_SERIALIZE(TestAsset)

template<class TransferFunction>
void TestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
}

namespace
{
    class NamedObjectTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            EnsureGameObjectTestModel();
            // Suite set-up can run more than once in a process, for instance with --gtest_repeat.
            // The lookup keeps the class from being registered a second time.
            if (Object::GetClassRecord(ClassID_TestAsset) == nullptr)
            {
                TestAsset::RegisterClass();
                Object::RunClassRegistration();
            }
        }

        // Call it once per test: m_Asset holds one pointer, and TearDown destroys only the object
        // made last.
        TestAsset& Make()
        {
            m_Asset = static_cast<TestAsset*>(Object::CreateObjectOfClass(ClassID_TestAsset, 0, kMemBaseObject, kCreateObjectDefault));
            return *m_Asset;
        }
        void TearDown() override { Object::DestroyObject(m_Asset); }

        TestAsset* m_Asset = nullptr;
    };
}

TEST_F(NamedObjectTest, NamesAreKeptUntilTheyChange)
{
    TestAsset& asset = Make();
    EXPECT_STREQ("", asset.GetName());
    EXPECT_TRUE(IsDerivedFromClassID(ClassID_TestAsset, ClassID_NamedObject));
    EXPECT_EQ(nullptr, Object::CreateObjectOfClass(ClassID_NamedObject, 0, kMemBaseObject, kCreateObjectDefault)) << "abstract";

    asset.SetName("Rock");
    const char* stored = asset.GetName();
    EXPECT_STREQ("Rock", stored);
    // The temporary string has equal text at another address, so the pointer check below shows
    // that SetName compares characters.
    asset.SetName(std::string("Rock").c_str());
    EXPECT_EQ(stored, asset.GetName()) << "the same text keeps the stored string";
    asset.SetName("Stone");
    EXPECT_STREQ("Stone", asset.GetName());
    asset.SetName("");
    EXPECT_STREQ("", asset.GetName()) << "unlike a game object, an asset may lose its name";
}

TEST_F(NamedObjectTest, TheNameIsTransferredFirst)
{
    TestAsset& asset = Make();
    asset.SetName("Boulder");
    asset.m_Value = 42;
    EXPECT_EQ("Base TestAsset 0x8000 -1\n"
              "  m_Name string 0x8000 -1\n"
              "    Array Array 0x4001 -1\n"
              "      size SInt32 0x1 4\n"
              "      data char 0x1 1\n"
              "  m_Value SInt32 0x0 4\n",
              DumpTypeTree(asset));

    const std::vector<UInt8> bytes = WriteObjectBytes(asset);
    EXPECT_EQ(4u + 8u + 4u, bytes.size()) << "length, 7 characters padded to 8, the value";
    TestAsset& copy = *static_cast<TestAsset*>(Object::CreateObjectOfClass(ClassID_TestAsset, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectBytes(copy, bytes);
    EXPECT_STREQ("Boulder", copy.GetName());
    EXPECT_EQ(42, copy.m_Value);
    // Writing the copy again compares the whole stream, padding included, which the two getters
    // above cannot show.
    EXPECT_EQ(bytes, WriteObjectBytes(copy));
    // m_Asset does not point to the copy, so TearDown would leave it alive.
    Object::DestroyObject(&copy);
}
