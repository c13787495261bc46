using VireoEngine;

// Turns its particle mesh towards the camera that is about to draw it.
public class CameraFacingMesh : MonoBehaviour
{
    public Mesh mesh;
    public Vector3[] baseVertices;
    public Vector3[] workVertices;

    void Start()
    {
        ParticleSystemRenderer particles = GetComponent<ParticleSystemRenderer>();
        mesh = (Mesh)Instantiate(particles.mesh);
        particles.mesh = mesh;
        baseVertices = mesh.vertices;
        workVertices = new Vector3[baseVertices.Length];
    }

    void OnWillRenderObject()
    {
        Camera current = Camera.current;
        if (mesh == null || current == null)
            return;
        Quaternion look = Quaternion.LookRotation(current.transform.forward, current.transform.up);
        Quaternion inverse = Quaternion.Inverse(transform.rotation);
        for (int i = 0; i < baseVertices.Length; ++i)
            workVertices[i] = inverse * (look * baseVertices[i]);
        mesh.vertices = workVertices;
    }
}
