using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using VireoEngine;
using Object = VireoEngine.Object;

// The kit's static toolbox: activation of whole subtrees, children with the kit's
// conventions, colour markup, interface sounds and a few guarded engine chores.
public static partial class UIKitTools
{
    const string VolumeKey = "UIVol";
    const char PathSeparator = '/';
    const char PathDelimiter = '"';
    const string KitPrefix = "UI";
    const string EnginePrefix = "VireoEngine.";
    const string CopyBufferName = "systemCopyBuffer";

    static bool volumeLoaded;
    static float volumeFactor = 1f;
    static Color transparent = new Color(0f, 0f, 0f, 0f);
    static PropertyInfo copyBufferProperty;

    // Activation.

    public static void SetActive(GameObject go, bool state)
    {
        if (state)
            ActivateTree(go.transform);
        else
            DeactivateTree(go.transform);
    }

    public static void ActivateTree(Transform t)
    {
        t.gameObject.SetActive(true);
        for (int i = 0, n = t.childCount; i < n; ++i)
            if (t.GetChild(i).gameObject.activeSelf)
                return;
        for (int i = 0, n = t.childCount; i < n; ++i)
            ActivateTree(t.GetChild(i));
    }

    public static void DeactivateTree(Transform t) { t.gameObject.SetActive(false); }

    public static void SetChildrenActive(GameObject go, bool state)
    {
        Transform t = go.transform;
        for (int i = 0, n = t.childCount; i < n; ++i)
        {
            if (state)
                ActivateTree(t.GetChild(i));
            else
                DeactivateTree(t.GetChild(i));
        }
    }

    public static void SetOwnActive(GameObject go, bool state) { go.SetActive(state); }

    public static bool IsActive(GameObject go) { return go != null && go.activeInHierarchy; }

    // Hierarchy.

    public static GameObject CreateChild(GameObject parent)
    {
        GameObject go = new GameObject();
        if (parent != null)
            Adopt(parent, go);
        return go;
    }

    static void Adopt(GameObject parent, GameObject go)
    {
        Transform t = go.transform;
        t.parent = parent.transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = Vector3.one;
        go.layer = parent.layer;
    }

    public static T CreateChild<T>(GameObject parent) where T : Component
    {
        GameObject go = CreateChild(parent);
        go.name = TypeDisplayName<T>();
        return go.AddComponent<T>();
    }

    public static GameObject InstantiateChild(GameObject parent, GameObject prefab)
    {
        GameObject go = Object.Instantiate(prefab) as GameObject;
        if (go != null && parent != null)
            Adopt(parent, go);
        return go;
    }

    public static GameObject TopmostAncestor(GameObject go)
    {
        Transform t = go.transform;
        while (t.parent != null)
            t = t.parent;
        return t.gameObject;
    }

    public static T FindInAncestors<T>(GameObject go) where T : Component
    {
        if (go == null)
            return null;
        for (Transform t = go.transform; t != null; t = t.parent)
        {
            T found = t.GetComponent<T>();
            if (found != null)
                return found;
        }
        return null;
    }

    public static bool IsChildOf(Transform parent, Transform child)
    {
        if (parent == null || child == null)
            return false;
        for (Transform t = child; t != null; t = t.parent)
            if (t == parent)
                return true;
        return false;
    }

    public static void SetLayerRecursively(GameObject go, int layer)
    {
        go.layer = layer;
        Transform t = go.transform;
        for (int i = 0; i < t.childCount; ++i)
            SetLayerRecursively(t.GetChild(i).gameObject, layer);
    }

    public static string GetHierarchyPath(GameObject go)
    {
        if (go == null)
            return "";
        string path = go.name;
        for (Transform t = go.transform.parent; t != null; t = t.parent)
            path = t.name + PathSeparator + path;
        return PathDelimiter + path + PathDelimiter;
    }

    public static string TypeDisplayName<T>()
    {
        string name = typeof(T).ToString();
        if (name.StartsWith(KitPrefix, StringComparison.Ordinal))
            return name.Substring(KitPrefix.Length);
        if (name.StartsWith(EnginePrefix, StringComparison.Ordinal))
            return name.Substring(EnginePrefix.Length);
        return name;
    }

    public static Vector3 RoundVector(Vector3 v)
    {
        return new Vector3(Mathf.RoundToInt(v.x), Mathf.RoundToInt(v.y), Mathf.RoundToInt(v.z));
    }

    // Markup and colour.

    public static Color ParseHexColor(string text, int offset)
    {
        int r = (UIKitMath.HexDigitValue(text[offset]) << 4) | UIKitMath.HexDigitValue(text[offset + 1]);
        int g = (UIKitMath.HexDigitValue(text[offset + 2]) << 4) | UIKitMath.HexDigitValue(text[offset + 3]);
        int b = (UIKitMath.HexDigitValue(text[offset + 4]) << 4) | UIKitMath.HexDigitValue(text[offset + 5]);
        const float k = 1f / 255f;
        return new Color(r * k, g * k, b * k, 1f);
    }

    public static string ColorToHex(Color c) { return UIKitMath.ToHex6(UIKitMath.ColorToRGBA(c) >> 8); }

    public static int ParseMarkup(string text, int index, List<Color> stack, bool premultiply)
    {
        if (index + 2 >= text.Length)
            return 0;
        if (text[index + 1] == '-')
        {
            if (text[index + 2] != ']')
                return 0;
            if (stack != null && stack.Count > 1)
                stack.RemoveAt(stack.Count - 1);
            return 3;
        }
        if (index + 7 < text.Length && text[index + 7] == ']')
        {
            if (stack == null)
                return 8;
            Color c = ParseHexColor(text, index + 1);
            if (ColorToHex(c) != text.Substring(index + 1, 6).ToUpperInvariant())
                return 0;
            c.a = stack[stack.Count - 1].a;
            if (premultiply && c.a != 1f)
                c = Color.Lerp(transparent, c, c.a);
            stack.Add(c);
            return 8;
        }
        return 0;
    }

    public static string StripMarkup(string text)
    {
        if (text == null)
            return null;
        for (int i = 0; i < text.Length;)
        {
            if (text[i] == '[')
            {
                int n = ParseMarkup(text, i, null, false);
                if (n > 0)
                {
                    text = text.Remove(i, n);
                    continue;
                }
            }
            ++i;
        }
        return text;
    }

    public static Color PremultiplyAlpha(Color c)
    {
        if (c.a != 1f)
        {
            c.r *= c.a;
            c.g *= c.a;
            c.b *= c.a;
        }
        return c;
    }

    // Sound.

    public static float InterfaceVolume
    {
        get
        {
            if (!volumeLoaded)
            {
                volumeLoaded = true;
                volumeFactor = PlayerPrefs.GetFloat(VolumeKey, 1f);
            }
            return volumeFactor;
        }
        set
        {
            if (volumeFactor != value)
            {
                volumeLoaded = true;
                volumeFactor = value;
                PlayerPrefs.SetFloat(VolumeKey, value);
            }
        }
    }

    public static AudioSource PlaySound(AudioClip clip) { return PlaySound(clip, 1f, 1f); }
    public static AudioSource PlaySound(AudioClip clip, float volume) { return PlaySound(clip, volume, 1f); }

    public static AudioSource PlaySound(AudioClip clip, float volume, float pitch)
    {
        volume *= InterfaceVolume;
        if (clip == null || volume <= 0.01f)
            return null;
        SoundPlayer.PlayOneShot(clip, volume);
        SoundPlayer player = SoundPlayer.Instance;
        return player != null ? player.OneShotSource : null;
    }

    // Scene-wide.

    public static void BroadcastToAll(string message) { BroadcastToAll(message, null); }

    public static void BroadcastToAll(string message, object argument)
    {
        foreach (Object o in Object.FindObjectsOfType(typeof(GameObject)))
        {
            GameObject go = o as GameObject;
            if (go == null)
                continue;
            if (argument == null)
                go.SendMessage(message, SendMessageOptions.DontRequireReceiver);
            else
                go.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
        }
    }

    public static T[] FindAllOfType<T>() where T : Object
    {
        Object[] found = Object.FindObjectsOfType(typeof(T));
        T[] typed = new T[found.Length];
        for (int i = 0; i < found.Length; ++i)
            typed[i] = (T)found[i];
        return typed;
    }

    public static Camera CameraForLayer(int layer)
    {
        int bit = 1 << (layer & 31);
        foreach (Object o in Object.FindObjectsOfType(typeof(Camera)))
        {
            Camera c = (Camera)o;
            if ((c.cullingMask & bit) != 0)
                return c;
        }
        return null;
    }

    // Destruction.

    public static void DestroySafely(Object o)
    {
        if (o == null)
            return;
        if (Application.isPlaying)
        {
            GameObject go = o as GameObject;
            if (go != null)
                go.transform.parent = null;
            Object.Destroy(o);
        }
        else
            Object.DestroyImmediate(o);
    }

    public static void DestroyNow(Object o)
    {
        if (o == null)
            return;
        if (Application.isEditor)
            Object.DestroyImmediate(o);
        else
            Object.Destroy(o);
    }

    // Files under the persistent data folder: plain names only, written whole through a
    // temporary file so a failed write leaves the old file.

    public static bool FileAccessAllowed
    {
        get
        {
            int platform = (int)Application.platform;
            return platform != 3 && platform != 5;
        }
    }

    static string SafePath(string fileName)
    {
        if (string.IsNullOrEmpty(fileName) || fileName == "." || fileName == ".." || fileName.Contains("..") ||
            fileName.IndexOf('/') >= 0 || fileName.IndexOf('\\') >= 0 || fileName.IndexOf('\0') >= 0 || Path.IsPathRooted(fileName))
            return null;
        return Application.persistentDataPath + PathSeparator + fileName;
    }

    public static bool SaveFile(string fileName, byte[] bytes)
    {
        if (!FileAccessAllowed)
            return false;
        string path = SafePath(fileName);
        if (path == null)
        {
            UIDebugOverlay.AddLine("Refused the file name " + fileName);
            return false;
        }
        try
        {
            if (bytes == null)
            {
                if (File.Exists(path))
                    File.Delete(path);
                return true;
            }
            string temporary = path + ".tmp";
            File.WriteAllBytes(temporary, bytes);
            if (File.Exists(path))
                File.Delete(path);
            File.Move(temporary, path);
            return true;
        }
        catch (Exception e)
        {
            UIDebugOverlay.AddLine(e.Message);
            return false;
        }
    }

    public static byte[] LoadFile(string fileName)
    {
        if (!FileAccessAllowed)
            return null;
        string path = SafePath(fileName);
        if (path == null || !File.Exists(path))
            return null;
        try
        {
            return File.ReadAllBytes(path);
        }
        catch (Exception e)
        {
            UIDebugOverlay.AddLine(e.Message);
            return null;
        }
    }

    // Clipboard, random, web.

    public static string CopyBuffer
    {
        get
        {
            PropertyInfo p = CopyBufferHandle();
            return p != null ? p.GetValue(null, null) as string : null;
        }
        set
        {
            PropertyInfo p = CopyBufferHandle();
            if (p != null)
                p.SetValue(null, value, null);
        }
    }

    static PropertyInfo CopyBufferHandle()
    {
        if (copyBufferProperty == null)
            copyBufferProperty = typeof(GUIUtility).GetProperty(CopyBufferName,
                BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public);
        return copyBufferProperty;
    }

    public static int RandomRangeInclusive(int min, int max)
    {
        if (min == max)
            return min;
        return EngineRandomRange(min, max + 1);
    }

    static int EngineRandomRange(int min, int maxExclusive) { return VireoEngine.Random.Range(min, maxExclusive); }

    public static WWW OpenWebRequest(string url) { return OpenWebRequest(url, null); }

    public static WWW OpenWebRequest(string url, byte[] form)
    {
        try
        {
            return form == null ? new WWW(url) : new WWW(url, form);
        }
        catch (Exception e)
        {
            Debug.LogError(e.Message);
            return null;
        }
    }
}
