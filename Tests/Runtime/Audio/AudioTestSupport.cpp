/*
 * Gives the audio tests a working engine without a sound device. SetUp registers the classes once
 * per process, then makes a time manager and an audio manager on the pull output and puts them in
 * the manager table; TearDown undoes this in an order that lets objects go before their managers.
 * The makers build clips, sources and listeners and list them in m_Objects, so tests never destroy
 * them. EncodeSound produces the file bytes that clips are loaded from, and Pull draws the mixed
 * output.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include <sndfile.h>
#include <atomic>
#include <cstdio>
#include <unistd.h>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// Registration belongs to the process and not to a test, so the static flag lets only the first
// call through.
void EnsureAudioTestModel()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();
    InitManagerTableClassIDs();
}

std::vector<UInt8> EncodeSound(const std::vector<short>& samples, int channels, int rate, int major, int sub)
{
    // The counter and the process ID together keep temp names apart, both within a run and between
    // test processes running side by side.
    static std::atomic<int> counter{0};
    std::string path = std::string(P_tmpdir) + "/vireo-audio-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    SF_INFO info = {};
    info.channels = channels;
    info.samplerate = rate;
    info.format = major | sub;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // An empty result tells the caller that the library could not open this format for writing.
    if (file == nullptr)
        return {};
    // The library counts frames, not single values: 88200 shorts in 2 channels are 44100 frames.
    sf_writef_short(file, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    // Closing comes before reading, because it flushes the data and completes the file's header.
    sf_close(file);
    std::vector<UInt8> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        // An int is needed to tell EOF from a data byte of 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(UInt8(c));
        std::fclose(f);
    }
    std::remove(path.c_str());
    return bytes;
}

void AudioFixture::SetUp()
{
    EnsureAudioTestModel();
    // The request is static and has to be in place before the manager wakes and opens its output.
    AudioManager::SetRequestedOutput(AudioKit::kOutputPull);
    m_Time = Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault);
    SetManagerInTable(ManagerContext::kTimeManager, static_cast<GameManager*>(m_Time));
    m_Manager = static_cast<AudioManager*>(Object::CreateObjectOfClass(ClassID_AudioManager, 0, kMemManager, kCreateObjectDefault));
    ASSERT_NE(nullptr, m_Manager);
    SetManagerInTable(ManagerContext::kAudioManager, m_Manager);
    m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, m_Manager->GetSystem());
}

void AudioFixture::TearDown()
{
    // Objects go newest first and before the managers, since sources and clips still hold channels
    // and sounds of the running system.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyObjectHighLevel(*it, true);
    m_Objects.clear();
    Object::DestroyObject(m_Manager);
    SetManagerInTable(ManagerContext::kAudioManager, nullptr);
    Object::DestroyObject(m_Time);
    SetManagerInTable(ManagerContext::kTimeManager, nullptr);
    // Puts the static request back, so a later test outside this fixture does not inherit the pull
    // output.
    AudioManager::SetRequestedOutput(AudioKit::kOutputAuto);
}

std::vector<float> AudioFixture::Pull(unsigned frames)
{
    // The buffer has two floats per frame. It is filled with -99, far outside normal output, so a
    // frame the mixer left unwritten stands out.
    std::vector<float> out(size_t(frames) * 2, -99.0f);
    EXPECT_EQ(AudioKit::kOK, m_Manager->GetSystem()->PullOutput(out.data(), frames));
    return out;
}

AudioClip* AudioFixture::MakeClip(const std::vector<UInt8>& data, int type, bool is3D, int loadType)
{
    AudioClip* clip = static_cast<AudioClip*>(Object::CreateObjectOfClass(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
    clip->SetName("clip");
    // The data goes in before AwakeAfterLoad, which makes the sound from it.
    clip->SetAudioData(data, type, loadType, is3D);
    clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
    m_Objects.push_back(clip);
    return clip;
}

AudioClip* AudioFixture::MakeClip16(const std::vector<short>& mono, bool is3D)
{
    return MakeClip(EncodeSound(mono, 1, 44100, SF_FORMAT_WAV, SF_FORMAT_PCM_16), AudioKit::kTypeWAV, is3D);
}

AudioSource* AudioFixture::MakeSource(const char* name, float x, float y, float z)
{
    GameObject* go = CreateGameObject(name, "Transform", "AudioSource", nullptr);
    go->QueryComponent<Transform>()->SetPosition(Vector3f(x, y, z));
    // Only the game object is listed, as its components are destroyed with it. The returned source
    // is therefore valid until TearDown.
    m_Objects.push_back(go);
    return go->QueryComponent<AudioSource>();
}

AudioListener* AudioFixture::MakeListener(float x, float y, float z)
{
    GameObject* go = CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    go->QueryComponent<Transform>()->SetPosition(Vector3f(x, y, z));
    m_Objects.push_back(go);
    return go->QueryComponent<AudioListener>();
}
