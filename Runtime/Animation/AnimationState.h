#pragma once

#include <map>
#include <string>
#include <vector>
#include <utility>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Animation;
class AnimationClip;
class Transform;
struct AnimationEvent;
template<class T> class IntrusiveList;

// WrapMode codes of clips, states and the Animation component.
enum WrapMode
{
    kWrapDefault = 0,
    kWrapClampEnd = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampHold = 8
};

// What the script API provides for the managed wrappers of states: clear the wrapper's
// native pointer and free its handle.
struct ScriptingObjectHooksForStates
{
    void (*release)(UInt32 handle);
};
void SetAnimationStateScriptHooks(const ScriptingObjectHooksForStates& hooks);

// One clip playing (or ready to play) on an Animation component: its time, speed, weight,
// layer, wrap mode and fade, advanced once per update.
class AnimationState
{
public:
    enum Flags
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFaded = 1 << 2,
        kAutoCleanup = 1 << 3,
        kOwnsCurveIndices = 1 << 4,
        kAutoFadeStarted = 1 << 5,
        kFinished = 1 << 6,
        kHasEvents = 1 << 7,
        kIsClone = 1 << 8,
        // Event cursor sync, bits 9 and 10.
        kEventSyncMask = 3 << 9,
        kEventSyncNormal = 0,
        kEventSeekNeeded = 1 << 9,
        kEventSeekFoundNothing = 2 << 9,
        kEventPausedOnEvent = 3 << 9
    };
    enum DirtyBits
    {
        kRebindCurves = 1,
        kLayerChanged = 2
    };
    // The clip-time to state-time mapping of one event pass: the state time at which this
    // update passed clip time c is time − sign(speed) · (distanceBase + distanceSlope · c).
    struct EventPassMapping
    {
        double time;
        float speedSign;
        float distanceBase;
        float distanceSlope;
        double StateTimeAt(float clipTime) const { return time - double(speedSign) * double(distanceBase + distanceSlope * clipTime); }
    };

    typedef std::map<PPtr<Transform>, bool> MixingTransforms;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone);

    // Single precision over the range; a clip whose range is empty (stop ≤ start) holds start.
    static float WrapTime(float t, const std::pair<float, float>& range, int wrapMode);
    float WrapTime(float t) const { return WrapTime(t, m_ClipRange, m_WrapMode); }

    void SetTime(float t);
    void SetSpeed(float speed);
    void SetEnabled(bool enabled);
    void SetWrapMode(int wrapMode);
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    void Stop();

    // Called for enabled states only; true when a completed fade stopped the state.
    bool UpdateTime(double globalTime, Animation& owner);
    bool UpdateFading(float dt);
    bool UpdateWeight(float dt, bool force);

    // One pass over the clip's events to clip time end; false when a handler interrupted it.
    bool FireEvents(float end, bool forward, Animation& owner, const EventPassMapping& mapping);

    bool ShouldMixTransform(Transform& transform) const;
    MixingTransforms& GetMixingTransforms() { return m_MixingTransforms; }

    void AllocateCurveIndices(int count);
    void ShareCurveIndices(const AnimationState& other);
    void FreeCurveIndices();
    const void** GetCurveIndices() const { return m_CurveIndices; }

    void ShowStoppedFrame();
    void RestoreAfterStoppedFrame();

    // The managed wrapper: clears its native pointer and frees its handle.
    void SetScriptObjectHandle(UInt32 handle) { m_ScriptObject = handle; }
    UInt32 GetScriptObjectHandle() const { return m_ScriptObject; }
    void ReleaseScriptObject();

    // The process-wide clip-changed callback of clips.
    static void OnClipChanged(AnimationClip* clip, IntrusiveList<AnimationState>& users);

    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool HasFlag(UInt32 flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(UInt32 flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    UInt32 GetFlags() const { return m_Flags; }
    UInt32 GetEventSync() const { return m_Flags & kEventSyncMask; }
    void SetEventSync(UInt32 sync) { m_Flags = (m_Flags & ~UInt32(kEventSyncMask)) | sync; }
    int GetEventCursor() const { return m_EventCursor; }

    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    float GetStoppedWrappedTime() const { return m_StoppedWrappedTime; }
    // time / clip stop; 0 for a clip that stops at 0.
    float GetNormalizedTime() const;
    float GetLength() const { return m_ClipRange.second; }
    float GetSpeed() const { return m_Speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    int GetWrapMode() const { return m_WrapMode; }
    float GetWrapEnd() const { return m_WrapEnd; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; m_DirtyMask |= kLayerChanged; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    UInt32 GetDirtyMask() const { return m_DirtyMask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    AnimationClip* GetClip() const { return m_Clip; }
    const std::pair<float, float>& GetClipRange() const { return m_ClipRange; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    double GetLastGlobalTime() const { return m_LastGlobalTime; }

    IntrusiveListNode<AnimationState>& GetClipUsersNode() { return m_ClipUsersNode; }

private:
    void UpdateWrapEnd();
    void RunEventPasses(float w0, float delta, float newWrapped, Animation& owner);

    UInt32 m_ScriptObject;
    const void** m_CurveIndices;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    int m_Layer;
    float m_Speed;
    float m_EffectiveSpeed;
    float m_WrapEnd;
    float m_FadeOutLength;
    float m_TargetWeight;
    UInt32 m_Flags;
    int m_EventCursor;
    UInt32 m_DirtyMask;
    int m_WrapMode;
    int m_BlendMode;
    float m_FadeSpeed;
    float m_StoppedWrappedTime;
    float m_SavedWeight;
    std::pair<float, float> m_ClipRange;
    AnimationClip* m_Clip;
    IntrusiveListNode<AnimationState> m_ClipUsersNode;
    std::string m_Name;
    std::string m_ParentName;
    MixingTransforms m_MixingTransforms;
};
