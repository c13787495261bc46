using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;
using Debug = VireoEngine.Debug;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Holds one binary save postponed while saving is suspended.
    public class PendingSaveRunner : PostponedSaveRunner
    {
        protected override bool SavingSuspended { get { return LevelSerializer.SuspensionActive; } }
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
                SavedGamesCore.Remove(SavedGameTable, this);
                WriteSavedGames();
            }

            public override string ToString()
            {
                return Convert.ToBase64String(VireoSerializer.Serialize(this));
            }
        }

        // An unreadable table (after a type was renamed, say) is kept aside; a missing or an
        // unreadable one is replaced by an empty table that is written at once.
        static void ReadSavedGames()
        {
            bool damaged;
            AutoDictionary<string, List<SaveEntry>> read = SavedGamesCore.ReadIndex<SaveEntry>(
                SavedGamesKey, SavedGamesBackupKey, UnreadableSavedGamesWarning,
                text => VireoSerializer.Deserialize<AutoDictionary<string, List<SaveEntry>>>(Convert.FromBase64String(text)), out damaged);
            if (read != null)
            {
                savedGameTable = read;
                return;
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
            SavedGamesCore.SaveOrPostpone<PendingSaveRunner>(name, urgent, perform ?? new Action<string, bool>(RecordSavedGame),
                                                             SuspensionActive && SuspendPolicy == SuspendPolicy.DeferSave,
                                                             PendingSaveMarkerName, PendingSaveObjectName);
        }

        public static void RecordSavedGame(string name, bool urgent)
        {
            SaveEntry entry = MakeSaveEntry(name, urgent);
            SavedGamesCore.Record(SavedGameTable[CurrentPlayer], entry, SavedGamesLimit);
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
