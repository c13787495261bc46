using Serialization;
using VireoEngine;

// A new material with a random 2 x 2 checker (or, one time in five, the preset texture).
public class RandomCheckerMaterial : MonoBehaviour
{
    const string ShaderName = "Diffuse";

    public Texture texture;
    public Texture presetTexture;

    void Start()
    {
        if (LevelSerializer.IsRestoring)
            return;
        Material material = new Material(Shader.Find(ShaderName));
        if (Random.value < 0.8f)
        {
            Color c1 = new Color(Random.value, Random.value, Random.value, 1f);
            Color c2 = new Color(Random.value, Random.value, Random.value, 1f);
            Texture2D checker = new Texture2D(2, 2);
            checker.SetPixel(0, 0, c1);
            checker.SetPixel(0, 1, c2);
            checker.SetPixel(1, 1, c1);
            checker.SetPixel(1, 0, c2);
            checker.Apply();
            texture = checker;
        }
        else
            texture = presetTexture;
        material.mainTexture = texture;
        GetComponent<Renderer>().material = material;
    }
}
