/*
 * Keeps a checked copy of the controller's block and tells dependents when the block is replaced
 * or a clip changes. Both ways in, Transfer followed by AwakeAfterLoad, and SetDefinition, fill
 * the bytes, m_DeclaredSize and m_Clips first, then run Rebuild and last NotifyModified. Rebuild
 * decides whether GetDefinition returns a block or null.
 */
#include "Runtime/Animator/AnimatorController.h"

#include <cstring>
#include <string>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Motivo/RuntimeObjects.h"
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
    // NotifyModified sends through this list, so it is unlinked only after the message has gone
    // out.
    UnlinkAllDependents(m_Dependents);
}

void AnimatorController::InitializeClass()
{
    // A clip's change message arrives through m_ClipLinks and goes straight on to the animators;
    // the block is not rebuilt for it.
    RegisterMessageTable(ClassID_AnimatorController, kOnDidModifyMotion, &OnClipModified);
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Writing stores the actual byte count; reading overwrites size with the file's value, which
    // Rebuild later compares with the bytes that arrived.
    UInt32 size = UInt32(m_Definition.GetBytes().size());
    transfer.Transfer(size, "m_ControllerSize");
    transfer.Transfer(m_Definition.GetBytes(), "m_Controller");
    transfer.Transfer(m_Clips, "m_AnimationClips");
    if constexpr (TransferFunction::IsReading())
        m_DeclaredSize = size;
}

void AnimatorController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Rebuild();
    // Sent after a refusal too, since dependents must learn that the earlier definition is gone.
    NotifyModified();
}

// A refused block leaves no definition, so the animators using it prepare nothing and say
// nothing more: the one report is this one.
bool AnimatorController::Rebuild()
{
    const char* failure = nullptr;
    std::string reason;
    const size_t size = m_Definition.GetBytes().size();
    if (size != m_DeclaredSize)
    {
        // Build, which drops the earlier copy itself, is not reached on this path.
        m_Definition.Release();
        reason = FormatString("a block of %u bytes where its size field says %u", unsigned(size), unsigned(m_DeclaredSize));
    }
    else if (m_Definition.Build(&motivo::ValidateControllerDefinition, failure))
    {
        // The layers take their clips from the list in turn; a short list would leave the
        // last layers' clips unbound without a word.
        const motivo::ControllerDefinition& controller = *GetDefinition();
        size_t played = 0;
        for (uint32_t j = 0; j < controller.m_LayerCount; ++j)
            played += motivo::CountLayerClips(controller, j);
        // Layers playing 3 and 2 clips need a list of at least 5: 4 entries are refused, 6 pass.
        if (m_Clips.size() < played)
        {
            m_Definition.Release();
            reason = FormatString("a clip list of %u where its layers play %u", unsigned(m_Clips.size()), unsigned(played));
        }
    }
    else if (failure != nullptr)
        reason = failure;
    // Also still empty for an empty block with a declared size of 0: Build fails without a reason,
    // so nothing is reported and the result is true with no definition.
    if (reason.empty())
        return true;
    VIREO_REPORT(FormatString("The AnimatorController '%s' could not be loaded because its data holds %s.", GetName(), reason.c_str()),
                 kReportError, GetInstanceID());
    return false;
}

bool AnimatorController::SetDefinition(const void* block, size_t size, const Clips& clips)
{
    std::vector<UInt8>& bytes = m_Definition.GetBytes();
    bytes.resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), block, size);
    // Set to the same length so that Rebuild's size check, meant for loaded data, passes.
    m_DeclaredSize = UInt32(size);
    m_Clips = clips;
    const bool accepted = Rebuild();
    NotifyModified();
    return accepted;
}

void AnimatorController::NotifyModified()
{
    SendMessageToDependents(m_Dependents, kOnDidModifyAnimatorController);
}
