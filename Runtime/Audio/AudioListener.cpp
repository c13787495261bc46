/*
 * Feeds the transform of the listener's game object to the kit and places the script filters found
 * there. The manager calls DoUpdate from both its frame and its fixed update, and a listener acts
 * in just one of them, chosen by how its object moves. Velocity comes from m_LastPosition, which
 * AddToManager sets and each acting update renews.
 */
#include "Runtime/Audio/AudioListener.h"

#include <cmath>
#include "Runtime/Audio/AudioCustomFilter.h"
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
// A degenerate axis falls back to the untransformed one.
Vector3f NormalizedOr(const Vector3f& v, const Vector3f& fallback)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.00001f)
        return fallback;
    return Vector3f(v.x / length, v.y / length, v.z / length);
}
}

IMPLEMENT_CLASS(AudioListener)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

AudioListener::AudioListener(MemLabelId label)
    : AudioBehaviour(label), m_VelocityUpdateMode(kVelocityUpdateModeAuto), m_Node(this)
{
}

AudioListener::~AudioListener()
{
    m_Node.RemoveFromList();
}

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void AudioListener::AddToManager()
{
    // Sets the starting point for the velocity, so the first update doesn't see a jump from a
    // stale position.
    GameObject* go = GetGameObjectPtr();
    if (Transform* t = go != nullptr ? go->QueryComponent<Transform>() : nullptr)
        m_LastPosition = t->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        manager->AddListener(*this);
        ApplyFilters();
    }
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

void AudioListener::DoUpdate(int velocityUpdateMode)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    // Settled at the first update and then kept. Acting in both loops would measure the same
    // movement against two different time steps.
    if (m_VelocityUpdateMode == kVelocityUpdateModeAuto)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(*go);
    if (m_VelocityUpdateMode != velocityUpdateMode)
        return;
    Transform* t = go->QueryComponent<Transform>();
    if (t == nullptr)
        return;
    Vector3f position = t->GetPosition();
    GameManager* time = GetManagerPtrFromTable(ManagerContext::kTimeManager);
    // Moving 0.5 units in a step of 0.02 s gives 0.5 * 50 = 25 units per second. Without a time
    // manager the velocity is zero.
    float inv = time != nullptr ? static_cast<TimeManager*>(time)->GetActiveTime().inverseDeltaTime : 0.0f;
    float velocity[3] = {(position.x - m_LastPosition.x) * inv, (position.y - m_LastPosition.y) * inv,
                         (position.z - m_LastPosition.z) * inv};
    Vector3f up = NormalizedOr(t->TransformDirection(Vector3f(0, 1, 0)), Vector3f(0, 1, 0));
    Vector3f forward = NormalizedOr(t->TransformDirection(Vector3f(0, 0, 1)), Vector3f(0, 0, 1));
    float p[3] = {position.x, position.y, position.z};
    float f[3] = {forward.x, forward.y, forward.z};
    float u[3] = {up.x, up.y, up.z};
    GetAudioManager().SetListenerAttributes(p, velocity, f, u);
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    GameObject* go = GetGameObjectPtr();
    if (manager == nullptr || manager->GetFXIgnoreVolumeGroup() == nullptr || go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        if (go->GetComponentClassIDAtIndex(i) != ClassID_MonoBehaviour)
            continue;
        AudioCustomFilter* filter = GetAudioScripting().GetAudioCustomFilter(go->GetComponentAtIndex(i), true);
        AudioKit::DSP* dsp = filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
        if (dsp == nullptr)
            continue;
        // Taken out of its present place before it is added, since this method runs again after
        // each audio restart and the unit may still be attached. Because FX_UseVol lies inside the
        // target group, the filters process the sound of both.
        int result = dsp->Remove();
        if (result == AudioKit::kOK)
            result = manager->GetFXIgnoreVolumeGroup()->AddDSP(dsp);
        if (result != AudioKit::kOK)
            ErrorStringWithInstanceID(AudioKit::ResultText(result), GetInstanceID());
    }
}
