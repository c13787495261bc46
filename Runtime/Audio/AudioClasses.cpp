/*
 * Hands five audio classes to the engine's class list with their RegisterClass callbacks alone.
 * The three other callbacks are null for each, so a class that comes to need class-wide setup or
 * cleanup must have its callback passed here.
 */
#include "Runtime/Audio/AudioClasses.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"

void RegisterAudioClasses()
{
    SetEngineClassCallbacks(ClassID_AudioManager, &AudioManager::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_AudioBehaviour, &AudioBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_AudioListener, &AudioListener::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_AudioSource, &AudioSource::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_AudioClip, &AudioClip::RegisterClass, nullptr, nullptr, nullptr);
}
