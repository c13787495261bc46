using System;
using VireoEngine;

// A player skill as the skill bar holds it: armed by its button, aimed while the finger
// moves, cast or cancelled at touch-up, then recharged for its cooldown.
public abstract class Skill
{
    public event Action Casted;
    public event Action Cancelled;

    protected SkillAttributes attributes;
    protected bool selected;

    protected Skill()
    {
        attributes = SkillDatabase.Get(SkillType());
    }

    public SkillAttributes Attributes { get { return attributes; } }

    public virtual void Cancel()
    {
        if (Cancelled != null)
            Cancelled();
        SetSelected(false);
    }

    public virtual void Cast()
    {
        if (Casted != null)
            Casted();
        SetSelected(false);
    }

    public virtual void SetSelected(bool value)
    {
        selected = value;
    }

    public abstract void Aim(float x, float y);
    public abstract void Press(bool pressed);
    public abstract void ClearTarget();
    public abstract SkillTypes SkillType();

    public bool IsSelected()
    {
        return selected;
    }

    public float Cooldown()
    {
        return attributes != null ? attributes.cooldown : float.PositiveInfinity;
    }

    // The skill kind of a type number, or none for a number that names no kind.
    public static Skill Create(SkillTypes type)
    {
        switch (type)
        {
            case SkillTypes.Strike:
                return new StrikeSkill();
            case SkillTypes.Mine:
                return new MineSkill();
            case SkillTypes.Relocation:
                return new RelocationSkill();
            default:
                return null;
        }
    }
}
