#pragma once

// An object's binary serialization in memory, for the round-trip tests of every area.
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

inline std::vector<UInt8> WriteObjectBytes(Object& object)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(writer);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// True when the read consumed every byte.
inline bool ReadObjectBytes(Object& object, const std::vector<UInt8>& bytes)
{
    MemoryCacheReader reader(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    object.TransferRead(transfer);
    return transfer.GetCachedReader().End() == bytes.size();
}
