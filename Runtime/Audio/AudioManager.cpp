/*
 * Owns the kit system and drives listeners and sources through it. AwakeAfterLoad starts the
 * system, InitAudioSystem builds the channel groups, and each Update starts scheduled sources,
 * updates listeners and sources, and then lets the kit run. Sources are linked into a playing or a
 * paused list and, while waiting to start, into a scheduled one. A changed speaker mode closes
 * everything and starts it again through ReloadAudioSystem, after which clips, filters, sources
 * and listeners are set up anew in that order.
 */
#include "Runtime/Audio/AudioManager.h"

#include <cstdlib>
#include <vector>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioScripting.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kKitChannels = 100;
const unsigned kStreamFileBufferSize = 64000;
const unsigned kProfileFlag = 0x20;
const int kOutputNoSound = 2;
const int kRigidbodyClassID = 54;

// These outlive any one manager. The requested output is read when the system is created and the
// session settings at each InitOutput, so a later change waits for the next start.
AudioKit::OutputType gRequestedOutput = AudioKit::kOutputAuto;
bool gOverrideOtherMusic = false;
bool gPrepareForRecording = false;
bool gToldNoDevice = false;

void* KitAllocate(size_t size, size_t alignment)
{
    // Alignment is raised to at least 16, so a request for 8 gets 16. Running out of memory
    // returns null to the kit instead of ending the program.
    return MallocAlignedWithLabel(size, alignment < 16 ? 16 : alignment, kMemAudio, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
void* KitReallocate(void* ptr, size_t size, size_t alignment)
{
    return ReallocWithLabel(ptr, size, alignment < 16 ? 16 : alignment, kMemAudio, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
void KitFree(void* ptr)
{
    FreeWithLabel(ptr, kMemAudio);
}

// The platform's driver record: session category, force speaker output, mix with others.
struct DriverRecord
{
    UInt32 sessionCategory;
    UInt8 forceSpeakerOutput;
    UInt8 mixWithOthers;
};

template<class T>
std::vector<T*> Snapshot(IntrusiveList<T>& list)
{
    // The copy lets a loop relink or unlink items while it walks them. It holds plain pointers, so
    // no item may be destroyed before the walk is over.
    std::vector<T*> out;
    for (T& item : list)
        out.push_back(&item);
    return out;
}
}

IMPLEMENT_CLASS(AudioManager)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

AudioManager& GetAudioManager()
{
    // For callers that know a manager is loaded; code that may run without one uses
    // GetAudioManagerPtr and tests for null.
    return *static_cast<AudioManager*>(GetManagerFromTable(ManagerContext::kAudioManager));
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPtrFromTable(ManagerContext::kAudioManager));
}

void AudioManager::SetRequestedOutput(AudioKit::OutputType output)
{
    gRequestedOutput = output;
}

void AudioManager::PrepareOutput()
{
    if (gRequestedOutput == AudioKit::kOutputAuto)
        AudioKit::StartOutputSubsystem();
}

void AudioManager::SetSessionSettings(bool overrideOtherMusic, bool prepareForRecording)
{
    gOverrideOtherMusic = overrideOtherMusic;
    gPrepareForRecording = prepareForRecording;
}

AudioManager::AudioManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_Volume(1.0f), m_RolloffScale(1.0f), m_SpeedOfSound(347.0f), m_DopplerFactor(1.0f)
    , m_DefaultSpeakerMode(AudioKit::kSpeakerStereo), m_DSPBufferSize(0), m_DisableAudio(false)
    , m_AppliedVolume(1.0f), m_IsPaused(false), m_System(nullptr), m_MasterGroup(nullptr)
    , m_FXIgnoreVolume(nullptr), m_FXUseVolume(nullptr), m_NoFXIgnoreVolume(nullptr), m_NoFXUseVolume(nullptr)
    , m_ActiveSpeakerMode(AudioKit::kSpeakerStereo), m_DriverCaps(0), m_DriverSpeakerMode(AudioKit::kSpeakerStereo)
    , m_LastErrorCode(0), m_PauseStartTicks(0)
{
}

AudioManager::~AudioManager()
{
    // Channels, groups and sounds belong to the system, so they are closed before it is released.
    CloseAudioSystem();
    if (m_System != nullptr)
        m_System->Release();
    m_System = nullptr;
    m_Sources.clear();
    m_PausedSources.clear();
    m_Listeners.clear();
    m_ScheduledSources.clear();
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The strings are the stored names of the fields, spaces included. They have to stay as they
    // are for data matched by name to be found.
    transfer.Transfer(m_Volume, "m_Volume", 2048);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
}

// Returns true on success; otherwise logs the text and keeps it with its code. Start-up steps can
// therefore be chained and stop at the first failure.
bool AudioManager::CheckResult(int result, const char* prefix)
{
    if (result == AudioKit::kOK)
        return true;
    m_LastError = AudioKit::ResultText(result);
    m_LastErrorCode = result;
    ErrorString(std::string(prefix) + m_LastError);
    return false;
}

// Output, speaker mode and buffer size are all chosen before Init, which opens the device with
// them.
bool AudioManager::InitOutput()
{
    int drivers = 0;
    if (!CheckResult(m_System->GetNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // Without a device, or with audio disabled, the system still starts on a silent output, so
    // clips and sources go on working. The console message appears once per process.
    if (drivers == 0 || m_DisableAudio)
    {
        if (drivers == 0 && !gToldNoDevice)
        {
            gToldNoDevice = true;
            PrintConsole("No audio output device: sound is off.\n");
        }
        if (!CheckResult(m_System->SetOutput(AudioKit::OutputType(kOutputNoSound)), "FMOD failed to initialize nosound device ... "))
            return false;
    }
    int driver = 0;
    m_System->GetDriver(&driver);
    if (!CheckResult(m_System->GetDriverCaps(driver, &m_DriverCaps, &m_DriverSpeakerMode), "FMOD failed to get driver capabilities ... "))
        return false;

    // Lowers the project's mode to the driver's when the driver has a smaller one, using the order
    // of the enum. The SRS matrix mode is exempt and is tried as it is.
    int mode = m_DefaultSpeakerMode;
    if (mode != AudioKit::kSpeakerSRS5_1_Matrix && m_DriverSpeakerMode < mode)
        mode = m_DriverSpeakerMode;
    if (m_System->SetSpeakerMode(mode) != AudioKit::kOK)
    {
        ErrorString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        if (!CheckResult(m_System->SetSpeakerMode(AudioKit::kSpeakerStereo), "FMOD failed to set speaker mode ... "))
            return false;
    }

    unsigned flags = HasArgument("fmodprofiler") ? kProfileFlag : 0;
    DriverRecord record;
    // Recording takes precedence when both settings are on, while mixing with other audio depends
    // on the override setting alone.
    record.sessionCategory = gPrepareForRecording ? 4 : gOverrideOtherMusic ? 2 : 1;
    record.forceSpeakerOutput = 0;
    record.mixWithOthers = gOverrideOtherMusic ? 0 : 1;

    // Zero means no size was set, and the kit keeps its own.
    if (m_DSPBufferSize != 0 &&
        !CheckResult(m_System->SetDSPBufferSize(unsigned(m_DSPBufferSize), 4), "FMOD failed to set DSP Buffer size ... "))
        return false;
    return CheckResult(m_System->Init(kKitChannels, flags, &record), "FMOD failed to initialize ... ");
}

bool AudioManager::InitAudioSystem()
{
    std::string level = GetFirstValueForArgument("fmoddebuglevel");
    AudioKit::SetDebugLevel(level.empty() ? 0 : std::atoi(level.c_str()));
    // After CloseAudioSystem the system object still exists, so a restart skips its creation and
    // goes straight to InitOutput.
    if (m_System == nullptr)
    {
        static const AudioKit::MemoryHooks hooks = {&KitAllocate, &KitReallocate, &KitFree};
        // Installed before the system is created, so that the kit's memory is taken and freed
        // through the same hooks from the start.
        AudioKit::SetMemoryHooks(&hooks);
        if (!CheckResult(AudioKit::CreateSystem(&m_System), "FMOD failed to initialize ... "))
            return false;
        if (gRequestedOutput != AudioKit::kOutputAuto)
            m_System->SetOutput(gRequestedOutput);
    }
    if (!InitOutput())
        return false;
    if (!CheckResult(m_System->SetStreamBufferSize(kStreamFileBufferSize, AudioKit::kTimeUnitPCMBytes), "FMOD failed to initialize ... "))
        return false;
    if (!CheckResult(m_System->SetCallback(&DeviceListChangedCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckResult(m_System->Set3DRolloffCallback(&AudioSource::RolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return false;
    // Builds two branches under the master: FX_IgnoreVol holds FX_UseVol, and NoFX_IgnoreVol holds
    // NoFX_UseVol. SetVolume changes just the two inner groups, so at volume 0.5 a sound in an
    // outer group keeps its full level. Filters on FX_IgnoreVol also reach FX_UseVol, and the
    // other branch bypasses them.
    const char* kGroups = "FMOD failed to setup channel groups ... ";
    if (!CheckResult(m_System->GetMasterChannelGroup(&m_MasterGroup), kGroups) ||
        !CheckResult(m_System->CreateChannelGroup("FX_IgnoreVol", &m_FXIgnoreVolume), kGroups) ||
        !CheckResult(m_System->CreateChannelGroup("FX_UseVol", &m_FXUseVolume), kGroups) ||
        !CheckResult(m_System->CreateChannelGroup("NoFX_IgnoreVol", &m_NoFXIgnoreVolume), kGroups) ||
        !CheckResult(m_System->CreateChannelGroup("NoFX_UseVol", &m_NoFXUseVolume), kGroups) ||
        !CheckResult(m_MasterGroup->AddGroup(m_FXIgnoreVolume), kGroups) ||
        !CheckResult(m_FXIgnoreVolume->AddGroup(m_FXUseVolume), kGroups) ||
        !CheckResult(m_MasterGroup->AddGroup(m_NoFXIgnoreVolume), kGroups) ||
        !CheckResult(m_NoFXIgnoreVolume->AddGroup(m_NoFXUseVolume), kGroups))
        return false;
    // Records the mode asked for, not the one InitOutput may have lowered it to. Otherwise the
    // comparison in AwakeAfterLoad would restart the audio at each load on a device with fewer
    // speakers.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    return true;
}

int AudioManager::DeviceListChangedCallback(AudioKit::System* system, int type, void*, void*)
{
    if (type != AudioKit::kSystemCallbackDeviceListChanged)
        return 0;
    int count = 0;
    int result = system->GetNumDrivers(&count);
    // With no device left there is nothing to switch to, so the output stays as it is until the
    // list changes again.
    if (result != AudioKit::kOK || count == 0)
        return result;
    result = system->SetDriver(0);
    if (result != AudioKit::kOK)
        ErrorString(std::string("Default audio device was changed, but the audio system failed to initialize it (") +
                    AudioKit::ResultText(result) +
                    "). This may be because the audio device that Vireo was started on and the device switched to have "
                    "different sampling rates or speaker configurations. To get sound back you can either adjust the "
                    "sampling rate on the new device (on Windows using the control panel, on Mac via the Audio MIDI Setup "
                    "application), switch back to the old device or restart Vireo.");
    return result;
}

void AudioManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_System == nullptr)
    {
        // The return value isn't used: a start that fails late can leave a system behind, and the
        // code below depends only on m_System.
        InitAudioSystem();
        m_IsPaused = false;
        if (m_System == nullptr)
            return;
    }
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
    {
        ReloadAudioSystem();
        if (m_System == nullptr)
            return;
    }
    // Comes after a possible reload, because the groups made there don't have the project's volume
    // yet.
    SetVolume(m_Volume);
    m_System->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::SetVolume(float volume)
{
    m_Volume = volume;
    m_AppliedVolume = volume;
    if (m_FXUseVolume != nullptr)
        m_FXUseVolume->SetVolume(volume);
    if (m_NoFXUseVolume != nullptr)
        m_NoFXUseVolume->SetVolume(volume);
}

void AudioManager::ProcessScheduledSources()
{
    // One clock reading serves the whole list, so sources scheduled together with the same delay
    // start on the same tick.
    uint64_t clock = 0;
    m_System->GetDSPClock(&clock);
    for (AudioSource* source : Snapshot(m_ScheduledSources))
    {
        AudioKit::Channel channel = source->GetMainChannel();
        if (source->m_ScheduledTime != 0.0)
        {
            int rate = 0;
            m_System->GetSoftwareFormat(&rate, nullptr, nullptr);
            // The delay is held as negative seconds: -0.5 at a rate of 48000 gives a start 24000
            // ticks after the clock.
            uint64_t start = clock + uint64_t(-source->m_ScheduledTime * rate);
            channel.SetDelay(true, start);
            source->m_HasScheduledStartDelay = true;
        }
        bool paused = source->m_IsPaused || m_IsPaused;
        // Unpaused only after the delay is set, or the channel could be heard too early. Under a
        // global pause the channel stays paused and its source goes to the paused list.
        channel.SetPaused(paused);
        AddToSourceList(*source, paused);
    }
    m_ScheduledSources.clear();
}

void AudioManager::Update()
{
    if (m_System == nullptr)
        return;
    // Scheduled sources come first, so those starting now are already in m_Sources for the loop
    // below. The kit's update comes last and works with this frame's positions.
    ProcessScheduledSources();
    for (AudioListener* listener : Snapshot(m_Listeners))
        listener->DoUpdate(kVelocityUpdateModeDynamic);
    for (AudioSource* source : Snapshot(m_Sources))
        source->DoUpdate(kVelocityUpdateModeDynamic);
    m_System->Update();
}

void AudioManager::FixedUpdate()
{
    if (m_System == nullptr)
        return;
    // Same walk as in Update but with the fixed mode, which a listener ignores unless its object
    // moves with the physics. The kit itself is updated once per frame, in Update.
    for (AudioListener* listener : Snapshot(m_Listeners))
        listener->DoUpdate(kVelocityUpdateModeFixed);
    for (AudioSource* source : Snapshot(m_Sources))
        source->DoUpdate(kVelocityUpdateModeFixed);
}

void AudioManager::SetPause(bool paused)
{
    // A repeated call must change nothing: a second pause would overwrite m_PauseStartTicks, and
    // the delays would then be moved by too little on resume.
    if (paused == m_IsPaused)
        return;
    m_IsPaused = paused;
    uint64_t clock = 0;
    if (m_System != nullptr)
        m_System->GetDSPClock(&clock);
    if (paused)
    {
        m_PauseStartTicks = clock;
        // Walks a snapshot because AddToSourceList moves the source to the other list. One-shots
        // are paused for every source here, even one whose main sound isn't playing.
        for (AudioSource* source : Snapshot(m_Sources))
        {
            if (source->IsPlaying())
            {
                source->Pause();
                AddToSourceList(*source, true);
            }
            source->PauseOneShots();
        }
    }
    else
    {
        // The kit's clock runs on during a pause. Paused at 100000 and resumed at 148000, delays
        // move by 48000, so a sound that was 24000 ticks from its start still is.
        uint64_t pausedTicks = clock - m_PauseStartTicks;
        for (AudioSource* source : Snapshot(m_PausedSources))
        {
            source->Play(0.0);
            source->MoveScheduledDelays(pausedTicks);
        }
        for (AudioSource* source : Snapshot(m_Sources))
            source->ApplyPauseToOneShots(false);
    }
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.push_back(listener.m_Node);
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.m_Node.RemoveFromList();
}

AudioListener* AudioManager::GetActiveListener()
{
    // Listeners are added at the end, so the one added last is the active one; an empty list gives
    // null.
    AudioListener* last = nullptr;
    for (AudioListener& listener : m_Listeners)
        last = &listener;
    return last;
}

// Both lists use the source's m_Node, so a source is in one of them at a time. Scheduling has a
// node of its own and can overlap with either.
void AudioManager::AddToSourceList(AudioSource& source, bool paused)
{
    (paused ? m_PausedSources : m_Sources).push_back(source.m_Node);
}

void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    source.m_ScheduledTime = time;
    m_ScheduledSources.push_back(source.m_ScheduledNode);
}

void AudioManager::RemoveSource(AudioSource& source)
{
    source.m_ScheduledNode.RemoveFromList();
    source.m_Node.RemoveFromList();
}

// Reads nameOrData as a path or as data according to mode, and may change info. On failure it
// returns null and keeps the error without logging it.
AudioKit::Sound* AudioManager::CreateSound(const void* nameOrData, uint32_t mode, AudioKit::CreateSoundInfo* info, bool hardware)
{
    if (m_System == nullptr)
        return nullptr;
    // Lives until the function returns, because both attempts to create the sound read the
    // converted path from it.
    std::vector<UInt16> wide;
    const uint32_t kNamed = AudioKit::kModeOpenUser | AudioKit::kModeOpenMemory | AudioKit::kModeOpenMemoryPoint | AudioKit::kModeUnicode;
    if (!(mode & kNamed))
    {
        // UTF-8 to UTF-16 with two zero units.
        const unsigned char* p = static_cast<const unsigned char*>(nameOrData);
        while (*p != 0)
        {
            uint32_t c = *p++;
            // The lead byte gives the number of bytes that follow. For C3 A9, extra is 1 and c
            // starts as 3, and the next byte makes it E9. The loop stops at any byte that isn't a
            // continuation, so a cut-off sequence can't run past the final zero.
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
            for (; extra > 0 && (*p & 0xC0) == 0x80; --extra)
                c = (c << 6) | (*p++ & 0x3F);
            if (c >= 0x10000)
            {
                // Beyond 16 bits a pair of units is needed: 1F600 less 10000 is F600, which gives
                // D83D and DE00.
                c -= 0x10000;
                wide.push_back(UInt16(0xD800 + (c >> 10)));
                wide.push_back(UInt16(0xDC00 + (c & 0x3FF)));
            }
            else
                wide.push_back(UInt16(c));
        }
        wide.push_back(0);
        wide.push_back(0);
        nameOrData = wide.data();
        mode |= AudioKit::kModeUnicode;
    }
    if (mode & AudioKit::kModeCreateStream)
    {
        // MPEG streams are tried through the audio queue first; if the kit refuses the format, the
        // retry below asks for plain MPEG.
        if (info->suggestedSoundType == AudioKit::kTypeMPEG)
            info->suggestedSoundType = AudioKit::kTypeAudioQueue;
        info->audioQueuePolicy = hardware ? 0 : 1;
    }
    AudioKit::Sound* sound = nullptr;
    int result = m_System->CreateSound(nameOrData, mode, info, &sound);
    if (result == AudioKit::kErrFormat)
    {
        info->suggestedSoundType = AudioKit::kTypeMPEG;
        result = m_System->CreateSound(nameOrData, mode, info, &sound);
    }
    if (result != AudioKit::kOK)
    {
        m_LastError = AudioKit::ResultText(result);
        m_LastErrorCode = result;
        return nullptr;
    }
    // Clips are opened with kModeLoopNormal, but a new sound starts with looping switched off.
    sound->SetMode(AudioKit::kModeLoopOff);
    return sound;
}

AudioKit::Channel AudioManager::PlaySoundPaused(AudioKit::Sound* sound)
{
    AudioKit::Channel channel;
    if (m_System == nullptr || sound == nullptr)
        return channel;
    // Started paused so that the mode, delay and other settings can be made before anything is
    // heard.
    int result = m_System->PlaySound(sound, true, &channel);
    if (result != AudioKit::kOK)
    {
        m_LastError = AudioKit::ResultText(result);
        m_LastErrorCode = result;
        return AudioKit::Channel();
    }
    return channel;
}

void AudioManager::SetListenerAttributes(const float* position, const float* velocity, const float* forward, const float* up)
{
    if (m_System != nullptr)
        m_System->Set3DListenerAttributes(0, position, velocity, forward, up);
}

int AudioManager::GetVelocityUpdateMode(Vireo::GameObject& go)
{
    // A body on the object or any parent moves it in fixed steps. Measured per frame, such
    // movement would be zero in some frames and too large in others.
    for (Transform* t = go.QueryComponent<Transform>(); t != nullptr; t = t->GetParent())
    {
        GameObject* owner = t->GetGameObjectPtr();
        if (owner != nullptr && owner->FindComponentDerivedFrom(kRigidbodyClassID) != nullptr)
            return kVelocityUpdateModeFixed;
    }
    // An object without a transform never enters the loop, so its own components are checked here.
    if (go.QueryComponent<Transform>() == nullptr && go.FindComponentDerivedFrom(kRigidbodyClassID) != nullptr)
        return kVelocityUpdateModeFixed;
    return kVelocityUpdateModeDynamic;
}

void AudioManager::CloseAudioSystem()
{
    if (m_System != nullptr)
    {
        // Works from the users down to the system: source channels first, then the groups they
        // play in, then the clip sounds. The master group came from the kit rather than being
        // created here, so its pointer is just dropped.
        std::vector<Object*> objects;
        Object::FindObjectsOfType(ClassID_AudioSource, &objects, false);
        for (Object* object : objects)
            static_cast<AudioSource*>(object)->CloseChannelsAndGroups();
        if (m_FXIgnoreVolume) m_FXIgnoreVolume->Release();
        if (m_NoFXIgnoreVolume) m_NoFXIgnoreVolume->Release();
        if (m_FXUseVolume) m_FXUseVolume->Release();
        if (m_NoFXUseVolume) m_NoFXUseVolume->Release();
        m_FXIgnoreVolume = m_NoFXIgnoreVolume = m_FXUseVolume = m_NoFXUseVolume = nullptr;
        m_MasterGroup = nullptr;
        objects.clear();
        Object::FindObjectsOfType(ClassID_AudioClip, &objects, false);
        for (Object* object : objects)
            static_cast<AudioClip*>(object)->ReleaseSounds();
        // Closes the output but keeps the system object, which a restart initialises again and the
        // destructor releases.
        m_System->Close();
    }
    GetAudioScripting().ReleaseScriptSampleBuffers();
}

void AudioManager::ReloadAudioSystem()
{
    CloseAudioSystem();
    InitAudioSystem();
    // Clips are reloaded before the sources wake, so a source that asks for a channel finds its
    // sound. The listeners come last, when the new groups and the filter units both exist.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID_AudioClip, &objects, false);
    for (Object* object : objects)
        static_cast<AudioClip*>(object)->ReloadSound();
    AudioCustomFilter::ReapplyBypassToAll();
    objects.clear();
    Object::FindObjectsOfType(ClassID_AudioSource, &objects, false);
    for (Object* object : objects)
        static_cast<AudioSource*>(object)->AwakeAfterLoad(AwakeFromLoadMode(0));
    for (AudioListener* listener : Snapshot(m_Listeners))
        listener->ApplyFilters();
}
