#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Serialize/SerializeTypes.h"

// A constant block as a file holds it (bytes) and its checked runtime copy: 16-aligned, on
// the runtime heap, present only while the check of its kind accepts it.
class RuntimeBlock
{
public:
    typedef bool Validate(const void* block, size_t size, const char*& failure);

    RuntimeBlock() {}
    ~RuntimeBlock() { Release(); }
    RuntimeBlock(const RuntimeBlock&) = delete;
    RuntimeBlock& operator=(const RuntimeBlock&) = delete;

    std::vector<UInt8>& GetBytes() { return m_Bytes; }
    const std::vector<UInt8>& GetBytes() const { return m_Bytes; }
    // Copies and checks the bytes; false (no runtime copy) with the check's reason.
    bool Build(Validate* validate, const char*& failure);
    void Release();
    const void* Get() const { return m_Block; }

private:
    std::vector<UInt8> m_Bytes;
    void* m_Block = nullptr;
};
