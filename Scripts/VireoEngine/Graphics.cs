using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // What Graphics.DrawTexture draws: read by the engine in place, field by field, so the
    // order and the sizes are the engine's (72 bytes with 8-byte references; the engine checks
    // the runtime's layout before its first drawing).
    [StructLayout(LayoutKind.Sequential)]
    public struct InternalDrawTextureArguments
    {
        // Pixels, y growing downward, as OnGUI measures them.
        public Rect screenRect;
        public Texture texture;
        // Texture coordinates, 0 .. 1.
        public Rect sourceRect;
        // Pixels of the texture kept at their size at each edge; all 0 draws one quad.
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        // Null draws with the engine's GUI texture material.
        public Material mat;
    }

    public sealed class Graphics
    {
        // Draws a texture in screen space; for OnGUI. A null texture logs an error and draws
        // nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrawTexture(ref InternalDrawTextureArguments arguments);
    }
}
