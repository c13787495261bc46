using VireoEngine;

// Moves its object towards a goal with the kit's critically damped spring, snaps it onto the
// goal once within a thousandth of the distance it started from, reports and switches off.
public class SpringPosition : UIRealTimeBehaviour
{
    public delegate void DoneHandler(SpringPosition spring);

    public GameObject doneReceiver;
    public string doneMessage;
    public DoneHandler doneHandler;
    Transform transformCache;
    public Vector3 goal = Vector3.zero;
    public float stiffness = 10f;
    public bool inWorldSpace;
    public bool useRealTime;
    float stopDistance;

    void Start() { transformCache = transform; }

    void Update()
    {
        if (transformCache == null)
            transformCache = transform;
        float step = useRealTime ? AdvanceRealTime() : Time.deltaTime;
        Vector3 p = inWorldSpace ? transformCache.position : transformCache.localPosition;
        if (stopDistance == 0f)
            stopDistance = (goal - p).magnitude * 0.001f;
        p = UIKitMath.SpringApproach(p, goal, stiffness, step);
        if (stopDistance >= (goal - p).magnitude)
        {
            p = goal;
            Write(p);
            if (doneHandler != null)
                doneHandler(this);
            if (doneReceiver != null && !string.IsNullOrEmpty(doneMessage))
                doneReceiver.SendMessage(doneMessage, this, SendMessageOptions.DontRequireReceiver);
            enabled = false;
        }
        else
            Write(p);
    }

    void Write(Vector3 p)
    {
        if (inWorldSpace)
            transformCache.position = p;
        else
            transformCache.localPosition = p;
    }

    public static SpringPosition Run(GameObject target, Vector3 goal, float stiffness)
    {
        SpringPosition spring = target.GetComponent<SpringPosition>();
        if (spring == null)
            spring = target.AddComponent<SpringPosition>();
        spring.goal = goal;
        spring.stiffness = stiffness;
        spring.doneHandler = null;
        // A running spring keeps the snap distance it measured and only gets the new goal.
        if (!spring.enabled)
        {
            spring.stopDistance = 0f;
            spring.enabled = true;
        }
        return spring;
    }
}
