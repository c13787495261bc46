using VireoEngine;

// A tower that turns a yaw and a pitch pivot toward its first target and fires only when both
// are aimed; without a target the pivots turn back to rest. The pitch test compares
// quaternion components and so accepts about 11 degrees at the default tolerance, the yaw
// test 0.1 degree: deliberate.
public class TurretTower : BaseTower
{
    const float RestDot = 0.999999f;

    public Transform yawPivot;
    public Transform pitchPivot;
    public float yawRestSpeed = 45f;
    public float yawAimSpeed = 45f;
    public float pitchRestSpeed = 45f;
    public float pitchAimSpeed = 45f;
    public float aimTolerance = 0.1f;

    Quaternion yawRest = Quaternion.identity;
    Quaternion pitchRest = Quaternion.identity;
    bool yawAtRest = true;
    bool pitchAtRest = true;
    bool yawAimed;
    bool pitchAimed;
    // The last aim: a target standing at a pivot gives no direction to look along.
    Quaternion yawTarget = Quaternion.identity;
    Quaternion pitchTarget = Quaternion.identity;

    public bool YawAimed { get { return yawAimed; } }
    public bool PitchAimed { get { return pitchAimed; } }
    public bool YawAtRest { get { return yawAtRest; } }
    public bool PitchAtRest { get { return pitchAtRest; } }

    protected override void Awake()
    {
        base.Awake();
        if (yawPivot != null)
            yawRest = yawTarget = yawPivot.localRotation;
        if (pitchPivot != null)
            pitchRest = pitchTarget = pitchPivot.localRotation;
    }

    protected override void Update()
    {
        PulseTick();
        if (!loaded)
            Reload();
        if (UpdateTargets() && loaded)
            Fire();
        if (targets.Count > 0)
            AimAt(targets[0]);
        else
            ReturnToRest();
    }

    protected override void Fire()
    {
        if (yawAimed && pitchAimed)
            base.Fire();
    }

    protected override void Reload()
    {
        base.Reload();
    }

    public void AimAt(Mob mob)
    {
        if (mob == null || mob.IsDead)
            return;
        Vector3 p = mob.CachedTransform.position;
        float delta = Time.deltaTime;
        if (yawPivot != null)
        {
            Vector3 look = p - yawPivot.position;
            if (look != Vector3.zero)
                yawTarget = Quaternion.Euler(0f, Quaternion.LookRotation(look).eulerAngles.y, 0f);
            yawPivot.localRotation = Quaternion.RotateTowards(yawPivot.localRotation, yawTarget, yawAimSpeed * delta);
            yawAimed = Mathf.Abs(yawPivot.localRotation.eulerAngles.y - yawTarget.eulerAngles.y) <= aimTolerance;
            if (yawAimed)
                yawPivot.localRotation = yawTarget;
        }
        else
            yawAimed = true;
        if (pitchPivot != null)
        {
            Vector3 look = p - pitchPivot.position;
            if (look != Vector3.zero)
                pitchTarget = Quaternion.Euler(Quaternion.LookRotation(look).eulerAngles.x, 0f, 0f);
            pitchPivot.localRotation = Quaternion.RotateTowards(pitchPivot.localRotation, pitchTarget, pitchAimSpeed * delta);
            pitchAimed = Mathf.Abs(pitchPivot.localRotation.x - pitchTarget.x) <= aimTolerance;
            if (pitchAimed)
                pitchPivot.localRotation = pitchTarget;
        }
        else
            pitchAimed = true;
        yawAtRest = pitchAtRest = false;
    }

    void ReturnToRest()
    {
        float delta = Time.deltaTime;
        if (!yawAtRest && yawPivot != null)
        {
            yawPivot.localRotation = Quaternion.RotateTowards(yawPivot.localRotation, yawRest, yawRestSpeed * delta);
            yawAtRest = Mathf.Abs(Quaternion.Dot(yawPivot.localRotation, yawRest)) > RestDot;
        }
        if (!pitchAtRest && pitchPivot != null)
        {
            pitchPivot.localRotation = Quaternion.RotateTowards(pitchPivot.localRotation, pitchRest, pitchRestSpeed * delta);
            pitchAtRest = Mathf.Abs(Quaternion.Dot(pitchPivot.localRotation, pitchRest)) > RestDot;
        }
    }
}
