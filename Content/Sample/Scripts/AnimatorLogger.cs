using VireoEngine;

// On an animated rig: logs after the animators of every frame the frame's delta time, the
// angle of "Bone1" about z and the local x of "Bone2"
// ("anim <frame> <delta time> <degrees> <x> <Time.frameCount>") and the x of the four walkers, the
// OnAnimatorMove calls of the scripted one and the fixed steps so far ("root ..."), the left ankle of each humanoid less the
// humanoid's position and the IK callbacks of the counting one ("human ..."), and quits the player once quitAfterSeconds of
// game time have passed (or after quitAfterFrames frames).
public class AnimatorLogger : MonoBehaviour
{
    public float quitAfterSeconds = 1.6f;
    public int quitAfterFrames = 5000;
    float elapsed;
    Transform bone1;
    Transform bone2;
    int frame;
    int fixedSteps;
    Transform[] walkers;
    AnimatorMoveCounter counter;
    Transform[] humans;
    Transform[] ankles;
    AnimatorIKCounter ikCounter;

    void Start()
    {
        bone1 = transform.Find("Bone1");
        bone2 = transform.Find("Bone1/Bone2");
        string[] names = { "WalkerPlain", "WalkerBody", "WalkerScript", "WalkerPhysics" };
        walkers = new Transform[names.Length];
        for (int i = 0; i < names.Length; ++i)
        {
            GameObject go = GameObject.Find(names[i]);
            walkers[i] = go != null ? go.transform : null;
        }
        GameObject scripted = GameObject.Find("WalkerScript");
        counter = scripted != null ? scripted.GetComponent<AnimatorMoveCounter>() : null;
        string[] humanNames = { "HumanStandIK", "HumanCrouchIK", "HumanStand", "HumanCrouch" };
        humans = new Transform[humanNames.Length];
        ankles = new Transform[humanNames.Length];
        for (int i = 0; i < humanNames.Length; ++i)
        {
            GameObject go = GameObject.Find(humanNames[i]);
            humans[i] = go != null ? go.transform : null;
            ankles[i] = go != null ? go.transform.Find("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot") : null;
        }
        GameObject counted = GameObject.Find("HumanStandIK");
        ikCounter = counted != null ? counted.GetComponent<AnimatorIKCounter>() : null;
        if (GetComponent<Animator>() == null)
            Debug.Log("anim no managed animator");
    }

    void FixedUpdate()
    {
        ++fixedSteps;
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
                  bone2.localPosition.x.ToString("R", c) + " " + Time.frameCount);
        string line = "root " + frame;
        for (int i = 0; i < walkers.Length; ++i)
            line += " " + (walkers[i] != null ? walkers[i].position.x.ToString("R", c) : "nan");
        Debug.Log(line + " " + (counter != null ? counter.calls : -1) + " " + fixedSteps + " " + Time.fixedDeltaTime.ToString("R", c));
        string human = "human " + frame;
        for (int i = 0; i < ankles.Length; ++i)
        {
            if (ankles[i] == null)
            {
                human += " nan nan nan";
                continue;
            }
            Vector3 p = ankles[i].position - humans[i].position;
            human += " " + p.x.ToString("R", c) + " " + p.y.ToString("R", c) + " " + p.z.ToString("R", c);
        }
        Debug.Log(human + " " + (ikCounter != null ? ikCounter.baseLayerCalls : -1) + " " + (ikCounter != null ? ikCounter.otherCalls : -1));
        elapsed += Time.deltaTime;
        if (elapsed >= quitAfterSeconds || frame >= quitAfterFrames)
            Application.Quit();
    }
}
