// The serialized forms of the math values: type names, field order, flags and bytes.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

namespace
{
    template<class T>
    struct Holder
    {
        T value;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(value, "value"); }
        void TransferTypeTree(TypeTreeTransfer& transfer)
        {
            transfer.BeginField("Base", "Holder", this, 0);
            Transfer(transfer);
            transfer.EndField();
        }
    };

    template<class T>
    TypeTree Describe()
    {
        Holder<T> holder{};
        TypeTree tree;
        GenerateTypeTree(holder, tree, 0, int(sizeof(holder)));
        return tree.m_Children.front();
    }

    std::string ChildNames(const TypeTree& node)
    {
        std::string names;
        for (const TypeTree& child : node.m_Children)
            names += (names.empty() ? "" : ",") + child.m_Name + ":" + child.m_Type;
        return names;
    }

    struct Expected
    {
        TypeTree (*describe)();
        const char* type;
        const char* children;
        int byteSize;
        int version;
        int metaFlags;
    };

    TEST(MathValueTransfer, TypeTreesFollowTheSerializedForms)
    {
        const Expected cases[] = {
            { &Describe<Vector2f>, "Vector2f", "x:float,y:float", 8, 1, 0 },
            { &Describe<Vector3f>, "Vector3f", "x:float,y:float,z:float", 12, 1, 0x200000 },
            { &Describe<Vector4f>, "Vector4f", "x:float,y:float,z:float,w:float", 16, 1, 0x200000 },
            { &Describe<Quaternionf>, "Quaternionf", "x:float,y:float,z:float,w:float", 16, 1, 0x200000 },
            { &Describe<ColorRGBAf>, "ColorRGBA", "r:float,g:float,b:float,a:float", 16, 1, 0x200000 },
            { &Describe<ColorRGBA32>, "ColorRGBA", "rgba:UInt32", 4, 2, 0 },
            { &Describe<Rectf>, "Rectf", "x:float,y:float,width:float,height:float", 16, 2, 0 },
            { &Describe<AABB>, "AABB", "m_Center:Vector3f,m_Extent:Vector3f", 24, 1, 0 },
        };
        for (const Expected& c : cases)
        {
            TypeTree node = c.describe();
            SCOPED_TRACE(c.type);
            EXPECT_EQ(c.type, node.m_Type);
            EXPECT_EQ(c.children, ChildNames(node));
            EXPECT_EQ(c.byteSize, node.m_ByteSize);
            EXPECT_EQ(c.version, node.m_Version);
            EXPECT_EQ(c.metaFlags, node.m_MetaFlag);
        }
        // Colour channels are flagged 1; the box's vectors carry their own 0x200000.
        EXPECT_EQ(1, Describe<ColorRGBAf>().m_Children.front().m_MetaFlag & 1);
        EXPECT_EQ(0x200000, Describe<AABB>().m_Children.back().m_MetaFlag & 0x200000);
    }

    TEST(MathValueTransfer, MatrixIsWrittenRowByRow)
    {
        Holder<Matrix4x4f> holder;
        for (int i = 0; i < 16; ++i)
            holder.value.m_Data[i] = float(i);
        TypeTree node = Describe<Matrix4x4f>();
        ASSERT_EQ(16u, node.m_Children.size());
        EXPECT_EQ("e00", node.m_Children.front().m_Name);
        EXPECT_EQ("e33", node.m_Children.back().m_Name);

        dynamic_array<UInt8> bytes = WriteToBytes(holder);
        ASSERT_EQ(64u, bytes.size());
        float written[16];
        std::memcpy(written, bytes.data(), sizeof(written));
        const float rowByRow[16] = { 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15 };
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(rowByRow[i], written[i]) << i;

        Holder<Matrix4x4f> back;
        ReadFromBytes(back, bytes);
        EXPECT_EQ(0, std::memcmp(holder.value.m_Data, back.value.m_Data, sizeof(back.value.m_Data)));
    }

    TEST(MathValueTransfer, ColorBytesTravelAsOneWord)
    {
        Holder<ColorRGBA32> holder;
        holder.value = ColorRGBA32(1, 2, 3, 4);
        dynamic_array<UInt8> bytes = WriteToBytes(holder);
        EXPECT_EQ((std::vector<UInt8>{ 1, 2, 3, 4 }), ToVector(bytes));
        Holder<ColorRGBA32> back;
        ReadFromBytes(back, bytes);
        EXPECT_EQ(holder.value, back.value);
    }
}
