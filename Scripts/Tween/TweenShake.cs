using VireoEngine;

// Shakes (a random offset whose bound shrinks to nothing) and punches (a decaying swing) of
// position, rotation and scale.
public partial class TweenEngine
{
    public static void PositionShake(GameObject target, Vector3 amount, float time) { PositionShake(target, Hash("quantity", amount, "duration", time)); }
    public static void PositionShake(GameObject target, TweenArgs args) { LaunchDisturbance(target, args, KindShaking, VariantLocation); }
    public static void ScaleShake(GameObject target, Vector3 amount, float time) { ScaleShake(target, Hash("quantity", amount, "duration", time)); }
    public static void ScaleShake(GameObject target, TweenArgs args) { LaunchDisturbance(target, args, KindShaking, VariantScaling); }
    public static void RotationShake(GameObject target, Vector3 amount, float time) { RotationShake(target, Hash("quantity", amount, "duration", time)); }
    public static void RotationShake(GameObject target, TweenArgs args) { LaunchDisturbance(target, args, KindShaking, VariantAngles); }
    public static void PositionPunch(GameObject target, Vector3 amount, float time) { PositionPunch(target, Hash("quantity", amount, "duration", time)); }
    public static void PositionPunch(GameObject target, TweenArgs args) { LaunchDisturbance(target, args, KindPunching, VariantLocation); }
    public static void RotationPunch(GameObject target, Vector3 amount, float time) { RotationPunch(target, Hash("quantity", amount, "duration", time)); }
    public static void RotationPunch(GameObject target, TweenArgs args) { LaunchDisturbance(target, args, KindPunching, VariantAngles); }
    public static void ScalePunch(GameObject target, Vector3 amount, float time) { ScalePunch(target, Hash("quantity", amount, "duration", time)); }
    public static void ScalePunch(GameObject target, TweenArgs args) { LaunchDisturbance(target, args, KindPunching, VariantScaling); }

    static void LaunchDisturbance(GameObject target, TweenArgs args, string kindWord, string variantWord)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        args[KeyKind] = kindWord;
        args[KeyVariant] = variantWord;
        if (kindWord == KindPunching)
            args[KeyEasing] = EasingCurve.recoil;
        Launch(target, args);
    }

    Vector3 Amount()
    {
        if (args.ContainsKey(KeyQuantity))
            return (Vector3)args[KeyQuantity];
        return ReadAxes(args, Vector3.zero);
    }

    void PreparePositionShake()
    {
        workPoints = new Vector3[4];
        workPoints[3] = Tf.eulerAngles;
        // A local shake starts from the local position it writes back.
        workPoints[0] = inLocalSpace ? Tf.localPosition : Tf.position;
        workPoints[1] = Amount();
    }

    void PrepareScaleShake()
    {
        workPoints = new Vector3[3];
        workPoints[0] = Tf.localScale;
        workPoints[1] = Amount();
    }

    void PrepareRotationShake()
    {
        workPoints = new Vector3[3];
        workPoints[0] = Tf.eulerAngles;
        workPoints[1] = Amount();
    }

    void PreparePositionPunch()
    {
        workPoints = new Vector3[5];
        workPoints[4] = Tf.eulerAngles;
        workPoints[0] = Tf.position;
        workPoints[1] = Amount();
    }

    void PrepareRotationPunch()
    {
        workPoints = new Vector3[4];
        workPoints[0] = Tf.eulerAngles;
        workPoints[1] = Amount();
    }

    void PrepareScalePunch()
    {
        workPoints = new Vector3[3];
        workPoints[0] = Tf.localScale;
        workPoints[1] = Amount();
    }

    // Three draws every frame, one per axis, also for axes of no amount.
    void DrawShake()
    {
        float d = 1f - percentage;
        Vector3 a = workPoints[1];
        workPoints[2].x = VireoEngine.Random.Range(-a.x * d, a.x * d);
        workPoints[2].y = VireoEngine.Random.Range(-a.y * d, a.y * d);
        workPoints[2].z = VireoEngine.Random.Range(-a.z * d, a.z * d);
    }

    static float PunchAxis(float a, float p)
    {
        return a > 0f ? PunchCurve(a, p) : -PunchCurve(-a, p);
    }

    void DrawPunch()
    {
        Vector3 a = workPoints[1];
        if (a.x != 0f) workPoints[2].x = PunchAxis(a.x, percentage);
        if (a.y != 0f) workPoints[2].y = PunchAxis(a.y, percentage);
        if (a.z != 0f) workPoints[2].z = PunchAxis(a.z, percentage);
    }

    void ApplyPositionShake()
    {
        Transform tf = Tf;
        poseBefore = inLocalSpace ? tf.localPosition : tf.position;
        bool facing = args.ContainsKey(KeyFaceTowards);
        Vector3 kept = Vector3.zero;
        if (facing)
        {
            kept = tf.eulerAngles;
            tf.eulerAngles = workPoints[3];
        }
        DrawShake();
        if (inLocalSpace)
            tf.localPosition = workPoints[0] + workPoints[2];
        else
            tf.position = workPoints[0] + workPoints[2];
        if (facing)
            tf.eulerAngles = kept;
        if (usesPhysics)
        {
            poseAfter = tf.position;
            if (inLocalSpace)
                tf.localPosition = poseBefore;
            else
                tf.position = poseBefore;
            rigidbody.MovePosition(poseAfter);
        }
    }

    void ApplyScaleShake()
    {
        DrawShake();
        Tf.localScale = workPoints[0] + workPoints[2];
    }

    void ApplyRotationShake()
    {
        Transform tf = Tf;
        poseBefore = tf.eulerAngles;
        tf.eulerAngles = workPoints[0];
        DrawShake();
        tf.Rotate(workPoints[2], space);
        if (usesPhysics)
            TurnBody();
    }

    void ApplyPositionPunch()
    {
        Transform tf = Tf;
        poseBefore = tf.position;
        bool facing = args.ContainsKey(KeyFaceTowards);
        Vector3 kept = Vector3.zero;
        if (facing)
        {
            kept = tf.eulerAngles;
            tf.eulerAngles = workPoints[4];
        }
        DrawPunch();
        tf.Translate(workPoints[2] - workPoints[3], space);
        workPoints[3] = workPoints[2];
        if (facing)
            tf.eulerAngles = kept;
        if (usesPhysics)
            MoveBody();
    }

    void ApplyRotationPunch()
    {
        poseBefore = Tf.eulerAngles;
        DrawPunch();
        Tf.Rotate(workPoints[2] - workPoints[3], space);
        workPoints[3] = workPoints[2];
        if (usesPhysics)
            TurnBody();
    }

    void ApplyScalePunch()
    {
        DrawPunch();
        Tf.localScale = workPoints[0] + workPoints[2];
    }
}
