/*
 * Keeps an avatar's checked block and its node names, and tells dependents when they change.
 * Bytes, declared size and names are filled first, by Transfer or SetDefinition; Rebuild then
 * makes the checked copy or leaves none, and the change message goes out last in either case.
 */
#include "Runtime/Animator/Avatar.h"

#include <cstring>
#include <string>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(Avatar)
IMPLEMENT_OBJECT_SERIALIZE(Avatar)

Avatar::Avatar(MemLabelId label) : NamedObject(label), m_Dependents(this) {}

Avatar::~Avatar()
{
    // Animators drop their state built on the block before it goes.
    m_Definition.Release();
    SendMessageToDependents(m_Dependents, kOnDidModifyAvatar);
    UnlinkAllDependents(m_Dependents);
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    UInt32 size = UInt32(m_Definition.GetBytes().size());
    transfer.Transfer(size, "m_AvatarSize");
    transfer.Transfer(m_Definition.GetBytes(), "m_Avatar");
    transfer.Transfer(m_Names, "m_TOS");
    if constexpr (TransferFunction::IsReading())
        m_DeclaredSize = size;
}

void Avatar::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Rebuild();
    SendMessageToDependents(m_Dependents, kOnDidModifyAvatar);
}

// A refused block leaves no definition, so the animators using it bind nothing and say
// nothing more: the one report is this one.
bool Avatar::Rebuild()
{
    const char* failure = nullptr;
    std::string reason;
    const size_t size = m_Definition.GetBytes().size();
    if (size != m_DeclaredSize)
    {
        // Without this the copy built from earlier bytes would stay in use, as Build is not called
        // here.
        m_Definition.Release();
        reason = FormatString("a block of %u bytes where its size field says %u", unsigned(size), unsigned(m_DeclaredSize));
    }
    else if (m_Definition.Build(&motivo::ValidateAvatarDefinition, failure))
    {
        // Every node below the root is bound to its transform by name.
        const motivo::Skeleton& skeleton = *GetDefinition()->m_AvatarSkeleton.Get();
        // Starts at 1 because the root, node 0, may go without a name. The first nameless node
        // ends the loop, and the block is dropped although its own check accepted it.
        for (uint32_t i = 1; i < skeleton.m_Count && reason.empty(); ++i)
            if (GetNodeName(skeleton.m_ID[i]).empty())
                reason = "a skeleton node without a name";
        if (!reason.empty())
            m_Definition.Release();
    }
    else if (failure != nullptr)
        reason = failure;
    // An avatar with no bytes and a declared size of 0 also returns here: it has no definition,
    // but counts as accepted and reports nothing.
    if (reason.empty())
        return true;
    VIREO_REPORT(FormatString("The Avatar '%s' could not be loaded because its data holds %s.", GetName(), reason.c_str()),
                 kReportError, GetInstanceID());
    return false;
}

const std::string& Avatar::GetNodeName(UInt32 id) const
{
    // Static so that a reference can be returned for an unknown identifier; a reference to a found
    // name lasts only as long as its entry in m_Names.
    static const std::string kNone;
    NameMap::const_iterator i = m_Names.find(id);
    return i != m_Names.end() ? i->second : kNone;
}

bool Avatar::SetDefinition(const void* block, size_t size, const NameMap& names)
{
    std::vector<UInt8>& bytes = m_Definition.GetBytes();
    // The block passed in must not point into these bytes, as resize may move them.
    bytes.resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), block, size);
    m_DeclaredSize = UInt32(size);
    m_Names = names;
    const bool accepted = Rebuild();
    SendMessageToDependents(m_Dependents, kOnDidModifyAvatar);
    return accepted;
}
