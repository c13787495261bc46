using VireoEngine;

// The flat circle a targeted skill shows under the finger, coloured by whether it may cast.
public class AreaMarkerHelper : SizedHelper
{
    public override GameHelperTypes HelperType() { return GameHelperTypes.AreaMarker; }

    protected override void OnEnable()
    {
        ResetForReuse();
        base.OnEnable();
    }
}
