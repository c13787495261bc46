using VireoEngine;

// Moves the character controller with the raw axes, turning its direction at 200 degrees a
// second.
public class AxisMover : MonoBehaviour
{
    const string HorizontalAxis = "Horizontal";
    const string VerticalAxis = "Vertical";

    CharacterController controller;
    Vector3 moveDirection = Vector3.zero;
    Vector3 forward = Vector3.zero;
    Vector3 right = Vector3.zero;

    void Start()
    {
        controller = GetComponent<CharacterController>();
    }

    void Update()
    {
        forward = transform.forward;
        right = new Vector3(forward.z, 0f, -forward.x);
        Vector3 target = Input.GetAxisRaw(HorizontalAxis) * right + Input.GetAxisRaw(VerticalAxis) * forward;
        moveDirection = Vector3.RotateTowards(moveDirection, target, 3.4906585f * Time.deltaTime, 1000f);
        controller.Move(moveDirection * Time.deltaTime * 10f);
    }
}
