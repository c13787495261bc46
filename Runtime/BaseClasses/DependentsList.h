#pragma once

#include "Runtime/Utilities/dynamic_array.h"

class Object;
struct EngineMessage;

// Links between objects that others depend on and the objects that depend on them, held on
// both sides: each link knows where its peer keeps the link back, so whichever side goes first
// unlinks both and no message reaches an object that is gone. A peer keeps its end either in
// a list of its own or, when it depends on one object only, in a single back-reference.
struct DependentsList;

struct DependencyBackReference
{
    explicit DependencyBackReference(Object* owner_) : owner(owner_), list(nullptr), index(-1) {}
    ~DependencyBackReference();
    DependencyBackReference(const DependencyBackReference&) = delete;
    DependencyBackReference& operator=(const DependencyBackReference&) = delete;

    Object* owner;
    DependentsList* list;
    int index;
};

struct DependentsList
{
    struct Link
    {
        // A DependentsList, or with peerIndex -1 a DependencyBackReference.
        void* peer;
        int peerIndex;
    };

    explicit DependentsList(Object* owner_) : owner(owner_) {}
    ~DependentsList();
    DependentsList(const DependentsList&) = delete;
    DependentsList& operator=(const DependentsList&) = delete;

    Object* owner;
    dynamic_array<Link> links;
};

// Links the two lists both ways (a depends on b's owner, or the other way: the links are the
// same on both sides).
void LinkDependents(DependentsList& a, DependentsList& b);
// Links the list to a single back-reference, replacing what the reference held before.
void LinkDependent(DependentsList& list, DependencyBackReference& single);
// Removes link index of the list from both sides.
void UnlinkDependent(DependentsList& list, int index);
void UnlinkDependency(DependencyBackReference& single);
// Removes every link of the list from both sides and frees the array.
void UnlinkAllDependents(DependentsList& list);
// Delivers the message to the owner of every link's peer, last link first; receivers may
// unlink themselves (or others) during the delivery.
void SendMessageToDependents(DependentsList& list, const EngineMessage& message);
