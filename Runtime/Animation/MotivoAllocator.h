#pragma once

#include <cstddef>
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Serialize/SerializeTypes.h"

// The allocators of the state-machine runtime's flat data. A clip keeps its muscle data in a
// chained allocator, which frees only as a whole.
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

    // Over the engine's memory manager, under one label.
    class MotivoAllocator : public Allocator
    {
    public:
        explicit MotivoAllocator(MemLabelId label) : m_Label(label) {}
        void* Allocate(size_t size, size_t alignment) override;
        void Deallocate(void* pointer) override;
    private:
        MemLabelId m_Label;
    };

    // Carves allocations from a chain of large blocks; memory returns only through Release.
    class ChainedAllocator : public Allocator
    {
    public:
        explicit ChainedAllocator(UInt32 blockSize);
        ~ChainedAllocator() override;

        void* Allocate(size_t size, size_t alignment) override;
        void Deallocate(void*) override {}
        // The data start of a new block of at least byteCount bytes; null for 0.
        void* Reserve(size_t byteCount);
        void Release();

        // Introspection for tests and accounting.
        int GetBlockCount() const;
        size_t GetCurrentBlockCapacity() const;

    private:
        struct ChainedBlock
        {
            ChainedBlock* next;
            UInt8* dataStart;
            size_t capacity;
        };
        ChainedBlock* NewBlock(size_t capacity);

        ChainedBlock* m_FirstBlock;
        ChainedBlock* m_CurrentBlock;
        UInt8* m_Cursor;
        UInt32 m_BlockSize;
    };
}
}
