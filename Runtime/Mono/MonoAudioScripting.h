#pragma once

#include <map>
#include <mutex>
#include <cstdint>
#include "Runtime/Audio/AudioScripting.h"

// The audio area's script filters and script clips on the managed runtime. The sample arrays
// lent to scripts are pinned managed float arrays, one per element count, kept until the kit
// closes: a managed array is never resized behind the collector's back.
class MonoAudioScripting : public AudioScripting
{
public:
    AudioCustomFilter* GetAudioCustomFilter(Vireo::Component& behaviour, bool create) override;
    bool InvokeFilter(AudioCustomFilter& filter, float* data, int count, int channels) override;
    bool InvokePCMReader(AudioClip& clip, float* data, int count) override;
    bool InvokePCMSetPosition(AudioClip& clip, int position) override;
    void BindScriptClip(AudioClip& clip) override;
    void ReleaseScriptSampleBuffers() override;

private:
    struct Arrays
    {
        std::mutex lock;
        std::map<int, uint32_t> handles;  // element count -> pinned handle
    };
    // The pinned array of `count` floats; null when the runtime cannot make one.
    static struct ScriptingArray* ArrayOf(Arrays& arrays, int count);
    static void Release(Arrays& arrays);

    Arrays m_FilterArrays;
    Arrays m_ReaderArrays;
};
