/*
 * Stores a package's bytes and, by prototype name, private copies of linked data. Only the package
 * bytes are serialized; linked data lives as long as the archive. A prototype's block is written
 * once and not replaced, so a pointer from GetLinkedData stays valid until the archive is
 * destroyed.
 */
#include "Runtime/Graphics/SubstanceArchive.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(SubstanceArchive)
IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

SubstanceArchive::SubstanceArchive(MemLabelId label) : NamedObject(label), m_Pushed(false) {}

SubstanceArchive::~SubstanceArchive()
{
    // The blocks come from posix_memalign, so they are released with free.
    for (auto& entry : m_LinkedData)
        std::free(entry.second.data);
}

template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.Align();
}

// Transfer is defined in this source file, so each transfer type used elsewhere needs its
// instantiation here.
template void SubstanceArchive::Transfer(BinaryWriteTransfer&);
template void SubstanceArchive::Transfer(BinaryReadTransfer&);
template void SubstanceArchive::Transfer(PPtrRemapTransfer&);
template void SubstanceArchive::Transfer(TypeTreeTransfer&);

bool SubstanceArchive::HasLinkedData(const std::string& prototype) const
{
    return m_LinkedData.count(prototype) != 0;
}

const void* SubstanceArchive::GetLinkedData(const std::string& prototype, size_t* size) const
{
    auto it = m_LinkedData.find(prototype);
    if (it == m_LinkedData.end())
        return nullptr;
    if (size)
        *size = it->second.size;
    return it->second.data;
}

bool SubstanceArchive::SaveLinkedData(const std::string& prototype, const void* data, size_t size)
{
    if (HasLinkedData(prototype))
    {
        WarningStringObject("Trying to save linked substance data to a package that already has it", this);
        return false;
    }
    void* block = nullptr;
    // Size zero is refused before allocating, since posix_memalign may then give either null or a
    // unique pointer. A stored block is thus never empty.
    if (size == 0 || posix_memalign(&block, 32, size) != 0 || block == nullptr)
    {
        WarningStringObject("Could not allocate memory for a Substance package linked data", this);
        return false;
    }
    std::memcpy(block, data, size);
    m_LinkedData[prototype] = {block, size};
    return true;
}
