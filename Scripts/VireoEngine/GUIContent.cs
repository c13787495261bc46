using System;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // What a control shows: a text, an image and a tooltip. Native code reads the three
    // fields in this order.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public class GUIContent
    {
        string m_Text = string.Empty;
        Texture m_Image;
        string m_Tooltip = string.Empty;

        public static GUIContent none = new GUIContent("");
        static GUIContent s_Text = new GUIContent();
        static GUIContent s_Image = new GUIContent();
        static GUIContent s_TextImage = new GUIContent();

        public GUIContent() { }

        public GUIContent(string text)
        {
            m_Text = text;
        }

        public GUIContent(Texture image)
        {
            m_Image = image;
        }

        public GUIContent(GUIContent src)
        {
            m_Text = src.m_Text;
            m_Image = src.m_Image;
            m_Tooltip = src.m_Tooltip;
        }

        public string text { get { return m_Text; } set { m_Text = value; } }
        public Texture image { get { return m_Image; } }
        internal string tooltip { get { return m_Tooltip; } }

        internal int HintHash()
        {
            return string.IsNullOrEmpty(m_Text) ? 0 : unchecked(m_Text.GetHashCode() * 37);
        }

        internal static GUIContent SharedText(string text)
        {
            s_Text.m_Text = text;
            return s_Text;
        }

        internal static GUIContent SharedImage(Texture image)
        {
            s_Image.m_Image = image;
            return s_Image;
        }

        internal static GUIContent SharedTextImage(string text, Texture image)
        {
            s_TextImage.m_Text = text;
            s_TextImage.m_Image = image;
            return s_TextImage;
        }

        internal static GUIContent[] ContentsOf(string[] texts)
        {
            GUIContent[] contents = new GUIContent[texts.Length];
            for (int i = 0; i < texts.Length; ++i)
                contents[i] = new GUIContent(texts[i]);
            return contents;
        }

        internal static GUIContent[] ContentsOf(Texture[] images)
        {
            GUIContent[] contents = new GUIContent[images.Length];
            for (int i = 0; i < images.Length; ++i)
                contents[i] = new GUIContent(images[i]);
            return contents;
        }
    }
}
