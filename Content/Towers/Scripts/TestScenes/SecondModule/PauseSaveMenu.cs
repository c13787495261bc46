using System.Collections;
using Serialization;

// The pause menu on the JSON level serializer.
public class PauseSaveMenu : PauseMenuBase
{
    protected override void SaveRunningLevel()
    {
        JSONLevelSerializer.SaveGame(saveName);
    }

    protected override IEnumerable SavedGames()
    {
        string player = JSONLevelSerializer.PlayerName;
        if (player == null || !JSONLevelSerializer.SavedGames.ContainsKey(player))
            return null;
        return JSONLevelSerializer.SavedGames[player];
    }

    protected override string CaptionOf(object entry)
    {
        return ((JSONLevelSerializer.SaveEntry)entry).Caption;
    }

    protected override void Load(object entry)
    {
        ((JSONLevelSerializer.SaveEntry)entry).Load();
    }
}
