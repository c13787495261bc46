#pragma once

class AudioClip;
class AudioCustomFilter;
namespace Vireo { class Component; }

// What the audio area needs of the scripting layer, which installs it once it runs. Until then
// the null form answers: no script filters, no script clips. The invoke calls run on the kit's
// threads; each attaches its thread to the managed runtime for the call.
class AudioScripting
{
public:
    virtual ~AudioScripting() {}
    // The filter record of a script behaviour (class 114), made on demand when `create` is set,
    // its script has "OnAudioFilterRead" and its game object is active; else null.
    virtual AudioCustomFilter* GetAudioCustomFilter(Vireo::Component& behaviour, bool create);
    // Calls the filter's script with `count` interleaved floats of `channels` channels, in
    // place; false when it threw (reported) or has no managed object.
    virtual bool InvokeFilter(AudioCustomFilter& filter, float* data, int count, int channels);
    // Asks a script clip's reader for `count` floats; false when it threw (reported).
    virtual bool InvokePCMReader(AudioClip& clip, float* data, int count);
    virtual bool InvokePCMSetPosition(AudioClip& clip, int position);
    // The managed methods a script clip calls; looked up when the clip is made.
    virtual void BindScriptClip(AudioClip& clip);
    // The pinned sample arrays, made on first use, dropped when the kit closes.
    virtual void ReleaseScriptSampleBuffers();
};

AudioScripting& GetAudioScripting();
// Null restores the null form. The hooks must outlive their installation.
void InstallAudioScripting(AudioScripting* scripting);
