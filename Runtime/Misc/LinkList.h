#pragma once

#include <cstddef>
#include "Runtime/Utilities/dynamic_array.h"

class EngineMessage;
class Object;
class LinkOwner;

// Two-way reference lists through which the objects that use a motion or a clip are found
// and told about changes. An owner keeps a list of entries; a handle knows its owner and the
// position of its entry there, so either side can undo the link in constant time. Two owners
// may also be linked to each other, each entry knowing its mirror's position. Main thread.

// Both members are empty ({null, -1}) while unlinked. Unlinks itself when destroyed.
class LinkHandle
{
public:
    explicit LinkHandle(Object* object = nullptr) : owner(nullptr), index(-1), m_Object(object) {}
    ~LinkHandle();

    Object* GetObject() const { return m_Object; }
    bool IsLinked() const { return owner != nullptr; }

    LinkOwner* owner;
    int index;

private:
    LinkHandle(const LinkHandle&) = delete;
    LinkHandle& operator=(const LinkHandle&) = delete;

    Object* m_Object;
};

// An entry with back index -1 points at a link handle; any other entry points at another
// owner, the back index being its mirror entry's position in that owner's list.
struct LinkEntry
{
    void* target;
    int backIndex;
};

// Unlinks everything when destroyed.
class LinkOwner
{
public:
    explicit LinkOwner(Object* object = nullptr) : m_Object(object), m_Links(kMemAnimation) {}
    ~LinkOwner();

    Object* GetObject() const { return m_Object; }
    size_t GetLinkCount() const { return m_Links.size(); }
    const LinkEntry& GetLink(size_t index) const { return m_Links[index]; }

private:
    friend void Link(LinkOwner&, LinkHandle&);
    friend void Unlink(LinkHandle&);
    friend void LinkMutual(LinkOwner&, LinkOwner&);
    friend void UnlinkAll(LinkOwner&);
    friend void NotifyLinked(LinkOwner&, const EngineMessage&);
    friend void ReserveLinks(LinkOwner&, size_t);

    LinkOwner(const LinkOwner&) = delete;
    LinkOwner& operator=(const LinkOwner&) = delete;

    // Takes entry index out; the last entry moves into its place and its far side is told.
    void RemoveAt(int index);

    Object* m_Object;
    dynamic_array<LinkEntry> m_Links;
};

// Unlinks the handle from its previous owner first.
void Link(LinkOwner& owner, LinkHandle& handle);
void Unlink(LinkHandle& handle);
// A pair of mirror entries. An owner is never linked to itself.
void LinkMutual(LinkOwner& a, LinkOwner& b);
// Every handle is emptied and every linked owner loses its mirror entry; the list is freed.
void UnlinkAll(LinkOwner& owner);
// Sends the message to each linked object, last entry first; entries a receiver removes are
// skipped.
void NotifyLinked(LinkOwner& owner, const EngineMessage& message);
void ReserveLinks(LinkOwner& owner, size_t count);
