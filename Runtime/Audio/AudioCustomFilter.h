#pragma once

#include "Platform/AudioKit/AudioKit.h"

class AudioSource;
class Behaviour;

// The kit DSP unit of one script behaviour whose script has "OnAudioFilterRead"; owned by the
// behaviour. Its read callback calls the script on the kit's mixer thread.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(Behaviour& behaviour);
    virtual ~AudioCustomFilter();

    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    // Stops a source that plays the unit directly, then releases the unit. The kit waits for a
    // block being mixed, so the callback never runs on a released unit.
    void ReleaseDSP();
    Behaviour& GetBehaviour() const { return *m_Behaviour; }

    // The source that plays this unit directly, having no clip.
    AudioSource* m_PlayingSource;
    // The runtime domain of the thread that made the record.
    void* m_Domain;

    // After a kit restart: every script behaviour's unit bypassed when it is disabled.
    static void ReapplyBypassToAll();

private:
    static int ReadCallback(AudioKit::DSP* dsp, float* in, float* out, unsigned length, int inChannels, int outChannels);

    AudioKit::DSP* m_DSP;
    Behaviour* m_Behaviour;
};
