using VireoEngine;

// An income post (construction kind 1): while on it pays the level money at its interval,
// and each mob leaving through its exit takes one of its three charges; without charges it is
// off until it is switched on again.
public class IncomeMarker : SwitchableMarker
{
    public const int Kind = 1;
    public const int FullCharges = 3;
    const float ChargeFraction = 1f / 3f;

    public GameObject activeLook;
    public GameObject inactiveLook;
    public Vector3 barOffset;
    public int ActivationCost;
    public int IncomeAmount;
    public float IncomeInterval;
    [System.NonSerialized] public TargetBar bar;
    [System.NonSerialized] public int charges = FullCharges;
    [System.NonSerialized] public float timer;

    public float Heading
    {
        get { return CachedTransform.eulerAngles.y; }
        set
        {
            Vector3 angles = CachedTransform.eulerAngles;
            CachedTransform.eulerAngles = new Vector3(angles.x, value, angles.z);
        }
    }

    public override int SelectableKind()
    {
        return Kind;
    }

    // Runs its steps even when the flag does not change, so switching on refills the charges.
    public override bool Active
    {
        get { return active; }
        set
        {
            active = value;
            enabled = value;
            if (value)
            {
                charges = FullCharges;
                if (bar != null)
                    bar.SetValue(1f);
            }
            if (activeLook != null)
                activeLook.SetActive(value);
            if (inactiveLook != null)
                inactiveLook.SetActive(!value);
        }
    }

    protected virtual void Start()
    {
        charges = FullCharges;
        bar = WorldBarRoot.CreateTargetBar();
        if (bar == null)
        {
            // A post without a bar still pays and takes hits.
            Debug.LogWarning("The income post has no bar: there is no bar root");
            return;
        }
        bar.hideWhenFull = true;
        bar.hideWhenEmpty = true;
        bar.Target = CachedTransform;
        bar.WorldOffset = barOffset;
        bar.SetValue(charges * ChargeFraction);
    }

    protected virtual void Update()
    {
        Step(VireoEngine.Time.deltaTime);
    }

    // One frame of income: at most one payment, the rest of the time kept for the next.
    public void Step(float frameTime)
    {
        LevelController controller = GameContext.LevelController;
        if (controller == null || !controller.running || controller.finished)
            return;
        timer += frameTime;
        if (timer >= IncomeInterval)
        {
            timer -= IncomeInterval;
            controller.money += IncomeAmount;
        }
    }

    public virtual void TakeHit()
    {
        if (charges <= 0)
            return;
        charges -= 1;
        if (charges == 0)
            Active = false;
        if (bar != null)
            bar.SetValue(charges * ChargeFraction);
    }

    void OnDestroy()
    {
        if (bar != null)
            Object.Destroy(bar.gameObject);
    }

    // A missing or destroyed marker counts as off.
    public static bool Holds(IncomeMarker marker)
    {
        return marker != null && marker.Active;
    }
}
