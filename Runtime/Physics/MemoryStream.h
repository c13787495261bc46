#pragma once

#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKit.h"

// The in-memory byte stream cooked collision data passes through between the kit's cooking and
// its mesh creation: over a caller's filled block, or over a block of its own that grows as it
// is written. Reads stop at the stream's size, never at the block's end: a caller's block is
// all data, an own block only holds the bytes written so far.
class MemoryStream : public PhysicsKit::Stream
{
public:
    // With a block, the stream reads the caller-owned block's length bytes (its size is length)
    // and a store appends after them, in a block of its own; without one it allocates length
    // bytes of its own and its size is 0.
    MemoryStream(void* block, uint64_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t ReadByte() override;
    uint16_t ReadWord() override;
    uint32_t ReadDword() override;
    float ReadFloat() override;
    double ReadDouble() override;
    bool ReadBuffer(void* buffer, uint32_t size) override;
    MemoryStream& StoreByte(uint8_t value) override;
    MemoryStream& StoreWord(uint16_t value) override;
    MemoryStream& StoreDword(uint32_t value) override;
    MemoryStream& StoreFloat(float value) override;
    MemoryStream& StoreDouble(double value) override;
    MemoryStream& StoreBuffer(const void* buffer, uint32_t size) override;

    bool IsOwned() const { return m_Owned; }
    uint64_t GetReadPosition() const { return m_ReadPosition; }
    uint64_t GetSize() const { return m_Size; }
    uint64_t GetCapacity() const { return m_Capacity; }
    const uint8_t* GetData() const { return m_Data; }

private:
    template<class T> T ReadValue();
    bool Grow(uint64_t bytes);

    bool m_Owned;
    uint64_t m_ReadPosition;
    uint64_t m_Size;
    uint64_t m_Capacity;
    uint8_t* m_Data;
};
