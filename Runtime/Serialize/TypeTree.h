#pragma once

#include <list>
#include <string>
#include "Runtime/Serialize/SerializeTypes.h"

// One serialized field: its type, its name, its size and where its data lay. A node owns
// its children; the father pointer is a back link.
class TypeTree
{
public:
    // std::list keeps every node at its address while siblings are added, so the father
    // pointers of the children stay valid.
    typedef std::list<TypeTree> TypeTreeList;
    typedef TypeTreeList::iterator iterator;
    typedef TypeTreeList::const_iterator const_iterator;

    TypeTree();
    // A full copy of every field; the copy has no father.
    TypeTree(const TypeTree& other);
    // Copies the description (children, type, name, byte size, index, is-array, version,
    // meta flags); father, byte offset and direct pointer stay the target's own.
    TypeTree& operator=(const TypeTree& other);

    TypeTreeList m_Children;
    TypeTree* m_Father;
    std::string m_Type;
    std::string m_Name;
    // Bytes of a fixed-size field, the sum over the children, -1 when variable.
    SInt32 m_ByteSize;
    // Creation order within one generation; -1 when not numbered.
    SInt32 m_Index;
    SInt32 m_IsArray;
    SInt32 m_Version;
    SInt32 m_MetaFlag;
    // Offset of the data inside the described object; -1 when it lies outside.
    SInt32 m_ByteOffset;
    // Where the data lay during generation; never persisted.
    void* m_DirectPtr;

    // Byte sizes, names, types, versions and the align bit, recursively; indices, is-array,
    // offsets, pointers and the other meta-flag bits do not count.
    static bool Equals(const TypeTree& a, const TypeTree& b);

private:
    void CopyChildrenFrom(const TypeTree& other, bool fullCopy);
};

// The node reached from tree by a path of field names joined by '.'; the tree's own name is
// not part of the path. Null when a component matches no child.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& tree, const char* path);
