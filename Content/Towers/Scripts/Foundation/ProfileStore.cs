using System;
using System.Collections.Generic;
using System.IO;
using VireoEngine;

// The profile slots, all in one file in the persistent data folder, read once on first use; a
// first start seeds slot 0 with the complete profile. A save goes to a temporary file renamed
// over the old one, so a failed or cut-off write keeps the previous slots; a file that cannot be
// read is kept aside under another name, byte for byte, before the store starts over.
public static class ProfileStore
{
    public static readonly string FileName;
    const string PathSeparator = "/";
    const string TemporarySuffix = ".tmp";
    const string DamagedSuffix = ".damaged";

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
        FileStream stream = null;
        string temporary = null;
        try
        {
            string folder = Application.persistentDataPath;
            if (!Directory.Exists(folder))
                Directory.CreateDirectory(folder);
            string path = FilePath;
            temporary = path + TemporarySuffix;
            GameLog.Info("Saving the profiles to " + path);
            stream = new FileStream(temporary, FileMode.Create, FileAccess.Write);
            Serialization.VireoSerializer.Serialize(slots, stream);
            stream.Flush();
            stream.Close();
            stream = null;
            if (File.Exists(path))
                File.Replace(temporary, path, null);
            else
                File.Move(temporary, path);
            temporary = null;
            GameLog.Info("The profiles are saved");
        }
        catch (Exception failure)
        {
            GameLog.Error("The profiles could not be saved");
            GameLog.Exception(failure);
        }
        finally
        {
            if (stream != null)
            {
                try
                {
                    stream.Close();
                }
                catch (Exception failure)
                {
                    GameLog.Exception(failure);
                }
            }
            // A temporary file the failure left behind is of no use.
            if (temporary != null)
            {
                try
                {
                    if (File.Exists(temporary))
                        File.Delete(temporary);
                }
                catch (Exception)
                {
                }
            }
        }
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
            stream = new FileStream(path, FileMode.Open, FileAccess.Read);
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
            if (stream != null)
            {
                try
                {
                    stream.Close();
                }
                catch (Exception closing)
                {
                    GameLog.Exception(closing);
                }
            }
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
            // An earlier damaged file keeps its name too.
            string aside = path + DamagedSuffix;
            for (int n = 2; File.Exists(aside) || Directory.Exists(aside); ++n)
                aside = path + DamagedSuffix + n;
            File.Move(path, aside);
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
