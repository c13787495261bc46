/*
 * Stores bytes at the end of a block and reads them from a separate position, so data just written
 * can be read from its first byte without a rewind. The typed calls all go through ReadBuffer and
 * StoreBuffer and copy values in the machine's own byte order. A store that needs room moves the
 * data to a larger block, which the stream then owns.
 */
#include "Runtime/Physics/MemoryStream.h"

#include <cstring>
#include "Runtime/Memory/MemoryMacros.h"

namespace
{
    const uint64_t kGrowStep = 4096;
    const size_t kBlockAlignment = 16;

    uint8_t* AllocateBlock(uint64_t bytes)
    {
        if (bytes == 0 || bytes > uint64_t(SIZE_MAX))
            return nullptr;
        return static_cast<uint8_t*>(VIREO_MALLOC_ALIGNED(kMemPhysics, size_t(bytes), kBlockAlignment));
    }
}

MemoryStream::MemoryStream(void* block, uint64_t length)
    : m_Owned(block == nullptr),
      m_ReadPosition(0),
      m_Size(block != nullptr ? length : 0),
      m_Capacity(length),
      m_Data(static_cast<uint8_t*>(block))
{
    if (m_Owned)
    {
        m_Data = AllocateBlock(length);
        // A zero length also ends up here; the first store then allocates.
        if (m_Data == nullptr)
            m_Capacity = 0;
    }
}

MemoryStream::~MemoryStream()
{
    if (m_Owned && m_Data != nullptr)
        VIREO_FREE(kMemPhysics, m_Data);
}

bool MemoryStream::ReadBuffer(void* buffer, uint32_t size)
{
    // Testing size first keeps the subtraction from wrapping. With 10 bytes stored and position 8,
    // a read of 4 fails because 8 > 6, and the position stays.
    if (size > m_Size || m_ReadPosition > m_Size - size)
        return false;
    if (size != 0)
        std::memcpy(buffer, m_Data + m_ReadPosition, size);
    m_ReadPosition += size;
    return true;
}

template<class T>
T MemoryStream::ReadValue()
{
    T value;
    std::memset(&value, 0, sizeof(value));
    // A read past the end yields zero.
    if (!ReadBuffer(&value, uint32_t(sizeof(value))))
        std::memset(&value, 0, sizeof(value));
    return value;
}

uint8_t MemoryStream::ReadByte() { return ReadValue<uint8_t>(); }
uint16_t MemoryStream::ReadWord() { return ReadValue<uint16_t>(); }
uint32_t MemoryStream::ReadDword() { return ReadValue<uint32_t>(); }
float MemoryStream::ReadFloat() { return ReadValue<float>(); }
double MemoryStream::ReadDouble() { return ReadValue<double>(); }

bool MemoryStream::Grow(uint64_t bytes)
{
    // From capacity 0, storing 4 bytes gives 4096 and storing 10000 gives 20000.
    const uint64_t capacity = m_Capacity + (bytes <= kGrowStep ? kGrowStep : 2 * bytes);
    uint8_t* block = AllocateBlock(capacity);
    if (block == nullptr)
        return false;
    if (m_Size != 0)
        std::memcpy(block, m_Data, size_t(m_Size));
    // A caller's block is copied from but not freed.
    if (m_Owned && m_Data != nullptr)
        VIREO_FREE(kMemPhysics, m_Data);
    m_Data = block;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

// If growing fails, nothing is stored and GetSize stays the same. A caller's block starts full, so
// the first store replaces it before writing.
MemoryStream& MemoryStream::StoreBuffer(const void* buffer, uint32_t size)
{
    // A store that would exactly fill the block grows it as well.
    if (m_Size + size >= m_Capacity && !Grow(size))
        return *this;
    if (size != 0)
        std::memcpy(m_Data + m_Size, buffer, size);
    m_Size += size;
    return *this;
}

MemoryStream& MemoryStream::StoreByte(uint8_t value) { return StoreBuffer(&value, sizeof(value)); }
MemoryStream& MemoryStream::StoreWord(uint16_t value) { return StoreBuffer(&value, sizeof(value)); }
MemoryStream& MemoryStream::StoreDword(uint32_t value) { return StoreBuffer(&value, sizeof(value)); }
MemoryStream& MemoryStream::StoreFloat(float value) { return StoreBuffer(&value, sizeof(value)); }
MemoryStream& MemoryStream::StoreDouble(double value) { return StoreBuffer(&value, sizeof(value)); }
