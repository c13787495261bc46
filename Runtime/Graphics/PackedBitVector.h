#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// Bit-packed number arrays for compressed meshes and animation clips. The numbers of one
// vector form one little-endian bit stream in m_Data: stream bit k is bit k mod 8 of byte
// k / 8, and every number is written from its least significant bit on, right after the
// previous one. All three layouts are serialized under the type name "PackedBitVector".
//
// Loaded vectors are untrusted: an unpack answers false, writing nothing, when the stored bit
// size exceeds 32 or the data is shorter than the items need.

// Floats quantised over [m_Start, m_Start + m_Range].
class PackedFloatVector
{
public:
    PackedFloatVector() : m_NumItems(0), m_Range(0.0f), m_Start(0.0f), m_BitSize(0) {}

    // itemCountInChunk floats at the start of each of chunkCount chunks, chunkStride bytes apart.
    void PackFloats(const float* data, int itemCountInChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize);
    // From stored item `start`; chunkCount -1 means m_NumItems / itemCountInChunk.
    bool UnpackFloats(float* data, int itemCountInChunk, int chunkStride, int start = 0, int chunkCount = -1) const;
    bool IsValid() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

    UInt32 m_NumItems;
    float m_Range;
    float m_Start;
    dynamic_array<UInt8> m_Data;
    UInt8 m_BitSize;
};

// Unsigned integers of one bit size.
class PackedIntVector
{
public:
    PackedIntVector() : m_NumItems(0), m_BitSize(0) {}

    void PackInts(const UInt32* data, int count);
    void PackInts(const UInt16* data, int count);
    // Writes m_NumItems values.
    bool UnpackInts(UInt32* data) const;
    bool UnpackInts(UInt16* data) const;
    // Writes the first count values (at most m_NumItems): readers of untrusted vectors take
    // only what their destination holds.
    bool UnpackInts(UInt32* data, UInt32 count) const;
    bool IsValid() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

    UInt32 m_NumItems;
    dynamic_array<UInt8> m_Data;
    UInt8 m_BitSize;
};

// Unit quaternions (x, y, z, w) in 32 bits each: a 3-bit header naming the largest component
// (plus 4 when it is negative), then the other three, 9 bits for the one after the largest
// and 10 bits for the others.
class PackedQuatVector
{
public:
    PackedQuatVector() : m_NumItems(0) {}

    // Four floats x, y, z, w per quaternion.
    void PackQuats(const float* quaternions, int count);
    bool UnpackQuats(float* quaternions) const;
    bool IsValid() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Align();
    }

    UInt32 m_NumItems;
    dynamic_array<UInt8> m_Data;
};
