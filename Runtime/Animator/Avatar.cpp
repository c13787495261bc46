#include "Runtime/Animator/Avatar.h"

#include <cstring>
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
}

void Avatar::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Rebuild();
    SendMessageToDependents(m_Dependents, kOnDidModifyAvatar);
}

bool Avatar::Rebuild()
{
    const char* failure = nullptr;
    if (m_Definition.Build(&motivo::ValidateAvatarDefinition, failure) || failure == nullptr)
        return failure == nullptr;
    VIREO_REPORT(FormatString("The Avatar '%s' could not be loaded because its data holds %s.", GetName(), failure), kReportError,
                 GetInstanceID());
    return false;
}

const std::string& Avatar::GetNodeName(UInt32 id) const
{
    static const std::string kNone;
    NameMap::const_iterator i = m_Names.find(id);
    return i != m_Names.end() ? i->second : kNone;
}

bool Avatar::SetDefinition(const void* block, size_t size, const NameMap& names)
{
    std::vector<UInt8>& bytes = m_Definition.GetBytes();
    bytes.resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), block, size);
    m_Names = names;
    const bool accepted = Rebuild();
    SendMessageToDependents(m_Dependents, kOnDidModifyAvatar);
    return accepted;
}
