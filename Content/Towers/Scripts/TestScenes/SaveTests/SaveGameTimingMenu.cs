using System;
using System.Collections.Generic;
using System.Globalization;
using Serialization;
using VireoEngine;

// Times a binary saved-game save and lists the current player's saved games.
public class SaveGameTimingMenu : MonoBehaviour
{
    const string GameName = "Timed game";
    public const string SaveCaption = "Save a game";
    public const string ResumeCaption = "Resume";
    public const string ListCaption = "Saved games";
    const string TimeFormat = "Saving took {0} ms";
    const string ValueFormat = "SaveGameTimingMenu: value {0}";

    void OnGUI()
    {
        if (GUILayoutControls.Button(SaveCaption))
        {
            DateTime started = DateTime.Now;
            LevelSerializer.SaveNamed(GameName);
            Debug.Log(string.Format(CultureInfo.InvariantCulture, TimeFormat, (DateTime.Now - started).TotalMilliseconds));
        }
        if (LevelSerializer.HasResumePoint && GUILayoutControls.Button(ResumeCaption))
            LevelSerializer.ResumeLast();
        if (LevelSerializer.SavedGameTable.Count > 0)
        {
            GUILayoutControls.Label(ListCaption);
            string player = LevelSerializer.CurrentPlayer;
            if (player != null && LevelSerializer.SavedGameTable.ContainsKey(player))
                foreach (LevelSerializer.SaveEntry entry in new List<LevelSerializer.SaveEntry>(LevelSerializer.SavedGameTable[player]))
                    if (GUILayoutControls.Button(entry.DisplayText))
                        entry.Restore();
        }
    }

    void OnValueReported(float value)
    {
        Debug.Log(string.Format(CultureInfo.InvariantCulture, ValueFormat, value));
    }

    void OnSerialized()
    {
    }

    void OnDeserialized()
    {
    }

    void OnRestored()
    {
    }
}
