using System;
using System.Collections;
using System.Linq;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

// Leaving the first level through the level cache with a trigger in it, the second level loaded
// fresh, and the first coming back from the cache with the player at the gate it last entered.
public static class CacheChecks
{
    static string keeperId;

    public static IEnumerator Leave()
    {
        GameObject mover = GameObject.Find("Mover");
        mover.GetComponent<Mover>().label = "cached";
        mover.AddComponent<RestoredListener>();
        GameObject keeper = new GameObject("Keeper");
        keeper.AddComponent<StoreInformation>();
        keeper.AddComponent<RestoreKeeper>();
        Driver.Instance.gameObject.AddComponent<LevelCacheTrigger>();

        GameObject player = new GameObject("Player");
        player.AddComponent<PersistentPlayer>();
        player.AddComponent<SphereCollider>();
        player.AddComponent<Rigidbody>().isKinematic = true;
        player.transform.position = new Vector3(-20, 5, 0);
        yield return null;
        keeperId = keeper.GetComponent<UniqueIdentifier>().ObjectId;
        LevelSerializer.LevelRecord saved = Driver.RecordOfText(LevelSerializer.CaptureLevelString());
        Driver.Log("a saved game holds the keeper " + saved.ObjectRecords.Any(i => i.ObjectId == keeperId));
        // Into the gate, through real physics, and out again.
        player.transform.position = new Vector3(-20, 0, 0);
        for (int i = 0; i < 10 && EntryPoint.Active == null; ++i)
            yield return new WaitForFixedUpdate();
        Driver.Log("the gate entered " + (EntryPoint.Active != null ? EntryPoint.Active.name : "none"));
        player.transform.position = new Vector3(100, 0, 0);
        Driver.phase = 2;
        LevelCache.Load("Second");
        LevelSerializer.LevelRecord cached = Driver.RecordOfText(LevelCache.Levels["First"]);
        Driver.Log("the cache holds the first level " + LevelCache.Levels.ContainsKey("First") + " without the keeper " +
                   !cached.ObjectRecords.Any(i => i.ObjectId == keeperId) + " saving " + LevelCache.Saving);
    }

    public static IEnumerator InSecond()
    {
        yield return null;
        Driver.Log("the second level loaded fresh " + !LevelCache.Levels.ContainsKey("Second") + " heard " + RestoredListener.heard +
                   " notifier gone " + (GameObject.Find(LevelCache.NotifierObjectName) == null) + " player kept " +
                   (PersistentPlayer.CurrentObject != null));
        RestoredListener.heard = 0;
        Driver.phase = 3;
        LevelCache.Load("First");
        Driver.Log("restoring from the cache " + LevelCache.Restoring);
    }

    public static IEnumerator Back()
    {
        for (int i = 0; i < 600 && (LevelSerializer.IsRestoring || RestoredListener.heard == 0); ++i)
            yield return null;
        GameObject mover = GameObject.Find("Mover");
        Driver.Log("back from the cache " + mover.GetComponent<Mover>().label + " heard " + RestoredListener.heard + " restoring " +
                   LevelCache.Restoring + " keeper " + (UniqueIdentifier.FindByIdOrName(keeperId) != null));
        Driver.Log("the player at the gate " + Driver.V(PersistentPlayer.CurrentObject.transform.position));
        Application.Quit();
    }
}
