using Serialization;
using VireoEngine;

// Removes the object's marker script, unless the level is being restored.
public class ComponentRemover : MonoBehaviour
{
    void Start()
    {
        if (LevelSerializer.IsRestoring)
            return;
        Destroy(GetComponent<EmptyScriptA>());
    }
}
