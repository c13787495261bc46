using Serialization;
using VireoEngine;

// S keeps the target's saved state, L restores it.
public class ObjectSaveKeys : MonoBehaviour
{
    public string savedData;
    public GameObject target;

    void Update()
    {
        if (Input.GetKeyDown((KeyCode)115))
            savedData = LevelSerializer.TextOf(LevelSerializer.CaptureLevelBytes(target.GetComponent<UniqueIdentifier>().ObjectId));
        if (Input.GetKeyDown((KeyCode)108) && !string.IsNullOrEmpty(savedData))
            LevelSerializer.LoadFromData(savedData, null);
    }
}
