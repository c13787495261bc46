/*
 * Maintains two-way links whose ends store each other's array positions. Removal fills the gap
 * with the last link, so the peer of the moved link must be told its new position at once. The
 * unlink functions and both destructors go through this same removal, which keeps the stored
 * positions valid.
 */
#include "Runtime/BaseClasses/DependentsList.h"

#include <algorithm>
#include "Runtime/BaseClasses/MessageHandler.h"

namespace
{
    // The peer's end of the link now found at index of list moved there: point it back.
    void RepointPeer(DependentsList& list, int index)
    {
        const DependentsList::Link& link = list.links[size_t(index)];
        if (link.peerIndex == -1)
            static_cast<DependencyBackReference*>(link.peer)->index = index;
        else
            static_cast<DependentsList*>(link.peer)->links[size_t(link.peerIndex)].peerIndex = index;
    }

    // Removes only this side's link index, moving the last link into its place.
    void RemoveOneSide(DependentsList& list, int index)
    {
        // Order is not preserved. Removing index 1 of four links moves link 3 to slot 1, sets its
        // peer's stored index to 1 and leaves three links.
        const int last = int(list.links.size()) - 1;
        if (index != last)
        {
            list.links[size_t(index)] = list.links[size_t(last)];
            RepointPeer(list, index);
        }
        list.links.resize_uninitialized(size_t(last));
    }
}

DependencyBackReference::~DependencyBackReference()
{
    UnlinkDependency(*this);
}

DependentsList::~DependentsList()
{
    UnlinkAllDependents(*this);
}

void LinkDependents(DependentsList& a, DependentsList& b)
{
    // Both sizes are read before either push, since each is the slot where that side's new link
    // will land. With 2 links in a and 5 in b, a's link stores 5 and b's stores 2.
    const int ia = int(a.links.size());
    const int ib = int(b.links.size());
    a.links.push_back(DependentsList::Link{&b, ib});
    b.links.push_back(DependentsList::Link{&a, ia});
}

void LinkDependent(DependentsList& list, DependencyBackReference& single)
{
    // Must come before the size is read: if the reference was already in this list, unlinking
    // shortens it and changes the new index.
    UnlinkDependency(single);
    single.list = &list;
    single.index = int(list.links.size());
    list.links.push_back(DependentsList::Link{&single, -1});
}

void UnlinkDependent(DependentsList& list, int index)
{
    if (index < 0 || size_t(index) >= list.links.size())
        return;
    const DependentsList::Link link = list.links[size_t(index)];
    if (link.peerIndex == -1)
    {
        DependencyBackReference& single = *static_cast<DependencyBackReference*>(link.peer);
        single.list = nullptr;
        single.index = -1;
    }
    else
        RemoveOneSide(*static_cast<DependentsList*>(link.peer), link.peerIndex);
    RemoveOneSide(list, index);
}

void UnlinkDependency(DependencyBackReference& single)
{
    if (single.list != nullptr)
        UnlinkDependent(*single.list, single.index);
    single.list = nullptr;
    single.index = -1;
}

void UnlinkAllDependents(DependentsList& list)
{
    // Taking the last link each time means no link of this list has to be moved.
    while (!list.links.empty())
        UnlinkDependent(list, int(list.links.size()) - 1);
    list.links.clear();
    list.links.shrink_to_fit();
}

void SendMessageToDependents(DependentsList& list, const EngineMessage& message)
{
    int i = int(list.links.size()) - 1;
    while (i >= 0)
    {
        // Not read after the send, because the receiver may change the array.
        const DependentsList::Link& link = list.links[size_t(i)];
        Object* owner = link.peerIndex == -1 ? static_cast<DependencyBackReference*>(link.peer)->owner
                                             : static_cast<DependentsList*>(link.peer)->owner;
        // Fresh for each receiver, so nothing one of them writes into it reaches the next.
        MessageData data;
        SendEngineMessageToObject(owner, message, data);
        // Continues downwards but never past the end of a list that shrank. If the receiver at
        // index 4 leaves only two links, the next index is min(3, 1) = 1.
        i = std::min(i - 1, int(list.links.size()) - 1);
    }
}
