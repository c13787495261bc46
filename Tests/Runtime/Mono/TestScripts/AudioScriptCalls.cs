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

        // A streamed clip whose reader counts up: where the reader last ran and the largest
        // buffer it was handed.
        public static int readerThread;
        public static int largestRead;

        public static AudioClip MakeRecordingClip(int frames)
        {
            readerThread = 0;
            largestRead = 0;
            int next = 0;
            return AudioClip.MakeClip("recording", frames, 1, 44100, false, true, delegate(float[] data)
            {
                readerThread = System.Threading.Thread.CurrentThread.ManagedThreadId;
                if (data.Length > largestRead)
                    largestRead = data.Length;
                for (int i = 0; i < data.Length; ++i)
                    data[i] = (next++ % 1024) / 1024.0f;
            });
        }

        public static int MainThread() { return System.Threading.Thread.CurrentThread.ManagedThreadId; }

        // A one-channel sample whose reader counts up in steps of 1/1024.
        public static AudioClip MakeCountingClip(int frames)
        {
            int next = 0;
            return AudioClip.MakeClip("counting", frames, 1, 44100, false, false, delegate(float[] data)
            {
                for (int i = 0; i < data.Length; ++i)
                    data[i] = (next++ % 1024) / 1024.0f;
            });
        }
    }
}
