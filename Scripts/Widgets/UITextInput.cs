using VireoEngine;

// The kit's text entry: edits the text a label shows while its object is selected, through
// the on-screen keyboard on the touch-keyboard platforms and through the characters the UI
// camera forwards elsewhere. It keeps its own copy of the text, shows a caret while editing and
// a placeholder in its own colour while empty, masks passwords, filters and limits what is
// typed, and scrolls a single-line label sideways when the text outgrows it. Enter (or the
// keyboard's done) submits: a callback, then a message with the text, then the selection goes.
public class UITextInput : MonoBehaviour
{
    public delegate char CharacterFilter(string text, char ch);
    public delegate void SubmitHandler(string text);

    public const string DefaultCaretMark = "|";
    public const string DefaultSubmitMessage = "OnUISubmit";
    public const string InputChangedMessage = "OnUIInputChanged";
    const string LineBreak = "\n";

    public static UITextInput Submitting;

    // The platform value the input acts on; a test drives the other platforms' paths with it.
    internal static int platformOverride = -1;

    public UITextLabel targetLabel;
    public string caretMark = DefaultCaretMark;
    public CharacterFilter characterFilter;
    public GameObject submitTarget;
    public string submitMessage = DefaultSubmitMessage;
    public SubmitHandler submitHandler;
    public string currentText = string.Empty;
    public string placeholderText = string.Empty;
    public TouchScreenKeyboard screenKeyboard;
    public int characterLimit;
    public int keyboardKind;
    public bool passwordMode;
    public bool keyboardAutocorrection;
    public bool startWithLabelText;
    public Color editColor = Color.white;
    public Color placeholderColor = Color.white;
    public UIWidgetPivot savedPivot = UIWidgetPivot.Left;
    public float savedPositionX;
    public bool initPending = true;

    static int Platform { get { return platformOverride >= 0 ? platformOverride : (int)Application.platform; } }

    static bool TouchKeyboardPlatform
    {
        get
        {
            int p = Platform;
            return p == 8 || p == 11;
        }
    }

    public virtual string Text
    {
        get
        {
            EnsureInitialized();
            return currentText;
        }
        set
        {
            EnsureInitialized();
            currentText = value;
            if (screenKeyboard != null)
                screenKeyboard.text = Text;
            if (targetLabel == null)
                return;
            string shown = string.IsNullOrEmpty(value) ? placeholderText : value;
            bool selected = IsSelected;
            targetLabel.ParseColorCodes = false;
            targetLabel.Text = selected ? shown + caretMark : shown;
            targetLabel.RevealLastChar = selected;
            targetLabel.Color = selected || shown != placeholderText ? editColor : placeholderColor;
        }
    }

    public bool IsSelected
    {
        get { return UICamera.selection == gameObject; }
        set
        {
            if (!value)
            {
                if (UICamera.selection == gameObject)
                    UICamera.selection = null;
            }
            else
                UICamera.selection = gameObject;
        }
    }

    public string PlaceholderText
    {
        get { return placeholderText; }
        set
        {
            EnsureInitialized();
            if (targetLabel != null && targetLabel.Text == placeholderText)
                targetLabel.Text = value;
            placeholderText = value;
        }
    }

    // The label the input edits, bound at its first use.
    public UITextLabel BoundLabel
    {
        get
        {
            EnsureInitialized();
            return targetLabel;
        }
    }

    public void EnsureInitialized()
    {
        if (!initPending)
            return;
        initPending = false;
        if (targetLabel == null)
            targetLabel = GetComponentInChildren<UITextLabel>();
        if (targetLabel == null)
        {
            enabled = false;
            return;
        }
        if (startWithLabelText)
            currentText = targetLabel.Text;
        placeholderText = targetLabel.Text;
        placeholderColor = targetLabel.Color;
        targetLabel.ParseColorCodes = false;
        targetLabel.Masked = passwordMode;
        savedPivot = targetLabel.Pivot;
        savedPositionX = targetLabel.CachedTransform.localPosition.x;
    }

    protected virtual void OnEnable()
    {
        if (UICamera.IsHovered(gameObject))
            HandleSelect(true);
    }

    protected virtual void OnDisable()
    {
        if (UICamera.IsHovered(gameObject))
            HandleSelect(false);
    }

    void OnUISelect(bool selected) { HandleSelect(selected); }

    void OnUIInput(string typed) { HandleInput(typed); }

    public void HandleSelect(bool selected)
    {
        EnsureInitialized();
        if (targetLabel == null || !enabled || !UIKitTools.IsActive(gameObject))
            return;
        if (selected)
        {
            currentText = !startWithLabelText && targetLabel.Text == placeholderText ? string.Empty : targetLabel.Text;
            targetLabel.Color = editColor;
            if (passwordMode)
                targetLabel.Masked = true;
            if (TouchKeyboardPlatform)
            {
                screenKeyboard = passwordMode
                    ? TouchScreenKeyboard.Open(currentText, TouchScreenKeyboardType.Default, false, false, true)
                    : TouchScreenKeyboard.Open(currentText, (TouchScreenKeyboardType)keyboardKind, keyboardAutocorrection);
            }
            else
            {
                Input.imeCompositionMode = IMECompositionMode.On;
                Transform t = targetLabel.CachedTransform;
                Vector2 shift = targetLabel.PivotShift;
                Vector3 local = new Vector3(shift.x, shift.y + targetLabel.UnitSize.y, 0f);
                Camera cam = UICamera.eventCamera;
                if (cam != null)
                {
                    Vector3 screen = cam.WorldToScreenPoint(t.TransformPoint(local));
                    Input.compositionCursorPos = new Vector2(screen.x, screen.y);
                }
            }
            RefreshLabel();
            return;
        }
        if (screenKeyboard != null)
            screenKeyboard.active = false;
        if (string.IsNullOrEmpty(currentText))
        {
            targetLabel.Text = placeholderText;
            targetLabel.Color = placeholderColor;
            if (passwordMode)
                targetLabel.Masked = false;
        }
        else
            targetLabel.Text = currentText;
        targetLabel.RevealLastChar = false;
        Input.imeCompositionMode = IMECompositionMode.Off;
        RestoreLabelPlacement();
    }

    protected virtual void Update()
    {
        if (screenKeyboard == null)
            return;
        string typed = screenKeyboard.text ?? string.Empty;
        if (typed != currentText)
        {
            System.Text.StringBuilder rebuilt = new System.Text.StringBuilder();
            for (int i = 0; i < typed.Length; ++i)
            {
                char c = characterFilter != null ? characterFilter(rebuilt.ToString(), typed[i]) : typed[i];
                if (c != 0)
                    rebuilt.Append(c);
            }
            string result = rebuilt.ToString();
            if (characterLimit > 0 && result.Length > characterLimit)
                result = result.Substring(0, characterLimit);
            currentText = result;
            if (result != typed)
                screenKeyboard.text = result;
            RefreshLabel();
            SendMessage(InputChangedMessage, this, SendMessageOptions.DontRequireReceiver);
        }
        if (screenKeyboard.done)
        {
            screenKeyboard = null;
            Submit();
        }
    }

    public void HandleInput(string typed)
    {
        EnsureInitialized();
        if (IsSelected && enabled && UIKitTools.IsActive(gameObject) && !TouchKeyboardPlatform)
            AppendTyped(typed);
    }

    static bool ReturnSubmits()
    {
        UICamera ui = UICamera.processingCamera;
        return ui != null && (ui.submitKeyA == KeyCode.Return || ui.submitKeyB == KeyCode.Return);
    }

    public void AppendTyped(string typed)
    {
        int count = typed.Length;
        for (int i = 0; i < count; ++i)
        {
            char ch = typed[i];
            if (ch == '\b')
            {
                if (currentText.Length > 0)
                {
                    currentText = currentText.Substring(0, currentText.Length - 1);
                    SendMessage(InputChangedMessage, this, SendMessageOptions.DontRequireReceiver);
                }
                continue;
            }
            if (ch == '\r' || ch == '\n')
            {
                bool control = Input.GetKey((KeyCode)306) || Input.GetKey((KeyCode)305);
                if (ReturnSubmits() && (!targetLabel.IsMultiLine || !control))
                {
                    Submit();
                    return;
                }
                if (characterFilter != null)
                {
                    ch = characterFilter(currentText, ch);
                    if (ch == 0)
                        continue;
                }
                if (ch == '\r' || ch == '\n')
                {
                    if (targetLabel.IsMultiLine)
                        currentText += LineBreak;
                }
                else
                    currentText += ch;
                SendMessage(InputChangedMessage, this, SendMessageOptions.DontRequireReceiver);
                continue;
            }
            if (ch < ' ')
                continue;
            if (characterFilter != null)
            {
                ch = characterFilter(currentText, ch);
                if (ch == 0)
                    continue;
            }
            currentText += ch;
            SendMessage(InputChangedMessage, this, SendMessageOptions.DontRequireReceiver);
        }
        RefreshLabel();
    }

    void Submit()
    {
        Submitting = this;
        if (submitHandler != null)
            submitHandler(currentText);
        if (submitTarget == null)
            submitTarget = gameObject;
        submitTarget.SendMessage(submitMessage, currentText, SendMessageOptions.DontRequireReceiver);
        Submitting = null;
        IsSelected = false;
    }

    public void RefreshLabel()
    {
        EnsureInitialized();
        if (characterLimit > 0 && currentText.Length > characterLimit)
            currentText = currentText.Substring(0, characterLimit);
        if (targetLabel == null || targetLabel.Font == null)
            return;
        bool selected = IsSelected;
        string shown;
        if (selected)
        {
            string body = passwordMode ? new string(UITextLabel.MaskCharacter[0], currentText.Length) : currentText;
            shown = body + Input.compositionString + caretMark;
        }
        else
            shown = currentText;
        targetLabel.ParseColorCodes = false;
        if (!targetLabel.FitByScale)
        {
            UITypeface face = targetLabel.Font;
            float width = targetLabel.LayoutLimit / targetLabel.CachedTransform.localScale.x;
            if (targetLabel.IsMultiLine)
                shown = face.BreakLines(shown, width, 0, false, UITypeface.SymbolMode.Off);
            else
            {
                string tail = face.TailThatFits(shown, width, false, UITypeface.SymbolMode.Off);
                if (tail != shown)
                {
                    shown = tail;
                    Transform t = targetLabel.CachedTransform;
                    UIWidgetPivot right = RightSide(savedPivot);
                    if (right != savedPivot)
                        targetLabel.Pivot = right;
                    Vector3 p = t.localPosition;
                    p.x = savedPositionX + targetLabel.LayoutLimit;
                    t.localPosition = p;
                }
                else
                    RestoreLabelPlacement();
            }
        }
        targetLabel.Text = shown;
        targetLabel.RevealLastChar = selected;
    }

    static UIWidgetPivot RightSide(UIWidgetPivot pivot)
    {
        switch (pivot)
        {
            case UIWidgetPivot.Left: return UIWidgetPivot.Right;
            case UIWidgetPivot.TopLeft: return UIWidgetPivot.TopRight;
            case UIWidgetPivot.BottomLeft: return UIWidgetPivot.BottomRight;
        }
        return pivot;
    }

    public void RestoreLabelPlacement()
    {
        if (targetLabel == null)
            return;
        targetLabel.Pivot = savedPivot;
        Transform t = targetLabel.CachedTransform;
        Vector3 p = t.localPosition;
        p.x = savedPositionX;
        t.localPosition = p;
    }
}

// A text input whose text lives in a player preference: loaded at start, stored whenever it is
// set or submitted. A password field stores nothing: preferences are a plain file.
public class UISavedTextInput : UITextInput
{
    public const string PasswordNotStoredMessage = "A password field keeps its text out of the preferences";

    public string preferenceKey;
    bool passwordReported;

    void Start() { LoadOnStart(); }

    public void LoadOnStart()
    {
        submitHandler = StoreText;
        if (!string.IsNullOrEmpty(preferenceKey) && PlayerPrefs.HasKey(preferenceKey))
            Text = PlayerPrefs.GetString(preferenceKey);
    }

    public override string Text
    {
        get { return base.Text; }
        set
        {
            base.Text = value;
            StoreText(value);
        }
    }

    public void StoreText(string value)
    {
        if (string.IsNullOrEmpty(preferenceKey))
            return;
        if (passwordMode)
        {
            if (!passwordReported)
            {
                passwordReported = true;
                Debug.LogWarning(PasswordNotStoredMessage);
            }
            return;
        }
        PlayerPrefs.SetString(preferenceKey, value);
    }

    public void StoreCurrentText() { StoreText(Text); }

    void OnApplicationQuit() { StoreCurrentText(); }
}
