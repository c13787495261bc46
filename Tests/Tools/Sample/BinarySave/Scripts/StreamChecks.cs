using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;
using InRange = Serialization.OnlyInRangeManager.InRange;

// A streamer moving away from three rocks and back, in a headless run: which frames start the
// unloads and reloads, what the files hold, and what the level's captures take meanwhile.
public static class StreamChecks
{
    static OnlyInRangeManager streamer;
    static readonly List<string> unloadFrames = new List<string>();
    static readonly List<string> reloadFrames = new List<string>();
    static bool watching = true;

    // At the end of each frame, the entries that turned busy in it.
    static IEnumerator Watch()
    {
        HashSet<InRange> busy = new HashSet<InRange>();
        while (watching)
        {
            yield return new WaitForEndOfFrame();
            foreach (InRange entry in streamer.tracked)
            {
                if (entry.Busy && busy.Add(entry))
                    (entry.Target != null ? unloadFrames : reloadFrames).Add((Time.frameCount % 2 == 1 ? "odd" : "even"));
                else if (!entry.Busy)
                    busy.Remove(entry);
            }
        }
    }

    static GameObject Rock(Vector3 at, int count)
    {
        GameObject rock = (GameObject)Object.Instantiate(Resources.Load("Rock"), at, Quaternion.identity);
        rock.GetComponent<Mover>().count = count;
        return rock;
    }

    static InRange Entry(string id)
    {
        return streamer.tracked.FirstOrDefault(e => e.Id == id);
    }

    static IEnumerator Until(Func<bool> done, int frames)
    {
        for (int i = 0; i < frames && !done(); ++i)
            yield return null;
    }

    public static IEnumerator Run()
    {
        LevelSerializer.AddPrefabsFromResources("");
        streamer = new GameObject("Streamer").AddComponent<OnlyInRangeManager>();
        GameObject near = Rock(new Vector3(1, 0, 0), 11);
        GameObject other = Rock(new Vector3(2, 0, 0), 12);
        GameObject edge = Rock(new Vector3(5, 0, 0), 13);
        GameObject evil = new GameObject("Evil");
        evil.AddComponent<PrefabOrigin>();
        yield return null;
        evil.GetComponent<UniqueIdentifier>().ObjectId = "../../evil";
        streamer.Track(evil);
        streamer.Track(near);
        string nearId = near.GetComponent<UniqueIdentifier>().ObjectId;
        string otherId = other.GetComponent<UniqueIdentifier>().ObjectId;
        string edgeId = edge.GetComponent<UniqueIdentifier>().ObjectId;
        Driver.Log("tracked " + streamer.tracked.Count + " the instance " + (OnlyInRangeManager.Instance == streamer));
        Driver.Instance.StartCoroutine(Watch());

        // The rock on the radius counts as out; the two inside stay.
        yield return Driver.Instance.StartCoroutine(Until(() => Entry(edgeId).Target == null && !Entry(edgeId).Busy, 200));
        for (int i = 0; i < 10; ++i)
            yield return null;
        Driver.Log("on the radius unloaded " + (Entry(edgeId).Target == null) + " inside kept " + (near != null && other != null));

        near.GetComponent<Mover>().label = "before it left";
        streamer.transform.position = new Vector3(50, 0, 0);
        yield return Driver.Instance.StartCoroutine(Until(() => streamer.tracked.All(e => e.Target == null && !e.Busy), 300));
        string nearFile = OnlyInRangeManager.FileOf(nearId);
        Driver.Log("all out " + streamer.tracked.All(e => e.Target == null) + " objects gone " +
                   (UniqueIdentifier.FindByIdOrName(nearId) == null && UniqueIdentifier.FindByIdOrName(otherId) == null) +
                   " file named by the id " + (Path.GetFileName(nearFile) == nearId + OnlyInRangeManager.StreamFileExtension && File.Exists(nearFile)));
        Driver.Log("unloads started on " + string.Join(",", unloadFrames.Distinct().ToArray()) + " frames, " + unloadFrames.Count);

        // A capture of the level while they are out holds them, once each.
        LevelSerializer.LevelRecord level = Driver.Record(LevelSerializer.CaptureLevelBytes(null));
        Driver.Log("a capture while out holds them " +
                   new[] { nearId, otherId, edgeId }.All(id => level.ObjectRecords.Count(i => i.ObjectId == id) == 1) +
                   " with their components " + level.ComponentRecords.Any(d => d.OwnerId == nearId && d.ComponentType == "Mover"));
        LevelSerializer.SaveNamed("while out");
        LevelSerializer.LevelRecord game = Driver.RecordOfText(LevelSerializer.SavedGameTable[LevelSerializer.CurrentPlayer][0].Content);
        Driver.Log("a saved game while out holds them " + new[] { nearId, otherId, edgeId }.All(id => game.ObjectRecords.Any(i => i.ObjectId == id)));

        // Paused while a saved level is restored.
        LevelSerializer.IsRestoring = true;
        streamer.transform.position = Vector3.zero;
        for (int i = 0; i < 12; ++i)
            yield return null;
        bool paused = streamer.tracked.All(e => e.Target == null && !e.Busy);
        LevelSerializer.IsRestoring = false;

        // One file lost while out: its reload frees the entry.
        File.Delete(OnlyInRangeManager.FileOf(otherId));
        yield return Driver.Instance.StartCoroutine(Until(() => Entry(nearId).Target != null && !Entry(nearId).Busy && Entry(otherId) == null, 300));
        for (int i = 0; i < 20; ++i)
            yield return null;
        GameObject back = UniqueIdentifier.FindByIdOrName(nearId);
        Driver.Log("paused while restoring " + paused + "; reloads started on " + string.Join(",", reloadFrames.Distinct().ToArray()) + " frames");
        Driver.Log("back under its id " + (back != null) + " count " + (back != null ? back.GetComponent<Mover>().count : -1) + " label " +
                   (back != null ? back.GetComponent<Mover>().label : "-") + " at " + (back != null ? Driver.V(back.transform.position) : "-") +
                   " the entry's target " + (back != null && Entry(nearId).Target == back.transform));
        Driver.Log("a missing file frees its entry " + (Entry(otherId) == null) + " tracked " + streamer.tracked.Count + " busy " +
                   streamer.tracked.Count(e => e.Busy));

        // A destroyed object leaves the streamer with its file.
        Object.Destroy(back);
        yield return null;
        yield return null;
        Driver.Log("a destroyed object is untracked " + (Entry(nearId) == null) + " its file deleted " + !File.Exists(nearFile));

        // With no radius nothing is in range, not even an object at the centre.
        streamer.Radius = 0;
        GameObject centre = Rock(streamer.transform.position, 14);
        yield return null;
        string centreId = centre.GetComponent<UniqueIdentifier>().ObjectId;
        yield return Driver.Instance.StartCoroutine(Until(() => Entry(centreId) != null && Entry(centreId).Target == null && !Entry(centreId).Busy, 200));
        bool wentOut = Entry(centreId) != null && Entry(centreId).Target == null;
        for (int i = 0; i < 20; ++i)
            yield return null;
        Driver.Log("with radius 0 the rock at the centre goes out " + wentOut + " and stays out " +
                   (Entry(centreId).Target == null && UniqueIdentifier.FindByIdOrName(centreId) == null));
        watching = false;
        Application.Quit();
    }
}
