using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // Four offsets held natively. The object owns its record unless a GUI style that owns the
    // record is kept beside it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        // Read by native code at a fixed offset: keep first.
        internal IntPtr m_Ptr;
        readonly GUIStyle m_SourceStyle;

        public RectOffset()
        {
            Init();
        }

        public RectOffset(int left, int right, int top, int bottom)
        {
            Init();
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }

        internal RectOffset(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
        }

        ~RectOffset()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        public extern int left
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int right
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int top
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int bottom
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    

        public extern int horizontal
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int vertical
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Rect Add(Rect rect)
        {
            return INTERNAL_CALL_Add(this, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_Add(RectOffset self, ref Rect rect);

        public Rect Remove(Rect rect)
        {
            return INTERNAL_CALL_Remove(this, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_Remove(RectOffset self, ref Rect rect);

        public override string ToString()
        {
            return string.Format(System.Globalization.CultureInfo.InvariantCulture, "RectOffset (l:{0} r:{1} t:{2} b:{3})", left, right, top, bottom);
        }
    }
}
