using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    [Flags]
    public enum FontStyle
    {
        Normal = 0,
        Bold = 1,
        Italic = 2,
        BoldAndItalic = 3
    }

    // One glyph record, as the native record without its last-used frame.
    [StructLayout(LayoutKind.Sequential)]
    public struct CharacterInfo
    {
        public int index;
        public Rect uv;
        public Rect vert;
        public float width;
        public int size;
        public FontStyle style;
        public bool flipped;
    }

    public sealed class Font : Object
    {
        public delegate void TextureRebuiltCallback();

        private TextureRebuiltCallback m_TextureRebuiltCallback;

        public Font()
        {
            Internal_CreateFont(this, null);
        }

        public Font(string name)
        {
            Internal_CreateFont(this, name);
        }

        public event TextureRebuiltCallback TextureRebuilt
        {
            add { m_TextureRebuiltCallback = (TextureRebuiltCallback)Delegate.Combine(m_TextureRebuiltCallback, value); }
            remove { m_TextureRebuiltCallback = (TextureRebuiltCallback)Delegate.Remove(m_TextureRebuiltCallback, value); }
        }

        public TextureRebuiltCallback textureRebuiltCallback
        {
            get { return m_TextureRebuiltCallback; }
            set { m_TextureRebuiltCallback = value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateFont(Font self, string name);

        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasCharacter(char c);

        public extern string[] fontNames
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CharacterInfo[] characterInfo
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public void RequestCharactersInTexture(string characters)
        {
            RequestCharactersInTexture(characters, 0, FontStyle.Normal);
        }

        public void RequestCharactersInTexture(string characters, int size)
        {
            RequestCharactersInTexture(characters, size, FontStyle.Normal);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RequestCharactersInTexture(string characters, int size, FontStyle style);

        public bool GetCharacterInfo(char ch, out CharacterInfo info)
        {
            return GetCharacterInfo(ch, out info, 0, FontStyle.Normal);
        }

        public bool GetCharacterInfo(char ch, out CharacterInfo info, int size)
        {
            return GetCharacterInfo(ch, out info, size, FontStyle.Normal);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetCharacterInfo(char ch, out CharacterInfo info, int size, FontStyle style);

        // The engine calls it by name when a font's texture was rebuilt.
        void InvokeFontTextureRebuildCallback_Internal()
        {
            if (m_TextureRebuiltCallback != null)
                m_TextureRebuiltCallback();
        }
    }
}
