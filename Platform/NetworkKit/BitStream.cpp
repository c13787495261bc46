/*
 * Packs and unpacks fields of arbitrary bit length in one byte vector, with a write position and a
 * separate read position counted in bits. Most writers end in WriteBitsMSB and most readers in
 * ReadBitsMSB, which move whole bytes when the position is aligned and smaller pieces when it is
 * not. After a write the vector holds exactly the bytes that the written bits need, and the
 * aligned appends depend on that. Fields carry no type marks, so a reader must ask for them in the
 * order and widths they were written.
 */
#include "Platform/NetworkKit/BitStream.h"

#include <cstring>
#include "Platform/NetworkKit/NetworkKit.h"

namespace NetworkKit
{
void BitStream::Reset()
{
    m_Data.clear();
    m_BitsWritten = 0;
    m_ReadOffset = 0;
}

void BitStream::SetData(const uint8_t* data, size_t byteCount)
{
    m_Data.assign(data, data + byteCount);
    m_BitsWritten = byteCount * 8;
    m_ReadOffset = 0;
}

bool BitStream::IgnoreBits(size_t count)
{
    // Comparing with what is left, instead of adding to the offset, cannot overflow for a huge
    // count.
    if (count > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += count;
    return true;
}

void BitStream::WriteBitsMSB(uint64_t value, int count)
{
    // Whole bytes at once when the stream is aligned: the common case of the engine's fields.
    if ((m_BitsWritten & 7) == 0 && (count & 7) == 0)
    {
        for (int shift = count - 8; shift >= 0; shift -= 8)
            m_Data.push_back(uint8_t(value >> shift));
        m_BitsWritten += size_t(count);
        return;
    }
    if (count <= 0)
        return;
    // Otherwise as many bits at a time as the current byte has room for. Bytes past the
    // written bits are always zero, so each chunk is ORed in.
    const size_t needed = (m_BitsWritten + size_t(count) + 7) >> 3;
    if (m_Data.size() < needed)
        m_Data.resize(needed, 0);
    int remaining = count;
    while (remaining > 0)
    {
        // With 3 bits written and 10 to add, room is 5, so the upper 5 bits fill the first byte.
        // The lower 5 then go to the top of the next byte, shifted left by 3.
        const int room = 8 - int(m_BitsWritten & 7);
        const int take = remaining < room ? remaining : room;
        const uint32_t chunk = uint32_t(value >> (remaining - take)) & ((1u << take) - 1u);
        m_Data[m_BitsWritten >> 3] |= uint8_t(chunk << (room - take));
        m_BitsWritten += size_t(take);
        remaining -= take;
    }
}

void BitStream::WriteBitsLowByteFirst(uint32_t value, int count)
{
    int remaining = count;
    while (remaining >= 8)
    {
        // For value 0x1A5 and count 9, this writes 0xA5 as 8 bits and the code below writes the
        // remaining 1 as a single bit.
        WriteBitsMSB(value & 0xFFu, 8);
        value >>= 8;
        remaining -= 8;
    }
    if (remaining > 0)
        WriteBitsMSB(value & ((1u << remaining) - 1u), remaining);
}

void BitStream::WriteFloat(float value)
{
    uint32_t bits;
    // Copies the bit pattern of the float, so the reader gets back the identical value, NaN
    // payloads included.
    std::memcpy(&bits, &value, 4);
    WriteUInt32(bits);
}

void BitStream::WriteBytes(const void* data, size_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if ((m_BitsWritten & 7) == 0)
    {
        // Appending is right here because an aligned stream has no partly filled last byte.
        m_Data.insert(m_Data.end(), bytes, bytes + count);
        m_BitsWritten += count * 8;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        WriteBitsMSB(bytes[i], 8);
}

void BitStream::WriteBitsFrom(const uint8_t* data, size_t bitOffset, size_t bitCount)
{
    // A byte of the source at a time (the first and last may be partial).
    while (bitCount > 0)
    {
        const int used = int(bitOffset & 7);
        const int available = 8 - used;
        const int take = bitCount < size_t(available) ? int(bitCount) : available;
        // From bit offset 6 with 5 bits to copy, the first round takes the low 2 bits of byte 0.
        // The second takes the top 3 bits of byte 1.
        const uint32_t bits = (uint32_t(data[bitOffset >> 3]) >> (available - take)) & ((1u << take) - 1u);
        WriteBitsMSB(bits, take);
        bitOffset += size_t(take);
        bitCount -= size_t(take);
    }
}

void BitStream::WriteAddress(const SystemAddress& address)
{
    for (int i = 0; i < 4; ++i)
        WriteUInt8(uint8_t(~address.octets[i]));
    WriteUInt16(address.port);
}

void BitStream::WriteString(const std::string& text)
{
    // 4095 is also the largest number 12 bits can hold, so the length field and the bytes that
    // follow agree even for cut text.
    const size_t length = text.size() < size_t(kMaxEncodedStringBytes) ? text.size() : size_t(kMaxEncodedStringBytes);
    WriteBitsMSB(length, 12);
    WriteBytes(text.data(), length);
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadOffset >= m_BitsWritten)
        return false;
    // Bit 0 is the top bit of byte 0. Offset 10 therefore tests byte 1 with mask 0x20.
    bit = (m_Data[m_ReadOffset >> 3] & (0x80u >> (m_ReadOffset & 7))) != 0;
    ++m_ReadOffset;
    return true;
}

bool BitStream::ReadBitsMSB(uint64_t& value, int count)
{
    // With the whole count checked here, the reads below cannot run out halfway, which is why the
    // result of ReadBit is ignored.
    if (count < 0 || count > 64 || size_t(count) > GetNumberOfUnreadBits())
        return false;
    uint64_t result = 0;
    if ((m_ReadOffset & 7) == 0 && (count & 7) == 0)
    {
        for (int i = 0; i < count / 8; ++i)
            result = (result << 8) | m_Data[(m_ReadOffset >> 3) + size_t(i)];
        m_ReadOffset += size_t(count);
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            bool bit = false;
            ReadBit(bit);
            result = (result << 1) | (bit ? 1u : 0u);
        }
    }
    value = result;
    return true;
}

bool BitStream::ReadBitsLowByteFirst(uint32_t& value, int count)
{
    if (count < 0 || count > 32 || size_t(count) > GetNumberOfUnreadBits())
        return false;
    uint32_t result = 0;
    int shift = 0;
    int remaining = count;
    uint64_t part = 0;
    while (remaining >= 8)
    {
        ReadBitsMSB(part, 8);
        // Each byte lands 8 bits above the one before. Reading 0xA5 and then a single 1 bit gives
        // 0xA5 | 1 << 8, that is 0x1A5.
        result |= uint32_t(part) << shift;
        shift += 8;
        remaining -= 8;
    }
    if (remaining > 0)
    {
        ReadBitsMSB(part, remaining);
        result |= uint32_t(part) << shift;
    }
    value = result;
    return true;
}

bool BitStream::ReadUInt8(uint8_t& value)
{
    uint64_t v;
    if (!ReadBitsMSB(v, 8))
        return false;
    value = uint8_t(v);
    return true;
}

bool BitStream::ReadUInt16(uint16_t& value)
{
    uint64_t v;
    if (!ReadBitsMSB(v, 16))
        return false;
    value = uint16_t(v);
    return true;
}

bool BitStream::ReadUInt32(uint32_t& value)
{
    uint64_t v;
    if (!ReadBitsMSB(v, 32))
        return false;
    value = uint32_t(v);
    return true;
}

bool BitStream::ReadInt32(int32_t& value)
{
    uint32_t v;
    if (!ReadUInt32(v))
        return false;
    value = int32_t(v);
    return true;
}

bool BitStream::ReadUInt64(uint64_t& value)
{
    return ReadBitsMSB(value, 64);
}

bool BitStream::ReadFloat(float& value)
{
    uint32_t bits;
    if (!ReadUInt32(bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool BitStream::ReadBytes(void* out, size_t count)
{
    // Dividing the unread bits avoids the overflow that count * 8 could have for a large count.
    if (count > GetNumberOfUnreadBits() / 8)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(out);
    if ((m_ReadOffset & 7) == 0)
    {
        // A zero count at the end of the stream must not index the vector, as that element would
        // not exist.
        if (count != 0)
            std::memcpy(bytes, &m_Data[m_ReadOffset >> 3], count);
        m_ReadOffset += count * 8;
        return true;
    }
    for (size_t i = 0; i < count; ++i)
        ReadUInt8(bytes[i]);
    return true;
}

bool BitStream::ReadAddress(SystemAddress& address)
{
    // Four bytes and a 16-bit port make 48 bits. One check for all of them keeps a short stream
    // from being consumed in part.
    if (GetNumberOfUnreadBits() < 48)
        return false;
    SystemAddress read;
    for (int i = 0; i < 4; ++i)
    {
        uint8_t byte = 0;
        ReadUInt8(byte);
        read.octets[i] = uint8_t(~byte);
    }
    ReadUInt16(read.port);
    address = read;
    return true;
}

bool BitStream::ReadString(std::string& text)
{
    // The length may be readable while the text is not, so a failure puts the offset back in front
    // of the length.
    const size_t start = m_ReadOffset;
    uint64_t length = 0;
    if (!ReadBitsMSB(length, 12) || length > GetNumberOfUnreadBits() / 8)
    {
        m_ReadOffset = start;
        return false;
    }
    std::string read(size_t(length), '\0');
    ReadBytes(&read[0], size_t(length));
    text.swap(read);
    return true;
}
}
