using ScriptUtilities;
using Serialization;
using VireoEngine;

// Saves the level through the JSON serializer and loads a binary level file.
public class LevelSaveTestMenu : MonoBehaviour
{
    const string LevelFile = "MenuLevel.json";
    const string BinaryLevelFile = "MenuLevel.bin";
    const string SaveCaption = "Save the level (JSON)";
    const string LoadCaption = "Load the level (binary)";

    void Start()
    {
        Loom.Initialize();
    }

    void OnGUI()
    {
        if (GUILayoutControls.Button(SaveCaption))
            SaveCallbacks.Run(() => JSONLevelSerializer.SaveLevelToFile(LevelFile), this);
        if (GUILayoutControls.Button(LoadCaption))
            LevelSerializer.ReadLevelFile(BinaryLevelFile);
    }
}
