using VireoEngine;

// Rotation and facing tweens; the rotation and facing followers.
public partial class TweenEngine
{
    public static void RotationTo(GameObject target, Vector3 angles, float time) { RotationTo(target, Hash("angles", angles, "duration", time)); }

    public static void RotationTo(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        Transform given = args[KeyAngles] as Transform;
        if (given != null)
        {
            args[KeyAngles] = given.eulerAngles;
            args[KeyLocation] = given.position;
            args[KeyScaling] = given.localScale;
        }
        args[KeyKind] = KindTurning;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void RotationFrom(GameObject target, Vector3 angles, float time) { RotationFrom(target, Hash("angles", angles, "duration", time)); }

    public static void RotationFrom(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        Transform tf = target.transform;
        bool local = IsTrue(args, KeyInLocalSpace);
        Vector3 back = local ? tf.localEulerAngles : tf.eulerAngles;
        Vector3 origin = back;
        if (args.ContainsKey(KeyAngles))
        {
            object value = args[KeyAngles];
            if (value is Transform) origin = ((Transform)value).eulerAngles;
            else if (value is Vector3) origin = (Vector3)value;
        }
        else
            origin = ReadAxes(args, origin);
        if (local)
            tf.localEulerAngles = origin;
        else
            tf.eulerAngles = origin;
        args[KeyAngles] = back;
        args[KeyKind] = KindTurning;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void RotationAdd(GameObject target, Vector3 quantity, float time) { RotationAdd(target, Hash("quantity", quantity, "duration", time)); }

    public static void RotationAdd(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        args[KeyKind] = KindTurning;
        args[KeyVariant] = VariantAdd;
        Launch(target, args);
    }

    public static void RotationBy(GameObject target, Vector3 quantity, float time) { RotationBy(target, Hash("quantity", quantity, "duration", time)); }

    public static void RotationBy(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        args[KeyKind] = KindTurning;
        args[KeyVariant] = VariantBy;
        Launch(target, args);
    }

    public static void FacingTo(GameObject target, Vector3 point, float time) { FacingTo(target, Hash("faceTowards", point, "duration", time)); }

    public static void FacingTo(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        Transform given = args[KeyFaceTowards] as Transform;
        if (given != null)
        {
            args[KeyLocation] = given.position;
            args[KeyAngles] = given.eulerAngles;
        }
        args[KeyKind] = KindFacing;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void FacingFrom(GameObject target, Vector3 point, float time) { FacingFrom(target, Hash("faceTowards", point, "duration", time)); }

    public static void FacingFrom(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        if (!args.ContainsKey(KeyFaceTowards))
        {
            Debug.LogError("A facing tween needs faceTowards");
            return;
        }
        Transform tf = target.transform;
        Vector3 before = tf.eulerAngles;
        FaceTowards(tf, args);
        if (args.ContainsKey(KeyOnlyAxis))
            tf.eulerAngles = RestrictAxes(tf.eulerAngles, before, args[KeyOnlyAxis] as string);
        args[KeyAngles] = before;
        args[KeyKind] = KindTurning;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    // Turns the transform toward the table's faceTowards, leaning its up axis toward upDirection.
    static void FaceTowards(Transform tf, TweenArgs args)
    {
        Vector3 up = args.ContainsKey(KeyUpDirection) ? (Vector3)args[KeyUpDirection] : TweenDefaults.upVector;
        object towards = args[KeyFaceTowards];
        if (towards is Transform)
        {
            Transform other = (Transform)towards;
            if (other != null)
                tf.LookAt(other, up);
        }
        else if (towards is Vector3)
            tf.LookAt((Vector3)towards, up);
    }

    // Keeps all angles but the named one at their values before the turn.
    static Vector3 RestrictAxes(Vector3 facing, Vector3 before, string onlyAxis)
    {
        switch (onlyAxis)
        {
            case "axisX": facing.y = before.y; facing.z = before.z; break;
            case "axisY": facing.x = before.x; facing.z = before.z; break;
            case "axisZ": facing.x = before.x; facing.y = before.y; break;
        }
        return facing;
    }

    // With value 1: the end brought within half a turn of the start, by one turn at most.
    public static float LerpAngleShortWay(float start, float end, float value)
    {
        float d = end - start;
        if (d < -180f)
            return start + (360f - start + end) * value;
        if (d > 180f)
            return start - (360f - end + start) * value;
        return start + d * value;
    }

    Vector3 CurrentAngles()
    {
        return inLocalSpace ? Tf.localEulerAngles : Tf.eulerAngles;
    }

    void ShortWayAndRate()
    {
        workPoints[1] = new Vector3(LerpAngleShortWay(workPoints[0].x, workPoints[1].x, 1f),
                                    LerpAngleShortWay(workPoints[0].y, workPoints[1].y, 1f),
                                    LerpAngleShortWay(workPoints[0].z, workPoints[1].z, 1f));
        ApplyRate(Vector3.Distance(workPoints[0], workPoints[1]));
    }

    void PrepareRotationTo()
    {
        workPoints = new Vector3[3];
        workPoints[0] = workPoints[1] = CurrentAngles();
        if (args.ContainsKey(KeyAngles))
        {
            object value = args[KeyAngles];
            if (value is Transform) workPoints[1] = ((Transform)value).eulerAngles;
            else if (value is Vector3) workPoints[1] = (Vector3)value;
        }
        else
            workPoints[1] = ReadAxes(args, workPoints[1]);
        ShortWayAndRate();
    }

    void PrepareTurn(float unit)
    {
        workPoints = new Vector3[4];
        workPoints[0] = workPoints[1] = workPoints[3] = Tf.eulerAngles;
        if (args.ContainsKey(KeyQuantity))
            workPoints[1] += (Vector3)args[KeyQuantity] * unit;
        else
            workPoints[1] = AddAxes(args, workPoints[1], unit);
        ApplyRate(Vector3.Distance(workPoints[0], workPoints[1]));
    }

    void PrepareRotationAdd() { PrepareTurn(1f); }
    void PrepareRotationBy() { PrepareTurn(360f); }

    void PrepareFacing()
    {
        workPoints = new Vector3[3];
        Transform tf = Tf;
        workPoints[0] = tf.eulerAngles;
        if (!args.ContainsKey(KeyFaceTowards))
        {
            Debug.LogError("A facing tween needs faceTowards");
            Dispose();
            return;
        }
        FaceTowards(tf, args);
        workPoints[1] = tf.eulerAngles;
        tf.eulerAngles = workPoints[0];
        if (args.ContainsKey(KeyOnlyAxis))
            workPoints[1] = RestrictAxes(workPoints[1], workPoints[0], args[KeyOnlyAxis] as string);
        ShortWayAndRate();
    }

    // Puts a physics object's turn back and hands the new one to its body.
    void TurnBody()
    {
        poseAfter = Tf.eulerAngles;
        Tf.eulerAngles = poseBefore;
        rigidbody.MoveRotation(Quaternion.Euler(poseAfter));
    }

    void ApplyRotationTo()
    {
        if (usesPhysics)
            poseBefore = Tf.eulerAngles;
        workPoints[2] = EaseVector(workPoints[0], workPoints[1], percentage);
        Quaternion turn = Quaternion.Euler(percentage == 1f ? workPoints[1] : workPoints[2]);
        if (inLocalSpace)
            Tf.localRotation = turn;
        else
            Tf.rotation = turn;
        if (usesPhysics)
            TurnBody();
    }

    void ApplyRotationBy()
    {
        if (usesPhysics)
            poseBefore = Tf.eulerAngles;
        // At 1 the end itself: curves that never reach it would leave the turn short.
        workPoints[2] = percentage == 1f ? workPoints[1] : EaseVector(workPoints[0], workPoints[1], percentage);
        Tf.Rotate(workPoints[2] - workPoints[3], space);
        workPoints[3] = workPoints[2];
        if (usesPhysics)
            TurnBody();
    }

    void ApplyFacing()
    {
        workPoints[2] = percentage == 1f ? workPoints[1] : EaseVector(workPoints[0], workPoints[1], percentage);
        if (inLocalSpace)
            Tf.localRotation = Quaternion.Euler(workPoints[2]);
        else
            Tf.rotation = Quaternion.Euler(workPoints[2]);
    }

    public static void RotationFollow(GameObject target, Vector3 angles, float time) { RotationFollow(target, Hash("angles", angles, "duration", time)); }

    public static void RotationFollow(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        Transform tf = target.transform;
        Vector3 world = tf.eulerAngles;
        float smoothing = args.ContainsKey(KeyDuration) ? (float)args[KeyDuration] * TweenDefaults.followFactor : TweenDefaults.followTime;
        bool local = IsTrue(args, KeyInLocalSpace);
        Vector3 from = local ? tf.localEulerAngles : tf.eulerAngles;
        Vector3 wanted = Vector3.zero;
        object value = args[KeyAngles];
        if (value is Transform) wanted = ((Transform)value).eulerAngles;
        else if (value is Vector3) wanted = (Vector3)value;
        Vector3 next = SmoothAngles(from, wanted, smoothing);
        if (local)
            tf.localEulerAngles = next;
        else
            tf.eulerAngles = next;
        Rigidbody body = target.rigidbody;
        if (body != null)
        {
            Vector3 after = tf.eulerAngles;
            tf.eulerAngles = world;
            body.MoveRotation(Quaternion.Euler(after));
        }
    }

    public static void FacingFollow(GameObject target, Vector3 point, float time) { FacingFollow(target, Hash("faceTowards", point, "duration", time)); }

    public static void FacingFollow(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        float smoothing;
        if (args.ContainsKey(KeyFaceSmoothing))
            smoothing = (float)args[KeyFaceSmoothing] * TweenDefaults.followFactor;
        else if (args.ContainsKey(KeyDuration))
            smoothing = (float)args[KeyDuration] * 0.15f * TweenDefaults.followFactor;
        else
            smoothing = TweenDefaults.followTime;
        Transform tf = target.transform;
        Vector3 from = tf.eulerAngles;
        if (!args.ContainsKey(KeyFaceTowards))
        {
            Debug.LogError("The facing follower needs faceTowards");
            return;
        }
        FaceTowards(tf, args);
        Vector3 look = tf.eulerAngles;
        tf.eulerAngles = from;
        tf.eulerAngles = SmoothAngles(from, look, smoothing);
        if (args.ContainsKey(KeyOnlyAxis))
            tf.eulerAngles = RestrictAxes(tf.eulerAngles, from, args[KeyOnlyAxis] as string);
    }

    static Vector3 SmoothAngles(Vector3 from, Vector3 to, float smoothing)
    {
        float vx = 0f, vy = 0f, vz = 0f;
        return new Vector3(Mathf.SmoothDampAngle(from.x, to.x, ref vx, smoothing), Mathf.SmoothDampAngle(from.y, to.y, ref vy, smoothing),
                           Mathf.SmoothDampAngle(from.z, to.z, ref vz, smoothing));
    }
}
