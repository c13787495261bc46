using System;

namespace VireoEngine
{
    public enum TextureScaleMode
    {
        Stretch = 0,
        Crop = 1,
        Fit = 2
    }

    // The script-side controls: boxes, repeat buttons, toolbars and selection grids, textures
    // and groups.
    public partial class GUI
    {
        // The toolbar's segment variants of a style: "button" gives "buttonleft", "buttonmid"
        // and "buttonright" when the skin has them.
        const string kFirstSegment = "left";
        const string kMiddleSegment = "mid";
        const string kLastSegment = "right";

        static Rect s_StoredRect;

        internal static Rect storedRect
        {
            get { return s_StoredRect; }
            set { s_StoredRect = value; }
        }

        // --- Box ---

        public static void Box(Rect position, string text) { Box(position, GUIContent.SharedText(text), SkinStyle(s => s.box)); }
        public static void Box(Rect position, Texture image) { Box(position, GUIContent.SharedImage(image), SkinStyle(s => s.box)); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, SkinStyle(s => s.box)); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.SharedText(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.SharedImage(image), style); }

        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(boxHint, FocusType.Passive);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        // --- RepeatButton ---

        public static bool RepeatButton(Rect position, string text) { return DoRepeatButton(position, GUIContent.SharedText(text), SkinStyle(s => s.button), FocusType.Native); }
        public static bool RepeatButton(Rect position, Texture image) { return DoRepeatButton(position, GUIContent.SharedImage(image), SkinStyle(s => s.button), FocusType.Native); }
        public static bool RepeatButton(Rect position, GUIContent content) { return DoRepeatButton(position, content, SkinStyle(s => s.button), FocusType.Native); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return DoRepeatButton(position, GUIContent.SharedText(text), style, FocusType.Native); }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style) { return DoRepeatButton(position, GUIContent.SharedImage(image), style, FocusType.Native); }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style) { return DoRepeatButton(position, content, style, FocusType.Native); }

        // True in every repaint while the button is held with the pointer over it.
        internal static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(repeatButtonHint, focusType, position);
            Event e = Event.current;
            switch (e.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(e.mousePosition))
                    {
                        GUIUtility.hotControl = id;
                        e.Use();
                    }
                    return false;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return false;
                    GUIUtility.hotControl = 0;
                    e.Use();
                    return position.Contains(e.mousePosition);
                case EventType.Repaint:
                    style.Draw(position, content, id);
                    return id == GUIUtility.hotControl && position.Contains(e.mousePosition);
                default:
                    return false;
            }
        }

        // --- Toolbar and SelectionGrid ---

        public static int Toolbar(Rect position, int selected, string[] texts) { return Toolbar(position, selected, GUIContent.ContentsOf(texts), SkinStyle(s => s.button)); }
        public static int Toolbar(Rect position, int selected, Texture[] images) { return Toolbar(position, selected, GUIContent.ContentsOf(images), SkinStyle(s => s.button)); }
        public static int Toolbar(Rect position, int selected, GUIContent[] contents) { return Toolbar(position, selected, contents, SkinStyle(s => s.button)); }
        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style) { return Toolbar(position, selected, GUIContent.ContentsOf(texts), style); }
        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style) { return Toolbar(position, selected, GUIContent.ContentsOf(images), style); }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIStyle first, middle, last;
            SegmentStyles(ref style, out first, out middle, out last, kFirstSegment, kMiddleSegment, kLastSegment);
            return DoButtonGrid(position, selected, contents, contents.Length, style, first, middle, last);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount) { return SelectionGrid(position, selected, GUIContent.ContentsOf(texts), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount) { return SelectionGrid(position, selected, GUIContent.ContentsOf(images), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount) { return SelectionGrid(position, selected, contents, xCount, null); }
        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.ContentsOf(texts), xCount, style); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.ContentsOf(images), xCount, style); }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            if (style == null)
                style = SkinStyle(s => s.button);
            return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
        }

        internal static void SegmentStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle middle, out GUIStyle last,
                                           string firstSuffix, string middleSuffix, string lastSuffix)
        {
            if (style == null)
                style = CurrentSkin().button;
            GUISkin skin = CurrentSkin();
            string name = style.name;
            middle = (skin != null ? skin.FindStyle(name + middleSuffix) : null) ?? style;
            first = (skin != null ? skin.FindStyle(name + firstSuffix) : null) ?? middle;
            last = (skin != null ? skin.FindStyle(name + lastSuffix) : null) ?? middle;
        }

        // The horizontal room of one row's gaps between items.
        internal static int GridSpacing(int xCount, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Math.Max(first.margin.right, last.margin.left);
            int mid = Math.Max(middle.margin.left, middle.margin.right);
            return Math.Max(first.margin.right, middle.margin.left) + Math.Max(middle.margin.right, last.margin.left) + mid * (xCount - 3);
        }

        internal static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style,
                                         GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            GUIUtility.CheckOnGUI();
            int count = contents.Length;
            if (count == 0)
                return selected;
            if (xCount <= 0)
                throw new ArgumentException("A button grid needs at least one item per row, not " + xCount, "xCount");
            int id = GUIUtility.GetControlID(buttonGridHint, FocusType.Native, position);
            int rows = count / xCount;
            if (count % xCount != 0)
                ++rows;
            float elemWidth = (position.width - GridSpacing(xCount, style, first, middle, last)) / xCount;
            float elemHeight = (position.height - Math.Max(style.margin.top, style.margin.bottom) * (rows - 1)) / rows;
            if (style.fixedWidth != 0f)
                elemWidth = style.fixedWidth;
            if (style.fixedHeight != 0f)
                elemHeight = style.fixedHeight;

            Event e = Event.current;
            switch (e.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(e.mousePosition))
                    {
                        Rect[] rects = GridItemRects(position, count, xCount, elemWidth, elemHeight, style, first, middle, last, false);
                        if (GridItemAt(rects, e.mousePosition, true) != -1)
                        {
                            GUIUtility.hotControl = id;
                            e.Use();
                        }
                    }
                    return selected;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl == id)
                        e.Use();
                    return selected;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return selected;
                    {
                        GUIUtility.hotControl = 0;
                        e.Use();
                        Rect[] rects = GridItemRects(position, count, xCount, elemWidth, elemHeight, style, first, middle, last, false);
                        changed = true;
                        return GridItemAt(rects, e.mousePosition, true);
                    }
                case EventType.Repaint:
                    PaintButtonGrid(id, position, selected, contents, count, xCount, elemWidth, elemHeight, style, first, middle, last);
                    return selected;
                default:
                    return selected;
            }
        }

        static void PaintButtonGrid(int id, Rect position, int selected, GUIContent[] contents, int count, int xCount,
                                    float elemWidth, float elemHeight, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
            try
            {
                Rect local = new Rect(0f, 0f, position.width, position.height);
                Rect[] rects = GridItemRects(local, count, xCount, elemWidth, elemHeight, style, first, middle, last, false);
                int hot = GUIUtility.hotControl;
                Vector2 mouse = Event.current.mousePosition;
                int over = GridItemAt(rects, mouse, hot == id);
                GUIUtility.mouseUsed = GUIUtility.mouseUsed || local.Contains(mouse);
                bool enabled = GUI.enabled;
                GUIStyle selectedStyle = null;
                for (int i = 0; i < count; ++i)
                {
                    GUIStyle itemStyle = i == 0 ? first : middle;
                    if (i == count - 1)
                        itemStyle = last;
                    if (count == 1)
                        itemStyle = style;
                    bool hover = i == over && (enabled || hot == id) && (hot == id || hot == 0);
                    if (i == selected)
                    {
                        selectedStyle = itemStyle;
                        continue;
                    }
                    itemStyle.Draw(rects[i], contents[i], hover, hot == id && enabled, false, false);
                }
                if (selected >= 0 && selected < count)
                {
                    bool hover = selected == over && (enabled || hot == id) && (hot == id || hot == 0);
                    selectedStyle.Draw(rects[selected], contents[selected], hover, hot == id, true, false);
                }
            }
            finally
            {
                GUIClip.Pop();
            }
        }

        internal static Rect[] GridItemRects(Rect rect, int count, int xCount, float elemWidth, float elemHeight, GUIStyle style,
                                             GUIStyle first, GUIStyle middle, GUIStyle last, bool addBorders)
        {
            Rect[] rects = new Rect[count];
            float x = rect.x, y = rect.y;
            int column = 0;
            GUIStyle current = count > 1 ? first : style;
            for (int i = 0; i < count; ++i)
            {
                Rect r = new Rect(x, y, elemWidth, elemHeight);
                if (addBorders)
                    r = current.margin.Add(r);
                r.width = Mathf.Round(r.x + r.width) - Mathf.Round(r.x);
                r.x = Mathf.Round(r.x);
                rects[i] = r;
                GUIStyle next = i == count - 2 ? last : middle;
                x += elemWidth + Math.Max(current.margin.right, next.margin.left);
                current = next;
                if (++column >= xCount)
                {
                    column = 0;
                    y += elemHeight + Math.Max(style.margin.top, style.margin.bottom);
                    x = rect.x;
                }
            }
            return rects;
        }

        // The item under the point, or with nearest the one closest to it.
        internal static int GridItemAt(Rect[] rects, Vector2 point, bool nearest)
        {
            for (int i = 0; i < rects.Length; ++i)
                if (rects[i].Contains(point))
                    return i;
            if (!nearest)
                return -1;
            float best = 10000000f;
            int found = -1;
            for (int i = 0; i < rects.Length; ++i)
            {
                Rect r = rects[i];
                Vector2 clamped = new Vector2(Mathf.Clamp(point.x, r.xMin, r.xMax), Mathf.Clamp(point.y, r.yMin, r.yMax));
                float d = (point - clamped).sqrMagnitude;
                if (d < best)
                {
                    best = d;
                    found = i;
                }
            }
            return found;
        }

        // --- Textures ---

        public static void DrawTexture(Rect position, Texture image) { DrawTexture(position, image, TextureScaleMode.Stretch, true, 0f); }
        public static void DrawTexture(Rect position, Texture image, TextureScaleMode scaleMode) { DrawTexture(position, image, scaleMode, true, 0f); }
        public static void DrawTexture(Rect position, Texture image, TextureScaleMode scaleMode, bool alphaBlend) { DrawTexture(position, image, scaleMode, alphaBlend, 0f); }

        public static void DrawTexture(Rect position, Texture image, TextureScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            if (image == null)
            {
                Debug.LogWarning("GUI.DrawTexture: the texture is null, nothing is drawn");
                return;
            }
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            if (!DrawTextureRects(position, image, scaleMode, imageAspect, out arguments.screenRect, out arguments.sourceRect))
                return;
            arguments.texture = image;
            arguments.color = color;
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
            Graphics.DrawTexture(ref arguments);
        }

        // An aspect of exactly 0 is the texture's own.
        internal static bool DrawTextureRects(Rect position, Texture image, TextureScaleMode scaleMode, float imageAspect,
                                              out Rect screenRect, out Rect sourceRect)
        {
            if (imageAspect == 0f)
                imageAspect = (float)image.width / (float)image.height;
            return ScaledTextureRects(position, scaleMode, imageAspect, out screenRect, out sourceRect);
        }

        // The screen and texture rectangles of a texture of the aspect drawn into the position.
        public static bool ScaledTextureRects(Rect position, TextureScaleMode scaleMode, float imageAspect, out Rect outScreenRect,
                                              out Rect outSourceRect)
        {
            float destAspect = position.width / position.height;
            switch (scaleMode)
            {
                case TextureScaleMode.Stretch:
                    outScreenRect = position;
                    outSourceRect = new Rect(0f, 0f, 1f, 1f);
                    return true;
                case TextureScaleMode.Crop:
                    outScreenRect = position;
                    if (imageAspect < destAspect)
                    {
                        float s = imageAspect / destAspect;
                        outSourceRect = new Rect(0f, (1f - s) * 0.5f, 1f, s);
                    }
                    else
                    {
                        float s = destAspect / imageAspect;
                        outSourceRect = new Rect(0.5f - s * 0.5f, 0f, s, 1f);
                    }
                    return true;
                case TextureScaleMode.Fit:
                    outSourceRect = new Rect(0f, 0f, 1f, 1f);
                    if (imageAspect < destAspect)
                    {
                        float s = imageAspect / destAspect;
                        outScreenRect = new Rect(position.x + position.width * (1f - s) * 0.5f, position.y, s * position.width, position.height);
                    }
                    else
                    {
                        float s = destAspect / imageAspect;
                        outScreenRect = new Rect(position.x, position.y + position.height * (1f - s) * 0.5f, position.width, s * position.height);
                    }
                    return true;
                default:
                    outScreenRect = new Rect(0f, 0f, 0f, 0f);
                    outSourceRect = new Rect(0f, 0f, 0f, 0f);
                    return false;
            }
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords) { DrawTextureWithTexCoords(position, image, texCoords, true); }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.screenRect = position;
            arguments.texture = image;
            arguments.sourceRect = texCoords;
            arguments.color = color;
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
            Graphics.DrawTexture(ref arguments);
        }

        // --- Groups ---

        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.SharedText(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.SharedImage(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.SharedText(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.SharedImage(image), style); }

        // The group's contents are placed from its top-left corner and clipped to it.
        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(groupHint, FocusType.Passive);
            if (!ReferenceEquals(content, GUIContent.none) || !ReferenceEquals(style, GUIStyle.none))
            {
                if (Event.current.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(Event.current.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndGroup()
        {
            GUIClip.Pop();
        }
    }
}
