using VireoEngine;

// An on/off control: a click flips it, and its checkmark is shown exactly while it is on.
public class UISwitchBox : MonoBehaviour
{
    public Component checkmark;
    public bool isChecked = true;

    public bool Checked
    {
        get { return isChecked; }
        set
        {
            isChecked = value;
            if (checkmark != null)
                UIKitTools.SetActive(checkmark.gameObject, value);
        }
    }

    void OnUIClick()
    {
        Checked = !isChecked;
    }
}
