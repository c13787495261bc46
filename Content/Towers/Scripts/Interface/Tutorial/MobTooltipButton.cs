using VireoEngine;

// The new-mob notice: the mob's icon in a tooltip button.
public class MobTooltipButton : TooltipButton
{
    public UISpriteWidget icon;
    MobTypes mobType;

    public MobTypes MobType
    {
        get { return mobType; }
        set
        {
            mobType = value;
            if (icon != null)
                icon.SpriteName = value.ToString() + AlmanacTexts.IconSuffix;
        }
    }
}
