using VireoEngine;

// Value tweens: a float, Vector2, Vector3, Color or Rect handed to a script every frame; and
// the value followers.
public partial class TweenEngine
{
    public static void Value(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        if (!args.ContainsKey(KeyUpdateMessage) || !args.ContainsKey(KeyFrom) || !args.ContainsKey(KeyTo))
        {
            Debug.LogError("A value tween needs updateMessage, from and to");
            return;
        }
        args[KeyKind] = KindValue;
        object from = args[KeyFrom];
        System.Type type = from != null ? from.GetType() : null;
        if (type == typeof(float)) args[KeyVariant] = VariantFloat;
        else if (type == typeof(Vector2)) args[KeyVariant] = VariantVector2;
        else if (type == typeof(Vector3)) args[KeyVariant] = VariantVector3;
        else if (type == typeof(Color)) args[KeyVariant] = VariantColour;
        else if (type == typeof(Rect)) args[KeyVariant] = VariantRect;
        else
        {
            Debug.LogError("A value tween animates a float, Vector2, Vector3, Color or Rect, not " + (type != null ? type.Name : "null"));
            return;
        }
        if (!args.ContainsKey(KeyEasing))
            args[KeyEasing] = EasingCurve.linear;
        Launch(target, args);
    }

    void PrepareFloatValue()
    {
        workFloats = new float[3];
        workFloats[0] = (float)args[KeyFrom];
        workFloats[1] = (float)args[KeyTo];
        ApplyRate(Mathf.Abs(workFloats[0] - workFloats[1]));
    }

    void PrepareVector2Value()
    {
        workPoints2D = new Vector2[3];
        workPoints2D[0] = (Vector2)args[KeyFrom];
        workPoints2D[1] = (Vector2)args[KeyTo];
        if (args.ContainsKey(KeyRate))
        {
            Vector3 a = new Vector3(workPoints2D[0].x, workPoints2D[0].y, 0f);
            Vector3 b = new Vector3(workPoints2D[1].x, workPoints2D[1].y, 0f);
            ApplyRate(Vector3.Distance(a, b));
        }
    }

    void PrepareVector3Value()
    {
        workPoints = new Vector3[3];
        workPoints[0] = (Vector3)args[KeyFrom];
        workPoints[1] = (Vector3)args[KeyTo];
        ApplyRate(Vector3.Distance(workPoints[0], workPoints[1]));
    }

    void PrepareColourValue()
    {
        colourRows = new Color[1, 3];
        colourRows[0, 0] = (Color)args[KeyFrom];
        colourRows[0, 1] = (Color)args[KeyTo];
    }

    void PrepareRectValue()
    {
        workRects = new Rect[3];
        workRects[0] = (Rect)args[KeyFrom];
        workRects[1] = (Rect)args[KeyTo];
    }

    void ApplyFloatValue()
    {
        workFloats[2] = easeFunction(workFloats[0], workFloats[1], percentage);
        args[KeyUpdateMessageArg] = percentage == 1f ? workFloats[1] : workFloats[2];
    }

    void ApplyVector2Value()
    {
        Vector2 a = workPoints2D[0], b = workPoints2D[1];
        workPoints2D[2] = new Vector2(easeFunction(a.x, b.x, percentage), easeFunction(a.y, b.y, percentage));
        args[KeyUpdateMessageArg] = percentage == 1f ? b : workPoints2D[2];
    }

    void ApplyVector3Value()
    {
        workPoints[2] = EaseVector(workPoints[0], workPoints[1], percentage);
        args[KeyUpdateMessageArg] = percentage == 1f ? workPoints[1] : workPoints[2];
    }

    void ApplyColourValue()
    {
        colourRows[0, 2] = EaseColour(colourRows[0, 0], colourRows[0, 1], percentage);
        args[KeyUpdateMessageArg] = percentage == 1f ? colourRows[0, 1] : colourRows[0, 2];
    }

    void ApplyRectValue()
    {
        Rect a = workRects[0], b = workRects[1];
        workRects[2] = new Rect(easeFunction(a.x, b.x, percentage), easeFunction(a.y, b.y, percentage),
                                easeFunction(a.width, b.width, percentage), easeFunction(a.height, b.height, percentage));
        args[KeyUpdateMessageArg] = percentage == 1f ? b : workRects[2];
    }

    Vector3 EaseVector(Vector3 a, Vector3 b, float p)
    {
        if (easeShape == EaseShape.exponentialOut)
        {
            float w = -Mathf.Pow(2f, -10f * p) + 1f;
            return new Vector3((b.x - a.x) * w + a.x, (b.y - a.y) * w + a.y, (b.z - a.z) * w + a.z);
        }
        if (easeShape == EaseShape.linear)
        {
            float t = Mathf.Clamp01(p);
            return new Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
        }
        return new Vector3(easeFunction(a.x, b.x, p), easeFunction(a.y, b.y, p), easeFunction(a.z, b.z, p));
    }

    Color EaseColour(Color a, Color b, float p)
    {
        return new Color(easeFunction(a.r, b.r, p), easeFunction(a.g, b.g, p), easeFunction(a.b, b.b, p), easeFunction(a.a, b.a, p));
    }

    public static float FollowFloat(float current, float target, float speed)
    {
        return current + (target - current) * speed * Time.deltaTime;
    }

    public static Vector2 FollowVector2(Vector2 current, Vector2 target, float speed)
    {
        return current + (target - current) * speed * Time.deltaTime;
    }

    public static Vector3 FollowVector3(Vector3 current, Vector3 target, float speed)
    {
        return current + (target - current) * speed * Time.deltaTime;
    }

    public static Rect FollowRect(Rect current, Rect target, float speed)
    {
        return new Rect(FollowFloat(current.x, target.x, speed), FollowFloat(current.y, target.y, speed),
                        FollowFloat(current.width, target.width, speed), FollowFloat(current.height, target.height, speed));
    }
}
