/*
 * Saves an object's state to a byte array, loads it back, and builds on that pair to copy state
 * from one object to another. The copy first checks that both sides have the same class and, for
 * objects with an instance type tree, the same layout. A separate part gathers the IDs of objects
 * reachable through strong references by recursing through a remap transfer. The last function
 * converts clock ticks to nanoseconds.
 */
#include "Runtime/Serialize/SerializedStateUtility.h"

#include "Runtime/Utilities/StartupClock.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"

void WriteObjectToVector(Object& object, dynamic_array<UInt8>* data, int options)
{
    if (data == nullptr)
        return;
    data->clear();
    MemoryCacheWriter writer(*data);
    BinaryWriteTransfer transfer(options);
    transfer.GetCachedWriter().InitWrite(writer);
    object.TransferWrite(transfer);
    const size_t written = transfer.GetCachedWriter().GetPosition();
    // The left operand runs first, so the array's size is compared after CompleteWriting, against
    // the position taken before it.
    if (!transfer.GetCachedWriter().CompleteWriting() || written != data->size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromVector(Object* object, const dynamic_array<UInt8>& data, int options)
{
    if (object == nullptr)
        return;
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(options);
    transfer.GetCachedReader().InitRead(reader, 0, data.size());
    object->TransferRead(transfer);
    // The reader stops at the array's end and zero-fills: a read that wanted more is marked
    // out of bounds rather than ending past the end.
    const size_t end = transfer.GetCachedReader().End();
    if (end > data.size() || transfer.GetCachedReader().IsOutOfBounds())
        ErrorString("Error while reading serialized data.");
}

namespace
{
    // Gives 0 when the class has no record.
    int ObjectSizeOf(const Object& object)
    {
        const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
        return record != nullptr ? int(record->size) : 0;
    }
}

void CopySerializedState(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    // Script components carry a layout of their own script: it must match too.
    if (source.HasInstanceTypeTree())
    {
        TypeTree sourceType;
        TypeTree destinationType;
        GenerateTypeTree(source, sourceType, kStateCopyThroughMemory, ObjectSizeOf(source));
        GenerateTypeTree(destination, destinationType, kStateCopyThroughMemory, ObjectSizeOf(destination));
        if (!TypeTree::Equals(sourceType, destinationType))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }

    dynamic_array<UInt8> state(kMemSerializationTemp);
    // Both passes take the same option, so the bytes are read under the flag they were written
    // with. The destination is first modified by the read, after the type checks have passed.
    WriteObjectToVector(source, &state, kStateCopyThroughMemory);
    ReadObjectFromVector(&destination, state, kStateCopyThroughMemory);
    destination.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

SInt32 IDCollectorFunctor::GenerateInstanceID(SInt32 oldInstanceID, int metaFlags)
{
    // The ID is returned unchanged on every path; the result of the walk is what gathers in m_IDs.
    // References without a strong flag are neither recorded nor followed.
    if ((metaFlags & kStrongPPtrMask) == 0)
        return oldInstanceID;
    Object* object = InstanceIDToObject(oldInstanceID);
    if (object == nullptr)
        return oldInstanceID;
    // An ID already in the set was walked: cycles end here.
    if (m_IDs->insert(oldInstanceID).second)
    {
        // The transfer gets this same functor, so references it reports come back here and the
        // walk goes depth first.
        PPtrRemapTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(this);
        object->TransferRemapPPtrs(transfer);
    }
    return oldInstanceID;
}

// The set is not cleared: IDs already in it count as walked, and if the object's own ID is there
// nothing is followed. Otherwise that ID is collected too.
void CollectPPtrs(Object& object, std::set<SInt32>* collectedIDs)
{
    if (collectedIDs == nullptr)
        return;
    IDCollectorFunctor collector(collectedIDs);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
}

UInt64 TicksToNanoseconds(UInt64 ticks)
{
    // Read once: the timebase never changes while the process runs.
    static const std::pair<UInt64, UInt64> timebase = [] {
        uint32_t numer = 0;
        uint32_t denom = 0;
        if (!MonotonicClockTimebase(numer, denom) || denom == 0)
            return std::make_pair(UInt64(1), UInt64(1));
        return std::make_pair(UInt64(numer), UInt64(denom));
    }();
    // Multiplying first keeps the fraction: with a timebase of 125/3, 24 ticks give 3000 / 3 =
    // 1000, while dividing first would give 24 * 41 = 984. The 1/1 fallback returns ticks
    // unchanged.
    return ticks * timebase.first / timebase.second;
}
