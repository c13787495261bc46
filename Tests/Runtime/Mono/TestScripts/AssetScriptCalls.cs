using System;
using System.Collections;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoTests
{
    // What the asset, download and application tests ask of the script API, as a game's
    // scripts would ask it. Downloads are waited for by polling, as a frame loop would.
    public static class AssetScriptCalls
    {
        public static Object s_Kept;
        public static List<object> s_Graph;
        public static string s_LastLog;
        public static int s_LogCount;

        static bool WaitUntilDone(WWW www)
        {
            DateTime limit = DateTime.UtcNow.AddSeconds(20);
            while (!www.isDone)
                if (DateTime.UtcNow > limit)
                    return false;
            return true;
        }

        // "<hero text>|<hero as texture is null>|<text assets in the bundle>|<all>"
        public static string ReadBundle(WWW www)
        {
            AssetBundle bundle = www.assetBundle;
            if (bundle == null)
                return "no bundle: " + www.error;
            TextAsset hero = bundle.Load("HeRo", typeof(TextAsset)) as TextAsset;
            bool textureIsNull = bundle.Load("hero", typeof(Texture)) == null;
            int texts = bundle.LoadAll(typeof(TextAsset)).Length;
            int all = bundle.LoadAll().Length;
            string result = (hero != null ? hero.text : "null") + "|" + textureIsNull + "|" + texts + "|" + all;
            www.Dispose();
            return result;
        }

        public static AssetBundle BundleOf(WWW www)
        {
            return www.assetBundle;
        }

        public static bool UnloadBundle(AssetBundle bundle, bool all)
        {
            bundle.Unload(all);
            return bundle == null;
        }

        public static WWW Begin(string url)
        {
            return new WWW(url);
        }

        // Headers go only with a body.
        public static WWW PostWithHeaders(string url, string name, string value)
        {
            Hashtable headers = new Hashtable();
            headers[name] = value;
            return new WWW(url, System.Text.Encoding.UTF8.GetBytes("x"), headers);
        }

        public static WWW Post(string url, string body)
        {
            return new WWW(url, System.Text.Encoding.UTF8.GetBytes(body));
        }

        public static float Progress(WWW www) { return www.progress; }
        public static bool IsDone(WWW www) { return www.isDone; }

        // "<error or none>|<text>|<byte count>"
        public static string Finish(WWW www)
        {
            if (!WaitUntilDone(www))
                return "timed out";
            return (www.error ?? "none") + "|" + www.text + "|" + www.bytes.Length;
        }

        // The downloaded image's size and first pixel, read back through a texture.
        public static string FinishTexture(WWW www)
        {
            if (!WaitUntilDone(www))
                return "timed out";
            Texture2D texture = www.texture;
            Color first = texture.GetPixels()[0];
            return texture.width + "x" + texture.height + "|" + (int)(first.r * 255 + 0.5f) + "," + (int)(first.g * 255 + 0.5f) + "," +
                   (int)(first.b * 255 + 0.5f);
        }

        public static string ResponseHeader(WWW www, string name)
        {
            WaitUntilDone(www);
            string value;
            return www.responseHeaders.TryGetValue(name.ToUpperInvariant(), out value) ? value : null;
        }

        public static string DisposedMessage(string url)
        {
            WWW www = new WWW(url);
            www.Dispose();
            try
            {
                bool done = www.isDone;
                return "no exception: " + done;
            }
            catch (NullReferenceException e)
            {
                return e.Message;
            }
        }

        // "<timeout before>|<error or none>" of a download started under a timeout of that
        // many milliseconds, which is put back at once.
        public static string FinishWithTimeout(string url, int milliseconds)
        {
            float before = WWW.inactivityTimeout;
            WWW.inactivityTimeout = milliseconds / 1000f;
            WWW www = new WWW(url);
            WWW.inactivityTimeout = before;
            string result = before + "|" + (WaitUntilDone(www) ? (www.error ?? "none") : "timed out");
            www.Dispose();
            return result;
        }

        public static WWW BeginCached(string url, int version)
        {
            return WWW.LoadFromCacheOrDownload(url, version);
        }

        // "<bundle is null>|<progress>|<bytes is null>"
        public static string ReadCached(WWW www)
        {
            AssetBundle bundle = www.assetBundle;
            string result = (bundle == null) + "|" + www.progress + "|" + (www.bytes == null);
            if (bundle != null)
                bundle.Unload(true);
            www.Dispose();
            return result;
        }

        public static bool IsVersionCached(string url, int version)
        {
            return Caching.IsVersionCached(url, version);
        }

        // The name of what the path loads as a text asset (or as a texture), or "null".
        public static string LoadResourceName(string path, bool asTexture)
        {
            Object found = Resources.Load(path, asTexture ? typeof(Texture) : typeof(TextAsset));
            return found != null ? found.name : "null";
        }

        public static string LoadResourceWithNullType(string path)
        {
            try
            {
                Resources.Load(path, null);
                return "no exception";
            }
            catch (NullReferenceException e)
            {
                return e.Message;
            }
        }

        public static string LoadAllNames(string folder)
        {
            List<string> names = new List<string>();
            foreach (Object found in Resources.LoadAll(folder, typeof(TextAsset)))
                names.Add(found.name);
            return string.Join(",", names.ToArray());
        }

        public static string TextOf(TextAsset asset) { return asset.text; }
        public static int ByteCountOf(TextAsset asset) { return asset.bytes.Length; }

        public static void Keep(Object asset) { s_Kept = asset; }

        // Reachable from a static only through an ordinary object and a list.
        public static void KeepDeep(Object asset)
        {
            s_Graph = new List<object>();
            s_Graph.Add(new Holder { held = new Object[] { asset } });
        }

        public static void ForgetAll()
        {
            s_Kept = null;
            s_Graph = null;
        }

        class Holder
        {
            public Object[] held;
        }

        public static void SetHeld(AssetHolder holder, Object asset) { holder.held = asset; }

        public static AsyncOperation UnloadUnused()
        {
            return Resources.UnloadUnusedAssets();
        }

        public static string OperationState(AsyncOperation operation)
        {
            return operation.isDone + "|" + operation.progress;
        }

        public static AssetBundle CreatedBundle(AssetBundleCreateRequest request, bool skipChecks)
        {
            if (skipChecks)
                request.DisableCompatibilityChecks();
            return request.assetBundle;
        }

        // Application

        public static AsyncOperation LoadLevelAsyncByName(string name) { return Application.LoadLevelAsync(name); }
        public static AsyncOperation LoadLevelAsyncByIndex(int index) { return Application.LoadLevelAsync(index); }
        public static void LoadLevelByName(string name) { Application.LoadLevel(name); }

        public static string LevelState()
        {
            return Application.loadedLevel + "|" + Application.loadedLevelName + "|" + Application.levelCount + "|" + Application.isLoadingLevel;
        }

        public static string StreamProgress()
        {
            return Application.GetStreamProgressForLevel(-1) + "|" + Application.GetStreamProgressForLevel(0) + "|" +
                   Application.GetStreamProgressForLevel(Application.levelCount) + "|" + Application.GetStreamProgressForLevel("anything") + "|" +
                   Application.CanStreamedLevelBeLoaded(0) + "|" + Application.CanStreamedLevelBeLoaded(Application.levelCount);
        }

        public static string Paths()
        {
            return Application.dataPath + "|" + Application.streamingAssetsPath + "|" + Application.persistentDataPath + "|" +
                   Application.temporaryCachePath;
        }

        public static string Versions()
        {
            return Application.vireoVersion + "|" + Application.GetNumericVireoVersion("1.6.0") + "|" +
                   Application.platform + "|" + (int)Application.platform + "|" + Application.isPlayer + "|" + Application.isEditor;
        }

        public static void Listen(bool threaded)
        {
            s_LastLog = null;
            s_LogCount = 0;
            Application.LogCallback callback = delegate(string condition, string stackTrace, LogType type) {
                s_LastLog = type + ":" + condition;
                ++s_LogCount;
            };
            if (threaded)
                Application.RegisterLogCallbackThreaded(callback);
            else
                Application.RegisterLogCallback(callback);
        }

        public static void StopListening() { Application.RegisterLogCallback(null); }
        public static string LastLog() { return s_LastLog + "#" + s_LogCount; }

        public static void LogWarning(string text) { Debug.LogWarning(text); }

        public static void ExternalEval(string script) { Application.ExternalEval(script); }
        public static void OpenURL(string url) { Application.OpenURL(url); }
    }

    public class AssetHolder : MonoBehaviour
    {
        public Object held;
        public static string s_Fetched;

        public IEnumerator Fetch(string url)
        {
            s_Fetched = null;
            WWW www = new WWW(url);
            yield return www;
            s_Fetched = www.isDone + ":" + www.text;
        }

        public static void StartFetch(AssetHolder holder, string url)
        {
            holder.StartCoroutine(holder.Fetch(url));
        }

        public static string Fetched() { return s_Fetched ?? "<waiting>"; }
    }
}
