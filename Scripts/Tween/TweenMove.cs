using VireoEngine;

// Move tweens: to a position, from one back, by an offset, along a path; and the position
// follower.
public partial class TweenEngine
{
    public static void PositionTo(GameObject target, Vector3 location, float time)
    {
        PositionTo(target, Hash("location", location, "duration", time));
    }

    public static void PositionTo(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        Transform given = args[KeyLocation] as Transform;
        if (given != null)
        {
            args[KeyLocation] = given.position;
            args[KeyAngles] = given.eulerAngles;
            args[KeyScaling] = given.localScale;
        }
        args[KeyKind] = KindMoving;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void PositionFrom(GameObject target, Vector3 location, float time)
    {
        PositionFrom(target, Hash("location", location, "duration", time));
    }

    public static void PositionFrom(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        Transform tf = target.transform;
        bool local = IsTrue(args, KeyInLocalSpace);
        if (args.ContainsKey(KeyRoute))
        {
            Vector3[] points = RoutePoints(args[KeyRoute]);
            if (points == null || points.Length == 0)
            {
                Debug.LogError("A path move needs the points of its route");
                return;
            }
            if (points[points.Length - 1] != tf.position)
            {
                Vector3[] extended = new Vector3[points.Length + 1];
                System.Array.Copy(points, extended, points.Length);
                extended[points.Length] = local ? tf.localPosition : tf.position;
                points = extended;
            }
            SetPosition(tf, local, points[0]);
            args[KeyRoute] = points;
        }
        else
        {
            Vector3 back = local ? tf.localPosition : tf.position;
            Vector3 origin = back;
            if (args.ContainsKey(KeyLocation))
            {
                object value = args[KeyLocation];
                if (value is Transform) origin = ((Transform)value).position;
                else if (value is Vector3) origin = (Vector3)value;
            }
            else
                origin = ReadAxes(args, origin);
            SetPosition(tf, local, origin);
            args[KeyLocation] = back;
        }
        args[KeyKind] = KindMoving;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void PositionAdd(GameObject target, Vector3 quantity, float time)
    {
        PositionAdd(target, Hash("quantity", quantity, "duration", time));
    }

    public static void PositionAdd(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        args[KeyKind] = KindMoving;
        args[KeyVariant] = VariantAdd;
        Launch(target, args);
    }

    public static void PositionBy(GameObject target, Vector3 quantity, float time)
    {
        PositionBy(target, Hash("quantity", quantity, "duration", time));
    }

    public static void PositionBy(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        args[KeyKind] = KindMoving;
        args[KeyVariant] = VariantBy;
        Launch(target, args);
    }

    static void SetPosition(Transform tf, bool local, Vector3 position)
    {
        if (local)
            tf.localPosition = position;
        else
            tf.position = position;
    }

    // The components of the axis keys that the table holds, over the given vector.
    static Vector3 ReadAxes(TweenArgs args, Vector3 over)
    {
        object x = args[KeyAxisX], y = args[KeyAxisY], z = args[KeyAxisZ];
        if (x != null) over.x = (float)x;
        if (y != null) over.y = (float)y;
        if (z != null) over.z = (float)z;
        return over;
    }

    static Vector3 AddAxes(TweenArgs args, Vector3 over, float unit)
    {
        if (args.ContainsKey(KeyAxisX)) over.x += (float)args[KeyAxisX] * unit;
        if (args.ContainsKey(KeyAxisY)) over.y += (float)args[KeyAxisY] * unit;
        if (args.ContainsKey(KeyAxisZ)) over.z += (float)args[KeyAxisZ] * unit;
        return over;
    }

    // A route's points: a copy of a Vector3 array, or the world positions of Transforms.
    static Vector3[] RoutePoints(object route)
    {
        Vector3[] points = route as Vector3[];
        if (points != null)
            return (Vector3[])points.Clone();
        Transform[] transforms = route as Transform[];
        if (transforms == null)
            return null;
        points = new Vector3[transforms.Length];
        for (int i = 0; i < transforms.Length; ++i)
            points[i] = transforms[i].position;
        return points;
    }

    Vector3 CurrentPosition()
    {
        return inLocalSpace ? Tf.localPosition : Tf.position;
    }

    void PreparePositionTo()
    {
        workPoints = new Vector3[3];
        workPoints[0] = workPoints[1] = CurrentPosition();
        object value = args[KeyLocation];
        if (value != null)
        {
            if (value is Transform) workPoints[1] = ((Transform)value).position;
            else if (value is Vector3) workPoints[1] = (Vector3)value;
        }
        else
            workPoints[1] = ReadAxes(args, workPoints[1]);
        if (IsTrue(args, KeyFaceAlongPath))
            args[KeyFaceTowards] = workPoints[1];
        ApplyRate(Vector3.Distance(workPoints[0], workPoints[1]));
    }

    void PreparePositionBy()
    {
        workPoints = new Vector3[5];
        workPoints[4] = Tf.eulerAngles;
        workPoints[0] = workPoints[1] = workPoints[3] = Tf.position;
        if (args.ContainsKey(KeyQuantity))
            workPoints[1] = workPoints[0] + (Vector3)args[KeyQuantity];
        else
            workPoints[1] = AddAxes(args, workPoints[1], 1f);
        if (IsTrue(args, KeyFaceAlongPath))
            args[KeyFaceTowards] = workPoints[1];
        ApplyRate(Vector3.Distance(workPoints[0], workPoints[1]));
    }

    void PreparePathMove()
    {
        Vector3[] given = RoutePoints(args[KeyRoute]);
        if (given == null || given.Length < 2)
        {
            Debug.LogError("A path move needs a route of at least two points");
            Dispose();
            return;
        }
        Vector3 here = Tf.position;
        bool leadIn = here != given[0] && (!args.ContainsKey(KeyLeadIn) || (bool)args[KeyLeadIn]);
        Vector3[] path = given;
        if (leadIn)
        {
            path = new Vector3[given.Length + 1];
            path[0] = here;
            System.Array.Copy(given, 0, path, 1, given.Length);
        }
        Vector3[] controls = BuildControlPoints(path);
        spline = new TweenSpline(controls);
        workPoints = controls;
        if (args.ContainsKey(KeyRate))
            ApplyRate(MeasurePath(controls));
    }

    // Puts a physics object back and hands the new position to its body.
    void MoveBody()
    {
        poseAfter = Tf.position;
        Tf.position = poseBefore;
        rigidbody.MovePosition(poseAfter);
    }

    void ApplyPositionTo()
    {
        if (usesPhysics)
            poseBefore = Tf.position;
        workPoints[2] = EaseVector(workPoints[0], workPoints[1], percentage);
        Vector3 point = percentage == 1f ? workPoints[1] : workPoints[2];
        if (inLocalSpace)
            Tf.localPosition = point;
        else
            Tf.position = point;
        if (usesPhysics)
            MoveBody();
    }

    void ApplyPositionBy()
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
        // At 1 the end itself: curves that never reach it would leave the move short.
        workPoints[2] = percentage == 1f ? workPoints[1] : EaseVector(workPoints[0], workPoints[1], percentage);
        tf.Translate(workPoints[2] - workPoints[3], space);
        workPoints[3] = workPoints[2];
        if (facing)
            tf.eulerAngles = kept;
        if (usesPhysics)
            MoveBody();
    }

    void ApplyPathMove()
    {
        if (usesPhysics)
            poseBefore = Tf.position;
        float t = percentage == 1f ? 1f : Mathf.Clamp01(easeFunction(0f, 1f, percentage));
        Vector3 point = spline.PointAt(t);
        if (inLocalSpace)
            Tf.localPosition = point;
        else
            Tf.position = point;
        if (IsTrue(args, KeyFaceAlongPath))
        {
            float ahead = args.ContainsKey(KeyAheadFraction) ? (float)args[KeyAheadFraction] : TweenDefaults.lookAhead;
            float t2 = Mathf.Clamp01(easeFunction(0f, 1f, Mathf.Min(1f, percentage + ahead)));
            args[KeyFaceTowards] = spline.PointAt(t2);
        }
        if (usesPhysics)
            MoveBody();
    }

    public static void PositionFollow(GameObject target, Vector3 location, float time)
    {
        PositionFollow(target, Hash("location", location, "duration", time));
    }

    public static void PositionFollow(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        Transform tf = target.transform;
        Vector3 before = tf.position;
        float smoothing = args.ContainsKey(KeyDuration) ? (float)args[KeyDuration] * TweenDefaults.followFactor : TweenDefaults.followTime;
        bool local = IsTrue(args, KeyInLocalSpace);
        Vector3 from = local ? tf.localPosition : tf.position;
        Vector3 wanted = from;
        if (args.ContainsKey(KeyLocation))
        {
            object value = args[KeyLocation];
            if (value is Transform) wanted = ((Transform)value).position;
            else if (value is Vector3) wanted = (Vector3)value;
        }
        else
            wanted = ReadAxes(args, wanted);
        Vector3 next = SmoothVector(from, wanted, smoothing);
        if (IsTrue(args, KeyFaceAlongPath))
            args[KeyFaceTowards] = next;
        if (args.ContainsKey(KeyFaceTowards))
            FacingFollow(target, args);
        SetPosition(tf, local, next);
        Rigidbody body = target.rigidbody;
        if (body != null)
        {
            Vector3 after = tf.position;
            tf.position = before;
            body.MovePosition(after);
        }
    }

    static Vector3 SmoothVector(Vector3 from, Vector3 to, float smoothing)
    {
        float vx = 0f, vy = 0f, vz = 0f;
        return new Vector3(Mathf.SmoothDamp(from.x, to.x, ref vx, smoothing), Mathf.SmoothDamp(from.y, to.y, ref vy, smoothing),
                           Mathf.SmoothDamp(from.z, to.z, ref vz, smoothing));
    }
}
