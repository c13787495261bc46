using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // The script faces of the screen-space GUI elements drawn by a camera's GUI layer.
    public class GUIElement : Behaviour
    {
    }

    public sealed class GUIText : GUIElement
    {
        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The element's own copy of the material it draws with, made on the first call.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }

    public sealed class GUITexture : GUIElement
    {
        public Color color
        {
            get { Color c; INTERNAL_get_color(out c); return c; }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_color(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_color(ref Color value);

        public extern Texture texture
        {
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }

    public sealed class GUILayer : Behaviour
    {
        // The GUI element under a screen position of the layer's camera, or null.
        public GUIElement HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 position);
    }
}
