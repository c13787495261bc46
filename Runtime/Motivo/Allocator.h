#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include "Runtime/Memory/MemLabel.h"

// The allocators of the state-machine runtime. Records link separate allocations through
// 32-bit offsets, so every block the runtime's allocators hand out comes from one heap inside
// one reserved address range smaller than 2 GiB (large blocks of the system heap are mapped
// far away from small ones).
namespace motivo
{
namespace memory
{
    class Allocator
    {
    public:
        virtual ~Allocator() {}
        // Rounds value up to a multiple of alignment (a power of two).
        virtual size_t AlignAddress(size_t value, size_t alignment) const;
        virtual void* Allocate(size_t size, size_t alignment) = 0;
        virtual void Deallocate(void* pointer) = 0;
        // Accounting hook of the runtime; nothing keeps the notes.
        virtual void NoteAllocation(size_t size, size_t count, size_t alignment, const char* description, const char* file, int line);
    };

    // The runtime heap: one range reserved at first use, served by one locked heap. Out of
    // memory is fatal. Null is accepted by Free.
    void* RuntimeHeapAllocate(size_t size, size_t alignment, MemLabelId label);
    void RuntimeHeapFree(void* pointer);
    bool RuntimeHeapContains(const void* pointer);

    // Over the runtime heap, under one label; never answers null.
    class MotivoAllocator : public Allocator
    {
    public:
        explicit MotivoAllocator(MemLabelId label) : m_Reserved(0), m_Label(label) {}
        void* Allocate(size_t size, size_t alignment) override;
        void Deallocate(void* pointer) override;
        MemLabelId GetLabel() const { return m_Label; }
    private:
        uint32_t m_Reserved;
        MemLabelId m_Label;
    };

    // Over a caller's buffer: consecutive aligned pieces, never freed.
    class InPlaceAllocator : public Allocator
    {
    public:
        InPlaceAllocator(void* buffer, size_t capacity)
            : m_Cursor(static_cast<uint8_t*>(buffer)), m_Base(static_cast<uint8_t*>(buffer)), m_Capacity(capacity) {}
        void* Allocate(size_t size, size_t alignment) override;
        void Deallocate(void*) override {}
        size_t GetUsed() const { return size_t(m_Cursor - m_Base); }
    private:
        uint8_t* m_Cursor;
        uint8_t* m_Base;
        size_t m_Capacity;
    };

    // Carves allocations from a chain of chunks of the runtime heap; memory returns only
    // through Release.
    class ChainedAllocator : public Allocator
    {
    public:
        explicit ChainedAllocator(uint32_t blockSize);
        ~ChainedAllocator() override;

        void* Allocate(size_t size, size_t alignment) override;
        void Deallocate(void*) override {}
        // The data start of a new block of at least byteCount bytes; null for 0.
        void* Reserve(size_t byteCount);
        void Release();

        int GetBlockCount() const;
        size_t GetCurrentBlockCapacity() const;

    private:
        struct ChainedBlock
        {
            ChainedBlock* next;
            uint8_t* dataStart;
            size_t capacity;
        };
        ChainedBlock* NewBlock(size_t capacity);

        ChainedBlock* m_FirstBlock;
        ChainedBlock* m_CurrentBlock;
        uint8_t* m_Cursor;
        uint32_t m_BlockSize;
    };

    // The allocation families: note, allocate, then initialise. A record is value-initialised
    // (zero for plain records); an array is left as it comes, and a count of 0 answers null
    // without a note or an allocation. The note keeps the alignment asked for; the memory is
    // at least as aligned as the type needs (records holding 8-byte pointers).
    template<class T>
    size_t AlignmentFor(size_t alignment)
    {
        return alignment < alignof(T) ? alignof(T) : alignment;
    }
    template<class T>
    T* AllocateRecord(Allocator& allocator, size_t alignment = alignof(T))
    {
        allocator.NoteAllocation(sizeof(T), 1, alignment, "unknow", nullptr, 0);
        void* memory = allocator.Allocate(sizeof(T), AlignmentFor<T>(alignment));
        return memory != nullptr ? new (memory) T() : nullptr;
    }
    template<class T>
    T* AllocateArray(Allocator& allocator, uint32_t count, size_t alignment = alignof(T))
    {
        if (count == 0)
            return nullptr;
        allocator.NoteAllocation(sizeof(T) * count, count, alignment, "unknow", nullptr, 0);
        return static_cast<T*>(allocator.Allocate(sizeof(T) * count, AlignmentFor<T>(alignment)));
    }
    // As AllocateArray, every element zero.
    template<class T>
    T* AllocateZeroArray(Allocator& allocator, uint32_t count, size_t alignment = alignof(T))
    {
        T* items = AllocateArray<T>(allocator, count, alignment);
        if (items != nullptr)
            for (uint32_t i = 0; i < count; ++i)
                new (items + i) T();
        return items;
    }
    template<class T>
    void Free(Allocator& allocator, T* pointer)
    {
        if (pointer != nullptr)
            allocator.Deallocate(pointer);
    }
}
}
