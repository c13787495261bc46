/*
 * Builds a TypeTree while an object's fields are transferred: BeginField opens a node and makes it
 * the active one, and the matching EndField closes it and adds its byte size to its father.
 * m_ActiveFather is the cursor all methods share; it is null before the root opens and after it
 * closes, so calls must nest strictly. Meta flags travel down to children on opening, while sizes
 * and the fact that a descendant aligns travel up on closing.
 */
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include <cstdint>

TypeTreeTransfer::TypeTreeTransfer(TypeTree& tree, int options, const void* object, int objectSize)
    : TransferBase(options), m_TypeTree(tree), m_ActiveFather(nullptr),
      m_ObjectPtr(static_cast<const char*>(object)), m_ObjectSize(objectSize), m_Index(0),
      m_TypelessPending(false)
{
}

void TypeTreeTransfer::BeginField(const char* name, const char* typeName, const void* data, int metaFlags)
{
    TypeTree* node;
    if (m_ActiveFather == nullptr)
    {
        node = &m_TypeTree;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        m_ActiveFather->m_Children.emplace_back();
        node = &m_ActiveFather->m_Children.back();
        node->m_Father = m_ActiveFather;
        // Children inherit their ancestors' flags, except the one that says a descendant
        // aligns: that one is earned from below.
        node->m_MetaFlag = (metaFlags | m_ActiveFather->m_MetaFlag) & ~kAnyChildUsesAlignBytesFlag;
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;

    // A field with an unnumbered flag, its own or inherited, takes no number when the option is
    // set, so the numbered fields around it stay consecutive.
    if ((node->m_MetaFlag & kUnnumberedFieldMask) && (m_Flags & kSkipUnnumberedFieldIndices))
        node->m_Index = -1;
    else
        node->m_Index = m_Index++;

    m_ActiveFather = node;

    // Compared as integers: the data may lie in another allocation than the object.
    if (data != nullptr && m_ObjectPtr != nullptr)
    {
        const std::intptr_t offset = reinterpret_cast<std::intptr_t>(data) - reinterpret_cast<std::intptr_t>(m_ObjectPtr);
        // For a 16-byte object, data 12 bytes in gives offset 12; data 16 bytes in is outside, and
        // a new child keeps the -1 from its constructor.
        if (offset >= 0 && offset < m_ObjectSize)
            node->m_ByteOffset = int(offset);
    }
    node->m_DirectPtr = const_cast<void*>(data);
}

void TypeTreeTransfer::EndField()
{
    TypeTree* node = m_ActiveFather;
    if (node == nullptr)
        return;
    TypeTree* father = node->m_Father;
    m_ActiveFather = father;
    if (father == nullptr)
        return;
    // Variable size is sticky: once one child is -1 the father stays -1. Without the test on the
    // father, a later 4-byte child would turn -1 into 3.
    if (node->m_ByteSize == -1 || father->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else
        father->m_ByteSize += node->m_ByteSize;
    if (node->m_MetaFlag & kAnyChildUsesAlignBytesFlag)
        father->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeTransfer::BeginArray(const char* name, const char* typeName, const void* sizeData, int metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    m_ActiveFather->m_IsArray = 1;
    BeginField("size", "SInt32", sizeData, 0);
    SetByteSize(4);
    EndField();
}

void TypeTreeTransfer::EndArray()
{
    // Must follow the children, whose sizes have been summed into this node by now: a 4-byte size
    // and a 4-byte element left 8 here. The -1 replaces that sum and EndField hands it on to the
    // father.
    SetByteSize(-1);
    EndField();
}

void TypeTreeTransfer::SetByteSize(int byteSize)
{
    if (m_ActiveFather != nullptr)
        m_ActiveFather->m_ByteSize = byteSize;
}

void TypeTreeTransfer::SetVersion(int version)
{
    if (m_ActiveFather != nullptr)
        m_ActiveFather->m_Version = version;
}

void TypeTreeTransfer::AddMetaFlag(int flags)
{
    if (m_ActiveFather != nullptr)
        m_ActiveFather->m_MetaFlag |= flags;
}

void TypeTreeTransfer::Align()
{
    if (m_ActiveFather == nullptr || m_ActiveFather->m_Children.empty())
        return;
    // The active node is the father here, so the flag goes to its last closed child. The father is
    // marked too, and EndField carries that mark up to the root.
    m_ActiveFather->m_Children.back().m_MetaFlag |= kAlignBytesFlag;
    m_ActiveFather->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeTransfer::TransferTypeless(unsigned* byteSize, const char* name, int metaFlags)
{
    BeginArray(name, "TypelessData", byteSize, metaFlags);
    BeginField("data", "UInt8", nullptr, metaFlags);
    SetByteSize(1);
    EndField();
    m_TypelessPending = true;
    SetByteSize(-1);
    EndField();
    // Runs after EndField so that the typeless array is the last child of the active node; one
    // step earlier it would mark "data" instead.
    Align();
}

void TypeTreeTransfer::TransferTypelessData(unsigned /*byteSize*/, void* /*data*/, int /*metaFlags*/)
{
    m_TypelessPending = false;
}

void TypeTreeTransfer::TransferPPtr(SInt32& /*instanceID*/, int metaFlags)
{
    // Both children are fixed at 4 bytes, so together they add 8 to the enclosing node.
    BeginField("m_FileID", "SInt32", nullptr, kHiddenFieldMask | metaFlags);
    SetByteSize(4);
    EndField();
    BeginField("m_PathID", "SInt32", nullptr, kHiddenFieldMask | metaFlags);
    SetByteSize(4);
    EndField();
}
