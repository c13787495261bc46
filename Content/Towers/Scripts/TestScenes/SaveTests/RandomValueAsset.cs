using VireoEngine;

// A script-defined asset holding a value drawn when it is made.
public class RandomValueAsset : ScriptableObject
{
    public float value = Random.value;
}
