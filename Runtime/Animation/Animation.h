#pragma once

#include <string>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Renderer;

// The legacy animation component: a list of clips, one AnimationState per clip (plus queued
// clones), played, cross-faded, blended and queued by the scripts, and advanced once per
// update by the AnimationManager.
class Animation : public Behaviour, public SceneCulledAnimation
{
    REGISTER_DERIVED_CLASS(Animation, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<AnimationState*> AnimationStates;
    typedef IntrusiveListNode<Animation> ManagerNode;

    // Play modes of the play and fade commands.
    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueuedDeprecated = 1,
        kStopAll = 4
    };
    enum QueueMode
    {
        kCompleteOthers = 0,
        kPlayNow = 2
    };
    enum CullingType
    {
        kCulling_AlwaysAnimate = 0,
        kCulling_BasedOnRenderers = 1,
        kCulling_BasedOnClipBounds = 2,
        kCulling_BasedOnUserBounds = 3
    };
    enum DirtyBits
    {
        kRebindDirtyMask = 1,
        kLayersDirtyMask = 2
    };
    enum { kActiveStateCacheSize = 32 };
    // What a bound curve writes: bits 0-3 of its bind type.
    enum BindKind
    {
        kBindUnbound = 0,
        kBindFloat = 1,
        kBindRotation = 2,
        kBindPosition = 3,
        kBindScale = 4,
        kBindBool = 5,
        kBindBlendShape = 6,
        kBindMaterialFloat = 7,
        kBindMaterialColor = 8,
        kBindMaterialScaleOffset = 10
    };

    // One distinct animated property (filled by the binder). Blend shapes keep their index in
    // bits 4-31 of the bind type, material kinds their component in bits 28-31; the material
    // property keeps a field of its own.
    struct BoundCurve
    {
        SInt32 targetInstanceID;
        void* targetAddress;
        UInt32 bindType;
        UInt32 stateMask;
        Object* targetObject;
        SInt32 propertyID;

        BoundCurve() : targetInstanceID(0), targetAddress(nullptr), bindType(0), stateMask(0), targetObject(nullptr), propertyID(-1) {}
        int GetKind() const { return int(bindType & 0xF); }
    };
    // The renderer is any component derived from class 25.
    struct MaterialBinding
    {
        SInt32 materialIndex;
        Object* renderer;
    };
    struct QueuedAnimation
    {
        int mode;
        float fadeLength;
        AnimationState* state;
    };

    explicit Animation(MemLabelId label);
    ~Animation() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override {}
    UInt32 GetSupportedMessages() override { return 0; }
    void Deactivate(DeactivateOperation operation) override;
    void SetEnabled(bool enabled) override;

    void AddToManager();
    void RemoveFromManager();
    ManagerNode& GetManagerNode() { return m_ManagerNode; }

    void SetAnimatePhysics(bool animatePhysics);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    AnimationClip* GetClip() const { return m_Animation; }
    void SetClip(AnimationClip* clip) { m_Animation = clip; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    int GetCullingType() const { return m_CullingType; }
    bool IsVisible() const { return m_Visible; }

    // Culling: where visibility comes from (always, the hierarchy's renderers, the clips'
    // bounds or the user's box) and what becoming visible or invisible does.
    void SetCullingType(int type);
    void SetVisible(bool visible);
    void SetVisibleFromScene(bool visible) override { SetVisible(visible); }
    AABB GetWorldCullingBounds() override;
    int GetCullingLayer() const override;
    void ClearCullingRenderers();
    void RecomputeCullingRenderers();
    void CheckRendererVisibility();
    void OnCullingRendererEvent(Renderer& renderer, int eventKind);
    AABB CalculateClipBounds();
    AABB GetLocalBounds() const;
    void SetLocalBounds(const AABB& bounds);
    bool GetAnimateOnlyIfVisible() const { return m_CullingType == kCulling_BasedOnRenderers; }
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }

    void BuildAnimationStates();
    void CleanupAnimationStates();
    AnimationClip* CheckLegacyClip(AnimationClip* clip);
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateWithClip(AnimationClip* clip);
    AnimationState* GetStateAtIndex(int index);
    int GetStateCount();
    // First and last frame -2147483648 and 2147483647 without a loop frame mean the whole clip.
    void AddClip(AnimationClip* clip, const std::string& name, int firstFrame, int lastFrame, bool addLoopFrame);
    void AddClip(AnimationClip* clip) { AddClip(clip, clip != nullptr ? clip->GetName() : "", INT32_MIN, INT32_MAX, false); }
    void RemoveClip(AnimationClip* clip);
    void RemoveClipNamed(const std::string& name);
    int GetClipCount() const { return int(m_Animations.size()); }
    void SyncLayer(int layer);
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    std::vector<PPtr<AnimationClip>>& GetClips() { return m_Animations; }

    // Playback.
    bool Play(const std::string& name, int playMode);
    bool PlayDefault(int playMode);
    void PlayState(AnimationState& state, int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFadeState(AnimationState& state, float fadeLength, int playMode, bool dropQueue);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void BlendState(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* PlayQueued(const std::string& name, int queueMode, int playMode);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFadeState(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* CloneAnimationState(AnimationState& state);
    void Stop();
    void StopNamed(const std::string& name);
    void Rewind();
    void RewindNamed(const std::string& name);
    bool IsPlaying(const std::string& name);
    bool IsPlayingAny();

    // The update the manager runs: layer sync, state advance (with events and fades), removal
    // of finished clones and the start of queued ones. Sampling onto the hierarchy goes through
    // SampleInternal.
    void UpdateAnimation(double time);
    void UpdateAnimationInternal(double time);
    void Sample();
    void SyncLayerTime(int layer);

    // Bindings (rebuilt on demand before a sample).
    void RebuildBoundCurves();
    void ValidateBoundCurves();
    const std::vector<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<MaterialBinding>& GetMaterialBindings() const { return m_MaterialBindings; }
    const std::vector<Transform*>& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    SInt32 GetAnimatedTransformMask() const { return m_AnimatedTransformMask; }
    int GetActiveStateCount() const { return m_ActiveStateCount; }

    const AnimationStates& GetAnimationStates() const { return m_AnimationStates; }
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queued; }
    UInt32 GetDirtyMask() const { return m_DirtyMask; }

private:
    bool IsInStateList(const AnimationState& state) const;
    void DestroyState(AnimationState* state);
    void RemoveQueueEntriesOf(const AnimationState* state);
    void UpdateQueuedAnimations(bool& needsSample);
    void CalculateQueueTimes(int layer, float& allLayers, float& sameLayer);
    void SampleInternal();
    void SortAnimationStates();
    bool UpdateActiveStateCache();
    void BlendOptimized();
    void BlendGeneric();
    void BlendAdditive();
    void NotifyAnimatedTransforms();
    void NotifyChangedTargets();
    void UpdateEnabledState(bool active);
    void CollectCullingRenderers(Transform& transform);
    void EnterCullingSource();
    void RecomputeClipBoundsIfCulledByThem();
    void ReportStateNotFound(const std::string& name);
    void ReportStateNotAttached(const AnimationState& state);

    SInt32 m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    bool m_Visible;
    SInt32 m_CullingType;
    std::vector<Transform*> m_AnimatedTransforms;
    SInt32 m_AnimatedTransformMask;
    std::vector<Renderer*> m_CullingRenderers;
    std::vector<BoundCurve> m_BoundCurves;
    // The distinct targets of m_BoundCurves (instance ID, object): each is checked once per sample.
    std::vector<std::pair<SInt32, Object*>> m_BoundTargets;
    // Targets written this sample whose fields changed, in the order of the writes.
    std::vector<std::pair<SInt32, Object*>> m_ChangedTargets;
    std::vector<MaterialBinding> m_MaterialBindings;
    AnimationStates m_AnimationStates;
    AnimationState* m_ActiveStates[kActiveStateCacheSize];
    SInt32 m_ActiveStateCount;
    UInt32 m_DirtyMask;
    ManagerNode m_ManagerNode;
    std::vector<SInt32> m_SyncedLayers;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedAnimation> m_Queued;
    AABB m_ClipBounds;
    AABB m_UserAABB;
    // While states advance or events fire, states are not deleted but parked here: a handler
    // may remove the clip whose events are being walked.
    int m_UpdateDepth;
    std::vector<AnimationState*> m_DeferredDeletes;
};
