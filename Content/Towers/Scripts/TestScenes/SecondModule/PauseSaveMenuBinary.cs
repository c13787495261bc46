using System.Collections;
using Serialization;

// The pause menu on the binary level serializer.
public class PauseSaveMenuBinary : PauseMenuBase
{
    protected override void SaveRunningLevel()
    {
        LevelSerializer.SaveNamed(saveName);
    }

    protected override IEnumerable SavedGames()
    {
        string player = LevelSerializer.CurrentPlayer;
        if (player == null || !LevelSerializer.SavedGameTable.ContainsKey(player))
            return null;
        return LevelSerializer.SavedGameTable[player];
    }

    protected override string CaptionOf(object entry)
    {
        return ((LevelSerializer.SaveEntry)entry).DisplayText;
    }

    protected override void Load(object entry)
    {
        ((LevelSerializer.SaveEntry)entry).Restore();
    }
}
