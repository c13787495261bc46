/*
 * Turns a component's stored sound settings into live audio-kit channels and keeps the two in
 * step. A source has one main channel and a list of one-shots; the main channel plays into a dry
 * group, which normally feeds a wet group that carries the script filters. Setters store a value
 * and push it to the channels, and the cached values are replayed whenever a channel starts.
 * Playing registers the source with the manager, per-frame updates then refresh 3D state and drop
 * ended channels, and stopping takes the source out again. Groups have to exist before filters are
 * attached, and playback has to stop before groups are released.
 */
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScripting.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{

AudioManager* Manager()
{
    return GetAudioManagerPtr();
}

// Yields 0 when there is no time manager, which makes every velocity computed from it zero instead
// of failing.
float InverseDeltaTime()
{
    GameManager* time = GetManagerPtrFromTable(ManagerContext::kTimeManager);
    return time != nullptr ? static_cast<TimeManager*>(time)->GetActiveTime().inverseDeltaTime : 0.0f;
}
}

// ---- AudioBehaviour

IMPLEMENT_CLASS(AudioBehaviour)

bool AudioBehaviour::IsActiveAndEnabled() const
{
    GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActive();
}

void AudioBehaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Awake can run again on a live object, so the flag lets AddToManager run once per activation.
    // It is set before the call, so code reached from there already sees the object as registered.
    if (IsActiveAndEnabled() && !m_InManager)
    {
        m_InManager = true;
        AddToManager();
    }
}

void AudioBehaviour::SetEnabled(bool enabled)
{
    // Compares the state on both sides of the base call, because enabling a behaviour on an
    // inactive game object does not make it active and must not register it.
    bool was = IsActiveAndEnabled();
    Super::SetEnabled(enabled);
    bool now = IsActiveAndEnabled();
    if (now && !was && !m_InManager)
    {
        m_InManager = true;
        AddToManager();
    }
    else if (!now && m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

void AudioBehaviour::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

// Tests the same flag as Deactivate, so whichever of the two comes first does the removal and the
// other finds nothing to do.
void AudioBehaviour::OnOwnerDestroying()
{
    if (m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

// ---- AudioCurve

float AudioCurve::Evaluate(float time) const
{
    if (keys.empty())
        return 0.0f;
    if (time <= keys.front().time)
        return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
    {
        if (time <= keys[i].time)
        {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float span = b.time - a.time;
            return span > 0.0f ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

// ---- AudioSource

IMPLEMENT_CLASS(AudioSource)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

AudioSource::AudioSource(MemLabelId label)
    : AudioBehaviour(label)
    , m_ConeInsideAngle(360.0f), m_ConeOutsideAngle(360.0f), m_ConeOutsideVolume(1.0f)
    , m_Priority(128), m_DopplerLevel(1.0f), m_MinDistance(1.0f), m_MaxDistance(500.0f), m_Pan2D(0.0f)
    , m_Pitch(1.0f), m_Volume(1.0f), m_RolloffMode(0)
    , m_Loop(false), m_Mute(false), m_BypassEffects(false), m_BypassListenerEffects(false), m_BypassReverbZones(false)
    , m_Node(this), m_ScheduledNode(this), m_ScheduledTime(0.0), m_DryGroup(nullptr), m_WetGroup(nullptr)
    , m_PlayOnAwake(true), m_HasScheduledStartDelay(false), m_HasScheduledEndDelay(false)
    , m_VelocityUpdateMode(kVelocityUpdateModeAuto), m_IsPaused(true), m_PlayedFilterUnit(nullptr)
{
    // One key makes a constant curve: full pan level and no spread at any distance. The rolloff
    // curve stays empty here until CheckConsistency fills it.
    m_PanLevelCustomCurve.keys.push_back({0.0f, 1.0f});
    m_SpreadCustomCurve.keys.push_back({0.0f, 0.0f});
}

AudioSource::~AudioSource()
{
    ReleaseGroups();
    // Both nodes point back at this object, so they have to leave their lists before its memory
    // goes.
    m_Node.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
    for (OneShot* shot : m_OneShots)
        delete shot;
    m_OneShots.clear();
}

// The order of the fields, their names and the Align calls form the data layout, so moving one
// changes how stored data is read. The cone values and the three curves are not transferred here.
template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 2048);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Keeps the maximum above the minimum, so distances can be divided by it: with both at 0 the
    // maximum becomes 0.000001.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    if (m_RolloffCustomCurve.keys.empty())
        m_RolloffCustomCurve.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    if (m_PanLevelCustomCurve.keys.empty())
        m_PanLevelCustomCurve.keys = {{0.0f, 1.0f}};
    if (m_SpreadCustomCurve.keys.empty())
        m_SpreadCustomCurve.keys = {{0.0f, 0.0f}};
    // Update3D uses a lone key's value directly as a constant, so it is held to 0 to 1 here.
    // Curves with more keys are left as they are.
    for (AudioCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        if (curve->keys.size() == 1)
            curve->keys[0].value = std::clamp(curve->keys[0].value, 0.0f, 1.0f);
}

void AudioSource::Reset()
{
    Super::Reset();
    m_ConeInsideAngle = m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_RolloffMode = 0;
    m_Loop = m_Mute = m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_PlayOnAwake = true;
    // Emptied on purpose: the CheckConsistency call below refills an empty curve with its default
    // keys.
    m_RolloffCustomCurve.keys.clear();
    m_PanLevelCustomCurve.keys.clear();
    m_SpreadCustomCurve.keys.clear();
    CheckConsistency();
}

// Only logs against this object; the caller carries on after a failed kit call, so it has to test
// any result it depends on.
void AudioSource::ReportKit(int result)
{
    if (result != AudioKit::kOK)
        ErrorStringWithInstanceID(AudioKit::ResultText(result), GetInstanceID());
}

// Bit 0 of the user data tells the two kinds of channel apart. A main channel stores the plain
// source pointer; a one-shot stores its record's address with the bit set, so a record at 0x1000
// is kept as 0x1001 and must be masked before use. This relies on both types being aligned to at
// least two bytes. The pointer must not be null.
AudioSource* AudioSource::FromChannelUserData(void* user)
{
    uintptr_t bits = reinterpret_cast<uintptr_t>(user);
    if (bits & 1)
        return reinterpret_cast<OneShot*>(bits & ~uintptr_t(1))->source;
    return static_cast<AudioSource*>(user);
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip.Get();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Assigning the clip already set must not cut off its playback. Null compares as ID 0, so
    // clearing an empty slot also returns early.
    if (m_AudioClip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_AudioClip = clip;
}

void AudioSource::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GameObject* go = GetGameObjectPtr();
    bool active = go != nullptr && go->IsActive();
    // Groups, parameters and the last position are prepared before the base call, because that
    // call can reach AddToManager and start playback at once.
    if (active)
        SetupGroups();
    ApplyCachedParameters();
    if (active && (int(mode) & (1 | 4 | 8)))
        if (Transform* t = go->QueryComponent<Transform>())
            m_LastPosition = t->GetPosition();
    Super::AwakeAfterLoad(mode);
}

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake && IsPlayMode() && !IsPlaying() && IsActiveAndEnabled())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
}

void AudioSource::Deactivate(DeactivateOperation operation)
{
    // The base call comes first because it stops the channels through RemoveFromManager; only then
    // may the groups they play into be released.
    Super::Deactivate(operation);
    if (int(operation) != 1)
        ReleaseGroups();
}

// Creates the two groups on first use and rewires them on each call, so it can be repeated after a
// bypass flag changes. Normal routing is dry to wet to the manager's group; with effects bypassed,
// dry goes straight to the manager's group and the filters on the wet group are left out of the
// path.
void AudioSource::SetupGroups()
{
    AudioManager* manager = Manager();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    if (m_DryGroup == nullptr)
        ReportKit(manager->GetSystem()->CreateChannelGroup("Dry Group", &m_DryGroup));
    if (m_WetGroup == nullptr)
        ReportKit(manager->GetSystem()->CreateChannelGroup("Wet Group", &m_WetGroup));
    // If either group could not be made, the routing is left alone; a later call tries again for
    // the missing one.
    if (m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    AudioKit::ChannelGroup* target = m_BypassListenerEffects ? manager->GetNoFXUseVolumeGroup() : manager->GetFXUseVolumeGroup();
    AudioKit::ChannelGroup* parent = nullptr;
    m_DryGroup->GetParentGroup(&parent);
    if (m_BypassEffects)
    {
        if (parent != target)
            ReportKit(target->AddGroup(m_DryGroup));
        AudioKit::DSP* head = nullptr;
        if (m_WetGroup->GetDSPHead(&head) == AudioKit::kOK)
            ReportKit(head->DisconnectAll(false, true));
    }
    else
    {
        if (parent != m_WetGroup)
            ReportKit(m_WetGroup->AddGroup(m_DryGroup));
        ReportKit(target->AddGroup(m_WetGroup));
    }
    int room = m_BypassReverbZones ? -10000 : 0;
    m_Channel.SetReverbRoomLevel(room);
    for (OneShot* shot : m_OneShots)
        shot->channel.SetReverbRoomLevel(room);
}

AudioKit::Channel AudioSource::GetOneShotChannel(size_t i) const
{
    // An index past the end yields a null channel, not an error.
    return i < m_OneShots.size() ? m_OneShots[i]->channel : AudioKit::Channel();
}

void AudioSource::ReleaseGroups()
{
    if (m_DryGroup != nullptr)
        ReportKit(m_DryGroup->Release());
    if (m_WetGroup != nullptr)
        ReportKit(m_WetGroup->Release());
    // Cleared so that a second release does nothing and SetupGroups builds new groups next time.
    m_DryGroup = m_WetGroup = nullptr;
}

// Appends units in component order, which decides the order of the filter chain and which filter
// Play picks when there is no clip. With create off, only units that already exist are returned,
// so teardown makes no new ones.
void AudioSource::CollectFilterUnits(std::vector<AudioKit::DSP*>& units, bool create)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        if (go->GetComponentClassIDAtIndex(i) != ClassID_MonoBehaviour)
            continue;
        AudioCustomFilter* filter = GetAudioScripting().GetAudioCustomFilter(go->GetComponentAtIndex(i), create);
        AudioKit::DSP* dsp = filter == nullptr ? nullptr : create ? filter->GetOrCreateDSP() : filter->GetDSP();
        if (dsp != nullptr)
            units.push_back(dsp);
    }
}

void AudioSource::AttachFilters()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<AudioKit::DSP*> units;
    CollectFilterUnits(units, true);
    for (AudioKit::DSP* dsp : units)
    {
        // This unit is itself the sound being played on the main channel, so it must not also be
        // inserted as an effect on the wet group.
        if (dsp == m_PlayedFilterUnit)
            continue;
        // Unlinking first lets this run on every start without adding a unit to the chain twice.
        ReportKit(dsp->Remove());
        ReportKit(m_WetGroup->AddDSP(dsp));
    }
}

// Only unlinks the units; they stay alive for the next start. CloseChannelsAndGroups is where they
// are released.
void AudioSource::RemoveFilterUnitsFromChains()
{
    std::vector<AudioKit::DSP*> units;
    CollectFilterUnits(units, false);
    for (AudioKit::DSP* dsp : units)
        ReportKit(dsp->Remove());
}

void AudioSource::StopPlayedFilter()
{
    if (m_PlayedFilterUnit == nullptr)
        return;
    void* user = nullptr;
    m_PlayedFilterUnit->GetUserData(&user);
    m_PlayedFilterUnit->Remove();
    // The filter holds a pointer back to the source it plays for, which has to be cleared along
    // with the unit.
    if (user != nullptr)
        static_cast<AudioCustomFilter*>(user)->m_PlayingSource = nullptr;
    m_PlayedFilterUnit = nullptr;
}

void AudioSource::Play(double time)
{
    AudioManager* manager = Manager();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    if (!IsActiveAndEnabled())
    {
        VIREO_REPORT("Can not play a disabled audio source", kReportWarning, GetInstanceID());
        return;
    }
    SetupGroups();
    AudioClip* clip = GetAudioClip();
    if (!m_Channel.IsNull())
    {
        m_Channel.SetChannelGroup(m_DryGroup);
        bool paused = false;
        // A paused channel is resumed where it stood, with parameters refreshed, and the time
        // argument is not used. A channel that is not paused is stopped and started over below.
        if (m_Channel.GetPaused(&paused) == AudioKit::kOK && paused)
        {
            ApplyCachedParameters();
            m_Channel.SetPaused(manager->GetPaused());
            m_IsPaused = false;
            manager->AddToSourceList(*this, manager->GetPaused());
            return;
        }
        // Restarting the main sound leaves one-shots running.
        Stop(false);
    }

    AudioKit::Channel channel;
    if (clip != nullptr)
        channel = clip->CreateChannel(this);
    else
    {
        // Without a clip, the first script filter on the game object acts as the sound generator
        // and is played directly; other filters are still attached as effects by AttachFilters.
        std::vector<AudioKit::DSP*> units;
        CollectFilterUnits(units, true);
        if (!units.empty() && manager->GetSystem() != nullptr)
        {
            void* user = nullptr;
            units[0]->GetUserData(&user);
            if (user != nullptr)
                static_cast<AudioCustomFilter*>(user)->m_PlayingSource = this;
            m_PlayedFilterUnit = units[0];
            // The unit may still sit in a chain from an earlier start, so it is unlinked before it
            // is played.
            units[0]->Remove();
            ReportKit(manager->GetSystem()->PlayDSP(units[0], true, &channel));
            if (!channel.IsNull())
                ReportKit(channel.SetMode(AudioKit::kMode3D));
        }
    }
    if (channel.IsNull())
        return;
    m_Channel = channel;
    m_Channel.SetChannelGroup(m_DryGroup);
    AttachFilters();
    m_Channel.SetUserData(this);
    ApplyCachedParameters();
    Update3D(m_Channel, true);
    m_Channel.SetPosition(0, AudioKit::kTimeUnitPCM);
    manager->ScheduleSource(*this, time);
    // Records only a pause of this source, not the manager's. A source started while the manager
    // is paused goes to the paused list, yet IsPlaying reports it as playing.
    m_IsPaused = false;
    // The pause state is applied after group, filters, parameters, position and schedule, so that
    // the sound does not begin with half its settings.
    m_Channel.SetPaused(manager->GetPaused());
    manager->AddToSourceList(*this, manager->GetPaused());
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = Manager();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    if (!IsActiveAndEnabled())
    {
        VIREO_REPORT("Can not play a disabled audio source", kReportWarning, GetInstanceID());
        return;
    }
    SetupGroups();
    OneShot* shot = new OneShot();
    shot->channel = clip.CreateChannel(this);
    AttachFilters();
    if (shot->channel.IsNull())
    {
        delete shot;
        return;
    }
    // The set low bit marks this as a one-shot record for FromChannelUserData.
    shot->channel.SetUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(shot) | 1));
    shot->clip = &clip;
    shot->volumeScale = volumeScale;
    shot->source = this;
    if (GameObject* go = GetGameObjectPtr())
        if (Transform* t = go->QueryComponent<Transform>())
        {
            Vector3f p = t->GetPosition();
            float position[3] = {p.x, p.y, p.z};
            // Only the position is given at the start; velocity comes with the updates that
            // follow.
            shot->channel.Set3DAttributes(position, nullptr);
        }
    m_OneShots.push_back(shot);
    // Has to follow the push_back, since the setters reach one-shots through the list. That is how
    // the new channel gets its scaled volume, pitch, mute and the rest.
    ApplyCachedParameters();
    shot->channel.SetPaused(manager->GetPaused());
    manager->AddToSourceList(*this, manager->GetPaused());
}

// Ends the main channel, and the one-shots too when asked. The handle is replaced by a null one,
// so later calls see that there is no main channel.
void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStartDelay = m_HasScheduledEndDelay = false;
    if (!m_Channel.IsNull())
        m_Channel.Stop();
    m_Channel = AudioKit::Channel();
    if (stopOneShots)
    {
        for (OneShot* shot : m_OneShots)
        {
            shot->channel.Stop();
            delete shot;
        }
        m_OneShots.clear();
    }
    StopPlayedFilter();
    // Script filters are shared by the main sound and the one-shots, so they stay in the chain
    // while a one-shot remains.
    if (m_OneShots.empty())
        RemoveFilterUnitsFromChains();
    if (AudioManager* manager = Manager())
        manager->RemoveSource(*this);
}

// Drops a single channel by its handle, whether main or one-shot, and leaves the others playing. A
// handle that matches neither changes nothing by itself.
void AudioSource::ForgetChannel(AudioKit::Channel channel)
{
    if (channel == m_Channel)
    {
        m_HasScheduledStartDelay = m_HasScheduledEndDelay = false;
        m_Channel.Stop();
        m_Channel = AudioKit::Channel();
        StopPlayedFilter();
    }
    else
    {
        for (size_t i = 0; i < m_OneShots.size(); ++i)
            if (m_OneShots[i]->channel == channel)
            {
                m_OneShots[i]->channel.Stop();
                delete m_OneShots[i];
                m_OneShots.erase(m_OneShots.begin() + long(i));
                break;
            }
    }
    // The source leaves the manager's list and the filters are unlinked only when no channel of
    // either kind is left.
    if (m_Channel.IsNull() && m_OneShots.empty())
    {
        RemoveFilterUnitsFromChains();
        if (AudioManager* manager = Manager())
            manager->RemoveSource(*this);
    }
}

// Touches the main channel only; one-shots are paused through PauseOneShots.
void AudioSource::Pause()
{
    m_IsPaused = true;
    m_Channel.SetPaused(true);
}

bool AudioSource::IsPlaying() const
{
    if (m_Channel.IsNull())
        return false;
    AudioKit::Channel channel = m_Channel;
    bool paused = false;
    // A handle the kit no longer accepts counts as not playing.
    if (channel.GetPaused(&paused) != AudioKit::kOK)
        return false;
    // Unless the source itself was paused, a valid handle is enough, so a pause of the whole
    // manager does not make this false.
    if (!m_IsPaused)
        return true;
    bool playing = false;
    return channel.IsPlaying(&playing) == AudioKit::kOK && playing && !paused;
}

void AudioSource::PauseOneShots()
{
    for (OneShot* shot : m_OneShots)
        shot->channel.SetPaused(true);
}

void AudioSource::ApplyPauseToOneShots(bool paused)
{
    for (OneShot* shot : m_OneShots)
        shot->channel.SetPaused(paused);
}

// Shifts pending start and end times by the same amount, so the planned length stays the same:
// clocks of 1000 and 5000 moved by 200 become 1200 and 5200. A clock of 0 is taken as no delay and
// is not moved.
void AudioSource::MoveScheduledDelays(uint64_t ticks)
{
    for (bool start : {true, false})
    {
        if (!(start ? m_HasScheduledStartDelay : m_HasScheduledEndDelay))
            continue;
        uint64_t clock = 0;
        if (m_Channel.GetDelay(start, &clock) == AudioKit::kOK && clock != 0)
            m_Channel.SetDelay(start, clock + ticks);
    }
}

void AudioSource::CloseChannelsAndGroups()
{
    // Order matters: channels stop and filters are unlinked first, then the filter units are
    // released, and the groups they were attached to go last.
    Stop(true);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (go->GetComponentClassIDAtIndex(i) == ClassID_MonoBehaviour)
                if (AudioCustomFilter* filter = GetAudioScripting().GetAudioCustomFilter(go->GetComponentAtIndex(i), false))
                    filter->ReleaseDSP();
    ReleaseGroups();
}

// ---- setters

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    m_Channel.SetVolume(m_Volume);
    // A one-shot's own scale multiplies the source volume, so volume 0.5 with scale 0.4 plays at
    // 0.2. The scale is kept in the record so that later volume changes preserve the ratio.
    for (OneShot* shot : m_OneShots)
        shot->channel.SetVolume(m_Volume * shot->volumeScale);
}

void AudioSource::SetPitch(float pitch)
{
    // Infinite and NaN values are reported and dropped, and the previous pitch stays in force.
    if (std::isinf(pitch))
    {
        ErrorStringWithInstanceID("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        ErrorStringWithInstanceID("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    // Pitch is a factor on the sound's own default rate: 0.5 on a 44100 Hz sound sets 22050 Hz. A
    // channel whose sound or defaults cannot be read keeps its rate.
    auto apply = [pitch](AudioKit::Channel channel) {
        AudioKit::Sound* sound = nullptr;
        float frequency = 0.0f;
        if (channel.GetCurrentSound(&sound) == AudioKit::kOK && sound != nullptr &&
            sound->GetDefaults(&frequency, nullptr) == AudioKit::kOK)
            channel.SetFrequency(pitch * frequency);
    };
    if (GetAudioClip() != nullptr)
        apply(m_Channel);
    for (OneShot* shot : m_OneShots)
        apply(shot->channel);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    m_Channel.SetMode(loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff);
    // One-shots never loop, whatever the source says; a looping one would not end, and DoUpdate
    // would not get to free its record.
    for (OneShot* shot : m_OneShots)
        shot->channel.SetMode(AudioKit::kModeLoopOff);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    m_Channel.SetMute(mute);
    for (OneShot* shot : m_OneShots)
        shot->channel.SetMute(mute);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    m_Channel.SetPriority(m_Priority);
    for (OneShot* shot : m_OneShots)
        shot->channel.SetPriority(m_Priority);
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    m_Channel.Set3DDopplerLevel(m_DopplerLevel);
    for (OneShot* shot : m_OneShots)
        shot->channel.Set3DDopplerLevel(m_DopplerLevel);
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    m_Channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    for (OneShot* shot : m_OneShots)
        shot->channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetMaxDistance(float distance)
{
    // Raised to the minimum if lower: with a minimum of 10, asking for 5 stores 10.
    m_MaxDistance = std::max(distance, m_MinDistance);
    m_Channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    for (OneShot* shot : m_OneShots)
        shot->channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetPan(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    m_Channel.SetPan(m_Pan2D);
    for (OneShot* shot : m_OneShots)
        shot->channel.SetPan(m_Pan2D);
}

void AudioSource::ApplyConeSettings()
{
    m_ConeOutsideVolume = std::clamp(m_ConeOutsideVolume, 0.0f, 1.0f);
    m_Channel.Set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
    for (OneShot* shot : m_OneShots)
        shot->channel.Set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
}

// Replays the stored settings through their setters, which clamp them again and reach the main
// channel and the one-shots alike. The minimum distance goes before the maximum, because the
// maximum is checked against it.
void AudioSource::ApplyCachedParameters()
{
    ApplyConeSettings();
    SetupGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan2D);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    AudioClip* clip = GetAudioClip();
    // Without a clip the mode is left alone, so a channel driven by a script filter keeps the 3D
    // mode that Play gave it.
    if (clip != nullptr && !m_Channel.IsNull())
        m_Channel.SetMode(clip->Is3D() ? AudioKit::kMode3D : AudioKit::kMode2D);
}

// ---- 3D

bool AudioSource::Update3D(AudioKit::Channel channel, bool withVelocity)
{
    GameObject* go = GetGameObjectPtr();
    Transform* t = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    Vector3f position = t != nullptr ? t->GetPosition() : Vector3f();
    Vector3f velocity;
    if (withVelocity)
    {
        // A rigid body's velocity is read through its own area once physics lands; until then
        // every source takes its velocity from its motion.
        float inv = InverseDeltaTime();
        // Displacement since the last stored position times the inverse frame time: 0.5 units in a
        // 0.02 s step gives 0.5 * 50 = 25 units per second.
        velocity = Vector3f((position.x - m_LastPosition.x) * inv, (position.y - m_LastPosition.y) * inv,
                            (position.z - m_LastPosition.z) * inv);
    }
    float p[3] = {position.x, position.y, position.z};
    float v[3] = {velocity.x, velocity.y, velocity.z};
    int result = channel.Set3DAttributes(p, v);
    // Only a dead handle returns false, which tells DoUpdate to discard a one-shot. Other kit
    // errors are ignored here.
    if (result == AudioKit::kErrInvalidHandle)
        return false;
    AudioManager* manager = Manager();
    AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    // Pan level and spread depend on the distance to the listener, so without one they keep their
    // last values.
    if (listener != nullptr)
    {
        Vector3f l = listener->GetLastPosition();
        float dx = position.x - l.x, dy = position.y - l.y, dz = position.z - l.z;
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        auto evaluate = [this, d](const AudioCurve& curve) {
            if (curve.keys.size() == 1)
                return curve.keys[0].value;
            // Curves run over distance as a fraction of the maximum: 250 units with a maximum of
            // 500 reads the curve at 0.5. The result is then held within the range of the keys.
            float at = m_MaxDistance > 0.0f ? d / m_MaxDistance : 0.0f;
            if (!curve.keys.empty())
                at = std::clamp(at, curve.keys.front().time, curve.keys.back().time);
            return curve.Evaluate(at);
        };
        channel.Set3DPanLevel(evaluate(m_PanLevelCustomCurve));
        if (GetAudioClip() != nullptr)
            channel.Set3DSpread(evaluate(m_SpreadCustomCurve) * 360.0f);
    }
    m_LastPosition = position;
    return true;
}

void AudioSource::DoUpdate(int velocityUpdateMode)
{
    GameObject* go = GetGameObjectPtr();
    if (!GetEnabled() || go == nullptr || !go->IsActive())
        return;
    // Auto is resolved from the game object on the first update and stored. From then on only
    // calls with the matching mode get past the next test, so a source is not updated by both the
    // fixed and the dynamic pass.
    if (m_VelocityUpdateMode == kVelocityUpdateModeAuto)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(*go);
    if (m_VelocityUpdateMode != velocityUpdateMode)
        return;
    // The index moves on only when an entry is kept, because erasing shifts the next one into its
    // place. One-shots that ended or lost their handle are freed here.
    for (size_t i = 0; i < m_OneShots.size();)
    {
        bool playing = false;
        if (m_OneShots[i]->channel.IsPlaying(&playing) == AudioKit::kOK && playing && Update3D(m_OneShots[i]->channel, true))
            ++i;
        else
        {
            m_OneShots[i]->channel.Stop();
            delete m_OneShots[i];
            m_OneShots.erase(m_OneShots.begin() + long(i));
        }
    }
    bool paused = false;
    if (!m_Channel.IsNull())
    {
        // The kit invalidates the handle of a channel that is gone; forgetting it here, with its
        // schedule flags, lets the next Play start afresh.
        if (m_Channel.GetPaused(&paused) == AudioKit::kErrInvalidHandle)
        {
            m_HasScheduledStartDelay = m_HasScheduledEndDelay = false;
            m_Channel = AudioKit::Channel();
        }
        else if (!paused)
            Update3D(m_Channel, true);
    }
}

// Gain for a distance under the chosen rolloff mode, always held to 0 to 1. An unknown mode means
// no attenuation.
float AudioSource::GetRolloffGain(float d) const
{
    float minD = m_MinDistance, maxD = m_MaxDistance;
    float gain;
    switch (m_RolloffMode)
    {
        case 0:
        {
            AudioManager* manager = GetAudioManagerPtr();
            float s = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
            // The global scale stretches only the part beyond the minimum. With minimum 1,
            // distance 4 and scale 2, the distance becomes 1 + 3 * 2 = 7 and the gain 1/7; with
            // scale 1 it is 1/4.
            if (d > minD && s != 1.0f)
                d = minD + (d - minD) * s;
            gain = minD / std::max(d, 0.000001f);
            break;
        }
        // Linear fall from the minimum to the maximum: with 10 and 110, distance 60 gives 50 / 100
        // = 0.5. Equal distances would divide by zero, so they give full gain.
        case 1: gain = maxD > minD ? (maxD - d) / (maxD - minD) : 1.0f; break;
        case 2: gain = maxD > 0.0f ? m_RolloffCustomCurve.Evaluate(d / maxD) : 1.0f; break;
        default: gain = 1.0f; break;
    }
    // Needed at both ends: closer than the minimum, mode 0 exceeds 1, and past the maximum, mode 1
    // goes negative.
    return std::clamp(gain, 0.0f, 1.0f);
}

float AudioSource::RolloffCallback(AudioKit::Channel channel, float distance)
{
    void* user = nullptr;
    // A channel with no user data has no source to ask and is silenced. One-shots resolve to their
    // owning source, so they share its rolloff settings.
    if (channel.GetUserData(&user) != AudioKit::kOK || user == nullptr)
        return 0.0f;
    return FromChannelUserData(user)->GetRolloffGain(distance);
}
