#include <gtest/gtest.h>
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
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// Script sound filters (TestScripts/AudioFilterScripts.cs) on the shared runtime, mixed by the
// audio kit's pull output on the test's thread.

namespace
{
// A mono 16-bit PCM WAV file of the given samples (the RIFF layout).
std::vector<UInt8> Wav(const std::vector<short>& samples)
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
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(bytes);
    for (short s : samples)
        u16(uint16_t(s));
    return out;
}

class AudioFilterManagedTest : public ::testing::Test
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

    MonoAudioScripting m_Scripting;
    AudioManager* m_Manager = nullptr;
    AudioClip* m_Clip = nullptr;
    std::vector<int> m_GameObjects;
    std::vector<int> m_Scripts;
};

TEST_F(AudioFilterManagedTest, ListenerFilterHalvesTheMixAndBypassesWhileDisabled)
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

TEST_F(AudioFilterManagedTest, FilterRunsOnAMixerThreadOfItsOwn)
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

TEST_F(AudioFilterManagedTest, SourceFilterActsOnItsOwnSource)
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

TEST_F(AudioFilterManagedTest, AThrowingFilterLeavesTheBlockUnwrittenAndIsLogged)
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

TEST_F(AudioFilterManagedTest, DestroyingTheBehaviourReleasesItsUnit)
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
