#pragma once

#include <string>
#include <utility>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeTypes.h"

class AudioSource;
class BinaryReadTransfer;

// One piece of sound: encoded or PCM data from an asset file, a range of a streamed-resource
// file, or samples a script makes on demand; turned into a kit sound through the audio
// manager, it hands sources paused kit channels.
class AudioClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(AudioClip, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum LoadType { kDecompressOnLoad = 0, kCompressedInMemory = 1, kStreamFromResource = 2 };

    explicit AudioClip(MemLabelId label);
    ~AudioClip() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    uint32_t GetOwnedMemoryBytes() const override;

    // The encoded data and how to load it, as the data builder stores them.
    void SetAudioData(const std::vector<UInt8>& data, int type, int loadType, bool is3D);
    // Where a stream-from-resource clip's data lies.
    void SetStreamedResource(const std::string& path, unsigned offset, unsigned size);

    bool LoadSound();
    // Keeps a clip that still holds its data, else the sound comes back when the clip is read again.
    void ReloadSound();
    AudioKit::Channel CreateChannel(AudioSource* source);
    void ReleaseSounds();

    float GetLengthSeconds() const;
    unsigned GetSampleCount() const;
    int GetChannelCount() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    bool ReadyToPlay() const { return true; }
    bool IsStream() const;
    bool Is3D() const { return m_3D; }
    int GetFormat() const { return m_Format; }
    int GetType() const { return m_Type; }
    AudioKit::Sound* GetSound() const { return m_Sound; }
    size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }
    const std::string& GetStreamedResourcePath() const { return m_StreamedResourcePath; }
    uint32_t CalculateMode() const;

    // Samples as floats, `frames` frames from sample frame `offset`; a range past the end
    // continues at the start.
    void SetData(const float* samples, int frames, int offset);
    void GetData(float* samples, int frames, int offset) const;

    // A clip whose samples come from its script (the reader callbacks).
    bool InitScriptClip(const std::string& name, int lengthSamples, int channels, int frequency, bool is3D, bool stream);
    bool IsScriptClip() const { return m_CreatedByScript; }
    // Scripting-side state of a script clip: the creating domain and the two managed methods.
    void* m_ScriptDomain;
    void* m_PCMReaderMethod;
    void* m_PCMSetPositionMethod;

private:
    static int PCMReadCallback(AudioKit::Sound* sound, void* data, unsigned bytes);
    static int PCMSetPositionCallback(AudioKit::Sound* sound, int subSound, unsigned position, AudioKit::TimeUnit unit);
    AudioKit::Sound* CreateKitSound();
    bool ReadStreamedResource(BinaryReadTransfer& transfer);

    SInt32 m_Format;
    SInt32 m_Type;
    bool m_3D;
    bool m_UseHardware;
    int m_Stream;
    std::vector<UInt8> m_AudioData;

    int m_Frequency;
    int m_Channels;
    int m_BitsPerSample;
    std::string m_StreamedResourcePath;
    unsigned m_StreamedResourceOffset;
    unsigned m_StreamedResourceSize;
    bool m_CreatedByScript;
    int m_ScriptSampleCount;
    bool m_ScriptStream;
    AudioKit::Sound* m_Sound;
    std::vector<std::pair<AudioKit::Sound*, AudioKit::Channel> > m_StreamInstances;
};

// A copy with the ASCII letters A to Z lowered, every other byte kept.
std::string ToLowerCopy(const std::string& text);
