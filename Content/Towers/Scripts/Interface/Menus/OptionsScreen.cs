using System.Collections.Generic;
using VireoEngine;

// Sound, music, language and quality on two pages; closing saves the settings. The lists
// report a selection by message (OnLanguageSelected, OnQualitySelected, set on the prefab) and
// are refilled in the current language on every language change.
public class OptionsScreen : PanelElement
{
    public const string OptionsSection = "Options";
    public const string FirstPageKey = "FirstPage";
    public const string SecondPageKey = "SecondPage";
    public const string LanguageSection = "Languages";
    public const string QualitySection = "Quality";

    public GameObject firstPage;
    public GameObject secondPage;
    public GameObject closeButton;
    public GameObject pageButton;
    public UITextLabel pageTitle;
    public UISwitchBox soundCheckbox;
    public UISwitchBox musicCheckbox;
    public UIChoicePopup qualityList;
    public UIChoicePopup languageList;
    public List<string> languageKeys = new List<string>();
    public bool secondPageShown;
    bool filling;

    protected override void Start()
    {
        base.Start();
        if (closeButton != null)
            UIControl.Get(closeButton).onClick = delegate
            {
                gameObject.SetActive(false);
                GameSettings.Save();
            };
        if (soundCheckbox != null)
        {
            UISwitchBox box = soundCheckbox;
            UIControl.Get(box.gameObject).onClick = delegate { GameSettings.SoundEnabled = box.Checked; };
            box.Checked = GameSettings.SoundEnabled;
        }
        if (musicCheckbox != null)
        {
            UISwitchBox box = musicCheckbox;
            UIControl.Get(box.gameObject).onClick = delegate { GameSettings.MusicEnabled = box.Checked; };
            box.Checked = GameSettings.MusicEnabled;
        }
        if (pageButton != null)
            UIControl.Get(pageButton).onClick = TogglePage;
        secondPageShown = true;
        TogglePage();
    }

    public void TogglePage()
    {
        bool before = secondPageShown;
        secondPageShown = !secondPageShown;
        if (firstPage != null)
            firstPage.SetActive(before);
        if (secondPage != null)
            secondPage.SetActive(secondPageShown);
        UpdateTexts();
    }

    public override void UpdateTexts()
    {
        if (pageTitle != null)
            pageTitle.Text = TextTable.Get(OptionsSection, secondPageShown ? SecondPageKey : FirstPageKey);
        filling = true;
        FillLanguages();
        FillQualities();
        filling = false;
        if (panel != null)
            panel.RefreshWidgetsIn();
    }

    void FillLanguages()
    {
        if (languageList == null)
            return;
        if (languageKeys.Count == 0)
            languageKeys.AddRange(TextTable.GetLanguages());
        languageList.choices.Clear();
        foreach (string key in languageKeys)
            languageList.choices.Add(TextTable.Get(LanguageSection, key));
        languageList.Choice = TextTable.Get(LanguageSection, TextTable.Language);
    }

    void FillQualities()
    {
        QualitySettings.SetQualityLevel(GameSettings.QualityLevel, false);
        GameSettings.QualityLevel = QualitySettings.GetQualityLevel();
        if (qualityList == null)
            return;
        qualityList.choices.Clear();
        foreach (string name in QualitySettings.names)
            qualityList.choices.Add(TextTable.Get(QualitySection, name));
        int current = QualitySettings.GetQualityLevel();
        if (current >= 0 && current < qualityList.choices.Count)
            qualityList.Choice = qualityList.choices[current];
    }

    // The loop does not stop at a match: two languages with one display name end on the later.
    public void OnLanguageSelected(string text)
    {
        if (filling || languageList == null)
            return;
        for (int i = 0; i < languageList.choices.Count && i < languageKeys.Count; ++i)
            if (string.Equals(languageList.choices[i], text, System.StringComparison.Ordinal))
                GameSettings.Language = languageKeys[i];
    }

    public void OnQualitySelected(string text)
    {
        if (filling || qualityList == null)
            return;
        for (int i = 0; i < qualityList.choices.Count; ++i)
            if (string.Equals(qualityList.choices[i], text, System.StringComparison.Ordinal))
            {
                QualitySettings.SetQualityLevel(i, false);
                GameSettings.QualityLevel = QualitySettings.GetQualityLevel();
            }
    }
}
