#pragma once

#include <utility>
#include <vector>
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/BaseClasses/DependentsList.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AnimationState;
class EngineMessage;

// The abstract base of animation assets: it keeps the objects that depend on it and tells
// them of every change.
class Motion : public NamedObject
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Motion, NamedObject)
public:
    explicit Motion(MemLabelId label);
    ~Motion() override;

    // The motion's dependents, linked both ways: a dependent keeps its end in a list or a
    // single back-reference of its own, and whichever side is destroyed first unlinks both.
    DependentsList& GetDependents() { return m_Dependents; }
    int GetDependentCount() const { return int(m_Dependents.links.size()); }
    // Last link first; receivers may unlink themselves while the notice runs.
    void NotifyObjectUsers(const EngineMessage& message);

private:
    DependentsList m_Dependents;
};

typedef IntrusiveList<AnimationState> ClipUsersList;

// A piece of keyframed animation: transform curves by path, float curves by path, class and
// property, script events, and the muscle data of the state-machine runtime.
class AnimationClip : public Motion
{
    REGISTER_DERIVED_CLASS(AnimationClip, Motion)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<QuaternionCurve> QuaternionCurves;
    typedef std::vector<Vector3Curve> Vector3Curves;
    typedef std::vector<FloatCurve> FloatCurves;
    typedef std::vector<AnimationEvent> Events;
    // (clip, users) after a change; (null, users) while the clip is destroyed.
    typedef void ClipChangedCallback(AnimationClip* clip, ClipUsersList& users);

    enum { kLegacyAnimationType = 1, kHumanoidAnimationType = 3, kMuscleBlockSize = 4096 };

    explicit AnimationClip(MemLabelId label);
    ~AnimationClip() override;

    static void InitializeClass();
    static void SetClipChangedCallback(ClipChangedCallback* callback);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // A null curve removes. Errors are reported; see the messages in the source.
    void SetCurve(const std::string& path, int classID, PPtr<Object> script, const std::string& propertyName, const AnimationCurve* curve);
    void ClearCurves();
    void EnsureQuaternionContinuity();
    void AddEvent(const AnimationEvent& event);
    // Cached; (0, 1) for a clip with neither keys nor events.
    std::pair<float, float> GetRange();

    motivo::ClipMuscleConstant* GetRuntimeAsset();
    UInt32 GetRuntimeAssetSize() const { return m_MuscleClipSize; }
    bool IsHumanMotion() const { return m_AnimationType == kHumanoidAnimationType; }
    bool HasEvents() const { return !m_Events.empty(); }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    Events& GetEvents() { return m_Events; }
    ClipUsersList& GetClipUsers() { return m_ClipUsers; }
    motivo::memory::ChainedAllocator& GetMuscleClipAllocator() { return m_MuscleClipAllocator; }
    // Muscle data built from the muscle clip allocator's blocks, with its size hint for files.
    void SetMuscleClip(motivo::ClipMuscleConstant* constant, UInt32 size)
    {
        m_MuscleClip = constant;
        m_MuscleClipSize = size;
    }

    // Dependents get "OnDidModifyMotion", the range is forgotten, playing states refresh.
    void NotifyModified();

private:
    void CompressRotationCurves(std::vector<class CompressedAnimationCurve>& out);
    bool ReserveMuscleClip(size_t bytesLeft);
    void CallClipChanged();
    void Refuse(const char* reason);

    ClipUsersList m_ClipUsers;
    float m_SampleRate;
    bool m_Compressed;
    SInt32 m_WrapMode;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    Events m_Events;
    SInt32 m_AnimationType;
    motivo::memory::ChainedAllocator m_MuscleClipAllocator;
    motivo::ClipMuscleConstant* m_MuscleClip;
    UInt32 m_MuscleClipSize;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds;
};

// The curves of source on [min(a, b), max(a, b)] seconds into destination's lists, each curve
// shifted to start at 0, clamped both ways, optionally closed with a loop key one sample
// after the end. Curves whose range cannot be cut are left out.
void CopyClipRange(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame);
