using System;

namespace VireoEngine
{
    // An "OnRenderImage" that runs right after the opaque geometry instead of at the camera's end.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute
    {
    }

    // An "OnRenderImage" that turns an HDR image into an LDR one: the filters after it get LDR targets.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute
    {
    }
}
