using System;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Remembers the state of the levels the player leaves and restores it on return.
    public static class LevelCache
    {
        public const string LevelRestoredMessage = "OnLevelRestored";
        public const string NotifierObjectName = "Level Restored Notifier";

        public static bool Saving;
        public static bool Restoring;
        static Dictionary<string, string> levels = new Dictionary<string, string>();
        static Action<GameObject, List<GameObject>> restoredCallback;

        public static Dictionary<string, string> Levels
        {
            get { return levels; }
            set { levels = value; }
        }

        public static void SaveCurrentLevel()
        {
            Saving = true;
            try
            {
                levels[Application.loadedLevelName] = LevelSerializer.CaptureLevelString();
            }
            finally
            {
                Saving = false;
            }
        }

        public static void Load(string levelName)
        {
            Load(levelName, true);
        }

        public static void Load(string levelName, bool secondOption)
        {
            if (LevelCacheTrigger.Instance != null)
                LevelCacheTrigger.Instance.CacheNow();
            string text;
            if (levels.TryGetValue(levelName, out text))
            {
                Restoring = true;
                LevelLoader loader = LevelSerializer.RestoreLevelText(text);
                loader.showGUI = secondOption;
                if (restoredCallback == null)
                    restoredCallback = (root, restored) =>
                    {
                        foreach (GameObject go in restored)
                            if (go != null)
                                go.SendMessage(LevelRestoredMessage, SendMessageOptions.DontRequireReceiver);
                    };
                loader.WhenCompleted = restoredCallback;
                return;
            }
            new GameObject(NotifierObjectName).AddComponent<LevelRestoredNotifier>();
            Application.LoadLevel(levelName);
        }
    }

    // Tells every object of a freshly loaded level that the level is back, then goes.
    public class LevelRestoredNotifier : MonoBehaviour
    {
        void Awake()
        {
            DontDestroyOnLoad(gameObject);
        }

        void OnLevelWasLoaded(int level)
        {
            foreach (GameObject go in FindObjectsOfType(typeof(GameObject)))
                if (go != null && go.activeInHierarchy)
                    go.SendMessage(LevelCache.LevelRestoredMessage, SendMessageOptions.DontRequireReceiver);
            Destroy(gameObject);
        }
    }

    // While one is in the level, leaving the level through the cache caches it first.
    public class LevelCacheTrigger : MonoBehaviour
    {
        public static LevelCacheTrigger Instance;

        void Awake()
        {
            Instance = this;
        }

        public void CacheNow()
        {
            LevelCache.SaveCurrentLevel();
        }
    }

    // Empties every player's saved games when it first runs.
    public class SavedGamesEraser : MonoBehaviour
    {
        void Start()
        {
            LevelSerializer.SavedGameTable.Clear();
            LevelSerializer.WriteSavedGames();
            DestroyImmediate(this);
        }
    }

    // Left out of the level cache's captures (but in saved games); when a restore removes the
    // objects its record lacks, this object stays while keep is set.
    public class RestoreKeeper : MonoBehaviour, IComponentStoreControl, IObjectStoreControl
    {
        public bool keep = true;

        public bool ShouldStore()
        {
            return !LevelCache.Saving;
        }

        void OnEnable()
        {
            LevelLoader.DestroyingObject += Asked;
        }

        void OnDisable()
        {
            LevelLoader.DestroyingObject -= Asked;
        }

        void Asked(GameObject go, ref bool cancel)
        {
            if (go == gameObject)
                cancel = keep;
        }
    }

    public class RestoreKeeperVariant : RestoreKeeper
    {
    }

    // While enabled, a restore destroys no existing object.
    public class RestoreAllKeeper : MonoBehaviour
    {
        void OnEnable()
        {
            LevelLoader.DestroyingObject += Keep;
        }

        void OnDisable()
        {
            LevelLoader.DestroyingObject -= Keep;
        }

        static void Keep(GameObject go, ref bool cancel)
        {
            cancel = true;
        }
    }

    // The player object that goes from level to level.
    public class PersistentPlayer : MonoBehaviour
    {
        public static PersistentPlayer Current;
        public static GameObject CurrentObject;

        void Awake()
        {
            DontDestroyOnLoad(gameObject);
            Current = this;
            CurrentObject = gameObject;
        }
    }

    // A place the player enters a level by. The one it last entered places the player when
    // its level starts again; a level's objects are new each time it loads, so an entry point
    // of the same name in the same level counts as that one.
    public class EntryPoint : MonoBehaviour
    {
        public static EntryPoint Active;
        static string activeName;
        static string activeLevel;

        public static bool IsActive(EntryPoint entry)
        {
            if (Active == entry)
                return true;
            return Active == null && entry != null && activeName != null && entry.name == activeName &&
                   Application.loadedLevelName == activeLevel;
        }

        public static void SetActive(EntryPoint entry, bool on)
        {
            if (on)
            {
                Active = entry;
                activeName = entry != null ? entry.name : null;
                activeLevel = Application.loadedLevelName;
            }
            else if (IsActive(entry))
            {
                Active = null;
                activeName = null;
                activeLevel = null;
            }
        }

        void Start()
        {
            Collider trigger = GetComponent<Collider>();
            if (trigger != null)
                trigger.isTrigger = true;
            if (IsActive(this))
            {
                SetActive(this, true);
                Place();
            }
        }

        void OnTriggerEnter(Collider other)
        {
            if (other.gameObject == PersistentPlayer.CurrentObject)
                SetActive(this, true);
        }

        public void Place()
        {
            if (PersistentPlayer.Current == null)
                return;
            Transform player = PersistentPlayer.Current.transform;
            player.position = transform.position;
            player.rotation = transform.rotation;
        }
    }
}
