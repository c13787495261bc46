#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoAudioScripting.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include <cmath>
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// Script sound filters and the script API of sources and clips (TestScripts/AudioFilterScripts.cs,
// AudioScriptCalls.cs) on the shared runtime, mixed by the audio kit's pull output.

namespace
{
// A mono 16-bit PCM WAV file of the given samples (the RIFF layout).
std::vector<UInt8> Wav(const std::vector<short>& samples, uint16_t channels = 1)
{
    std::vector<UInt8> out;
    auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(UInt8(v >> (8 * i))); };
    auto u16 = [&out](uint16_t v) { out.push_back(UInt8(v)); out.push_back(UInt8(v >> 8)); };
    uint32_t bytes = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(channels);
    u32(44100);
    u32(44100 * 2 * channels);
    u16(uint16_t(2 * channels));
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(bytes);
    for (short s : samples)
        u16(uint16_t(s));
    return out;
}

class AudioManagedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSharedScriptModel();
        SharedMonoManager();
        InstallMonoScriptBridge();
        InstallAudioScripting(&m_Scripting);
        AudioManager::SetRequestedOutput(AudioKit::kOutputPull);
        m_Manager = static_cast<AudioManager*>(Object::CreateObjectOfClass(ClassID_AudioManager, 0, kMemManager, kCreateObjectDefault));
        SetManagerInTable(ManagerContext::kAudioManager, m_Manager);
        m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, m_Manager->GetSystem());
        m_Clip = static_cast<AudioClip*>(Object::CreateObjectOfClass(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
        m_Clip->SetAudioData(Wav(std::vector<short>(4096, 16384)), AudioKit::kTypeWAV, 0, false);
        m_Clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, m_Clip->GetSound());
    }
    void TearDown() override
    {
        for (int id : m_GameObjects)
            if (Object* go = Object::FindLoadedObject(id))
                DestroyObjectHighLevel(go, true);
        for (int id : m_Scripts)
            if (Object* script = Object::FindLoadedObject(id))
                Object::DestroyObject(script);
        Object::DestroyObject(m_Clip);
        Object::DestroyObject(m_Manager);
        SetManagerInTable(ManagerContext::kAudioManager, nullptr);
        AudioManager::SetRequestedOutput(AudioKit::kOutputAuto);
        InstallAudioScripting(nullptr);
        UninstallMonoScriptBridge();
    }

    GameObject& NewObject(const char* name, const char* component)
    {
        GameObject* go = CreateGameObject(name, "Transform", component, nullptr);
        m_GameObjects.push_back(go->GetInstanceID());
        return *go;
    }
    MonoBehaviour* AddScript(GameObject& go, const char* className)
    {
        MonoScript* script = CreateMonoScriptForClass(SharedMonoManager().FindClass("VireoTests", className));
        EXPECT_NE(nullptr, script);
        script->SetName(className);
        m_Scripts.push_back(script->GetInstanceID());
        return static_cast<MonoBehaviour*>(ProduceAndAttachComponent(go, ClassID_MonoBehaviour, script));
    }
    AudioSource& PlayingSource()
    {
        AudioSource* source = NewObject("Source", "AudioSource").QueryComponent<AudioSource>();
        source->SetAudioClip(m_Clip);
        source->Play();
        m_Manager->Update();
        return *source;
    }
    float FirstSample()
    {
        std::vector<float> out(512 * 2);
        m_Manager->GetSystem()->PullOutput(out.data(), 512);
        return out[0];
    }
    std::vector<float> Pull(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        m_Manager->GetSystem()->PullOutput(out.data(), frames);
        return out;
    }
    static ScriptingObject* Call(const char* method, ScriptingObject* object, float number, bool isFloat = true)
    {
        ScriptingInvocation call("VireoTests", "AudioScriptCalls", method);
        if (object != nullptr)
            call.arguments.AddObject(object);
        if (isFloat)
            call.arguments.AddFloat(number);
        else
            call.arguments.AddInt(int(number));
        return call.Call();
    }
    AudioSource& IdleSource()
    {
        AudioSource* source = NewObject("Scripted", "AudioSource").QueryComponent<AudioSource>();
        source->SetAudioClip(m_Clip);
        return *source;
    }

    MonoAudioScripting m_Scripting;
    AudioManager* m_Manager = nullptr;
    AudioClip* m_Clip = nullptr;
    std::vector<int> m_GameObjects;
    std::vector<int> m_Scripts;
};

TEST_F(AudioManagedTest, ListenerFilterHalvesTheMixAndBypassesWhileDisabled)
{
    GameObject& ear = NewObject("Ear", "AudioListener");
    MonoBehaviour* filter = AddScript(ear, "HalvingFilter");
    ASSERT_NE(nullptr, filter);
    ear.QueryComponent<AudioListener>()->ApplyFilters();
    ASSERT_NE(nullptr, filter->GetAudioCustomFilter());
    AudioKit::DSP* dsp = filter->GetAudioCustomFilter()->GetDSP();
    ASSERT_NE(nullptr, dsp);
    EXPECT_EQ(m_Manager->GetFXIgnoreVolumeGroup(), dsp->GetOwnerGroup());

    PlayingSource();
    EXPECT_FLOAT_EQ(0.25f, FirstSample());
    filter->SetEnabled(false);
    EXPECT_FLOAT_EQ(0.5f, FirstSample());
    filter->SetEnabled(true);
    EXPECT_FLOAT_EQ(0.25f, FirstSample());
}

TEST_F(AudioManagedTest, FilterRunsOnAMixerThreadOfItsOwn)
{
    GameObject& ear = NewObject("Ear", "AudioListener");
    AddScript(ear, "HalvingFilter");
    ear.QueryComponent<AudioListener>()->ApplyFilters();
    PlayingSource();
    // The thread is attached to the runtime for the call and detached after it.
    float first = -1.0f;
    std::thread mixer([this, &first] { first = FirstSample(); });
    mixer.join();
    EXPECT_FLOAT_EQ(0.25f, first);
}

TEST_F(AudioManagedTest, SourceFilterActsOnItsOwnSource)
{
    AudioSource* source = NewObject("Filtered", "AudioSource").QueryComponent<AudioSource>();
    MonoBehaviour* filter = AddScript(source->GetGameObject(), "HalvingFilter");
    ASSERT_NE(nullptr, filter);
    source->SetAudioClip(m_Clip);
    source->Play();
    PlayingSource();  // a second, unfiltered source
    m_Manager->Update();
    EXPECT_FLOAT_EQ(0.25f + 0.5f, FirstSample());
    // Stopping takes the unit out of the wet group.
    source->Stop(true);
    EXPECT_EQ(nullptr, filter->GetAudioCustomFilter()->GetDSP()->GetOwnerGroup());
}

TEST_F(AudioManagedTest, AThrowingFilterLeavesTheBlockUnwrittenAndIsLogged)
{
    GameObject& ear = NewObject("Ear", "AudioListener");
    AddScript(ear, "ThrowingFilter");
    ear.QueryComponent<AudioListener>()->ApplyFilters();
    PlayingSource();
    ReportCapture capture;
    EXPECT_FLOAT_EQ(0.5f, FirstSample());
    ASSERT_LE(1u, capture.Count());
    EXPECT_NE(std::string::npos, capture.Reports()[0].message.find("filter failed"));
}

TEST_F(AudioManagedTest, DestroyingTheBehaviourReleasesItsUnit)
{
    GameObject& ear = NewObject("Ear", "AudioListener");
    MonoBehaviour* filter = AddScript(ear, "HalvingFilter");
    ear.QueryComponent<AudioListener>()->ApplyFilters();
    PlayingSource();
    EXPECT_FLOAT_EQ(0.25f, FirstSample());
    DestroyObjectHighLevel(filter, true);
    EXPECT_FLOAT_EQ(0.5f, FirstSample());
}
}

namespace
{
TEST_F(AudioManagedTest, PlayWithASampleDelayWarnsOnceAndStartsASecondLate)
{
    AudioSource& source = IdleSource();
    ScriptingObject* managed = ObjectToScriptingObject(&source);
    ASSERT_NE(nullptr, managed);
    {
        ReportCapture capture;
        Call("PlayWithDelay", managed, 44100, false);
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                  capture.Reports()[0].message);
        EXPECT_EQ(source.GetInstanceID(), capture.Reports()[0].instanceID);
    }
    m_Manager->Update();
    std::vector<float> out = Pull(44101);
    EXPECT_EQ(0.0f, out[44099 * 2]);
    EXPECT_FLOAT_EQ(0.5f, out[44100 * 2]);

    ReportCapture quiet;
    Call("PlayWithDelay", managed, 0, false);
    m_Manager->Update();
    EXPECT_EQ(0u, quiet.Count());
    EXPECT_FLOAT_EQ(0.5f, Pull(1)[0]);
}

TEST_F(AudioManagedTest, NegativePlayDelayStartsAtOnce)
{
    AudioSource& source = IdleSource();
    Call("PlayDelayed", ObjectToScriptingObject(&source), -2.0f);
    m_Manager->Update();
    EXPECT_FLOAT_EQ(0.5f, Pull(1)[0]);
    EXPECT_TRUE(source.IsPlaying());
    Call("Pause", ObjectToScriptingObject(&source), 0, false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioManagedTest, ScriptPitchRefusesInfinityAndNaN)
{
    AudioSource& source = IdleSource();
    ScriptingObject* managed = ObjectToScriptingObject(&source);
    Call("SetPitch", managed, 2.0f);
    ReportCapture capture;
    Call("SetPitch", managed, INFINITY);
    Call("SetPitch", managed, NAN);
    EXPECT_EQ(2.0f, source.GetPitch());
    ASSERT_EQ(2u, capture.Count());
    EXPECT_EQ("Attempt to set pitch to infinite value from script ignored!", capture.Reports()[0].message);
    EXPECT_EQ("Attempt to set pitch to NaN value from script ignored!", capture.Reports()[1].message);
    EXPECT_EQ(LogType_Warning, capture.Reports()[0].type);
}

TEST_F(AudioManagedTest, NullClipsClearOrDoNothing)
{
    AudioSource& source = IdleSource();
    ScriptingObject* managed = ObjectToScriptingObject(&source);
    ReportCapture capture;
    Call("OneShotOfNothing", managed, 0, false);
    EXPECT_EQ(0u, source.GetOneShotCount());
    EXPECT_EQ(0u, capture.Count());
    Call("ClearClip", managed, 0, false);
    EXPECT_EQ(nullptr, source.GetAudioClip());
}

TEST_F(AudioManagedTest, GetDataAsksForArrayLengthOverChannelsFrames)
{
    AudioClip* stereo = static_cast<AudioClip*>(Object::CreateObjectOfClass(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
    stereo->SetName("stereo");
    stereo->SetAudioData(Wav(std::vector<short>(2 * 400, 8192), 2), AudioKit::kTypeWAV, 0, false);
    stereo->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(2, stereo->GetChannelCount());
    ReportCapture capture;
    Call("Read", ObjectToScriptingObject(stereo), 1000, false);
    // 500 frames asked of a 400-frame clip.
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Data longer than the AudioClip: stereo. 400 sample(s) copied", capture.Reports()[0].message);
    Object::DestroyObject(stereo);
}

TEST_F(AudioManagedTest, ScriptClipIsFilledByItsReader)
{
    ScriptingObject* managed = Call("MakeCountingClip", nullptr, 5000, false);
    AudioClip* clip = ScriptingObjectToNative<AudioClip>(managed);
    ASSERT_NE(nullptr, clip);
    EXPECT_TRUE(clip->IsScriptClip());
    EXPECT_EQ(5000u, clip->GetSampleCount());
    EXPECT_EQ(5, clip->GetFormat());
    float samples[3] = {};
    clip->GetData(samples, 3, 4097);
    // The reader was asked in pieces of at most 4096 floats and went on counting.
    EXPECT_EQ(1.0f / 1024.0f, samples[0]);
    EXPECT_EQ(2.0f / 1024.0f, samples[1]);
    EXPECT_EQ(3.0f / 1024.0f, samples[2]);
    Object::DestroyObject(clip);
}

TEST_F(AudioManagedTest, AStreamedScriptClipsReaderFeedsTheMixFromTheKitsThread)
{
    auto field = [](const char* name) {
        MonoClass* klass = ToMono(SharedMonoManager().FindClass("VireoTests", "AudioScriptCalls"));
        int value = 0;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, name), &value);
        return value;
    };
    AudioClip* clip = ScriptingObjectToNative<AudioClip>(Call("MakeRecordingClip", nullptr, 20000, false));
    ASSERT_NE(nullptr, clip);
    AudioSource* source = NewObject("Reader", "AudioSource").QueryComponent<AudioSource>();
    source->SetAudioClip(clip);
    source->Play();
    m_Manager->Update();
    // The kit's stream thread fills the source's buffer ahead of the mix.
    for (int wait = 0; wait < 200 && field("largestRead") == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<float> out;
    std::thread mixer([this, &out] { out = Pull(2048); });
    mixer.join();

    ScriptingInvocation main("VireoTests", "AudioScriptCalls", "MainThread");
    const int mainThread = *static_cast<int*>(mono_object_unbox(ToMono(main.Call())));
    EXPECT_NE(0, field("readerThread"));
    EXPECT_NE(mainThread, field("readerThread"));
    EXPECT_GT(field("largestRead"), 0);
    EXPECT_LE(field("largestRead"), 4096);
    // The reader's ramp comes out of the mix.
    for (int i = 1; i < 8; ++i)
        EXPECT_FLOAT_EQ(float(i) / 1024.0f, out[size_t(i) * 2]) << i;
    EXPECT_FLOAT_EQ(1023.0f / 1024.0f, out[1023 * 2]);
    source->Stop(true);
    Object::DestroyObject(clip);
}
}
