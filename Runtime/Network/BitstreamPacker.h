#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/NetworkKit/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"

// Reads or writes a sequence of typed values on a bit stream. In delta mode every value is
// compared with the one the last message carried (kept in a history that is never sent): an
// unchanged value costs one bit, and floats count as unchanged while within their threshold
// of the last value sent. Plain mode sends every value whole.
class BitstreamPacker
{
public:
    // Plain mode.
    BitstreamPacker(NetworkKit::BitStream& stream, bool reading);
    // Delta mode against the previous history (may be empty); this message's history goes
    // into newHistory.
    BitstreamPacker(NetworkKit::BitStream& stream, const std::vector<char>* previous, std::vector<char>* newHistory,
                    bool reading);

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    NetworkKit::BitStream& GetStream() { return m_Stream; }

    void Serialize(bool& value);
    void Serialize(UInt8& value);
    void Serialize(SInt32& value);
    void Serialize(float& value, float threshold = 0.0f);
    void Serialize(Vector3f& value, float threshold = 0.0f);
    void Serialize(Quaternionf& value, float threshold = 0.0f);
    void Serialize(NetworkViewID& value);
    // A byte string whose length both sides know.
    void Serialize(char* bytes, size_t length);

private:
    bool IsDelta() const { return m_NewHistory != nullptr; }
    // Past the end of the previous history every value reads as zero; the position still moves.
    void ReadHistory(void* out, size_t size)
    {
        if (m_Previous != nullptr && m_ReadPosition + size <= m_PreviousSize)
            std::memcpy(out, m_Previous + m_ReadPosition, size);
        else
        {
            std::memset(out, 0, size);
            if (m_Previous != nullptr && m_ReadPosition < m_PreviousSize)
                std::memcpy(out, m_Previous + m_ReadPosition, m_PreviousSize - m_ReadPosition);
        }
        m_ReadPosition += size;
    }
    // The new history is appended to in order: its size is the write position.
    void WriteHistory(const void* in, size_t size)
    {
        // Byte by byte: the appends inline, where a range insert would not.
        const char* bytes = static_cast<const char*>(in);
        for (size_t i = 0; i < size; ++i)
            m_NewHistory->push_back(bytes[i]);
        m_WritePosition += size;
    }

    NetworkKit::BitStream& m_Stream;
    bool m_Reading;
    const char* m_Previous;
    size_t m_PreviousSize;
    size_t m_ReadPosition;
    std::vector<char>* m_NewHistory;
    size_t m_WritePosition;
    bool m_Changed;
    bool m_Ok;
};
