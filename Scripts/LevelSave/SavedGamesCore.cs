using System;
using System.Collections.Generic;
using VireoEngine;
using Debug = VireoEngine.Debug;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Holds one save postponed while saving is suspended, until the save's suspension ends.
    public abstract class PostponedSaveRunner : MonoBehaviour
    {
        public string saveName;
        public Action<string, bool> perform;

        protected abstract bool SavingSuspended { get; }

        void Update()
        {
            if (SavingSuspended)
                return;
            if (perform != null)
                perform(saveName, false);
            DestroyImmediate(gameObject);
        }
    }

    // The saved-games bookkeeping both level saves keep: the per-player index in the player
    // preferences and its damaged text kept aside, the newest-first lists trimmed to their
    // limit, removal by identity and the one postponed save per name. A save supplies its
    // keys, its entry record and how the index is written.
    static class SavedGamesCore
    {
        // The index stored under key, or null when there is none or it cannot be read. An
        // unreadable index must not cost the player every saved game: its text is kept under
        // backupKey, with a warning, before the empty index replaces it (damaged says so).
        public static AutoDictionary<string, List<TEntry>> ReadIndex<TEntry>(string key, string backupKey, string warning,
                                                                           Func<string, AutoDictionary<string, List<TEntry>>> decode,
                                                                           out bool damaged)
        {
            damaged = false;
            string text = PlayerPrefs.GetString(key);
            if (string.IsNullOrEmpty(text))
                return null;
            AutoDictionary<string, List<TEntry>> read = null;
            try
            {
                read = decode(text);
            }
            catch (Exception)
            {
                read = null;
            }
            if (read != null)
                return read;
            damaged = true;
            PlayerPrefs.SetString(backupKey, text);
            Debug.LogWarning(warning + backupKey);
            return null;
        }

        // The newest first; the oldest beyond the limit go.
        public static void Record<TEntry>(List<TEntry> games, TEntry entry, int limit)
        {
            games.Insert(0, entry);
            while (games.Count > limit)
                games.RemoveAt(games.Count - 1);
        }

        public static void Remove<TEntry>(AutoDictionary<string, List<TEntry>> table, TEntry removed) where TEntry : class
        {
            foreach (KeyValuePair<string, List<TEntry>> games in table)
            {
                int index = games.Value.FindIndex(entry => ReferenceEquals(entry, removed));
                if (index >= 0)
                {
                    games.Value.RemoveAt(index);
                    break;
                }
            }
        }

        // A save that is not urgent waits while the save defers during its suspension.
        public static void SaveOrPostpone<TRunner>(string name, bool urgent, Action<string, bool> perform, bool deferring, string lockName,
                                                   string runnerName)
            where TRunner : PostponedSaveRunner
        {
            if (!urgent && deferring)
            {
                Postpone<TRunner>(name, perform, lockName, runnerName);
                return;
            }
            perform(name, urgent);
        }

        // One runner waits per save name, none while the lock object stands.
        static void Postpone<TRunner>(string name, Action<string, bool> perform, string lockName, string runnerName)
            where TRunner : PostponedSaveRunner
        {
            if (GameObject.Find(lockName) != null)
                return;
            foreach (TRunner waiting in Object.FindObjectsOfType(typeof(TRunner)))
                if (waiting != null && waiting.saveName == name)
                    return;
            TRunner runner = new GameObject(runnerName).AddComponent<TRunner>();
            runner.saveName = name;
            runner.perform = perform;
        }
    }
}
