using System;
using System.Collections;
using System.Collections.Generic;
using Serialization;
using VireoEngine;

// The server's address is in Resources/Server.txt; the credentials come from the environment,
// as the upload script reads them.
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
        string address = ((TextAsset)Resources.Load("Server")).text.Trim();
        string user = Environment.GetEnvironmentVariable(UploadOnClick.UserVariable);
        string password = Environment.GetEnvironmentVariable(UploadOnClick.PasswordVariable);
        List<string> finished = new List<string>();
        Mover mover = GameObject.Find("Mover").GetComponent<Mover>();

        // Two level uploads asked for in one frame: the second starts, with the capture of
        // that moment, on the first retry after the first has completed.
        Time.timeScale = 0;
        mover.label = "first upload";
        float asked = Time.realtimeSinceStartup;
        float firstDone = -1, secondStarted = -1;
        LevelSerializer.SendLevel(address + "/level", user, password, error =>
        {
            finished.Add("first " + (error == null));
            firstDone = Time.realtimeSinceStartup;
        });
        int pendingAfterFirst = LevelSerializer.PendingUploads;
        LevelSerializer.SendLevel(address + "/level", user, password, error => finished.Add("second " + (error == null)));
        int pendingAfterSecond = LevelSerializer.PendingUploads;
        mover.label = "second upload";
        bool sawIdle = false;
        float until = Time.realtimeSinceStartup + 10;
        while (finished.Count < 2 && Time.realtimeSinceStartup < until)
        {
            yield return null;
            int pending = LevelSerializer.PendingUploads;
            if (pending == 0)
                sawIdle = true;
            else if (sawIdle && secondStarted < 0)
                secondStarted = Time.realtimeSinceStartup;
        }
        Time.timeScale = 1;
        Driver.Log("level uploads " + string.Join(",", finished.ToArray()) + " pending after the first " + pendingAfterFirst +
                   " after the second " + pendingAfterSecond);
        Driver.Log("the second started after the first completed " + (secondStarted >= firstDone - 0.05f && firstDone > 0) +
                   ", at a retry " + (secondStarted - asked >= 0.5f) + ", within one retry " + (secondStarted - firstDone <= 0.5f + 0.2f));

        // A failed capture and a refused address leave the slot free.
        LevelSerializer.SuspendPolicy = (SuspendPolicy)2;
        LevelSerializer.BeginSuspension();
        try
        {
            LevelSerializer.SendLevel(address + "/level", user, password, null);
        }
        catch (SaveWhileSuspendedException)
        {
            Driver.Log("a failed capture leaves pending uploads " + LevelSerializer.PendingUploads);
        }
        LevelSerializer.ResetSuspension();
        LevelSerializer.SuspendPolicy = SuspendPolicy.UseSnapshot;
        foreach (string bad in new[] { "not an address", "http://192.0.2.1/level", "ftp://127.0.0.1/level" })
        {
            try
            {
                LevelSerializer.SendLevel(bad, user, password, null);
                Driver.Log("address " + bad + " accepted");
            }
            catch (Exception error)
            {
                Driver.Log("address " + bad + " refused (" + error.GetType().Name + ") pending uploads " + LevelSerializer.PendingUploads);
            }
        }

        // A tree goes up as bytes and comes back through FetchData.
        LevelSerializer.AddPrefabsFromResources("");
        GameObject crate = Driver.MakeCrate("Sent Crate", new Vector3(3, 0, 0));
        crate.GetComponent<Mover>().label = "at the upload";
        yield return null;
        Exception treeError = null;
        bool treeDone = false;
        LevelSerializer.SendObjectTree(crate, address + "/tree", user, password, error =>
        {
            treeError = error;
            treeDone = true;
        });
        crate.GetComponent<Mover>().label = "after the upload";
        yield return Driver.Instance.StartCoroutine(Wait(() => treeDone, 10));
        Driver.Log("tree upload done " + treeDone + " error " + (treeError == null ? "none" : treeError.Message));
        string description = Driver.Describe().Replace("after the upload", "at the upload");
        DestroyObject(crate);
        yield return null;
        bool loaded = false;
        LevelSerializer.FetchData(address + "/tree-back", l => loaded = true);
        yield return Driver.Instance.StartCoroutine(Wait(() => loaded, 10));
        yield return null;
        Driver.Log("tree back from the server " + loaded + " state matches " + (Driver.Describe() == description));

        // Without a completion callback the tree still comes back.
        string sentId = Driver.crateId;
        DestroyObject(UniqueIdentifier.FindByIdOrName(sentId));
        yield return null;
        bool gone = UniqueIdentifier.FindByIdOrName(sentId) == null;
        LevelSerializer.FetchData(address + "/tree-back", null);
        yield return Driver.Instance.StartCoroutine(Wait(() => UniqueIdentifier.FindByIdOrName(sentId) != null, 10));
        Driver.Log("fetched without a callback " + (gone && UniqueIdentifier.FindByIdOrName(sentId) != null));

        // A failed request's body is never loaded. The tree's loader goes 0.1 s after its
        // restore: the count starts once it has gone.
        yield return Driver.Instance.StartCoroutine(Wait(() => LoaderCount() == 0, 2));
        int loaders = LoaderCount();
        bool called = false;
        LevelSerializer.FetchData(address + "/missing", l => called = true);
        LevelSerializer.FetchLevel(address + "/missing");
        yield return Driver.Instance.StartCoroutine(Wait(() => called, 2));
        Driver.Log("a failed download loads nothing " + (!called && LoaderCount() == loaders && !LevelSerializer.IsRestoring));
        Application.Quit();
    }

    static void DestroyObject(GameObject go) { VireoEngine.Object.Destroy(go); }

    static int LoaderCount() { return VireoEngine.Object.FindObjectsOfType(typeof(LevelLoader)).Length; }
}
