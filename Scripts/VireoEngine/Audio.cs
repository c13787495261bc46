using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // A piece of sound: loaded from an asset, or made by a script whose reader fills it.
    public sealed class AudioClip : Object
    {
        public delegate void PCMReaderCallback(float[] data);
        public delegate void PCMSetPositionCallback(int position);

        private PCMReaderCallback m_PCMReaderCallback;
        private PCMSetPositionCallback m_PCMSetPositionCallback;

        // Clips are made by MakeClip (through Construct_Internal), never by their constructor.
        public AudioClip() {}

        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int samples { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int channels { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int frequency { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isReadyToPlay { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetData(float[] data, int offsetSamples);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetData(float[] data, int offsetSamples);

        public static AudioClip MakeClip(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream)
        {
            return MakeClip(name, lengthSamples, channels, frequency, _3D, stream, null, null);
        }

        public static AudioClip MakeClip(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream,
                                       PCMReaderCallback pcmreadercallback)
        {
            return MakeClip(name, lengthSamples, channels, frequency, _3D, stream, pcmreadercallback, null);
        }

        public static AudioClip MakeClip(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream,
                                       PCMReaderCallback pcmreadercallback, PCMSetPositionCallback pcmsetpositioncallback)
        {
            if (name == null)
                throw new NullReferenceException();
            AudioClip clip = Construct_Internal();
            if (pcmreadercallback != null)
                clip.pcmReaderCallback += pcmreadercallback;
            if (pcmsetpositioncallback != null)
                clip.pcmSetPositionCallback += pcmsetpositioncallback;
            clip.Init_Internal(name, lengthSamples, channels, frequency, _3D, stream);
            return clip;
        }

        public event PCMReaderCallback pcmReaderCallback
        {
            add { m_PCMReaderCallback = (PCMReaderCallback)Delegate.Combine(m_PCMReaderCallback, value); }
            remove { m_PCMReaderCallback = (PCMReaderCallback)Delegate.Remove(m_PCMReaderCallback, value); }
        }

        public event PCMSetPositionCallback pcmSetPositionCallback
        {
            add { m_PCMSetPositionCallback = (PCMSetPositionCallback)Delegate.Combine(m_PCMSetPositionCallback, value); }
            remove { m_PCMSetPositionCallback = (PCMSetPositionCallback)Delegate.Remove(m_PCMSetPositionCallback, value); }
        }

        private void InvokePCMReaderCallback_Internal(float[] data)
        {
            if (m_PCMReaderCallback != null)
                m_PCMReaderCallback(data);
        }

        private void InvokePCMSetPositionCallback_Internal(int position)
        {
            if (m_PCMSetPositionCallback != null)
                m_PCMSetPositionCallback(position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern AudioClip Construct_Internal();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init_Internal(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream);
    }

    // The base of the audio components.
    public class AudioBehaviour : Behaviour
    {
    }

    // Plays clips at its game object's position.
    public sealed class AudioSource : AudioBehaviour
    {
        public extern float volume
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern float pitch
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern AudioClip clip
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool loop { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool mute { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool playOnAwake { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public void Play()
        {
            Play(0);
        }

        // delay: samples at 44100 Hz.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Play(ulong delay);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void PlayDelayed(float delay);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Stop();

        public void Pause()
        {
            INTERNAL_CALL_Pause(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Pause(AudioSource self);

        public void PlayOneShot(AudioClip clip)
        {
            PlayOneShot(clip, 1.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void PlayOneShot(AudioClip clip, float volumeScale);
    }

    // The ear.
    public sealed class AudioListener : AudioBehaviour
    {
    }
}
