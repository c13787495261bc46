using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Net;
using ScriptUtilities;
using VireoEngine;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Runs delayed actions in real time on the main thread: retries must go on while a restore
    // holds the game's time scale at 0.
    public class RealTimeDelays : MonoBehaviour
    {
        static RealTimeDelays instance;

        struct Due
        {
            public float at;
            public Action action;
        }

        readonly List<Due> waiting = new List<Due>();

        public static void Queue(Action action, float seconds)
        {
            if (instance == null)
            {
                GameObject holder = new GameObject("Real Time Delays");
                DontDestroyOnLoad(holder);
                instance = holder.AddComponent<RealTimeDelays>();
            }
            instance.waiting.Add(new Due { at = Time.realtimeSinceStartup + seconds, action = action });
        }

        void Update()
        {
            float now = Time.realtimeSinceStartup;
            List<Due> due = waiting.FindAll(d => d.at <= now);
            if (due.Count == 0)
                return;
            waiting.RemoveAll(d => d.at <= now);
            foreach (Due d in due)
                d.action();
        }
    }

    // Loading, files in the persistent data folder, and transfer to and from a web server.
    public static partial class JSONLevelSerializer
    {
        public const string PathSeparator = "/";
        public const string NoSnapshotMessage = "The text holds no saved level";
        public const string TextArgumentName = "text";
        public const float LevelUploadRetry = 0.5f;
        public const float IdleRetry = 0.4f;
        public const string BadFileNameMessage = "A save file name must not hold a path separator or \"..\": ";
        public const string InsecureUploadMessage = "Uploads go over HTTPS only (plain HTTP to this machine's loopback address for tests): ";

        static readonly UploadSlot uploads = new UploadSlot();

        // The class library's web client needs the runtime's configuration system, which an
        // embedded player does not have: uploads go through the engine's web request, which
        // answers on the main thread.
        static void InitializeTransfer()
        {
        }

        public static int PendingUploads
        {
            get { return uploads.Pending; }
        }

        public static JSONLevelLoader LoadSavedLevel(string text)
        {
            IsDeserializing = true;
            SaveGameManager.ClearCapturedIndex();
            GameObject holder = new GameObject();
            Object.DontDestroyOnLoad(holder);
            JSONLevelLoader loader = holder.AddComponent<JSONLevelLoader>();
            try
            {
                loader.Data = VireoSerializer.JSONDeserialize<LevelSnapshot>(VireoSerializer.UnescapeText(text));
                if (loader.Data == null)
                    throw new SerializerException(NoSnapshotMessage);
                Application.LoadLevel(loader.Data.name);
            }
            catch (Exception)
            {
                // Nothing will restore: the flag must not freeze the game's routines.
                IsDeserializing = false;
                Object.Destroy(holder);
                throw;
            }
            return loader;
        }

        public static void LoadObjectTree(string text) { LoadObjectTree(text, false, true, null); }
        public static void LoadObjectTree(string text, bool dontDelete) { LoadObjectTree(text, dontDelete, true, null); }
        public static void LoadObjectTree(string text, bool dontDelete, bool showGUI) { LoadObjectTree(text, dontDelete, showGUI, null); }
        public static void LoadObjectTree(string text, Action<JSONLevelLoader> onLoaded) { LoadObjectTree(text, true, false, onLoaded); }

        public static void LoadObjectTree(string text, bool dontDelete, bool showGUI, Action<JSONLevelLoader> onLoaded)
        {
            if (text == null)
                throw new ArgumentNullException(TextArgumentName);
            // Malformed text fails here, before anything is made.
            LevelSnapshot data = VireoSerializer.JSONDeserialize<LevelSnapshot>(text);
            if (data == null)
                throw new SerializerException(NoSnapshotMessage);
            JSONLevelLoader loader = new GameObject().AddComponent<JSONLevelLoader>();
            loader.showGUI = showGUI;
            loader.Data = data;
            loader.DontDelete = dontDelete;
            loader.StartCoroutine(TransferCore.RestoreTree(loader, scale => loader.Restore(0, scale), onLoaded));
        }

        // Names are joined to the persistent data folder: a separator or ".." could leave it.
        // Files are written by the core's file helper, which replaces a file only once the new
        // text is complete.
        public static string SavePath(string name)
        {
            return TransferCore.FilePath(name, "name");
        }

        public static void SaveObjectTreeToFile(string name, GameObject root)
        {
            SavePath(name);
            VireoSerializer.WriteTextToFile(SerializeObjectTree(root), name);
        }

        public static void LoadObjectTreeFromFile(string name, Action<JSONLevelLoader> onLoaded)
        {
            string text = File.ReadAllText(SavePath(name), VireoSerializer.DefaultEncoding);
            LoadObjectTree(text, onLoaded);
        }

        public static void SaveLevelToFile(string name)
        {
            SavePath(name);
            VireoSerializer.WriteTextToFile(SerializeLevel(), name);
        }

        public static void LoadLevelFromFile(string name)
        {
            string text = File.ReadAllText(SavePath(name), VireoSerializer.DefaultEncoding);
            LoadSavedLevel(text);
        }

        // Credentials travel over HTTPS, or plain HTTP to the loopback address only.
        static Uri UploadUri(string uri)
        {
            return TransferCore.UploadUri(uri, "uri");
        }

        static void StartUpload(Uri uri, string text, string userName, string password, Action<Exception> onUploaded)
        {
            RoutineRunner.Instance.StartCoroutine(uploads.Upload(uri.AbsoluteUri, VireoSerializer.BytesFromText(text), "application/json; charset=utf-8",
                                                                 userName, password, onUploaded));
        }

        public static void UploadLevel(string uri, string userName, string password, Action<Exception> onUploaded)
        {
            uploads.StartOrRetry(() =>
            {
                if (onUploaded == null)
                    onUploaded = error => { };
                Uri target = UploadUri(uri);
                string text = SerializeLevel(false);
                StartUpload(target, text, userName, password, onUploaded);
            }, () => UploadLevel(uri, userName, password, onUploaded), LevelUploadRetry);
        }

        public static void UploadObjectTree(string uri, GameObject root, string userName, string password, Action<Exception> onUploaded)
        {
            if (onUploaded == null)
                onUploaded = error => { };
            Uri target = UploadUri(uri);
            string text = SerializeObjectTree(root);
            uploads.StartWhenIdle(() => StartUpload(target, text, userName, password, onUploaded), onUploaded, IdleRetry);
        }

        public static void WhenUploadsIdle(Action action)
        {
            uploads.WhenIdle(action, IdleRetry);
        }

        public static void LoadLevelFromServer(string url, Action<string> onError)
        {
            if (onError == null)
                onError = text => { };
            RoutineRunner.Instance.StartCoroutine(Download(url, onError, text => LoadSavedLevel(text)));
        }

        public static void LoadObjectTreeFromServer(string url, Action<JSONLevelLoader> onLoaded, Action<string> onError)
        {
            if (onLoaded == null)
                onLoaded = loader => { };
            if (onError == null)
                onError = text => { };
            RoutineRunner.Instance.StartCoroutine(Download(url, onError, text => LoadObjectTree(text, onLoaded)));
        }

        static IEnumerator Download(string url, Action<string> onError, Action<string> load)
        {
            WWW request = new WWW(url);
            yield return request;
            if (!string.IsNullOrEmpty(request.error))
                onError(request.error);
            else
                load(request.text);
        }
    }
}
