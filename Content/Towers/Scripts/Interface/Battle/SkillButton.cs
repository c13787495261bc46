using System;
using VireoEngine;

// One skill's button on the skill bar: its icon shows from the start, dimmed until the level
// allows skills; a press toggles it, and while it is toggled on (armed) a gold square behind the
// icon rings it and the icon is tinted warm. After a cast the icon fills while its skill
// recharges on the game clock and flashes on the real clock when it is ready again. While it
// recharges a dimmed button lies under the filling icon, so the whole button stays in view with
// the time still to go.
public class SkillButton : MonoBehaviour
{
    public UISpriteWidget icon;
    public Component selectionMark;
    public UISpriteWidget flash;
    public UISpriteWidget cooldownShade;
    public SkillTypes skillType;
    public float flashDuration = 0.5f;

    public static readonly Color ArmedRing = new Color(1f, 0.82f, 0.2f, 1f);
    public static readonly Color ArmedIcon = new Color(1f, 0.94f, 0.7f, 1f);
    public static readonly Color ReadyIcon = Color.white;
    public static readonly Color UnusableIcon = new Color(0.4f, 0.4f, 0.4f, 1f);

    [NonSerialized] public Action<SkillButton> selectionChanged;
    [NonSerialized] public float cooldown;
    [NonSerialized] public float elapsed;
    [NonSerialized] public float flashStart;
    [NonSerialized] public bool available;
    [NonSerialized] public bool cooling;
    [NonSerialized] public bool flashing;
    bool selected;

    public bool Selected
    {
        get { return selected; }
        set
        {
            selected = value;
            if (selectionMark != null)
            {
                UISpriteWidget ring = selectionMark.GetComponent<UISpriteWidget>();
                if (ring != null)
                    ring.Color = ArmedRing;
                UIKitTools.SetActive(selectionMark.gameObject, value);
            }
            TintIcon();
        }
    }

    public float Cooldown { get { return cooldown; } }

    public void StartCooldown(float duration)
    {
        cooldown = duration;
        if (duration > 0f)
        {
            cooling = true;
            elapsed = 0f;
            ShowShade(true);
        }
    }

    void TintIcon()
    {
        if (icon != null)
            icon.Color = !available ? UnusableIcon : selected ? ArmedIcon : ReadyIcon;
    }

    void Start()
    {
        if (icon != null)
            UIKitTools.SetActive(icon.gameObject, true);
        TintIcon();
        UIControl control = UIControl.Get(gameObject, UIControlTypes.SkillButton);
        if (control != null)
            control.onPress += OnPressed;
    }

    public void OnPressed(bool pressed)
    {
        if (cooling || !available || !pressed)
            return;
        Selected = !selected;
        if (selectionChanged != null)
            selectionChanged(this);
    }

    void Update()
    {
        if (!available)
            CheckAvailability();
        if (cooling)
            StepCooldown();
        if (flashing)
            StepFlash();
    }

    void CheckAvailability()
    {
        LevelController level = GameContext.LevelController;
        available = level != null && level.SkillsAllowed;
        TintIcon();
        flashing = available;
        if (flash != null)
            UIKitTools.SetActive(flash.gameObject, flashing);
        flashStart = Time.realtimeSinceStartup;
    }

    void StepCooldown()
    {
        if (elapsed >= cooldown)
        {
            cooling = false;
            ShowShade(false);
            flashing = true;
            if (flash != null)
                UIKitTools.SetActive(flash.gameObject, true);
            flashStart = Time.realtimeSinceStartup;
            return;
        }
        elapsed += Time.deltaTime;
        if (icon != null)
            icon.FillRatio = elapsed / cooldown;
    }

    void ShowShade(bool shown)
    {
        if (cooldownShade != null)
            UIKitTools.SetActive(cooldownShade.gameObject, shown);
    }

    void StepFlash()
    {
        float t = Time.realtimeSinceStartup - flashStart;
        float d = flashDuration;
        if (t >= d || t < 0f)
        {
            flashing = false;
            if (flash != null)
                UIKitTools.SetActive(flash.gameObject, false);
            return;
        }
        if (flash == null)
            return;
        float half = d / 2f;
        Color c = flash.Color;
        c.a = t < half ? t / half : 1f - (t - half) / half;
        flash.Color = c;
    }
}
