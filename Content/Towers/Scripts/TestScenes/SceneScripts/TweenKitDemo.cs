using TweenKit;
using VireoEngine;

// Shows the tweening kit on three objects, a text and a number.
public class TweenKitDemo : MonoBehaviour
{
    const string Position = "position";
    const string Angles = "eulerAngles";
    const string ColourProperty = "color";
    const string TargetText = "The tweening kit tweens text too";
    const string StartText = "TweenKitDemo: the second tween started";
    const string TextCaption = "Text: ";
    const string NumberCaption = "Number: ";

    public Transform targetA;
    public Transform targetB;
    public Transform targetC;
    public string text = "";
    public float number;

    void Start()
    {
        Tweens.Initialise(true, true, true);
        Tweens.To(targetA, 4f, Position, new Vector3(-3, 6, 0));
        Tweens.To(targetB, 3f, new TweenSettings().Property(Position, new Vector3(0, 6, 0), true).Property(Angles, new Vector3(0, 1024, 0), true)
                                    .Loops(-1, (LoopKind)1).Ease((EaseCurve)6).OnStart(delegate { Debug.Log(StartText); }));
        Tweens.To(this, 3f, new TweenSettings().Property("text", TargetText).Ease((EaseCurve)0).Loops(-1, (LoopKind)1));
        Tweens.To(this, 3f, new TweenSettings().Property("number", 27.5f).Ease((EaseCurve)0).Loops(-1, (LoopKind)1));
        TweenSequence sequence = new TweenSequence(-1, (LoopKind)1);
        sequence.Append(Tweens.To(targetC, 1f, Angles, new Vector3(360, 0, 0)));
        sequence.Append(Tweens.To(targetC, 1f, new TweenSettings().Property(Position, new Vector3(0, 6, 0), true)));
        sequence.Append(Tweens.To(targetC, 1f, Angles, new Vector3(0, 360, 0)));
        Material material = targetC.GetComponent<Renderer>().material;
        Color faded = material.color;
        faded.a = 0f;
        float half = sequence.Duration / 2f;
        sequence.Insert(half, Tweens.To(material, half, ColourProperty, faded));
        sequence.Play();
    }

    void OnGUI()
    {
        GUILayoutControls.Label(TextCaption + text);
        GUILayoutControls.Label(NumberCaption + number);
    }
}
