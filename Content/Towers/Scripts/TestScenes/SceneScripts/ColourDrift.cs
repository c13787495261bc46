using VireoEngine;

// A random colour that drifts upwards a little every frame.
public class ColourDrift : MonoBehaviour
{
    public Color colour;

    void Start()
    {
        float r = Random.value, g = Random.value, b = Random.value;
        colour = new Color(r, g, b, 1f);
    }

    void Update()
    {
        colour.r += Random.value / 100f;
        colour.g += Random.value / 100f;
        colour.b += Random.value / 100f;
        GetComponent<Renderer>().material.color = colour;
    }
}
