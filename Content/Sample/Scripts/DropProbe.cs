using VireoEngine;

// On a falling ball: makes a quad primitive turned to face up with a box above it, and logs
// every frame the heights of the ball and of the box ("drop <frame> <time> <ball y> <box y>").
public class DropProbe : MonoBehaviour
{
    public float quadX = 120.0f;
    public float dropHeight = 1.5f;

    GameObject box;
    int frame;

    void Start()
    {
        GameObject quad = GameObject.CreatePrimitive(PrimitiveType.Quad);
        quad.transform.position = new Vector3(quadX, 0.0f, 0.0f);
        quad.transform.rotation = Quaternion.Euler(90.0f, 0.0f, 0.0f);
        box = GameObject.CreatePrimitive(PrimitiveType.Cube);
        box.transform.position = new Vector3(quadX, dropHeight, 0.0f);
        box.AddComponent<Rigidbody>();
    }

    void Update()
    {
        ++frame;
        float ballY = transform.position.y;
        Debug.Log("drop " + frame + " " + Time.time.ToString(System.Globalization.CultureInfo.InvariantCulture) + " " +
                  ballY.ToString(System.Globalization.CultureInfo.InvariantCulture) + " " +
                  box.transform.position.y.ToString(System.Globalization.CultureInfo.InvariantCulture));
    }
}
