#include "Runtime/BaseClasses/NamedObject.h"
#include <cstring>
#include <string>
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(NamedObject)
IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

NamedObject::~NamedObject()
{
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.create(name, GetMemoryLabel());
}

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::string name(m_Name.c_str());
    transfer.Transfer(name, "m_Name");
    if (transfer.IsReading())
        m_Name.create(name.c_str(), GetMemoryLabel());
}

// Derived asset classes transfer this part first, from their own translation units.
template void NamedObject::Transfer(BinaryWriteTransfer&);
template void NamedObject::Transfer(BinaryReadTransfer&);
template void NamedObject::Transfer(PPtrRemapTransfer&);
template void NamedObject::Transfer(TypeTreeTransfer&);
