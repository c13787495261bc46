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

    ~BitstreamPacker() { FinishHistory(); }
    BitstreamPacker(const BitstreamPacker&) = delete;
    BitstreamPacker& operator=(const BitstreamPacker&) = delete;

    // Cuts the new history to the values written; done at the latest when the packer goes.
    void FinishHistory()
    {
        if (m_NewHistory != nullptr && m_NewHistory->size() != m_WritePosition)
            m_NewHistory->resize(m_WritePosition);
    }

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
    // The new history starts as long as the previous one and is written in place; it is cut to
    // what was written when the packing ends.
    void WriteHistory(const void* in, size_t size)
    {
        if (m_WritePosition + size > m_NewHistory->size())
            m_NewHistory->resize(m_WritePosition + size);
        std::memcpy(m_NewHistory->data() + m_WritePosition, in, size);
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
