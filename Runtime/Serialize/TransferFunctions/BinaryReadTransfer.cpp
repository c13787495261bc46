/*
 * Reads raw byte blobs and turns stored references into instance IDs. A blob takes two calls in
 * order, TransferTypeless for its size and then TransferTypelessData for its bytes; the pending
 * flag and offset carry the resource-image case from the first to the second.
 */
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include <atomic>

namespace
{
    std::atomic<LocalIdentifierToInstanceIDHook> gLocalIdentifierToInstanceID{nullptr};
}

void BinaryReadTransfer::SetLocalIdentifierToInstanceIDHook(LocalIdentifierToInstanceIDHook hook)
{
    gLocalIdentifierToInstanceID.store(hook, std::memory_order_release);
}

void BinaryReadTransfer::TransferTypeless(unsigned* byteSize, const char* /*name*/, int /*metaFlags*/)
{
    *byteSize = Read4();
    m_HasPendingResource = m_Cache.GetActiveResourceImage() != nullptr;
    if (m_HasPendingResource)
    {
        m_PendingResourceOffset = Read4();
        return;
    }
    // A size that runs past the range becomes 0, so the second call returns without reading or
    // aligning.
    if (*byteSize != 0 && !m_Cache.CheckBounds(m_Cache.GetPosition(), *byteSize))
        *byteSize = 0;
}

void BinaryReadTransfer::TransferTypelessData(unsigned byteSize, void* data, int /*metaFlags*/)
{
    if (m_HasPendingResource)
    {
        m_HasPendingResource = false;
        const UInt8* source = byteSize != 0 ? m_Cache.ResolveResourceImage(m_PendingResourceOffset, byteSize) : nullptr;
        // The image serves one blob and is cleared even when the range did not resolve, in which
        // case the destination gets zeros.
        m_Cache.ClearActiveResourceImage();
        if (data != nullptr && byteSize != 0)
        {
            if (source != nullptr)
                std::memcpy(data, source, byteSize);
            else
                std::memset(data, 0, byteSize);
        }
        return;
    }
    if (byteSize == 0)
        return;
    if (data != nullptr)
        ReadBytes(data, byteSize);
    else
        m_Cache.Skip(byteSize);
    // Skips the writer's padding: 5 bytes from an aligned start are followed by 3.
    m_Cache.Align4();
}

SInt32 BinaryReadTransfer::StoredIdentifierToInstanceID(SInt32 fileID, SInt32 pathID)
{
    LocalIdentifier identifier;
    identifier.fileID = fileID;
    identifier.pathID = pathID;
    if (LocalIdentifierToInstanceIDHook hook = gLocalIdentifierToInstanceID.load(std::memory_order_acquire))
        return hook(identifier);
    return identifier.pathID;
}
