using System;
using System.Runtime.InteropServices;

// Managed records of engine features whose script API is not in this assembly yet. The engine
// resolves them by name when the assemblies load; each feature's own members join its type.
namespace VireoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Resolution
    {
        int m_Width;
        int m_Height;
        int m_RefreshRate;
    }

    public struct Particle
    {
    }

    public struct AnimationInfo
    {
    }

    public struct SkeletonBone
    {
    }

    public struct HumanBone
    {
    }

    public struct CacheIndex
    {
    }

}
