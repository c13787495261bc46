using VireoEngine;

// Small scripts that give interface objects a lively feel. The follow, yaw and sway scripts
// step through the frame scheduler, on real time where they must move while the game is paused.

// Follows the parent's position with a lag per axis.
public class UIFollowPosition : MonoBehaviour
{
    public int updateOrder;
    public Vector3 speed = new Vector3(10f, 10f, 10f);
    public bool ignoreTimeScale;
    Transform ownTransform;
    Vector3 relativePosition;
    Vector3 currentPosition;

    void Start()
    {
        ownTransform = transform;
        relativePosition = ownTransform.localPosition;
        if (ignoreTimeScale)
            UpdateManager.RegisterRealTime(this, updateOrder, Step);
        else
            UpdateManager.RegisterLateUpdate(this, updateOrder, Step);
    }

    void OnEnable()
    {
        ownTransform = transform;
        currentPosition = ownTransform.position;
    }

    void Step(float delta)
    {
        Transform parent = ownTransform.parent;
        if (parent == null)
            return;
        Vector3 target = parent.position + parent.rotation * relativePosition;
        currentPosition.x = Mathf.Lerp(currentPosition.x, target.x, Mathf.Clamp01(delta * speed.x));
        currentPosition.y = Mathf.Lerp(currentPosition.y, target.y, Mathf.Clamp01(delta * speed.y));
        currentPosition.z = Mathf.Lerp(currentPosition.z, target.z, Mathf.Clamp01(delta * speed.z));
        ownTransform.position = currentPosition;
    }
}

// Follows the parent's rotation with a lag.
public class UIFollowRotation : MonoBehaviour
{
    public int updateOrder;
    public float speed = 10f;
    public bool ignoreTimeScale;
    Transform ownTransform;
    Quaternion relativeRotation;
    Quaternion currentRotation;

    void Start()
    {
        ownTransform = transform;
        relativeRotation = ownTransform.localRotation;
        currentRotation = ownTransform.rotation;
        if (ignoreTimeScale)
            UpdateManager.RegisterRealTime(this, updateOrder, Step);
        else
            UpdateManager.RegisterLateUpdate(this, updateOrder, Step);
    }

    void Step(float delta)
    {
        Transform parent = ownTransform.parent;
        if (parent == null)
            return;
        currentRotation = Quaternion.Slerp(currentRotation, parent.rotation * relativeRotation, delta * speed);
        ownTransform.rotation = currentRotation;
    }
}

// Turns towards a target.
public class UITurnToward : MonoBehaviour
{
    public Transform target;
    public float speed = 8f;
    Transform ownTransform;

    void Start() { ownTransform = transform; }

    void LateUpdate()
    {
        if (target == null)
            return;
        if (ownTransform == null)
            ownTransform = transform;
        Vector3 direction = target.position - ownTransform.position;
        if (direction.magnitude > 0.001f)
            ownTransform.rotation = Quaternion.Slerp(ownTransform.rotation, Quaternion.LookRotation(direction), Mathf.Clamp01(speed * Time.deltaTime));
    }
}

// Tilts with the mouse position, on real time.
public class UIPointerTilt : UIRealTimeBehaviour
{
    public Vector2 degrees = new Vector2(5f, 3f);
    public float range = 1f;
    Transform ownTransform;
    Quaternion startRotation;
    Vector2 currentTilt = Vector2.zero;

    void Start()
    {
        ownTransform = transform;
        startRotation = ownTransform.localRotation;
    }

    void Update()
    {
        float delta = AdvanceRealTime();
        float halfWidth = Screen.width * 0.5f;
        float halfHeight = Screen.height * 0.5f;
        if (range < 0.1f)
            range = 0.1f;
        Vector3 mouse = Input.mousePosition;
        float x = Mathf.Clamp((mouse.x - halfWidth) / halfWidth / range, -1f, 1f);
        float y = Mathf.Clamp((mouse.y - halfHeight) / halfHeight / range, -1f, 1f);
        currentTilt = Vector2.Lerp(currentTilt, new Vector2(x, y), delta * 5f);
        ownTransform.localRotation = startRotation * Quaternion.Euler(-currentTilt.y * degrees.y, currentTilt.x * degrees.x, 0f);
    }
}

// Spins by itself; through its rigidbody in fixed steps when it has one.
public class UIRotator : MonoBehaviour
{
    public Vector3 rotationsPerSecond = new Vector3(0f, 0.1f, 0f);
    Rigidbody body;
    Transform ownTransform;

    void Start()
    {
        ownTransform = transform;
        body = GetComponent<Rigidbody>();
    }

    void Update()
    {
        if (body == null)
            Apply(Time.deltaTime);
    }

    void FixedUpdate()
    {
        if (body != null)
            Apply(Time.deltaTime);
    }

    void Apply(float delta)
    {
        Quaternion offset = Quaternion.Euler(rotationsPerSecond * delta * 360f);
        if (body == null)
            ownTransform.rotation = ownTransform.rotation * offset;
        else
            body.MoveRotation(body.rotation * offset);
    }
}

// Spins its target about the vertical axis while dragged.
public class UIDragRotate : MonoBehaviour
{
    public Transform target;
    public float speed = 1f;
    Transform ownTransform;

    void Start() { ownTransform = transform; }

    void OnUIDrag(Vector2 delta)
    {
        if (UICamera.activeTouch != null)
            UICamera.activeTouch.clickMode = UIClickMode.Off;
        Transform t = target != null ? target : (ownTransform != null ? ownTransform : transform);
        t.localRotation = Quaternion.Euler(0f, -0.5f * delta.x * speed, 0f) * t.localRotation;
    }
}

// Turns a window about the vertical axis by where it sits across the camera's view.
public class UIYawToScreen : MonoBehaviour
{
    public Camera uiCamera;
    public int updateOrder;
    public float yawAmount = 20f;
    Transform ownTransform;

    void Start()
    {
        if (uiCamera == null)
            uiCamera = UIKitTools.CameraForLayer(gameObject.layer);
        ownTransform = transform;
        UpdateManager.RegisterRealTime(this, updateOrder, Step);
    }

    void OnDisable() { transform.localRotation = Quaternion.identity; }

    void Step(float delta)
    {
        if (uiCamera == null)
            return;
        Vector3 v = uiCamera.WorldToViewportPoint(ownTransform.position);
        ownTransform.localRotation = Quaternion.Euler(0f, (v.x * 2f - 1f) * yawAmount, 0f);
    }
}

// Tilts a window by its sideways speed and springs it back upright.
public class UIDragSway : MonoBehaviour
{
    public int updateOrder;
    public float degrees = 30f;
    Transform ownTransform;
    Vector3 lastPosition;
    float angle;
    bool needsInit = true;

    void Start() { UpdateManager.RegisterRealTime(this, updateOrder, Step); }

    void OnEnable() { needsInit = true; }

    void Step(float delta)
    {
        if (needsInit)
        {
            needsInit = false;
            ownTransform = transform;
            lastPosition = ownTransform.position;
        }
        Vector3 position = ownTransform.position;
        Vector3 movement = position - lastPosition;
        lastPosition = position;
        angle += movement.x * degrees;
        angle = UIKitMath.SpringApproach(angle, 0f, 20f, delta);
        ownTransform.localRotation = Quaternion.Euler(0f, 0f, -angle);
    }
}
