/*
 * Makes a checked runtime copy of the serialized bytes, dropping it again when the validator
 * refuses it.
 */
#include "Runtime/Animator/RuntimeBlock.h"

#include <cstring>
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Motivo/Allocator.h"

bool RuntimeBlock::Build(Validate* validate, const char*& failure)
{
    Release();
    failure = nullptr;
    // The failure text stays null here, which lets callers tell an absent block from one refused
    // with a reason.
    if (m_Bytes.empty())
        return false;
    m_Block = motivo::memory::RuntimeHeapAllocate(m_Bytes.size(), 16, kMemAnimation);
    std::memcpy(m_Block, m_Bytes.data(), m_Bytes.size());
    if (!validate(m_Block, m_Bytes.size(), failure))
    {
        Release();
        return false;
    }
    return true;
}

void RuntimeBlock::Release()
{
    motivo::memory::RuntimeHeapFree(m_Block);
    m_Block = nullptr;
}
