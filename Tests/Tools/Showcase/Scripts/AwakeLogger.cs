using VireoEngine;

// Log their Awake, so the order the scripts of a level wake in can be read from the console.
// The level gives the two classes different execution orders.
public class EarlyWaker : MonoBehaviour
{
    void Awake()
    {
        Debug.Log("awake early");
    }
}

public class LateWaker : MonoBehaviour
{
    void Awake()
    {
        Debug.Log("awake late");
    }
}
