/*
 * Turns encoded data, a range of a resource file or a script's callbacks into a kit sound, and
 * gives out paused channels that play it. CalculateMode picks the open mode from the clip's state,
 * CreateKitSound opens a sound with it, and LoadSound keeps that sound and reads its real format
 * back. A plain sample is one sound in m_Sound shared by its channels; a software stream keeps a
 * sound per simultaneous player in m_StreamInstances. SetData and GetData lock a loaded sample's
 * memory and convert from or to floats.
 */
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScripting.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kMetaFlag = 16;

// Splits the clips kept compressed in memory: a type listed here opens as a compressed sample,
// whose one sound serves many channels, while any other type opens as a stream over m_AudioData.
bool HasCompressedSampleType(int type)
{
    switch (type)
    {
        case 2: case 9: case 10: case 12: case 13: case 17: case 20: case 21: case 22: return true;
        default: return false;
    }
}

bool NeedsAccurateTime(int type)
{
    return type == 10 || type == 12 || type == 13 || type == 17 || type == 21;
}

// Full scale would wrap to the bottom code, and a float out of an integer's range converts
// undefined: clamp to the codes the format has.
int32_t Quantise(float v, double scale, double top)
{
    // Worked out in double because a float can't hold 2147483647 exactly. For 16 bits, 1.0 gives
    // 32768 and is clamped to 32767, while -1.0 gives -32768, which the format has.
    double x = double(v) * scale;
    // A NaN differs from itself. It would pass through min and max unchanged into the undefined
    // integer conversion, so it becomes silence here.
    if (!(x == x))
        return 0;
    x = std::min(std::max(x, -scale), top);
    // The conversion drops the fraction towards zero: 0.7 at scale 128 is 89.6 and is stored as
    // 89, and -0.7 as -89.
    return int32_t(x);
}
}

IMPLEMENT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

std::string ToLowerCopy(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    return out;
}

// Zero in m_Format and m_Type means not known yet; LoadSound then fills them from the sound the
// kit opened.
AudioClip::AudioClip(MemLabelId label)
    : NamedObject(label)
    , m_ScriptDomain(nullptr), m_PCMReaderMethod(nullptr), m_PCMSetPositionMethod(nullptr)
    , m_Format(0), m_Type(0), m_3D(true), m_UseHardware(false), m_Stream(kDecompressOnLoad)
    , m_Frequency(0), m_Channels(0), m_BitsPerSample(0)
    , m_StreamedResourceOffset(0), m_StreamedResourceSize(0)
    , m_CreatedByScript(false), m_ScriptSampleCount(0), m_ScriptStream(false), m_Sound(nullptr)
{
}

AudioClip::~AudioClip()
{
    // The kit sounds hold this clip as their user data and a software stream may read m_AudioData,
    // so they have to go before the members do.
    ReleaseSounds();
}

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_Format, "m_Format", kMetaFlag);
    transfer.Transfer(m_Type, "m_Type", kMetaFlag);
    transfer.Transfer(m_3D, "m_3D", kMetaFlag);
    transfer.Transfer(m_UseHardware, "m_UseHardware", kMetaFlag);
    // The two bools take one byte each; the padding puts the four-byte m_Stream that follows back
    // on a boundary.
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream", kMetaFlag);
    // ReadStreamedResource takes a BinaryReadTransfer, so the call compiles for that type alone.
    // When it returns false it has read nothing from the record, and the array below is read from
    // the right place.
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        if (m_Stream == kStreamFromResource && ReadStreamedResource(transfer))
            return;
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();
}

// A file with a streamed-resource side file holds the data's offset and size there in place
// of the data; the clip streams from that file and the record ends.
bool AudioClip::ReadStreamedResource(BinaryReadTransfer& transfer)
{
    BlockCachedReader& reader = transfer.GetCachedReader();
    reader.SetActiveResourceImage(kStreamingResourceImage);
    if (reader.GetActiveResourceImage() == nullptr)
        return false;
    UInt32 offset = transfer.Read4();
    UInt32 size = transfer.Read4();
    StreamedResource resource;
    reader.GetStreamedResource(offset, size, resource);
    reader.ClearActiveResourceImage();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity, which
    // GetOwnedMemoryBytes counts.
    std::vector<UInt8>().swap(m_AudioData);
    SetStreamedResource(resource.path, resource.offset, resource.size);
    return true;
}

// Only stores the values: a sound already open stays as it is until the next LoadSound. If a
// streamed-resource path is set, CalculateMode still prefers that path to this data.
void AudioClip::SetAudioData(const std::vector<UInt8>& data, int type, int loadType, bool is3D)
{
    m_AudioData = data;
    m_Type = type;
    m_Stream = loadType;
    m_3D = is3D;
}

// A path that isn't empty is what makes CalculateMode and CreateKitSound open the file, whatever
// m_Stream says.
void AudioClip::SetStreamedResource(const std::string& path, unsigned offset, unsigned size)
{
    m_StreamedResourcePath = path;
    m_StreamedResourceOffset = offset;
    m_StreamedResourceSize = size;
}

void AudioClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A sound that AwakeAfterLoadThreaded has already opened is kept. The list is tested as well,
    // since CreateChannel can add an instance while m_Sound is null after a failed load. A
    // hardware stream leaves both empty, so it is opened again here.
    if (!(int(mode) & 2) && m_Sound == nullptr && m_StreamInstances.empty())
        LoadSound();
}

void AudioClip::AwakeAfterLoadThreaded()
{
    LoadSound();
}

// The first case that fits wins: script, resource path, compressed sample, stream from memory,
// then decoding at open. For example, kCompressedInMemory with type 9 gives a compressed sample,
// with type 14 a stream from memory. A kStreamFromResource clip without a path ends in the last
// case and is opened from m_AudioData.
uint32_t AudioClip::CalculateMode() const
{
    uint32_t mode = AudioKit::kModeLoopNormal | AudioKit::kModeSoftware | AudioKit::kModeMPEGSearch | AudioKit::kMode3DCustomRolloff;
    mode |= m_3D ? AudioKit::kMode3D : AudioKit::kMode2D;
    if (m_CreatedByScript)
        mode |= AudioKit::kModeOpenUser | (m_ScriptStream ? uint32_t(AudioKit::kModeCreateStream) : 0u);
    else if (!m_StreamedResourcePath.empty())
        mode |= AudioKit::kModeCreateStream;
    else if (m_Stream == kCompressedInMemory && HasCompressedSampleType(m_Type))
        mode |= AudioKit::kModeOpenMemory | AudioKit::kModeCreateCompressedSample;
    else if (m_Stream == kCompressedInMemory)
        mode |= AudioKit::kModeOpenMemory | AudioKit::kModeCreateStream;
    else
        mode |= AudioKit::kModeOpenMemory;
    if (NeedsAccurateTime(m_Type))
        mode |= AudioKit::kModeAccurateTime;
    return mode;
}

// The caller owns the returned sound and must release it. The result is null without an audio
// manager or when the kit can't open the sound.
AudioKit::Sound* AudioClip::CreateKitSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    uint32_t mode = CalculateMode();
    AudioKit::CreateSoundInfo info = {};
    info.format = m_Format;
    info.suggestedSoundType = m_Type;
    info.numChannels = m_Channels;
    info.defaultFrequency = m_Frequency;
    info.length = unsigned(m_AudioData.size());
    info.userData = this;
    const void* name = m_AudioData.data();
    // These tests must keep the order of CalculateMode. The mode tells AudioManager::CreateSound
    // whether name points to sound bytes or to a path, so a mismatch would have one read as the
    // other.
    if (m_CreatedByScript)
    {
        info.format = AudioKit::kFormatPCMFloat;
        // Length in bytes, four for each float: 2 channels of 44100 frames make 352800.
        info.length = unsigned(m_Channels) * unsigned(m_ScriptSampleCount) * 4u;
        info.pcmReadCallback = &PCMReadCallback;
        info.pcmSetPosCallback = &PCMSetPositionCallback;
        name = GetName();
    }
    else if (!m_StreamedResourcePath.empty())
    {
        info.length = m_StreamedResourceSize;
        info.fileOffset = m_StreamedResourceOffset;
        name = m_StreamedResourcePath.c_str();
    }
    AudioKit::Sound* sound = manager->CreateSound(name, mode, &info, m_UseHardware);
    if (sound != nullptr)
        sound->SetUserData(this);
    return sound;
}

// The old sounds go first, so a failed load leaves the clip with no sound at all rather than with
// the previous one.
bool AudioClip::LoadSound()
{
    ReleaseSounds();
    AudioKit::Sound* sound = CreateKitSound();
    if (sound == nullptr)
        return false;
    m_Sound = sound;
    // Taken before m_Type is filled in below, because that type can change the answer; here it
    // still matches the mode the sound was opened with.
    uint32_t mode = CalculateMode();
    bool stream = (mode & AudioKit::kModeCreateStream) != 0;
    // The list and m_Sound now share one pointer. The empty channel marks the instance as free, so
    // the first CreateChannel uses this sound instead of opening another.
    if (stream && !m_UseHardware)
        m_StreamInstances.push_back(std::make_pair(sound, AudioKit::Channel()));

    int type = 0, format = 0, channels = 0, bits = 0;
    sound->GetFormat(&type, &format, &channels, &bits);
    // A stored type or format is kept and only a zero is replaced. Channels, bits, frequency and
    // the 3D flag below are taken from the sound in any case.
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0;
    sound->GetDefaults(&frequency, nullptr);
    m_Frequency = int(frequency);
    uint32_t soundMode = 0;
    sound->GetMode(&soundMode);
    m_3D = (soundMode & AudioKit::kMode3D) != 0;

    // A decoded or compressed sample is the kit's own copy now; a stream still reads the data.
    if (!m_CreatedByScript && m_StreamedResourcePath.empty() && !stream)
        std::vector<UInt8>().swap(m_AudioData);
    // For a hardware stream this opening serves to learn the format. CreateChannel opens a new
    // sound for each play, so until then m_Sound is null and the length and sample count read as
    // 0, although the load succeeded.
    if (stream && m_UseHardware)
    {
        m_Sound->Release();
        m_Sound = nullptr;
    }
    return true;
}

void AudioClip::ReloadSound()
{
    // A sample that gave up its data in LoadSound fails all three tests, so there is nothing to
    // open it from and it stays silent.
    if (!m_AudioData.empty() || m_CreatedByScript || !m_StreamedResourcePath.empty())
        LoadSound();
}

// Returns a paused channel, or a null one on failure, so the caller can set it up before it is
// heard. Samples share m_Sound, software streams need a sound of their own per channel, and a
// hardware stream has one sound that is replaced at each play.
AudioKit::Channel AudioClip::CreateChannel(AudioSource*)
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::Channel channel;
    if (manager == nullptr)
        return channel;
    uint32_t mode = CalculateMode();
    if (!(mode & AudioKit::kModeCreateStream))
        channel = manager->PlaySoundPaused(m_Sound);
    else if (!m_UseHardware)
    {
        // A stream has a single read position and can't feed two channels. GetPaused fails once a
        // channel has ended, which marks its sound as free for another play.
        for (auto& instance : m_StreamInstances)
        {
            bool paused = false;
            if (!instance.second.IsNull() && instance.second.GetPaused(&paused) == AudioKit::kOK)
                continue;  // playing or paused
            if (!instance.second.IsNull())
            {
                // The source that used the ended channel has to drop the handle before the sound
                // is given to another player.
                void* user = nullptr;
                if (instance.second.GetUserData(&user) == AudioKit::kOK && user != nullptr)
                    AudioSource::FromChannelUserData(user)->ForgetChannel(instance.second);
            }
            instance.second = manager->PlaySoundPaused(instance.first);
            if (!instance.second.IsNull())
            {
                channel = instance.second;
                break;
            }
        }
        // With every instance busy the list grows by one. Three overlapping plays end with three
        // entries; a fourth play after one has ended reuses that entry. The list shrinks only in
        // ReleaseSounds.
        if (channel.IsNull())
        {
            AudioKit::Sound* sound = CreateKitSound();
            if (sound != nullptr)
            {
                channel = manager->PlaySoundPaused(sound);
                m_StreamInstances.push_back(std::make_pair(sound, channel));
            }
        }
    }
    else
    {
        if (m_Sound != nullptr)
            m_Sound->Release();
        // If opening fails, m_Sound is null, and PlaySoundPaused answers that with a null channel.
        m_Sound = CreateKitSound();
        channel = manager->PlaySoundPaused(m_Sound);
    }
    if (!channel.IsNull())
        channel.SetMode(m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    return channel;
}

void AudioClip::ReleaseSounds()
{
    // When the list has entries, m_Sound is one of them or null, so releasing it as well would
    // release the same sound twice. Channels are stopped before the sound they play goes away.
    if (!m_StreamInstances.empty())
    {
        for (auto& instance : m_StreamInstances)
        {
            if (!instance.second.IsNull())
                instance.second.Stop();
            instance.first->Release();
        }
        m_StreamInstances.clear();
    }
    else if (m_Sound != nullptr)
        m_Sound->Release();
    m_Sound = nullptr;
}

float AudioClip::GetLengthSeconds() const
{
    unsigned ms = 0;
    if (m_Sound == nullptr || m_Sound->GetLength(&ms, AudioKit::kTimeUnitMS) != AudioKit::kOK)
        return 0.0f;
    return float(ms) / 1000.0f;
}

// Counts frames, one sample per channel each, which is the unit of the frames and offset arguments
// of SetData and GetData.
unsigned AudioClip::GetSampleCount() const
{
    unsigned samples = 0;
    if (m_Sound == nullptr || m_Sound->GetLength(&samples, AudioKit::kTimeUnitPCM) != AudioKit::kOK)
        return 0;
    return samples;
}

bool AudioClip::IsStream() const
{
    uint32_t mode = 0;
    return m_Sound != nullptr && m_Sound->GetMode(&mode) == AudioKit::kOK && (mode & AudioKit::kModeCreateStream) != 0;
}

void AudioClip::SetData(const float* samples, int frames, int offset)
{
    if (m_Sound == nullptr)
        return;
    if (IsStream())
    {
        ErrorStringWithInstanceID("Cannot set data on streamed sample", GetInstanceID());
        return;
    }
    unsigned count = GetSampleCount();
    ErrorIfReturnVoid(frames < 0 || offset < 0 || (count > 0 && unsigned(offset) >= count) || count == 0,
                      "AudioClip.SetData: the offset lies outside the clip");
    // The limit is the whole clip, not what remains after offset, because the range may wrap. In a
    // clip of 1000 frames, 200 frames from offset 900 fill the last 100 and then the first 100.
    if (unsigned(frames) > count)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Data too long to fit the audioclip: %s. %i sample(s) discarded", GetName(),
                      int(unsigned(frames) - count));
        WarningString(message);
        frames = int(count);
    }
    int bytesPerSample = m_BitsPerSample / 8;
    unsigned frameBytes = unsigned(m_Channels * bytesPerSample);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned l1 = 0, l2 = 0;
    AudioManager& manager = GetAudioManager();
    // Lock returns the range in two pieces, the second for the part that wrapped. In 16-bit stereo
    // a frame is 4 bytes, so the 200 frames from offset 900 start at byte 3600 and take 800 bytes.
    if (!manager.CheckResult(m_Sound->Lock(unsigned(offset) * frameBytes, unsigned(frames) * frameBytes, &p1, &p2, &l1, &l2), ""))
        return;
    int format = 0;
    m_Sound->GetFormat(nullptr, &format, nullptr, nullptr);
    size_t total = size_t(frames) * size_t(m_Channels);
    // Samples in the first piece. In that example l1 is 400 bytes, so samples 0 to 199 go to p1
    // and sample 200 starts p2.
    size_t first = bytesPerSample > 0 ? l1 / size_t(bytesPerSample) : 0;
    for (size_t i = 0; i < total; ++i)
    {
        UInt8* out = i < first ? static_cast<UInt8*>(p1) + i * bytesPerSample : static_cast<UInt8*>(p2) + (i - first) * bytesPerSample;
        float v = samples[i];
        // Integer formats are clamped by Quantise, while floats are stored as they come, even
        // beyond full scale. The 24-bit case writes the low byte first.
        switch (format)
        {
            case AudioKit::kFormatPCM8: *out = UInt8(int8_t(Quantise(v, 128.0, 127.0))); break;
            case AudioKit::kFormatPCM16: { int16_t s = int16_t(Quantise(v, 32768.0, 32767.0)); std::memcpy(out, &s, 2); break; }
            case AudioKit::kFormatPCM24:
            {
                int32_t s = Quantise(v, 8388608.0, 8388607.0);
                out[0] = UInt8(s), out[1] = UInt8(s >> 8), out[2] = UInt8(s >> 16);
                break;
            }
            case AudioKit::kFormatPCM32: { int32_t s = Quantise(v, 2147483648.0, 2147483647.0); std::memcpy(out, &s, 4); break; }
            case AudioKit::kFormatPCMFloat: std::memcpy(out, &v, 4); break;
            default: break;
        }
    }
    m_Sound->Unlock(p1, p2, l1, l2);
}

void AudioClip::GetData(float* samples, int frames, int offset) const
{
    if (m_Sound == nullptr)
        return;
    if (IsStream())
    {
        ErrorStringWithInstanceID("Cannot get data from streamed sample", GetInstanceID());
        return;
    }
    unsigned count = GetSampleCount();
    ErrorIfReturnVoid(frames < 0 || offset < 0 || count == 0 || unsigned(offset) >= count,
                      "AudioClip.GetData: the offset lies outside the clip");
    if (unsigned(frames) > count)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Data longer than the AudioClip: %s. %i sample(s) copied", GetName(), int(count));
        WarningString(message);
        frames = int(count);
    }
    int bytesPerSample = m_BitsPerSample / 8;
    unsigned frameBytes = unsigned(m_Channels * bytesPerSample);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned l1 = 0, l2 = 0;
    if (!GetAudioManager().CheckResult(m_Sound->Lock(unsigned(offset) * frameBytes, unsigned(frames) * frameBytes, &p1, &p2, &l1, &l2), ""))
        return;
    size_t total = size_t(frames) * size_t(m_Channels);
    if (l1 + l2 > total * size_t(bytesPerSample))
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Array can not hold the number of samples (%d)", int((l1 + l2) / bytesPerSample - total));
        WarningString(message);
        m_Sound->Unlock(p1, p2, l1, l2);
        return;
    }
    int format = 0;
    m_Sound->GetFormat(nullptr, &format, nullptr, nullptr);
    size_t first = l1 / size_t(bytesPerSample);
    for (size_t i = 0; i < total; ++i)
    {
        const UInt8* in = i < first ? static_cast<UInt8*>(p1) + i * bytesPerSample : static_cast<UInt8*>(p2) + (i - first) * bytesPerSample;
        // Dividing by the negative full scale gives -1.0 up to just under 1.0. A 1.0 written to a
        // 16-bit clip by SetData comes back as 32767 / 32768, about 0.99997.
        switch (format)
        {
            case AudioKit::kFormatPCM8: samples[i] = float(int8_t(in[0])) / 128.0f; break;
            case AudioKit::kFormatPCM16: { int16_t s; std::memcpy(&s, in, 2); samples[i] = float(s) / 32768.0f; break; }
            case AudioKit::kFormatPCM24:
            {
                int32_t s = int32_t(UInt32(in[0]) | (UInt32(in[1]) << 8) | (UInt32(in[2]) << 16));
                // Extends the sign of the 24-bit value: the bytes FF FF FF make 16777215, and
                // taking off 16777216 gives -1.
                if (in[2] & 0x80)
                    s -= 0x1000000;
                samples[i] = float(s) / 8388608.0f;
                break;
            }
            case AudioKit::kFormatPCM32: { int32_t s; std::memcpy(&s, in, 4); samples[i] = float(double(s) / 2147483648.0); break; }
            case AudioKit::kFormatPCMFloat: std::memcpy(&samples[i], in, 4); break;
            default:
                ErrorString("Conversion from this format NOT supported");
                // The lock must be given back on this way out too. The format is the same for
                // every sample, so nothing has been copied yet.
                m_Sound->Unlock(p1, p2, l1, l2);
                return;
        }
    }
    m_Sound->Unlock(p1, p2, l1, l2);
}

bool AudioClip::InitScriptClip(const std::string& name, int lengthSamples, int channels, int frequency, bool is3D, bool stream)
{
    Reset();
    ReleaseSounds();
    // Checked after the reset, so bad arguments still cost the clip its former sound and state.
    ErrorIfReturn(lengthSamples <= 0 || channels <= 0 || frequency <= 0, "AudioClip.Create: length, channels and frequency must be positive", false);
    m_CreatedByScript = true;
    m_ScriptSampleCount = lengthSamples;
    m_ScriptStream = stream;
    m_Channels = channels;
    m_Frequency = frequency;
    m_3D = is3D;
    m_Format = AudioKit::kFormatPCMFloat;
    m_BitsPerSample = 32;
    SetName(name.c_str());
    // Has to come before LoadSound, which registers callbacks that reach the script through the
    // state bound here.
    GetAudioScripting().BindScriptClip(*this);
    return LoadSound();
}

int AudioClip::PCMReadCallback(AudioKit::Sound* sound, void* data, unsigned bytes)
{
    void* user = nullptr;
    sound->GetUserData(&user);
    AudioClip* clip = static_cast<AudioClip*>(user);
    if (clip == nullptr)
        return 0;
    // The count covers all channels together: 4096 bytes are 1024 floats, or 512 stereo frames.
    GetAudioScripting().InvokePCMReader(*clip, static_cast<float*>(data), int(bytes / 4));
    return 0;
}

int AudioClip::PCMSetPositionCallback(AudioKit::Sound* sound, int, unsigned position, AudioKit::TimeUnit)
{
    void* user = nullptr;
    sound->GetUserData(&user);
    if (user != nullptr)
        GetAudioScripting().InvokePCMSetPosition(*static_cast<AudioClip*>(user), int(position));
    return 0;
}

uint32_t AudioClip::GetOwnedMemoryBytes() const
{
    uint32_t bytes = Super::GetOwnedMemoryBytes();
    unsigned kit = 0;
    if (m_Sound != nullptr)
        m_Sound->GetMemoryUsed(&kit);
    if (m_Stream == kCompressedInMemory && (m_Type == 9 || m_Type == 22))
        return bytes + uint32_t(m_AudioData.capacity());
    // Type 14 opens as a stream from memory, which keeps reading m_AudioData, so both that buffer
    // and the kit's own memory count.
    if (m_Stream == kCompressedInMemory && m_Type == 14)
        return bytes + uint32_t(m_AudioData.capacity()) + kit;
    // A flat figure instead of the kit's answer. It equals kStreamFileBufferSize in
    // AudioManager.cpp, so change the two together.
    if (m_Stream == kStreamFromResource)
        return bytes + 64000;
    return bytes + kit;
}
