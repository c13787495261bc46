using Serialization;
using VireoEngine;

// A centred red label.
public class ColouredLabel : MonoBehaviour
{
    const string Text = "Coloured label";

    public GUIStyle style;

    void Start()
    {
        if (LevelSerializer.IsRestoring)
            return;
        style.normal.textColor = new Color(1f, 0f, 0f, 1f);
    }

    void OnGUI()
    {
        GUILayoutControls.ExpandingGap();
        GUILayoutControls.Label(Text, style);
        GUILayoutControls.ExpandingGap();
    }
}
