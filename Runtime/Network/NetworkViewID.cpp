/*
 * Packs a view ID into 16 or 32 bits and unpacks it again. Leading flag bits, two in the short
 * form and three in the long one, give the size and the kind of ID, so Write and Read must change
 * together. IsEncodable repeats the outer limits of Write and lets a caller test an ID first,
 * since Write reports no failure.
 */
#include "Runtime/Network/NetworkViewID.h"

#include "Runtime/Utilities/Word.h"

using NetworkKit::BitStream;

bool NetworkViewID::IsEncodable() const
{
    if (m_Type == kSceneID)
        return m_ID < 16384 && m_LevelPrefix < 32768;
    return m_ID < 536870912u;
}

void NetworkViewID::Write(BitStream& stream) const
{
    if (m_Type == kSceneID)
    {
        // Level prefix 3 with ID 500 fits 16 bits: two flags, 4 and 10. ID 1024 takes 32: three
        // flags, 15 and 14.
        if (m_ID < 1024 && m_LevelPrefix < 16)
        {
            stream.WriteBit(false);
            stream.WriteBit(false);
            stream.WriteBitsLowByteFirst(m_LevelPrefix, 4);
            stream.WriteBitsLowByteFirst(m_ID, 10);
        }
        else if (m_ID < 16384 && m_LevelPrefix < 32768)
        {
            stream.WriteBit(true);
            stream.WriteBit(false);
            stream.WriteBit(false);
            stream.WriteBitsLowByteFirst(m_LevelPrefix, 15);
            stream.WriteBitsLowByteFirst(m_ID, 14);
        }
    }
    else if (m_ID < 16384)
    {
        stream.WriteBit(false);
        stream.WriteBit(true);
        stream.WriteBitsLowByteFirst(m_ID, 14);
    }
    else if (m_ID < 536870912u)
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(true);
        stream.WriteBitsLowByteFirst(m_ID, 29);
    }
}

bool NetworkViewID::Read(BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    const size_t start = stream.GetReadOffset();
    bool a = false, b = false, c = false;
    stream.ReadBit(a);
    int form = 16;
    if (a)
    {
        stream.ReadBit(b);
        form = b ? 64 : 32;
        // Two flag bits are already read, so 30 remain of a 32-bit ID. On a shortage the offset
        // goes back to the start, leaving the stream as it was found.
        if (stream.GetNumberOfUnreadBits() < size_t(form == 64 ? 62 : 30))
        {
            stream.SetReadOffset(start);
            return false;
        }
    }
    stream.ReadBit(c);
    if (form == 64)
    {
        // The reserved form: nothing more is read.
        m_Type = c ? kAllocatedID : kSceneID;
        return true;
    }
    UInt32 prefix = 0, id = 0;
    if (c)
        stream.ReadBitsLowByteFirst(id, form == 32 ? 29 : 14);
    else
    {
        stream.ReadBitsLowByteFirst(prefix, form == 32 ? 15 : 4);
        stream.ReadBitsLowByteFirst(id, form == 32 ? 14 : 10);
    }
    m_LevelPrefix = prefix;
    m_ID = id;
    m_Type = c ? kAllocatedID : kSceneID;
    return true;
}

std::string NetworkViewID::ToString() const
{
    if (m_Type == kSceneID)
        return FormatString("SceneID: %lu Level Prefix: %lu", static_cast<unsigned long>(m_ID),
                            static_cast<unsigned long>(m_LevelPrefix));
    return FormatString("AllocatedID: %ld", static_cast<long>(static_cast<SInt32>(m_ID)));
}
