/*
 * Ties a game object component to playback through AudioKit. AudioBehaviour leaves joining and
 * leaving a manager to two pure virtual hooks, which AudioSource supplies. Playback state sits in
 * one main channel handle and a list of separately allocated one-shot records, while settings such
 * as volume and pitch live in the component's own fields and so do not depend on a channel
 * existing. A callback that receives just a channel gets back to its component through the
 * channel's user data.
 */
#pragma once

#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AudioClip;
class AudioManager;

// The base of the audio components.
class AudioBehaviour : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AudioBehaviour, Behaviour)
public:
    explicit AudioBehaviour(MemLabelId label) : Behaviour(label) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SetEnabled(bool enabled) override;
    void Deactivate(DeactivateOperation operation) override;
    void OnOwnerDestroying() override;

    // Enabled with an active game object.
    bool IsActiveAndEnabled() const;

protected:
    // A concrete audio component must supply both hooks. AudioSource overrides them privately, so
    // outside code reaches them through the base class or as a friend.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;
    // Starts false: constructing a component does not put it in a manager.
    bool m_InManager = false;
};

// Keys of (distance / MaxDistance, value), linear between keys and held beyond the ends.
struct AudioCurve
{
    struct Key { float time, value; };
    std::vector<Key> keys;
    // With keys (0, 1) and (1, 0) and a maximum distance of 500, a distance of 125 is looked up as
    // 0.25 and gives 0.75; a distance of 700 is looked up as 1.4 and holds the last value, 0.
    float Evaluate(float time) const;
};

// Plays clips at its game object's position: one main channel for Play and any number of
// one-shot channels, through its own dry and wet groups into the manager's tree.
class AudioSource : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioSource, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioSource(MemLabelId label);
    ~AudioSource() override;

    // SetEnabled and OnOwnerDestroying are not overridden here, so a source runs the
    // AudioBehaviour versions of those two.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    void Play(double time = 0.0);
    void Stop(bool stopOneShots);
    void Pause();
    bool IsPlaying() const;
    void PlayOneShot(AudioClip& clip, float volumeScale = 1.0f);
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;

    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPriority(int priority);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetPan(float pan);
    // Stores the mode and nothing else; no channel is touched by this call. The three bypass
    // setters below work the same way.
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    void SetBypassEffects(bool bypass) { m_BypassEffects = bypass; }
    void SetBypassListenerEffects(bool bypass) { m_BypassListenerEffects = bypass; }
    void SetBypassReverbZones(bool bypass) { m_BypassReverbZones = bypass; }
    // Hands out the live curve, not a copy: edits change this source at once without any
    // notification, and the reference is good for as long as the source exists.
    AudioCurve& GetRolloffCurve() { return m_RolloffCustomCurve; }
    AudioCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AudioCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    void ApplyCachedParameters();
    void SetupGroups();
    void AttachFilters();
    void ForgetChannel(AudioKit::Channel channel);
    float GetRolloffGain(float distance) const;
    // Static, so it can serve as a plain function pointer; with no this, the source has to be
    // found from the channel.
    static float RolloffCallback(AudioKit::Channel channel, float distance);
    // The source behind a channel's user data (a one-shot's is its record with bit 0 set).
    static AudioSource* FromChannelUserData(void* user);

    // Per-step update, when the mode matches the source's velocity update mode.
    void DoUpdate(int velocityUpdateMode);
    void PauseOneShots();
    void ApplyPauseToOneShots(bool paused);
    void MoveScheduledDelays(uint64_t ticks);
    // The audio system closes: channels stopped, filter units released, groups released.
    void CloseChannelsAndGroups();

    AudioKit::Channel GetMainChannel() const { return m_Channel; }
    size_t GetOneShotCount() const { return m_OneShots.size(); }
    // Valid indices run from 0 to GetOneShotCount() - 1.
    AudioKit::Channel GetOneShotChannel(size_t i) const;
    AudioKit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }

private:
    friend class AudioManager;
    // The record holds pointers, so its address is even and bit 0 is free to serve as the tag: a
    // record at 0x1000 appears as user data 0x1001, while an untagged value is the source itself.
    struct OneShot
    {
        AudioKit::Channel channel;
        AudioClip* clip;
        float volumeScale;
        // Leads from a tagged record back to its source.
        AudioSource* source;
    };

    void AddToManager() override;
    void RemoveFromManager() override;
    bool Update3D(AudioKit::Channel channel, bool withVelocity);
    void CollectFilterUnits(std::vector<AudioKit::DSP*>& units, bool create);
    void RemoveFilterUnitsFromChains();
    void ReleaseGroups();
    void StopPlayedFilter();
    void ReportKit(int result);
    void ApplyConeSettings();

    AudioCurve m_PanLevelCustomCurve;
    AudioCurve m_SpreadCustomCurve;
    AudioCurve m_RolloffCustomCurve;
    // The plain numbers, flags and raw pointers from here on have no initialisers, so a field
    // added here is indeterminate until the constructor sets it.
    float m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan2D;
    float m_Pitch;
    float m_Volume;
    int m_RolloffMode;
    bool m_Loop, m_Mute, m_BypassEffects, m_BypassListenerEffects, m_BypassReverbZones;
    // Holds pointers rather than records because a record's address is used as channel user data
    // and must not change when the vector grows.
    std::vector<OneShot*> m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    IntrusiveListNode<AudioSource> m_Node;
    AudioKit::Channel m_Channel;
    // A second node, separate from m_Node, lets the source be in two lists at the same time.
    IntrusiveListNode<AudioSource> m_ScheduledNode;
    double m_ScheduledTime;
    AudioKit::ChannelGroup* m_DryGroup;
    AudioKit::ChannelGroup* m_WetGroup;
    bool m_PlayOnAwake;
    bool m_HasScheduledStartDelay, m_HasScheduledEndDelay;
    int m_VelocityUpdateMode;
    Vector3f m_LastPosition;
    bool m_IsPaused;
    AudioKit::DSP* m_PlayedFilterUnit;
};
