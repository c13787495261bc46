#pragma once

#include <cstdint>
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Utilities/dynamic_array.h"

// An object name in one word. Bit 0 clear: the word is the address of a common string, shared
// by the whole process and never freed. Bit 0 set: the word minus 1 is the text of an owned,
// reference-counted copy; the copy's block is a 32-bit header (low 16 bits the count, high 16
// bits the label it was allocated with) followed by the text and its zero byte. The count
// changes only atomically, so holders on different threads may release concurrently.
class ConstantString
{
public:
    // Refers to the first common string, the empty text.
    ConstantString();
    // Shares the other's text: an owned copy gains a reference.
    ConstantString(const ConstantString& other);
    ConstantString& operator=(const ConstantString& other);
    ~ConstantString();

    // Refers to the common string equal to text if there is one, else to a new owned copy
    // allocated under label (the owning object's label).
    void create(const char* text, MemLabelId label);

    const char* c_str() const { return reinterpret_cast<const char*>(m_Word & ~uintptr_t(1)); }
    bool owns_string() const { return (m_Word & 1) != 0; }

private:
    void release();
    void assign_shared(const ConstantString& other);

    uintptr_t m_Word;
};

// The common strings, in order: the empty text, then "TextMesh". Null outside the span between
// the runtime initialisation and the engine's clean-up.
dynamic_array<const char*>* GetCommonStrings();
