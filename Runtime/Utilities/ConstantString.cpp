/*
 * Implements a string held in one tagged word: either the address of a common string, which is
 * never counted, or the address of an owned, reference-counted copy plus 1. Copies of an owned
 * string share its block and raise the count in the header before the text; the last release frees
 * it. create looks in the common list first and allocates only when nothing there matches. Runtime
 * initialisation fills that list and cleanup frees it; outside that span the empty string comes
 * from a static.
 */
#include "Runtime/Utilities/ConstantString.h"
#include <atomic>
#include <cstring>
#include <new>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    typedef std::atomic<uint32_t> Header;
    static_assert(sizeof(Header) == 4 && Header::is_always_lock_free, "the header is one lock-free 32-bit word");

    // The header's low 16 bits count the owners, the high 16 hold the memory label needed to free
    // the block.
    const uint32_t kCountMask = 0xFFFF;
    const size_t kHeaderSize = 4;

    dynamic_array<const char*>* gCommonStrings = nullptr;

    // Stands in for the empty common string before the list exists (names held by statics);
    // aligned so that bit 0 of its address is clear.
    alignas(16) const char kEmptyText[1] = "";

    // Undoes the tagging: for a block at 0x1000 the text starts at 0x1004 and the word is 0x1005,
    // so 0x1005 - 1 - 4 leads back to 0x1000.
    Header* HeaderOf(uintptr_t word)
    {
        return reinterpret_cast<Header*>(word - 1 - kHeaderSize);
    }

    uintptr_t EmptyWord()
    {
        const char* empty = gCommonStrings != nullptr ? (*gCommonStrings)[0] : kEmptyText;
        return reinterpret_cast<uintptr_t>(empty);
    }

    // Answers the word of a new owned copy, or 0 if memory ran out (already reported).
    uintptr_t AllocateOwnedCopy(const char* text, MemLabelId label)
    {
        const size_t length = std::strlen(text);
        // The 16-byte alignment puts the text on a multiple of 4, leaving bit 0 free for the owned
        // mark. "abc" takes 3 + 1 + 4 = 8 bytes.
        char* block = static_cast<char*>(MallocAlignedWithLabel(length + 1 + kHeaderSize, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
        if (block == nullptr)
            return 0;
        new (block) Header((uint32_t(label) << 16) + 1);
        std::memcpy(block + kHeaderSize, text, length + 1);
        return reinterpret_cast<uintptr_t>(block + kHeaderSize) + 1;
    }

    void InitializeCommonStrings()
    {
        void* list = MallocWithLabel(sizeof(dynamic_array<const char*>), kMemString, __FILE__, __LINE__);
        gCommonStrings = new (list) dynamic_array<const char*>(kMemDynamicArray);
        // The empty string has to stay first, since EmptyWord takes element 0.
        const char* const texts[] = {"", "TextMesh"};
        for (const char* text : texts)
        {
            const size_t size = std::strlen(text) + 1;
            // Aligned so that bit 0 of a common string's address is always clear.
            char* copy = static_cast<char*>(MallocAlignedWithLabel(size, 16, kMemStaticString, kAllocateOptionNone, __FILE__, __LINE__));
            std::memcpy(copy, text, size);
            gCommonStrings->push_back(copy);
        }
    }

    void CleanupCommonStrings()
    {
        if (gCommonStrings == nullptr)
            return;
        for (const char* text : *gCommonStrings)
            FreeWithLabel(const_cast<char*>(text), kMemStaticString);
        // The list was built with placement new, so its destructor has to be called by hand before
        // its memory goes.
        gCommonStrings->~dynamic_array<const char*>();
        FreeWithLabel(gCommonStrings, kMemString);
        // Sends EmptyWord back to the static text.
        gCommonStrings = nullptr;
    }

    int sCommonStringsRegistered = RegisterRuntimeInitializeAndCleanup(0, InitializeCommonStrings, CleanupCommonStrings);
}

dynamic_array<const char*>* GetCommonStrings()
{
    return gCommonStrings;
}

ConstantString::ConstantString()
    : m_Word(EmptyWord())
{
}

ConstantString::ConstantString(const ConstantString& other)
    : m_Word(0)
{
    assign_shared(other);
}

ConstantString& ConstantString::operator=(const ConstantString& other)
{
    // Assigning a string to itself must not get past this test: release could free the very text
    // about to be shared.
    if (this != &other && m_Word != other.m_Word)
    {
        release();
        assign_shared(other);
    }
    return *this;
}

ConstantString::~ConstantString()
{
    release();
}

// Overwrites m_Word without releasing it, so the caller must have given up the old string first.
void ConstantString::assign_shared(const ConstantString& other)
{
    if (!other.owns_string())
    {
        m_Word = other.m_Word;
        return;
    }
    Header& header = *HeaderOf(other.m_Word);
    uint32_t value = header.load(std::memory_order_relaxed);
    // A failed exchange reloads value, so the limit is tested again on the fresh count. With label
    // 5, 0x0005FFFF + 1 would become 0x00060000: label 6 and no owners.
    do
    {
        // A count at its 16-bit limit would carry into the label: take a copy of our own.
        if ((value & kCountMask) == kCountMask)
        {
            m_Word = AllocateOwnedCopy(other.c_str(), MemLabelId(value >> 16));
            if (m_Word == 0)
                m_Word = EmptyWord();
            return;
        }
    } while (!header.compare_exchange_weak(value, value + 1, std::memory_order_acq_rel, std::memory_order_relaxed));
    m_Word = other.m_Word;
}

void ConstantString::release()
{
    if (owns_string())
    {
        Header* header = HeaderOf(m_Word);
        const uint32_t previous = header->fetch_sub(1, std::memory_order_acq_rel);
        // fetch_sub answers the value before the decrement, so 1 means this was the last owner.
        // The label also comes from that value, as the header is destroyed before the free.
        if ((previous & kCountMask) == 1)
        {
            header->~Header();
            FreeWithLabel(header, MemLabelId(previous >> 16));
        }
    }
    m_Word = 0;
}

void ConstantString::create(const char* text, MemLabelId label)
{
    release();
    if (text == nullptr)
        text = "";
    // Once the list exists, "TextMesh" costs no allocation; created earlier, it gets an owned copy
    // like other text.
    if (gCommonStrings != nullptr)
    {
        for (const char* common : *gCommonStrings)
        {
            if (std::strcmp(common, text) == 0)
            {
                m_Word = reinterpret_cast<uintptr_t>(common);
                return;
            }
        }
    }
    else if (*text == '\0')
    {
        m_Word = EmptyWord();
        return;
    }
    m_Word = AllocateOwnedCopy(text, label);
    if (m_Word == 0)
        m_Word = EmptyWord(); // the memory manager has reported the failure
}
