/*
 * Turns typed values into bits and back through one set of Serialize overloads, with the direction
 * fixed at construction. Reader and writer must call the same overloads in the same order, because
 * the packer puts no type tags in the stream or the history. In delta mode an overload takes the
 * old value from the previous history, exchanges a bit and, where needed, the whole value, then
 * appends the outcome to the new history for the next message. A failed read clears m_Ok but later
 * calls still run, so the caller has to check IsOk; m_Changed is raised on the writing side alone.
 */
#include "Runtime/Network/BitstreamPacker.h"

#include <cmath>
#include <cstring>

using NetworkKit::BitStream;

BitstreamPacker::BitstreamPacker(BitStream& stream, bool reading)
    : m_Stream(stream), m_Reading(reading), m_Previous(nullptr), m_PreviousSize(0), m_ReadPosition(0),
      m_NewHistory(nullptr), m_WritePosition(0), m_Changed(false), m_Ok(true)
{
}

// An empty previous history counts as none: m_Previous stays null and old values read as zero. A
// null newHistory selects plain mode even when a previous history is given.
BitstreamPacker::BitstreamPacker(BitStream& stream, const std::vector<char>* previous, std::vector<char>* newHistory,
                                 bool reading)
    : m_Stream(stream), m_Reading(reading), m_Previous(previous != nullptr && !previous->empty() ? previous->data() : nullptr),
      m_PreviousSize(previous != nullptr ? previous->size() : 0), m_ReadPosition(0), m_NewHistory(newHistory),
      m_WritePosition(0), m_Changed(false), m_Ok(true)
{
    if (m_NewHistory != nullptr)
    {
        m_NewHistory->resize(m_PreviousSize);
    }
}

void BitstreamPacker::Serialize(bool& value)
{
    // A bool costs one bit either way, so the bit is the value itself and no flag precedes it. The
    // history serves to set m_Changed and to supply a value when the stream runs out.
    if (IsDelta())
    {
        UInt8 old = 0;
        ReadHistory(&old, 1);
        if (m_Reading)
        {
            bool bit = false;
            if (m_Stream.ReadBit(bit))
                value = bit;
            else
            {
                m_Ok = false;
                value = old != 0;
            }
        }
        else
        {
            m_Stream.WriteBit(value);
            if ((old != 0) != value)
                m_Changed = true;
        }
        // Recorded when reading as well as writing, one byte per bool, so that both ends find the
        // next message's old values at the same positions.
        const UInt8 stored = value ? 1 : 0;
        WriteHistory(&stored, 1);
        return;
    }
    if (m_Reading)
    {
        bool bit = false;
        if (m_Stream.ReadBit(bit))
            value = bit;
        else
            m_Ok = false;
    }
    else
    {
        m_Stream.WriteBit(value);
        m_Changed = true;
    }
}

namespace
{
    // The exact-comparison values: integer, byte, view ID.
    template<class T, class Write, class Read>
    void SerializeExact(BitstreamPacker& packer, BitStream& stream, bool reading, bool delta, T& value, T old,
                        bool& changed, bool& ok, Write write, Read read)
    {
        (void)packer;
        // Without a history the value goes out with no flag bit, and writing it counts as a
        // change.
        if (!delta)
        {
            if (reading)
            {
                T readValue = value;
                if (read(stream, readValue))
                    value = readValue;
                else
                    ok = false;
            }
            else
            {
                write(stream, value);
                changed = true;
            }
            return;
        }
        if (reading)
        {
            // A set flag means that the value follows. A clear one, or a failed read, gives the
            // old value, whatever the caller passed in.
            bool bit = false;
            if (!stream.ReadBit(bit))
            {
                ok = false;
                value = old;
            }
            else if (bit)
            {
                T readValue = value;
                if (read(stream, readValue))
                    value = readValue;
                else
                {
                    ok = false;
                    value = old;
                }
            }
            else
                value = old;
        }
        else if (value == old)
            stream.WriteBit(false);
        else
        {
            // With 7 in the history, a new 7 sends just a clear bit, while a 9 sends a set bit and
            // then the 9, and raises m_Changed.
            stream.WriteBit(true);
            write(stream, value);
            changed = true;
        }
    }
}

void BitstreamPacker::Serialize(UInt8& value)
{
    UInt8 old = 0;
    if (IsDelta())
        ReadHistory(&old, 1);
    SerializeExact(*this, m_Stream, m_Reading, IsDelta(), value, old, m_Changed, m_Ok,
                   [](BitStream& s, UInt8 v) { s.WriteUInt8(v); }, [](BitStream& s, UInt8& v) { return s.ReadUInt8(v); });
    // Stored after the exchange, since on the reading side the value is settled only then.
    if (IsDelta())
        WriteHistory(&value, 1);
}

void BitstreamPacker::Serialize(SInt32& value)
{
    SInt32 old = 0;
    if (IsDelta())
        ReadHistory(&old, 4);
    SerializeExact(*this, m_Stream, m_Reading, IsDelta(), value, old, m_Changed, m_Ok,
                   [](BitStream& s, SInt32 v) { s.WriteInt32(v); }, [](BitStream& s, SInt32& v) { return s.ReadInt32(v); });
    if (IsDelta())
        WriteHistory(&value, 4);
}

void BitstreamPacker::Serialize(NetworkViewID& value)
{
    NetworkViewID old;
    if (IsDelta())
        ReadHistory(&old, sizeof(NetworkViewID));
    // The stream carries the ID in the form its own Write and Read define, while the history keeps
    // the raw bytes of the object.
    SerializeExact(*this, m_Stream, m_Reading, IsDelta(), value, old, m_Changed, m_Ok,
                   [](BitStream& s, const NetworkViewID& v) { v.Write(s); },
                   [](BitStream& s, NetworkViewID& v) { return v.Read(s); });
    if (IsDelta())
        WriteHistory(&value, sizeof(NetworkViewID));
}

void BitstreamPacker::Serialize(float& value, float threshold)
{
    if (!IsDelta())
    {
        if (m_Reading)
        {
            float read = 0;
            if (m_Stream.ReadFloat(read))
                value = read;
            else
                m_Ok = false;
        }
        else
        {
            m_Stream.WriteFloat(value);
            m_Changed = true;
        }
        return;
    }
    float old = 0;
    ReadHistory(&old, 4);
    if (m_Reading)
    {
        bool bit = false;
        if (!m_Stream.ReadBit(bit))
        {
            m_Ok = false;
            value = old;
        }
        else if (bit)
        {
            float read = 0;
            if (m_Stream.ReadFloat(read))
                value = read;
            else
            {
                m_Ok = false;
                value = old;
            }
        }
        else
            value = old;
        // After a clear flag this is the old value, which matches what the writer keeps in its own
        // history.
        WriteHistory(&value, 4);
        return;
    }
    // Small steps must add up instead of being lost, so an unsent value does not replace the old
    // one in the history. With a threshold of 0.5 and 1.0 last sent, 1.3 sends a clear bit and the
    // history stays at 1.0; a following 1.6 differs by 0.6 and is sent.
    if (std::fabs(value - old) < threshold)
    {
        m_Stream.WriteBit(false);
        WriteHistory(&old, 4);
    }
    else
    {
        m_Stream.WriteBit(true);
        m_Stream.WriteFloat(value);
        WriteHistory(&value, 4);
        m_Changed = true;
    }
}

void BitstreamPacker::Serialize(Vector3f& value, float threshold)
{
    // The components are compared separately. With a positive threshold, a move along x alone
    // sends three flag bits and one float.
    Serialize(value.x, threshold);
    Serialize(value.y, threshold);
    Serialize(value.z, threshold);
}

void BitstreamPacker::Serialize(Quaternionf& value, float threshold)
{
    // Four independent floats, with no normalisation here: a receiver can hold a mix of new and
    // old components whose length is slightly off one.
    Serialize(value.x, threshold);
    Serialize(value.y, threshold);
    Serialize(value.z, threshold);
    Serialize(value.w, threshold);
}

void BitstreamPacker::Serialize(char* bytes, size_t length)
{
    if (!IsDelta())
    {
        if (m_Reading)
        {
            if (!m_Stream.ReadBytes(bytes, length))
                m_Ok = false;
        }
        else
        {
            m_Stream.WriteBytes(bytes, length);
            m_Changed = true;
        }
        return;
    }
    // History: a 4-byte length, then the bytes.
    UInt32 oldLength = 0;
    ReadHistory(&oldLength, 4);
    std::string old;
    if (m_Previous != nullptr && m_ReadPosition < m_PreviousSize)
    {
        // The recorded length is limited to what the history still holds, so a history that ends
        // early gives a shorter string rather than a read past its end.
        const size_t available = m_PreviousSize - m_ReadPosition;
        old.assign(m_Previous + m_ReadPosition, oldLength < available ? oldLength : available);
    }
    // Moves by the full recorded length even when the copy was cut; values after it then lie past
    // the end and read as zero.
    m_ReadPosition += oldLength;
    if (m_Reading)
    {
        bool bit = false;
        if (!m_Stream.ReadBit(bit))
            m_Ok = false;
        else if (bit)
        {
            if (!m_Stream.ReadBytes(bytes, length))
                m_Ok = false;
        }
        else
        {
            // An old string shorter than the buffer is padded with zeros, and a longer one is cut
            // to the buffer's length.
            std::memset(bytes, 0, length);
            std::memcpy(bytes, old.data(), old.size() < length ? old.size() : length);
        }
    }
    else
    {
        // Compared as zero-terminated text.
        const std::string now(bytes, strnlen(bytes, length));
        // c_str() ends the old text at its first zero, so bytes behind the terminator do not count
        // as a change. For the new text strnlen does the same and stays inside a buffer that has
        // no terminator.
        const std::string before(old.c_str());
        if (now == before)
            m_Stream.WriteBit(false);
        else
        {
            m_Stream.WriteBit(true);
            m_Stream.WriteBytes(bytes, length);
            m_Changed = true;
        }
    }
    // The length goes first because the next message needs it to step over these bytes, even if
    // its own string has another size.
    const UInt32 stored = UInt32(length);
    WriteHistory(&stored, 4);
    WriteHistory(bytes, length);
}
