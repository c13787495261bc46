/*
 * Holds the C# source of a static class as a raw string, which the engine sees only once it is
 * compiled into a project. Its Write method takes a screen name and makes two passes, first over
 * drawn widgets and then over controls with an enabled collider, keeping those that have a
 * UIScreenRoot above them and a camera for their layer. Widget vertices go through that camera
 * into screen pixels, pictures are narrowed to their opaque texels, and the result is tested
 * against the panel's clip area. Lines gather in one StringBuilder and leave in a single log call,
 * closed by the end record, while Point logs its own line at once.
 */
#pragma once
// The layout probe: a script for a test copy of the game that brings up the game's screens one
// after another and, for each, writes what the widget kit draws: one line per visible widget
// (its kind, path, screen rectangle in pixels, draw order and, for a label, its text) and one
// per live button (its collider's screen rectangle). The checks in LayoutRunTests.cpp read
// those lines; nothing here knows where anything should be.
//
// Line forms, fields split by '|':
//   layout|<screen>|W|<kind>|<group>|<path>|x0|y0|x1|y1|<depth>|<batch>|<order z>|<queue>|<clipped>|<text>
//     kind: L label (the rectangle of its drawn glyphs), P picture (a texture widget or a
//     portrait, the rectangle of its opaque pixels), F a nine-slice sprite (a frame, a button's
//     face), S any other sprite; group: the interface part under
//     the root the widget belongs to; batch: the draw call it is merged into (panel and
//     material); order z: the view depth the renderer sorts that draw call by; clipped: 1 when
//     the widget lies wholly outside its panel's clip area (not drawn).
//   layout|<screen>|B|<group>|<path>|x0|y0|x1|y1
//   layout|<screen>|T|<path>|x|y      a point the screen is about (the held finger of a ring)
//   layout|<screen>|end|<width>|<height>
namespace towers_test
{
    // Clean turns '|' and line breaks in a label's text into spaces, so the text can't split a
    // record. OpaqueOf caches by texture and uv range, and an unreadable or wholly clear texture
    // keeps its full range. PictureRect then scales: a quad spanning x 100 to 300 with uv 0 to 1
    // and opaque texels from 0.25 to 0.75 gives 150 to 250. Atlas entries count y from the top,
    // hence the flip: y 0, height 64 in a 256-pixel atlas starts at v 0.75. The end record carries
    // extra camera and root fields after width and height, which a parser must allow for.
    const char* const kLayoutDumper = R"cs(using System;
using System.Collections.Generic;
using System.Text;
using VireoEngine;

public static class LayoutDump
{
    static readonly Dictionary<int, Rect> opaque = new Dictionary<int, Rect>();

    public static string PathOf(Transform t)
    {
        string path = t.name;
        for (Transform p = t.parent; p != null; p = p.parent)
            path = p.name + "/" + path;
        return path;
    }

    // The part of the interface an element belongs to: the first object under a root.
    static string GroupOf(Transform t)
    {
        Transform top = t;
        while (top.parent != null && top.parent.GetComponent<UIScreenRoot>() == null)
            top = top.parent;
        return top.parent != null ? top.name : "-";
    }

    static string F(float v) { return v.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture); }

    static string Clean(string s)
    {
        if (s == null)
            return "";
        StringBuilder b = new StringBuilder();
        foreach (char c in s)
            b.Append(c == '|' || c == '\n' || c == '\r' ? ' ' : c);
        return b.ToString();
    }

    // The rectangle of a texture's pixels that are not clear, in texture coordinates.
    static Rect OpaqueOf(Texture texture, Rect within)
    {
        Texture2D t = texture as Texture2D;
        if (t == null)
            return within;
        int key = t.GetInstanceID() ^ within.GetHashCode();
        Rect known;
        if (opaque.TryGetValue(key, out known))
            return known;
        Rect r = within;
        try
        {
            int w = t.width, h = t.height;
            int x0 = Mathf.Clamp((int)(within.xMin * w), 0, w), x1 = Mathf.Clamp((int)Mathf.Ceil(within.xMax * w), 0, w);
            int y0 = Mathf.Clamp((int)(within.yMin * h), 0, h), y1 = Mathf.Clamp((int)Mathf.Ceil(within.yMax * h), 0, h);
            Color[] px = t.GetPixels(x0, y0, x1 - x0, y1 - y0);
            int minX = int.MaxValue, minY = int.MaxValue, maxX = -1, maxY = -1, bw = x1 - x0;
            for (int i = 0; i < px.Length; ++i)
                if (px[i].a > 0.1f)
                {
                    int x = i % bw, y = i / bw;
                    if (x < minX) minX = x;
                    if (x > maxX) maxX = x;
                    if (y < minY) minY = y;
                    if (y > maxY) maxY = y;
                }
            if (maxX >= 0)
                r = Rect.MinMaxRect((x0 + minX) / (float)w, (y0 + minY) / (float)h, (x0 + maxX + 1) / (float)w, (y0 + maxY + 1) / (float)h);
        }
        catch (Exception)
        {
        }
        opaque[key] = r;
        return r;
    }

    static bool Bounds(Camera cam, Matrix4x4 m, Vector3[] v, int n, out Rect r)
    {
        float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
        for (int i = 0; i < n; ++i)
        {
            Vector3 s = cam.WorldToScreenPoint(m.MultiplyPoint3x4(v[i]));
            x0 = Mathf.Min(x0, s.x); x1 = Mathf.Max(x1, s.x);
            y0 = Mathf.Min(y0, s.y); y1 = Mathf.Max(y1, s.y);
        }
        r = Rect.MinMaxRect(x0, y0, x1, y1);
        return n > 0;
    }

    // A picture's quad maps its uv range onto its rectangle; its opaque pixels' part of that.
    static Rect PictureRect(Rect quad, Rect uv, Rect inside)
    {
        float fx0 = uv.width > 0f ? (inside.xMin - uv.xMin) / uv.width : 0f, fx1 = uv.width > 0f ? (inside.xMax - uv.xMin) / uv.width : 1f;
        float fy0 = uv.height > 0f ? (inside.yMin - uv.yMin) / uv.height : 0f, fy1 = uv.height > 0f ? (inside.yMax - uv.yMin) / uv.height : 1f;
        return Rect.MinMaxRect(quad.xMin + fx0 * quad.width, quad.yMin + fy0 * quad.height, quad.xMin + fx1 * quad.width, quad.yMin + fy1 * quad.height);
    }

    static float OrderZ(UIWidget w, Camera cam)
    {
        UIWidgetPanel panel = w.Panel;
        Material m = w.Material;
        if (panel == null)
            return 0f;
        UIFastList<UIBatchRenderer> batches = panel.Batches;
        for (int i = 0; i < batches.Count; ++i)
        {
            UIBatchRenderer b = batches.Items[i];
            if ((object)b.BaseMaterial != (object)m)
                continue;
            MeshFilter f = b.GetComponent<MeshFilter>();
            if (f == null || f.sharedMesh == null)
                return 0f;
            Vector3 c = b.transform.TransformPoint(f.sharedMesh.bounds.center);
            return cam.transform.InverseTransformPoint(c).z;
        }
        return 0f;
    }

    // The camera that draws an interface layer: the event camera's own.
    static Camera CameraFor(GameObject go)
    {
        UICamera ui = UICamera.CameraForLayer(go.layer);
        return ui != null ? ui.ownCamera : null;
    }

    public static void Point(string screen, string what, Vector3 screenPoint)
    {
        Debug.Log("layout|" + screen + "|T|" + what + "|" + F(screenPoint.x) + "|" + F(screenPoint.y));
    }

    public static void Write(string screen)
    {
        StringBuilder lines = new StringBuilder();
        foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(UIWidget)))
        {
            UIWidget w = (UIWidget)o;
            if (!w.enabled || !w.gameObject.activeInHierarchy || w.Panel == null || !w.IsShown || w.EffectiveAlpha < 0.05f)
                continue;
            if (UIKitTools.FindInAncestors<UIScreenRoot>(w.gameObject) == null)
                continue;
            UIWidgetMesh g = w.Geometry;
            if (g.vertices.Count == 0)
                continue;
            Camera cam = CameraFor(w.gameObject);
            if (cam == null)
                continue;
            Rect r;
            Bounds(cam, w.CachedTransform.localToWorldMatrix, g.vertices.Items, g.vertices.Count, out r);
            string kind = "S";
            string text = "";
            UITextLabel label = w as UITextLabel;
            UITextureWidget picture = w as UITextureWidget;
            UISpriteWidget sprite = w as UISpriteWidget;
            if (label != null)
            {
                if (string.IsNullOrEmpty(label.LaidOutText) || label.LaidOutText.Trim().Length == 0)
                    continue;
                kind = "L";
                text = label.Text;
            }
            else if (picture != null)
            {
                if (picture.MainTexture == null)
                    continue;
                kind = "P";
                r = PictureRect(r, picture.UvRect, OpaqueOf(picture.MainTexture, picture.UvRect));
                text = picture.MainTexture.name;
            }
            else if (sprite != null && sprite.SpriteName.IndexOf("Portrait") >= 0)
            {
                UISpriteAtlas.SpriteEntry e = sprite.ResolveSprite();
                Material am = sprite.Material;
                Texture at = am != null ? am.mainTexture : null;
                if (e != null && at != null && at.width > 0 && at.height > 0)
                {
                    Rect uv = new Rect(e.OuterRect.x / at.width, 1f - (e.OuterRect.y + e.OuterRect.height) / at.height,
                                       e.OuterRect.width / at.width, e.OuterRect.height / at.height);
                    r = PictureRect(r, uv, OpaqueOf(at, uv));
                }
                kind = "P";
                text = sprite.SpriteName;
            }
            else if (sprite != null)
            {
                text = sprite.SpriteName;
                if (sprite.Kind == UISpriteKind.NineSlice)
                    kind = "F";
            }
            bool clipped = false;
            UIWidgetPanel panel = w.Panel;
            if (panel.ClipMode != UIClipMode.Off)
            {
                Vector4 c = panel.ClipRect;
                Vector3[] corners = { new Vector3(c.x - c.z * 0.5f, c.y - c.w * 0.5f, 0f), new Vector3(c.x + c.z * 0.5f, c.y + c.w * 0.5f, 0f) };
                Rect clip;
                Bounds(cam, panel.CachedTransform.localToWorldMatrix, corners, 2, out clip);
                clipped = r.xMax <= clip.xMin || r.xMin >= clip.xMax || r.yMax <= clip.yMin || r.yMin >= clip.yMax;
            }
            Material mat = w.Material;
            lines.Append("layout|").Append(screen).Append("|W|").Append(kind).Append('|').Append(GroupOf(w.CachedTransform)).Append('|')
                 .Append(PathOf(w.CachedTransform)).Append('|').Append(F(r.xMin)).Append('|').Append(F(r.yMin)).Append('|')
                 .Append(F(r.xMax)).Append('|').Append(F(r.yMax)).Append('|').Append(w.Depth).Append('|')
                 .Append(panel.GetInstanceID()).Append(':').Append(mat != null ? mat.GetInstanceID() : 0).Append('|')
                 .Append(OrderZ(w, cam).ToString("0.0000", System.Globalization.CultureInfo.InvariantCulture)).Append('|')
                 .Append(mat != null ? mat.renderQueue : 0).Append('|').Append(clipped ? 1 : 0).Append('|').Append(Clean(text)).Append('\n');
        }
        foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(UIControl)))
        {
            UIControl control = (UIControl)o;
            Collider c = control.GetComponent<Collider>();
            if (c == null || !c.enabled || !control.gameObject.activeInHierarchy)
                continue;
            if (UIKitTools.FindInAncestors<UIScreenRoot>(control.gameObject) == null)
                continue;
            Camera cam = CameraFor(control.gameObject);
            if (cam == null)
                continue;
            VireoEngine.Bounds b = c.bounds;
            Vector3 lo = cam.WorldToScreenPoint(b.min), hi = cam.WorldToScreenPoint(b.max);
            lines.Append("layout|").Append(screen).Append("|B|").Append(GroupOf(control.transform)).Append('|')
                 .Append(PathOf(control.transform)).Append('|').Append(F(Mathf.Min(lo.x, hi.x))).Append('|').Append(F(Mathf.Min(lo.y, hi.y)))
                 .Append('|').Append(F(Mathf.Max(lo.x, hi.x))).Append('|').Append(F(Mathf.Max(lo.y, hi.y))).Append('\n');
        }
        lines.Append("layout|").Append(screen).Append("|end|").Append(Screen.width).Append('|').Append(Screen.height);
        foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(UICamera)))
        {
            Camera c = ((UICamera)o).ownCamera;
            if (c != null)
                lines.Append('|').Append(c.name).Append(':').Append(c.orthographicSize).Append(':').Append(c.pixelHeight).Append(':').Append(c.pixelWidth);
        }
        foreach (UIScreenRoot root in UIScreenRoot.AllRoots.Items)
            if (root != null)
                lines.Append("|root:").Append(root.EffectiveHeight).Append(':').Append(root.transform.lossyScale.y);
        Debug.Log(lines.ToString());
    }
}
)cs";
}
