#pragma once

#include <vector>
#include "Runtime/Animator/RuntimeBlock.h"
#include "Runtime/BaseClasses/DependentsList.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Motivo/ControllerDefinition.h"

class AnimationClip;

// The state machines an animator plays: the controller definition block (layers, state
// machines, parameters) and the clips its leaves name, listed by layer, then state, then the
// leaves of the layer's motion set. Animators are its dependents; so are its clips, whose
// changes it passes on.
class AnimatorController : public NamedObject
{
    REGISTER_DERIVED_CLASS(AnimatorController, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<PPtr<AnimationClip>> Clips;

    explicit AnimatorController(MemLabelId label);
    ~AnimatorController() override;

    static void InitializeClass();
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Null when the block is absent or was refused at load.
    const motivo::ControllerDefinition* GetDefinition() const
    {
        return static_cast<const motivo::ControllerDefinition*>(m_Definition.Get());
    }
    const Clips& GetClips() const { return m_Clips; }
    // Replaces the block and the clips, checks the block and tells the dependents. False,
    // with the error reported, when the block is refused.
    bool SetDefinition(const void* block, size_t size, const Clips& clips);
    const std::vector<UInt8>& GetDefinitionBytes() const { return m_Definition.GetBytes(); }

    DependentsList& GetDependents() { return m_Dependents; }
    DependentsList& GetClipLinks() { return m_ClipLinks; }
    // Tells the animators that use it ("OnDidModifyAnimatorController").
    void NotifyModified();

private:
    bool Rebuild();

    RuntimeBlock m_Definition;
    // The block's length as the file's size field gives it; checked against the block read.
    UInt32 m_DeclaredSize = 0;
    Clips m_Clips;
    DependentsList m_Dependents;
    // Links with the clips' dependents: a clip change reaches the controller through them.
    DependentsList m_ClipLinks;
};
