/*
 * Writes blobs and serialized-file references in the form BinaryReadTransfer reads back, with one
 * process-wide hook choosing the identifier pair for a reference.
 */
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include <atomic>

namespace
{
    std::atomic<InstanceIDToLocalIdentifierHook> gInstanceIDToLocalIdentifier{nullptr};
}

BinaryWriteTransfer::BinaryWriteTransfer(int options)
    : TransferBase(options), m_Reserved(0), m_TargetPlatform(-2), m_UserData(nullptr)
{
}

void BinaryWriteTransfer::SetInstanceIDToLocalIdentifierHook(InstanceIDToLocalIdentifierHook hook)
{
    gInstanceIDToLocalIdentifier.store(hook, std::memory_order_release);
}

InstanceIDToLocalIdentifierHook BinaryWriteTransfer::GetInstanceIDToLocalIdentifierHook()
{
    return gInstanceIDToLocalIdentifier.load(std::memory_order_acquire);
}

void BinaryWriteTransfer::TransferTypeless(unsigned* byteSize, const char* /*name*/, int /*metaFlags*/)
{
    const SInt32 size = SInt32(*byteSize);
    m_Cache.WriteValue(size);
}

void BinaryWriteTransfer::TransferTypelessData(unsigned byteSize, void* data, int /*metaFlags*/)
{
    // An empty blob is its size alone; the reader also returns before aligning, which keeps both
    // at the same position.
    if (byteSize == 0)
        return;
    m_Cache.Write(data, byteSize);
    m_Cache.Align4();
}

void BinaryWriteTransfer::WriteStoredIdentifier(SInt32 instanceID)
{
    // Without a hook, instance ID 42 is stored as file ID 0 and path ID 42, and a reader without a
    // hook takes the path ID.
    LocalIdentifier identifier = {0, instanceID};
    if (InstanceIDToLocalIdentifierHook hook = gInstanceIDToLocalIdentifier.load(std::memory_order_acquire))
        identifier = hook(instanceID);
    m_Cache.WriteValue(PackIdentifiers(identifier.fileID, identifier.pathID));
}
