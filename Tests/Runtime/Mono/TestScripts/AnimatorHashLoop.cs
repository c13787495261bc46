using VireoEngine;

namespace VireoTests
{
    // Hashes every name once: the scripts' side of the animator name-hash benchmark.
    public static class AnimatorHashLoop
    {
        public static int HashAll(string[] names)
        {
            int combined = 0;
            for (int i = 0; i < names.Length; ++i)
                combined ^= Animator.StringToHash(names[i]);
            return combined;
        }
    }
}
