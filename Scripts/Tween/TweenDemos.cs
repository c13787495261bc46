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
