#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/dynamic_array.h"

// A queue of trivially destructible elements in fixed blocks of BlockCount elements: pushed
// at the back, taken from the front, and an element stays where it was made until it is
// taken, so its address may be kept. Blocks emptied at the front or by clear are kept for
// the next pushes, up to a bound, instead of going back to the memory manager: a queue
// filled and drained over and over (one load after another) then allocates nothing.
// Not locked.
template<typename T, size_t BlockCount>
class ChunkedQueue
{
    static_assert(std::is_trivially_destructible<T>::value, "elements are dropped without a destructor");
    static_assert(BlockCount != 0 && (BlockCount & (BlockCount - 1)) == 0, "an index splits with a shift");

public:
    static const size_t kBlockCount = BlockCount;
    static const size_t kBlockBytes = BlockCount * sizeof(T);

    class iterator
    {
    public:
        typedef std::random_access_iterator_tag iterator_category;
        typedef T value_type;
        typedef ptrdiff_t difference_type;
        typedef T* pointer;
        typedef T& reference;

        iterator() : m_Queue(nullptr), m_Index(0) {}
        iterator(ChunkedQueue* queue, size_t index) : m_Queue(queue), m_Index(index) {}
        T& operator*() const { return (*m_Queue)[m_Index]; }
        T* operator->() const { return &(*m_Queue)[m_Index]; }
        T& operator[](difference_type n) const { return (*m_Queue)[size_t(difference_type(m_Index) + n)]; }
        iterator& operator++() { ++m_Index; return *this; }
        iterator operator++(int) { iterator old = *this; ++m_Index; return old; }
        iterator& operator--() { --m_Index; return *this; }
        iterator operator--(int) { iterator old = *this; --m_Index; return old; }
        iterator& operator+=(difference_type n) { m_Index = size_t(difference_type(m_Index) + n); return *this; }
        iterator& operator-=(difference_type n) { m_Index = size_t(difference_type(m_Index) - n); return *this; }
        iterator operator+(difference_type n) const { iterator moved = *this; return moved += n; }
        iterator operator-(difference_type n) const { iterator moved = *this; return moved -= n; }
        friend iterator operator+(difference_type n, const iterator& it) { return it + n; }
        difference_type operator-(const iterator& other) const { return difference_type(m_Index) - difference_type(other.m_Index); }
        bool operator==(const iterator& other) const { return m_Index == other.m_Index; }
        bool operator!=(const iterator& other) const { return m_Index != other.m_Index; }
        bool operator<(const iterator& other) const { return m_Index < other.m_Index; }
        bool operator>(const iterator& other) const { return m_Index > other.m_Index; }
        bool operator<=(const iterator& other) const { return m_Index <= other.m_Index; }
        bool operator>=(const iterator& other) const { return m_Index >= other.m_Index; }

    private:
        ChunkedQueue* m_Queue;
        size_t m_Index;
    };

    // At most spareLimit emptied blocks are kept.
    ChunkedQueue(MemLabelId label, size_t spareLimit)
        : m_Blocks(label), m_Spares(label), m_Label(label), m_SpareLimit(spareLimit), m_FirstBlock(0), m_Offset(0), m_Size(0)
    {
    }
    ~ChunkedQueue()
    {
        for (size_t i = m_FirstBlock; i < m_Blocks.size(); ++i)
            VIREO_FREE(m_Label, m_Blocks[i]);
        for (T* spare : m_Spares)
            VIREO_FREE(m_Label, spare);
    }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t spare_blocks() const { return m_Spares.size(); }

    T& operator[](size_t index)
    {
        const size_t at = m_Offset + index;
        return m_Blocks[m_FirstBlock + at / BlockCount][at % BlockCount];
    }
    T& front() { return m_Blocks[m_FirstBlock][m_Offset]; }
    T& back() { return (*this)[m_Size - 1]; }
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_Size); }

    // A new element at the back, its contents unset. Without memory for a block (the memory
    // manager has reported it) the caller still gets somewhere to write, and the queue does
    // not grow.
    T& push_back_uninitialized()
    {
        const size_t at = m_Offset + m_Size;
        if (at == (m_Blocks.size() - m_FirstBlock) * BlockCount && !AddBlock())
        {
            static thread_local T discarded;
            return discarded;
        }
        ++m_Size;
        return m_Blocks[m_FirstBlock + at / BlockCount][at % BlockCount];
    }

    void pop_front()
    {
        --m_Size;
        if (m_Size == 0)
        {
            clear();
            return;
        }
        if (++m_Offset == BlockCount)
        {
            m_Offset = 0;
            ReleaseBlock(m_Blocks[m_FirstBlock++]);
        }
    }

    void clear()
    {
        for (size_t i = m_FirstBlock; i < m_Blocks.size(); ++i)
            ReleaseBlock(m_Blocks[i]);
        m_Blocks.clear();
        m_FirstBlock = 0;
        m_Offset = 0;
        m_Size = 0;
    }

    // Calls f on every element, front to back, a block at a time.
    template<class Function>
    void for_each(Function f)
    {
        size_t left = m_Size;
        size_t start = m_Offset;
        for (size_t block = m_FirstBlock; left != 0; ++block)
        {
            T* elements = m_Blocks[block];
            const size_t end = start + left < BlockCount ? start + left : BlockCount;
            for (size_t i = start; i < end; ++i)
                f(elements[i]);
            left -= end - start;
            start = 0;
        }
    }

private:
    ChunkedQueue(const ChunkedQueue&) = delete;
    ChunkedQueue& operator=(const ChunkedQueue&) = delete;

    bool AddBlock()
    {
        // The slots of blocks already taken at the front are reused before the array grows.
        if (m_FirstBlock != 0 && m_Blocks.size() == m_Blocks.capacity())
        {
            const size_t live = m_Blocks.size() - m_FirstBlock;
            std::memmove(m_Blocks.data(), m_Blocks.data() + m_FirstBlock, live * sizeof(T*));
            m_Blocks.resize_uninitialized(live);
            m_FirstBlock = 0;
        }
        if (!MakeRoom(m_Blocks))
            return false;
        T* block;
        if (!m_Spares.empty())
        {
            block = m_Spares.back();
            m_Spares.pop_back();
        }
        else if ((block = static_cast<T*>(VIREO_MALLOC_ALIGNED(m_Label, kBlockBytes, alignof(T)))) == nullptr)
            return false;
        m_Blocks.push_back(block);
        return true;
    }

    static bool MakeRoom(dynamic_array<T*>& blocks)
    {
        return blocks.size() < blocks.capacity() || blocks.reserve(blocks.capacity() < 8 ? 8 : blocks.capacity() * 2);
    }

    void ReleaseBlock(T* block)
    {
        if (m_Spares.size() < m_SpareLimit && MakeRoom(m_Spares))
            m_Spares.push_back(block);
        else
            VIREO_FREE(m_Label, block);
    }

    dynamic_array<T*> m_Blocks;
    dynamic_array<T*> m_Spares;
    MemLabelId m_Label;
    size_t m_SpareLimit;
    // The front element is m_Blocks[m_FirstBlock][m_Offset]; blocks before m_FirstBlock are
    // released, their slots unused.
    size_t m_FirstBlock;
    size_t m_Offset;
    size_t m_Size;
};
