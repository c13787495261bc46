using System.Collections.Generic;
using VireoEngine;

// The interface's text at the size it is drawn on this screen: every few frames, each label of
// the game's main typeface (the shipped "Main" faces, the scenes' reference face, or one of the
// sized faces) whose face is not within a twentieth of the height its line is drawn at, in
// pixels, takes the shipped glyph atlas whose size lies nearest to that height. The sized faces
// hold the characters of every shipped language, so a language switch keeps them. One sizer
// lives for the whole game; interface elements start it.
public class TypefaceSizer : MonoBehaviour
{
    public const string SizedFolder = "UI/Sizes";
    public const string SizedPrefix = "Main";
    public const int ScanInterval = 10;
    static readonly string[] FamilyNames = { "Main", "Reference" };

    static TypefaceSizer instance;
    static UITypeface[] sized;
    // The face each label had before the sizer gave it another: a layout worked out from a
    // face's size keeps to the face the label was made with, whatever the screen.
    static readonly Dictionary<UITextLabel, UITypeface> authored = new Dictionary<UITextLabel, UITypeface>();
    int countdown;

    // The face the label was made with (its face now, while the sizer has not changed it).
    public static UITypeface AuthoredFace(UITextLabel label)
    {
        if (label == null)
            return null;
        UITypeface face;
        return authored.TryGetValue(label, out face) && face != null ? face : label.Font;
    }

    public static void Ensure()
    {
        if (instance != null)
            return;
        GameObject go = new GameObject("Typeface Sizer");
        DontDestroyOnLoad(go);
        instance = go.AddComponent<TypefaceSizer>();
    }

    // The shipped sized faces, smallest first.
    public static UITypeface[] SizedFaces
    {
        get
        {
            // An unload of unused assets may have taken faces no label held: load them again.
            if (sized != null)
                foreach (UITypeface face in sized)
                    if (face == null)
                    {
                        sized = null;
                        break;
                    }
            if (sized == null)
            {
                List<UITypeface> found = new List<UITypeface>();
                foreach (Object o in Resources.LoadAll(PrefabCache.FontFolder + SizedFolder, typeof(UITypeface)))
                {
                    UITypeface face = o as UITypeface;
                    if (face != null && face.IsUsable && face.name.StartsWith(SizedPrefix, System.StringComparison.Ordinal))
                        found.Add(face);
                }
                found.Sort(delegate(UITypeface a, UITypeface b) { return a.FontSize.CompareTo(b.FontSize); });
                sized = found.ToArray();
            }
            return sized;
        }
    }

    public static bool InFamily(UITypeface face)
    {
        if (face == null)
            return false;
        foreach (UITypeface s in sized ?? SizedFaces)
            if (s == face)
                return true;
        return System.Array.IndexOf(FamilyNames, face.name) >= 0;
    }

    // The height of the label's line on the screen in pixels, 0 when no orthographic camera
    // draws its layer.
    public static float DrawnSize(UITextLabel label)
    {
        UICamera ui = UICamera.CameraForLayer(label.gameObject.layer);
        Camera camera = ui != null ? ui.ownCamera : null;
        if (camera == null || !camera.orthographic || camera.orthographicSize <= 0f)
            return 0f;
        return Mathf.Abs(label.transform.lossyScale.y) * camera.pixelHeight / (2f * camera.orthographicSize);
    }

    // The sized face nearest to the size by ratio; none without sized faces or size.
    public static UITypeface Nearest(float pixels)
    {
        UITypeface best = null;
        float bestRatio = float.MaxValue;
        if (pixels <= 0f)
            return null;
        foreach (UITypeface face in SizedFaces)
        {
            float ratio = Mathf.Abs((float)System.Math.Log(face.FontSize / pixels));
            if (ratio < bestRatio)
            {
                bestRatio = ratio;
                best = face;
            }
        }
        return best;
    }

    // A face within a twentieth of the drawn size draws it as well as any: the label keeps it,
    // and with it the layout its screen worked out from the face's size.
    public const float KeptRatio = 1.05f;

    public static bool Fits(UITypeface face, float pixels)
    {
        int size = face.FontSize;
        return size > 0 && pixels > 0f && size <= pixels * KeptRatio && pixels <= size * KeptRatio;
    }

    public static void SizeLabels()
    {
        if (SizedFaces.Length == 0)
            return;
        foreach (Object o in FindObjectsOfType(typeof(UITextLabel)))
        {
            UITextLabel label = o as UITextLabel;
            if (label == null || !label.enabled || !InFamily(label.Font))
                continue;
            float pixels = DrawnSize(label);
            if (pixels <= 0f || Fits(label.Font, pixels))
                continue;
            UITypeface pick = Nearest(pixels);
            if (pick != null && pick != label.Font)
            {
                if (!authored.ContainsKey(label))
                    authored[label] = label.Font;
                label.Font = pick;
            }
        }
    }

    void LateUpdate()
    {
        if (--countdown > 0)
            return;
        countdown = ScanInterval;
        // Labels destroyed since the last pass leave the record.
        if (authored.Count > 0)
        {
            List<UITextLabel> gone = null;
            foreach (KeyValuePair<UITextLabel, UITypeface> pair in authored)
                if (pair.Key == null)
                    (gone ?? (gone = new List<UITextLabel>())).Add(pair.Key);
            if (gone != null)
                foreach (UITextLabel label in gone)
                    authored.Remove(label);
        }
        SizeLabels();
    }
}
