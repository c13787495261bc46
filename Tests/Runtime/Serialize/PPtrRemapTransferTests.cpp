#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

namespace
{
    struct FakePPtr
    {
        SInt32 m_InstanceID = 0;
        static const char* GetTypeString() { return "PPtr<Object>"; }
        static constexpr bool MightContainPPtr() { return true; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
        bool operator<(const FakePPtr& o) const { return m_InstanceID < o.m_InstanceID; }
    };

    // Fails the test if the remap pass ever visits it.
    struct NoReferences
    {
        DECLARE_SERIALIZE_NO_PPTR(NoReferences)
        static int visits;
        SInt32 value = 0;
    };
    int NoReferences::visits = 0;
    template<class TransferFunction>
    void NoReferences::Transfer(TransferFunction& transfer)
    {
        ++visits;
        TRANSFER(value);
    }

    struct Holder
    {
        DECLARE_SERIALIZE(Holder)
        FakePPtr strong;
        std::vector<FakePPtr> list;
    };
    template<class TransferFunction>
    void Holder::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(strong, "strong", kStrongPPtrMask);
        TRANSFER(list);
    }

    struct Referrer
    {
        FakePPtr direct;
        NoReferences plain;
        std::vector<NoReferences> plains;
        std::string text = "not a reference";
        Holder holder;
        std::map<SInt32, FakePPtr> byValue;
        std::map<FakePPtr, SInt32> byKey;
        std::set<FakePPtr> unique;
        std::pair<FakePPtr, float> pair;
        SInt32 explicitID = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.PushMetaFlag(0);
            TRANSFER(direct);
            transfer.PopMetaFlag();
            TRANSFER(plain);
            TRANSFER(plains);
            TRANSFER(text);
            // Flags of a sub-object apply to every reference inside it.
            transfer.Transfer(holder, "holder", 0x2);
            TRANSFER(byValue);
            TRANSFER(byKey);
            TRANSFER(unique);
            TRANSFER(pair);
            transfer.TransferPPtr(explicitID, 0x100);
        }
    };

    Referrer MakeReferrer()
    {
        Referrer r;
        r.direct.m_InstanceID = 1;
        r.plains.resize(3);
        r.holder.strong.m_InstanceID = 2;
        r.holder.list = {FakePPtr{3}, FakePPtr{4}};
        r.byValue = {{10, FakePPtr{5}}};
        r.byKey = {{FakePPtr{6}, 60}};
        r.unique = {FakePPtr{7}};
        r.pair.first.m_InstanceID = 8;
        r.explicitID = 9;
        return r;
    }

    class RecordingFunctor : public GenerateIDFunctor
    {
    public:
        SInt32 GenerateInstanceID(SInt32 oldInstanceID, int metaFlags) override
        {
            calls.push_back({oldInstanceID, metaFlags});
            return oldInstanceID + 1000;
        }
        std::vector<std::pair<SInt32, int>> calls;
    };

    const std::vector<std::pair<SInt32, int>> kExpectedCalls = {
        {1, 0}, {2, 0x2 | kStrongPPtrMask}, {3, 0x2}, {4, 0x2}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0x100}};

    TEST(PPtrRemapTransferTests, WithoutWriteBackEveryReferenceIsVisitedAndNothingChanges)
    {
        Referrer referrer = MakeReferrer();
        NoReferences::visits = 0;
        RecordingFunctor functor;
        PPtrRemapTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(&functor);
        referrer.Transfer(transfer);

        EXPECT_EQ(kExpectedCalls, functor.calls);
        EXPECT_EQ(0, NoReferences::visits);
        EXPECT_EQ(0, transfer.GetMetaFlags());
        const Referrer untouched = MakeReferrer();
        EXPECT_EQ(untouched.direct.m_InstanceID, referrer.direct.m_InstanceID);
        EXPECT_EQ(untouched.holder.list[1].m_InstanceID, referrer.holder.list[1].m_InstanceID);
        EXPECT_EQ(6, referrer.byKey.begin()->first.m_InstanceID);
        EXPECT_EQ(7, referrer.unique.begin()->m_InstanceID);
        EXPECT_EQ(9, referrer.explicitID);
    }

    TEST(PPtrRemapTransferTests, WithWriteBackEveryReferenceTakesTheFunctorsAnswer)
    {
        Referrer referrer = MakeReferrer();
        RecordingFunctor functor;
        PPtrRemapTransfer transfer(kReadWriteFromSerializedFile, true);
        transfer.SetGenerateIDFunctor(&functor);
        EXPECT_TRUE(transfer.IsWritingBack());
        EXPECT_EQ(kReadWriteFromSerializedFile, transfer.GetFlags());
        referrer.Transfer(transfer);

        EXPECT_EQ(kExpectedCalls, functor.calls);
        EXPECT_EQ(1001, referrer.direct.m_InstanceID);
        EXPECT_EQ(1002, referrer.holder.strong.m_InstanceID);
        EXPECT_EQ(1003, referrer.holder.list[0].m_InstanceID);
        EXPECT_EQ(1004, referrer.holder.list[1].m_InstanceID);
        EXPECT_EQ(1005, referrer.byValue.at(10).m_InstanceID);
        ASSERT_EQ(1u, referrer.byKey.size());
        EXPECT_EQ(1006, referrer.byKey.begin()->first.m_InstanceID);
        EXPECT_EQ(60, referrer.byKey.begin()->second);
        EXPECT_EQ(1007, referrer.unique.begin()->m_InstanceID);
        EXPECT_EQ(1008, referrer.pair.first.m_InstanceID);
        EXPECT_EQ(1009, referrer.explicitID);
        EXPECT_EQ("not a reference", referrer.text);
    }

    TEST(PPtrRemapTransferTests, MetaFlagStackCombinesAndRestores)
    {
        PPtrRemapTransfer transfer(0, true);
        EXPECT_EQ(0, transfer.GetMetaFlags());
        transfer.PushMetaFlag(0x40);
        transfer.PushMetaFlag(0x2);
        EXPECT_EQ(0x42, transfer.GetMetaFlags());
        transfer.PushMetaFlag(0x40);
        EXPECT_EQ(0x42, transfer.GetMetaFlags());
        transfer.PopMetaFlag();
        transfer.PopMetaFlag();
        EXPECT_EQ(0x40, transfer.GetMetaFlags());
        transfer.PopMetaFlag();
        EXPECT_EQ(0, transfer.GetMetaFlags());

        // An unbalanced pop keeps the bottom entry.
        ReportCapture reports;
        transfer.PopMetaFlag();
        EXPECT_EQ(0, transfer.GetMetaFlags());
        EXPECT_EQ(1u, reports.Count());
        transfer.PushMetaFlag(0x8);
        EXPECT_EQ(0x8, transfer.GetMetaFlags());
    }

    TEST(PPtrRemapTransferTests, FlagsOfTheWrappingSubObjectReachTheFunctor)
    {
        RecordingFunctor functor;
        PPtrRemapTransfer transfer(0, true);
        transfer.SetGenerateIDFunctor(&functor);
        SInt32 id = 5;
        transfer.PushMetaFlag(kStrongPPtrMask);
        transfer.TransferPPtr(id);
        transfer.TransferPPtr(id, 0x1);
        transfer.PopMetaFlag();
        transfer.TransferPPtr(id);
        const std::vector<std::pair<SInt32, int>> expected = {{5, 0x40}, {1005, 0x41}, {2005, 0}};
        EXPECT_EQ(expected, functor.calls);
        EXPECT_EQ(3005, id);
    }
}
