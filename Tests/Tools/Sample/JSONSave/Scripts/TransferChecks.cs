using System;
using System.Collections;
using System.Collections.Generic;
using Serialization;
using VireoEngine;

// The server half runs only when the test gives a server (Resources/Server.txt holds its
// address); the credentials come from the environment, as the upload script reads them.
public static class TransferChecks
{
    static IEnumerator Wait(Func<bool> done, float seconds)
    {
        float until = Time.realtimeSinceStartup + seconds;
        while (!done() && Time.realtimeSinceStartup < until)
            yield return null;
    }

    public static IEnumerator Run()
    {
        TextAsset server = (TextAsset)Resources.Load("Server");
        if (server == null)
            yield break;
        string address = server.text.Trim();
        string user = Environment.GetEnvironmentVariable(UploadOnClick.UserVariable);
        string password = Environment.GetEnvironmentVariable(UploadOnClick.PasswordVariable);
        List<string> finished = new List<string>();
        Mover mover = GameObject.Find("Mover").GetComponent<Mover>();

        // The second level upload waits for the first, retrying in real time, with the game
        // stopped as a restore stops it.
        Time.timeScale = 0;
        mover.label = "first upload";
        JSONLevelSerializer.UploadLevel(address + "/level", user, password, error => finished.Add("first " + (error == null)));
        int pendingAfterFirst = JSONLevelSerializer.PendingUploads;
        JSONLevelSerializer.UploadLevel(address + "/level", user, password, error => finished.Add("second " + (error == null)));
        mover.label = "second upload";
        yield return Driver.Instance.StartCoroutine(Wait(() => finished.Count == 2, 10));
        Time.timeScale = 1;
        Driver.Log("level uploads " + string.Join(",", finished.ToArray()) + " pending after the first " + pendingAfterFirst);

        // A failed capture and a bad address leave the slot free.
        JSONLevelSerializer.SuspendedMode = (SuspendedSaveMode)2;
        JSONLevelSerializer.SuspendSerialization();
        try
        {
            JSONLevelSerializer.UploadLevel(address + "/level", user, password, null);
        }
        catch (SaveWhileSuspendedException)
        {
            Driver.Log("a failed capture leaves pending uploads " + JSONLevelSerializer.PendingUploads);
        }
        JSONLevelSerializer.BroadcastReset();
        JSONLevelSerializer.SuspendedMode = SuspendedSaveMode.UseSuspendSnapshot;
        foreach (string bad in new[] { "not an address", "http://192.0.2.1/level", "ftp://127.0.0.1/level" })
        {
            try
            {
                JSONLevelSerializer.UploadLevel(bad, user, password, null);
                Driver.Log("address " + bad + " accepted");
            }
            catch (Exception error)
            {
                Driver.Log("address " + bad + " refused (" + error.GetType().Name + ") pending uploads " + JSONLevelSerializer.PendingUploads);
            }
        }

        // A tree is captured when the upload is asked for, and comes back from the server.
        JSONLevelSerializer.RegisterPrefabsFromResources("");
        GameObject crate = GameObject.Find("Tree Crate");
        crate.GetComponent<Mover>().label = "at the upload";
        Exception treeError = null;
        bool treeDone = false;
        JSONLevelSerializer.UploadObjectTree(address + "/tree", crate, user, password, error =>
        {
            treeError = error;
            treeDone = true;
        });
        crate.GetComponent<Mover>().label = "after the upload";
        yield return Driver.Instance.StartCoroutine(Wait(() => treeDone, 10));
        Driver.Log("tree upload done " + treeDone + " error " + (treeError == null ? "none" : treeError.Message));
        string description = Driver.Describe().Replace("after the upload", "at the upload");
        VireoEngine.Object.Destroy(crate);
        yield return null;
        bool loaded = false;
        string downloadError = null;
        JSONLevelSerializer.LoadObjectTreeFromServer(address + "/tree-back", l => loaded = true, e => downloadError = e);
        yield return Driver.Instance.StartCoroutine(Wait(() => loaded || downloadError != null, 10));
        yield return null;
        Driver.Log("tree back from the server " + loaded + " error " + (downloadError ?? "none") + " state matches " + (Driver.Describe() == description));
        string missingError = null;
        JSONLevelSerializer.LoadLevelFromServer(address + "/missing", e => missingError = e);
        yield return Driver.Instance.StartCoroutine(Wait(() => missingError != null, 10));
        Driver.Log("a failed download reports " + (missingError != null) + " and loads nothing " + !JSONLevelSerializer.IsDeserializing);
    }

}
