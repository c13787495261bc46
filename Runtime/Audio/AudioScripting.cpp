/*
 * Keeps the audio area's scripting hooks behind one atomic pointer that starts at a do-nothing
 * instance, so callers need no null check.
 */
#include "Runtime/Audio/AudioScripting.h"

#include <atomic>

namespace
{
AudioScripting gNullScripting;
std::atomic<AudioScripting*> gScripting{&gNullScripting};
}

AudioCustomFilter* AudioScripting::GetAudioCustomFilter(Vireo::Component&, bool) { return nullptr; }
bool AudioScripting::InvokeFilter(AudioCustomFilter&, float*, int, int) { return false; }
bool AudioScripting::InvokePCMReader(AudioClip&, float*, int) { return false; }
bool AudioScripting::InvokePCMSetPosition(AudioClip&, int) { return false; }
void AudioScripting::BindScriptClip(AudioClip&) {}
void AudioScripting::ReleaseScriptSampleBuffers() {}

AudioScripting& GetAudioScripting()
{
    return *gScripting.load(std::memory_order_acquire);
}

void InstallAudioScripting(AudioScripting* scripting)
{
    // Release pairs with the acquire load, so a thread that sees the new pointer also sees the
    // finished object.
    gScripting.store(scripting != nullptr ? scripting : &gNullScripting, std::memory_order_release);
}
