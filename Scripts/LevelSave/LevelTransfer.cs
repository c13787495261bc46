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
            get { return uploads.Pending; }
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
            loader.StartCoroutine(TransferCore.RestoreTree(loader, scale => loader.Restore(0, scale), complete));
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

        public static string FilePath(string fileName)
        {
            return TransferCore.FilePath(fileName, "fileName");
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
            return TransferCore.UploadUri(url, "url");
        }

        public static void SendLevel(string url, string user, string password, Action<Exception> done)
        {
            uploads.StartOrRetry(() =>
            {
                if (done == null)
                    done = error => { };
                Uri target = UploadUri(url);
                byte[] body = VireoSerializer.BytesFromText(CaptureLevelString());
                RoutineRunner.Instance.StartCoroutine(uploads.Upload(target.AbsoluteUri, body, "text/plain; charset=utf-8", user, password, done));
            }, () => SendLevel(url, user, password, done), LevelUploadRetry);
        }

        public static void SendObjectTree(GameObject root, string url, string user, string password, Action<Exception> done)
        {
            if (done == null)
                done = error => { };
            Uri target = UploadUri(url);
            byte[] body = CaptureObjectTree(root);
            uploads.StartWhenIdle(() => RoutineRunner.Instance.StartCoroutine(uploads.Upload(target.AbsoluteUri, body, "application/octet-stream", user, password, done)),
                                  done, IdleRetry);
        }

        public static void WhenUploadsIdle(Action action)
        {
            uploads.WhenIdle(action, IdleRetry);
        }
    }
}
