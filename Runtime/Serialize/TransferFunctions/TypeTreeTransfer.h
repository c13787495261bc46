#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

// Describes an object's fields as a TypeTree, one node per field, in transfer order.
class TypeTreeTransfer : public TransferBase
{
public:
    // objectSize is the class's registered object size: fields whose data lies in
    // [object, object + objectSize) get their byte offset.
    TypeTreeTransfer(TypeTree& tree, int options, const void* object, int objectSize);

    static constexpr bool IsTypeTreeTransfer() { return true; }

    template<class T>
    void Transfer(T& data, const char* name, int metaFlags = 0)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(&data), metaFlags);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, int metaFlags = 0)
    {
        BeginField(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }

    template<class T>
    void TransferBasicData(T& /*data*/) { SetByteSize(int(sizeof(T))); }

    template<class Container>
    void TransferSTLStyleArray(Container& /*data*/, int metaFlags = 0)
    {
        typename Container::value_type element = typename Container::value_type();
        DescribeArray(element, metaFlags);
    }

    template<class Map>
    void TransferSTLStyleMap(Map& /*data*/, int metaFlags = 0)
    {
        std::pair<typename Map::key_type, typename Map::mapped_type> element;
        DescribeArray(element, metaFlags);
    }

    template<class Set>
    void TransferSTLStyleSet(Set& /*data*/, int metaFlags = 0)
    {
        typename Set::key_type element = typename Set::key_type();
        DescribeArray(element, metaFlags);
    }

    void TransferTypeless(unsigned* byteSize, const char* name, int metaFlags = 0);
    void TransferTypelessData(unsigned byteSize, void* data, int metaFlags = 0);

    void TransferPPtr(SInt32& instanceID, int metaFlags = 0);

    // The node primitives, for describers that name their fields themselves.
    void BeginField(const char* name, const char* typeName, const void* data, int metaFlags);
    void EndField();
    // Opens an array node and describes its "size"; the caller describes "data".
    void BeginArray(const char* name, const char* typeName, const void* sizeData, int metaFlags);
    void EndArray();
    // On the current node, between BeginField and EndField of a leaf.
    void SetByteSize(int byteSize);
    void SetVersion(int version);
    void AddMetaFlag(int flags);
    // Marks the field just closed as aligned.
    void Align();

    TypeTree* GetActiveNode() { return m_ActiveFather; }

private:
    template<class Element>
    void DescribeArray(Element& element, int metaFlags)
    {
        SInt32 size = 0;
        BeginArray("Array", "Array", &size, metaFlags);
        Transfer(element, "data");
        EndArray();
    }

    TypeTree& m_TypeTree;
    TypeTree* m_ActiveFather;
    const char* m_ObjectPtr;
    int m_ObjectSize;
    int m_Index;
    bool m_TypelessPending;
};

// Fills tree with the description of object. ObjectType provides the type-tree entry point
// TransferTypeTree(TypeTreeTransfer&), which opens the root; objectSize is its class's size.
template<class ObjectType>
void GenerateTypeTree(ObjectType& object, TypeTree& tree, int options, int objectSize)
{
    tree = TypeTree();
    TypeTreeTransfer transfer(tree, options, &object, objectSize);
    object.TransferTypeTree(transfer);
}
