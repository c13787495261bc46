using VireoEngine;

// Shows and sets the kit's sound volume with the value slider beside it; the volume keeps
// itself in the preferences.
public class UIVolumeSlider : MonoBehaviour
{
    public UIValueSlider volumeSlider;

    void Start()
    {
        volumeSlider = GetComponent<UIValueSlider>();
        volumeSlider.Value = UIKitTools.InterfaceVolume;
        volumeSlider.valueTarget = gameObject;
    }

    void OnUIValueChanged(float value) { HandleValueChanged(value); }

    public void HandleValueChanged(float value) { UIKitTools.InterfaceVolume = value; }
}
