#pragma once

#include <cstdint>
#include <string>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AudioSource;
class AudioListener;
namespace Vireo { class GameObject; }

enum VelocityUpdateMode
{
    kVelocityUpdateModeAuto = 0,
    kVelocityUpdateModeFixed = 1,
    kVelocityUpdateModeDynamic = 2,
};

// The one audio-kit system of the process, the channel-group tree every source plays into,
// and the lists of listeners and sources the player loop updates. Main thread.
class AudioManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AudioManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioManager(MemLabelId label);
    ~AudioManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void Update();
    void FixedUpdate();
    void SetPause(bool paused);

    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetActiveListener();
    void AddToSourceList(AudioSource& source, bool paused);
    void ScheduleSource(AudioSource& source, double time);
    void RemoveSource(AudioSource& source);

    AudioKit::Sound* CreateSound(const void* nameOrData, uint32_t mode, AudioKit::CreateSoundInfo* info, bool hardware);
    AudioKit::Channel PlaySoundPaused(AudioKit::Sound* sound);
    void SetListenerAttributes(const float* position, const float* velocity, const float* forward, const float* up);
    static int GetVelocityUpdateMode(Vireo::GameObject& go);

    // Records and reports a failed kit result as prefix + the kit's text; false on failure.
    bool CheckResult(int result, const char* prefix);

    void ReloadAudioSystem();
    void CloseAudioSystem();
    bool InitAudioSystem();

    AudioKit::System* GetSystem() const { return m_System; }
    AudioKit::ChannelGroup* GetMasterGroup() const { return m_MasterGroup; }
    AudioKit::ChannelGroup* GetFXIgnoreVolumeGroup() const { return m_FXIgnoreVolume; }
    AudioKit::ChannelGroup* GetFXUseVolumeGroup() const { return m_FXUseVolume; }
    AudioKit::ChannelGroup* GetNoFXUseVolumeGroup() const { return m_NoFXUseVolume; }
    bool GetPaused() const { return m_IsPaused; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int GetLastErrorCode() const { return m_LastErrorCode; }
    const std::string& GetLastErrorText() const { return m_LastError; }

    // Settings as the data file gives them.
    void SetDefaultSpeakerMode(int mode) { m_DefaultSpeakerMode = mode; }
    void SetDSPBufferSize(int length) { m_DSPBufferSize = length; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }

    // The kit output started when a device is there. The pull output mixes only when asked
    // (tests advance it frame by frame); process-wide, read at each start-up.
    static void SetRequestedOutput(AudioKit::OutputType output);
    // Starts the kit output's platform side now when the requested output plays through it,
    // as the manager's own start would: the player does it while it waits for its GL context.
    static void PrepareOutput();
    // The platform's audio session settings that start-up gives the kit's driver record.
    static void SetSessionSettings(bool overrideOtherMusic, bool prepareForRecording);

    IntrusiveList<AudioSource>& GetPlayingSources() { return m_Sources; }
    IntrusiveList<AudioSource>& GetPausedSources() { return m_PausedSources; }

private:
    bool InitOutput();
    void ProcessScheduledSources();
    static int DeviceListChangedCallback(AudioKit::System* system, int type, void*, void*);

    float m_Volume;
    float m_RolloffScale;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_DSPBufferSize;
    bool m_DisableAudio;

    float m_AppliedVolume;
    bool m_IsPaused;
    IntrusiveList<AudioSource> m_Sources;
    IntrusiveList<AudioSource> m_PausedSources;
    IntrusiveList<AudioListener> m_Listeners;
    IntrusiveList<AudioSource> m_ScheduledSources;
    AudioKit::System* m_System;
    AudioKit::ChannelGroup* m_MasterGroup;
    AudioKit::ChannelGroup* m_FXIgnoreVolume;
    AudioKit::ChannelGroup* m_FXUseVolume;
    AudioKit::ChannelGroup* m_NoFXIgnoreVolume;
    AudioKit::ChannelGroup* m_NoFXUseVolume;
    int m_ActiveSpeakerMode;
    int m_DriverCaps;
    int m_DriverSpeakerMode;
    std::string m_LastError;
    int m_LastErrorCode;
    uint64_t m_PauseStartTicks;
};

AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();
