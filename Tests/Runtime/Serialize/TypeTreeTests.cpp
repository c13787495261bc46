/*
 * Runs Transfer methods against a TypeTreeTransfer and checks the tree of nodes they leave: names,
 * types, byte sizes, meta flags, indices, offsets and father links. Small structs supply the
 * fields, Describe runs one of them inside a root field, and the tests reach the resulting nodes
 * by child position or by dotted path. One test drives the transfer by hand and another goes
 * through GenerateTypeTree. The last tests build their trees from Leaf and SampleTree instead, to
 * check equality, assignment and path lookup apart from any transfer.
 */
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"

namespace
{
    // A reference whose node describes the serialized form, not the memory: the single 4-byte
    // m_InstanceID goes through TransferPPtr and is expected as an 8-byte node with two SInt32
    // children.
    struct FakeTexturePPtr
    {
        SInt32 m_InstanceID = 0;
        static const char* GetTypeString() { return "PPtr<Texture2D>"; }
        static constexpr bool MightContainPPtr() { return true; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
    };

    // A value with a Transfer member, given the type-tree entry point of an object.
    template<class T>
    struct AsObject : T
    {
        // The root field is opened before T's fields so that they become its children, and closed
        // after the last of them. The call is qualified with T:: to run the fields of the wrapped
        // value.
        void TransferTypeTree(TypeTreeTransfer& transfer)
        {
            transfer.BeginField("Base", "TestClass", this, 0);
            T::Transfer(transfer);
            transfer.EndField();
        }
    };

    // Byte distance from the start of object to field, for comparison with m_ByteOffset. The field
    // must lie inside object, at any depth: a member of a nested struct gives its distance from
    // the outer object.
    template<class T>
    int OffsetIn(const void* object, const T& field)
    {
        return int(reinterpret_cast<const char*>(&field) - static_cast<const char*>(object));
    }

    // T needs only a Transfer template. The nodes keep addresses inside object in m_DirectPtr, so
    // object must outlive any use of those pointers in the returned tree.
    template<class T>
    TypeTree Describe(T& object, int options = 0)
    {
        // The entry point's own address is not the object's: offsets are relative to object.
        TypeTree tree;
        // The object's address and size tell the transfer which memory belongs to the object. A
        // field inside it gets a real offset; one elsewhere, such as a vector's element, is
        // expected at -1.
        TypeTreeTransfer transfer(tree, options, &object, int(sizeof(T)));
        transfer.BeginField("Base", "TestClass", &object, 0);
        object.Transfer(transfer);
        transfer.EndField();
        return tree;
    }

    // Steps through m_Children from the front, so it asks no random access of the container. The
    // index is not checked: i must be below m_Children.size(), which is why tests assert the count
    // before they use it.
    const TypeTree& Child(const TypeTree& node, size_t i)
    {
        auto it = node.m_Children.begin();
        std::advance(it, i);
        return *it;
    }

    struct TwoFields
    {
        SInt32 a = 0;
        UInt8 b = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(a);
            TRANSFER(b);
            // Called after b is finished, so the flag lands on b, the latest child, and not on the
            // node still open. The root only learns that some child aligns.
            transfer.Align();
        }
    };

    TEST(TypeTreeTransferTests, IntAndByteThenAlign_SizeFiveAlignFlagsIndicesAndOffsets)
    {
        TwoFields object;
        const TypeTree tree = Describe(object);

        EXPECT_EQ("Base", tree.m_Name);
        EXPECT_EQ("TestClass", tree.m_Type);
        // 4 for a plus 1 for b. The alignment after b is recorded as a flag and adds nothing to
        // the size.
        EXPECT_EQ(5, tree.m_ByteSize);
        EXPECT_EQ(kAnyChildUsesAlignBytesFlag, tree.m_MetaFlag);
        EXPECT_EQ(nullptr, tree.m_Father);
        ASSERT_EQ(2u, tree.m_Children.size());

        const TypeTree& a = Child(tree, 0);
        const TypeTree& b = Child(tree, 1);
        EXPECT_EQ("a", a.m_Name);
        EXPECT_EQ("SInt32", a.m_Type);
        EXPECT_EQ(4, a.m_ByteSize);
        EXPECT_EQ(0, a.m_MetaFlag);
        EXPECT_EQ("UInt8", b.m_Type);
        EXPECT_EQ(1, b.m_ByteSize);
        EXPECT_EQ(kAlignBytesFlag, b.m_MetaFlag);

        // Numbering starts at 0 with the root, and a node is numbered before its children.
        EXPECT_EQ(0, tree.m_Index);
        EXPECT_EQ(1, a.m_Index);
        EXPECT_EQ(2, b.m_Index);

        EXPECT_EQ(0, tree.m_ByteOffset);
        EXPECT_EQ(0, a.m_ByteOffset);
        EXPECT_EQ(4, b.m_ByteOffset);
        EXPECT_EQ(&object.b, b.m_DirectPtr);
        // The father is the very tree held here, so the links have to be right after Describe has
        // returned it by value.
        EXPECT_EQ(&tree, a.m_Father);
    }

    struct LeafTypes
    {
        bool flag = false;
        char character = 0;
        SInt16 s16 = 0;
        UInt16 u16 = 0;
        UInt32 u32 = 0;
        float f = 0;
        UInt64 u64 = 0;
        SInt32 asInt = 0;
        UInt32 asUnsigned = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(flag);
            TRANSFER(character);
            TRANSFER(s16);
            TRANSFER(u16);
            TRANSFER(u32);
            TRANSFER(f);
            TRANSFER(u64);
            // The caller names the type here: an SInt32 member that TRANSFER would describe as
            // "SInt32" becomes "int", still with 4 bytes.
            transfer.TransferWithTypeString(asInt, "asInt", "int");
            transfer.TransferWithTypeString(asUnsigned, "asUnsigned", "unsigned int");
        }
    };

    TEST(TypeTreeTransferTests, LeafTypeNamesAndSizes)
    {
        LeafTypes object;
        const TypeTree tree = Describe(object);
        const std::vector<std::pair<std::string, int>> expected = {
            {"bool", 1}, {"char", 1}, {"SInt16", 2}, {"UInt16", 2}, {"UInt32", 4},
            {"float", 4}, {"UInt64", 8}, {"int", 4}, {"unsigned int", 4}};
        ASSERT_EQ(expected.size(), tree.m_Children.size());
        // Adds up to 1+1+2+2+4+4+8+4+4 = 30. The parent's size is the sum of its children's
        // serialized sizes, without the padding the compiler may put between members.
        int sum = 0;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i].first, Child(tree, i).m_Type) << i;
            EXPECT_EQ(expected[i].second, Child(tree, i).m_ByteSize) << i;
            sum += expected[i].second;
        }
        EXPECT_EQ(sum, tree.m_ByteSize);
    }

    // Mixes a fixed 4-byte field with a string, so the variable size and the align flag of label
    // have to climb through this node to reach the root.
    struct Inner
    {
        DECLARE_SERIALIZE(Inner)
        float x = 0;
        std::string label;
    };
    template<class TransferFunction>
    void Inner::Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(label);
    }

    struct Shapes
    {
        SInt32 count = 0;
        std::vector<SInt32> values;
        Inner inner;
        std::map<std::string, float> table;
        FakeTexturePPtr texture;
        unsigned blobSize = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(count);
            TRANSFER(values);
            TRANSFER(inner);
            TRANSFER(table);
            TRANSFER(texture);
            // A blob takes two calls in this order: the first gives its name and the address of
            // the size, the second the bytes. No bytes are needed to describe it, so the size is 0
            // and the pointer null. As blobSize is a member, the size child has a real offset,
            // unlike a vector's count.
            transfer.TransferTypeless(&blobSize, "blob");
            transfer.TransferTypelessData(blobSize, nullptr);
        }
    };

    TEST(TypeTreeTransferTests, ContainerStringBlobAndReferenceShapes)
    {
        Shapes object;
        const TypeTree tree = Describe(object);
        // Any variable-sized descendant makes every ancestor variable.
        EXPECT_EQ(-1, tree.m_ByteSize);
        // Masked, so that just this one bit of the root's flags is checked.
        EXPECT_EQ(kAnyChildUsesAlignBytesFlag, tree.m_MetaFlag & kAnyChildUsesAlignBytesFlag);

        const TypeTree* values = FindTypeTreeNodeByPath(tree, "values");
        ASSERT_NE(nullptr, values);
        EXPECT_EQ("vector", values->m_Type);
        EXPECT_EQ(-1, values->m_ByteSize);
        // The vector node is not the array itself; its single step down, "Array", carries the mark
        // and holds the size and data children.
        EXPECT_EQ(0, values->m_IsArray);
        const TypeTree* array = FindTypeTreeNodeByPath(tree, "values.Array");
        ASSERT_NE(nullptr, array);
        EXPECT_EQ("Array", array->m_Type);
        EXPECT_EQ(1, array->m_IsArray);
        EXPECT_EQ(-1, array->m_ByteSize);
        // The vector is empty, yet a data child is there: it describes the element type, not the
        // elements present.
        ASSERT_EQ(2u, array->m_Children.size());
        EXPECT_EQ("size", Child(*array, 0).m_Name);
        EXPECT_EQ("SInt32", Child(*array, 0).m_Type);
        EXPECT_EQ(4, Child(*array, 0).m_ByteSize);
        // The count is a temporary and the element lives outside the object.
        EXPECT_EQ(-1, Child(*array, 0).m_ByteOffset);
        EXPECT_EQ("data", Child(*array, 1).m_Name);
        EXPECT_EQ(-1, Child(*array, 1).m_ByteOffset);

        const TypeTree* inner = FindTypeTreeNodeByPath(tree, "inner");
        ASSERT_NE(nullptr, inner);
        EXPECT_EQ("Inner", inner->m_Type);
        EXPECT_EQ(-1, inner->m_ByteSize);
        EXPECT_EQ(OffsetIn(&object, object.inner), inner->m_ByteOffset);
        // Offsets of nested fields count from the outermost object, not from inner.
        EXPECT_EQ(OffsetIn(&object, object.inner.x), FindTypeTreeNodeByPath(tree, "inner.x")->m_ByteOffset);

        const TypeTree* label = FindTypeTreeNodeByPath(tree, "inner.label");
        ASSERT_NE(nullptr, label);
        EXPECT_EQ("string", label->m_Type);
        // The string node only reports that something below it aligns. The align flag itself sits
        // on its Array child, checked next.
        EXPECT_EQ(kAnyChildUsesAlignBytesFlag, label->m_MetaFlag);
        const TypeTree* chars = FindTypeTreeNodeByPath(tree, "inner.label.Array");
        ASSERT_NE(nullptr, chars);
        EXPECT_EQ(kHiddenFieldMask | kAlignBytesFlag, chars->m_MetaFlag);
        EXPECT_EQ("char", Child(*chars, 1).m_Type);
        EXPECT_EQ(1, Child(*chars, 1).m_ByteSize);
        EXPECT_EQ(kHiddenFieldMask, Child(*chars, 1).m_MetaFlag);
        EXPECT_EQ(kAnyChildUsesAlignBytesFlag, inner->m_MetaFlag);

        // A map has the shape of a vector whose element is a pair, and an empty map still
        // describes its key and value types.
        const TypeTree* pair = FindTypeTreeNodeByPath(tree, "table.Array.data");
        ASSERT_NE(nullptr, pair);
        EXPECT_EQ("map", FindTypeTreeNodeByPath(tree, "table")->m_Type);
        EXPECT_EQ("pair", pair->m_Type);
        EXPECT_EQ("string", FindTypeTreeNodeByPath(*pair, "first")->m_Type);
        EXPECT_EQ("float", FindTypeTreeNodeByPath(*pair, "second")->m_Type);

        const TypeTree* texture = FindTypeTreeNodeByPath(tree, "texture");
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ("PPtr<Texture2D>", texture->m_Type);
        // Two children of 4 bytes each, although the member in memory is one 4-byte ID.
        EXPECT_EQ(8, texture->m_ByteSize);
        ASSERT_EQ(2u, texture->m_Children.size());
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(i == 0 ? "m_FileID" : "m_PathID", Child(*texture, i).m_Name);
            EXPECT_EQ("SInt32", Child(*texture, i).m_Type);
            EXPECT_EQ(4, Child(*texture, i).m_ByteSize);
            EXPECT_EQ(kHiddenFieldMask, Child(*texture, i).m_MetaFlag);
        }

        const TypeTree* blob = FindTypeTreeNodeByPath(tree, "blob");
        ASSERT_NE(nullptr, blob);
        EXPECT_EQ("TypelessData", blob->m_Type);
        // Unlike a vector, the blob node is itself the array, with size and data directly below it
        // and no "Array" node between.
        EXPECT_EQ(1, blob->m_IsArray);
        EXPECT_EQ(-1, blob->m_ByteSize);
        EXPECT_EQ(kAlignBytesFlag, blob->m_MetaFlag);
        ASSERT_EQ(2u, blob->m_Children.size());
        EXPECT_EQ(OffsetIn(&object, object.blobSize), Child(*blob, 0).m_ByteOffset);
        EXPECT_EQ("UInt8", Child(*blob, 1).m_Type);
        EXPECT_EQ(1, Child(*blob, 1).m_ByteSize);
    }

    struct FlaggedFields
    {
        SInt32 first = 0;
        Inner debugOnly;
        SInt32 last = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(first);
            // The second flag, 0x40, shows that inheritance covers more than the flag that
            // controls numbering.
            transfer.Transfer(debugOnly, "debugOnly", kUnnumberedFieldMask | 0x40);
            TRANSFER(last);
        }
    };

    TEST(TypeTreeTransferTests, UnnumberedFieldsSkipIndicesOnlyWithOption)
    {
        FlaggedFields object;
        const TypeTree numbered = Describe(object);
        // Without the option the flag has no effect on numbering: root 0, first 1, debugOnly 2,
        // then its child x 3.
        EXPECT_EQ(2, FindTypeTreeNodeByPath(numbered, "debugOnly")->m_Index);
        EXPECT_EQ(3, FindTypeTreeNodeByPath(numbered, "debugOnly.x")->m_Index);

        const TypeTree skipped = Describe(object, kSkipUnnumberedFieldIndices);
        EXPECT_EQ(0, skipped.m_Index);
        EXPECT_EQ(1, FindTypeTreeNodeByPath(skipped, "first")->m_Index);
        // The flag is inherited, so the whole subtree goes unnumbered.
        EXPECT_EQ(-1, FindTypeTreeNodeByPath(skipped, "debugOnly")->m_Index);
        EXPECT_EQ(-1, FindTypeTreeNodeByPath(skipped, "debugOnly.x")->m_Index);
        EXPECT_EQ(-1, FindTypeTreeNodeByPath(skipped, "debugOnly.label.Array.size")->m_Index);
        // Numbering carries on as if the unnumbered subtree were absent: root 0, first 1, last 2.
        EXPECT_EQ(2, FindTypeTreeNodeByPath(skipped, "last")->m_Index);

        // Children inherit every ancestor flag except "a descendant aligns".
        const TypeTree* chars = FindTypeTreeNodeByPath(skipped, "debugOnly.label.Array");
        EXPECT_EQ(kUnnumberedFieldMask | 0x40 | kHiddenFieldMask | kAlignBytesFlag, chars->m_MetaFlag);
        EXPECT_EQ(kUnnumberedFieldMask | 0x40 | kHiddenFieldMask, Child(*chars, 0).m_MetaFlag);
        // Flags pass down to descendants, not across: the sibling after debugOnly starts clean.
        EXPECT_EQ(0, FindTypeTreeNodeByPath(skipped, "last")->m_MetaFlag);
    }

    // Drives the transfer directly to reach states Describe does not produce, such as Align before
    // any field is open.
    TEST(TypeTreeTransferTests, AlignWithoutAChildVersionAndAddedFlags)
    {
        TypeTree tree;
        int object = 0;
        TypeTreeTransfer transfer(tree, 0, &object, int(sizeof(object)));
        transfer.Align(); // no current node
        transfer.BeginField("Base", "Empty", &object, 0);
        transfer.Align(); // current node without children
        EXPECT_EQ(0, tree.m_MetaFlag);
        // Both calls act on the node that is open, so they belong between BeginField and EndField.
        transfer.SetVersion(3);
        transfer.AddMetaFlag(0x200000);
        transfer.EndField();
        EXPECT_EQ(3, tree.m_Version);
        EXPECT_EQ(0x200000, tree.m_MetaFlag);
        // Sizes come from the fields described, not from the object: a 4-byte int with no fields
        // gives 0, while -1 is kept for variable sizes.
        EXPECT_EQ(0, tree.m_ByteSize);
        EXPECT_TRUE(tree.m_Children.empty());
    }

    // The larger description goes first: Shapes leaves six children and a size of -1, so anything
    // surviving the second run would show against the expected two children, size 5 and indices
    // restarting at 0.
    TEST(TypeTreeTransferTests, GenerateTypeTreeReplacesThePreviousDescription)
    {
        AsObject<Shapes> first;
        AsObject<TwoFields> second;
        TypeTree tree;
        GenerateTypeTree(first, tree, 0, int(sizeof(first)));
        GenerateTypeTree(second, tree, 0, int(sizeof(second)));
        EXPECT_EQ(2u, tree.m_Children.size());
        EXPECT_EQ(5, tree.m_ByteSize);
        EXPECT_EQ(0, tree.m_Index);
        EXPECT_EQ(2, Child(tree, 1).m_Index);
        EXPECT_EQ(OffsetIn(&second, second.b), Child(tree, 1).m_ByteOffset);
    }

    TypeTree Leaf(const char* name, const char* type, int size)
    {
        TypeTree node;
        node.m_Name = name;
        node.m_Type = type;
        node.m_ByteSize = size;
        return node;
    }

    TypeTree SampleTree()
    {
        TypeTree root = Leaf("Base", "Transform", 12);
        TypeTree position = Leaf("m_LocalPosition", "Vector3f", 12);
        // The children go in before position is pushed to the root, because push_back stores a
        // copy and later changes to position would not reach it.
        position.m_Children.push_back(Leaf("x", "float", 4));
        position.m_Children.push_back(Leaf("y", "float", 4));
        position.m_Children.push_back(Leaf("z", "float", 4));
        root.m_Children.push_back(position);
        root.m_Children.push_back(Leaf("m_LocalRotation", "Quaternionf", 16));
        // Fathers as a generation leaves them.
        TypeTree copy(root);
        // Copying the finished tree is what sets m_Father down through the nodes; the path test
        // relies on it when it expects x to point at m_LocalPosition.
        return copy;
    }

    TEST(TypeTreeTests, EqualsComparesOnlyTheDescription)
    {
        struct Case
        {
            const char* what;
            void (*change)(TypeTree& tree);
            bool equal;
        };
        // Position and bookkeeping (index, offset, array mark, direct pointer) may differ, and of
        // the meta flags changed here just the align bit counts. Name, type, size, version and
        // child count must match, also in nested nodes.
        const Case cases[] = {
            {"nothing", [](TypeTree&) {}, true},
            {"index", [](TypeTree& t) { t.m_Children.front().m_Index = 42; }, true},
            {"byte offset", [](TypeTree& t) { t.m_Children.front().m_ByteOffset = 8; }, true},
            {"is array", [](TypeTree& t) { t.m_IsArray = 1; }, true},
            {"direct pointer", [](TypeTree& t) { t.m_DirectPtr = &t; }, true},
            {"other meta flags", [](TypeTree& t) { t.m_Children.front().m_MetaFlag |= 0x1 | 0x8000 | 0x200000; }, true},
            {"align flag", [](TypeTree& t) { t.m_Children.back().m_MetaFlag |= kAlignBytesFlag; }, false},
            {"child version", [](TypeTree& t) { t.m_Children.front().m_Children.front().m_Version = 2; }, false},
            {"child name", [](TypeTree& t) { t.m_Children.front().m_Children.back().m_Name = "w"; }, false},
            {"type", [](TypeTree& t) { t.m_Children.back().m_Type = "Quaternion"; }, false},
            {"byte size", [](TypeTree& t) { t.m_ByteSize = -1; }, false},
            {"child count", [](TypeTree& t) { t.m_Children.pop_back(); }, false},
        };
        const TypeTree reference = SampleTree();
        for (const Case& c : cases)
        {
            // A new tree for each case, so that changes do not add up.
            TypeTree changed = SampleTree();
            c.change(changed);
            EXPECT_EQ(c.equal, TypeTree::Equals(reference, changed)) << c.what;
            // Compared both ways round, so that a comparison walking just one side's children
            // would fail on "child count".
            EXPECT_EQ(c.equal, TypeTree::Equals(changed, reference)) << c.what;
        }
    }

    TEST(TypeTreeTests, AssignmentCopiesTheDescriptionAndKeepsTheTargetsPlace)
    {
        const TypeTree source = SampleTree();
        TypeTree father;
        TypeTree target = Leaf("Old", "Old", 1);
        target.m_Father = &father;
        target.m_ByteOffset = 24;
        target.m_DirectPtr = &father;
        target.m_Children.push_back(Leaf("kept", "SInt32", 4));
        target.m_Children.back().m_ByteOffset = 16;
        // Brings the target to four children against the source's two, so the assignment has to
        // reuse nodes and also drop the surplus.
        for (int i = 0; i < 3; ++i)
            target.m_Children.push_back(Leaf("surplus", "UInt8", 1));

        target = source;
        // Equals ignores father, offset and direct pointer, hence the separate checks below.
        EXPECT_TRUE(TypeTree::Equals(source, target));
        EXPECT_EQ("Base", target.m_Name);
        EXPECT_EQ(&father, target.m_Father);
        EXPECT_EQ(24, target.m_ByteOffset);
        EXPECT_EQ(&father, target.m_DirectPtr);
        ASSERT_EQ(2u, target.m_Children.size());
        // The first child was assigned in place and kept its offset; the second is a copy.
        EXPECT_EQ(16, target.m_Children.front().m_ByteOffset);
        for (const TypeTree& child : target.m_Children)
        {
            EXPECT_EQ(&target, child.m_Father);
            for (const TypeTree& grandChild : child.m_Children)
                EXPECT_EQ(&child, grandChild.m_Father);
        }

        // Assigning a node's own descendant to it.
        TypeTree self = SampleTree();
        // The right-hand side lives inside the children being replaced. An assignment that dropped
        // them before it had finished reading would read destroyed nodes.
        self = self.m_Children.front();
        EXPECT_EQ("m_LocalPosition", self.m_Name);
        EXPECT_EQ(3u, self.m_Children.size());
        EXPECT_EQ(&self, self.m_Children.front().m_Father);
    }

    TEST(TypeTreeTests, FindTypeTreeNodeByPath)
    {
        const TypeTree tree = SampleTree();
        const TypeTree* x = FindTypeTreeNodeByPath(tree, "m_LocalPosition.x");
        ASSERT_NE(nullptr, x);
        EXPECT_EQ("x", x->m_Name);
        EXPECT_EQ(&tree.m_Children.front(), x->m_Father);
        EXPECT_EQ(&tree.m_Children.back(), FindTypeTreeNodeByPath(tree, "m_LocalRotation"));
        // A path part must match a whole name; a mere prefix finds nothing.
        EXPECT_EQ(nullptr, FindTypeTreeNodeByPath(tree, "m_Local"));
        EXPECT_EQ(nullptr, FindTypeTreeNodeByPath(tree, "m_LocalPosition.w"));
        // Paths start below the node passed in, so naming the root itself finds nothing.
        EXPECT_EQ(nullptr, FindTypeTreeNodeByPath(tree, "Base.m_LocalPosition"));
        EXPECT_EQ(nullptr, FindTypeTreeNodeByPath(tree, "m_LocalPosition..x"));
        EXPECT_EQ(nullptr, FindTypeTreeNodeByPath(tree, ""));
    }
}
