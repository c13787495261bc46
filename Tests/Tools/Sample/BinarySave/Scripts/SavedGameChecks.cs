using System;
using System.Collections;
using System.Linq;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

public static class SavedGameChecks
{
    public const string Unreadable = "QUJDREVGRw==";

    static string Names()
    {
        return string.Join(",", LevelSerializer.SavedGameTable[LevelSerializer.CurrentPlayer].Select(e => e.Title).ToArray());
    }

    static int Runners()
    {
        return Object.FindObjectsOfType(typeof(PendingSaveRunner)).Length;
    }

    // Left by an earlier version of the game: a table this one cannot read.
    public static void Break()
    {
        PlayerPrefs.SetString(LevelSerializer.SavedGamesKey, Unreadable);
        PlayerPrefs.Save();
        Application.Quit();
    }

    public static IEnumerator Run()
    {
        Driver.Log("an unreadable table reads as empty " + (LevelSerializer.SavedGameTable.Count == 0) + " and is kept " +
                   (PlayerPrefs.GetString(LevelSerializer.SavedGamesBackupKey) == Unreadable));
        LevelSerializer.CurrentPlayer = "ann";
        Driver.Log("can resume before any save " + LevelSerializer.HasResumePoint);
        LevelSerializer.ResumeLast();
        LevelSerializer.CurrentPlayer = "bob";
        LevelSerializer.SaveNamed("bob's game");
        LevelSerializer.CurrentPlayer = "ann";
        int saves = 0;
        LevelSerializer.SaveRecorded += () => ++saves;
        for (int i = 1; i <= 21; ++i)
            LevelSerializer.SaveNamed("game " + i);
        var games = LevelSerializer.SavedGameTable["ann"];
        Driver.Log("after 21 saves " + games.Count + " newest " + games[0].Title + " oldest " + games[games.Count - 1].Title +
                   " events " + saves + " level " + games[0].LevelName + " can resume " + LevelSerializer.HasResumePoint +
                   " bob keeps " + LevelSerializer.SavedGameTable["bob"].Count);
        Driver.Log("display text " + (games[0].DisplayText.StartsWith("game 21 - First - ") ? "names the game and level" : games[0].DisplayText));
        string resume = PlayerPrefs.GetString(LevelSerializer.CurrentPlayer + LevelSerializer.ResumePointKeySuffix);
        Driver.Log("the resume point is the newest save " + (new LevelSerializer.SaveEntry(resume).Title == "game 21"));

        Mover mover = GameObject.Find("Mover").GetComponent<Mover>();
        int started = 0, ended = 0;
        LevelSerializer.SuspensionStarted += () => ++started;
        LevelSerializer.SuspensionEnded += () => ++ended;
        mover.label = "before the suspension";
        LevelSerializer.BeginSuspension();
        LevelSerializer.BeginSuspension();
        LevelSerializer.EndSuspension();
        mover.label = "during the suspension";
        bool stillActive = LevelSerializer.SuspensionActive;
        LevelSerializer.SaveNamed("suspended save");
        string snapshot = Label(games[0].Content);
        LevelSerializer.SaveNamedWith("urgent save", true, null);
        Driver.Log("suspended " + stillActive + " depth " + LevelSerializer.SuspensionDepth + " events " + started + "/" + ended +
                   "; a save stores the snapshot's '" + snapshot + "', an urgent one '" + Label(games[0].Content) + "'");
        LevelSerializer.EndSuspension();
        Driver.Log("ended " + !LevelSerializer.SuspensionActive + " events " + started + "/" + ended);

        LevelSerializer.SuspendPolicy = SuspendPolicy.DeferSave;
        LevelSerializer.BeginSuspension();
        LevelSerializer.SaveNamed("later");
        LevelSerializer.SaveNamed("later");
        LevelSerializer.SaveNamed("other");
        int waiting = Runners();
        yield return null;
        yield return null;
        Driver.Log("pending runners " + waiting + " still waiting " + Runners() + " newest " + games[0].Title);
        LevelSerializer.EndSuspension();
        yield return null;
        Driver.Log("after the first free frame runners " + Runners() + " newest " + games[0].Title + "," + games[1].Title + "," +
                   games[2].Title + " count " + games.Count);

        LevelSerializer.SuspendPolicy = (SuspendPolicy)2;
        LevelSerializer.BeginSuspension();
        try
        {
            LevelSerializer.SaveNamed("refused");
        }
        catch (SaveWhileSuspendedException error)
        {
            Driver.Log("refused: " + error.Message + " count " + games.Count);
        }
        int resets = 0;
        LevelSerializer.SuspensionReset += () => ++resets;
        LevelSerializer.ResetSuspension();
        Driver.Log("after the reset depth " + LevelSerializer.SuspensionDepth + " events " + resets);
        LevelSerializer.SuspendPolicy = SuspendPolicy.UseSnapshot;

        // Deferring takes no snapshot, so it writes no resume point; a snapshot not to be stored
        // leaves the resume point alone while captures still give it.
        string resumeKey = LevelSerializer.CurrentPlayer + LevelSerializer.ResumePointKeySuffix;
        string resumeBefore = PlayerPrefs.GetString(resumeKey);
        LevelSerializer.SuspendPolicy = SuspendPolicy.DeferSave;
        mover.label = "at the deferring suspension";
        LevelSerializer.BeginSuspension();
        bool deferWrote = PlayerPrefs.GetString(resumeKey) != resumeBefore;
        LevelSerializer.EndSuspension();
        LevelSerializer.SuspendPolicy = SuspendPolicy.UseSnapshot;
        LevelSerializer.StoreResumePoint = false;
        mover.label = "the unstored snapshot";
        LevelSerializer.BeginSuspension();
        mover.label = "after the unstored snapshot";
        string captured = Label(LevelSerializer.CaptureLevelString());
        bool snapshotWrote = PlayerPrefs.GetString(resumeKey) != resumeBefore;
        LevelSerializer.EndSuspension();
        LevelSerializer.StoreResumePoint = true;
        Driver.Log("deferring writes a resume point " + deferWrote + "; an unstored snapshot writes one " + snapshotWrote +
                   " and captures '" + captured + "'");

        new LevelSerializer.SaveEntry { Title = "nowhere" }.Remove();
        games[games.Count - 1].Remove();
        Driver.Log("kept for the next run " + Names());
        Application.Quit();
    }

    // The mover's label in a saved game's capture.
    static string Label(string content)
    {
        LevelSerializer.LevelRecord record = Driver.RecordOfText(content);
        string moverId = GameObject.Find("Mover").GetComponent<UniqueIdentifier>().ObjectId;
        LevelSerializer.StoredData data = record.ComponentRecords.First(d => d.OwnerId == moverId && d.ComponentType == "Mover");
        GameObject probe = new GameObject("Probe");
        Mover copy = probe.AddComponent<Mover>();
        VireoSerializer.RefillFrom(data.Payload, copy);
        string label = copy.label;
        Object.DestroyImmediate(probe);
        return label;
    }

    public static void Restarted()
    {
        LevelSerializer.CurrentPlayer = "ann";
        Driver.Log("kept for the next run " + Names());
        Driver.Log("can resume after the restart " + LevelSerializer.HasResumePoint);
        Application.Quit();
    }
}
