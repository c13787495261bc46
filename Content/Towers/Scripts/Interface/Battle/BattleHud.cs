using VireoEngine;

// The battle's money, lives, waves and timer, and the buttons that pause, change speed, call
// the next wave and open the menu. It owns the pause and speed flags and so the time scale:
// paused 0, else fast 2.0, else 1.0. The counters start just right of their icons and grow to
// the right. A level whose waves open with an endless one has no total to tell (its waves go on
// until something the player does ends them, as a boss's fall), so its counter shows the wave
// number alone for the whole level; any other shows "started/total".
public class BattleHud : PanelElement
{
    public const string Section = "Battle";
    public const string NumberFormat = "{0}";
    public const string WaveFormatKey = "WaveCount";
    public const string TimerFormat = "{0} {1}{2}{3:00} {4}";
    public const string TimerKeyA = "TimerA";
    public const string TimerKeyB = "TimerB";
    public const string TimerKeyC = "TimerC";

    public UITextLabel moneyLabel;
    public UITextLabel livesLabel;
    public UITextLabel waveLabel;
    public UITextLabel timerLabel;
    public GameObject timerRoot;
    public Component menuButton;
    public Component pauseButton;
    public Component resumeButton;
    public Component fastButton;
    public Component normalButton;
    public Component nextWaveButton;
    public Component battleMenu;
    public UISpriteWidget countdownSprite;

    [System.NonSerialized] public int shownMoney = -1;
    [System.NonSerialized] public int shownLives = -1;
    [System.NonSerialized] public int shownWave = -1;
    [System.NonSerialized] public int shownSeconds = -1;
    [System.NonSerialized] public bool nextWaveAvailable;
    [System.NonSerialized] public bool nextWaveSuppressed;
    [System.NonSerialized] public bool paused;
    [System.NonSerialized] public bool fastSpeed;
    // Set at the first count while the total is unknown; kept for the rest of the level.
    [System.NonSerialized] public bool openEnded;

    string waveFormat = "{0}/{1}";
    string timerA = "Time", timerB = ":", timerC = "left";

    public bool Paused
    {
        get { return paused; }
        set { SetPaused(value, true, true); }
    }

    public bool FastSpeed { get { return fastSpeed; } }
    public float SpeedFactor { get { return fastSpeed ? 2.0f : 1.0f; } }
    public bool NextWaveSuppressed { get { return nextWaveSuppressed; } }

    protected override void Start()
    {
        base.Start();
        // The scene places each counter's left edge; a pivot change alone would keep its old
        // corner in place instead.
        foreach (UITextLabel counter in new UITextLabel[] { moneyLabel, livesLabel, waveLabel })
        {
            if (counter == null)
                continue;
            Vector3 leftEdge = counter.transform.localPosition;
            counter.Pivot = UIWidgetPivot.Left;
            counter.transform.localPosition = leftEdge;
        }
        Wire(menuButton, UIControlTypes.Menu, OpenMenu);
        Wire(pauseButton, UIControlTypes.Pause, TogglePause);
        Wire(resumeButton, UIControlTypes.Resume, TogglePause);
        Wire(fastButton, UIControlTypes.FastSpeed, ToggleSpeed);
        Wire(normalButton, UIControlTypes.NormalSpeed, ToggleSpeed);
        Wire(nextWaveButton, UIControlTypes.NextWave, CallNextWave);
        Show(nextWaveButton, false);
        nextWaveAvailable = false;
        Show(resumeButton, false);
        Show(normalButton, false);
        LevelController level = GameContext.LevelController;
        bool timed = level != null && level.levelState != null && level.levelState.NeedSurvival;
        if (level == null)
        {
            LevelMap map = GameContext.LevelMap;
            timed = map != null && map.Rules != null && map.Rules.NeedSurvival;
        }
        if (timerRoot != null)
            UIKitTools.SetActive(timerRoot, timed);
    }

    static void Wire(Component button, UIControlTypes id, System.Action handler)
    {
        if (button == null)
            return;
        UIControl control = UIControl.Get(button.gameObject, id);
        control.onClick += handler;
    }

    static void Show(Component widget, bool on)
    {
        if (widget != null)
            UIKitTools.SetActive(widget.gameObject, on);
    }

    public override void UpdateTexts()
    {
        waveFormat = TextTable.Get(Section, WaveFormatKey);
        timerA = TextTable.Get(Section, TimerKeyA);
        timerB = TextTable.Get(Section, TimerKeyB);
        timerC = TextTable.Get(Section, TimerKeyC);
        shownWave = -1;
        shownSeconds = -1;
    }

    // The button pauses or resumes the player's pause, the one the pause screen shows; a hold
    // of the battle without the screen (a tutorial dialog's) is not the player's to lift.
    void TogglePause()
    {
        SetPaused(!PauseShown, true, true);
    }

    // The player's pause: the pause screen is open (without one, the pause flag).
    public bool PauseShown
    {
        get
        {
            PauseScreen screen = HudRegistry.PauseScreen;
            return screen != null ? screen.IsOpen : paused;
        }
    }

    void ToggleSpeed()
    {
        SetFastSpeed(!fastSpeed);
    }

    // The pause and resume buttons follow the pause screen on every call; updateButtons is
    // kept for the callers that hold the battle without it.
    public void SetPaused(bool value, bool showScreen, bool updateButtons)
    {
        paused = value;
        PauseScreen screen = HudRegistry.PauseScreen;
        if (paused)
        {
            Time.timeScale = 0f;
            if (showScreen && screen != null && !screen.IsOpen)
                screen.Open();
        }
        else
        {
            Time.timeScale = SpeedFactor;
            if (screen != null && screen.IsOpen)
                screen.Close();
        }
        // The button shows what a press does: resume while the pause screen is open, pause
        // otherwise, whoever holds the battle; so it never shows resume over a running battle.
        bool shown = PauseShown;
        Show(pauseButton, !shown);
        Show(resumeButton, shown);
        Refresh();
    }

    public void SetFastSpeed(bool fast)
    {
        fastSpeed = fast;
        Show(fastButton, !fast);
        Show(normalButton, fast);
        Refresh();
        SetPaused(paused, true, true);
    }

    public void SetNextWaveSuppressed(bool suppressed)
    {
        nextWaveSuppressed = suppressed;
        Show(nextWaveButton, !suppressed && nextWaveAvailable);
    }

    public void OpenMenu()
    {
        HudRegistry.InterruptSelection();
        Time.timeScale = 0f;
        if (battleMenu == null)
            return;
        UIKitTools.SetActive(battleMenu.gameObject, true);
        UIWidgetPanel menuPanel = battleMenu.GetComponent<UIWidgetPanel>();
        if (menuPanel != null)
            menuPanel.RefreshWidgetsIn();
    }

    public void CallNextWave()
    {
        LevelController level = GameContext.LevelController;
        if (level == null || level.waves == null)
            return;
        int bonus = level.waves.CallNextWaveEarly();
        if (bonus > 0)
            level.money += bonus;
    }

    void Refresh()
    {
        if (panel != null)
            panel.RefreshWidgetsIn();
    }

    protected override void Update()
    {
        base.Update();
        LevelController level = GameContext.LevelController;
        if (level == null)
            return;
        if (level.money != shownMoney)
        {
            shownMoney = level.money;
            if (moneyLabel != null)
                moneyLabel.Text = string.Format(NumberFormat, shownMoney);
        }
        if (level.Lives != shownLives)
        {
            shownLives = level.Lives;
            if (livesLabel != null)
                livesLabel.Text = string.Format(NumberFormat, shownLives);
        }
        WaveController waves = level.waves;
        if (waves != null)
        {
            if (waves.StartedWaveCount != shownWave)
            {
                shownWave = waves.StartedWaveCount;
                int total = waves.TotalWaveCount;
                openEnded |= total < 0;
                if (waveLabel != null)
                    waveLabel.Text = openEnded ? string.Format(NumberFormat, shownWave) : string.Format(waveFormat, shownWave, total);
            }
            if (!nextWaveSuppressed)
            {
                bool pending = waves.IsIdle;
                if (pending && !nextWaveAvailable)
                {
                    nextWaveAvailable = true;
                    Show(nextWaveButton, true);
                }
                else if (!pending && nextWaveAvailable)
                {
                    nextWaveAvailable = false;
                    Show(nextWaveButton, false);
                }
            }
            if (countdownSprite != null)
            {
                if (nextWaveAvailable && !nextWaveSuppressed && !waves.paused)
                    countdownSprite.FillRatio = waves.CountdownFraction;
                else if (countdownSprite.FillRatio > 0f && waves.paused)
                    countdownSprite.FillRatio = 0f;
            }
        }
        if (timerRoot != null && timerRoot.activeInHierarchy && level.levelState != null)
        {
            int t = (int)level.levelState.SurvivalTime;
            if (t != shownSeconds)
            {
                shownSeconds = t;
                if (timerLabel != null)
                    timerLabel.Text = FormatTimer(timerA, t, timerB, timerC);
            }
        }
    }

    public static string FormatTimer(string a, int t, string b, string c)
    {
        return string.Format(TimerFormat, a, t / 60, b, t % 60, c);
    }
}
