#pragma once

#include <cstddef>
#include <cstdint>

// The audio kit: a software mixer of our own with the operations the audio manager, clips,
// sources and filters use. One system mixes 44100 Hz stereo float on one thread (SDL's device
// callback, the no-sound pacer) or on the caller's thread (the pull output, for tests).
//
// Every call answers a result code, 0 for success; ResultText gives its text.
// Channels are generation-checked handles: a channel that ended or was stopped answers
// kAudioKitErrInvalidHandle from then on. Groups, sounds and DSP units are owned objects that
// live until released.

namespace AudioKit
{
enum Result
{
    kOK = 0,
    kErrChannelAlloc = 8,
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInitialization = 26,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrInvalidPosition = 38,
    kErrInvalidSpeaker = 39,
    kErrMemory = 43,
    kErrNeeds3D = 46,
    kErrNotReady = 52,
    kErrOutputInit = 60,
    kErrOutputCreateBuffer = 58,
    kErrUnimplemented = 74,
    kErrUninitialized = 75,
};

enum OutputType
{
    kOutputAuto = 1,     // SDL's audio device
    kOutputNoSound = 2,  // mixes in real time on its own thread, plays nothing
    kOutputPull = 3,     // mixes only inside System::PullOutput
};

enum SpeakerMode
{
    kSpeakerRaw = 0,
    kSpeakerMono = 1,
    kSpeakerStereo = 2,
    kSpeakerQuad = 3,
    kSpeakerSurround = 4,
    kSpeaker5Point1 = 5,
    kSpeaker7Point1 = 6,
    kSpeakerSRS5_1_Matrix = 7,
};

// Mode bits of sounds and channels.
enum Mode : uint32_t
{
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeAccurateTime = 0x4000,
    kModeMPEGSearch = 0x8000,
    kModeUnicode = 0x1000000,
    kMode3DCustomRolloff = 0x4000000,
    kModeOpenMemoryPoint = 0x10000000,
};

// Sound types and sample formats.
enum SoundType
{
    kTypeUnknown = 0,
    kTypeAIFF = 2,
    kTypeFSB = 8,
    kTypeGCADPCM = 9,
    kTypeIT = 10,
    kTypeMOD = 12,
    kTypeMPEG = 13,
    kTypeOGGVORBIS = 14,
    kTypeRaw = 16,
    kTypeS3M = 17,
    kTypeUser = 19,
    kTypeWAV = 20,
    kTypeXM = 21,
    kTypeXMA = 22,
    kTypeAudioQueue = 24,
};

enum SoundFormat
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
};

enum TimeUnit
{
    kTimeUnitMS = 1,
    kTimeUnitPCM = 2,
    kTimeUnitPCMBytes = 4,
};

const char* ResultText(int result);

class System;
class Sound;
class ChannelGroup;
class DSP;

// A handle on one playing voice; cheap to copy. The default handle names no voice.
class Channel
{
public:
    Channel() : m_System(nullptr), m_Index(0), m_Generation(0) {}
    bool IsNull() const { return m_System == nullptr; }
    bool operator==(const Channel& o) const { return m_System == o.m_System && m_Index == o.m_Index && m_Generation == o.m_Generation; }
    bool operator!=(const Channel& o) const { return !(*this == o); }

    int Stop();
    int SetPaused(bool paused);
    int GetPaused(bool* paused);
    int SetVolume(float volume);
    int GetVolume(float* volume);
    int SetFrequency(float frequency);
    int GetFrequency(float* frequency);
    int SetPan(float pan);
    // Start (startNotEnd) or end of the voice on the DSP clock, in output samples; 0 clears.
    int SetDelay(bool startNotEnd, uint64_t dspClock);
    int GetDelay(bool startNotEnd, uint64_t* dspClock);
    int SetMute(bool mute);
    int SetPriority(int priority);
    int SetPosition(unsigned position, TimeUnit unit);
    int GetPosition(unsigned* position, TimeUnit unit);
    // The voice's reverb properties: only the room level (-10000 keeps the voice out of any
    // reverb). The kit has no reverb of its own, so the level is kept, not heard.
    int SetReverbRoomLevel(int room);
    int GetReverbRoomLevel(int* room);
    int SetChannelGroup(ChannelGroup* group);
    int GetChannelGroup(ChannelGroup** group);
    int Set3DAttributes(const float* position, const float* velocity);
    int Set3DMinMaxDistance(float minDistance, float maxDistance);
    int Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    int Set3DConeOrientation(const float* orientation);
    int Set3DSpread(float degrees);
    int Set3DPanLevel(float level);
    int Set3DDopplerLevel(float level);
    int IsPlaying(bool* playing);
    int GetCurrentSound(Sound** sound);
    int SetMode(uint32_t mode);
    int GetMode(uint32_t* mode);
    int SetUserData(void* data);
    int GetUserData(void** data);

private:
    friend class System;
    Channel(System* system, uint32_t index, uint32_t generation) : m_System(system), m_Index(index), m_Generation(generation) {}
    System* m_System;
    uint32_t m_Index;
    uint32_t m_Generation;
};

// Filled by the DSP unit's owner. The read callback runs on the mixer thread: it takes
// `length` frames of `inChannels` interleaved floats and writes the same layout to `out`.
struct DSPDescription
{
    typedef int ReadCallback(DSP* dsp, float* in, float* out, unsigned length, int inChannels, int outChannels);
    char name[32];
    int channels;
    ReadCallback* read;
    void* userData;
};

// The sound's data source for open-user sounds: fills `bytes` bytes of the sound's format.
typedef int PCMReadCallback(Sound* sound, void* data, unsigned bytes);
typedef int PCMSetPositionCallback(Sound* sound, int subSound, unsigned position, TimeUnit unit);

// What a sound is made from, besides its name or data.
struct CreateSoundInfo
{
    unsigned length;          // bytes of the data (memory), or of the sound (open-user)
    unsigned fileOffset;      // where the data begins inside a file
    int numChannels;          // open-user, or raw
    int defaultFrequency;     // open-user, or raw
    int format;               // SoundFormat of open-user or raw data
    int suggestedSoundType;   // SoundType; 0 probes the data
    int audioQueuePolicy;     // kept for the caller; this kit decodes in software only
    PCMReadCallback* pcmReadCallback;
    PCMSetPositionCallback* pcmSetPosCallback;
    void* userData;
};

typedef float RolloffCallback(Channel channel, float distance);
enum SystemCallbackType { kSystemCallbackDeviceListChanged = 0 };
typedef int SystemCallback(System* system, int type, void* data1, void* data2);

class ChannelGroup
{
public:
    int Release();
    int SetVolume(float volume);
    int GetVolume(float* volume);
    int AddGroup(ChannelGroup* child);
    int GetParentGroup(ChannelGroup** parent);
    // The head of the group's unit chain: the group's own pass-through unit.
    int GetDSPHead(DSP** head);
    // Appends a unit to the group's chain; the unit leaves the chain it was in.
    int AddDSP(DSP* dsp);
    const char* GetName() const;

private:
    friend class System;
protected:
    ChannelGroup() {}
};

class DSP
{
public:
    int Release();
    // Cuts the unit's output: a group head cut this way passes nothing on to its parent.
    int DisconnectAll(bool inputs, bool outputs);
    int Remove();
    int SetBypass(bool bypass);
    int GetBypass(bool* bypass);
    int SetUserData(void* data);
    int GetUserData(void** data);
    // The group whose chain holds the unit, or null.
    ChannelGroup* GetOwnerGroup() const;

private:
    friend class System;
protected:
    DSP() {}
};

class Sound
{
public:
    int Release();
    // Locks bytes [offset, offset + length) of the sample data; a range past the end wraps to
    // the start as a second region.
    int Lock(unsigned offset, unsigned length, void** ptr1, void** ptr2, unsigned* len1, unsigned* len2);
    int Unlock(void* ptr1, void* ptr2, unsigned len1, unsigned len2);
    int GetDefaults(float* frequency, int* priority);
    int GetLength(unsigned* length, TimeUnit unit);
    int GetFormat(int* type, int* format, int* channels, int* bits);
    int SetMode(uint32_t mode);
    int GetMode(uint32_t* mode);
    int SetUserData(void* data);
    int GetUserData(void** data);
    int GetMemoryUsed(unsigned* bytes);

private:
    friend class System;
protected:
    Sound() {}
};

// Memory hooks; null restores the C allocator.
struct MemoryHooks
{
    void* (*allocate)(size_t size, size_t alignment);
    void* (*reallocate)(void* ptr, size_t size, size_t alignment);
    void (*deallocate)(void* ptr);
};
int SetMemoryHooks(const MemoryHooks* hooks);
int SetDebugLevel(int level);
int CreateSystem(System** system);
// Starts the platform's audio output ahead of the first system that plays through it, which
// then finds it up: its device probing can overlap other start-up work. Once per process;
// false when it cannot start. Main thread.
bool StartOutputSubsystem();

class System
{
public:
    int SetOutput(OutputType type);
    int GetOutput(OutputType* type);
    int GetNumDrivers(int* count);
    int GetDriver(int* driver);
    int SetDriver(int driver);
    int GetDriverCaps(int driver, int* caps, int* speakerMode);
    int SetSpeakerMode(int mode);
    int GetSpeakerMode(int* mode);
    int SetDSPBufferSize(unsigned length, int count);
    int GetDSPBufferSize(unsigned* length, int* count);
    // extraDriverData is the platform's driver record; this kit keeps it unread.
    int Init(int maxChannels, unsigned flags, const void* extraDriverData);
    int SetStreamBufferSize(unsigned size, TimeUnit unit);
    int GetStreamBufferSize(unsigned* size, TimeUnit* unit);
    int SetCallback(SystemCallback* callback);
    int Set3DRolloffCallback(RolloffCallback* callback);
    int GetMasterChannelGroup(ChannelGroup** group);
    int CreateChannelGroup(const char* name, ChannelGroup** group);
    // nameOrData is a path (UTF-8, or UTF-16 with kModeUnicode) or, with kModeOpenMemory, the
    // data of info->length bytes; with kModeOpenUser it is only the sound's name.
    int CreateSound(const void* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    int CreateDSP(const DSPDescription& description, DSP** dsp);
    int PlaySound(Sound* sound, bool paused, Channel* channel);
    int PlayDSP(DSP* dsp, bool paused, Channel* channel);
    int Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    int Set3DListenerAttributes(int listener, const float* position, const float* velocity, const float* forward,
                                const float* up);
    int GetDSPClock(uint64_t* clock);
    int GetSoftwareFormat(int* sampleRate, int* outputChannels, int* maxInputChannels);
    // Recomputes every 3D voice's gain, drops finished voices, and runs the callbacks.
    int Update();
    int Close();
    int Release();

    // Pull output only: mixes `frames` frames of stereo into `out` on the calling thread.
    int PullOutput(float* out, unsigned frames);
    // Simulates a device-list change for the system callback.
    int NotifyDeviceListChanged();

    // Mixer internals.
    struct Impl;
    Impl* impl() { return m_Impl; }

private:
    friend int CreateSystem(System**);
    friend class Channel;
    System();
    ~System();
    Impl* m_Impl;
};
}
