#pragma once

#include "Runtime/Motivo/RuntimeObjects.h"

// The steps of one animator update, in order: the state machines advance, the layers are
// evaluated and mixed into the step result, and the root motion carries the avatar's body
// transform forward. Each touches only the records of one animator; the constants are read.
namespace motivo
{
    // Each state machine advances by the step's delta time; the scratch's foot-IK flag says
    // whether a state in play asks for foot IK. A null controller evaluates nothing.
    void RunStateMachinePass(const AvatarDefinition& avatar, const AvatarStepArgs& args, AvatarStepResult& result, AvatarState& state,
                             AvatarScratch& scratch, const ControllerDefinition* controller);

    // Values that clips drive go back to their defaults before the layers write them.
    void ResetAdditionalValues(ValueArray& values, const ValueArrayConstant* constant, const ValueArray* defaults, const bool* additional);

    // Every layer evaluated and mixed into the result: layer 0 copied, later layers blended
    // over it or added to it by their weight; for human avatars the feet pivot is kept.
    void MixControllerLayers(const AvatarDefinition& avatar, const AvatarStepArgs& args, AvatarStepResult& result, AvatarState& state,
                             AvatarScratch& scratch, const ControllerDefinition& controller, const ClipBindingTable& bindings,
                             const ClipResultTable& clips);

    // m_AvatarX carried by the step's root delta (a generic avatar without a root-motion node
    // takes its first node instead).
    void IntegrateRootMotion(const AvatarDefinition& avatar, const AvatarStepArgs& args, const AvatarStepResult& result, AvatarState& state,
                             const AvatarScratch& scratch);

    // The two transform rules of the mixer: a blended towards b by w, and b added on a by w.
    xform BlendXForm(const xform& a, const xform& b, float w);
    xform AddXForm(const xform& a, const xform& b, float w);
}
