#include "Runtime/Graphics/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    class BitWriter
    {
    public:
        explicit BitWriter(dynamic_array<UInt8>& data) : m_Data(data), m_Byte(0), m_Bit(0) {}
        void Write(UInt32 value, int bits)
        {
            int written = 0;
            while (written < bits)
            {
                const int n = std::min(8 - m_Bit, bits - written);
                const UInt32 part = (value >> written) & ((1u << n) - 1u);
                m_Data[m_Byte] = UInt8(m_Data[m_Byte] | (part << m_Bit));
                m_Bit += n;
                written += n;
                if (m_Bit == 8)
                {
                    ++m_Byte;
                    m_Bit = 0;
                }
            }
        }
    private:
        dynamic_array<UInt8>& m_Data;
        size_t m_Byte;
        int m_Bit;
    };

    class BitReader
    {
    public:
        BitReader(const dynamic_array<UInt8>& data, UInt64 firstBit)
            : m_Data(data), m_Byte(size_t(firstBit / 8)), m_Bit(int(firstBit % 8)) {}
        UInt32 Read(int bits)
        {
            UInt64 value = 0;
            int read = 0;
            while (read < bits)
            {
                const int n = std::min(8 - m_Bit, bits - read);
                value |= UInt64((m_Data[m_Byte] >> m_Bit) & ((1u << n) - 1u)) << read;
                m_Bit += n;
                read += n;
                if (m_Bit == 8)
                {
                    ++m_Byte;
                    m_Bit = 0;
                }
            }
            return UInt32(value);
        }
    private:
        const dynamic_array<UInt8>& m_Data;
        size_t m_Byte;
        int m_Bit;
    };

    UInt64 ByteCount(UInt64 items, UInt64 bitSize) { return (items * bitSize + 7) / 8; }

    void ResetData(dynamic_array<UInt8>& data, UInt64 bytes)
    {
        data.clear();
        data.resize_initialized(size_t(bytes), 0);
    }

    // 2^bits − 1 as a float, the quantisation scale.
    float MaxCode(int bits) { return float(double((UInt64(1) << bits) - 1)); }

    // Truncation toward zero; a product at or above 2^32 (t = 1 at 32 bits rounds up to
    // 2^32 as a float) saturates instead of leaving the unsigned range.
    UInt32 TruncateToCode(float value)
    {
        if (!(value > 0.0f))
            return 0;
        if (double(value) >= 4294967295.0)
            return 0xFFFFFFFFu;
        return UInt32(value);
    }

    template<class T>
    void PackIntsImpl(PackedIntVector& vector, const T* data, int count)
    {
        UInt32 largest = 0;
        for (int i = 0; i < count; ++i)
            largest = std::max<UInt32>(largest, UInt32(data[i]));
        int bitSize;
        if (largest == 0xFFFFFFFFu)
            bitSize = 32;
        else
            bitSize = int(std::ceil(std::log2(float(largest + 1u))));
        vector.m_NumItems = UInt32(std::max(count, 0));
        vector.m_BitSize = UInt8(bitSize);
        ResetData(vector.m_Data, ByteCount(vector.m_NumItems, UInt64(bitSize)));
        BitWriter writer(vector.m_Data);
        for (int i = 0; i < count; ++i)
            writer.Write(UInt32(data[i]), bitSize);
    }

    template<class T>
    bool UnpackIntsImpl(const PackedIntVector& vector, T* data, UInt32 count)
    {
        if (!vector.IsValid() || count > vector.m_NumItems)
            return false;
        BitReader reader(vector.m_Data, 0);
        for (UInt32 i = 0; i < count; ++i)
            data[i] = T(reader.Read(vector.m_BitSize));
        return true;
    }
}

void PackedFloatVector::PackFloats(const float* data, int itemCountInChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize)
{
    float smallest = std::numeric_limits<float>::infinity();
    float largest = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(reinterpret_cast<const UInt8*>(data) + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemCountInChunk; ++i)
        {
            if (chunk[i] < smallest)
                smallest = chunk[i];
            if (chunk[i] > largest)
                largest = chunk[i];
        }
    }
    m_Range = largest - smallest;
    m_Start = smallest;
    m_NumItems = UInt32(std::max(itemCountInChunk * chunkCount, 0));
    if (adjustBitSize && m_Range != 0.0f)
        bitSize += int(std::ceil(std::log2(m_Range)));
    bitSize = std::max(0, std::min(bitSize, 32));
    m_BitSize = UInt8(bitSize);
    ResetData(m_Data, ByteCount(m_NumItems, UInt64(bitSize)));

    const float scale = 1.0f / m_Range;
    const float maxCode = MaxCode(bitSize);
    BitWriter writer(m_Data);
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(reinterpret_cast<const UInt8*>(data) + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemCountInChunk; ++i)
        {
            float t = (chunk[i] - m_Start) * scale;
            // A NaN (zero range) stores code 0.
            if (!(t >= 0.0f))
                t = 0.0f;
            else if (t > 1.0f)
                t = 1.0f;
            writer.Write(TruncateToCode(t * maxCode), bitSize);
        }
    }
}

bool PackedFloatVector::IsValid() const
{
    return m_BitSize <= 32 && UInt64(m_Data.size()) >= ByteCount(m_NumItems, m_BitSize);
}

bool PackedFloatVector::UnpackFloats(float* data, int itemCountInChunk, int chunkStride, int start, int chunkCount) const
{
    if (!IsValid() || itemCountInChunk <= 0 || start < 0)
        return false;
    if (chunkCount == -1)
        chunkCount = int(m_NumItems / UInt32(itemCountInChunk));
    if (chunkCount < 0 || UInt64(start) + UInt64(chunkCount) * UInt64(itemCountInChunk) > m_NumItems)
        return false;
    const float inverseRange = 1.0f / m_Range;
    const float divisor = MaxCode(m_BitSize) * inverseRange;
    BitReader reader(m_Data, UInt64(start) * m_BitSize);
    for (int c = 0; c < chunkCount; ++c)
    {
        float* chunk = reinterpret_cast<float*>(reinterpret_cast<UInt8*>(data) + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemCountInChunk; ++i)
        {
            const UInt32 code = reader.Read(m_BitSize);
            // A zero range (or bit size 0) holds only the start value.
            chunk[i] = (m_Range == 0.0f || m_BitSize == 0) ? m_Start : float(code) / divisor + m_Start;
        }
    }
    return true;
}

void PackedIntVector::PackInts(const UInt32* data, int count) { PackIntsImpl(*this, data, count); }
void PackedIntVector::PackInts(const UInt16* data, int count) { PackIntsImpl(*this, data, count); }
bool PackedIntVector::UnpackInts(UInt32* data) const { return UnpackIntsImpl(*this, data, m_NumItems); }
bool PackedIntVector::UnpackInts(UInt16* data) const { return UnpackIntsImpl(*this, data, m_NumItems); }
bool PackedIntVector::UnpackInts(UInt32* data, UInt32 count) const { return UnpackIntsImpl(*this, data, count); }

bool PackedIntVector::IsValid() const
{
    return m_BitSize <= 32 && UInt64(m_Data.size()) >= ByteCount(m_NumItems, m_BitSize);
}

void PackedQuatVector::PackQuats(const float* quaternions, int count)
{
    m_NumItems = UInt32(std::max(count, 0));
    ResetData(m_Data, UInt64(m_NumItems) * 4);
    BitWriter writer(m_Data);
    for (int q = 0; q < count; ++q)
    {
        const float* c = quaternions + size_t(q) * 4;
        int largest = 0;
        float best = std::fabs(c[0]);
        for (int i = 1; i < 4; ++i)
            if (std::fabs(c[i]) > best)
            {
                best = std::fabs(c[i]);
                largest = i;
            }
        writer.Write(UInt32(largest + (c[largest] < 0.0f ? 4 : 0)), 3);
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            const float t = std::max(0.0f, std::min((c[i] + 1.0f) * 0.5f, 1.0f));
            writer.Write(TruncateToCode(t * MaxCode(bits)), bits);
        }
    }
}

bool PackedQuatVector::IsValid() const
{
    return UInt64(m_Data.size()) >= UInt64(m_NumItems) * 4;
}

bool PackedQuatVector::UnpackQuats(float* quaternions) const
{
    if (!IsValid())
        return false;
    BitReader reader(m_Data, 0);
    for (UInt32 q = 0; q < m_NumItems; ++q)
    {
        float* c = quaternions + size_t(q) * 4;
        const UInt32 header = reader.Read(3);
        const int largest = int(header & 3u);
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            const UInt32 code = reader.Read(bits);
            c[i] = float(double(code) / (double((1u << bits) - 1u) * 0.5) - 1.0);
            sum += c[i] * c[i];
        }
        // Damaged codes can sum above 1; the largest component is then 0, not NaN.
        c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if (header & 4u)
            c[largest] = -c[largest];
    }
    return true;
}
