#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include "Runtime/Memory/MemoryMacros.h"

// The engine's growable array. It carries the memory label of its storage; the top bit of
// the capacity word marks storage the array does not own (it must neither free it nor grow
// it in place). Elements are moved with memcpy on growth, so T must be trivially
// relocatable (every engine type stored in one is). When storage cannot be had (the memory
// manager has reported it), the array keeps what it had and the operation adds nothing.
template<typename T, size_t Align = alignof(T)>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    explicit dynamic_array(MemLabelId label = kMemDynamicArray)
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0) {}

    dynamic_array(size_t count, const T& value, MemLabelId label = kMemDynamicArray)
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0)
    {
        resize_initialized(count, value);
    }

    // Wraps storage the array does not own.
    dynamic_array(T* data, size_t size, MemLabelId label)
        : m_Data(data), m_Label(label), m_Size(size), m_Capacity(size | kNotOwnedBit) {}

    dynamic_array(const dynamic_array& other)
        : m_Data(nullptr), m_Label(other.m_Label), m_Size(0), m_Capacity(0)
    {
        assign(other.begin(), other.end());
    }

    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }

    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            destroy();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    ~dynamic_array() { destroy(); }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemLabelId get_memory_label() const { return m_Label; }

    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

    void push_back(const T& value)
    {
        if (m_Size == capacity())
        {
            T copy(value); // value may live inside the storage that is about to move
            if (!grow(capacity() == 0 ? 1 : capacity() * 2))
                return;
            new (m_Data + m_Size) T(std::move(copy));
        }
        else
            new (m_Data + m_Size) T(value);
        ++m_Size;
    }

    T& push_back()
    {
        if (m_Size == capacity() && !grow(capacity() == 0 ? 1 : capacity() * 2))
        {
            // Without storage the caller still needs somewhere to write; what it writes is
            // dropped.
            static thread_local T discarded;
            discarded = T();
            return discarded;
        }
        new (m_Data + m_Size) T();
        return m_Data[m_Size++];
    }

    void pop_back() { m_Data[--m_Size].~T(); }

    bool reserve(size_t count)
    {
        return count <= capacity() || grow(count);
    }

    void resize_uninitialized(size_t count)
    {
        static_assert(std::is_trivially_destructible<T>::value, "resize_uninitialized needs a trivial type");
        if (reserve(count))
            m_Size = count;
    }

    void resize_initialized(size_t count, const T& value = T())
    {
        T copy(value); // value may live inside the storage that is about to move
        if (!reserve(count))
            return;
        for (size_t i = m_Size; i < count; ++i)
            new (m_Data + i) T(copy);
        for (size_t i = count; i < m_Size; ++i)
            m_Data[i].~T();
        m_Size = count;
    }

    // Cuts owned storage down to exactly the size, where the allocator can without moving
    // the elements; an empty array gives its storage back. Storage that cannot be resized
    // is kept as it is.
    void shrink_to_fit()
    {
        if (!owns_data() || capacity() == m_Size)
            return;
        if (m_Size == 0)
        {
            FreeWithLabel(m_Data, m_Label);
            m_Data = nullptr;
            m_Capacity = 0;
            return;
        }
        grow(m_Size);
    }

    void clear()
    {
        for (size_t i = 0; i < m_Size; ++i)
            m_Data[i].~T();
        m_Size = 0;
    }

    template<typename It>
    void assign(It first, It last)
    {
        clear();
        if (!reserve(size_t(last - first)))
            return;
        for (; first != last; ++first)
            new (m_Data + m_Size++) T(*first);
    }

    iterator erase(iterator position)
    {
        size_t index = size_t(position - m_Data);
        m_Data[index].~T();
        std::memmove(static_cast<void*>(m_Data + index), m_Data + index + 1, (m_Size - index - 1) * sizeof(T));
        --m_Size;
        return m_Data + index;
    }

    iterator insert(iterator position, const T& value)
    {
        size_t index = size_t(position - m_Data);
        T copy(value);
        if (m_Size == capacity() && !grow(capacity() == 0 ? 1 : capacity() * 2))
            return position;
        std::memmove(static_cast<void*>(m_Data + index + 1), m_Data + index, (m_Size - index) * sizeof(T));
        new (m_Data + index) T(std::move(copy));
        ++m_Size;
        return m_Data + index;
    }

    void swap(dynamic_array& other)
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    static const size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);

    bool grow(size_t newCapacity)
    {
        if (newCapacity > (kNotOwnedBit - 1) / sizeof(T))
            return false;
        T* fresh;
        if (owns_data())
        {
            fresh = static_cast<T*>(ReallocWithLabel(m_Data, newCapacity * sizeof(T), Align, m_Label,
                                                     kAllocateOptionNone, __FILE__, __LINE__));
            if (!fresh)
                return false;
        }
        else
        {
            fresh = static_cast<T*>(MallocAlignedWithLabel(newCapacity * sizeof(T), Align, m_Label,
                                                           kAllocateOptionNone, __FILE__, __LINE__));
            if (!fresh)
                return false;
            if (m_Size)
                std::memcpy(static_cast<void*>(fresh), m_Data, m_Size * sizeof(T));
        }
        m_Data = fresh;
        m_Capacity = newCapacity;
        return true;
    }

    void destroy()
    {
        clear();
        if (owns_data() && m_Data)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Capacity = 0;
    }

    T* m_Data;
    MemLabelId m_Label;
    size_t m_Size;
    size_t m_Capacity;
};
