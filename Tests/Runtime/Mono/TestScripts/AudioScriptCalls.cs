using VireoEngine;

namespace VireoTests
{
    // Script API calls of sources and clips, as a game script makes them.
    public static class AudioScriptCalls
    {
        public static float[] lastData;

        public static void PlayWithDelay(AudioSource source, int samples) { source.Play((ulong)samples); }
        public static void PlayDelayed(AudioSource source, float seconds) { source.PlayDelayed(seconds); }
        public static void SetPitch(AudioSource source, float pitch) { source.pitch = pitch; }
        public static void OneShotOfNothing(AudioSource source) { source.PlayOneShot(null); }
        public static void ClearClip(AudioSource source) { source.clip = null; }
        public static void Pause(AudioSource source) { source.Pause(); }

        public static void Read(AudioClip clip, int length)
        {
            lastData = new float[length];
            clip.GetData(lastData, 0);
        }

        // A one-channel sample whose reader counts up in steps of 1/1024.
        public static AudioClip MakeCountingClip(int frames)
        {
            int next = 0;
            return AudioClip.Create("counting", frames, 1, 44100, false, false, delegate(float[] data)
            {
                for (int i = 0; i < data.Length; ++i)
                    data[i] = (next++ % 1024) / 1024.0f;
            });
        }
    }
}
