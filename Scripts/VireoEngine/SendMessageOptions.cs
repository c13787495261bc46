namespace VireoEngine
{
    // Carried to the native side, which does not look at it.
    public enum SendMessageOptions
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1
    }

    // Translate and Rotate: Self is what every overload without a space passes.
    public enum Space
    {
        World = 0,
        Self = 1
    }
}
