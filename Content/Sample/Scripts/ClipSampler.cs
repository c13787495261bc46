using VireoEngine;

// Poses its child "Arm" from a clip it builds, without an animation component: the clip moves
// the arm's local x from 0 to 2 over one second and is sampled at sampleTime. Logs
// "sample <arm local x>" once.
public class ClipSampler : MonoBehaviour
{
    public float sampleTime = 0.25f;

    void Start()
    {
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("Arm", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 0, 1, 2));
        gameObject.SampleAnimation(clip, sampleTime);
        Transform arm = transform.Find("Arm");
        System.Globalization.CultureInfo c = System.Globalization.CultureInfo.InvariantCulture;
        Debug.Log("sample " + (arm != null ? arm.localPosition.x.ToString("R", c) : "nan"));
    }
}
