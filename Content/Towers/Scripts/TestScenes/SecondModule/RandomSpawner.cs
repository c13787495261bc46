using Serialization;
using VireoEngine;

// About one frame in fifty spawns a prefab copy or an assembled spinning object in front of
// the reference's axes (measured from the world origin), and shows how many it has spawned.
public class RandomSpawner : MonoBehaviour
{
    const string FirstScript = "KickOnce";
    const string SecondScript = "ColourDrift";
    const string ShaderName = "Diffuse";

    public GameObject prefab;
    public Component reference;
    public Mesh mesh;

    static int spawned;

    public static int Spawned { get { return spawned; } }

    void Update()
    {
        if (LevelSerializer.IsRestoring || Time.timeScale == 0f || Random.Range(0, 100) >= 2)
            return;
        ++spawned;
        Transform axes = reference.transform;
        Vector3 point = axes.forward * (2f + 8f * Random.value) + axes.up * 8f + axes.right * (8f * Random.value - 4f);
        if (Random.value < 0.4f)
        {
            if (prefab != null)
                Instantiate(prefab, point, Quaternion.identity);
            return;
        }
        GameObject made = new GameObject();
        made.AddComponent<BoxCollider>();
        Rigidbody body = made.AddComponent<Rigidbody>();
        body.angularVelocity = new Vector3(20f * Random.value, 20f * Random.value, 20f * Random.value);
        made.AddComponent<UniqueIdentifier>();
        if (Random.value < 0.1f)
        {
            Light light = made.AddComponent<Light>();
            light.type = LightType.Point;
            light.intensity = 2f;
            light.color = new Color(Random.value / 2f + 0.5f, Random.value / 2f + 0.5f, Random.value / 2f + 0.5f);
        }
        made.AddComponent(FirstScript);
        made.AddComponent(SecondScript);
        made.AddComponent<MeshFilter>().sharedMesh = mesh;
        made.AddComponent<MeshRenderer>().material = new Material(Shader.Find(ShaderName));
        made.transform.position = point;
    }

    void OnGUI()
    {
        GUILayoutControls.BeginFixedArea(new Rect(0, Screen.height - 60, 100, 100));
        GUILayoutControls.Label(spawned.ToString());
        GUILayoutControls.EndFixedArea();
    }
}
