using System;
using System.Globalization;
using System.Runtime.CompilerServices;
using VireoEngine;

// Scripts of the generated level the player tests load. Every line they log starts with
// "rec " so the tests can pick them out of the player's output.

public class LevelRecorder : MonoBehaviour
{
    public string label = "unset";
    int updates;

    void Awake() { Debug.Log("rec " + label + " Awake"); }
    void OnEnable() { Debug.Log("rec " + label + " OnEnable"); }
    void Start() { Debug.Log("rec " + label + " Start"); }
    void FixedUpdate() { Debug.Log("rec " + label + " FixedUpdate"); }
    void Update() { ++updates; Debug.Log("rec " + label + " Update " + updates); }
    void LateUpdate() { Debug.Log("rec " + label + " LateUpdate"); }
    void OnDisable() { Debug.Log("rec " + label + " OnDisable"); }
    void OnDestroy() { Debug.Log("rec " + label + " OnDestroy"); }
    void OnPluginMessage(string text) { Debug.Log("rec " + label + " message " + text); }
}

// Its own script (and execution order); its base's fields are serialized first.
public class LevelEarlyRecorder : LevelRecorder
{
    public int extra = 0;
}

// Disables its target, enables it again, destroys it, then looks at it.
public class LevelLifecycleDriver : MonoBehaviour
{
    public LevelRecorder target;
    public int disableAtUpdate = 0;
    public int destroyAtUpdate = 0;
    int updates;

    void Update()
    {
        ++updates;
        if (updates == disableAtUpdate)
            target.enabled = false;
        if (updates == disableAtUpdate + 1)
            target.enabled = true;
        if (updates == destroyAtUpdate)
            Destroy(target);
        if (updates == destroyAtUpdate + 1)
            Debug.Log("rec driver target-is-null " + (target == null) + " reference-held " + (((object)target) != null));
    }
}

public class LevelThrower : MonoBehaviour
{
    public int throwAtUpdate = 0;
    int updates;

    void Update()
    {
        ++updates;
        if (updates == throwAtUpdate)
            Fail();
    }

    // Kept a frame of its own, so the trace's first frame is the throwing line.
    [MethodImpl(MethodImplOptions.NoInlining)]
    void Fail()
    {
        throw new InvalidOperationException("level thrower failed");
    }
}

[Serializable]
public class LevelNested
{
    public int count = 1;
    public string note = "default";
}

public class LevelFields : MonoBehaviour
{
    public int number = 1;
    public float ratio = 0.5f;
    public bool flag = false;
    public string text = "default";
    public Vector3 position;
    public LevelNested nested;
    public Component link;
    public LevelRecorder recorder;
    // Never serialized: the data builder refuses to set them.
    public static int shared = 0;
    public readonly int fixedValue = 0;
    [System.NonSerialized] public int skipped = 0;
    private int secret = 0;
    public int Secret() { return secret + fixedValue + skipped + shared; }

    void Start()
    {
        CultureInfo c = CultureInfo.InvariantCulture;
        Debug.Log("rec fields number " + number + " ratio " + ratio.ToString("R", c) + " flag " + flag + " text " + text);
        Debug.Log("rec fields position " + position.x.ToString(c) + "," + position.y.ToString(c) + "," + position.z.ToString(c));
        Debug.Log("rec fields nested " + (nested == null ? "null" : nested.count + " " + nested.note));
        Debug.Log("rec fields link " + (link == null ? "null" : link.name) + " recorder " + (recorder == null ? "null" : recorder.label));
    }
}

// Logs each OnGUI call with the frame it falls in.
public class LevelGUIRecorder : MonoBehaviour
{
    void OnGUI() { Debug.Log("rec gui " + Time.frameCount); }
}
