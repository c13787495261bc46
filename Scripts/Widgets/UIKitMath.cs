using System.Text;
using VireoEngine;

// The kit's small numeric helpers: indices, angles, hexadecimal colours, texture rectangles,
// widget bounds and hit tests, and the millisecond springs that keep motion independent of
// the frame rate.
public static class UIKitMath
{
    const string BinaryGroupSeparator = " ";

    public static float LerpUnclamped(float from, float to, float t) { return from * (1f - t) + to * t; }

    public static int LimitIndex(int value, int max)
    {
        if (value < 0)
            return 0;
        return value < max ? value : max - 1;
    }

    public static int WrapIndex(int value, int max)
    {
        if (max <= 0)
            return 0;
        value %= max;
        return value < 0 ? value + max : value;
    }

    public static float NormalizeAngle(float angle)
    {
        while (angle > 180f)
            angle -= 360f;
        while (angle < -180f)
            angle += 360f;
        return angle;
    }

    public static float Fraction(float value) { return value - Mathf.Floor(value); }

    public static int HexDigitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return 15;
    }

    public static char HexDigitChar(int n)
    {
        if (n >= 0 && n <= 9)
            return (char)('0' + n);
        if (n >= 10 && n <= 15)
            return (char)('A' + n - 10);
        return 'F';
    }

    public static string ToHex6(int n)
    {
        char[] digits = new char[6];
        for (int i = 0; i < 6; ++i)
            digits[i] = HexDigitChar((n >> (20 - 4 * i)) & 0xF);
        return new string(digits);
    }

    public static int ColorToRGBA(Color c)
    {
        int value = Mathf.RoundToInt(c.r * 255f) & 0xFF;
        value = (value << 8) | (Mathf.RoundToInt(c.g * 255f) & 0xFF);
        value = (value << 8) | (Mathf.RoundToInt(c.b * 255f) & 0xFF);
        return (value << 8) | (Mathf.RoundToInt(c.a * 255f) & 0xFF);
    }

    public static Color ColorFromInt(int value) { return ColorFromInt(unchecked((uint)value)); }

    public static Color ColorFromInt(uint value)
    {
        const float k = 1f / 255f;
        return new Color(((value >> 24) & 0xFF) * k, ((value >> 16) & 0xFF) * k, ((value >> 8) & 0xFF) * k, (value & 0xFF) * k);
    }

    public static string ToBinaryString(int value, int bits)
    {
        StringBuilder text = new StringBuilder();
        for (int i = bits - 1; i >= 0; --i)
        {
            if (i == 23 || i == 15 || i == 7)
                text.Append(BinaryGroupSeparator);
            text.Append(((value >> i) & 1) != 0 ? '1' : '0');
        }
        return text.ToString();
    }

    public static Rect ToTextureCoords(Rect rect, int width, int height)
    {
        if (width == 0 || height == 0)
            return rect;
        float x = rect.x, y = rect.y;
        float xMin = x / width, xMax = (x + rect.width) / width;
        float yMin = 1f - (y + rect.height) / height, yMax = 1f - y / height;
        return new Rect(xMin, yMin, xMax - xMin, yMax - yMin);
    }

    public static Rect ToPixelCoords(Rect rect, int width, int height, bool snap)
    {
        float xMin = rect.xMin * width, xMax = rect.xMax * width;
        float yMin = (1f - rect.yMax) * height, yMax = (1f - rect.yMin) * height;
        Rect r = new Rect();
        if (snap)
        {
            r.xMin = Mathf.RoundToInt(xMin);
            r.xMax = Mathf.RoundToInt(xMax);
            r.yMin = Mathf.RoundToInt(yMin);
            r.yMax = Mathf.RoundToInt(yMax);
        }
        else
        {
            r.xMin = xMin;
            r.xMax = xMax;
            r.yMin = yMin;
            r.yMax = yMax;
        }
        return r;
    }

    public static Rect SnapRect(Rect rect)
    {
        Rect r = new Rect();
        r.xMin = Mathf.RoundToInt(rect.xMin);
        r.yMin = Mathf.RoundToInt(rect.yMin);
        r.xMax = Mathf.RoundToInt(rect.xMax);
        r.yMax = Mathf.RoundToInt(rect.yMax);
        return r;
    }

    public static Rect SnapUVRect(Rect rect, int width, int height)
    {
        return ToTextureCoords(SnapRect(ToPixelCoords(rect, width, height, true)), width, height);
    }

    static bool ShiftsHalfPixel()
    {
        int platform = (int)Application.platform;
        return platform == 2 || platform == 5 || platform == 7 || platform == 10;
    }

    public static Vector3 HalfPixelOffset(Vector3 position)
    {
        if (ShiftsHalfPixel())
        {
            position.x -= 0.5f;
            position.y += 0.5f;
        }
        return position;
    }

    public static Vector3 HalfPixelOffset(Vector3 position, Vector3 scale)
    {
        if (ShiftsHalfPixel())
        {
            if (Mathf.RoundToInt(scale.x) == Mathf.RoundToInt(scale.x * 0.5f) * 2)
                position.x -= 0.5f;
            if (Mathf.RoundToInt(scale.y) == Mathf.RoundToInt(scale.y * 0.5f) * 2)
                position.y += 0.5f;
        }
        return position;
    }

    // Bounds and hit tests.

    public static Vector2 FitRectOffset(Vector2 rectMin, Vector2 rectMax, Vector2 areaMin, Vector2 areaMax)
    {
        return new Vector2(FitAxis(rectMin.x, rectMax.x, areaMin.x, areaMax.x), FitAxis(rectMin.y, rectMax.y, areaMin.y, areaMax.y));
    }

    static float FitAxis(float rMin, float rMax, float aMin, float aMax)
    {
        float d = (rMax - rMin) - (aMax - aMin);
        if (d > 0f)
        {
            aMin -= d;
            aMax += d;
        }
        float o = 0f;
        if (rMin < aMin)
            o += aMin - rMin;
        if (rMax > aMax)
            o -= rMax - aMax;
        return o;
    }

    public static Vector3[] WidgetWorldCorners(UIWidget w)
    {
        Rect r = w.LocalRect();
        Transform t = w.CachedTransform;
        return new Vector3[]
        {
            t.TransformPoint(r.xMin, r.yMax, 0f), t.TransformPoint(r.xMin, r.yMin, 0f),
            t.TransformPoint(r.xMax, r.yMin, 0f), t.TransformPoint(r.xMax, r.yMax, 0f)
        };
    }

    static void WidgetBox(UIWidget w, out Vector2 centre, out Vector2 half)
    {
        Vector2 s = w.UnitSize;
        Vector2 o = w.PivotShift;
        centre = new Vector2((o.x + 0.5f) * s.x, (o.y - 0.5f) * s.y);
        half = s * 0.5f;
    }

    static Bounds BoundsOf(UIWidget[] widgets, Transform root, Vector3 fallback)
    {
        if (widgets.Length == 0)
            return new Bounds(fallback, Vector3.zero);
        Vector3 min = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
        Vector3 max = -min;
        Matrix4x4 toRoot = root != null ? root.worldToLocalMatrix : Matrix4x4.identity;
        foreach (UIWidget w in widgets)
        {
            Vector2 c, h;
            WidgetBox(w, out c, out h);
            Transform t = w.CachedTransform;
            for (int k = 0; k < 4; ++k)
            {
                Vector3 corner = new Vector3(c.x + ((k & 2) != 0 ? h.x : -h.x), c.y + ((k & 1) != 0 ? h.y : -h.y), 0f);
                Vector3 p = t.TransformPoint(corner);
                if (root != null)
                    p = toRoot.MultiplyPoint3x4(p);
                min = Vector3.Min(min, p);
                max = Vector3.Max(max, p);
            }
        }
        Bounds b = new Bounds(min, Vector3.zero);
        b.Encapsulate(max);
        return b;
    }

    public static Bounds WidgetBoundsInWorld(Transform t)
    {
        return BoundsOf(t.GetComponentsInChildren<UIWidget>(), null, t.position);
    }

    public static Bounds WidgetBoundsRelativeTo(Transform root, Transform child)
    {
        return BoundsOf(child.GetComponentsInChildren<UIWidget>(), root, Vector3.zero);
    }

    public static Bounds WidgetBoundsRelativeTo(Transform t) { return WidgetBoundsRelativeTo(t, t); }

    public static Bounds SpriteInnerBoundsRelativeTo(Transform root, UISpriteWidget sprite)
    {
        if (sprite.Kind != UISpriteKind.NineSlice)
            return WidgetBoundsRelativeTo(root, sprite.CachedTransform);
        Vector4 b = sprite.Border;
        Transform t = sprite.CachedTransform;
        Vector3 scale = t.localScale;
        if (scale.x != 0f)
        {
            b.x /= scale.x;
            b.z /= scale.x;
        }
        if (scale.y != 0f)
        {
            b.y /= scale.y;
            b.w /= scale.y;
        }
        Vector2 c, h;
        WidgetBox(sprite, out c, out h);
        float left = c.x - h.x + b.x, right = c.x + h.x - b.z, bottom = c.y - h.y + b.y, top = c.y + h.y - b.w;
        Matrix4x4 toRoot = root.worldToLocalMatrix;
        Bounds box = new Bounds(toRoot.MultiplyPoint3x4(t.TransformPoint(left, bottom, 0f)), Vector3.zero);
        box.Encapsulate(toRoot.MultiplyPoint3x4(t.TransformPoint(left, top, 0f)));
        box.Encapsulate(toRoot.MultiplyPoint3x4(t.TransformPoint(right, bottom, 0f)));
        box.Encapsulate(toRoot.MultiplyPoint3x4(t.TransformPoint(right, top, 0f)));
        return box;
    }

    // Millisecond springs: the step is taken as whole milliseconds (at most 1000).

    static int Milliseconds(float deltaTime)
    {
        if (deltaTime > 1f)
            deltaTime = 1f;
        return Mathf.RoundToInt(deltaTime * 1000f);
    }

    public static Vector3 DampMomentum(ref Vector3 momentum, float strength, float deltaTime)
    {
        float factor = 1f - strength * 0.001f;
        int ms = Milliseconds(deltaTime);
        Vector3 offset = Vector3.zero;
        for (int i = 0; i < ms; ++i)
        {
            offset += momentum * 0.06f;
            momentum *= factor;
        }
        return offset;
    }

    public static Vector2 DampMomentum(ref Vector2 momentum, float strength, float deltaTime)
    {
        Vector3 m = momentum;
        Vector3 offset = DampMomentum(ref m, strength, deltaTime);
        momentum = m;
        return offset;
    }

    public static float SpringFactor(float strength, float deltaTime)
    {
        int ms = Milliseconds(deltaTime);
        float t = Mathf.Clamp01(0.001f * strength);
        float f = 0f;
        for (int i = 0; i < ms; ++i)
            f = Mathf.Lerp(f, 1f, t);
        return f;
    }

    public static float SpringApproach(float from, float to, float strength, float deltaTime)
    {
        int ms = Milliseconds(deltaTime);
        float t = 0.001f * strength;
        for (int i = 0; i < ms; ++i)
            from = Mathf.Lerp(from, to, t);
        return from;
    }

    public static Vector2 SpringApproach(Vector2 from, Vector2 to, float strength, float deltaTime)
    {
        return Vector2.Lerp(from, to, SpringFactor(strength, deltaTime));
    }

    public static Vector3 SpringApproach(Vector3 from, Vector3 to, float strength, float deltaTime)
    {
        return Vector3.Lerp(from, to, SpringFactor(strength, deltaTime));
    }

    public static Quaternion SpringApproach(Quaternion from, Quaternion to, float strength, float deltaTime)
    {
        return Quaternion.Slerp(from, to, SpringFactor(strength, deltaTime));
    }

    public static float RotateTowardsAngle(float from, float to, float maxStep)
    {
        float diff = NormalizeAngle(to - from);
        if (maxStep < Mathf.Abs(diff))
            diff = maxStep * Mathf.Sign(diff);
        return from + diff;
    }

    public static float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b)
    {
        Vector2 ab = b - a;
        float length = ab.sqrMagnitude;
        if (length == 0f)
            return (p - a).magnitude;
        float t = Vector2.Dot(p - a, ab) / length;
        if (t < 0f)
            return (p - a).magnitude;
        if (t > 1f)
            return (p - b).magnitude;
        return (p - (a + t * ab)).magnitude;
    }

    public static float DistanceToQuad(Vector2[] corners, Vector2 p)
    {
        bool inside = false;
        int j = 4;
        for (int i = 0; i < 5; ++i)
        {
            Vector2 vi = corners[WrapIndex(i, 4)];
            Vector2 vj = corners[WrapIndex(j, 4)];
            if ((p.y < vi.y) != (p.y < vj.y) && p.x < (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y) + vi.x)
                inside = !inside;
            j = i;
        }
        if (inside)
            return 0f;
        float best = float.MaxValue;
        for (int i = 0; i < 4; ++i)
            best = Mathf.Min(best, DistanceToSegment(p, corners[i], corners[(i + 1) & 3]));
        return best;
    }

    public static float DistanceToQuad(Vector3[] worldCorners, Vector2 p, Camera camera)
    {
        Vector2[] screen = new Vector2[4];
        for (int i = 0; i < 4; ++i)
        {
            Vector3 s = camera.WorldToScreenPoint(worldCorners[i]);
            screen[i] = new Vector2(s.x, s.y);
        }
        return DistanceToQuad(screen, p);
    }
}
