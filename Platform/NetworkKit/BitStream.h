#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NetworkKit
{
struct SystemAddress;

// Longest string the string encoding carries, in UTF-8 bytes.
enum { kMaxEncodedStringBytes = 4095 };

// A growable stream of bits, packed most significant bit first within each byte, with no
// alignment between fields. Multi-byte integers and floats travel big-endian. Every read
// checks the bits that remain and answers false, leaving its output untouched, when they
// do not suffice.
class BitStream
{
public:
    BitStream() : m_BitsWritten(0), m_ReadOffset(0) {}
    // A copy of the bytes, all of them unread.
    BitStream(const uint8_t* data, size_t byteCount) { SetData(data, byteCount); }

    void Reset();
    void SetData(const uint8_t* data, size_t byteCount);
    void ResetReadPointer() { m_ReadOffset = 0; }
    void SetReadOffset(size_t bit) { m_ReadOffset = bit <= m_BitsWritten ? bit : m_BitsWritten; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    size_t GetNumberOfBitsUsed() const { return m_BitsWritten; }
    size_t GetNumberOfBytesUsed() const { return (m_BitsWritten + 7) / 8; }
    size_t GetNumberOfUnreadBits() const { return m_BitsWritten - m_ReadOffset; }
    const uint8_t* GetData() const { return m_Data.data(); }
    // Skips bits; false (nothing skipped) past the end.
    bool IgnoreBits(size_t count);

    void WriteBit(bool bit)
    {
        const size_t byte = m_BitsWritten >> 3;
        if (byte >= m_Data.size())
            m_Data.push_back(0);
        if (bit)
            m_Data[byte] |= uint8_t(0x80u >> (m_BitsWritten & 7));
        ++m_BitsWritten;
    }
    // The low count bits of value, the most significant of them first (count at most 64).
    void WriteBitsMSB(uint64_t value, int count);
    // The value's bytes least significant first: each whole byte as 8 bits, then the n mod 8
    // low bits of the last byte, the most significant of those first.
    void WriteBitsLowByteFirst(uint32_t value, int count);
    void WriteUInt8(uint8_t value) { WriteBitsMSB(value, 8); }
    void WriteUInt16(uint16_t value) { WriteBitsMSB(value, 16); }
    void WriteUInt32(uint32_t value) { WriteBitsMSB(value, 32); }
    void WriteInt32(int32_t value) { WriteBitsMSB(uint32_t(value), 32); }
    void WriteUInt64(uint64_t value) { WriteBitsMSB(value, 64); }
    void WriteFloat(float value);
    void WriteBytes(const void* data, size_t count);
    // Whole bits of another stream.
    void WriteBitsFrom(const uint8_t* data, size_t bitOffset, size_t bitCount);
    // The four address bytes in dotted order, each inverted, then the port.
    void WriteAddress(const SystemAddress& address);
    // The UTF-8 bytes, at most kMaxEncodedStringBytes of them (longer text is cut), behind a
    // 12-bit length.
    void WriteString(const std::string& text);

    bool ReadBit(bool& bit);
    bool ReadBitsMSB(uint64_t& value, int count);
    bool ReadBitsLowByteFirst(uint32_t& value, int count);
    bool ReadUInt8(uint8_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadInt32(int32_t& value);
    bool ReadUInt64(uint64_t& value);
    bool ReadFloat(float& value);
    bool ReadBytes(void* out, size_t count);
    bool ReadAddress(SystemAddress& address);
    bool ReadString(std::string& text);

private:
    std::vector<uint8_t> m_Data;
    size_t m_BitsWritten;
    size_t m_ReadOffset;
};
}
