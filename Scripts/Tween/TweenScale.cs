using VireoEngine;

// Scale tweens on the local scale; and the scale follower.
public partial class TweenEngine
{
    public static void ScaleTo(GameObject target, Vector3 scale, float time) { ScaleTo(target, Hash("scaling", scale, "duration", time)); }

    public static void ScaleTo(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        Transform given = args[KeyScaling] as Transform;
        if (given != null)
        {
            args[KeyScaling] = given.localScale;
            args[KeyLocation] = given.position;
            args[KeyAngles] = given.eulerAngles;
        }
        args[KeyKind] = KindScaling;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void ScaleFrom(GameObject target, Vector3 scale, float time) { ScaleFrom(target, Hash("scaling", scale, "duration", time)); }

    public static void ScaleFrom(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        Transform tf = target.transform;
        Vector3 back = tf.localScale;
        Vector3 origin = back;
        if (args.ContainsKey(KeyScaling))
        {
            object value = args[KeyScaling];
            if (value is Transform) origin = ((Transform)value).localScale;
            else if (value is Vector3) origin = (Vector3)value;
        }
        else
            origin = ReadAxes(args, origin);
        tf.localScale = origin;
        args[KeyScaling] = back;
        args[KeyKind] = KindScaling;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void ScaleAdd(GameObject target, Vector3 quantity, float time) { ScaleAdd(target, Hash("quantity", quantity, "duration", time)); }

    public static void ScaleAdd(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        args[KeyKind] = KindScaling;
        args[KeyVariant] = VariantAdd;
        Launch(target, args);
    }

    public static void ScaleBy(GameObject target, Vector3 quantity, float time) { ScaleBy(target, Hash("quantity", quantity, "duration", time)); }

    public static void ScaleBy(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        args[KeyKind] = KindScaling;
        args[KeyVariant] = VariantBy;
        Launch(target, args);
    }

    void ScaleRate()
    {
        ApplyRate(Vector3.Distance(workPoints[0], workPoints[1]));
    }

    void PrepareScaleTo()
    {
        workPoints = new Vector3[3];
        workPoints[0] = workPoints[1] = Tf.localScale;
        if (args.ContainsKey(KeyScaling))
        {
            object value = args[KeyScaling];
            if (value is Transform) workPoints[1] = ((Transform)value).localScale;
            else if (value is Vector3) workPoints[1] = (Vector3)value;
        }
        else
            workPoints[1] = ReadAxes(args, workPoints[1]);
        ScaleRate();
    }

    void PrepareScaleBy()
    {
        workPoints = new Vector3[3];
        workPoints[0] = workPoints[1] = Tf.localScale;
        if (args.ContainsKey(KeyQuantity))
            workPoints[1] = Vector3.Scale(workPoints[1], (Vector3)args[KeyQuantity]);
        else
        {
            if (args.ContainsKey(KeyAxisX)) workPoints[1].x *= (float)args[KeyAxisX];
            if (args.ContainsKey(KeyAxisY)) workPoints[1].y *= (float)args[KeyAxisY];
            if (args.ContainsKey(KeyAxisZ)) workPoints[1].z *= (float)args[KeyAxisZ];
        }
        ScaleRate();
    }

    void PrepareScaleAdd()
    {
        workPoints = new Vector3[3];
        workPoints[0] = workPoints[1] = Tf.localScale;
        if (args.ContainsKey(KeyQuantity))
            workPoints[1] += (Vector3)args[KeyQuantity];
        else
            workPoints[1] = AddAxes(args, workPoints[1], 1f);
        ScaleRate();
    }

    void ApplyScale()
    {
        workPoints[2] = EaseVector(workPoints[0], workPoints[1], percentage);
        Tf.localScale = percentage == 1f ? workPoints[1] : workPoints[2];
    }

    public static void ScaleFollow(GameObject target, Vector3 scale, float time) { ScaleFollow(target, Hash("scaling", scale, "duration", time)); }

    public static void ScaleFollow(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        float smoothing = args.ContainsKey(KeyDuration) ? (float)args[KeyDuration] * TweenDefaults.followFactor : TweenDefaults.followTime;
        Transform tf = target.transform;
        Vector3 from = tf.localScale;
        Vector3 wanted = from;
        if (args.ContainsKey(KeyScaling))
        {
            object value = args[KeyScaling];
            if (value is Transform) wanted = ((Transform)value).localScale;
            else if (value is Vector3) wanted = (Vector3)value;
        }
        else
            wanted = ReadAxes(args, wanted);
        tf.localScale = SmoothVector(from, wanted, smoothing);
    }
}
