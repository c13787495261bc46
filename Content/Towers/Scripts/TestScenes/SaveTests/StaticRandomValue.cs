using Serialization;
using VireoEngine;

// A static value drawn once per run and saved with the level; only the first instance numbers
// itself.
public class StaticRandomValue : MonoBehaviour
{
    static int value;
    static bool once;

    public bool initialised;
    public int instanceNumber;

    static StaticRandomValue()
    {
        value = Random.Range(10, 200);
        GetSetCache.GetAccessors(typeof(StaticRandomValue));
    }

    public static int Value
    {
        get { return value; }
        set { StaticRandomValue.value = value; }
    }

    void Start()
    {
        if (once)
            return;
        once = true;
        initialised = true;
        instanceNumber = Random.Range(0, 100000);
    }
}
