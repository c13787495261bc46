using System;
using System.Collections.Generic;
using System.IO;
using VireoEngine;

// The profile slots, all in one file in the persistent data folder, read once on first use; a
// first start seeds slot 0 with the complete profile. A save takes the steps every save file
// takes (SaveFile): a failed or cut-off write keeps the previous slots, and a file that cannot
// be read, or is larger than any the store writes, is kept aside under another name, byte for
// byte, before the store starts over.
public static class ProfileStore
{
    public static readonly string FileName;
    const string PathSeparator = "/";
    // A slot takes some 170 bytes: the bound keeps some 24,000 of them, far more than a player
    // makes, and refuses a file that would cost the game hundreds of megabytes to read.
    const long MaxFileBytes = 4 * 1024 * 1024;

    static Profile currentProfile;
    static Dictionary<int, Profile> slots = new Dictionary<int, Profile>();
    static bool loaded;

    static ProfileStore()
    {
        FileName = "profiles.dat";
        Load();
    }

    static string FilePath { get { return Application.persistentDataPath + PathSeparator + FileName; } }

    public static Profile CurrentProfile { get { return currentProfile; } }

    public static Dictionary<int, Profile> Slots { get { return slots; } }

    // Stores over an occupied slot; a replaced current profile stops being current, as a
    // removed one does, so that the current profile is always one a slot holds.
    public static void Add(int slot, Profile profile)
    {
        if (profile == null)
        {
            GameLog.Warning("No profile to store in slot " + slot);
            return;
        }
        Profile old;
        if (slots.TryGetValue(slot, out old) && old == currentProfile && old != profile)
            currentProfile = null;
        slots[slot] = profile;
        Save();
    }

    // Removing the current profile's slot clears the current profile: progress made after it
    // would belong to no slot and never be saved.
    public static void Remove(int slot)
    {
        Profile old;
        if (slots.TryGetValue(slot, out old))
        {
            slots.Remove(slot);
            if (old == currentProfile)
                currentProfile = null;
        }
        Save();
    }

    public static Profile Get(int slot)
    {
        Profile profile;
        return slots.TryGetValue(slot, out profile) ? profile : null;
    }

    public static bool Select(int slot)
    {
        Profile profile = Get(slot);
        if (profile == null)
            return false;
        currentProfile = profile;
        try
        {
            profile.Refresh();
        }
        catch (Exception failure)
        {
            GameLog.Error("The profile of slot " + slot + " could not be refreshed");
            GameLog.Exception(failure);
        }
        return true;
    }

    public static void Save()
    {
        if (SaveFile.Write(FilePath, "the profiles", delegate(Stream stream) { Serialization.VireoSerializer.Serialize(slots, stream); }))
            GameLog.Info("The profiles are saved");
    }

    // Reads the file once. Whatever happens, the store ends with slots to offer: those read,
    // or slot 0 with the complete profile.
    public static void Load()
    {
        if (loaded)
            return;
        loaded = true;
        string path = FilePath;
        if (!File.Exists(path))
        {
            StartOver(true);
            return;
        }
        Dictionary<int, Profile> read = null;
        Exception failure = null;
        FileStream stream = null;
        try
        {
            GameLog.Info("Loading the profiles from " + path);
            stream = SaveFile.OpenForReading(path, MaxFileBytes);
            read = Serialization.VireoSerializer.Deserialize(stream) as Dictionary<int, Profile>;
            if (read == null)
                throw new InvalidDataException("The profile file holds no profile slots");
        }
        catch (Exception caught)
        {
            failure = caught;
            read = null;
        }
        finally
        {
            // Closed before anything moves or replaces the file.
            SaveFile.Close(stream);
        }
        if (read == null)
        {
            StartOver(KeepAside(path, failure));
            return;
        }
        slots = new Dictionary<int, Profile>();
        foreach (KeyValuePair<int, Profile> slot in read)
            if (slot.Value != null)
            {
                slot.Value.FillMissing();
                slots.Add(slot.Key, slot.Value);
            }
        GameLog.Info("The profiles are loaded");
    }

    static void StartOver(bool save)
    {
        slots = new Dictionary<int, Profile>();
        Profile complete = Profile.CreateComplete();
        if (save)
            Add(0, complete);
        else
            slots[0] = complete;
    }

    // Moves an unreadable profile file out of the way, so that the recovery save does not
    // destroy what may still be recovered from it; one error line says where it went. Answers
    // whether the file is out of the way.
    static bool KeepAside(string path, Exception failure)
    {
        string reason = failure != null ? failure.Message : string.Empty;
        try
        {
            string aside = SaveFile.KeepAside(path);
            GameLog.Error("The profile file " + path + " could not be read (" + reason + "); it is kept as " + aside);
            GameLog.Exception(failure);
            return true;
        }
        catch (Exception moving)
        {
            GameLog.Error("The profile file " + path + " could not be read (" + reason + ") nor kept aside (" + moving.Message +
                          "); it is left in place until the next save");
            GameLog.Exception(failure);
            return false;
        }
    }
}
