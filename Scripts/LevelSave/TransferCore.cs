using System;
using System.Collections;
using System.Net;
using ScriptUtilities;
using VireoEngine;

namespace Serialization
{
    // What both level saves do the same way around their files and uploads: the file-name rule,
    // the upload address rule, the restore of a loaded object tree, and one upload at a time
    // with its credentials sent only when the server asks. Each save keeps one slot of its own.
    sealed class UploadSlot
    {
        readonly object guard = new object();
        int pending;

        public int Pending
        {
            get
            {
                lock (guard)
                    return pending;
            }
        }

        // Starts at once when no upload of this save is running, else tries again after
        // retrySeconds; a start that throws frees the slot and the error goes to the caller.
        public void StartOrRetry(Action start, Action retry, float retrySeconds)
        {
            lock (guard)
            {
                if (pending > 0)
                {
                    RealTimeDelays.Queue(retry, retrySeconds);
                    return;
                }
                ++pending;
                try
                {
                    start();
                }
                catch (Exception)
                {
                    // Nothing was started: the slot is free again.
                    --pending;
                    throw;
                }
            }
        }

        // Starts once the running uploads are done; a start that throws frees the slot and the
        // error goes to the upload's callback.
        public void StartWhenIdle(Action start, Action<Exception> done, float idleRetry)
        {
            WhenIdle(() =>
            {
                ++pending;
                try
                {
                    start();
                }
                catch (Exception error)
                {
                    --pending;
                    done(error);
                }
            }, idleRetry);
        }

        public void WhenIdle(Action action, float idleRetry)
        {
            lock (guard)
            {
                if (pending > 0)
                    RealTimeDelays.Queue(() => WhenIdle(action, idleRetry), idleRetry);
                else
                    action();
            }
        }

        void Completed(Exception error, Action<Exception> done)
        {
            lock (guard)
                --pending;
            Loom.QueueAction(() => done(error));
        }

        static bool Challenged(WWW request)
        {
            string challenge;
            return request.responseHeaders.TryGetValue("WWW-AUTHENTICATE", out challenge) &&
                   challenge.StartsWith("Basic", StringComparison.OrdinalIgnoreCase);
        }

        // The credentials go only in answer to the server's challenge.
        public IEnumerator Upload(string url, byte[] body, string contentType, string user, string password, Action<Exception> done)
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
            Completed(string.IsNullOrEmpty(request.error) ? null : new WebException(request.error), done);
        }
    }

    static class TransferCore
    {
        // Names are joined to the persistent data folder: a separator or ".." could leave it.
        public static string FilePath(string name, string argumentName)
        {
            if (string.IsNullOrEmpty(name) || name.IndexOf('/') >= 0 || name.IndexOf('\\') >= 0 || name.Contains("..") ||
                name.IndexOf('\0') >= 0)
                throw new ArgumentException(JSONLevelSerializer.BadFileNameMessage + name, argumentName);
            return Application.persistentDataPath + JSONLevelSerializer.PathSeparator + name;
        }

        // HTTPS, or plain HTTP to this machine's loopback address.
        public static Uri UploadUri(string address, string argumentName)
        {
            Uri made = new Uri(address);
            if (made.Scheme == Uri.UriSchemeHttps || (made.Scheme == Uri.UriSchemeHttp && made.IsLoopback))
                return made;
            throw new ArgumentException(JSONLevelSerializer.InsecureUploadMessage + made.Scheme, argumentName);
        }

        // The restore of a loaded tree runs in the running level's time; the callback follows it.
        public static IEnumerator RestoreTree<TLoader>(TLoader loader, Func<float, IEnumerator> restore, Action<TLoader> onLoaded)
            where TLoader : MonoBehaviour
        {
            yield return loader.StartCoroutine(restore(Time.timeScale));
            if (onLoaded != null)
                onLoaded(loader);
        }
    }
}
