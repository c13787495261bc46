using System.Collections.Generic;
using VireoEngine;

// The large tutorial panel: frame, portrait, title, a scrolling body clipped to the frame, a
// picture and up to three buttons (close, restart the level, back to the menu), all placed
// from a dialog step's record.
public class TutorialDialogPanel : TutorialPanel
{
    // Every dialog panel alive, so that a texture one of them shows is never unloaded by
    // another.
    static readonly List<TutorialDialogPanel> alive = new List<TutorialDialogPanel>();

    public UIEdgeAnchor screenAnchor;
    public Transform contentRoot;
    public Transform frameHolder;
    public Transform frameSprite;
    public Transform portraitHolder;
    public Transform portraitSprite;
    public UIEdgeAnchor portraitAnchor;
    public Transform titleHolder;
    public Transform titleBackground;
    public UITextLabel titleLabel;
    public UIEdgeAnchor bodyAnchor;
    public UITextLabel bodyLabel;
    public UITextureWidget picture;
    public UIEdgeAnchor buttonAnchor;
    public Component closeButton;
    public Component restartButton;
    public Component menuButton;
    public UIWidgetPanel bodyClip;
    public string titleSection = string.Empty;
    public string titleKey = string.Empty;
    public string bodySection = string.Empty;
    public string bodyKey = string.Empty;
    // A texture this panel loaded for an earlier showing and no longer shows: unloaded when
    // the panel goes.
    [System.NonSerialized] public Texture ReplacedTexture;
    public Vector2 Margin = new Vector2(70f, 70f);
    // The texture this panel loaded and shows now; never the prefab's own.
    Texture loadedTexture;
    string loadedName;
    Collider frameCollider, closeCollider, restartCollider, menuCollider;
    // The portrait's and the title's places from the record, before they step aside for the
    // notices.
    Vector3 portraitRest;
    Vector3 titleRest;
    // The part of the portrait's sprite that is not clear, as fractions of its rectangle.
    static Rect portraitOpaque = new Rect(0f, 0f, 1f, 1f);
    static bool portraitOpaqueKnown;
    // The room kept between the portrait and the notices, in the notices' units.
    const float NoticeMargin = 12f;

    public override TutorialPanelTypes PanelType { get { return TutorialPanelTypes.TutorialDialogPanel; } }

    protected override void Awake()
    {
        base.Awake();
        alive.Add(this);
        frameCollider = ColliderOf(frameSprite);
        closeCollider = ColliderOf(closeButton);
        restartCollider = ColliderOf(restartButton);
        menuCollider = ColliderOf(menuButton);
        UIControl close = Control(closeButton, UIControlTypes.DialogClose);
        if (close != null)
            close.onClick = Hide;
        UIControl restart = Control(restartButton, UIControlTypes.DialogRestart);
        if (restart != null)
            restart.onClick = RestartLevel;
        UIControl menu = Control(menuButton, UIControlTypes.DialogMenu);
        if (menu != null)
            menu.onClick = BackToMenu;
        if (bodyLabel != null)
            bodyLabel.Pivot = UIWidgetPivot.TopLeft;
        if (titleLabel != null)
            titleLabel.Pivot = UIWidgetPivot.Center;
        if (bodyClip != null)
            bodyClip.ClipMode = UIClipMode.Cut;
        // The picture's own material, so that one dialog's picture is not every dialog's.
        if (picture != null && picture.Material != null)
        {
            Material copy = new Material(picture.Material);
            copy.hideFlags = 4;
            picture.Material = copy;
        }
    }

    protected override void OnDestroy()
    {
        alive.Remove(this);
        base.OnDestroy();
    }

    static UIControl Control(Component button, UIControlTypes id)
    {
        return button != null ? UIControl.Get(button.gameObject, id) : null;
    }

    public static void RestartLevel()
    {
        Time.timeScale = 1f;
        LevelLoadScreen.LoadLevel(LevelLoadScreen.CurrentLevel, false);
    }

    public static void BackToMenu()
    {
        Time.timeScale = 1f;
        LevelLoadScreen.LoadLevel(LevelLoadScreen.MenuLevel, false);
    }

    public override void UpdateTexts()
    {
        if (titleLabel != null)
            titleLabel.Text = TutorialTexts.Fill(TextTable.Get(titleSection, titleKey));
        if (bodyLabel != null)
            bodyLabel.Text = TutorialTexts.Fill(TextTable.Get(bodySection, bodyKey));
    }

    public override void EnableInput()
    {
        SetCollider(frameCollider, true);
        SetButtons(true);
    }

    public override void DisableInput()
    {
        SetCollider(frameCollider, false);
        SetButtons(false);
    }

    void SetButtons(bool enabled)
    {
        SetCollider(closeCollider, enabled);
        SetCollider(restartCollider, enabled);
        SetCollider(menuCollider, enabled);
    }

    public override void Hide()
    {
        base.Hide();
        SetButtons(false);
    }

    // A dialog takes the screen as it comes in, with or without the overlay: a ring held under
    // it closes without acting. A hint stands beside the ring and leaves it open.
    public override void Activate()
    {
        HudRegistry.InterruptSelection();
        base.Activate();
    }

    public override void Deactivate()
    {
        base.Deactivate();
        if (ReplacedTexture != null)
        {
            if (!Shown(ReplacedTexture))
                Resources.UnloadAsset(ReplacedTexture);
            ReplacedTexture = null;
        }
    }

    // Any dialog panel's picture shows it now.
    static bool Shown(Texture texture)
    {
        foreach (TutorialDialogPanel other in alive)
            if (other != null && other.picture != null && other.picture.MainTexture == texture)
                return true;
        return false;
    }

    public override void Setup(TutorialPanelAction action)
    {
        base.Setup(action);
        TutorialDialogAction dialog = action as TutorialDialogAction;
        if (dialog == null)
            return;
        SetSide(screenAnchor, dialog.AnchorSide);
        Vector2 offset = Read(dialog.Offset, 0f, 0f);
        Place(contentRoot, offset.x, offset.y, 0f);
        Vector2 framePosition = Read(dialog.FramePosition, -325f, 75f);
        Place(frameHolder, framePosition.x, framePosition.y, 0f);
        Vector2 frameSize = Read(dialog.FrameSize, 900f, 700f);
        Scale(frameSprite, frameSize);
        Vector2 portraitPosition = Read(dialog.PortraitPosition, 500f, 0f);
        Place(portraitHolder, portraitPosition.x, portraitPosition.y, -5f);
        portraitRest = new Vector3(portraitPosition.x, portraitPosition.y, -5f);
        Scale(portraitSprite, Read(dialog.PortraitSize, 1000f, 1000f));
        SetSide(portraitAnchor, dialog.PortraitSide);
        Vector2 titlePosition = Read(dialog.TitlePosition, 225f, 15f);
        Place(titleHolder, titlePosition.x, titlePosition.y, 0f);
        titleRest = new Vector3(titlePosition.x, titlePosition.y, 0f);
        Vector2 titleSize = Read(dialog.TitleSize, 580f, 125f);
        Scale(titleBackground, titleSize);
        if (titleLabel != null)
        {
            UITypeface font = TypefaceSizer.AuthoredFace(titleLabel);
            titleLabel.LayoutLimit = Mathf.RoundToInt(titleSize.x - (font != null ? font.FontSize : 0));
        }
        titleSection = dialog.TitleSection;
        titleKey = dialog.TitleKey;
        SetSide(bodyAnchor, dialog.BodySide);
        if (bodyLabel != null)
        {
            bodyLabel.CachedTransform.localPosition = new Vector3(Margin.x, -Margin.y, -1f);
            bodyLabel.LayoutLimit = Mathf.RoundToInt(frameSize.x - 2f * Margin.x);
        }
        bodySection = dialog.BodySection;
        bodyKey = dialog.BodyKey;
        Vector2 picturePosition = Read(dialog.PicturePosition, 0f, 0f);
        if (picture != null)
        {
            Place(picture.CachedTransform, picturePosition.x, picturePosition.y, -1f);
            Scale(picture.CachedTransform, Read(dialog.PictureSize, 600f, 600f));
            ShowPicture(dialog.PictureTexture);
        }
        SetSide(buttonAnchor, dialog.ButtonSide);
        PlaceButton(closeButton, dialog.CloseButton, Read(dialog.ClosePosition, 260f, -75f, 0f));
        PlaceButton(restartButton, dialog.RestartButton, Read(dialog.RestartPosition, 0f, -75f, 0f));
        PlaceButton(menuButton, dialog.MenuButton, Read(dialog.MenuPosition, -260f, -75f, 0f));
        if (bodyClip != null)
        {
            bodyClip.ClipRect = new Vector4(frameSize.x * 0.5f, frameSize.y * -0.5f, frameSize.x - 2f * Margin.x, frameSize.y - 2f * Margin.y);
            bodyClip.CachedTransform.localPosition = Vector3.zero;
            bodyClip.RefreshWidgetsIn();
        }
    }

    void LateUpdate()
    {
        KeepTitleClear();
        KeepPortraitClear();
    }

    // The title's bar reaches past the frame's upper left corner, and on a dialog laid out for
    // the left half of the screen into the new-mob notices' column at the left edge. There the
    // bar moves right over the frame until it keeps the portrait's room from the column; the
    // frame and its buttons stay where the record puts them.
    void KeepTitleClear()
    {
        if (titleHolder == null || titleBackground == null || titleHolder.parent == null)
            return;
        Vector3 target = titleRest;
        Vector3 min, max;
        if (TooltipManager.ColumnBounds(NoticeMargin, out min, out max))
        {
            // Where the bar stands at rest: the slides move the whole panel, and the bar with it.
            Transform parent = titleHolder.parent;
            Vector3 centre = parent.TransformPoint(titleRest) + (titleBackground.position - titleHolder.position);
            Vector3 half = new Vector3(Mathf.Abs(titleBackground.lossyScale.x), Mathf.Abs(titleBackground.lossyScale.y), 0f) * 0.5f;
            Transform panelParent = CachedTransform.parent;
            float slide = panelParent != null ? (panelParent.TransformPoint(CachedTransform.localPosition) - panelParent.TransformPoint(Vector3.zero)).x : 0f;
            float left = centre.x - half.x - slide, scale = parent.lossyScale.x;
            if (scale > 0f && left < max.x && centre.y - half.y < max.y && centre.y + half.y > min.y)
                target += new Vector3((max.x - left) / scale, 0f, 0f);
        }
        if (titleHolder.localPosition != target)
            titleHolder.localPosition = target;
    }

    // The new-mob notices stand in a column at the left edge; the portrait hangs from the
    // upper left corner. Where the portrait's picture would reach into the column, the portrait
    // moves right, past it, and where it would then reach the HUD's money figure, it shrinks to
    // the room between the two.
    void KeepPortraitClear()
    {
        if (portraitHolder == null || portraitSprite == null)
            return;
        portraitHolder.localPosition = portraitRest;
        portraitHolder.localScale = Vector3.one;
        Vector3 min, max, bare, bareMax, low, high;
        if (!TooltipManager.ColumnBounds(NoticeMargin, out min, out max) || !TooltipManager.ColumnBounds(0f, out bare, out bareMax) ||
            !PortraitBounds(out low, out high))
            return;
        float margin = max.x - bareMax.x;
        // Where the portrait stands at rest: the slides in and out move the whole panel, and
        // the portrait goes with it.
        Transform panelParent = CachedTransform.parent;
        float slide = panelParent != null ? (panelParent.TransformPoint(CachedTransform.localPosition) - panelParent.TransformPoint(Vector3.zero)).x : 0f;
        float left = low.x - slide, right = high.x - slide, centre = portraitHolder.position.x - slide;
        if (low.y >= max.y || high.y <= min.y || left >= max.x)
            return;
        Transform parent = portraitHolder.parent;
        float scale = parent != null ? parent.lossyScale.x : 1f;
        if (scale == 0f || right <= left)
            return;
        float k = 1f;
        float figure;
        if (MoneyFigureLeft(out figure) && max.x + (right - left) > figure - margin && figure - margin > max.x)
            k = (figure - margin - max.x) / (right - left);
        float moved = max.x - k * (left - centre);
        portraitHolder.localScale = new Vector3(k, k, 1f);
        portraitHolder.localPosition = portraitRest + new Vector3((moved - centre) / scale, 0f, 0f);
    }

    // The left edge of the HUD's money figure, in world space.
    static bool MoneyFigureLeft(out float x)
    {
        x = 0f;
        BattleHud hud = HudRegistry.BattleHud;
        UITextLabel label = hud != null ? hud.moneyLabel : null;
        if (label == null || !label.gameObject.activeInHierarchy)
            return false;
        UIWidgetMesh geometry = label.Geometry;
        if (geometry == null || geometry.vertices.Count == 0)
            return false;
        Matrix4x4 m = label.CachedTransform.localToWorldMatrix;
        x = float.MaxValue;
        for (int i = 0; i < geometry.vertices.Count; ++i)
            x = Mathf.Min(x, m.MultiplyPoint3x4(geometry.vertices.Items[i]).x);
        return true;
    }

    // The part of the portrait's picture that is not clear, in world space.
    public bool PortraitBounds(out Vector3 min, out Vector3 max)
    {
        min = max = Vector3.zero;
        if (portraitSprite == null)
            return false;
        Rect opaque = PortraitOpaque();
        Vector3 centre = portraitSprite.position, size = portraitSprite.lossyScale;
        Vector3 corner = centre - size * 0.5f;
        min = new Vector3(corner.x + opaque.xMin * size.x, corner.y + opaque.yMin * size.y, centre.z);
        max = new Vector3(corner.x + opaque.xMax * size.x, corner.y + opaque.yMax * size.y, centre.z);
        return true;
    }

    // Read once from the atlas: the portrait is the one sprite of its name.
    Rect PortraitOpaque()
    {
        if (portraitOpaqueKnown)
            return portraitOpaque;
        portraitOpaqueKnown = true;
        UISpriteWidget sprite = portraitSprite.GetComponent<UISpriteWidget>();
        UISpriteAtlas.SpriteEntry entry = sprite != null ? sprite.ResolveSprite() : null;
        Material material = sprite != null ? sprite.Material : null;
        Texture2D texture = material != null ? material.mainTexture as Texture2D : null;
        if (entry == null || texture == null || texture.width <= 0 || texture.height <= 0)
            return portraitOpaque;
        try
        {
            int x0 = (int)entry.OuterRect.x, w = (int)entry.OuterRect.width, h = (int)entry.OuterRect.height;
            int y0 = texture.height - (int)entry.OuterRect.y - h;
            Color[] pixels = texture.GetPixels(x0, y0, w, h);
            int minX = w, minY = h, maxX = -1, maxY = -1;
            for (int i = 0; i < pixels.Length; ++i)
                if (pixels[i].a > 0.1f)
                {
                    int x = i % w, y = i / w;
                    minX = Mathf.Min(minX, x);
                    maxX = Mathf.Max(maxX, x);
                    minY = Mathf.Min(minY, y);
                    maxY = Mathf.Max(maxY, y);
                }
            if (maxX >= 0)
                portraitOpaque = Rect.MinMaxRect(minX / (float)w, minY / (float)h, (maxX + 1) / (float)w, (maxY + 1) / (float)h);
        }
        catch (System.Exception)
        {
        }
        return portraitOpaque;
    }

    // The step's texture on the picture's own material, or none when it is missing. What the
    // panel showed before is unloaded later only when the panel itself had loaded it.
    void ShowPicture(string name)
    {
        // The same picture again needs no second load.
        Texture next = loadedTexture != null && name == loadedName ? loadedTexture
                     : string.IsNullOrEmpty(name) ? null : PrefabCache.LoadTexture(name);
        loadedName = name;
        if (loadedTexture != null && loadedTexture != next)
        {
            if (ReplacedTexture != null && ReplacedTexture != next && !Shown(ReplacedTexture))
                Resources.UnloadAsset(ReplacedTexture);
            ReplacedTexture = loadedTexture;
        }
        if (ReplacedTexture == next)
            ReplacedTexture = null;
        loadedTexture = next;
        picture.MainTexture = next;
    }

    static void PlaceButton(Component button, bool shown, Vector3 position)
    {
        if (button == null)
            return;
        GameObject go = button.gameObject;
        if (go.activeSelf != shown)
            go.SetActive(shown);
        button.transform.localPosition = new Vector3(position.x, position.y, 0f);
    }

    static void Place(Transform target, float x, float y, float z)
    {
        if (target != null)
            target.localPosition = new Vector3(x, y, z);
    }

    static void Scale(Transform target, Vector2 size)
    {
        if (target != null)
            target.localScale = new Vector3(size.x, size.y, 1f);
    }
}
