using VireoEngine;

// Survives the load it starts, 0.3 seconds after its start.
public class PersistentLevelLoader : MonoBehaviour
{
    const string LevelName = "SceneScripts";
    const string LoadMethod = "LoadNext";

    void Start()
    {
        DontDestroyOnLoad(gameObject);
        Invoke(LoadMethod, 0.3f);
    }

    void LoadNext()
    {
        Application.LoadLevel(LevelName);
    }
}
