#include "Runtime/Animator/AnimatorController.h"

#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(AnimatorController)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

namespace
{
    void OnClipModified(Object* receiver, int, MessageData&)
    {
        static_cast<AnimatorController*>(receiver)->NotifyModified();
    }
}

AnimatorController::AnimatorController(MemLabelId label) : NamedObject(label), m_Dependents(this), m_ClipLinks(this) {}

AnimatorController::~AnimatorController()
{
    // Animators drop their state built on the block before it goes.
    m_Definition.Release();
    NotifyModified();
    UnlinkAllDependents(m_ClipLinks);
    UnlinkAllDependents(m_Dependents);
}

void AnimatorController::InitializeClass()
{
    RegisterMessageTable(ClassID_AnimatorController, kOnDidModifyMotion, &OnClipModified);
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    UInt32 size = UInt32(m_Definition.GetBytes().size());
    transfer.Transfer(size, "m_ControllerSize");
    transfer.Transfer(m_Definition.GetBytes(), "m_Controller");
    transfer.Transfer(m_Clips, "m_AnimationClips");
}

void AnimatorController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Rebuild();
    NotifyModified();
}

bool AnimatorController::Rebuild()
{
    const char* failure = nullptr;
    if (m_Definition.Build(&motivo::ValidateControllerDefinition, failure) || failure == nullptr)
        return failure == nullptr;
    VIREO_REPORT(FormatString("The AnimatorController '%s' could not be loaded because its data holds %s.", GetName(), failure),
                 kReportError, GetInstanceID());
    return false;
}

bool AnimatorController::SetDefinition(const void* block, size_t size, const Clips& clips)
{
    std::vector<UInt8>& bytes = m_Definition.GetBytes();
    bytes.resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), block, size);
    m_Clips = clips;
    const bool accepted = Rebuild();
    NotifyModified();
    return accepted;
}

void AnimatorController::NotifyModified()
{
    SendMessageToDependents(m_Dependents, kOnDidModifyAnimatorController);
}
