using System.Globalization;
using VireoEngine;

// The settings level of the kit: a name field kept in the preferences, a popup of the catalog's
// languages, a saved sound tick box, a volume slider and localised labels and a localised flag
// sprite under two screen roots. Everything is laid out in screen pixels (the roots match the
// screen's height under an orthographic size of 1), with the origin at the screen's centre.
public class SettingsScreen : MonoBehaviour
{
    public UITypeface kitFont;
    UISpriteAtlas atlas;
    UISavedTextInput nameInput;
    UIChoicePopup languagePopup;
    UITickBox soundBox;
    UIValueSlider volumeSlider;
    UITextLabel title, nameLabel, caption, soundLabel, volumeLabel, quit, hint;
    UISpriteWidget flag;
    int frame;

    static UIWidgetPanel Root(string name)
    {
        GameObject root = new GameObject(name);
        UIScreenRoot r = root.AddComponent<UIScreenRoot>();
        r.Mode = UIScreenScaling.MatchScreen;
        root.transform.localScale = new Vector3(2f / Screen.height, 2f / Screen.height, 2f / Screen.height);
        return UIKitTools.CreateChild<UIWidgetPanel>(root);
    }

    UITextLabel Label(GameObject on, string text, float x, float y)
    {
        UITextLabel l = UIKitTools.CreateWidget<UITextLabel>(on);
        l.Font = kitFont;
        l.Text = text;
        l.Pivot = UIWidgetPivot.Left;
        l.CachedTransform.localPosition = new Vector3(x, y, 0f);
        l.SnapToPixels();
        return l;
    }

    static GameObject Control(UIWidgetPanel panel, string name, float x, float y, float width)
    {
        GameObject go = UIKitTools.CreateChild(panel.gameObject);
        go.name = name;
        go.transform.localPosition = new Vector3(x, y, 0f);
        BoxCollider box = go.AddComponent<BoxCollider>();
        box.center = new Vector3(width * 0.5f, 0f, 0f);
        box.size = new Vector3(width, 48f, 1f);
        return go;
    }

    // Three sprites of one 108 x 28 texture: white, the English flag's blue and the German red,
    // each 32 x 24 pixels, which is the size a localised flag snaps to.
    static UISpriteAtlas MakeAtlas()
    {
        Texture2D texture = new Texture2D(108, 28);
        texture.filterMode = FilterMode.Point;
        Color[] pixels = new Color[108 * 28];
        for (int i = 0; i < pixels.Length; ++i)
        {
            int x = i % 108;
            pixels[i] = x < 36 ? Color.white : x < 72 ? new Color(0f, 0f, 1f, 1f) : new Color(1f, 0f, 0f, 1f);
        }
        texture.SetPixels(pixels);
        texture.Apply();
        Material material = new Material(Shader.Find(UITextureWidget.DefaultTextureShaderName));
        material.mainTexture = texture;
        UISpriteAtlas a = new GameObject("Settings Atlas").AddComponent<UISpriteAtlas>();
        a.AtlasMaterial = material;
        string[] names = { "White", "Flag English", "Flag German" };
        for (int i = 0; i < names.Length; ++i)
        {
            UISpriteAtlas.SpriteEntry e = new UISpriteAtlas.SpriteEntry();
            e.EntryName = names[i];
            e.OuterRect = e.InnerRect = new Rect(36f * i + 2f, 2f, 32f, 24f);
            a.Sprites.Add(e);
        }
        return a;
    }

    void Start()
    {
        Camera camera = GetComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 1f;
        gameObject.AddComponent<UICamera>();
        atlas = MakeAtlas();

        UIWidgetPanel first = Root("Screen A");
        title = Label(first.gameObject, "Title", -280f, 400f);
        title.gameObject.AddComponent<UILocalizedText>();

        // The field's label sits on the input's own object, so its localised text is the
        // input's placeholder; the collider is in the label's units of 32 pixels.
        nameLabel = Label(first.gameObject, "NamePrompt", -280f, 250f);
        GameObject field = nameLabel.gameObject;
        field.name = "Name Field";
        nameLabel.MaxLines = 1;
        nameLabel.LayoutLimit = 400;
        BoxCollider fieldBox = field.AddComponent<BoxCollider>();
        fieldBox.center = new Vector3(200f / 32f, 0f, 0f);
        fieldBox.size = new Vector3(400f / 32f, 1.5f, 1f);
        nameInput = field.AddComponent<UISavedTextInput>();
        nameInput.preferenceKey = "PlayerName";
        field.AddComponent<UILocalizedText>().TextKey = "NamePrompt";
        field.AddComponent<SettingsLog>();

        GameObject language = Control(first, "Language Button", -280f, 100f, 300f);
        caption = Label(language, "", 0f, 0f);
        languagePopup = language.AddComponent<UIChoicePopup>();
        languagePopup.spriteAtlas = atlas;
        languagePopup.typeface = kitFont;
        languagePopup.captionLabel = caption;
        languagePopup.backgroundSpriteName = "White";
        languagePopup.highlightSpriteName = "White";
        languagePopup.panelColor = new Color(0.2f, 0.2f, 0.2f, 1f);
        languagePopup.markerColor = new Color(0.3f, 0.5f, 0.3f, 1f);
        languagePopup.localizeChoices = true;
        languagePopup.animateOpening = false;
        language.AddComponent<UILanguagePicker>();

        GameObject sound = Control(first, "Sound Box", -280f, -100f, 300f);
        soundLabel = Label(sound, "Sound", 40f, 0f);
        soundLabel.gameObject.AddComponent<UILocalizedText>();
        UISpriteWidget mark = UIKitTools.CreateSprite(sound, atlas, "White");
        mark.CachedTransform.localScale = new Vector3(24f, 24f, 1f);
        mark.CachedTransform.localPosition = new Vector3(12f, 0f, 0f);
        soundBox = sound.AddComponent<UITickBox>();
        soundBox.checkMark = mark;
        soundBox.instantMark = true;
        sound.AddComponent<UISavedSetting>();

        // The slider's fill starts at its left end and is 320 pixels long at full volume.
        GameObject volume = Control(first, "Volume Slider", -280f, -200f, 320f);
        UISpriteWidget fill = UIKitTools.CreateSprite(volume, atlas, "White");
        fill.Pivot = UIWidgetPivot.Left;
        fill.CachedTransform.localPosition = Vector3.zero;
        fill.CachedTransform.localScale = new Vector3(320f, 12f, 1f);
        volumeSlider = volume.AddComponent<UIValueSlider>();
        volumeSlider.fillTransform = fill.CachedTransform;
        volume.AddComponent<UIVolumeSlider>();
        volumeLabel = Label(first.gameObject, "Volume", 60f, -200f);
        volumeLabel.gameObject.AddComponent<UILocalizedText>();

        UIWidgetPanel second = Root("Screen B");
        quit = Label(second.gameObject, "Quit", -280f, -250f);
        quit.gameObject.AddComponent<UILocalizedText>();
        hint = Label(second.gameObject, "Hint", -280f, -330f);
        hint.gameObject.AddComponent<UILocalizedText>();
        flag = UIKitTools.CreateSprite(second.gameObject, atlas, "Flag");
        flag.CachedTransform.localPosition = new Vector3(150f, -250f, 0f);
        flag.CachedTransform.localScale = new Vector3(64f, 64f, 1f);
        flag.gameObject.AddComponent<UILocalizedText>().TextKey = "Flag";
    }

    string State()
    {
        UITextCatalog catalog = UITextCatalog.Shared;
        return "language " + catalog.ActiveLanguage + " selected " + (UICamera.selection != null ? UICamera.selection.name : "none") +
               " keyboard " + (nameInput.screenKeyboard != null ? "open" : "closed") + " popup " + (languagePopup.IsOpen ? "open" : "closed") +
               " sound " + soundBox.IsTicked + " | name '" + nameLabel.Text + "' title '" + title.Text + "' caption '" + caption.Text +
               "' sound '" + soundLabel.Text + "' quit '" + quit.Text + "' hint '" + hint.Text.Replace("\n", "\\n") + "' flag '" + flag.SpriteName +
               "' volume '" + volumeLabel.Text + "' " + UIKitTools.InterfaceVolume.ToString("0.00", CultureInfo.InvariantCulture) +
               " slider " + volumeSlider.Value.ToString("0.00", CultureInfo.InvariantCulture);
    }

    void LateUpdate()
    {
        ++frame;
        Debug.Log("settings frame " + frame + " " + State());
        if (languagePopup.IsOpen && languagePopup.choiceLabels.Count > 1)
        {
            Vector3 p = UICamera.CameraForLayer(0).ownCamera.WorldToScreenPoint(languagePopup.choiceLabels[1].CachedTransform.position);
            Debug.Log("settings second choice at " + Mathf.RoundToInt(p.x) + " " + Mathf.RoundToInt(p.y));
        }
        if (frame == 30)
            Application.CaptureScreenshot("settings.png");
        if (frame == 34)
        {
            PlayerPrefs.Save();
            Application.Quit();
        }
    }
}

// Tells what the name field reports.
public class SettingsLog : MonoBehaviour
{
    void OnUISubmit(string text) { Debug.Log("settings submitted '" + text + "' by " + (UITextInput.Submitting != null ? UITextInput.Submitting.name : "none")); }

    void OnUIInputChanged(UITextInput input) { Debug.Log("settings typed '" + input.Text + "'"); }
}
