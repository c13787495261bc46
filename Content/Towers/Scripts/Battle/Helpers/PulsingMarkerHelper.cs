using TweenKit;
using VireoEngine;

// A circle that spins and pulses, highlighting what a skill may pick.
public class PulsingMarkerHelper : SizedHelper
{
    public float spinSeconds = 0.5f;
    public float pulseSeconds = 0.5f;
    public Vector3 spinBy;
    public Vector3 pulseScale = Vector3.one;
    public int spinEase;
    public int pulseEase;

    public override GameHelperTypes HelperType() { return GameHelperTypes.PulsingMarker; }

    void Start()
    {
        Loop(ring, spinSeconds, "eulerAngles", spinBy, true, LoopKind.Incremental, spinEase);
        Loop(ring, pulseSeconds, "localScale", pulseScale, false, LoopKind.BackAndForth, pulseEase);
    }
}
