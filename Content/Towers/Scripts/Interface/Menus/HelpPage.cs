using VireoEngine;

// A help page opened by its button: one page of its parent shows at a time, and a tap on the
// page closes it.
public class HelpPage : MonoBehaviour
{
    void Start()
    {
        UIControl.Get(gameObject).onClick = delegate { gameObject.SetActive(false); };
    }

    void OnEnable()
    {
        Transform parent = transform.parent;
        if (parent == null)
            return;
        foreach (HelpPage other in parent.GetComponentsInChildren<HelpPage>())
            if (other != this && other.transform.parent == parent)
                other.gameObject.SetActive(false);
    }
}
