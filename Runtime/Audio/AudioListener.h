#pragma once

#include "Runtime/Audio/AudioSource.h"

// The ear: each update gives the kit the listener's position, velocity and orientation.
class AudioListener : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioListener, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioListener(MemLabelId label);
    ~AudioListener() override;

    void DoUpdate(int velocityUpdateMode);
    // Moves the script filter units of the game object into the manager's "FX_IgnoreVol".
    void ApplyFilters();
    Vector3f GetLastPosition() const { return m_LastPosition; }

private:
    friend class AudioManager;
    void AddToManager() override;
    void RemoveFromManager() override;

    Vector3f m_LastPosition;
    int m_VelocityUpdateMode;
    IntrusiveListNode<AudioListener> m_Node;
};
