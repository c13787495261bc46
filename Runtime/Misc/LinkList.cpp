/*
 * Makes, breaks and walks links in which each end records where the other one is. Moving an entry
 * therefore means correcting the position its far side holds; RemoveAt does this for the one entry
 * it moves, and Unlink and UnlinkAll rely on it. The order of a list is not kept.
 */
#include "Runtime/Misc/LinkList.h"

#include "Runtime/BaseClasses/MessageHandler.h"

LinkHandle::~LinkHandle()
{
    Unlink(*this);
}

LinkOwner::~LinkOwner()
{
    UnlinkAll(*this);
}

void LinkOwner::RemoveAt(int index)
{
    const int last = int(m_Links.size()) - 1;
    if (index < 0 || index > last)
        return;
    if (index != last)
    {
        const LinkEntry moved = m_Links[last];
        m_Links[index] = moved;
        // Removing index 1 of five entries moves entry 4 to 1, and its handle or mirror must now
        // say 1.
        if (moved.backIndex == -1)
            static_cast<LinkHandle*>(moved.target)->index = index;
        else
            static_cast<LinkOwner*>(moved.target)->m_Links[moved.backIndex].backIndex = index;
    }
    m_Links.pop_back();
}

void Link(LinkOwner& owner, LinkHandle& handle)
{
    Unlink(handle);
    handle.owner = &owner;
    handle.index = int(owner.m_Links.size());
    owner.m_Links.push_back(LinkEntry{&handle, -1});
}

void Unlink(LinkHandle& handle)
{
    if (handle.owner != nullptr)
        handle.owner->RemoveAt(handle.index);
    handle.owner = nullptr;
    handle.index = -1;
}

void LinkMutual(LinkOwner& a, LinkOwner& b)
{
    if (&a == &b)
        return;
    const int indexInA = int(a.m_Links.size());
    const int indexInB = int(b.m_Links.size());
    a.m_Links.push_back(LinkEntry{&b, indexInB});
    b.m_Links.push_back(LinkEntry{&a, indexInA});
}

void UnlinkAll(LinkOwner& owner)
{
    for (size_t i = 0; i < owner.m_Links.size(); ++i)
    {
        const LinkEntry entry = owner.m_Links[i];
        if (entry.backIndex == -1)
        {
            LinkHandle* handle = static_cast<LinkHandle*>(entry.target);
            handle->owner = nullptr;
            handle->index = -1;
        }
        else
        {
            // The other owner's last entry may mirror a later entry of this list. Its back index
            // is then corrected in place, which is why each entry is read only when its turn
            // comes.
            static_cast<LinkOwner*>(entry.target)->RemoveAt(entry.backIndex);
        }
    }
    dynamic_array<LinkEntry>(kMemAnimation).swap(owner.m_Links);
}

void NotifyLinked(LinkOwner& owner, const EngineMessage& message)
{
    for (int i = int(owner.m_Links.size()) - 1; i >= 0;)
    {
        const LinkEntry entry = owner.m_Links[i];
        Object* object = entry.backIndex == -1 ? static_cast<LinkHandle*>(entry.target)->GetObject()
                                               : static_cast<LinkOwner*>(entry.target)->GetObject();
        MessageData data;
        SendEngineMessageToObject(object, message, data);
        const int remaining = int(owner.m_Links.size());
        // Receivers may have removed entries, so the next position is capped at the new end: from
        // 5 with three entries left, the walk goes on at 2, not 4.
        i = (i - 1 < remaining - 1) ? i - 1 : remaining - 1;
    }
}

void ReserveLinks(LinkOwner& owner, size_t count)
{
    owner.m_Links.reserve(count);
}
