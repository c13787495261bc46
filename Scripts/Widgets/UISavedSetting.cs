using VireoEngine;

// Keeps the state of the control beside it in a player preference: a choice popup's choice,
// a tick box's state, or which tick box of a group under the object is ticked. It restores
// the state when the object is enabled and stores every change.
public class UISavedSetting : MonoBehaviour
{
    public const string SettingKeyPrefix = "SavedSetting";

    public string settingKey;
    public UIChoicePopup choicePopup;
    public UITickBox tickBox;

    public string Key { get { return string.IsNullOrEmpty(settingKey) ? SettingKeyPrefix + name : settingKey; } }

    void Awake()
    {
        choicePopup = GetComponent<UIChoicePopup>();
        tickBox = GetComponent<UITickBox>();
        if (choicePopup != null)
            choicePopup.choiceHandler += StoreChoice;
        if (tickBox != null)
            tickBox.stateChanged += StoreTicked;
    }

    void OnDestroy()
    {
        if (choicePopup != null)
            choicePopup.choiceHandler -= StoreChoice;
        if (tickBox != null)
            tickBox.stateChanged -= StoreTicked;
    }

    void OnEnable()
    {
        if (choicePopup != null)
        {
            string stored = PlayerPrefs.GetString(Key, string.Empty);
            if (!string.IsNullOrEmpty(stored))
                choicePopup.Choice = stored;
            return;
        }
        if (tickBox != null)
        {
            tickBox.IsTicked = PlayerPrefs.GetInt(Key, 1) != 0;
            return;
        }
        string ticked = PlayerPrefs.GetString(Key, string.Empty);
        foreach (UITickBox box in GetComponentsInChildren<UITickBox>(true))
            box.IsTicked = box.name == ticked;
    }

    void OnDisable()
    {
        if (choicePopup != null || tickBox != null)
            return;
        foreach (UITickBox box in GetComponentsInChildren<UITickBox>(true))
            if (box.IsTicked)
            {
                StoreChoice(box.name);
                return;
            }
    }

    public void StoreChoice(string choice) { PlayerPrefs.SetString(Key, choice); }

    public void StoreTicked(bool ticked) { PlayerPrefs.SetInt(Key, ticked ? 1 : 0); }
}
