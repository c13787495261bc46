/*
 * Hands each object reference to the functor together with the meta flags gathered on a stack; the
 * functor must be set before the walk.
 */
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

PPtrRemapTransfer::PPtrRemapTransfer(int options, bool writeBack)
    : TransferBase(options), m_GenerateIDFunctor(nullptr), m_CachedMetaFlags(0), m_WriteBack(writeBack)
{
    m_MetaFlags.reserve(4);
    m_MetaFlags.push_back(0);
}

void PPtrRemapTransfer::PushMetaFlag(int flags)
{
    // Each entry holds the union of all flags below it: pushing 1 and then 4 stores 1 and 5, and
    // one pop returns to 1.
    m_CachedMetaFlags |= flags;
    m_MetaFlags.push_back(m_CachedMetaFlags);
}

void PPtrRemapTransfer::PopMetaFlag()
{
    // The bottom entry stays: an unbalanced pop must not empty the stack.
    ReportIfReturnVoid(m_MetaFlags.size() <= 1, "PopMetaFlag without a matching PushMetaFlag", kReportAssert, 0);
    m_MetaFlags.pop_back();
    m_CachedMetaFlags = m_MetaFlags.back();
}

void PPtrRemapTransfer::TransferPPtr(SInt32& instanceID, int metaFlags)
{
    ReportIfReturnVoid(m_GenerateIDFunctor == nullptr, "PPtrRemapTransfer walked without a GenerateIDFunctor", kReportAssert, 0);
    if (metaFlags != 0)
        PushMetaFlag(metaFlags);
    const SInt32 newInstanceID = m_GenerateIDFunctor->GenerateInstanceID(instanceID, m_CachedMetaFlags);
    // The functor is called either way, so a pass without write-back can collect references and
    // leave the object unchanged.
    if (m_WriteBack)
        instanceID = newInstanceID;
    if (metaFlags != 0)
        PopMetaFlag();
}
