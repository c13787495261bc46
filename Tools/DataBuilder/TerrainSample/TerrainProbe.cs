using System.Globalization;
using VireoEngine;

// On the terrain level's ball: logs its height every frame ("ball <frame> <time> <y>") and, at
// its first frame, what a ray cast down onto the tree meets ("tree <game object> <y>").
public class TerrainProbe : MonoBehaviour
{
    public float treeX = 8.0f;
    public float treeZ = 8.0f;

    int frame;

    void Update()
    {
        ++frame;
        if (frame == 1)
        {
            RaycastHit hit;
            if (Physics.Raycast(new Vector3(treeX, 50.0f, treeZ), new Vector3(0.0f, -1.0f, 0.0f), out hit, 100.0f))
                Debug.Log("tree " + hit.collider.gameObject.name + " " + hit.point.y.ToString(CultureInfo.InvariantCulture));
            else
                Debug.Log("tree none");
        }
        Debug.Log("ball " + frame + " " + Time.time.ToString(CultureInfo.InvariantCulture) + " " +
                  transform.position.y.ToString(CultureInfo.InvariantCulture));
    }
}
