using VireoEngine;

// On the camera: turns it to the "Culled" rig's Bone1 once turnAt seconds of game time have
// passed, logging "turn <frame>"; after every render logs "cull <frame> <angle>", the angle of
// the "Culled" rig's Bone1 about z in degrees.
public class CameraTurner : MonoBehaviour
{
    public float turnAt = 0.3f;
    bool turned;
    Transform bone;

    void Start()
    {
        GameObject culled = GameObject.Find("Culled");
        bone = culled != null ? culled.transform.Find("Bone1") : null;
    }

    void Update()
    {
        if (turned || Time.time < turnAt)
            return;
        turned = true;
        if (bone != null)
            transform.LookAt(bone);
        Debug.Log("turn " + Time.frameCount);
    }

    void OnPostRender()
    {
        if (bone == null)
            return;
        Quaternion q = bone.localRotation;
        double degrees = 2.0 * System.Math.Atan2(q.z, q.w) * 180.0 / System.Math.PI;
        Debug.Log("cull " + Time.frameCount + " " + degrees.ToString("R", System.Globalization.CultureInfo.InvariantCulture));
    }
}
