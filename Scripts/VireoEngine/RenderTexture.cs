using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public enum RenderTextureFormat
    {
        ARGB32 = 0,
        Depth = 1,
        ARGBHalf = 2,
        RGB565 = 4,
        ARGB4444 = 5,
        ARGB1555 = 6,
        Default = 7,
        DefaultHDR = 9,
        ARGBFloat = 11,
        RGFloat = 12,
        RGHalf = 13,
        RFloat = 14,
        RHalf = 15,
        R8 = 16
    }

    public enum RenderTextureReadWrite
    {
        Default = 0,
        Linear = 1,
        sRGB = 2
    }

    public class RenderTexture : Texture
    {
        // Lets script classes derive from it; no native texture is made here.
        protected RenderTexture()
        {
        }

        public RenderTexture(int width, int height, int depth, RenderTextureFormat format, RenderTextureReadWrite readWrite)
        {
            Internal_CreateRenderTexture(this);
            this.width = width;
            this.height = height;
            this.depth = depth;
            this.format = format;
            Internal_SetSRGBReadWrite(this, readWrite == RenderTextureReadWrite.sRGB);
        }

        public RenderTexture(int width, int height, int depth, RenderTextureFormat format)
            : this(width, height, depth, format, RenderTextureReadWrite.Default)
        {
        }

        public RenderTexture(int width, int height, int depth)
            : this(width, height, depth, RenderTextureFormat.Default, RenderTextureReadWrite.Default)
        {
        }

        public override int width
        {
            get { return Internal_GetWidth(this); }
            set { Internal_SetWidth(this, value); }
        }

        public override int height
        {
            get { return Internal_GetHeight(this); }
            set { Internal_SetHeight(this, value); }
        }

        public extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern RenderTextureFormat format
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int antiAliasing
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool useMipMap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool isCubemap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool sRGB
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern RenderTexture active
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public bool Create()
        {
            return Internal_Create(this);
        }

        public void Release()
        {
            Internal_Release(this);
        }

        public bool IsCreated()
        {
            return Internal_IsCreated(this);
        }

        public void DiscardContents()
        {
            Internal_DiscardContents(this);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format,
                                                 RenderTextureReadWrite readWrite, int antiAliasing)
        {
            return Internal_GetTemporary(width, height, depthBuffer, format, readWrite, antiAliasing);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format)
        {
            return Internal_GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite.Default, 1);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer)
        {
            return Internal_GetTemporary(width, height, depthBuffer, RenderTextureFormat.Default,
                                         RenderTextureReadWrite.Default, 1);
        }

        public static RenderTexture GetTemporary(int width, int height)
        {
            return Internal_GetTemporary(width, height, 0, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseTemporary(RenderTexture temp);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateRenderTexture(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetSRGBReadWrite(RenderTexture self, bool sRGB);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetWidth(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetWidth(RenderTexture self, int width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetHeight(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetHeight(RenderTexture self, int height);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool Internal_Create(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Release(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool Internal_IsCreated(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_DiscardContents(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern RenderTexture Internal_GetTemporary(int width, int height, int depthBuffer,
                                                                  RenderTextureFormat format,
                                                                  RenderTextureReadWrite readWrite, int antiAliasing);
    }
}
