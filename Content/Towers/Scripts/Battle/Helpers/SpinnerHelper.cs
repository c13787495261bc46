using TweenKit;
using VireoEngine;

// A marker that spins endlessly.
public class SpinnerHelper : GameHelper
{
    public Transform ring;
    public float spinSeconds = 0.5f;
    public Vector3 spinBy;
    public int spinEase;

    public override GameHelperTypes HelperType() { return GameHelperTypes.Spinner; }

    void Start()
    {
        Loop(ring, spinSeconds, "eulerAngles", spinBy, true, LoopKind.Incremental, spinEase);
    }
}
