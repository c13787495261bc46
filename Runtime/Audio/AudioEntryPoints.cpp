/*
 * Forwards the player loop's fixed update, frame update and pause calls to the audio manager,
 * looked up afresh at each call.
 */
#include "Runtime/Audio/AudioEntryPoints.h"

#include "Runtime/Audio/AudioManager.h"

void AudioManagerFixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioManagerUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
}

void AudioManagerSetPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(pause);
}
