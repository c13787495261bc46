using VireoEngine;

public class MeshAssigner : MonoBehaviour
{
    public Mesh mesh;

    void Start()
    {
        GetComponent<MeshFilter>().mesh = mesh;
    }
}
