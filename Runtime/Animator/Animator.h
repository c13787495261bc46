#pragma once

#include <vector>
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorEntryPoints.h"
#include "Runtime/Animator/AnimatorRecorder.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/BaseClasses/DependentsList.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/ControllerDefinition.h"
#include "Runtime/Motivo/MemoryRecords.h"
#include "Runtime/Motivo/RuntimeObjects.h"
#include "Runtime/Utilities/dynamic_array.h"

class Renderer;
class Transform;

// Drives the transforms below its game object from a controller's state machines on an
// avatar's skeleton. The manager updates every listed animator in two passes per time step:
// pass 1 advances the state machines, mixes the layers and integrates the root motion (one
// job per animator), then hands the root motion to scripts, a body or the transform; pass 2
// writes the pose of the visible ones to their transforms (one job each) and tells the
// hierarchy once per animator.
class Animator : public Behaviour, public SceneVisibilityListener
{
    REGISTER_DERIVED_CLASS(Animator, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Animator(MemLabelId label);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void SetEnabled(bool enabled) override;

    void AddToManager();
    void RemoveFromManager();
    virtual void OnTransformChanged(int flags);

    // Builds the runtime state from the avatar and the controller; on failure the animator
    // stays unprepared (and tries again at the next pass).
    void Prepare();
    void ClearRuntimeState();
    bool IsPrepared();
    void UpdateCulling();
    void SetVisible(bool visible);
    // An animator that came into view inside a camera's culling evaluates once it is done.
    void ApplyBecameVisible() override;
    void OnRendererEvent(Renderer& renderer, int eventKind);

    // Both passes over a list; main thread only.
    static void UpdateAnimators(Animator* const* animators, size_t count, float dt, bool pass1, bool pass2);

    void SetAvatar(Avatar* avatar) { m_Avatar = avatar; }
    Avatar* GetAvatar() const { return m_Avatar; }
    void SetController(AnimatorController* controller) { m_Controller = controller; }
    AnimatorController* GetController() const { return m_Controller; }
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode) { m_CullingMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics) { m_AnimatePhysics = animatePhysics; }
    bool IsVisible() const { return m_Visible; }
    void SetLogWarnings(bool log) { m_LogWarnings = log; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }

    int GetUpdateListIndex() const { return m_UpdateListIndex; }
    int GetFixedListIndex() const { return m_FixedListIndex; }
    void SetUpdateListIndex(int index) { m_UpdateListIndex = index; }
    void SetFixedListIndex(int index) { m_FixedListIndex = index; }

    // Recorder modes.
    enum { kRecorderNone = 0, kRecorderPlayback = 1, kRecorderRecording = 2 };
    AnimatorRecorder& GetRecorder() { return m_Recorder; }
    int GetRecorderMode() const { return m_RecorderMode; }
    void SetRecorderMode(int mode) { m_RecorderMode = mode; }
    float GetPlaybackTime() const { return m_PlaybackTime; }
    float GetPendingDeltaTime() const { return m_PendingDeltaTime; }
    // Installs the recorded frame for time into the evaluation memory.
    void PlaybackSeek(float time);

    // A target-matching request: from the state time startTime of layer 0's current state
    // on, the root motion is bent so that bodyPart (0 root, 1 body, 2 to 5 the goals) reaches
    // position and rotation by endTime, per-axis position weights and a rotation weight.
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, int bodyPart, const Vector3f& positionWeight,
                     float rotationWeight, float startTime, float endTime);
    // The request lands at the next evaluation, whatever the time.
    void FinishTargetMatching() { m_MatchFinishNow = true; }
    bool IsMatchingTarget() const { return m_MatchStartTime >= 0.0f; }

    // The root motion of the last evaluation, in world space.
    const Vector3f& GetRootDeltaPosition() const { return m_RootDeltaPosition; }
    const Quaternionf& GetRootDeltaRotation() const { return m_RootDeltaRotation; }

    // The evaluation memory and its packed size; null while unprepared.
    const motivo::AvatarState* GetAvatarMemory() const { return m_AvatarMemory; }
    motivo::AvatarState* GetAvatarMemory() { return m_AvatarMemory; }
    const motivo::AvatarStepResult* GetAvatarOutput() const { return m_AvatarOutput; }
    UInt32 GetPackedMemorySize() const { return m_PackedMemorySize; }
    const Vector3f& GetPivotPosition() const { return m_PivotPosition; }
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    const dynamic_array<SInt32>& GetBoundTransforms() const { return m_BoundTransforms; }
    const dynamic_array<SInt32>& GetBoundNodes() const { return m_BoundNodes; }
    // A float parameter's current value by name identifier; false when there is none.
    bool GetFloatParameter(UInt32 id, float& value) const;

    // The steps of a pass, for the manager.
    void SetUpPass1Inputs(float dt);
    void Evaluate();
    void ApplyRootMotion();
    void WriteBack();
    // The bound transforms looked up by instance ID, on the main thread before a write-back.
    void ResolveBoundTransforms();
    // The human steps of pass 2: the IK pass, and the goals with the skeleton's write-back.
    void RunIKStep();
    void RunGoalStep();
    motivo::ControllerScratch* GetControllerScratch() const { return m_AvatarScratch->m_ControllerScratch; }
    void NotifyHierarchy();
    void FinishPass2(float dt);
    bool IsHumanAnimator() const;

private:
    bool BindSkeleton(const motivo::AvatarDefinition& avatar);
    void BindController(const motivo::ControllerDefinition& controller);
    void BindClips(const motivo::ControllerDefinition& controller);
    void PrepareLayerSkeletonMasks(const motivo::ControllerDefinition& controller);
    bool IsPlayingBack() const;
    void ApplyTargetMatching();
    void ReportWarning(const std::string& text);
    void ClearWatchedRenderers();
    void UpdateManagerMembership();
    bool ShouldBeListed() const;

    int m_UpdateListIndex;
    int m_FixedListIndex;
    bool m_Visible;
    SInt32 m_CullingMode;
    PPtr<Avatar> m_Avatar;
    PPtr<AnimatorController> m_Controller;
    // Every record of a preparation; released whole by ClearRuntimeState.
    motivo::memory::ChainedAllocator m_Allocator;
    const motivo::AvatarDefinition* m_AvatarDefinition;
    motivo::AvatarStepArgs* m_AvatarInput;
    motivo::AvatarStepResult* m_AvatarOutput;
    motivo::AvatarState* m_AvatarMemory;
    motivo::AvatarScratch* m_AvatarScratch;
    const motivo::ControllerDefinition* m_ControllerDefinition;
    motivo::ControllerMemory* m_ControllerMemory;
    motivo::ClipBindingTable* m_ClipBindings;
    motivo::ClipResultTable* m_ClipResults;
    UInt32* m_ClipCounts;
    UInt32 m_LayerCount;
    Vector3f m_RootDeltaPosition;
    Quaternionf m_RootDeltaRotation;
    Vector3f m_PivotPosition;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    float m_MatchStartTime;
    Vector3f m_MatchPosition;
    Quaternionf m_MatchRotation;
    Vector3f m_MatchPositionWeight;
    float m_MatchRotationWeight;
    bool m_MatchFinishNow;
    int m_MatchTargetIndex;
    float m_MatchEndTime;
    bool m_ApplyRootMotion;
    bool m_AnimatePhysics;
    float m_Speed;
    bool m_LogWarnings;
    dynamic_array<SInt32> m_BoundTransforms;
    dynamic_array<SInt32> m_BoundNodes;
    // The bound transforms resolved on the main thread before each write-back.
    dynamic_array<Transform*> m_ResolvedTransforms;
    dynamic_array<Renderer*> m_WatchedRenderers;
    DependencyBackReference m_AvatarListener;
    DependencyBackReference m_ControllerListener;
    AnimatorRecorder m_Recorder;
    int m_RecorderMode;
    float m_PendingDeltaTime;
    float m_PlaybackTime;
    UInt32 m_PackedMemorySize;
};

// The process-wide lists of animators (created and destroyed with the class): an animator is
// in at most one list, and its index for that list is its position.
class AnimatorManagerImpl final : public AnimatorManager
{
public:
    dynamic_array<Animator*> updateList{kMemAnimation};
    dynamic_array<Animator*> fixedList{kMemAnimation};

    void FixedUpdatePass1() override { Run(fixedList, FixedDelta(), true, false); }
    void FixedUpdatePass2() override { Run(fixedList, FixedDelta(), false, true); }
    void UpdatePass1() override { Run(updateList, FrameDelta(), true, false); }
    void UpdatePass2() override { Run(updateList, FrameDelta(), false, true); }

    // Nothing for an empty list or a time step of exactly 0.
    void Run(dynamic_array<Animator*>& list, float dt, bool pass1, bool pass2);

    // Per-pass lists, kept to allocate nothing per frame.
    dynamic_array<Animator*> prepared{kMemAnimation};
    dynamic_array<Animator*> visible{kMemAnimation};
    dynamic_array<Animator*> working{kMemAnimation};
    dynamic_array<Animator*> human{kMemAnimation};
    dynamic_array<SInt32> ids{kMemAnimation};
    dynamic_array<SInt32> humanIDs{kMemAnimation};

    static float FrameDelta();
    static float FixedDelta();
};
AnimatorManagerImpl* GetAnimatorManagerImpl();
