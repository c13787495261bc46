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
// setters (which mark it dirty) and written by Save. A save goes to a temporary file renamed
// over the old one, so a failed or cut-off write keeps the previous settings; a file that
// cannot be read is kept aside under another name before anything replaces it.
public static class GameSettings
{
    static readonly string fileName;
    const string PathSeparator = "/";
    const string TemporarySuffix = ".tmp";
    const string DamagedSuffix = ".damaged";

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
                stream = new FileStream(path, FileMode.Open, FileAccess.Read);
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
            // An earlier damaged file keeps its name too.
            string aside = path + DamagedSuffix;
            for (int n = 2; File.Exists(aside) || Directory.Exists(aside); ++n)
                aside = path + DamagedSuffix + n;
            File.Move(path, aside);
            GameLog.Error("The damaged settings file is kept as " + aside);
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
        FileStream stream = null;
        string temporary = null;
        try
        {
            string folder = Application.persistentDataPath;
            if (!Directory.Exists(folder))
                Directory.CreateDirectory(folder);
            string path = FilePath;
            temporary = path + TemporarySuffix;
            GameLog.Info("Saving the settings to " + path);
            stream = new FileStream(temporary, FileMode.Create, FileAccess.Write);
            Serialization.VireoSerializer.Serialize(data, stream);
            stream.Flush();
            stream.Close();
            stream = null;
            if (File.Exists(path))
                File.Replace(temporary, path, null);
            else
                File.Move(temporary, path);
            temporary = null;
            dirty = false;
            GameLog.Info("The settings are saved");
        }
        catch (Exception failure)
        {
            GameLog.Error("The settings could not be saved");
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
}
