using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;
using Debug = VireoEngine.Debug;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Holds one binary save postponed while saving is suspended.
    public class PendingSaveRunner : MonoBehaviour
    {
        public string saveName;
        public Action<string, bool> perform;

        void Update()
        {
            if (LevelSerializer.SuspensionActive)
                return;
            if (perform != null)
                perform(saveName, false);
            DestroyImmediate(gameObject);
        }
    }

    // Saved games per player, the resume point and deferred saving.
    public static partial class LevelSerializer
    {
        public const string ResumePointName = "Resume Point";
        public const string PendingSaveMarkerName = "Pending Save Lock";
        public const string PendingSaveObjectName = "Pending Save";
        public const string SaveEntryFormat = "{0} - {1} - {2:yyyy-MM-dd HH:mm:ss}";

        public class SaveEntry
        {
            public string Content;
            public string LevelName;
            public string Title;
            public DateTime Created;

            public SaveEntry()
            {
            }

            public SaveEntry(string text)
            {
                VireoSerializer.RefillFrom(Convert.FromBase64String(text), this);
            }

            public string DisplayText
            {
                get { return string.Format(CultureInfo.InvariantCulture, SaveEntryFormat, Title, LevelName, Created); }
            }

            public LevelLoader Restore()
            {
                return RestoreLevelText(Content);
            }

            public void Remove()
            {
                foreach (KeyValuePair<string, List<SaveEntry>> games in SavedGameTable)
                {
                    int index = games.Value.FindIndex(entry => ReferenceEquals(entry, this));
                    if (index >= 0)
                    {
                        games.Value.RemoveAt(index);
                        break;
                    }
                }
                WriteSavedGames();
            }

            public override string ToString()
            {
                return Convert.ToBase64String(VireoSerializer.Serialize(this));
            }
        }

        // An unreadable table (after a type was renamed, say) must not cost the player every
        // saved game: its text is kept under a backup key before the empty table replaces it.
        static void ReadSavedGames()
        {
            string text = PlayerPrefs.GetString(SavedGamesKey);
            AutoDictionary<string, List<SaveEntry>> read = null;
            if (!string.IsNullOrEmpty(text))
            {
                try
                {
                    read = VireoSerializer.Deserialize<AutoDictionary<string, List<SaveEntry>>>(Convert.FromBase64String(text));
                }
                catch (Exception)
                {
                    read = null;
                }
            }
            if (read != null)
            {
                savedGameTable = read;
                return;
            }
            if (!string.IsNullOrEmpty(text))
            {
                PlayerPrefs.SetString(SavedGamesBackupKey, text);
                Debug.LogWarning(UnreadableSavedGamesWarning + SavedGamesBackupKey);
            }
            savedGameTable = new AutoDictionary<string, List<SaveEntry>>();
            WriteSavedGames();
        }

        static string ResumeKey { get { return CurrentPlayer + ResumePointKeySuffix; } }

        public static SaveEntry MakeSaveEntry(string name, bool urgent)
        {
            SaveEntry entry = new SaveEntry();
            entry.Title = name;
            entry.Created = DateTime.Now;
            entry.LevelName = Application.loadedLevelName;
            entry.Content = CaptureLevel(urgent);
            return entry;
        }

        public static void SaveNamed(string name)
        {
            SaveNamedWith(name, false, null);
        }

        // While suspended with the deferring policy, one runner waits per save name.
        public static void SaveNamedWith(string name, bool urgent, Action<string, bool> perform)
        {
            if (perform == null)
                perform = RecordSavedGame;
            if (!urgent && SuspensionActive && SuspendPolicy == SuspendPolicy.DeferSave)
            {
                if (GameObject.Find(PendingSaveMarkerName) != null)
                    return;
                foreach (PendingSaveRunner waiting in Object.FindObjectsOfType(typeof(PendingSaveRunner)))
                    if (waiting != null && waiting.saveName == name)
                        return;
                PendingSaveRunner runner = new GameObject(PendingSaveObjectName).AddComponent<PendingSaveRunner>();
                runner.saveName = name;
                runner.perform = perform;
                return;
            }
            perform(name, urgent);
        }

        public static void RecordSavedGame(string name, bool urgent)
        {
            SaveEntry entry = MakeSaveEntry(name, urgent);
            List<SaveEntry> games = SavedGameTable[CurrentPlayer];
            games.Insert(0, entry);
            while (games.Count > SavedGamesLimit)
                games.RemoveAt(games.Count - 1);
            WriteSavedGames();
            WriteResumeEntry(entry);
            saveRecorded();
        }

        public static void WriteSavedGames()
        {
            PlayerPrefs.SetString(SavedGamesKey, Convert.ToBase64String(VireoSerializer.Serialize(SavedGameTable)));
            PlayerPrefs.Save();
        }

        static void WriteResumeEntry(SaveEntry entry)
        {
            PlayerPrefs.SetString(ResumeKey, entry.ToString());
            PlayerPrefs.Save();
        }

        public static bool HasResumePoint
        {
            get { return !string.IsNullOrEmpty(PlayerPrefs.GetString(ResumeKey)); }
        }

        public static void SaveResumePoint()
        {
            SaveNamedWith(ResumePointName, false, WriteResumePoint);
        }

        public static void WriteResumePoint(string name, bool urgent)
        {
            WriteResumeEntry(MakeSaveEntry(name, urgent));
        }

        public static LevelLoader ResumeLast()
        {
            string text = PlayerPrefs.GetString(ResumeKey);
            if (string.IsNullOrEmpty(text))
                return null;
            return new SaveEntry(text).Restore();
        }
    }
}
