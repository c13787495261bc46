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

    // For a human avatar with a controller: the human pose retargeted onto the human skeleton,
    // the feet pulled onto their goals when a state in play asks for foot IK, and the mixed
    // skeleton pose kept as the base of the write-back.
    void RunIKPass(const AvatarDefinition& avatar, const AvatarStepArgs& args, AvatarStepResult& result, AvatarState& state,
                   AvatarScratch& scratch, const ControllerDefinition* controller);
    // One foot's goal (left: goal 0, right: goal 1) at full weight, held back towards the foot
    // of the previous update by the feet's and the body's speeds when the feet are steadied.
    void SolveFootIK(bool left, const AvatarDefinition& avatar, const AvatarStepArgs& args, AvatarState& state, AvatarScratch& scratch,
                     AvatarStepResult& result);
    // The look-at and the goals solved on the human skeleton when any weight is set, the feet
    // of this update remembered, and every weight cleared for the next update.
    void ApplyHumanGoals(const AvatarDefinition& avatar, const AvatarStepArgs& args, AvatarStepResult& result, AvatarState& state,
                         AvatarScratch& scratch, const ControllerDefinition* controller);
    // The human skeleton, twists spread, written into the avatar's output pose under the body
    // transform, and its channels marked written.
    void WriteHumanSkeleton(const AvatarDefinition& avatar, const AvatarStepArgs& args, AvatarStepResult& result, AvatarState& state,
                            AvatarScratch& scratch, const ControllerDefinition* controller);

    // The two transform rules of the mixer: a blended towards b by w, and b added on a by w.
    xform BlendXForm(const xform& a, const xform& b, float w);
    xform AddXForm(const xform& a, const xform& b, float w);
}
