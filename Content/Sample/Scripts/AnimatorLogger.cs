using VireoEngine;

// On an animated rig: logs after the animators of every frame the frame's delta time, the
// angle of "Bone1" about z and the local x of "Bone2"
// ("anim <frame> <delta time> <degrees> <x>"), and quits the player once quitAfterSeconds of
// game time have passed (or after quitAfterFrames frames).
public class AnimatorLogger : MonoBehaviour
{
    public float quitAfterSeconds = 1.6f;
    public int quitAfterFrames = 5000;
    float elapsed;
    Transform bone1;
    Transform bone2;
    int frame;

    void Start()
    {
        bone1 = transform.Find("Bone1");
        bone2 = transform.Find("Bone1/Bone2");
    }

    void LateUpdate()
    {
        ++frame;
        if (bone1 == null || bone2 == null)
        {
            Debug.Log("anim bones missing");
            return;
        }
        Quaternion q = bone1.localRotation;
        double degrees = 2.0 * System.Math.Atan2(q.z, q.w) * 180.0 / System.Math.PI;
        System.Globalization.CultureInfo c = System.Globalization.CultureInfo.InvariantCulture;
        Debug.Log("anim " + frame + " " + Time.deltaTime.ToString("R", c) + " " + degrees.ToString("R", c) + " " +
                  bone2.localPosition.x.ToString("R", c));
        elapsed += Time.deltaTime;
        if (elapsed >= quitAfterSeconds || frame >= quitAfterFrames)
            Application.Quit();
    }
}
