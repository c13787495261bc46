using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// The kit's drop-down list: a click on its object builds a popup of one label per choice over a
// background, with a highlight behind the current or hovered choice. Picking a choice shows it
// in the caption label and reports it; without a caption the popup is a menu whose choice is
// forgotten once reported, so the same entry can be picked again.
public class UIChoicePopup : MonoBehaviour
{
    public delegate void ChoiceHandler(string choice);

    public enum OpenDirection
    {
        Automatic = 0,
        Upward = 1,
        Downward = 2
    }

    public const string DefaultChoiceMessage = "OnUIChoiceChanged";
    public const string PopupRootName = "Open Choice UI";
    const float AnimationSeconds = 0.15f;
    const float MarkerSeconds = 0.1f;

    public static UIChoicePopup Reporting;

    public UISpriteAtlas spriteAtlas;
    public UITypeface typeface;
    public UITextLabel captionLabel;
    public string backgroundSpriteName;
    public string highlightSpriteName;
    public List<string> choices = new List<string>();
    public GameObject choiceTarget;
    public string choiceMessage = DefaultChoiceMessage;
    public ChoiceHandler choiceHandler;
    public string currentChoice;
    public UIWidgetPanel ownerPanel;
    public GameObject popupRoot;
    public UISpriteWidget backgroundWidget;
    public UISpriteWidget highlightWidget;
    public UITextLabel highlightedLabel;
    public List<UITextLabel> choiceLabels = new List<UITextLabel>();
    public OpenDirection openDirection = OpenDirection.Automatic;
    public Vector2 labelPadding = new Vector2(4f, 4f);
    public float labelScale = 1f;
    public Color labelColor = Color.white;
    public Color panelColor = Color.white;
    public Color markerColor = new Color(152f / 255f, 1f, 0.2f, 1f);
    public bool animateOpening = true;
    public bool localizeChoices;
    public float backgroundBorderY;

    public bool IsOpen { get { return popupRoot != null; } }

    public string Choice
    {
        get { return currentChoice; }
        set
        {
            if (currentChoice == value)
                return;
            currentChoice = value;
            if (captionLabel != null)
                captionLabel.Text = localizeChoices ? UITextCatalog.Translate(value) : value;
            Reporting = this;
            if (choiceHandler != null)
                choiceHandler(currentChoice);
            if (choiceTarget != null && !string.IsNullOrEmpty(choiceMessage) && Application.isPlaying)
                choiceTarget.SendMessage(choiceMessage, currentChoice, SendMessageOptions.DontRequireReceiver);
            Reporting = null;
            if (captionLabel == null)
                currentChoice = null;
        }
    }

    // While the popup is open it takes the arrow keys from the object's selection links.
    public bool KeysActive
    {
        get
        {
            UISelectionLinks links = GetComponent<UISelectionLinks>();
            return links == null || !links.enabled;
        }
        set
        {
            UISelectionLinks links = GetComponent<UISelectionLinks>();
            if (links != null)
                links.enabled = !value;
        }
    }

    void Start()
    {
        if (captionLabel == null)
            return;
        if (string.IsNullOrEmpty(currentChoice))
        {
            if (choices.Count > 0)
                Choice = choices[0];
            return;
        }
        string preset = currentChoice;
        currentChoice = null;
        Choice = preset;
    }

    void OnUILocalize(UITextCatalog catalog) { HandleLocalize(catalog); }

    public void HandleLocalize(UITextCatalog catalog)
    {
        if (localizeChoices && captionLabel != null && catalog != null)
            captionLabel.Text = catalog.Lookup(currentChoice);
    }

    void OnUIClick()
    {
        if (enabled)
            Open();
    }

    void OnUISelect(bool selected) { HandleSelect(selected); }

    void OnUIKey(KeyCode key) { HandleKey(key); }

    void HighlightInsets(out float hx, out float hy)
    {
        hx = hy = 0f;
        UISpriteAtlas.SpriteEntry entry = highlightWidget != null ? highlightWidget.ResolveSprite() : null;
        if (entry == null)
            return;
        hx = entry.InnerRect.x - entry.OuterRect.x;
        hy = entry.InnerRect.y - entry.OuterRect.y;
    }

    public void Open()
    {
        if (popupRoot != null || spriteAtlas == null || typeface == null || choices.Count == 0)
        {
            HandleSelect(false);
            return;
        }
        choiceLabels.Clear();
        KeysActive = true;
        Transform own = transform;
        if (ownerPanel == null)
            ownerPanel = UIWidgetPanel.LocateFor(own, true);
        Transform parent = own.parent;
        Bounds bounds = parent != null ? UIKitMath.WidgetBoundsRelativeTo(parent, own) : UIKitMath.WidgetBoundsRelativeTo(own);

        popupRoot = new GameObject(PopupRootName);
        popupRoot.layer = gameObject.layer;
        Transform root = popupRoot.transform;
        root.parent = parent;
        root.localPosition = bounds.min;
        root.localRotation = Quaternion.identity;
        root.localScale = Vector3.one;

        backgroundWidget = UIKitTools.CreateSprite(popupRoot, spriteAtlas, backgroundSpriteName);
        backgroundWidget.Pivot = UIWidgetPivot.TopLeft;
        backgroundWidget.Depth = ownerPanel != null ? UIKitTools.DepthAbove(ownerPanel.gameObject) : UIKitTools.DepthAbove(gameObject);
        backgroundWidget.Color = panelColor;
        Vector4 b = backgroundWidget.Border;
        backgroundBorderY = b.y;
        backgroundWidget.CachedTransform.localPosition = new Vector3(0f, b.y, 0f);

        highlightWidget = UIKitTools.CreateSprite(popupRoot, spriteAtlas, highlightSpriteName);
        highlightWidget.Pivot = UIWidgetPivot.TopLeft;
        highlightWidget.Color = markerColor;
        if (highlightWidget.ResolveSprite() == null)
            return;
        float hx, hy;
        HighlightInsets(out hx, out hy);

        float h = typeface.FontSize * typeface.PixelScale * labelScale;
        float x = 0f, y = -labelPadding.y;
        UITextCatalog catalog = localizeChoices ? UITextCatalog.Shared : null;
        for (int i = 0; i < choices.Count; ++i)
        {
            string s = choices[i];
            UITextLabel label = UIKitTools.CreateWidget<UITextLabel>(popupRoot);
            label.Pivot = UIWidgetPivot.TopLeft;
            label.Font = typeface;
            label.Text = catalog != null ? catalog.Lookup(s) : s;
            label.Color = labelColor;
            label.CachedTransform.localPosition = new Vector3(b.x + labelPadding.x, y, -1f);
            label.SnapToPixels();
            if (labelScale != 1f)
                label.CachedTransform.localScale *= labelScale;
            y -= h + labelPadding.y;
            x = Mathf.Max(x, label.UnitSize.x * h);
            UIEventRelay relay = UIEventRelay.Get(label.gameObject);
            relay.HoverChanged = HandleChoiceHover;
            relay.PressChanged = HandleChoicePress;
            relay.UserData = s;
            if (s == currentChoice)
                MoveMarker(label, true);
            choiceLabels.Add(label);
        }
        float inset = 2f * (b.x + labelPadding.x);
        x = Mathf.Max(x, bounds.size.x - inset);
        foreach (UITextLabel label in choiceLabels)
        {
            BoxCollider box = UIKitTools.FitWidgetCollider(label.gameObject);
            box.center = new Vector3(x * 0.5f / h, -0.5f, box.center.z);
            box.size = new Vector3(x / h, (h + labelPadding.y) / h, 1f);
        }
        x += inset;
        y -= b.y;
        backgroundWidget.CachedTransform.localScale = new Vector3(x, -y + b.y, 1f);
        highlightWidget.CachedTransform.localScale = new Vector3(x - inset + 2f * hx, h + 2f * hy, 1f);

        bool placeAbove = openDirection == OpenDirection.Upward;
        if (openDirection == OpenDirection.Automatic)
        {
            UICamera ui = UICamera.CameraForLayer(gameObject.layer);
            if (ui != null && ui.ownCamera != null)
                placeAbove = ui.ownCamera.WorldToViewportPoint(own.position).y < 0.5f;
        }
        if (animateOpening)
        {
            float bottom = y + h;
            Reveal(highlightWidget, placeAbove, bottom);
            foreach (UITextLabel label in choiceLabels)
                Reveal(label, placeAbove, bottom);
            FadeIn(backgroundWidget);
            GrowIn(backgroundWidget, placeAbove, bottom);
        }
        if (placeAbove)
            root.localPosition = new Vector3(bounds.min.x, bounds.max.y - y - b.y, bounds.min.z);
    }

    public void HandleSelect(bool selected)
    {
        if (selected || popupRoot == null)
            return;
        choiceLabels.Clear();
        KeysActive = false;
        if (animateOpening)
        {
            foreach (UIWidget w in popupRoot.GetComponentsInChildren<UIWidget>())
            {
                Color c = w.Color;
                c.a = 0f;
                UIColorTween.Run(w.gameObject, AnimationSeconds, c).easing = UITweenEasing.SlowEnd;
            }
            foreach (Collider c in popupRoot.GetComponentsInChildren<Collider>())
                c.enabled = false;
            Object.Destroy(popupRoot, AnimationSeconds);
        }
        else
            UIKitTools.DestroySafely(popupRoot);
        backgroundWidget = null;
        highlightWidget = null;
        popupRoot = null;
    }

    public void HandleKey(KeyCode key)
    {
        if (!enabled || !UIKitTools.IsActive(gameObject) || !KeysActive)
            return;
        int i = highlightedLabel != null ? choiceLabels.IndexOf(highlightedLabel) : -1;
        switch ((int)key)
        {
            case 273:
                if (i > 0)
                    PickLabel(choiceLabels[i - 1], false);
                break;
            case 274:
                if (i + 1 < choiceLabels.Count)
                    PickLabel(choiceLabels[i + 1], false);
                break;
            case 27:
                HandleSelect(false);
                break;
        }
    }

    public void HandleChoiceHover(GameObject go, bool over)
    {
        if (over)
            MoveMarker(go.GetComponent<UITextLabel>(), false);
    }

    public void HandleChoicePress(GameObject go, bool pressed)
    {
        if (pressed)
            PickLabel(go.GetComponent<UITextLabel>(), true);
    }

    public void MoveMarker(UITextLabel label, bool instant)
    {
        if (highlightWidget == null || label == null)
            return;
        UIPositionTween sliding = label.GetComponent<UIPositionTween>();
        if (sliding != null && sliding.enabled)
            return;
        highlightedLabel = label;
        if (highlightWidget.ResolveSprite() == null)
            return;
        float hx, hy;
        HighlightInsets(out hx, out hy);
        Vector3 target = label.CachedTransform.localPosition + new Vector3(-hx, hy, 1f);
        if (instant || !animateOpening)
            highlightWidget.CachedTransform.localPosition = target;
        else
            UIPositionTween.Run(highlightWidget.gameObject, MarkerSeconds, target).easing = UITweenEasing.SlowEnd;
    }

    public void PickLabel(UITextLabel label, bool instant)
    {
        if (label == null)
            return;
        MoveMarker(label, instant);
        UIEventRelay relay = label.GetComponent<UIEventRelay>();
        Choice = relay != null ? relay.UserData as string : null;
    }

    public void FadeIn(UIWidget widget)
    {
        Color c = widget.Color;
        Color clear = c;
        clear.a = 0f;
        widget.Color = clear;
        UIColorTween.Run(widget.gameObject, AnimationSeconds, c).easing = UITweenEasing.SlowEnd;
    }

    public void SlideIn(UIWidget widget, bool placeAbove, float bottom)
    {
        Transform t = widget.CachedTransform;
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(p.x, placeAbove ? bottom : 0f, p.z);
        UIPositionTween.Run(widget.gameObject, AnimationSeconds, p).easing = UITweenEasing.SlowEnd;
    }

    public void Reveal(UIWidget widget, bool placeAbove, float bottom)
    {
        FadeIn(widget);
        SlideIn(widget, placeAbove, bottom);
    }

    public void GrowIn(UIWidget background, bool placeAbove, float bottom)
    {
        Transform t = background.CachedTransform;
        float m = typeface.FontSize * labelScale + 2f * backgroundBorderY;
        Vector3 s = t.localScale;
        t.localScale = new Vector3(s.x, m, s.z);
        UIScaleTween.Run(background.gameObject, AnimationSeconds, s).easing = UITweenEasing.SlowEnd;
        if (placeAbove)
        {
            Vector3 p = t.localPosition;
            t.localPosition = new Vector3(p.x, p.y - s.y + m, p.z);
            UIPositionTween.Run(background.gameObject, AnimationSeconds, p).easing = UITweenEasing.SlowEnd;
        }
    }
}
