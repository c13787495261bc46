#pragma once

#include <set>
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;

// Uses of the transfers outside file loading: an object's serialized state to and from a byte
// array, state copies between objects of one class, and the set of objects an object reaches
// through its references.

// Errors are logged; the array keeps what was written.
void WriteObjectToVector(Object& object, dynamic_array<UInt8>* data, int options = 0);
void ReadObjectFromVector(Object* object, const dynamic_array<UInt8>& data, int options = 0);

// Copies every serialized field and wakes the destination with mode 4. Objects of different
// classes, or script components of different layouts, are left unchanged.
void CopySerializedState(Object& source, Object& destination);

// Collects the object's ID and, recursively, every object it reaches through references
// flagged as strong (kStrongPPtrMask); references load on demand.
void CollectPPtrs(Object& object, std::set<SInt32>* collectedIDs);

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<SInt32>* collectedIDs) : m_IDs(collectedIDs) {}
    // Answers the ID unchanged; walks each object once.
    SInt32 GenerateInstanceID(SInt32 oldInstanceID, int metaFlags) override;

private:
    std::set<SInt32>* m_IDs;
};

// Nanoseconds of a count of the monotonic clock's ticks.
UInt64 TicksToNanoseconds(UInt64 ticks);
