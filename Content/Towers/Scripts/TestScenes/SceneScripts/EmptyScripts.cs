using VireoEngine;

// Markers only.
public class EmptyScriptA : MonoBehaviour
{
    void Start()
    {
    }
}

public class EmptyScriptB : MonoBehaviour
{
    void Start()
    {
    }
}

public class EmptyScriptC : MonoBehaviour
{
    void Start()
    {
    }
}
