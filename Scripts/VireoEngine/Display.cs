using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // A display surface's colour or depth buffer. The display layer writes the buffer; the
    // first word stays as the caller zero-filled it.
    public struct RenderBuffer
    {
        internal int m_RenderTextureInstanceID;
        internal IntPtr m_BufferPtr;
    }

    // The screens the device drives. The engine fills the list at start-up by calling
    // RecreateDisplays with the native screen handles, the built-in screen first.
    public sealed class Display
    {
        internal IntPtr nativeDisplay;

        internal Display(IntPtr nativeDisplay) { this.nativeDisplay = nativeDisplay; }

        public static Display[] displays = new Display[] { new Display(IntPtr.Zero) };

        static Display s_MainDisplay = new Display(IntPtr.Zero);

        public static Display main { get { return s_MainDisplay; } }

        public int renderingWidth
        {
            get { int w = 0, h = 0; GetRenderingExtImpl(nativeDisplay, out w, out h); return w; }
        }

        public int renderingHeight
        {
            get { int w = 0, h = 0; GetRenderingExtImpl(nativeDisplay, out w, out h); return h; }
        }

        public int systemWidth
        {
            get { int w = 0, h = 0; GetSystemExtImpl(nativeDisplay, out w, out h); return w; }
        }

        public int systemHeight
        {
            get { int w = 0, h = 0; GetSystemExtImpl(nativeDisplay, out w, out h); return h; }
        }

        public RenderBuffer colorBuffer
        {
            get
            {
                RenderBuffer color = new RenderBuffer(), depth = new RenderBuffer();
                GetRenderingBuffersImpl(nativeDisplay, out color, out depth);
                return color;
            }
        }

        public RenderBuffer depthBuffer
        {
            get
            {
                RenderBuffer color = new RenderBuffer(), depth = new RenderBuffer();
                GetRenderingBuffersImpl(nativeDisplay, out color, out depth);
                return depth;
            }
        }

        public void SetRenderingResolution(int w, int h)
        {
            SetRenderingResolutionImpl(nativeDisplay, w, h);
        }

        // Called by the engine by name. The list is replaced before element 0 is read, so an
        // empty array leaves an empty list and the previous main display.
        static void RecreateDisplays(IntPtr[] nativeDisplay)
        {
            Display[] list = new Display[nativeDisplay.Length];
            for (int i = 0; i < nativeDisplay.Length; ++i)
                list[i] = new Display(nativeDisplay[i]);
            displays = list;
            s_MainDisplay = displays[0];
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetSystemExtImpl(IntPtr nativeDisplay, out int w, out int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingExtImpl(IntPtr nativeDisplay, out int w, out int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingBuffersImpl(IntPtr nativeDisplay, out RenderBuffer color, out RenderBuffer depth);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetRenderingResolutionImpl(IntPtr nativeDisplay, int w, int h);
    }

    public sealed class SystemInfo
    {
        // The shader capability level of the graphics device.
        public static extern int graphicsShaderLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }

    // Gizmos draw nothing in the player.
    public sealed class Gizmos
    {
        public static void DrawLine(Vector3 from, Vector3 to) { INTERNAL_CALL_DrawLine(ref from, ref to); }

        public static void DrawSphere(Vector3 center, float radius) { INTERNAL_CALL_DrawSphere(ref center, radius); }

        public static Color color
        {
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawLine(ref Vector3 from, ref Vector3 to);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawSphere(ref Vector3 center, float radius);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_color(ref Color value);
    }
}
