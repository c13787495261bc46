using System.Collections;
using System.Collections.Generic;
using VireoEngine;

// The component that drives one battle: it sets the level up at start (waves, money, music),
// advances the waves each frame, asks the level state for the outcome and ends the level. It
// holds the battle's shared state: money, lives, the live mobs and the towers.
public class LevelController : CachedBehaviour
{
    // The profile default, used while no profile is current.
    public const int DefaultDifficulty = 1;

    public bool waitForPlayer = true;
    public int[] startMoneyByDifficulty = new int[] { 200, 200, 200 };
    public int lives = 10;
    public float sellRefundRatio = 0.6f;
    public int earlyCallBonus;
    public AudioClip music;
    public bool SkillsAllowed = true;

    [System.NonSerialized] public int money = 200;
    [System.NonSerialized] public int startLives;
    [System.NonSerialized] public WaveController waves;
    [System.NonSerialized] public LevelState levelState;
    [System.NonSerialized] public readonly LinkedList<Mob> mobs = new LinkedList<Mob>();
    [System.NonSerialized] public readonly HashSet<BaseTower> towers = new HashSet<BaseTower>();
    // Scratch set of a mob's distance-to-goal walk; empty between uses.
    [System.NonSerialized] public readonly HashSet<LinkEnd> visitedEnds = new HashSet<LinkEnd>();
    [System.NonSerialized] public bool running;
    [System.NonSerialized] public bool finished;
    // The level being played, for the profile's unlocks and upgrades.
    [System.NonSerialized] public int levelNumber;
    // A map whose build failed, or none: the level does not run.
    bool broken;

    public int Lives
    {
        get { return lives; }
        set { lives = value < 0 ? 0 : value; }
    }

    // Mobs alive on the field, and whether every wave is through.
    public virtual int LiveMobCount { get { return mobs.Count; } }
    public virtual bool AllWavesDone { get { return waves == null || waves.AllWavesDone; } }

    // The current profile's difficulty; the profile default while none is current. The
    // profile's own setting joins with the profile.
    public static int Difficulty
    {
        get { return LevelMap.CurrentDifficulty(); }
    }

    // Once: a mob reset while still listed stays where it is.
    public void AddMob(Mob mob)
    {
        if (mob.listNode != null && mob.listNode.List == mobs)
            return;
        mob.listNode = mobs.AddLast(mob);
    }

    // True when the mob was listed.
    public bool RemoveMob(Mob mob)
    {
        LinkedListNode<Mob> node = mob.listNode;
        if (node == null)
            return false;
        mob.listNode = null;
        if (node.List == mobs)
            mobs.Remove(node);
        return true;
    }

    protected virtual void Awake()
    {
        GameContext.LevelController = this;
        levelNumber = LevelLoadScreen.CurrentLevel;
        if (levelNumber < 1)
            levelNumber = LevelCatalog.LevelNumber(Application.loadedLevelName);
        // The level's unlocks and bought upgrades reach the shared records before anything
        // spawns; with no current profile there is nothing to refresh.
        Profile profile = ProfileStore.CurrentProfile;
        if (profile != null)
            profile.RefreshForLevel(levelNumber);
    }

    void Start()
    {
        running = !waitForPlayer;
        LevelMap map = GameContext.LevelMap;
        if (map == null || map.BuildFailed)
        {
            broken = true;
            Debug.LogError(map == null ? "The level has no map; it does not run" : "The level's map did not build; the level does not run");
        }
        waves = new WaveController(map != null && !broken ? map.Waves : null, waitForPlayer);
        levelState = map != null && !broken ? map.Rules : null;
        startLives = lives;
        int difficulty = Difficulty;
        int slot = difficulty == 0 || difficulty == 1 ? difficulty : 2;
        if (startMoneyByDifficulty != null && slot < startMoneyByDifficulty.Length)
            money = startMoneyByDifficulty[slot];
        SoundPlayer.StopMusic();
        if (music != null)
            SoundPlayer.PlayMusic(music, 0f);
    }

    void Update()
    {
        if (finished || !running || broken)
            return;
        waves.Update();
        int result = levelState != null ? levelState.Evaluate() : 0;
        // The end ends every touch before anything of it shows (the tutorial's dialogs on the
        // outcome come before the end screens): a ring held now buys nothing.
        if (result != 0)
            HudRegistry.EndTouches();
        if (result < 0)
        {
            finished = true;
            StartCoroutine(DefeatRoutine());
        }
        else if (result > 0)
        {
            finished = true;
            int stars = Stars();
            float delay = levelState.NeedMarkers ? 5.0f : 1.0f;
            StartCoroutine(VictoryRoutine(lives, stars, delay));
        }
    }

    int Stars()
    {
        int oriented = -1;
        int holding = 0;
        if (levelState.NeedAllOrientedHold)
        {
            LevelMap map = GameContext.LevelMap;
            List<IncomeMarker> markers = map != null ? map.OrientedConstructions : null;
            if (markers != null)
            {
                oriented = markers.Count;
                foreach (IncomeMarker marker in markers)
                    if (IncomeMarker.Holds(marker))
                        ++holding;
            }
        }
        return ComputeStars(lives, startLives, levelState.NeedAllOrientedHold, oriented, holding, Difficulty);
    }

    // The stars of a win: by the oriented constructions that hold (oriented -1 when the map
    // has no list) or by the lives kept, then capped by the difficulty.
    public static int ComputeStars(int lives, int startLives, bool byOriented, int oriented, int holding, int difficulty)
    {
        int stars;
        if (byOriented)
        {
            if (oriented < 0)
                stars = 0;
            else if (holding == oriented)
                stars = 3;
            else
                stars = holding >= (int)(oriented * 0.5f) ? 2 : 1;
        }
        else if (lives == startLives)
            stars = 3;
        else
            stars = lives >= (int)(startLives * 0.5f) ? 2 : 1;
        if (difficulty == 0)
            stars = 1;
        else if (difficulty == 1 && stars > 2)
            stars = 2;
        return stars;
    }

    IEnumerator VictoryRoutine(int lives, int stars, float delay)
    {
        Debug.Log("The level is won with " + lives + " of " + startLives + " lives and " + stars + " stars");
        EventRegistry.Raise(new MobEvent(MobEventKind.LevelWon));
        yield return new WaitForSeconds(delay);
        HudRegistry.ShowVictory(lives, stars);
    }

    IEnumerator DefeatRoutine()
    {
        Debug.Log("The level is lost");
        EventRegistry.Raise(new MobEvent(MobEventKind.LevelLost));
        yield return new WaitForSeconds(1.0f);
        HudRegistry.ShowDefeat();
    }

    protected virtual void OnDestroy()
    {
        if (GameContext.LevelController == this)
            GameContext.LevelController = null;
    }
}
