using VireoEngine;

// The scrolling level of the kit: twenty entries laid out by a cell grid in a feathered scroll
// area with a vertical bar, and a slider of five steps. One unit is one screen pixel with the
// origin at the screen's centre. Every frame logs where the list, its window and its bar stand;
// screenshots are taken at the frames of ShotFrames.
public class ScrollScreen : MonoBehaviour
{
    // Before a drag, while the finger holds the list past its start, and after it came back.
    static readonly int[] ShotFrames = { 15, 33, 110 };
    static readonly string[] ShotNames = { "scroll-before.png", "scroll-dragged.png", "scroll-back.png" };

    UIScrollArea area;
    UIScrollBar bar;
    UIValueSlider slider;
    int frame, ends;

    static UISpriteAtlas MakeAtlas()
    {
        Texture2D texture = new Texture2D(8, 8);
        texture.filterMode = FilterMode.Point;
        Color[] pixels = new Color[8 * 8];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = Color.white;
        texture.SetPixels(pixels);
        texture.Apply();
        Material material = new Material(Shader.Find(UITextureWidget.DefaultTextureShaderName));
        material.mainTexture = texture;
        UISpriteAtlas a = new GameObject("Scroll Atlas").AddComponent<UISpriteAtlas>();
        a.AtlasMaterial = material;
        UISpriteAtlas.SpriteEntry e = new UISpriteAtlas.SpriteEntry();
        e.EntryName = "White";
        e.OuterRect = e.InnerRect = new Rect(2f, 2f, 4f, 4f);
        a.Sprites.Add(e);
        return a;
    }

    static UISpriteWidget Sprite(UISpriteAtlas atlas, GameObject parent, string name, Vector3 position, Vector2 size, Color colour)
    {
        UISpriteWidget s = UIKitTools.CreateWidget<UISpriteWidget>(parent);
        s.gameObject.name = name;
        s.SourceAtlas = atlas;
        s.SpriteName = "White";
        s.Color = colour;
        s.CachedTransform.localPosition = position;
        s.CachedTransform.localScale = new Vector3(size.x, size.y, 1f);
        return s;
    }

    void Start()
    {
        Camera camera = GetComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = Screen.height * 0.5f;
        gameObject.AddComponent<UICamera>();
        UISpriteAtlas atlas = MakeAtlas();
        UIWidgetPanel fixedPanel = UIKitTools.CreateChild<UIWidgetPanel>(new GameObject("UI"));

        // The list's window: 200 x 400 below the area's origin, faded over 16 pixels at its
        // top and bottom, so it spans y 325 down to -75 on the screen.
        UIWidgetPanel listPanel = UIKitTools.CreateChild<UIWidgetPanel>(fixedPanel.gameObject);
        listPanel.gameObject.name = "List";
        listPanel.transform.localPosition = new Vector3(-100f, 300f, 0f);
        listPanel.ClipMode = UIClipMode.Feather;
        listPanel.ClipRect = new Vector4(0f, -175f, 200f, 400f);
        listPanel.ClipFeather = new Vector2(0f, 16f);
        area = listPanel.gameObject.AddComponent<UIScrollArea>();
        area.dragEnded = () => ++ends;

        // Twenty 180 x 50 entries, 60 apart downwards, orange and blue in turn; each hands its
        // touches to the area.
        GameObject grid = UIKitTools.CreateChild(listPanel.gameObject);
        grid.name = "Grid";
        UICellGrid cells = grid.AddComponent<UICellGrid>();
        cells.cellsPerLine = 1;
        cells.cellStepY = 60f;
        for (int i = 0; i < 20; ++i)
        {
            Color colour = i % 2 == 0 ? new Color(1f, 0.5f, 0f, 1f) : new Color(0f, 0.5f, 1f, 1f);
            UISpriteWidget entry = Sprite(atlas, grid, "Entry " + i.ToString("00"), Vector3.zero, new Vector2(180f, 50f), colour);
            entry.gameObject.AddComponent<BoxCollider>();
            entry.gameObject.AddComponent<UIScrollAreaDragRelay>();
        }

        // The vertical bar right of the window: a 12 x 400 track whose top is at the window's.
        GameObject barObject = UIKitTools.CreateChild(fixedPanel.gameObject);
        barObject.name = "Bar";
        barObject.transform.localPosition = new Vector3(20f, 325f, 0f);
        bar = barObject.AddComponent<UIScrollBar>();
        bar.Track = Sprite(atlas, barObject, "Track", Vector3.zero, new Vector2(12f, 400f), new Color(0.3f, 0.3f, 0.3f, 1f));
        bar.Thumb = Sprite(atlas, barObject, "Thumb", Vector3.zero, new Vector2(12f, 40f), new Color(0.9f, 0.9f, 0.9f, 1f));
        // Sliced, so the thumb keeps its length when the bar snaps it to pixels.
        bar.Track.Kind = UISpriteKind.NineSlice;
        bar.Thumb.Kind = UISpriteKind.NineSlice;
        bar.BarAxis = UIScrollBar.Axis.Vertical;
        area.verticalBar = bar;

        // The slider: a 300 x 30 fill from x -200 at y -300, a collider over its length, and
        // five steps reported by its delegate and its message.
        GameObject sliderObject = UIKitTools.CreateChild(fixedPanel.gameObject);
        sliderObject.name = "Slider";
        sliderObject.transform.localPosition = new Vector3(-200f, -300f, 0f);
        BoxCollider box = sliderObject.AddComponent<BoxCollider>();
        box.center = new Vector3(150f, 0f, 0f);
        box.size = new Vector3(300f, 40f, 1f);
        UISpriteWidget fill = Sprite(atlas, sliderObject, "Fill", Vector3.zero, new Vector2(300f, 30f), new Color(0f, 0.8f, 0.2f, 1f));
        // The pivot keeps the sprite where it was; the fill's left end goes to the slider's origin.
        fill.Pivot = UIWidgetPivot.Left;
        fill.CachedTransform.localPosition = Vector3.zero;
        slider = sliderObject.AddComponent<UIValueSlider>();
        slider.fillTransform = fill.CachedTransform;
        slider.stepCount = 5;
        slider.Value = 0f;
        slider.valueTarget = gameObject;
        slider.valueHandler = v => Debug.Log("scroll slider reports " + v.ToString("F3") + " at frame " + frame);
    }

    void OnUIValueChanged(float value) { Debug.Log("scroll slider message " + value.ToString("F3")); }

    void Update()
    {
        ++frame;
        Transform t = area.transform;
        Vector4 clip = area.ClipPanel.ClipRect;
        // The list's top edge and the window's centre on the screen.
        Debug.Log("scroll frame " + frame + " top " + (t.localPosition.y + 25f).ToString("F2") + " window " + (t.localPosition.y + clip.y).ToString("F2") +
                  " pressed " + area.IsPressed + " momentum " + area.Momentum.y.ToString("F3") + " bar " + bar.Value.ToString("F3") +
                  " size " + bar.BarSize.ToString("F3") + " alpha " + bar.Alpha.ToString("F2") + " ends " + ends +
                  " timescale " + Time.timeScale + " slider " + slider.Value.ToString("F3"));
        for (int i = 0; i < ShotFrames.Length; ++i)
            if (frame == ShotFrames[i])
                Application.CaptureScreenshot(ShotNames[i]);
    }
}
