using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The codes the engine's key sets use; mouse button n is Mouse0 + n.
    public enum KeyCode
    {
        None = 0,
        Backspace = 8,
        Tab = 9,
        Return = 13,
        Escape = 27,
        Space = 32,
        Alpha0 = 48, Alpha1 = 49, Alpha2 = 50, Alpha3 = 51, Alpha4 = 52,
        Alpha5 = 53, Alpha6 = 54, Alpha7 = 55, Alpha8 = 56, Alpha9 = 57,
        A = 97, B = 98, C = 99, D = 100, E = 101, F = 102, G = 103, H = 104, I = 105, J = 106,
        K = 107, L = 108, M = 109, N = 110, O = 111, P = 112, Q = 113, R = 114, S = 115, T = 116,
        U = 117, V = 118, W = 119, X = 120, Y = 121, Z = 122,
        Delete = 127,
        UpArrow = 273,
        DownArrow = 274,
        RightArrow = 275,
        LeftArrow = 276,
        Mouse0 = 323, Mouse1 = 324, Mouse2 = 325, Mouse3 = 326, Mouse4 = 327, Mouse5 = 328, Mouse6 = 329
    }

    public enum TouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4
    }

    public enum IMECompositionMode
    {
        Auto = 0,
        On = 1,
        Off = 2
    }

    // The layout of the platform layer's touch record, which GetTouch copies in place.
    [StructLayout(LayoutKind.Sequential)]
    public struct Touch
    {
        int m_FingerId;
        Vector2 m_Position;
        Vector2 m_PositionDelta;
        float m_TimeDelta;
        int m_TapCount;
        int m_Phase;

        public int fingerId { get { return m_FingerId; } }
        public Vector2 position { get { return m_Position; } }
        public Vector2 deltaPosition { get { return m_PositionDelta; } }
        public float deltaTime { get { return m_TimeDelta; } }
        public int tapCount { get { return m_TapCount; } }
        public TouchPhase phase { get { return (TouchPhase)m_Phase; } }
    }

    // Keys, the touch-emulated mouse, named axes and this frame's touches. Everything is read
    // from the engine's state, which changes only between frames.
    public sealed class Input
    {
        // Code 0 is false; codes outside 0 .. 569 raise VireoException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyInt(int key);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyDownInt(int key);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyUpInt(int key);

        public static bool GetKey(KeyCode key) { return GetKeyInt((int)key); }
        public static bool GetKeyDown(KeyCode key) { return GetKeyDownInt((int)key); }
        public static bool GetKeyUp(KeyCode key) { return GetKeyUpInt((int)key); }

        // Of the axes with that name, the value of largest magnitude; 0 for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxis(string axisName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxisRaw(string axisName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButton(int button);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonDown(int button);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonUp(int button);

        // z is always 0.
        public static extern Vector3 mousePosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string inputString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int touchCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // "Index out of bounds." outside 0 .. touchCount - 1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Touch GetTouch(int index);

        public static Touch[] touches
        {
            get
            {
                int count = touchCount;
                Touch[] result = new Touch[count];
                for (int i = 0; i < count; i++)
                    result[i] = GetTouch(i);
                return result;
            }
        }

        public static extern IMECompositionMode imeCompositionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string compositionString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static Vector2 compositionCursorPos
        {
            set { INTERNAL_set_compositionCursorPos(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_compositionCursorPos(ref Vector2 value);
    }
}
