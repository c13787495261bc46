// Internal calls of VireoEngine.AudioClip and VireoEngine.AudioSource, in the order the managed
// classes declare them.
#include <cmath>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Lets managed audio scripts reach the native clips and sources. Each function that takes self
    // resolves it to its native object first; if that fails, a getter answers zero, false or null
    // and the other calls leave the object work undone. GetData and SetData share two helpers that
    // turn a managed array into a frame count and a float pointer, while Construct_Internal
    // creates a clip and Init_Internal fills it in. Both ways of delaying a source end in the same
    // native Play, which gets the delay as a negative number. The table at the end binds each
    // function to its script name.
    float AudioClip_Get_Custom_PropLength(ScriptingObject* self)
    {
        AudioClip* clip = ScriptingObjectToNativeOrThrow<AudioClip>(self);
        return clip != nullptr ? clip->GetLengthSeconds() : 0.0f;
    }

    int AudioClip_Get_Custom_PropSamples(ScriptingObject* self)
    {
        AudioClip* clip = ScriptingObjectToNativeOrThrow<AudioClip>(self);
        return clip != nullptr ? int(clip->GetSampleCount()) : 0;
    }

    int AudioClip_Get_Custom_PropChannels(ScriptingObject* self)
    {
        AudioClip* clip = ScriptingObjectToNativeOrThrow<AudioClip>(self);
        return clip != nullptr ? clip->GetChannelCount() : 0;
    }

    int AudioClip_Get_Custom_PropFrequency(ScriptingObject* self)
    {
        AudioClip* clip = ScriptingObjectToNativeOrThrow<AudioClip>(self);
        return clip != nullptr ? clip->GetFrequency() : 0;
    }

    ScriptingBool AudioClip_Get_Custom_PropIsReadyToPlay(ScriptingObject* self)
    {
        AudioClip* clip = ScriptingObjectToNativeOrThrow<AudioClip>(self);
        // The && binds tighter than the ?:, so a null clip short-circuits to 0 and ReadyToPlay is
        // never called on it.
        return clip != nullptr && clip->ReadyToPlay() ? 1 : 0;
    }

    // Frames = array length / channel count; a null array counts as length 0.
    int FramesOf(AudioClip& clip, ScriptingArray* data)
    {
        // The channel test guards the division, so a clip with no channels gives 0 frames. With 2
        // channels, an array of 1000 floats gives 500 frames and one of 7 floats gives 3, leaving
        // the odd float at the end uncounted.
        int channels = clip.GetChannelCount();
        return channels > 0 ? GetScriptingArraySizeOrZero(data) / channels : 0;
    }

    // Gives the clip a pointer to the array's first element, with no copy made here. The element
    // size passed is sizeof(float), so the array must hold floats. A null array gives null, but
    // GetData and SetData ask only once FramesOf has returned more than 0, which a null array
    // cannot do.
    float* FloatsOf(ScriptingArray* data)
    {
        return data != nullptr ? reinterpret_cast<float*>(GetScriptingArrayStart(data, sizeof(float))) : nullptr;
    }

    void AudioClip_CUSTOM_GetData(ScriptingObject* self, ScriptingArray* data, int offsetSamples)
    {
        AudioClip* clip = ScriptingObjectToNativeOrThrow<AudioClip>(self);
        if (clip == nullptr)
            return;
        int frames = FramesOf(*clip, data);
        // A null or empty array, or one too short for a single frame, stops here without a call to
        // the clip. The length handed on counts frames, not floats: 1000 floats on a 2-channel
        // clip go through as 500.
        if (frames > 0)
            clip->GetData(FloatsOf(data), frames, offsetSamples);
    }

    void AudioClip_CUSTOM_SetData(ScriptingObject* self, ScriptingArray* data, int offsetSamples)
    {
        AudioClip* clip = ScriptingObjectToNativeOrThrow<AudioClip>(self);
        if (clip == nullptr)
            return;
        // Counts exactly as GetData does. Both rely on the two helpers for the length and pointer
        // rules, so a change made there reaches both directions.
        int frames = FramesOf(*clip, data);
        if (frames > 0)
            clip->SetData(FloatsOf(data), frames, offsetSamples);
    }

    ScriptingObject* AudioClip_CUSTOM_Construct_Internal()
    {
        Object* clip = Object::CreateObjectOfClass(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault);
        if (clip == nullptr)
            return nullptr;
        // Reset runs before the managed object is asked for, so script does not get hold of a clip
        // that has not been reset. Name, length and format are not set here; they come through
        // Init_Internal.
        clip->Reset();
        return ObjectToScriptingObject(clip);
    }

    void AudioClip_CUSTOM_Init_Internal(ScriptingObject* self, ScriptingString* name, int lengthSamples, int channels,
                                        int frequency, ScriptingBool is3D, ScriptingBool stream)
    {
        AudioClip* clip = ScriptingObjectToNativeOrThrow<AudioClip>(self);
        if (clip == nullptr)
            return;
        // Script bools arrive as integers; comparing with 0 makes any nonzero value true. The name
        // is converted to a std::string, and the numbers are passed on as they came.
        clip->InitScriptClip(ScriptingStringToStdString(name), lengthSamples, channels, frequency, is3D != 0, stream != 0);
    }

    float AudioSource_Get_Custom_PropVolume(ScriptingObject* self)
    {
        AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self);
        return source != nullptr ? source->GetVolume() : 0.0f;
    }

    void AudioSource_Set_Custom_PropVolume(ScriptingObject* self, float value)
    {
        // The pointer is declared inside the condition, so it exists only where it is known to be
        // non-null. The simple setters below follow the same pattern.
        if (AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self))
            source->SetVolume(value);
    }

    float AudioSource_Get_Custom_PropPitch(ScriptingObject* self)
    {
        AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self);
        return source != nullptr ? source->GetPitch() : 0.0f;
    }

    void AudioSource_Set_Custom_PropPitch(ScriptingObject* self, float value)
    {
        // This lookup does not throw; it serves to find an instance ID for the warnings, with 0
        // used when there is no native source. Because the value is checked before the throwing
        // lookup, an infinite pitch set on a source that cannot be resolved gives a warning and no
        // exception.
        AudioSource* source = ScriptingObjectToNative<AudioSource>(self);
        int instanceID = source != nullptr ? source->GetInstanceID() : 0;
        // Catches both positive and negative infinity. The source keeps the pitch it had.
        if (std::isinf(value))
        {
            VIREO_REPORT("Attempt to set pitch to infinite value from script ignored!", kReportWarning, instanceID);
            return;
        }
        if (std::isnan(value))
        {
            VIREO_REPORT("Attempt to set pitch to NaN value from script ignored!", kReportWarning, instanceID);
            return;
        }
        // Only a finite value gets this far. The lookup is repeated in its throwing form, so that
        // a source that cannot be resolved now raises its exception instead of being skipped
        // silently.
        if ((source = ScriptingObjectToNativeOrThrow<AudioSource>(self)) != nullptr)
            source->SetPitch(value);
    }

    ScriptingObject* AudioSource_Get_Custom_PropClip(ScriptingObject* self)
    {
        AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self);
        if (source == nullptr)
            return nullptr;
        AudioClip* clip = source->GetAudioClip();
        // A source with no clip assigned gives script a null, which is a normal answer and not an
        // error.
        return clip != nullptr ? ObjectToScriptingObject(clip) : nullptr;
    }

    void AudioSource_Set_Custom_PropClip(ScriptingObject* self, ScriptingObject* value)
    {
        // Only self goes through the throwing lookup. The clip uses the plain one, so a value that
        // resolves to null is handed to SetAudioClip as null.
        if (AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self))
            source->SetAudioClip(ScriptingObjectToNative<AudioClip>(value));
    }

    ScriptingBool AudioSource_Get_Custom_PropIsPlaying(ScriptingObject* self)
    {
        AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self);
        return source != nullptr && source->IsPlaying() ? 1 : 0;
    }

    void AudioSource_Set_Custom_PropLoop(ScriptingObject* self, ScriptingBool value)
    {
        if (AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self))
            source->SetLoop(value != 0);
    }

    void AudioSource_Set_Custom_PropMute(ScriptingObject* self, ScriptingBool value)
    {
        if (AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self))
            source->SetMute(value != 0);
    }

    void AudioSource_Set_Custom_PropPlayOnAwake(ScriptingObject* self, ScriptingBool value)
    {
        if (AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self))
            source->SetPlayOnAwake(value != 0);
    }

    // delay: samples at 44100 Hz.
    void AudioSource_CUSTOM_Play(ScriptingObject* self, UInt64 delay)
    {
        AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self);
        if (source == nullptr)
            return;
        // The report is only a warning: playback still starts below, with the delay applied.
        if (delay != 0)
            VIREO_REPORT("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                         kReportWarning, source->GetInstanceID());
        // The factor is -1/44100, turning samples into negative seconds: 44100 gives -1.0 and
        // 22050 gives -0.5. The minus sign must stay, as PlayDelayed passes its delay negated to
        // the same method.
        source->Play(double(delay) * -0.000022675736961451248);
    }

    void AudioSource_CUSTOM_PlayDelayed(ScriptingObject* self, float delay)
    {
        // A negative delay is clamped to 0.0, since negating it would hand Play a positive number.
        // A delay of 1.5 is passed as -1.5, and -2 as 0.0.
        if (AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self))
            source->Play(delay < 0.0f ? 0.0 : -double(delay));
    }

    void AudioSource_CUSTOM_Stop(ScriptingObject* self)
    {
        if (AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self))
            source->Stop(true);
    }

    void AudioSource_CUSTOM_INTERNAL_CALL_Pause(ScriptingObject* self)
    {
        if (AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self))
            source->Pause();
    }

    void AudioSource_CUSTOM_PlayOneShot(ScriptingObject* self, ScriptingObject* clip, float volumeScale)
    {
        AudioSource* source = ScriptingObjectToNativeOrThrow<AudioSource>(self);
        if (source == nullptr)
            return;
        // PlayOneShot takes the clip by reference, so a null must be stopped before the
        // dereference. A clip that resolves to null is skipped without an exception, unlike a
        // source that does.
        if (AudioClip* native = ScriptingObjectToNative<AudioClip>(clip))
            source->PlayOneShot(*native, volumeScale);
    }
}

// Each entry pairs a script name, with class and method joined by two underscores, with the
// function that answers it. The functions sit in an unnamed namespace and cannot be named from
// another source file, so their entries have to stay in this one.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioClip__get_length, AudioClip_Get_Custom_PropLength)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioClip__get_samples, AudioClip_Get_Custom_PropSamples)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioClip__get_channels, AudioClip_Get_Custom_PropChannels)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioClip__get_frequency, AudioClip_Get_Custom_PropFrequency)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioClip__get_isReadyToPlay, AudioClip_Get_Custom_PropIsReadyToPlay)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioClip__GetData, AudioClip_CUSTOM_GetData)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioClip__SetData, AudioClip_CUSTOM_SetData)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioClip__Construct_Internal, AudioClip_CUSTOM_Construct_Internal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioClip__Init_Internal, AudioClip_CUSTOM_Init_Internal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__get_volume, AudioSource_Get_Custom_PropVolume)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__set_volume, AudioSource_Set_Custom_PropVolume)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__get_pitch, AudioSource_Get_Custom_PropPitch)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__set_pitch, AudioSource_Set_Custom_PropPitch)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__get_clip, AudioSource_Get_Custom_PropClip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__set_clip, AudioSource_Set_Custom_PropClip)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__get_isPlaying, AudioSource_Get_Custom_PropIsPlaying)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__set_loop, AudioSource_Set_Custom_PropLoop)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__set_mute, AudioSource_Set_Custom_PropMute)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__set_playOnAwake, AudioSource_Set_Custom_PropPlayOnAwake)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__Play, AudioSource_CUSTOM_Play)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__PlayDelayed, AudioSource_CUSTOM_PlayDelayed)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__Stop, AudioSource_CUSTOM_Stop)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__INTERNAL_CALL_Pause, AudioSource_CUSTOM_INTERNAL_CALL_Pause)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_AudioSource__PlayOneShot, AudioSource_CUSTOM_PlayOneShot)
