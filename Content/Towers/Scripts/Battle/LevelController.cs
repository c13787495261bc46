using VireoEngine;

// The component that drives one battle. Here: its serialized settings and the battle state the
// level map, the path graph and the level state read; the level's run comes with the waves.
public class LevelController : CachedBehaviour
{
    public bool waitForPlayer = true;
    public int[] startMoneyByDifficulty = new int[] { 200, 200, 200 };
    public int lives = 10;
    public float sellRefundRatio = 0.6f;
    public int earlyCallBonus;
    public AudioClip music;
    public bool SkillsAllowed = true;

    public int money = 200;
    public int startLives;
    public LevelState levelState;
    public bool running;
    public bool finished;

    public int Lives
    {
        get { return lives; }
        set { lives = value < 0 ? 0 : value; }
    }

    // Mobs alive on the field, and whether every wave is through: none and true until the
    // waves run.
    public virtual int LiveMobCount { get { return 0; } }
    public virtual bool AllWavesDone { get { return true; } }

    protected virtual void Awake()
    {
        GameContext.LevelController = this;
    }

    protected virtual void OnDestroy()
    {
        if (GameContext.LevelController == this)
            GameContext.LevelController = null;
    }
}
