using System.Collections;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// Small scripts that show how the kit is used.

// A chat box: Return opens the entry, a submitted line goes to the log.
public class UIChatEntry : MonoBehaviour
{
    const string OddPrefix = "[AAAAFF]";
    const string EvenPrefix = "[FFFFAA]";
    const string SampleSentence = "A line of the log, number ";
    const string SampleSuffix = "[-]";
    public const int SampleLineCount = 30;

    public UIScrollingTextLog textLog;
    public UITextInput textInput;
    public bool fillWithSampleLines;
    bool ignoreNextReturn;

    void Start()
    {
        textInput = GetComponent<UITextInput>();
        if (fillWithSampleLines && textLog != null)
            for (int i = 0; i < SampleLineCount; ++i)
                textLog.AppendEntry((i % 2 == 1 ? OddPrefix : EvenPrefix) + SampleSentence + i + SampleSuffix);
    }

    void Update()
    {
        if (!Input.GetKeyUp(KeyCode.Return))
            return;
        if (!ignoreNextReturn && textInput != null && !textInput.IsSelected)
            textInput.IsSelected = true;
        ignoreNextReturn = false;
    }

    void OnUISubmit()
    {
        if (textLog != null && textInput != null)
        {
            string text = UIKitTools.StripMarkup(textInput.Text);
            if (!string.IsNullOrEmpty(text))
            {
                textLog.AppendEntry(text);
                textInput.Text = string.Empty;
                textInput.IsSelected = false;
            }
        }
        ignoreNextReturn = true;
    }
}

// Shows a texture downloaded from the address in the texture widget beside it. There is no
// default address: nothing is requested until one is set.
public class UIWebTexture : MonoBehaviour
{
    public string address = string.Empty;
    Material material;
    Texture2D texture;

    public Texture2D Downloaded { get { return texture; } }

    IEnumerator Start()
    {
        if (string.IsNullOrEmpty(address))
            yield break;
        WWW www = new WWW(address);
        yield return www;
        texture = www.texture;
        if (texture != null)
        {
            UITextureWidget widget = GetComponent<UITextureWidget>();
            if (widget != null)
            {
                material = widget.Material == null ? new Material(Shader.Find(UITextureWidget.DefaultTextureShaderName)) : new Material(widget.Material);
                widget.Material = material;
                material.mainTexture = texture;
                widget.SnapToPixels();
            }
        }
        www.Dispose();
    }

    void OnDestroy()
    {
        if (material != null)
            Object.Destroy(material);
        if (texture != null)
            Object.Destroy(texture);
    }
}

public class UILevelLink : MonoBehaviour
{
    public string levelName;

    void OnUIClick()
    {
        if (!string.IsNullOrEmpty(levelName))
            Application.LoadLevel(levelName);
    }
}

// Plays the idle clip and, now and then, one of the clips whose names begin with its name.
public class UIIdleVariety : MonoBehaviour
{
    public const string IdleName = "idle";
    public const string NoAnimationWarning = " has no animation to vary";

    public Animation animationTarget;
    AnimationClip idleClip;
    List<AnimationClip> breakClips = new List<AnimationClip>();
    float nextBreakTime;
    int lastBreakIndex;

    public AnimationClip IdleClip { get { return idleClip; } }
    public List<AnimationClip> BreakClips { get { return breakClips; } }
    public float NextBreakTime { get { return nextBreakTime; } }

    void Start()
    {
        animationTarget = GetComponent<Animation>();
        if (animationTarget == null)
        {
            Debug.LogWarning(UIKitTools.GetHierarchyPath(gameObject) + NoAnimationWarning);
            Object.Destroy(this);
            return;
        }
        foreach (AnimationState state in animationTarget)
        {
            AnimationClip clip = state.clip;
            if (clip == null)
                continue;
            if (clip.name == IdleName)
            {
                state.layer = 0;
                idleClip = clip;
                animationTarget.Play(clip.name);
            }
            else if (clip.name.StartsWith(IdleName, System.StringComparison.Ordinal))
            {
                state.layer = 1;
                breakClips.Add(clip);
            }
        }
        if (breakClips.Count == 0)
            Object.Destroy(this);
    }

    void Update()
    {
        if (breakClips.Count == 0 || !(nextBreakTime < Time.time))
            return;
        int index;
        float min, max;
        if (breakClips.Count == 1)
        {
            index = 0;
            min = 5f;
            max = 15f;
        }
        else
        {
            index = Random.Range(0, breakClips.Count - 1);
            if (index == lastBreakIndex)
            {
                ++index;
                if (index >= breakClips.Count)
                    index = 0;
            }
            lastBreakIndex = index;
            min = 2f;
            max = 8f;
        }
        AnimationClip clip = breakClips[index];
        nextBreakTime = Time.time + clip.length + Random.Range(min, max);
        animationTarget.CrossFade(clip.name);
    }
}

// Recolours a widget by the name a choice popup reports.
public class UINamedColorSetter : MonoBehaviour
{
    static readonly string[] Names = { "White", "Red", "Green", "Blue", "Yellow", "Cyan", "Magenta" };
    static readonly Color[] Colors =
    {
        Color.white, Color.red, Color.green, Color.blue, Color.yellow, new Color(0f, 1f, 1f, 1f), new Color(1f, 0f, 1f, 1f)
    };

    public UIWidget widget;

    void OnUIChoiceChanged(string choice)
    {
        if (choice == null)
            return;
        if (widget == null)
            widget = GetComponent<UIWidget>();
        for (int i = 0; i < Names.Length; ++i)
            if (choice == Names[i])
            {
                if (widget != null)
                    widget.Color = Colors[i];
                return;
            }
    }
}

// Follows the quality level with the shaders' level of detail, set only when it changes.
public class UIShaderDetail : MonoBehaviour
{
    public int currentLod = 600;

    void Update()
    {
        int lod = QualitySettings.GetQualityLevel() * 100 + 100;
        if (lod == currentLod)
            return;
        currentLod = lod;
        Shader.globalMaximumLOD = lod;
    }
}

// Types a label's text out character by character, pausing longer after a sentence ends.
public class UITypeOut : MonoBehaviour
{
    public UITextLabel label;
    string fullText;
    public int charactersPerSecond = 40;
    int shownCount;
    float nextCharacterTime;

    void Update()
    {
        if (fullText == null)
        {
            label = GetComponent<UITextLabel>();
            if (label == null)
                return;
            label.ParseColorCodes = false;
            label.SymbolMode = 0;
            UITypeface face = label.Font;
            float width = label.LayoutLimit / label.CachedTransform.localScale.x;
            fullText = face != null ? face.BreakLines(label.Text, width, label.MaxLines, false, UITypeface.SymbolMode.Off) : label.Text;
            if (fullText == null)
                fullText = string.Empty;
        }
        if (shownCount >= fullText.Length)
        {
            Object.Destroy(this);
            return;
        }
        if (Time.time < nextCharacterTime)
            return;
        charactersPerSecond = Mathf.Max(1, charactersPerSecond);
        float delay = 1f / charactersPerSecond;
        char c = fullText[shownCount];
        if (c == '.' || c == '\n' || c == '!' || c == '?')
            delay *= 4f;
        nextCharacterTime = Time.time + delay;
        ++shownCount;
        label.Text = fullText.Substring(0, shownCount);
    }
}

// Fills its choice popup with the catalog's languages and switches to the one picked.
public class UILanguagePicker : MonoBehaviour
{
    public const string PickedMessage = "OnUILanguagePicked";

    public UIChoicePopup choicePopup;

    void Start()
    {
        choicePopup = GetComponent<UIChoicePopup>();
        if (choicePopup == null)
            return;
        Fill();
        choicePopup.choiceTarget = gameObject;
        choicePopup.choiceMessage = PickedMessage;
    }

    void Fill()
    {
        UITextCatalog catalog = UITextCatalog.Shared;
        if (catalog == null || catalog.languages == null)
            return;
        choicePopup.choices.Clear();
        foreach (TextAsset asset in catalog.languages)
            if (asset != null)
                choicePopup.choices.Add(asset.name);
        choicePopup.Choice = catalog.ActiveLanguage;
    }

    void OnUILanguagePicked(string language)
    {
        UITextCatalog catalog = UITextCatalog.Shared;
        if (catalog != null)
            catalog.ActiveLanguage = language;
    }
}
