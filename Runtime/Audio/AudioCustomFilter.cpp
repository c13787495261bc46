/*
 * Runs a script behaviour's audio callback as a kit DSP unit. The unit is made on demand and
 * carries the filter as user data, through which ReadCallback finds the script on the mixer
 * thread. Others attach the unit to a channel group or play it; this code creates, bypasses and
 * releases it.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScripting.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
void ReportKitError(int result)
{
    if (result != AudioKit::kOK)
        ErrorString(AudioKit::ResultText(result));
}
}

AudioCustomFilter::AudioCustomFilter(Behaviour& behaviour)
    : m_PlayingSource(nullptr), m_Domain(nullptr), m_DSP(nullptr), m_Behaviour(&behaviour)
{
    GetOrCreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
}

AudioKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    // A failed attempt leaves m_DSP null, so a later call tries again, for instance once the audio
    // manager has a system.
    if (m_DSP != nullptr)
        return m_DSP;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return nullptr;
    AudioKit::DSPDescription description;
    std::memset(&description, 0, sizeof(description));
    description.channels = 0;
    description.read = &ReadCallback;
    description.userData = this;
    int result = manager->GetSystem()->CreateDSP(description, &m_DSP);
    if (result != AudioKit::kOK)
    {
        ReportKitError(result);
        m_DSP = nullptr;
        return nullptr;
    }
    // Starts bypassed, so the script isn't called until the bypass is lifted, as
    // ReapplyBypassToAll does for enabled behaviours.
    m_DSP->SetBypass(true);
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop(true);
    m_PlayingSource = nullptr;
    if (m_DSP != nullptr)
        ReportKitError(m_DSP->Release());
    m_DSP = nullptr;
}

int AudioCustomFilter::ReadCallback(AudioKit::DSP* dsp, float* in, float* out, unsigned length, int inChannels, int)
{
    void* user = nullptr;
    dsp->GetUserData(&user);
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(user);
    if (filter == nullptr || !filter->m_Behaviour->GetEnabled())
        return 0;
    // The scripting side lends its pinned array of this length; the output is written only
    // when the script returned normally.
    size_t count = size_t(length) * size_t(inChannels);
    // The script works on a copy, so a call that fails halfway can't leave a half-changed block in
    // out. The count includes all channels: 1024 frames of stereo are 2048 floats.
    std::vector<float> block(in, in + count);
    if (GetAudioScripting().InvokeFilter(*filter, block.data(), int(count), inChannels))
        std::memcpy(out, block.data(), count * sizeof(float));
    return 0;
}

void AudioCustomFilter::ReapplyBypassToAll()
{
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(ClassID_MonoBehaviour, &behaviours, false);
    for (Object* object : behaviours)
    {
        Behaviour* behaviour = static_cast<Behaviour*>(object);
        AudioCustomFilter* filter = GetAudioScripting().GetAudioCustomFilter(*behaviour, true);
        if (filter != nullptr && filter->GetOrCreateDSP() != nullptr)
            filter->GetDSP()->SetBypass(!behaviour->GetEnabled());
    }
}
