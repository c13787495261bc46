#pragma once

#include <cstdint>

// The relative pointer member of every runtime record: a signed 32-bit offset from the member
// itself to its target (0 for null), then the layout's 4-byte cache word. The word cannot
// hold an address of this platform, so it is never written nor read (0 in every packed
// image): every access resolves member + offset, and records move as one block of bytes.
namespace motivo
{
    // Fatal, with a message: a target beyond a 32-bit offset would corrupt the record graph.
    [[noreturn]] void OffsetOutOfRange(const void* member, const void* target);

    template<class T>
    class OffsetPtr
    {
    public:
        OffsetPtr() : m_Offset(0), m_CacheWord(0) {}
        OffsetPtr(const OffsetPtr&) = delete;
        OffsetPtr& operator=(const OffsetPtr&) = delete;

        T* Get() const
        {
            return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(&m_Offset) + m_Offset);
        }
        T* operator->() const { return Get(); }
        T& operator[](uint32_t i) const { return Get()[i]; }
        void Set(T* target)
        {
            m_Offset = 0;
            if (target == nullptr)
                return;
            const int64_t distance = int64_t(reinterpret_cast<intptr_t>(target)) - int64_t(reinterpret_cast<intptr_t>(&m_Offset));
            if (distance == 0 || distance < INT32_MIN || distance > INT32_MAX)
                OffsetOutOfRange(&m_Offset, target);
            m_Offset = int32_t(distance);
        }
        bool IsNull() const { return m_Offset == 0; }
        int32_t GetOffset() const { return m_Offset; }

    private:
        int32_t m_Offset;
        uint32_t m_CacheWord;
    };
    static_assert(sizeof(OffsetPtr<int>) == 8 && alignof(OffsetPtr<int>) == 4, "offset and cache word");

    // A counted array reached through an offset pointer.
    template<class T>
    struct OffsetVector
    {
        uint32_t count;
        OffsetPtr<T> data;
        OffsetVector() : count(0) {}
        T* Begin() const { return data.Get(); }
    };
}
