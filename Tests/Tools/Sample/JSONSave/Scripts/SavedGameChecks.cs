using System;
using System.Collections;
using System.Linq;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

public static class SavedGameChecks
{
    static string Names()
    {
        return string.Join(",", JSONLevelSerializer.SavedGames[JSONLevelSerializer.PlayerName].Select(e => e.name).ToArray());
    }

    static int Runners()
    {
        return Object.FindObjectsOfType(typeof(DeferredSaveRunner)).Length;
    }

    public static IEnumerator Run()
    {
        // Before the serializer's first use: the index it reads is broken.
        PlayerPrefs.SetString(JSONLevelSerializer.IndexKey, "{\"broken\": [");
        Driver.Log("a broken index reads as empty " + (JSONLevelSerializer.SavedGames.Count == 0));
        JSONLevelSerializer.PlayerName = "ann";
        Driver.Log("can resume before any save " + JSONLevelSerializer.CanResume);
        JSONLevelSerializer.Resume();
        int saves = 0;
        JSONLevelSerializer.GameSaved += () => ++saves;
        for (int i = 1; i <= 21; ++i)
            JSONLevelSerializer.SaveGame("game " + i);
        var games = JSONLevelSerializer.SavedGames["ann"];
        Driver.Log("after 21 saves " + games.Count + " newest " + games[0].name + " oldest " + games[games.Count - 1].name +
                   " events " + saves + " level " + games[0].level + " can resume " + JSONLevelSerializer.CanResume);
        Driver.Log("caption " + (games[0].Caption.StartsWith("game 21 - First - ") ? "names the game and level" : games[0].Caption));

        Mover mover = GameObject.Find("Mover").GetComponent<Mover>();
        int suspending = 0, resuming = 0;
        JSONLevelSerializer.SuspendingSerialization += () => ++suspending;
        JSONLevelSerializer.ResumingSerialization += () => ++resuming;
        mover.label = "before the suspension";
        JSONLevelSerializer.SuspendSerialization();
        JSONLevelSerializer.SuspendSerialization();
        JSONLevelSerializer.ResumeSerialization();
        mover.label = "during the suspension";
        JSONLevelSerializer.SaveGame("suspended save");
        string deferred = games[0].data;
        JSONLevelSerializer.SaveGame("urgent save", true, null);
        Driver.Log("suspended " + JSONLevelSerializer.IsSuspended + " depth " + JSONLevelSerializer.SuspensionDepth + " events " + suspending + "/" + resuming +
                   "; a save stores the suspension snapshot " + (deferred.Contains("before the suspension") && !deferred.Contains("during the suspension")) +
                   ", an urgent one the level now " + games[0].data.Contains("during the suspension"));
        JSONLevelSerializer.ResumeSerialization();
        Driver.Log("resumed " + !JSONLevelSerializer.IsSuspended + " events " + suspending + "/" + resuming);

        JSONLevelSerializer.SuspendedMode = SuspendedSaveMode.DeferSave;
        JSONLevelSerializer.SuspendSerialization();
        JSONLevelSerializer.SaveGame("later");
        JSONLevelSerializer.SaveGame("later");
        JSONLevelSerializer.SaveGame("other");
        int waiting = Runners();
        yield return null;
        yield return null;
        Driver.Log("deferred runners " + waiting + " still waiting " + Runners() + " newest " + games[0].name);
        JSONLevelSerializer.ResumeSerialization();
        yield return null;
        yield return null;
        Driver.Log("after resuming runners " + Runners() + " newest " + games[0].name + "," + games[1].name + "," + games[2].name + " count " + games.Count);

        JSONLevelSerializer.SuspendedMode = (SuspendedSaveMode)2;
        JSONLevelSerializer.SuspendSerialization();
        try
        {
            JSONLevelSerializer.SaveGame("refused");
        }
        catch (SaveWhileSuspendedException error)
        {
            Driver.Log("refused: " + error.Message + " count " + games.Count);
        }
        JSONLevelSerializer.BroadcastReset();
        Driver.Log("after the reset depth " + JSONLevelSerializer.SuspensionDepth + " restored messages " + Mover.restoredMessages);
        JSONLevelSerializer.SuspendedMode = SuspendedSaveMode.UseSuspendSnapshot;

        JSONLevelSerializer.SaveEntry lost = new JSONLevelSerializer.SaveEntry { name = "nowhere" };
        lost.Delete();
        games[games.Count - 1].Delete();
        Driver.Log("kept for the next run " + Names());
        Application.Quit();
    }

    public static void Restarted()
    {
        JSONLevelSerializer.PlayerName = "ann";
        Driver.Log("kept for the next run " + Names());
        Driver.Log("can resume after the restart " + JSONLevelSerializer.CanResume);
        Application.Quit();
    }
}
