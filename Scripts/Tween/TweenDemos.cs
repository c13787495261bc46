using VireoEngine;

// Slides its object 2 units along its own x axis, again and again.
public class SlideDemo : MonoBehaviour
{
    void Start()
    {
        TweenEngine.PositionBy(gameObject, TweenEngine.Hash("axisX", 2, "EASING", "quadraticInOut", "Looping", "pingPong", "startDelay", 0.1));
    }
}

// Turns its object a quarter turn about its x axis, again and again.
public class SpinDemo : MonoBehaviour
{
    void Start()
    {
        TweenEngine.RotationBy(gameObject, TweenEngine.Hash("axisX", 0.25, "EASING", "bounceOut", "Looping", "pingPong", "startDelay", 0.4));
    }
}

// A small panel of the layout GUI: a title, then a caption beside a button that opens the
// engine's web page.
public class LinkPanelDemo : MonoBehaviour
{
    void OnGUI()
    {
        GUILayoutControls.Label("Tween engine demo");
        GUILayoutControls.BeginRow();
        GUILayoutControls.Label("More about the engine:");
        if (GUILayoutControls.Button("https://example.org/tween-engine"))
            Application.OpenURL("https://example.org/tween-engine");
        GUILayoutControls.EndRow();
    }
}
