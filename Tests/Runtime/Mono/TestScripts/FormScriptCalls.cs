using System;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using VireoEngine;

namespace VireoTests
{
    // Form posts and response reading for the download tests, called from native code.
    public static class FormScriptCalls
    {
        static bool WaitUntilDone(WWW www)
        {
            DateTime limit = DateTime.UtcNow.AddSeconds(20);
            while (!www.isDone)
                if (DateTime.UtcNow > limit)
                    return false;
            return true;
        }

        // "<error or none>|<content type the form gave>"
        static string Send(string url, WWWForm form)
        {
            string type = (string)form.headers["Content-Type"];
            WWW www = new WWW(url, form);
            if (!WaitUntilDone(www))
                return "timed out";
            return (www.error ?? "none") + "|" + type;
        }

        public static string PostUrlEncoded(string url)
        {
            WWWForm form = new WWWForm();
            form.AddField("name", "Zo\u00eb & co");
            form.AddField("score", 42);
            return Send(url, form);
        }

        public static string PostMultipart(string url)
        {
            WWWForm form = new WWWForm();
            form.AddField("player", "Ana");
            form.AddBinaryData("save", new byte[] { 0, 1, 2, 255 }, "partie \u00e9.dat", "application/x-save");
            return Send(url, form);
        }

        public static string Text(string url)
        {
            WWW www = new WWW(url);
            return WaitUntilDone(www) ? www.text : "timed out";
        }

        // The response's header names in order, read under the culture.
        public static string HeaderNames(string url, string culture)
        {
            WWW www = new WWW(url);
            if (!WaitUntilDone(www))
                return "timed out";
            CultureInfo before = Thread.CurrentThread.CurrentCulture;
            Thread.CurrentThread.CurrentCulture = new CultureInfo(culture);
            try
            {
                List<string> names = new List<string>();
                foreach (KeyValuePair<string, string> header in www.responseHeaders)
                    names.Add(header.Key + "=" + header.Value);
                names.Sort(StringComparer.Ordinal);
                return string.Join(",", names.ToArray());
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = before;
            }
        }

        // What text and responseHeaders raise while the download is running.
        public static string ReadBeforeDone(WWW www)
        {
            string result = "";
            try { result += www.text; }
            catch (VireoException e) { result += e.Message; }
            result += "|";
            try { result += www.responseHeaders.Count; }
            catch (VireoException e) { result += e.Message; }
            return result;
        }

        public static WWW Begin(string url) { return new WWW(url); }

        public static string HeaderText(string url)
        {
            WWW www = new WWW(url);
            return WaitUntilDone(www) ? www.responseHeadersString + "|" + www.responseHeaders["STATUS"] : "timed out";
        }

        public static string Finish(WWW www)
        {
            return WaitUntilDone(www) ? (www.error ?? "none") + "|" + www.text : "timed out";
        }

        // "<NUL>" in the name or value stands for the character 0.
        public static string PostWithHeader(string url, string name, string value)
        {
            System.Collections.Hashtable headers = new System.Collections.Hashtable();
            headers[name.Replace("<NUL>", "\0")] = value.Replace("<NUL>", "\0");
            WWW www = new WWW(url, new byte[] { 120 }, headers);
            return WaitUntilDone(www) ? www.error ?? "none" : "timed out";
        }
    }
}
