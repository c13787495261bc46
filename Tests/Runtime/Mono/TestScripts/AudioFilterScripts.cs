using System;
using VireoEngine;

namespace VireoTests
{
    // Halves every sample it is given.
    public class HalvingFilter : MonoBehaviour
    {
        public static int calls;
        public static int lastChannels;
        public static int lastLength;

        void OnAudioFilterRead(float[] data, int channels)
        {
            ++calls;
            lastChannels = channels;
            lastLength = data.Length;
            for (int i = 0; i < data.Length; ++i)
                data[i] *= 0.5f;
        }
    }

    // Writes garbage, then throws: the block must come out unwritten.
    public class ThrowingFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 7.0f;
            throw new InvalidOperationException("filter failed");
        }
    }
}
