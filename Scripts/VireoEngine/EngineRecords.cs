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

    public struct Keyframe
    {
        float m_Time;
        float m_Value;
        float m_InTangent;
        float m_OutTangent;

        public Keyframe(float time, float value, float inTangent, float outTangent)
        {
            m_Time = time;
            m_Value = value;
            m_InTangent = inTangent;
            m_OutTangent = outTangent;
        }

        public float time { get { return m_Time; } }
    }

    public struct BoneWeight
    {
    }

    public struct GradientColorKey
    {
    }

    public struct GradientAlphaKey
    {
    }

    public struct AnimatorStateInfo
    {
    }

    public struct AnimatorTransitionInfo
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


    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
    }
}
