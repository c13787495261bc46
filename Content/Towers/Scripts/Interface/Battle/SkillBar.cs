using System.Collections.Generic;
using VireoEngine;

// The row of skill buttons and the camera's touch target while one is toggled on: the bar
// creates each skill on first use, keeps it, and passes the finger's press, movement and
// state to the armed one until it is cast or cancelled.
public class SkillBar : MonoBehaviour
{
    public SkillButton[] buttons = new SkillButton[0];

    SkillButton selectedButton;
    readonly Dictionary<SkillTypes, Skill> skills = new Dictionary<SkillTypes, Skill>();
    Skill aimedSkill;

    public bool HasSelection { get { return selectedButton != null; } }
    public bool IsAiming { get { return aimedSkill != null; } }
    // A toggled-on button arms the camera's skill mode.
    public bool IsArmed { get { return selectedButton != null; } }
    public Skill AimedSkill { get { return aimedSkill; } }

    // A scene's array of script references arrives without its entries: the bar's own buttons,
    // in hierarchy order, stand in for it.
    void Awake()
    {
        if (buttons == null || !System.Array.Exists(buttons, delegate(SkillButton b) { return b != null; }))
            buttons = GetComponentsInChildren<SkillButton>(true);
    }

    void Start()
    {
        Profile profile = ProfileStore.CurrentProfile;
        if (profile == null || buttons == null)
            return;
        // A null entry is skipped here as the lookup skips it.
        foreach (SkillButton button in buttons)
        {
            if (button == null)
                continue;
            button.selectionChanged += OnSelectionChanged;
            if (!profile.IsSkillAvailable(button.skillType))
                UIKitTools.SetActive(button.gameObject, false);
        }
    }

    public SkillButton FindButton(SkillTypes type)
    {
        if (buttons == null)
            return null;
        foreach (SkillButton button in buttons)
        {
            if (button != null && button.skillType == type)
                return button;
        }
        return null;
    }

    public bool IsSelected(SkillTypes type)
    {
        SkillButton button = FindButton(type);
        return button != null && button.Selected;
    }

    public void Press(bool pressed)
    {
        if (aimedSkill == null && selectedButton != null)
        {
            aimedSkill = GetSkill();
            if (aimedSkill != null)
                aimedSkill.SetSelected(true);
        }
        if (aimedSkill != null)
            aimedSkill.Press(pressed);
    }

    public void Aim(float x, float y)
    {
        if (aimedSkill != null)
            aimedSkill.Aim(x, y);
    }

    public void SetSkillSelected(bool value)
    {
        if (aimedSkill == null || aimedSkill.IsSelected() == value)
            return;
        aimedSkill.SetSelected(value);
        Vector2 touch = CameraController.LastTouch;
        aimedSkill.Aim(touch.x, touch.y);
    }

    void OnSelectionChanged(SkillButton button)
    {
        foreach (SkillButton other in buttons)
        {
            if (other != null && other != button)
                other.Selected = false;
        }
        if (aimedSkill != null)
            aimedSkill.SetSelected(false);
        if (button.Selected)
        {
            selectedButton = button;
            aimedSkill = GetSkill();
            if (aimedSkill != null)
                aimedSkill.SetSelected(true);
        }
        else
        {
            selectedButton = null;
            aimedSkill = null;
        }
    }

    Skill GetSkill()
    {
        if (selectedButton == null)
            return null;
        Skill skill;
        if (skills.TryGetValue(selectedButton.skillType, out skill))
            return skill;
        skill = Skill.Create(selectedButton.skillType);
        if (skill == null)
            return null;
        skill.Casted += OnCast;
        skill.Cancelled += OnCancel;
        skills[selectedButton.skillType] = skill;
        return skill;
    }

    void OnCast()
    {
        if (aimedSkill == null || selectedButton == null)
            return;
        selectedButton.Selected = false;
        selectedButton.StartCooldown(aimedSkill.Cooldown());
        selectedButton = null;
        aimedSkill = null;
    }

    void OnCancel()
    {
        if (selectedButton == null)
            return;
        selectedButton.Selected = false;
        selectedButton = null;
        aimedSkill = null;
    }
}
