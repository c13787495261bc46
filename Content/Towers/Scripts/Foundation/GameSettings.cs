using System;
using System.IO;
using VireoEngine;

// The player's device-wide choices, written by the object-graph serializer.
[Serializable]
public class SettingsData
{
    public string Language = string.Empty;
    public bool MusicEnabled = true;
    public bool SoundEnabled = true;
    public int QualityLevel = 0;
}

// The settings record in the persistent data folder: loaded on first use, changed through the
// setters (which mark it dirty) and written by Save, through the steps every save file takes
// (SaveFile): a failed or cut-off write keeps the previous settings, and a file that cannot be
// read, or is too large to be settings, is kept aside under another name before anything
// replaces it.
public static class GameSettings
{
    static readonly string fileName;
    const string PathSeparator = "/";
    // Far above the few dozen bytes of the record, which holds one short language code.
    const long MaxFileBytes = 64 * 1024;

    static SettingsData data;
    static bool loaded;
    static bool dirty;

    static GameSettings()
    {
        fileName = "settings.dat";
        Load();
    }

    static string FilePath { get { return Application.persistentDataPath + PathSeparator + fileName; } }

    public static string Language
    {
        get { return data.Language; }
        set
        {
            if (value == data.Language)
                return;
            TextTable.SetLanguage(value);
            data.Language = TextTable.Language;
            dirty = true;
        }
    }

    public static bool MusicEnabled
    {
        get { return data.MusicEnabled; }
        set
        {
            if (value != data.MusicEnabled)
            {
                data.MusicEnabled = value;
                dirty = true;
            }
        }
    }

    public static bool SoundEnabled
    {
        get { return data.SoundEnabled; }
        set
        {
            if (value != data.SoundEnabled)
            {
                data.SoundEnabled = value;
                dirty = true;
            }
        }
    }

    public static int QualityLevel
    {
        get { return data.QualityLevel; }
        set
        {
            if (value != data.QualityLevel)
            {
                data.QualityLevel = value;
                dirty = true;
            }
        }
    }

    public static bool IsDirty { get { return dirty; } }

    // The interstitial locations are cached before any advertising request.
    public static void PrepareAds()
    {
        Advertising.CacheInterstitial();
    }

    public static void Load()
    {
        if (loaded)
            return;
        string path = FilePath;
        if (File.Exists(path))
        {
            bool damaged = false;
            FileStream stream = null;
            try
            {
                GameLog.Info("Loading the settings from " + path);
                stream = SaveFile.OpenForReading(path, MaxFileBytes);
                SettingsData read = Serialization.VireoSerializer.Deserialize(stream) as SettingsData;
                if (read == null)
                    throw new InvalidDataException("The settings file holds no settings record");
                if (read.Language == null)
                    read.Language = string.Empty;
                data = read;
                loaded = true;
                GameLog.Info("The settings are loaded");
            }
            catch (Exception failure)
            {
                GameLog.Error("The settings could not be read");
                GameLog.Exception(failure);
                data = new SettingsData();
                damaged = true;
            }
            finally
            {
                SaveFile.Close(stream);
            }
            if (damaged)
                KeepAside(path);
        }
        else
            data = new SettingsData();
        TextTable.SetLanguage(data.Language);
    }

    // Moves an unreadable settings file out of the way, so that the next save does not
    // destroy what may still be recovered from it.
    static void KeepAside(string path)
    {
        try
        {
            GameLog.Error("The damaged settings file is kept as " + SaveFile.KeepAside(path));
        }
        catch (Exception failure)
        {
            GameLog.Error("The damaged settings file could not be kept aside: " + failure.Message);
        }
    }

    public static void Save()
    {
        if (data == null || !dirty)
            return;
        if (SaveFile.Write(FilePath, "the settings", delegate(Stream stream) { Serialization.VireoSerializer.Serialize(data, stream); }))
        {
            dirty = false;
            GameLog.Info("The settings are saved");
        }
    }
}
