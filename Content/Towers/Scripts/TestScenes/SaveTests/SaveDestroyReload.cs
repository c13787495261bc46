using System;
using ScriptUtilities;
using Serialization;
using VireoEngine;

// Saves its own tree, disappears, and 6 seconds later loads the file it saved; the copy that
// comes back is a new instance and runs the same cycle under its own number.
public class SaveDestroyReload : MonoBehaviour
{
    public const string Prefix = "SelfSaved";
    public const string Suffix = ".json";
    const string FailedText = "SaveDestroyReload: the save failed: ";
    const string ReloadText = "SaveDestroyReload: reloading ";

    public int instanceNumber;
    static int instanceCounter;
    static Action<Exception> saved;

    void Awake()
    {
        instanceNumber = instanceCounter++;
    }

    void Start()
    {
        if (saved == null)
            saved = error => { if (error != null) Debug.Log(FailedText + error.Message); };
        // One file name for the save and the reload: reloading under another prefix would
        // never find the file, and the object would never come back.
        string file = Prefix + instanceNumber + Suffix;
        Exception failure = null;
        try
        {
            JSONLevelSerializer.SaveObjectTreeToFile(file, gameObject);
        }
        catch (Exception error)
        {
            failure = error;
        }
        saved(failure);
        Destroy(gameObject);
        Loom.QueueAction(() =>
        {
            Debug.Log(ReloadText + file);
            JSONLevelSerializer.LoadObjectTreeFromFile(file, null);
        }, 6.0f);
    }
}
