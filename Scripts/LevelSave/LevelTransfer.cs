using System;
using System.Collections;
using System.IO;
using System.Net;
using ScriptUtilities;
using VireoEngine;
using Debug = VireoEngine.Debug;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Loading binary captures from memory, text, files and web addresses, and uploading them.
    public static partial class LevelSerializer
    {
        public const string PathSeparator = "/";
        public const string InvalidLoadDataMessage = "Load data must be a byte array or a capture text";
        public const string NoRecordMessage = "The data holds no saved level";
        public const string FetchFailedMessage = "The download of a saved level failed: ";
        public const float LevelUploadRetry = 0.5f;
        public const float IdleRetry = 0.4f;

        public static int PendingUploads
        {
            get
            {
                lock (uploadLock)
                    return pendingUploads;
            }
        }

        static void UploadCompleted(Exception error, Action<Exception> done)
        {
            lock (uploadLock)
                --pendingUploads;
            Loom.QueueAction(() => done(error));
        }

        // A byte array as it is; a text with the marker is Base64 after it; any other text is
        // the compressed form.
        static byte[] BytesOfLoadData(object data)
        {
            byte[] bytes = data as byte[];
            if (bytes != null)
                return bytes;
            string text = data as string;
            if (text == null)
                throw new ArgumentException(InvalidLoadDataMessage, "data");
            if (text.StartsWith(UncompressedMarker, StringComparison.Ordinal))
                return Convert.FromBase64String(text.Substring(UncompressedMarker.Length));
            bytes = CompressionHelper.Decompress(text);
            if (bytes == null)
                throw new ArgumentException(InvalidLoadDataMessage, "data");
            return bytes;
        }

        static LevelRecord RecordOf(object data)
        {
            EnsureInitialized();
            LevelRecord record = VireoSerializer.Deserialize<LevelRecord>(BytesOfLoadData(data));
            if (record == null)
                throw new SerializerException(NoRecordMessage);
            return record;
        }

        public static void LoadFromData(object data) { LoadFromData(data, false, true, null); }
        public static void LoadFromData(object data, bool keepExisting) { LoadFromData(data, keepExisting, true, null); }
        public static void LoadFromData(object data, bool keepExisting, bool secondOption) { LoadFromData(data, keepExisting, secondOption, null); }

        public static void LoadFromData(object data, Action<LevelLoader> complete)
        {
            LoadFromData(data, true, false, complete ?? (loader => { }));
        }

        public static void LoadFromData(object data, bool keepExisting, bool secondOption, Action<LevelLoader> complete)
        {
            // Malformed data fails here, before anything is made.
            LevelRecord record = RecordOf(data);
            LevelLoader loader = new GameObject().AddComponent<LevelLoader>();
            loader.showGUI = secondOption;
            loader.Data = record;
            loader.DontDelete = keepExisting;
            loader.StartCoroutine(RestoreTree(loader, complete));
        }

        static IEnumerator RestoreTree(LevelLoader loader, Action<LevelLoader> complete)
        {
            yield return loader.StartCoroutine(loader.Restore(0, Time.timeScale));
            if (complete != null)
                complete(loader);
        }

        public static LevelLoader RestoreLevelText(string data)
        {
            IsRestoring = true;
            GameObject holder = null;
            try
            {
                LevelRecord record = RecordOf(data);
                SaveGameManager.ClearCapturedIndex();
                holder = new GameObject();
                Object.DontDestroyOnLoad(holder);
                LevelLoader loader = holder.AddComponent<LevelLoader>();
                loader.Data = record;
                Application.LoadLevel(record.LevelName);
                return loader;
            }
            catch (Exception)
            {
                // Nothing will restore: the flag must not freeze the game's routines.
                IsRestoring = false;
                if (holder != null)
                    Object.Destroy(holder);
                throw;
            }
        }

        // Names are joined to the persistent data folder: a separator or ".." could leave it.
        public static string FilePath(string fileName)
        {
            if (string.IsNullOrEmpty(fileName) || fileName.IndexOf('/') >= 0 || fileName.IndexOf('\\') >= 0 || fileName.Contains("..") ||
                fileName.IndexOf('\0') >= 0)
                throw new ArgumentException(JSONLevelSerializer.BadFileNameMessage + fileName, "fileName");
            return Application.persistentDataPath + PathSeparator + fileName;
        }

        public static void WriteObjectTreeFile(string fileName, GameObject root)
        {
            FilePath(fileName);
            VireoSerializer.WriteBytesToFile(CaptureObjectTree(root), fileName);
        }

        public static void ReadObjectTreeFile(string fileName, Action<LevelLoader> complete)
        {
            LoadFromData(File.ReadAllBytes(FilePath(fileName)), complete);
        }

        public static void WriteLevelFile(string fileName)
        {
            FilePath(fileName);
            VireoSerializer.WriteTextToFile(CaptureLevelString(), fileName);
        }

        public static LevelLoader ReadLevelFile(string fileName)
        {
            return RestoreLevelText(File.ReadAllText(FilePath(fileName), VireoSerializer.DefaultEncoding));
        }

        // Web transfers.

        public static void FetchData(string url, Action<LevelLoader> complete)
        {
            RoutineRunner.Instance.StartCoroutine(Download(url, request => LoadFromData(request.bytes, complete)));
        }

        public static void FetchLevel(string url)
        {
            RoutineRunner.Instance.StartCoroutine(Download(url, request => RestoreLevelText(request.text)));
        }

        // A failed request's body is an error page, not a saved level: it is logged, never loaded.
        static IEnumerator Download(string url, Action<WWW> load)
        {
            WWW request = new WWW(url);
            yield return request;
            if (!string.IsNullOrEmpty(request.error))
            {
                Debug.LogWarning(FetchFailedMessage + request.error);
                yield break;
            }
            load(request);
        }

        // Credentials travel over HTTPS, or plain HTTP to the loopback address only.
        static Uri UploadUri(string url)
        {
            Uri made = new Uri(url);
            if (made.Scheme == Uri.UriSchemeHttps || (made.Scheme == Uri.UriSchemeHttp && made.IsLoopback))
                return made;
            throw new ArgumentException(JSONLevelSerializer.InsecureUploadMessage + made.Scheme, "url");
        }

        static bool Challenged(WWW request)
        {
            string challenge;
            return request.responseHeaders.TryGetValue("WWW-AUTHENTICATE", out challenge) &&
                   challenge.StartsWith("Basic", StringComparison.OrdinalIgnoreCase);
        }

        // The credentials go only in answer to the server's challenge.
        static IEnumerator Upload(string url, byte[] body, string contentType, string user, string password, Action<Exception> done)
        {
            Hashtable headers = new Hashtable();
            headers["Content-Type"] = contentType;
            WWW request = new WWW(url, body, headers);
            yield return request;
            if (!string.IsNullOrEmpty(request.error) && !string.IsNullOrEmpty(user) && Challenged(request))
            {
                string pair = user + ":" + (password ?? string.Empty);
                headers["Authorization"] = "Basic " + Convert.ToBase64String(VireoSerializer.BytesFromText(pair));
                request = new WWW(url, body, headers);
                yield return request;
            }
            UploadCompleted(string.IsNullOrEmpty(request.error) ? null : new WebException(request.error), done);
        }

        public static void SendLevel(string url, string user, string password, Action<Exception> done)
        {
            lock (uploadLock)
            {
                if (pendingUploads > 0)
                {
                    RealTimeDelays.Queue(() => SendLevel(url, user, password, done), LevelUploadRetry);
                    return;
                }
                ++pendingUploads;
                try
                {
                    if (done == null)
                        done = error => { };
                    Uri target = UploadUri(url);
                    byte[] body = VireoSerializer.BytesFromText(CaptureLevelString());
                    RoutineRunner.Instance.StartCoroutine(Upload(target.AbsoluteUri, body, "text/plain; charset=utf-8", user, password, done));
                }
                catch (Exception)
                {
                    // Nothing was started: the slot is free again.
                    --pendingUploads;
                    throw;
                }
            }
        }

        public static void SendObjectTree(GameObject root, string url, string user, string password, Action<Exception> done)
        {
            if (done == null)
                done = error => { };
            Uri target = UploadUri(url);
            byte[] body = CaptureObjectTree(root);
            WhenUploadsIdle(() =>
            {
                ++pendingUploads;
                try
                {
                    RoutineRunner.Instance.StartCoroutine(Upload(target.AbsoluteUri, body, "application/octet-stream", user, password, done));
                }
                catch (Exception error)
                {
                    --pendingUploads;
                    done(error);
                }
            });
        }

        public static void WhenUploadsIdle(Action action)
        {
            lock (uploadLock)
            {
                if (pendingUploads > 0)
                    RealTimeDelays.Queue(() => WhenUploadsIdle(action), IdleRetry);
                else
                    action();
            }
        }
    }
}
