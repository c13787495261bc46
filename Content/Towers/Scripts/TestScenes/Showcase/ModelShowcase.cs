using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// A development screen for the game's models: steps through them, keeps spawning copies of
// the selected one, orbits the camera, turns a preview and switches four material themes.
public class ModelShowcase : MonoBehaviour
{
    // Towers keep the prefab's own placement; mobs show on the first preview, towers on the
    // second; tower models show the decoration.
    public const string PlacedPrefix = "Tower";
    public const string ExtraName = "Decoration";
    public const string FirstPreviewPrefix = "Mob";
    public const string SecondPreviewPrefix = "Tower";
    public const string DecorPrefix = "Tower";
    static readonly string[] NightNames = {"MobBoss", "MobGhost", "TowerBeacon"};
    const string KeepThemeName = "Decoration";
    static readonly string[] DefaultThemes = {"Meadow", "Desert", "Snow", "Night"};

    const string ModelCaption = "Model: ";
    const string TitleCaption = "Model showcase";
    const string OrbitOn = "Stop orbit";
    const string OrbitOff = "Orbit";
    const string GroundOn = "Hide ground";
    const string GroundOff = "Show ground";
    const string SlowOn = "Normal speed";
    const string SlowOff = "Slow motion";
    const string ThemeCaption = "Theme: ";
    const string TurnCaption = "Turn the preview";
    const string Previous = "<";
    const string Next = ">";

    public GameObject decor;
    public GameObject extraGroup;
    public GameObject[] models = new GameObject[0];
    public string spawnIntervalText = "0.5";
    public Material[] groundThemes = new Material[4];
    public Material[] decorThemes = new Material[4];
    public string themeName = DefaultThemes[3];
    public List<string> themeNames = new List<string>(DefaultThemes);
    public GameObject previewA;
    public GameObject previewB;
    public float orbitSpeed = 10.0f;
    public bool sweepPlacement = true;
    public float sweepStep = 1.0f;
    public float sweepRange = 5.0f;
    public float sweepOffset = -5.0f;
    public int modelIndex;
    public bool slowMotion;
    public bool orbitCamera = true;
    public bool turnPreview = true;

    // Theme name -> slot of groundThemes and decorThemes; built once for every showcase.
    static Dictionary<string, int> themeSlots;

    public GameObject SpawnCurrent()
    {
        GameObject model = models[modelIndex];
        GameObject copy = (GameObject)Instantiate(model);
        if (copy.name.StartsWith(PlacedPrefix))
        {
            copy.transform.parent = model.transform.parent;
            copy.transform.localPosition = model.transform.localPosition;
            copy.transform.localRotation = model.transform.localRotation;
        }
        if (copy.name == ExtraName)
            copy.transform.parent = extraGroup.transform;
        SetActiveWithChildren(copy, true);
        return copy;
    }

    public void PreviousModel()
    {
        --modelIndex;
        if (modelIndex < 0)
            modelIndex = models.Length - 1;
        SelectModel();
    }

    public void NextModel()
    {
        ++modelIndex;
        if (modelIndex >= models.Length)
            modelIndex = 0;
        SelectModel();
    }

    public void SelectModel()
    {
        string name = models[modelIndex].name;
        previewA.GetComponent<Renderer>().enabled = name.StartsWith(FirstPreviewPrefix);
        previewB.GetComponent<Renderer>().enabled = name.StartsWith(SecondPreviewPrefix);
        bool decorated = name.StartsWith(DecorPrefix);
        SetActiveWithChildren(decor, decorated);
        foreach (Renderer renderer in extraGroup.GetComponentsInChildren<Renderer>(true))
            renderer.enabled = decorated;
        string theme = null;
        foreach (int i in new int[] {1, 0, 2})
            if (theme == null && name == themeNames[i])
                theme = themeNames[i];
        if (theme == null && System.Array.IndexOf(NightNames, name) >= 0)
            theme = themeNames[3];
        if (theme == null && name != KeepThemeName)
            theme = themeNames[3];
        if (theme != null)
        {
            themeName = theme;
            ApplyTheme();
        }
    }

    public void PreviousTheme()
    {
        int index = themeNames.IndexOf(themeName) - 1;
        if (index < 0)
            index = themeNames.Count - 1;
        themeName = themeNames[index];
        ApplyTheme();
    }

    public void NextTheme()
    {
        int index = themeNames.IndexOf(themeName) + 1;
        if (index >= themeNames.Count)
            index = 0;
        themeName = themeNames[index];
        ApplyTheme();
    }

    public void ApplyTheme()
    {
        if (themeName == null)
            return;
        if (themeSlots == null)
        {
            themeSlots = new Dictionary<string, int>();
            themeSlots[DefaultThemes[0]] = 1;
            themeSlots[DefaultThemes[1]] = 0;
            themeSlots[DefaultThemes[2]] = 2;
            themeSlots[DefaultThemes[3]] = 3;
        }
        int slot;
        if (!themeSlots.TryGetValue(themeName, out slot))
            return;
        GetComponent<Renderer>().material = groundThemes[slot];
        decor.transform.GetChild(0).GetComponent<Renderer>().material = decorThemes[slot];
        decor.transform.GetChild(1).GetComponent<Renderer>().material = decorThemes[slot];
    }

    public static void SetActiveWithChildren(GameObject target, bool active)
    {
        target.SetActive(active);
        foreach (Transform child in target.transform)
            child.gameObject.SetActive(active);
    }

    IEnumerator Start()
    {
        while (true)
        {
            GameObject copy = SpawnCurrent();
            Vector3 here = transform.position;
            if (sweepPlacement)
            {
                copy.transform.position = here + new Vector3(sweepOffset, copy.transform.position.y, 0f);
                sweepOffset -= sweepStep;
                if (sweepOffset < -sweepRange)
                    sweepOffset = sweepRange;
            }
            else
            {
                float x = Random.Range(-sweepRange, sweepRange);
                float z = Random.Range(-sweepRange, sweepRange);
                copy.transform.position = here + new Vector3(x, copy.transform.position.y, z);
            }
            // The interval text is data, not the player's locale: "0.5" is half a second
            // everywhere; a text that is no number stops the spawner.
            yield return new WaitForSeconds(float.Parse(spawnIntervalText, CultureInfo.InvariantCulture));
        }
    }

    void Update()
    {
        if (Input.GetKeyDown((KeyCode)276))
            PreviousModel();
        if (Input.GetKeyDown((KeyCode)275))
            NextModel();
        if (orbitCamera && Camera.main != null)
            Camera.main.transform.RotateAround(Vector3.zero, Vector3.up, orbitSpeed * Time.deltaTime);
        if (turnPreview)
            previewA.transform.Rotate(new Vector3(0f, 40f, 0f) * Time.deltaTime, Space.World);
    }

    // The slider's view of an x angle: above 90 it is shown 180 lower.
    public static float ShownAngle(float x)
    {
        return x > 90f ? x - 180f : x;
    }

    public static float StoredAngle(float x)
    {
        return x > 90f ? x + 180f : x;
    }

    void OnGUI()
    {
        GUILayoutControls.BeginFixedArea(new Rect(5, 20, Screen.width - 10, 60));
        GUILayoutControls.BeginRow();
        GUILayoutControls.Label(ModelCaption + models[modelIndex].name, GUILayoutControls.WidthOption(280));
        if (GUILayoutControls.Button(Previous, GUILayoutControls.WidthOption(30)))
            PreviousModel();
        if (GUILayoutControls.Button(Next, GUILayoutControls.WidthOption(30)))
            NextModel();
        GUILayoutControls.ExpandingGap();
        GUILayoutControls.Label(TitleCaption);
        GUILayoutControls.ExpandingGap();
        if (GUILayoutControls.Button(orbitCamera ? OrbitOn : OrbitOff, GUILayoutControls.WidthOption(110)))
            orbitCamera = !orbitCamera;
        Renderer ground = GetComponent<Renderer>();
        if (GUILayoutControls.Button(ground.enabled ? GroundOn : GroundOff, GUILayoutControls.WidthOption(90)))
            ground.enabled = !ground.enabled;
        if (GUILayoutControls.Button(slowMotion ? SlowOn : SlowOff, GUILayoutControls.WidthOption(100)))
        {
            slowMotion = !slowMotion;
            Time.timeScale = slowMotion ? 0.33f : 1.0f;
        }
        GUILayoutControls.EndRow();
        GUILayoutControls.BeginRow();
        GUILayoutControls.Label(ThemeCaption + themeName, GUILayoutControls.WidthOption(160));
        if (GUILayoutControls.Button(Previous, GUILayoutControls.WidthOption(30)))
            PreviousTheme();
        if (GUILayoutControls.Button(Next, GUILayoutControls.WidthOption(30)))
            NextTheme();
        GUILayoutControls.EndRow();
        GUILayoutControls.EndFixedArea();

        if (!previewA.GetComponent<Renderer>().enabled)
            return;
        GUILayoutControls.BeginFixedArea(new Rect(5, Screen.height - 100, Screen.width - 10, 90));
        turnPreview = GUILayoutControls.Toggle(turnPreview, TurnCaption, GUILayoutControls.WidthOption(250));
        bool wasEnabled = GUI.enabled;
        GUI.enabled = !turnPreview;
        GUI.changed = false;
        Vector3 angles = previewA.transform.localEulerAngles;
        float x = GUILayoutControls.HorizontalSlider(ShownAngle(angles.x), 0f, 179f, GUILayoutControls.WidthOption(256));
        float y = GUILayoutControls.HorizontalSlider(angles.y, 0f, 359f, GUILayoutControls.WidthOption(256));
        float z = GUILayoutControls.HorizontalSlider(angles.z, 0f, 359f, GUILayoutControls.WidthOption(256));
        if (GUI.changed)
        {
            x = StoredAngle(x);
            previewA.transform.localEulerAngles = new Vector3(x, y, z);
            Debug.Log(x);
        }
        GUI.enabled = wasEnabled;
        GUILayoutControls.EndFixedArea();
    }

    void OnMouseDown()
    {
        Ray ray = Camera.main.ScreenPointToRay(Input.mousePosition);
        RaycastHit hit;
        if (!GetComponent<Collider>().Raycast(ray, out hit, 9999f))
            return;
        GameObject copy = SpawnCurrent();
        if (!copy.name.StartsWith(PlacedPrefix))
            copy.transform.position = hit.point + copy.transform.position;
    }
}
