using Serialization;
using VireoEngine;

// Saves the target's tree and destroys it, or loads it back, through both serializers; saves
// and loads the whole level through the JSON serializer.
public class SaveFileTestMenu : MonoBehaviour
{
    const string JsonTreeFile = "TreeTest.json";
    const string BinaryTreeFile = "TreeTest.bin";
    const string LevelFileA = "LevelTestA.json";
    const string LevelFileB = "LevelTestB.json";
    public const string SaveJson = "Save the object (JSON)";
    public const string LoadJson = "Load the object (JSON)";
    public const string SaveBinary = "Save the object (binary)";
    public const string LoadBinary = "Load the object (binary)";
    const string SaveLevel = "Save the level";
    const string LoadLevel = "Load the level";
    const string SaveLevelB = "Save the level (second file)";
    const string LoadLevelB = "Load the level (second file)";

    public GameObject target;

    void OnGUI()
    {
        using (new CenteredVerticalScope())
        {
            if (target != null && GUILayoutControls.Button(SaveJson))
            {
                GameObject saved = target;
                SaveCallbacks.Run(() => JSONLevelSerializer.SaveObjectTreeToFile(JsonTreeFile, saved), this);
                Destroy(saved);
            }
            if (target == null && GUILayoutControls.Button(LoadJson))
                JSONLevelSerializer.LoadObjectTreeFromFile(JsonTreeFile, loader => target = loader.RootObject);
            if (target != null && GUILayoutControls.Button(SaveBinary))
            {
                GameObject saved = target;
                SaveCallbacks.Run(() => LevelSerializer.WriteObjectTreeFile(BinaryTreeFile, saved), this);
                Destroy(saved);
            }
            if (target == null && GUILayoutControls.Button(LoadBinary))
                LevelSerializer.ReadObjectTreeFile(BinaryTreeFile, loader => target = loader.RootObject);
            if (GUILayoutControls.Button(SaveLevel))
                SaveCallbacks.Run(() => JSONLevelSerializer.SaveLevelToFile(LevelFileA), this);
            if (GUILayoutControls.Button(LoadLevel))
                JSONLevelSerializer.LoadLevelFromFile(LevelFileA);
            if (GUILayoutControls.Button(SaveLevelB))
                SaveCallbacks.Run(() => JSONLevelSerializer.SaveLevelToFile(LevelFileB), this);
            if (GUILayoutControls.Button(LoadLevelB))
                JSONLevelSerializer.LoadLevelFromFile(LevelFileB);
        }
    }
}
