// The sub-kinds of the game events. Only the numbers bind: definitions store them.

public enum TutorialScreenEventKind
{
    Started = 0,
}

public enum TowerEventKind
{
    Built = 0,
    Sold = 1,
    Upgraded = 2,
}

public enum PanelEventKind
{
    SelectionMenu = 0,
    TutorialPanelType0 = 1,
    TutorialPanelType1 = 2,
}

// Raised by the wave controller; 1 is a wave whose mobs are all gone.
public enum LevelEventKind
{
    WaveStarted = 0,
    WaveCleared = 1,
    WaveFinished = 2,
}

public enum MobEventKind
{
    GoalReached = 0,
    LevelLost = 1,
    LevelWon = 2,
}

public enum SkillEventKind
{
    Activated = 0,
    Finished = 1,
}

// The control ids the interface reports in UIControlEvent; the numbers are those the screens
// assign and the definitions name.
public enum UIControlTypes
{
    None = 0,
    NextWave = 4,
    FastSpeed = 5,
    NormalSpeed = 6,
    Pause = 7,
    Resume = 8,
    Menu = 9,
    SkillButton = 10,
    DialogClose = 12,
    DialogRestart = 13,
    DialogMenu = 14,
}
