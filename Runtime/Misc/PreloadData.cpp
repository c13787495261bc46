#include "Runtime/Misc/PreloadData.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(PreloadData)
IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

PreloadData::~PreloadData()
{
}

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Assets);
}
