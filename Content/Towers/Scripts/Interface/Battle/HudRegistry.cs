using VireoEngine;

// The one way from the battle, the camera, the event steps and the screens to the battle
// interface. Every static getter answers null (or 0) without a registry, so a scene without
// the interface still plays.
public class HudRegistry : MonoBehaviour
{
    public UIScreenRoot screenRoot;
    public SelectionController selectionHelper;
    // The skill bar, which the camera hands its touches to while a skill is armed.
    public SkillBar cameraTarget;
    public DefeatScreen defeatScreen;
    public VictoryScreen victoryScreen;
    public BattleHud battleHud;
    public PauseScreen pauseScreen;
    [System.NonSerialized] public float uiWidth;
    [System.NonSerialized] public float uiHeight;

    static HudRegistry instance;
    // A duplicate leaves at the end of the frame; until then its callbacks return at once.
    bool leaving;
    bool ended;
    int sizedWidth = -1;
    int sizedHeight = -1;

    public static HudRegistry Instance { get { return instance; } }
    public static float UIWidth { get { return instance != null ? instance.uiWidth : 0f; } }
    public static float UIHeight { get { return instance != null ? instance.uiHeight : 0f; } }
    public static SelectionController SelectionHelper { get { return instance != null ? instance.selectionHelper : null; } }
    public static SkillBar CameraTarget { get { return instance != null ? instance.cameraTarget : null; } }
    public static BattleHud BattleHud { get { return instance != null ? instance.battleHud : null; } }
    public static PauseScreen PauseScreen { get { return instance != null ? instance.pauseScreen : null; } }

    // Set once the level is won or lost: from then on the battle takes no touch.
    public static bool LevelEnded { get { return instance != null && instance.ended; } }

    // The level's end ends every touch in progress: an open ring closes without acting, a
    // pending press opens nothing, and the finger still held acts on nothing when it lifts.
    public static void EndTouches()
    {
        if (instance == null)
            return;
        instance.ended = true;
        if (instance.selectionHelper != null)
            instance.selectionHelper.Cancel();
        CameraController camera = CameraController.Instance;
        if (camera != null)
            camera.DropTouch();
    }

    // Whatever opens over the battle (a dialog, a card, the pause screen, the menu) calls this
    // as it opens: a ring held under it closes without acting and says why.
    public static void InterruptSelection()
    {
        if (instance != null && instance.selectionHelper != null)
            instance.selectionHelper.Interrupt();
    }

    public static void ShowDefeat()
    {
        if (instance != null && instance.defeatScreen != null)
            instance.defeatScreen.Show();
    }

    public static void ShowVictory(int lives, int stars)
    {
        if (instance != null && instance.victoryScreen != null)
            instance.victoryScreen.Show(lives, stars);
    }

    // Registration before any other component's start asks; the size too, so the first bar
    // or menu placed already has it.
    void Awake()
    {
        if (instance != null && instance != this)
        {
            leaving = true;
            Object.Destroy(gameObject);
            return;
        }
        instance = this;
        ComputeSize();
    }

    // The player's window can change size: the size follows on the next frame, before the
    // bars place themselves in their late pass.
    void Update()
    {
        if (leaving)
            return;
        if (Screen.width != sizedWidth || Screen.height != sizedHeight)
            ComputeSize();
    }

    public void ComputeSize()
    {
        if (leaving)
            return;
        sizedWidth = Screen.width;
        sizedHeight = Screen.height;
        Camera main = Camera.main;
        float pixelWidth = main != null ? main.pixelWidth : Screen.width;
        float pixelHeight = main != null ? main.pixelHeight : Screen.height;
        float aspect = main != null ? main.aspect : (pixelHeight > 0f ? pixelWidth / pixelHeight : 1f);
        float h = screenRoot != null ? screenRoot.EffectiveHeight : pixelHeight;
        float ratio = pixelHeight > 0f ? h / pixelHeight : 1f;
        uiWidth = pixelWidth * ratio;
        uiHeight = aspect > 0f ? uiWidth / aspect : h;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }
}
