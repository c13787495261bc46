using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;
using Debug = VireoEngine.Debug;
using Object = VireoEngine.Object;

namespace Serialization
{
    public enum SuspendedSaveMode
    {
        DeferSave = 0,
        UseSuspendSnapshot = 1,
    }

    public class SaveWhileSuspendedException : Exception
    {
        public const string Prefix = "The level cannot be saved while serialization is suspended (depth ";
        public const string Suffix = ")";

        public SaveWhileSuspendedException(int depth)
            : base(Prefix + depth.ToString(CultureInfo.InvariantCulture) + Suffix)
        {
        }
    }

    // Holds one save postponed while serialization is suspended.
    public class DeferredSaveRunner : PostponedSaveRunner
    {
        protected override bool SavingSuspended { get { return JSONLevelSerializer.IsSuspended; } }
    }

    // Saved games per player, the resume point and the suspension of saving.
    public static partial class JSONLevelSerializer
    {
        public const string IndexKey = "_Save_Game_Index_";
        public const string IndexBackupKey = "_Save_Game_Index_Unreadable_";
        public const string UnreadableIndexWarning = "The saved games could not be read; their text is kept under ";
        public const string ResumeSuffix = "_Resume_Point_";
        public const string CheckpointName = "Checkpoint";
        public const string SuspensionSnapshotName = "Suspended";
        public const string CaptionFormat = "{0} - {1} - {2:yyyy-MM-dd HH:mm:ss}";
        public const string DeferredSaveLockName = "Deferred Save Lock";
        public const string DeferredSaveName = "Deferred Save";
        public const string ResetMessage = "OnRestored";

        public class SaveEntry
        {
            public string data;
            public string level;
            public string name;
            public DateTime when;

            public string Caption
            {
                get { return string.Format(CultureInfo.InvariantCulture, CaptionFormat, name, level, when); }
            }

            public void Load()
            {
                LoadSavedLevel(data);
            }

            public void Delete()
            {
                SavedGamesCore.Remove(SavedGames, this);
                SaveIndex();
            }

            public override string ToString()
            {
                return VireoSerializer.JSONSerialize(this);
            }
        }

        public static string PlayerName = string.Empty;
        public static int MaxGames = 20;
        public static AutoDictionary<string, List<SaveEntry>> SavedGames = new AutoDictionary<string, List<SaveEntry>>();
        public static SuspendedSaveMode SuspendedMode = SuspendedSaveMode.UseSuspendSnapshot;
        public static bool StoreSuspendSnapshot = true;
        static int suspensionDepth;
        static SaveEntry suspensionSnapshot;

        static Action resetting = () => { };
        static Action gameSaved = () => { };
        static Action suspendingSerialization = () => { };
        static Action resumingSerialization = () => { };

        public static event Action Resetting { add { resetting += value; } remove { resetting -= value; } }
        public static event Action GameSaved { add { gameSaved += value; } remove { gameSaved -= value; } }
        public static event Action SuspendingSerialization { add { suspendingSerialization += value; } remove { suspendingSerialization -= value; } }
        public static event Action ResumingSerialization { add { resumingSerialization += value; } remove { resumingSerialization -= value; } }

        // An unreadable index (cut, damaged, not a table of saved games) is kept aside and the
        // empty index that replaces it is written; a missing one is not written until a save.
        static void InitializeSavedGames()
        {
            bool damaged;
            AutoDictionary<string, List<SaveEntry>> read = SavedGamesCore.ReadIndex<SaveEntry>(
                IndexKey, IndexBackupKey, UnreadableIndexWarning,
                text => VireoSerializer.JSONDeserialize<AutoDictionary<string, List<SaveEntry>>>(text), out damaged);
            if (read != null)
            {
                SavedGames = read;
                return;
            }
            SavedGames = new AutoDictionary<string, List<SaveEntry>>();
            if (damaged)
                SaveIndex();
        }

        static string ResumeKey { get { return PlayerName + ResumeSuffix; } }

        public static SaveEntry CreateSaveEntry(string name, bool urgent)
        {
            SaveEntry entry = new SaveEntry();
            entry.name = name;
            entry.when = DateTime.Now;
            entry.level = Application.loadedLevelName;
            entry.data = SerializeLevel(urgent);
            return entry;
        }

        public static void SaveGame(string name)
        {
            SaveGame(name, false, null);
        }

        // While suspended in the deferring mode, one runner waits per save name.
        public static void SaveGame(string name, bool urgent, Action<string, bool> perform)
        {
            SavedGamesCore.SaveOrPostpone<DeferredSaveRunner>(name, urgent, perform ?? new Action<string, bool>(PerformSave),
                                                              IsSuspended && SuspendedMode == SuspendedSaveMode.DeferSave,
                                                              DeferredSaveLockName, DeferredSaveName);
        }

        static void PerformSave(string name, bool urgent)
        {
            SaveEntry entry = CreateSaveEntry(name, urgent);
            SavedGamesCore.Record(SavedGames[PlayerName], entry, MaxGames);
            SaveIndex();
            PlayerPrefs.SetString(ResumeKey, VireoSerializer.JSONSerialize(entry));
            PlayerPrefs.Save();
            gameSaved();
        }

        public static void Checkpoint()
        {
            SaveGame(CheckpointName, false, (name, urgent) =>
            {
                PlayerPrefs.SetString(ResumeKey, VireoSerializer.JSONSerialize(CreateSaveEntry(name, urgent)));
                PlayerPrefs.Save();
            });
        }

        public static bool CanResume
        {
            get { return !string.IsNullOrEmpty(PlayerPrefs.GetString(ResumeKey)); }
        }

        public static void Resume()
        {
            string text = PlayerPrefs.GetString(ResumeKey);
            if (string.IsNullOrEmpty(text))
                return;
            SaveEntry entry = VireoSerializer.JSONDeserialize<SaveEntry>(text);
            if (entry != null)
                entry.Load();
        }

        public static void SaveIndex()
        {
            PlayerPrefs.SetString(IndexKey, VireoSerializer.JSONSerialize(SavedGames));
            PlayerPrefs.Save();
        }

        public static bool IsSuspended { get { return suspensionDepth > 0; } }
        public static int SuspensionDepth { get { return suspensionDepth; } }

        public static void SuspendSerialization()
        {
            if (suspensionDepth == 0)
            {
                suspendingSerialization();
                if (SuspendedMode == SuspendedSaveMode.UseSuspendSnapshot)
                {
                    suspensionSnapshot = CreateSaveEntry(SuspensionSnapshotName, true);
                    if (StoreSuspendSnapshot)
                    {
                        PlayerPrefs.SetString(ResumeKey, VireoSerializer.JSONSerialize(suspensionSnapshot));
                        PlayerPrefs.Save();
                    }
                }
            }
            ++suspensionDepth;
        }

        public static void ResumeSerialization()
        {
            if (--suspensionDepth == 0)
                resumingSerialization();
        }

        static string SuspendedLevelData()
        {
            if (SuspendedMode == SuspendedSaveMode.UseSuspendSnapshot && suspensionSnapshot != null)
                return suspensionSnapshot.data;
            throw new SaveWhileSuspendedException(suspensionDepth);
        }

        public static void BroadcastReset()
        {
            suspensionDepth = 0;
            resetting();
            foreach (GameObject go in Object.FindObjectsOfType(typeof(GameObject)))
                go.SendMessage(ResetMessage, SendMessageOptions.DontRequireReceiver);
        }
    }
}
