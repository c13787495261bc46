using System;
using System.Collections.Generic;
using VireoEngine;

// The action kinds that drive the tutorial overlay: the overlay itself, its dialog and hint
// panels and its pointers. The records carry the panels' whole layout; the fields no panel
// reads still travel in the definitions asset, so they stay.

[Serializable]
public class TutorialScreenAction : GameAction
{
    public bool Show = true;
    public bool Background;
    public bool BlockInput;
    public bool Pause;

    public override GameActionTypes ActionType { get { return GameActionTypes.TutorialScreenAction; } }

    public override void Execute()
    {
        if (Show)
            TutorialScreen.Show(Background, BlockInput);
        else
            TutorialScreen.Hide();
        BattleHud hud = HudRegistry.BattleHud;
        if (hud != null)
            hud.SetPaused(Pause, false, false);
    }
}

[Serializable]
public abstract class TutorialPanelAction : GameAction
{
    public List<string> ShowActionKeys = new List<string>();
    public List<string> HideActionKeys = new List<string>();
    public bool Modal;
    public TutorialPanelTypes Panel;

    public override void Execute()
    {
        if (!Modal)
        {
            TutorialPanel panel = TutorialScreen.GetPanel(Panel);
            if (panel != null)
                panel.Show(this);
            return;
        }
        if (State == GameActionState.Triggered)
            TutorialScreen.PushBack(Panel, this);
        else if (State == GameActionState.RunByAction)
            TutorialScreen.PushFront(Panel, this);
    }
}

[Serializable]
public class TutorialDialogAction : TutorialPanelAction
{
    // The picture a dialog shows when its step names none.
    public const string DefaultPictureTexture = "TutorialPicturePlaceholder";

    public SerialVector2 Offset = new SerialVector2(0f, 0f);
    public SerialVector2 FramePosition = new SerialVector2(-325f, 75f);
    public SerialVector2 FrameSize = new SerialVector2(900f, 700f);
    public SerialVector2 PortraitPosition = new SerialVector2(500f, 0f);
    public SerialVector2 PortraitSize = new SerialVector2(1000f, 1000f);
    public SerialVector2 TitlePosition = new SerialVector2(225f, 15f);
    public SerialVector2 TitleSize = new SerialVector2(580f, 125f);
    public SerialVector2 TitleIconSize = new SerialVector2(80f, 80f);
    public string TitleSection = string.Empty;
    public string TitleKey = string.Empty;
    public SerialVector2 BodyPosition = new SerialVector2(80f, -100f);
    public SerialVector2 BodyGlyphSize = new SerialVector2(48f, 48f);
    public string BodySection = string.Empty;
    public string BodyKey = string.Empty;
    public SerialVector2 PicturePosition = new SerialVector2(0f, 0f);
    public SerialVector2 PictureSize = new SerialVector2(600f, 600f);
    public string PictureTexture = DefaultPictureTexture;
    public SerialVector ClosePosition = new SerialVector(260f, -75f, 0f);
    public SerialVector RestartPosition = new SerialVector(0f, -75f, 0f);
    public SerialVector MenuPosition = new SerialVector(-260f, -75f, 0f);
    public int AnchorSide = 8;
    public int PortraitSide = 2;
    public int TitleSide;
    public int BodySide = 2;
    public int BodyWidth = 715;
    public int PictureSide = 8;
    public int ButtonSide = 7;
    public bool CloseButton = true;
    public bool RestartButton;
    public bool MenuButton;

    public TutorialDialogAction()
    {
        Panel = TutorialPanelTypes.TutorialDialogPanel;
        Modal = true;
    }

    public override GameActionTypes ActionType { get { return GameActionTypes.TutorialDialogAction; } }
}

[Serializable]
public class TutorialHintAction : TutorialPanelAction
{
    public SerialVector2 Offset = new SerialVector2(0f, 0f);
    public SerialVector ContentPosition = new SerialVector(0f, 0f, 0f);
    public SerialVector2 FrameSize = new SerialVector2(750f, 200f);
    public SerialVector2 TextOffset = new SerialVector2(0f, 0f);
    public SerialVector TextPosition = new SerialVector(45f, -30f, -1f);
    public SerialVector2 TextScale = new SerialVector2(64f, 64f);
    public string TextSection = string.Empty;
    public string TextKey = string.Empty;
    public GameEvent CloseEvent;
    public bool ShowFrame = true;
    public int AnchorSide = 8;
    public int TextSide = 2;
    public int TextWidth = 675;

    public TutorialHintAction()
    {
        Panel = TutorialPanelTypes.TutorialHintPanel;
        Modal = false;
    }

    public override GameActionTypes ActionType { get { return GameActionTypes.TutorialHintAction; } }
}

[Serializable]
public class TutorialPointerAction : GameAction
{
    public SerialVector2 Offset = new SerialVector2(0f, 0f);
    public GameEvent CloseEvent;
    // Resolved at run time and kept for the next run; a scene object has no place in the
    // definitions asset, and one destroyed with its level compares equal to null.
    [NonSerialized] public Transform TargetTransform;
    // A target on the map (a build site), which a pointer on the interface follows; null for
    // a target of the interface.
    [NonSerialized] public Transform WorldTarget;
    // The offset and turn the pointer takes on its target at this run: the record's, or for a
    // ring item the item's place on the ring with the record's offset turned to the item's
    // side, so that the pointer stands outside the ring and points inwards at the item.
    [NonSerialized] public Vector2 PlacedOffset;
    [NonSerialized] public float PlacedRotation;
    public UIHelperTypes Marker = UIHelperTypes.TutorialPointer;
    public TutorialTargetTypes Target;
    public int TargetId;
    public int SkillId;
    public float Rotation;

    public override GameActionTypes ActionType { get { return GameActionTypes.TutorialPointerAction; } }

    public override void Execute()
    {
        RadialMenuItem item = null;
        WorldTarget = null;
        PlacedOffset = Offset != null ? new Vector2(Offset.x, Offset.y) : Vector2.zero;
        PlacedRotation = Rotation;
        switch (Target)
        {
            case TutorialTargetTypes.BuildItem:
                item = ItemOf(Selection().FindBuildItem((TowerTypes)TargetId));
                break;
            case TutorialTargetTypes.SellItem:
                item = ItemOf(Selection().SellItem);
                break;
            case TutorialTargetTypes.TrapItem:
                item = ItemOf(Selection().TrapItem);
                break;
            case TutorialTargetTypes.NextWaveButton:
                BattleHud hud = HudRegistry.BattleHud;
                if (hud == null)
                    throw new InvalidOperationException("No battle HUD for the next-wave button");
                if (hud.nextWaveButton != null)
                    TargetTransform = hud.nextWaveButton.transform;
                break;
            case TutorialTargetTypes.SkillButton:
                SkillBar bar = HudRegistry.CameraTarget;
                SkillButton button = bar != null ? bar.FindButton((SkillTypes)SkillId) : null;
                if (button == null)
                    throw new InvalidOperationException("No skill bar button for skill " + SkillId);
                TargetTransform = button.transform;
                break;
            case TutorialTargetTypes.MarkedSite:
                LevelMap map = GameContext.LevelMap;
                HudRegistry registry = HudRegistry.Instance;
                if (map == null || map.BuildPlaces == null || map.BuildPlaces.Count == 0 || map.BuildPlaces[0] == null)
                    return;
                if (registry == null || registry.screenRoot == null)
                    throw new InvalidOperationException("No interface root for a pointer on a build site");
                // Where the site marker stands (it takes the first free site).
                WorldTarget = map.BuildPlaces[0].transform;
                TargetTransform = registry.screenRoot.transform;
                break;
        }
        if (item != null)
        {
            // On the ring's root, which hears the ring close before its items go: at the item,
            // the record's offset turned to the item's side. The ring lays its items out
            // clockwise from the top; a turn of the pointer is counter-clockwise.
            SelectionController selection = Selection();
            GameObject root = selection.menuRoot != null ? selection.menuRoot : selection.gameObject;
            TargetTransform = root.transform;
            Vector3 at = TargetTransform.InverseTransformPoint(item.transform.position);
            float radians = item.angle * 0.0174532924f;
            float sin = Mathf.Sin(radians), cos = Mathf.Cos(radians);
            PlacedOffset = new Vector2(at.x + PlacedOffset.x * cos + PlacedOffset.y * sin, at.y - PlacedOffset.x * sin + PlacedOffset.y * cos);
            PlacedRotation = Rotation - item.angle;
        }
        if (TargetTransform == null)
            return;
        // One pointer on a site: a second lesson on the same site takes the pointer over.
        UIHelper marker = WorldTarget != null ? TutorialScreen.MarkerOn(WorldTarget) : null;
        if (marker == null)
            marker = TutorialScreen.GetMarker(Marker);
        if (marker != null)
            marker.Setup(this);
    }

    static RadialMenuItem ItemOf(GameObject shown)
    {
        return shown != null ? shown.GetComponent<RadialMenuItem>() : null;
    }

    static SelectionController Selection()
    {
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection == null)
            throw new InvalidOperationException("No selection controller for a radial menu item");
        return selection;
    }
}
