using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The state-machine animation component. Scripts reach it through name hashes only.
    public sealed class Animator : Behaviour
    {
        // The CRC-32 of the name's UTF-8 bytes, read as a signed number; 0 for null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StringToHash(string name);
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorStateInfo
    {
        int m_Name;
        float m_FirstTime;
        float m_SecondTime;
        int m_Tag;
        int m_Loop;

        public bool HasStateName(string name) { return Animator.StringToHash(name) == m_Name; }
        public int stateNameIdentifier { get { return m_Name; } }
        public float firstTime { get { return m_FirstTime; } }
        public float secondTime { get { return m_SecondTime; } }
        public int tagIdentifier { get { return m_Tag; } }
        public bool HasTag(string tag) { return Animator.StringToHash(tag) == m_Tag; }
        public bool looping { get { return m_Loop != 0; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorTransitionInfo
    {
        int m_Name;
        int m_UserName;
        float m_Time;

        public bool HasTransitionName(string name) { return Animator.StringToHash(name) == m_Name; }
        public bool HasUserName(string name) { return Animator.StringToHash(name) == m_UserName; }
        public int transitionNameIdentifier { get { return m_Name; } }
        public int userNameIdentifier { get { return m_UserName; } }
        public float transitionTime { get { return m_Time; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct AnimationPairInfo
    {
        int m_First;
        float m_Second;

        public int first { get { return m_First; } }
        public float second { get { return m_Second; } }
    }
}
