using VireoEngine;

// Puts its object on layer at its frame switchFrame (the data builder stores both).
public class LayerSwitch : MonoBehaviour
{
    public int layer = 0;
    public int switchFrame = 1;

    int frame;

    void Update()
    {
        if (++frame != switchFrame)
            return;
        gameObject.layer = layer;
        Debug.Log("LayerSwitch put " + name + " on layer " + layer + " at frame " + frame);
    }
}
