// The key under which actions are filed: one value per event kind, the kind's class name.
public enum GameEventTypes
{
    TutorialScreenEvent = 0,
    TowerEvent = 1,
    PanelEvent = 2,
    UIControlEvent = 3,
    LevelEvent = 4,
    MobEvent = 5,
    SkillEvent = 6,
}

// The action kinds; the numbers are part of the saved definitions.
public enum GameActionTypes
{
    TutorialScreenAction = 0,
    CompletionAction = 1,
    RunActionsAction = 2,
    TutorialDialogAction = 3,
    TutorialHintAction = 4,
    SpawnHelperAction = 5,
    TutorialPointerAction = 6,
    HudElementAction = 7,
    WaveControlAction = 8,
    ColliderAction = 9,
}

// Why an action runs: one of its triggers was raised, or another action (or a tutorial panel)
// runs it.
public enum GameActionState
{
    Triggered = 0,
    RunByAction = 1,
}
