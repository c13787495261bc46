using VireoEngine;

// Colour tweens and fades of an object's colour target, the audio tweens and the sound shot.
// The colour target is the object's GUI texture, else its GUI text's material, else its
// renderer, else its light, asked anew on every read and write. Single reads and writes of a
// renderer go to the main colour of its material; a running tween drives every material of
// the renderer through its colour property.
public partial class TweenEngine
{
    internal const string KeyTint = "tint";
    internal const string KeyRed = "redchannel";
    internal const string KeyGreen = "greenchannel";
    internal const string KeyBlue = "bluechannel";
    internal const string KeyAlpha = "alphachannel";
    internal const string KeyOpacity = "opacity";
    internal const string KeyWithChildren = "withchildren";
    internal const string KeySoundVolume = "soundvolume";
    internal const string KeySoundPitch = "soundpitch";
    internal const string KeySoundSource = "soundsource";
    internal const string KeySoundClip = "soundclip";

    static readonly Color NoColour = new Color(0f, 0f, 0f, 0f);
    static readonly string[] ColourPropertyNames = System.Enum.GetNames(typeof(ColourProperty));

    static string PropertyName(ColourProperty property)
    {
        int i = (int)property;
        return i >= 0 && i < ColourPropertyNames.Length ? ColourPropertyNames[i] : ColourPropertyNames[0];
    }

    static Color ReadColour(GameObject target)
    {
        GUITexture texture = target.GetComponent(typeof(GUITexture)) as GUITexture;
        if (texture != null)
            return texture.color;
        GUIText text = target.GetComponent(typeof(GUIText)) as GUIText;
        if (text != null)
        {
            Material material = text.material;
            return material != null ? material.color : NoColour;
        }
        Renderer renderer = target.GetComponent(typeof(Renderer)) as Renderer;
        if (renderer != null)
        {
            Material material = renderer.material;
            return material != null ? material.color : NoColour;
        }
        Light light = target.GetComponent(typeof(Light)) as Light;
        return light != null ? light.color : NoColour;
    }

    static void WriteColour(GameObject target, Color colour)
    {
        GUITexture texture = target.GetComponent(typeof(GUITexture)) as GUITexture;
        if (texture != null)
        {
            texture.color = colour;
            return;
        }
        GUIText text = target.GetComponent(typeof(GUIText)) as GUIText;
        if (text != null)
        {
            Material material = text.material;
            if (material != null)
                material.color = colour;
            return;
        }
        Renderer renderer = target.GetComponent(typeof(Renderer)) as Renderer;
        if (renderer != null)
        {
            Material material = renderer.material;
            if (material != null)
                material.color = colour;
            return;
        }
        Light light = target.GetComponent(typeof(Light)) as Light;
        if (light != null)
            light.color = colour;
    }

    static Color ReadChannels(TweenArgs args, Color over)
    {
        if (args.ContainsKey(KeyTint))
            return (Color)args[KeyTint];
        if (args.ContainsKey(KeyRed)) over.r = (float)args[KeyRed];
        if (args.ContainsKey(KeyGreen)) over.g = (float)args[KeyGreen];
        if (args.ContainsKey(KeyBlue)) over.b = (float)args[KeyBlue];
        if (args.ContainsKey(KeyAlpha)) over.a = (float)args[KeyAlpha];
        return over;
    }

    static bool WithChildren(TweenArgs args)
    {
        return !args.ContainsKey(KeyWithChildren) || (bool)args[KeyWithChildren];
    }

    delegate void ColourEntry(GameObject target, TweenArgs args);

    static void ForChildren(GameObject target, TweenArgs args, ColourEntry entry, bool copy)
    {
        if (!WithChildren(args))
            return;
        foreach (Transform child in target.transform)
        {
            TweenArgs table = args;
            if (copy)
            {
                table = new TweenArgs(args.Count + 1);
                foreach (System.Collections.DictionaryEntry e in args)
                    table.Add(e.Key, e.Value);
                table[KeyChildCopy] = true;
            }
            entry(child.gameObject, table);
        }
    }

    public static void ColourTo(GameObject target, Color colour, float time) { ColourTo(target, Hash("tint", colour, "duration", time)); }

    public static void ColourTo(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        ForChildren(target, args, ColourTo, true);
        if (!args.ContainsKey(KeyEasing))
            args[KeyEasing] = EasingCurve.linear;
        args[KeyKind] = KindTint;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void ColourFrom(GameObject target, Color colour, float time) { ColourFrom(target, Hash("tint", colour, "duration", time)); }

    public static void ColourFrom(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        ForChildren(target, args, ColourFrom, true);
        if (!args.ContainsKey(KeyEasing))
            args[KeyEasing] = EasingCurve.linear;
        Color current = ReadColour(target);
        Color start = ReadChannels(args, current);
        if (args.ContainsKey(KeyQuantity))
        {
            start.a = (float)args[KeyQuantity];
            args.Remove(KeyQuantity);
        }
        else if (args.ContainsKey(KeyOpacity))
        {
            start.a = (float)args[KeyOpacity];
            args.Remove(KeyOpacity);
        }
        WriteColour(target, start);
        args[KeyTint] = current;
        args[KeyKind] = KindTint;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void AlphaTo(GameObject target, float alpha, float time) { ColourTo(target, Hash("opacity", alpha, "duration", time)); }
    public static void AlphaTo(GameObject target, TweenArgs args) { ColourTo(target, args); }
    public static void AlphaFrom(GameObject target, float alpha, float time) { ColourFrom(target, Hash("opacity", alpha, "duration", time)); }
    public static void AlphaFrom(GameObject target, TweenArgs args) { ColourFrom(target, args); }

    void PrepareColour()
    {
        Renderer renderer = GetComponent(typeof(Renderer)) as Renderer;
        bool onRenderer = renderer != null && GetComponent(typeof(GUITexture)) == null && GetComponent(typeof(GUIText)) == null;
        Material[] materials = onRenderer ? renderer.materials : null;
        int rows = materials != null ? materials.Length : 1;
        colourRows = new Color[rows, 3];
        string property = PropertyName(colourProperty);
        for (int i = 0; i < rows; ++i)
        {
            Color current = materials == null ? ReadColour(gameObject)
                          : materials[i] != null ? materials[i].GetColor(property) : NoColour;
            Color end = ReadChannels(args, current);
            if (args.ContainsKey(KeyQuantity))
                end.a = (float)args[KeyQuantity];
            else if (args.ContainsKey(KeyOpacity))
                end.a = (float)args[KeyOpacity];
            colourRows[i, 0] = current;
            colourRows[i, 1] = end;
            colourRows[i, 2] = current;
        }
    }

    void ApplyColour()
    {
        int rows = colourRows.GetLength(0);
        for (int i = 0; i < rows; ++i)
            colourRows[i, 2] = EaseColour(colourRows[i, 0], colourRows[i, 1], percentage);
        int column = percentage == 1f ? 1 : 2;
        if (GetComponent(typeof(GUITexture)) == null && GetComponent(typeof(GUIText)) == null)
        {
            Renderer renderer = GetComponent(typeof(Renderer)) as Renderer;
            if (renderer != null)
            {
                // Materials taken away since the set-up leave their rows unwritten.
                Material[] materials = renderer.materials;
                string property = PropertyName(colourProperty);
                int written = System.Math.Min(rows, materials.Length);
                for (int i = 0; i < written; ++i)
                    if (materials[i] != null)
                        materials[i].SetColor(property, colourRows[i, column]);
                return;
            }
        }
        if (rows > 0)
            WriteColour(gameObject, colourRows[0, column]);
    }

    public static void ColourFollow(GameObject target, Color colour, float time) { ColourFollow(target, Hash("tint", colour, "duration", time)); }

    public static void ColourFollow(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        ForChildren(target, args, ColourFollow, false);
        float smoothing = args.ContainsKey(KeyDuration) ? (float)args[KeyDuration] * TweenDefaults.followFactor : TweenDefaults.followTime;
        Color c = ReadColour(target);
        Color w = ReadChannels(args, c);
        float vr = 0f, vg = 0f, vb = 0f, va = 0f;
        WriteColour(target, new Color(Mathf.SmoothDamp(c.r, w.r, ref vr, smoothing), Mathf.SmoothDamp(c.g, w.g, ref vg, smoothing),
                                      Mathf.SmoothDamp(c.b, w.b, ref vb, smoothing), Mathf.SmoothDamp(c.a, w.a, ref va, smoothing)));
    }

    public static void AlphaFollow(GameObject target, float alpha, float time) { AlphaFollow(target, Hash("opacity", alpha, "duration", time)); }

    public static void AlphaFollow(GameObject target, TweenArgs args)
    {
        if (args == null)
            return;
        if (args.ContainsKey("opacity"))
            args["alphaChannel"] = args["opacity"];
        ColourFollow(target, args);
    }

    // A new texture of the screen's size in one colour.
    public static Texture2D MakeSolidTexture(Color colour)
    {
        int width = Screen.width, height = Screen.height;
        Texture2D texture = new Texture2D(width, height, TextureFormat.ARGB32, false);
        Color[] pixels = new Color[width * height];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = colour;
        texture.SetPixels(pixels);
        texture.Apply();
        return texture;
    }

    static AudioSource SourceOf(GameObject target, TweenArgs args)
    {
        AudioSource source = args[KeySoundSource] as AudioSource;
        if (source != null)
            return source;
        return target.GetComponent(typeof(AudioSource)) as AudioSource;
    }

    public static void AudioTo(GameObject target, float volume, float pitch, float time)
    {
        AudioTo(target, Hash("soundVolume", volume, "soundPitch", pitch, "duration", time));
    }

    public static void AudioTo(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        if (!args.ContainsKey(KeyEasing))
            args[KeyEasing] = EasingCurve.linear;
        args[KeyKind] = KindAudio;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    public static void AudioFrom(GameObject target, float volume, float pitch, float time)
    {
        AudioFrom(target, Hash("soundVolume", volume, "soundPitch", pitch, "duration", time));
    }

    public static void AudioFrom(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        AudioSource source = SourceOf(target, args);
        if (source == null)
        {
            Debug.LogError("An audio tween needs an audio source");
            return;
        }
        float v0 = source.volume, p0 = source.pitch;
        float startVolume = args.ContainsKey(KeySoundVolume) ? (float)args[KeySoundVolume] : v0;
        float startPitch = args.ContainsKey(KeySoundPitch) ? (float)args[KeySoundPitch] : p0;
        if (!PitchAllowed(startPitch))
            return;
        source.volume = startVolume;
        source.pitch = startPitch;
        args[KeySoundVolume] = v0;
        args[KeySoundPitch] = p0;
        if (!args.ContainsKey(KeyEasing))
            args[KeyEasing] = EasingCurve.linear;
        args[KeyKind] = KindAudio;
        args[KeyVariant] = VariantTo;
        Launch(target, args);
    }

    // A pitch of 0 or below would stop the sound or run it backwards: refused with a warning.
    static bool PitchAllowed(float pitch)
    {
        if (pitch > 0f)
            return true;
        Debug.LogWarning("A sound's pitch must be above 0, not " + pitch);
        return false;
    }

    public static void SoundShot(GameObject target, AudioClip clip, float delay) { SoundShot(target, Hash("soundClip", clip, "startDelay", delay)); }

    public static void SoundShot(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null)
            return;
        if (!(args[KeySoundClip] is AudioClip) || (AudioClip)args[KeySoundClip] == null)
        {
            Debug.LogWarning("A sound shot needs a clip");
            return;
        }
        if (args.ContainsKey(KeySoundPitch) && !PitchAllowed((float)args[KeySoundPitch]))
            return;
        args[KeyKind] = KindSoundShot;
        Launch(target, args);
    }

    void PrepareAudio()
    {
        workPoints2D = new Vector2[3];
        audioSource = SourceOf(gameObject, args);
        if (audioSource == null)
        {
            Debug.LogError("An audio tween needs an audio source");
            Dispose();
            return;
        }
        Vector2 now = new Vector2(audioSource.volume, audioSource.pitch);
        workPoints2D[0] = workPoints2D[1] = now;
        if (args.ContainsKey(KeySoundVolume)) workPoints2D[1].x = (float)args[KeySoundVolume];
        if (args.ContainsKey(KeySoundPitch)) workPoints2D[1].y = (float)args[KeySoundPitch];
        if (!PitchAllowed(workPoints2D[1].y))
            Dispose();
    }

    void ApplyAudio()
    {
        Vector2 a = workPoints2D[0], b = workPoints2D[1];
        workPoints2D[2] = new Vector2(easeFunction(a.x, b.x, percentage), easeFunction(a.y, b.y, percentage));
        Vector2 now = percentage == 1f ? b : workPoints2D[2];
        audioSource.volume = now.x;
        audioSource.pitch = now.y;
    }

    void PrepareSoundShot()
    {
        audioSource = args[KeySoundSource] as AudioSource;
        if (audioSource == null)
            audioSource = GetComponent(typeof(AudioSource)) as AudioSource;
        if (audioSource == null)
        {
            audioSource = gameObject.AddComponent(typeof(AudioSource)) as AudioSource;
            audioSource.playOnAwake = false;
        }
        audioSource.clip = (AudioClip)args[KeySoundClip];
        if (args.ContainsKey(KeySoundPitch))
            audioSource.pitch = (float)args[KeySoundPitch];
        if (args.ContainsKey(KeySoundVolume))
            audioSource.volume = (float)args[KeySoundVolume];
        duration = audioSource.clip.length / audioSource.pitch;
    }

    void ApplySoundShot()
    {
    }

    public static void AudioFollow(GameObject target, float volume, float pitch, float time)
    {
        AudioFollow(target, Hash("soundVolume", volume, "soundPitch", pitch, "duration", time));
    }

    public static void AudioFollow(GameObject target, TweenArgs args)
    {
        args = CleanArgs(args);
        if (args == null || target == null)
            return;
        float smoothing = args.ContainsKey(KeyDuration) ? (float)args[KeyDuration] * TweenDefaults.followFactor : TweenDefaults.followTime;
        AudioSource source = SourceOf(target, args);
        if (source == null)
        {
            Debug.LogError("The audio follower needs an audio source");
            return;
        }
        float volume = source.volume, pitch = source.pitch;
        float wantedVolume = args.ContainsKey(KeySoundVolume) ? (float)args[KeySoundVolume] : volume;
        float wantedPitch = args.ContainsKey(KeySoundPitch) ? (float)args[KeySoundPitch] : pitch;
        float vv = 0f, vp = 0f;
        source.volume = Mathf.SmoothDampAngle(volume, wantedVolume, ref vv, smoothing);
        source.pitch = Mathf.SmoothDampAngle(pitch, wantedPitch, ref vp, smoothing);
    }
}
