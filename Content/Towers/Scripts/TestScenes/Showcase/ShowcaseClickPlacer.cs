using VireoEngine;

// Clicking this collider places a copy of the showcase's model at the point, turned to the
// surface.
public class ShowcaseClickPlacer : MonoBehaviour
{
    public ModelShowcase showcase;

    void OnMouseDown()
    {
        Ray ray = Camera.main.ScreenPointToRay(Input.mousePosition);
        RaycastHit hit;
        if (!GetComponent<Collider>().Raycast(ray, out hit, 9999f))
            return;
        GameObject copy = showcase.SpawnCurrent();
        copy.transform.position = hit.point;
        copy.transform.rotation = Quaternion.FromToRotation(Vector3.forward, hit.normal);
    }
}
