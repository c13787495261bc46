using System;
using System.Collections.Generic;
using VireoEngine;

// The action kinds that change the game rather than the tutorial screen: they stage a
// situation by marking steps, running steps, placing helpers, hiding HUD parts, holding the
// waves and locking the build sites.

// The element of the battle interface a step points at or hides.
public enum TutorialTargetTypes
{
    BuildItem = 0,
    SellItem = 1,
    TrapItem = 2,
    NextWaveButton = 3,
    SkillButton = 4,
    // The build site the map's site marker stands on (the first free site): a pointer there
    // follows it across the screen.
    MarkedSite = 5,
}

[Serializable]
public class CompletionAction : GameAction
{
    public List<string> Keys = new List<string>();
    public bool Clear;
    // The keys are every step limited to the level being played, the keys listed besides.
    public bool LevelSteps;

    public override GameActionTypes ActionType { get { return GameActionTypes.CompletionAction; } }

    public override void Execute()
    {
        List<string> keys = new List<string>();
        if (Keys != null)
            keys.AddRange(Keys);
        if (LevelSteps)
            keys.AddRange(EventRegistry.StepsOfLevel(LevelLoadScreen.CurrentLevel));
        foreach (string key in keys)
        {
            if (Clear)
                EventRegistry.ClearCompleted(key);
            else
                EventRegistry.MarkCompleted(key);
        }
    }
}

[Serializable]
public class RunActionsAction : GameAction
{
    public List<string> Keys = new List<string>();

    public override GameActionTypes ActionType { get { return GameActionTypes.RunActionsAction; } }

    public override void Execute()
    {
        if (Keys == null)
            return;
        foreach (string key in Keys)
            if (EventRegistry.HasAction(key))
                EventRegistry.GetAction(key).RunFromAction();
    }
}

[Serializable]
public class SpawnHelperAction : GameAction
{
    public SerialVector Position = new SerialVector(0f, 0f, 0f);
    public GameEvent CloseEvent;
    public GameHelperTypes Helper = GameHelperTypes.BuildPlacePointer;

    public override GameActionTypes ActionType { get { return GameActionTypes.SpawnHelperAction; } }

    public override void Execute()
    {
        GameHelper helper = ObjectPool.SpawnGameHelper(Helper);
        if (helper == null)
            throw new InvalidOperationException("No pooled game helper of kind " + Helper + " to place");
        // A fresh instance comes from its prefab inactive; a placed helper stands on the map.
        helper.CachedGameObject.SetActive(true);
        helper.Place(Position, CloseEvent);
    }
}

[Serializable]
public class HudElementAction : GameAction
{
    public TutorialTargetTypes Target;
    public bool Visible = true;
    public int TargetId;
    public int SkillId;

    public override GameActionTypes ActionType { get { return GameActionTypes.HudElementAction; } }

    public override void Execute()
    {
        GameObject resolved = null;
        switch (Target)
        {
            case TutorialTargetTypes.BuildItem:
                resolved = MenuItem(Selection().FindBuildItem((TowerTypes)TargetId), "build item for " + (TowerTypes)TargetId);
                break;
            case TutorialTargetTypes.SellItem:
                resolved = MenuItem(Selection().SellItem, "sell item");
                break;
            case TutorialTargetTypes.TrapItem:
                resolved = MenuItem(Selection().TrapItem, "trap item");
                break;
            case TutorialTargetTypes.NextWaveButton:
                BattleHud hud = HudRegistry.BattleHud;
                if (hud == null)
                    throw new InvalidOperationException("No battle HUD for the next-wave button");
                hud.SetNextWaveSuppressed(!Visible);
                return;
            case TutorialTargetTypes.SkillButton:
                SkillBar bar = HudRegistry.CameraTarget;
                SkillButton button = bar != null ? bar.FindButton((SkillTypes)SkillId) : null;
                if (button == null)
                    throw new InvalidOperationException("No skill bar button for skill " + SkillId);
                resolved = button.gameObject;
                break;
            default:
                return;
        }
        if (resolved != null)
            UIKitTools.SetActive(resolved, Visible);
    }

    // The ring shows its items only while open: a step that points at one it has not laid out
    // fails, as a missing skill button does.
    static GameObject MenuItem(GameObject item, string what)
    {
        if (item == null)
            throw new InvalidOperationException("No radial menu " + what);
        return item;
    }

    static SelectionController Selection()
    {
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection == null)
            throw new InvalidOperationException("No selection controller for a radial menu item");
        return selection;
    }
}

[Serializable]
public class WaveControlAction : GameAction
{
    public int Command;

    public override GameActionTypes ActionType { get { return GameActionTypes.WaveControlAction; } }

    // The early start's bonus is the next-wave button's to pay, not a step's.
    public override void Execute()
    {
        LevelController level = GameContext.LevelController;
        if (level == null || level.waves == null)
            return;
        if (Command == 0)
            level.waves.paused = true;
        else if (Command == 1)
            level.waves.paused = false;
        else if (Command == 2)
            level.waves.CallNextWaveEarly();
    }
}

[Serializable]
public class ColliderAction : GameAction
{
    public bool Enabled;
    public int Group;

    public override GameActionTypes ActionType { get { return GameActionTypes.ColliderAction; } }

    public override void Execute()
    {
        LevelMap map = GameContext.LevelMap;
        if (map == null)
            throw new InvalidOperationException("No level map for the build sites");
        List<BuildSite> sites = map.BuildPlaces;
        if (sites == null || sites.Count == 0)
            return;
        List<BuildSite> chosen = new List<BuildSite>();
        if (Group == 0)
            chosen.AddRange(sites);
        foreach (BuildSite site in chosen)
        {
            if (site == null)
                continue;
            Collider collider = site.collider;
            if (collider != null)
                collider.enabled = Enabled;
        }
    }
}
