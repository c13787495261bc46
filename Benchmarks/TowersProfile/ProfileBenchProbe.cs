using System.Collections.Generic;
using System.IO;
using System.Xml;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// Times the profile against plain work on the same things, both in each frame, their order
// swapping from frame to frame. One line per frame: "bench refresh <round> <refresh> <floor>"
// and "bench save <round> <save> <floor>", in ticks of "bench frequency <ticks per second>";
// "bench fault <text>" when the work did not do what it should; "bench done" at the end.
public class ProfileBenchProbe : MonoBehaviour
{
    const int RefreshRounds = 100;
    const int SaveRounds = 100;
    const int SlotCount = 5;
    const int LevelsPerLine = 4;
    const string TowerTable = "Data/towers";
    const string SkillTable = "Data/skills";

    int frame;
    Profile profile;
    float baseRange;
    float boughtRange;

    void Update()
    {
        if (frame == 0)
            WarmRefresh();
        else if (frame <= RefreshRounds)
            TimeRefresh(frame - 1);
        else if (frame == RefreshRounds + 1)
            WarmSave();
        else if (frame <= RefreshRounds + 1 + SaveRounds)
            TimeSave(frame - RefreshRounds - 2);
        else if (frame == RefreshRounds + 2 + SaveRounds)
            Debug.Log("bench done");
        ++frame;
    }

    static void Fault(string text)
    {
        Debug.Log("bench fault " + text);
    }

    // Twelve bought upgrades: four levels of each tower line; the bench's upgrade table gives
    // each level a range bonus of 0.5 for the line's towers.
    void WarmRefresh()
    {
        Debug.Log("bench frequency " + Stopwatch.Frequency);
        TowerDatabase.Load();
        baseRange = TowerDatabase.Get(TowerTypes.Gun).Range;
        profile = new Profile();
        foreach (TowerUpgradeTypes line in new[] { TowerUpgradeTypes.GunLine, TowerUpgradeTypes.MortarLine, TowerUpgradeTypes.FrostLine })
            for (int level = 1; level <= LevelsPerLine; ++level)
                profile.AddTowerUpgrade(line, level);
        profile.Refresh();
        boughtRange = TowerDatabase.Get(TowerTypes.Gun).Range;
        if (System.Math.Abs(boughtRange - (baseRange + 0.5f * LevelsPerLine)) > 0.001f)
            Fault("the bought upgrades did not reach the Gun's range: " + baseRange + " to " + boughtRange);
        ParseTables();
    }

    static int ParseTables()
    {
        int records = 0;
        foreach (string table in new[] { TowerTable, SkillTable })
        {
            TextAsset asset = Resources.Load(table, typeof(TextAsset)) as TextAsset;
            XmlDocument document = new XmlDocument();
            document.XmlResolver = null;
            document.LoadXml(asset.text);
            records += document.DocumentElement.ChildNodes.Count;
        }
        return records;
    }

    void TimeRefresh(int round)
    {
        long refresh, floor;
        if (round % 2 == 0)
        {
            refresh = RefreshPass();
            floor = RefreshFloorPass();
        }
        else
        {
            floor = RefreshFloorPass();
            refresh = RefreshPass();
        }
        if (TowerDatabase.Get(TowerTypes.Gun).Range != boughtRange)
            Fault("a refresh stacked or lost the bought upgrades");
        Debug.Log("bench refresh " + round + " " + refresh + " " + floor);
    }

    long RefreshPass()
    {
        long start = Stopwatch.GetTimestamp();
        profile.Refresh();
        return Stopwatch.GetTimestamp() - start;
    }

    static long RefreshFloorPass()
    {
        long start = Stopwatch.GetTimestamp();
        ParseTables();
        return Stopwatch.GetTimestamp() - start;
    }

    // Five slots, each a complete profile with the bought upgrades.
    void WarmSave()
    {
        ProfileStore.Load();
        Dictionary<int, Profile> slots = ProfileStore.Slots;
        slots.Clear();
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            Profile filled = Profile.CreateComplete();
            foreach (KeyValuePair<TowerUpgradeTypes, List<int>> bought in profile.TowerUpgrades)
                foreach (int level in bought.Value)
                    filled.AddTowerUpgrade(bought.Key, level);
            slots.Add(slot, filled);
        }
        ProfileStore.Save();
        if (!File.Exists(Path.Combine(Application.persistentDataPath, ProfileStore.FileName)))
            Fault("the save wrote no file");
        SaveFloorPass();
    }

    void TimeSave(int round)
    {
        long save, floor;
        if (round % 2 == 0)
        {
            save = SavePass();
            floor = SaveFloorPass();
        }
        else
        {
            floor = SaveFloorPass();
            save = SavePass();
        }
        Debug.Log("bench save " + round + " " + save + " " + floor);
    }

    static long SavePass()
    {
        long start = Stopwatch.GetTimestamp();
        ProfileStore.Save();
        return Stopwatch.GetTimestamp() - start;
    }

    static long SaveFloorPass()
    {
        long start = Stopwatch.GetTimestamp();
        MemoryStream stream = new MemoryStream();
        Serialization.VireoSerializer.Serialize(ProfileStore.Slots, stream);
        return Stopwatch.GetTimestamp() - start;
    }
}
