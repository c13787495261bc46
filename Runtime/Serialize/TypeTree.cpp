/*
 * Implements the node type of a type tree: copying, assignment, comparison and lookup by path.
 * Both ways of copying go through CopyChildrenFrom, which ends by pointing each child's father at
 * the new owner. Copy construction duplicates whole nodes, while assignment changes the
 * description and leaves the target's place in its own tree alone.
 */
#include "Runtime/Serialize/TypeTree.h"
#include <cstring>
#include "Runtime/Serialize/SerializationMetaFlags.h"

TypeTree::TypeTree()
    : m_Father(nullptr), m_ByteSize(-1), m_Index(-1), m_IsArray(0), m_Version(1), m_MetaFlag(0),
      m_ByteOffset(-1), m_DirectPtr(nullptr)
{
}

TypeTree::TypeTree(const TypeTree& other)
    : m_Father(nullptr), m_Type(other.m_Type), m_Name(other.m_Name), m_ByteSize(other.m_ByteSize),
      m_Index(other.m_Index), m_IsArray(other.m_IsArray), m_Version(other.m_Version),
      m_MetaFlag(other.m_MetaFlag), m_ByteOffset(other.m_ByteOffset), m_DirectPtr(other.m_DirectPtr)
{
    CopyChildrenFrom(other, true);
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    for (const TypeTree* up = other.m_Father; up != nullptr; up = up->m_Father)
    {
        // The source lies inside the tree that is about to be overwritten.
        if (up == this)
        {
            // The copy has no father, so the nested assignment finds no ancestor to match and goes
            // straight on to the copying below.
            const TypeTree copy(other);
            return *this = copy;
        }
    }
    CopyChildrenFrom(other, false);
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    return *this;
}

void TypeTree::CopyChildrenFrom(const TypeTree& other, bool fullCopy)
{
    if (fullCopy)
    {
        // The list copy runs the copy constructor for each child, which leaves its father null
        // until the loop at the end sets it.
        m_Children = other.m_Children;
    }
    else
    {
        // Existing nodes are assigned pairwise, so they keep their own offsets and pointers.
        iterator target = m_Children.begin();
        const_iterator source = other.m_Children.begin();
        // With three targets and two sources, two nodes are assigned and the third is erased. With
        // two targets and three sources, the third is appended as a full copy, its offset and
        // pointer included.
        for (; target != m_Children.end() && source != other.m_Children.end(); ++target, ++source)
            *target = *source;
        m_Children.erase(target, m_Children.end());
        for (; source != other.m_Children.end(); ++source)
            m_Children.push_back(*source);
    }
    for (TypeTree& child : m_Children)
        child.m_Father = this;
}

bool TypeTree::Equals(const TypeTree& a, const TypeTree& b)
{
    if (a.m_ByteSize != b.m_ByteSize || a.m_Version != b.m_Version)
        return false;
    // Only the align bit of the flags is compared, so trees that differ in, say, a hidden flag
    // still count as equal.
    if ((a.m_MetaFlag & kAlignBytesFlag) != (b.m_MetaFlag & kAlignBytesFlag))
        return false;
    if (a.m_Name != b.m_Name || a.m_Type != b.m_Type)
        return false;
    if (a.m_Children.size() != b.m_Children.size())
        return false;
    const_iterator ia = a.m_Children.begin();
    const_iterator ib = b.m_Children.begin();
    // The sizes were found equal above, so one end test covers both iterators. Order matters: the
    // same children in another sequence are not equal.
    for (; ia != a.m_Children.end(); ++ia, ++ib)
    {
        if (!Equals(*ia, *ib))
            return false;
    }
    return true;
}

const TypeTree* FindTypeTreeNodeByPath(const TypeTree& tree, const char* path)
{
    if (path == nullptr)
        return nullptr;
    const TypeTree* node = &tree;
    const char* component = path;
    for (;;)
    {
        const char* dot = std::strchr(component, '.');
        // For "a.b" the first round compares one character, "a", and moves on past the dot; the
        // second takes the rest, "b", and returns because no dot is left.
        const size_t length = dot != nullptr ? size_t(dot - component) : std::strlen(component);
        const TypeTree* found = nullptr;
        for (const TypeTree& child : node->m_Children)
        {
            // The lengths are compared first, so "ab" does not match a component "a" and memcmp
            // stays within the name. The first of several children with the same name wins.
            if (child.m_Name.size() == length && std::memcmp(child.m_Name.data(), component, length) == 0)
            {
                found = &child;
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
        node = found;
        if (dot == nullptr)
            return node;
        component = dot + 1;
    }
}
