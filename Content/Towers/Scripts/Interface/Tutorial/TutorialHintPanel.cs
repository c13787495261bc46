using VireoEngine;

// The small tutorial panel: a frame and one text, placed from a hint step's record, closed
// when the step's close event is raised.
public class TutorialHintPanel : TutorialPanel
{
    public UIEdgeAnchor screenAnchor;
    public Transform contentRoot;
    public Component frameSprite;
    public UIEdgeAnchor textAnchor;
    public UITextLabel textLabel;
    public string textSection = string.Empty;
    public string textKey = string.Empty;
    Collider frameCollider;
    // Where the step puts the content; it stands aside from there while a ring is open over it.
    Vector3 contentHome;
    // The frame's size and place as the step gives them, before a longer text grows it.
    Vector2 frameSize;
    Vector3 frameHome;
    float textMargin;

    public override TutorialPanelTypes PanelType { get { return TutorialPanelTypes.TutorialHintPanel; } }

    protected override void Awake()
    {
        base.Awake();
        frameCollider = ColliderOf(frameSprite);
        if (frameSprite != null)
            frameHome = frameSprite.transform.localPosition;
        // The text runs from the frame's upper left corner.
        if (textLabel != null)
            textLabel.Pivot = UIWidgetPivot.TopLeft;
    }

    public override void UpdateTexts()
    {
        if (textLabel != null)
            textLabel.Text = TutorialTexts.Fill(TextTable.Get(textSection, textKey));
        FitFrame();
    }

    // A text of more lines than the step's frame holds grows the frame upwards, its bottom edge
    // where the step put it, so that the last line stays inside the frame in every language.
    void FitFrame()
    {
        if (textLabel == null || frameSprite == null || frameSize.y <= 0f)
            return;
        float textHeight = textLabel.UnitSize.y * textLabel.CachedTransform.localScale.y;
        float grow = Mathf.Max(0f, textHeight + 2f * textMargin - frameSize.y);
        Transform frame = frameSprite.transform;
        frame.localScale = new Vector3(frameSize.x, frameSize.y + grow, frame.localScale.z);
        frame.localPosition = frameHome + new Vector3(0f, grow * 0.5f, 0f);
    }

    public override void EnableInput()
    {
        SetCollider(frameCollider, true);
    }

    public override void DisableInput()
    {
        SetCollider(frameCollider, false);
    }

    public override void Setup(TutorialPanelAction action)
    {
        base.Setup(action);
        TutorialHintAction hint = action as TutorialHintAction;
        if (hint == null)
            return;
        SetSide(screenAnchor, hint.AnchorSide);
        if (screenAnchor != null)
            screenAnchor.relativeOffset = Read(hint.Offset, 0f, 0f);
        contentHome = Read(hint.ContentPosition, 0f, 0f, 0f);
        if (contentRoot != null)
            contentRoot.localPosition = contentHome;
        frameSize = Read(hint.FrameSize, 750f, 200f);
        if (frameSprite != null)
        {
            frameSprite.transform.localScale = new Vector3(frameSize.x, frameSize.y, 0f);
            frameSprite.transform.localPosition = frameHome;
            UIKitTools.SetActive(frameSprite.gameObject, hint.ShowFrame);
        }
        SetSide(textAnchor, hint.TextSide);
        if (textAnchor != null)
            textAnchor.relativeOffset = Read(hint.TextOffset, 0f, 0f);
        Vector3 textPosition = Read(hint.TextPosition, 45f, -30f, -1f);
        Vector2 textScale = Read(hint.TextScale, 64f, 64f);
        if (textLabel != null)
        {
            Transform t = textLabel.CachedTransform;
            t.localPosition = textPosition;
            t.localScale = new Vector3(textScale.x, textScale.y, 0f);
            textLabel.LayoutLimit = Mathf.RoundToInt(frameSize.x - 2f * t.localPosition.x);
            textLabel.MaxLines = textScale.y != 0f ? 2 * Mathf.RoundToInt((frameSize.y - 2f * Mathf.Abs(textPosition.y)) / textScale.y) : 0;
            textMargin = Mathf.Abs(textPosition.y);
        }
        textSection = hint.TextSection;
        textKey = hint.TextKey;
        CloseEvent = hint.CloseEvent;
    }

    // A hint over the open ring's items (the ring of the site the hint asks for opens where
    // the hint may be) steps sideways, clear of them, and comes back when the ring closes.
    void LateUpdate()
    {
        if (contentRoot == null || frameSprite == null || !frameSprite.gameObject.activeInHierarchy)
            return;
        SelectionController ring = HudRegistry.SelectionHelper;
        Vector3 home = contentRoot.parent != null ? contentRoot.parent.TransformPoint(contentHome) : contentHome;
        Vector3 wanted = home;
        if (ring != null && ring.IsOpen)
        {
            Transform units = ring.CachedTransform;
            Bounds frame = UIKitMath.WidgetBoundsRelativeTo(units, frameSprite.transform);
            // The frame's box where the content stands at home.
            Vector3 away = units.InverseTransformPoint(contentRoot.position) - units.InverseTransformPoint(home);
            Vector4 box = new Vector4(frame.min.x - away.x, frame.min.y - away.y, frame.max.x - away.x, frame.max.y - away.y);
            float shift = ring.ShiftClearOfRing(box);
            if (shift != 0f)
                wanted = home + (units.TransformPoint(new Vector3(shift, 0f, 0f)) - units.TransformPoint(Vector3.zero));
        }
        if ((contentRoot.position - wanted).sqrMagnitude > 1e-8f)
            contentRoot.position = wanted;
    }
}
