using Newtonsoft.Json;
using Serialization;
using VireoEngine;

// The start-up benchmark's first-level script: it names a class of each of the game's
// libraries (the widget kit, the tween engine, the serializer and the JSON library), as the
// floor looks one up in each, logs its first frame and quits in it. What the libraries' own
// code costs when first run belongs to the game, not to the start.
public class LibraryStart : MonoBehaviour
{
    public int quitAfterFrames = 1;
    int frame;

    void Start()
    {
        Debug.Log("libraries: " + typeof(UIWidgetPanel).Name + ", " + typeof(TweenEngine).Name + ", " +
                  typeof(VireoSerializer).Name + ", " + typeof(JsonTextReader).Name);
    }

    void Update()
    {
        ++frame;
        Debug.Log("frame " + frame);
        if (frame >= quitAfterFrames)
            Application.Quit();
    }
}
