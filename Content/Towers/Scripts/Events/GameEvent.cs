using System;
using System.Globalization;

// A small value saying what just happened; the same classes are the triggers inside action
// definitions, so equality compares the kind and every field. The text is the log's and the
// hash's source: it is written with the invariant culture, so neither follows the locale.
[Serializable]
public abstract class GameEvent
{
    public abstract bool Matches(GameEvent other);

    public abstract GameEventTypes EventType { get; }

    public override bool Equals(object other)
    {
        GameEvent raised = other as GameEvent;
        return raised != null && Matches(raised);
    }

    public override int GetHashCode()
    {
        return ToString().GetHashCode();
    }

    public override string ToString()
    {
        return EventType.ToString();
    }

    // The base text followed by the field values in parentheses.
    protected string WithFields(params object[] fields)
    {
        string[] texts = new string[fields.Length];
        for (int i = 0; i < fields.Length; ++i)
            texts[i] = Convert.ToString(fields[i], CultureInfo.InvariantCulture);
        return EventType.ToString() + " (" + string.Join(", ", texts) + ")";
    }

    // Exactly the same class: a derived kind does not match its base.
    protected bool SameKind(GameEvent other)
    {
        return other != null && other.GetType() == GetType();
    }
}

[Serializable]
public class TutorialScreenEvent : GameEvent
{
    public TutorialScreenEventKind Kind;

    public TutorialScreenEvent()
    {
    }

    public TutorialScreenEvent(TutorialScreenEventKind kind)
    {
        Kind = kind;
    }

    public override GameEventTypes EventType { get { return GameEventTypes.TutorialScreenEvent; } }

    public override bool Matches(GameEvent other)
    {
        return SameKind(other) && ((TutorialScreenEvent)other).Kind == Kind;
    }

    public override string ToString()
    {
        return WithFields(Kind);
    }
}

[Serializable]
public class TowerEvent : GameEvent
{
    public TowerEventKind Kind;
    public TowerTypes Tower;

    public TowerEvent()
    {
    }

    public TowerEvent(TowerEventKind kind, TowerTypes tower)
    {
        Kind = kind;
        Tower = tower;
    }

    public override GameEventTypes EventType { get { return GameEventTypes.TowerEvent; } }

    public override bool Matches(GameEvent other)
    {
        if (!SameKind(other))
            return false;
        TowerEvent tower = (TowerEvent)other;
        return tower.Kind == Kind && tower.Tower == Tower;
    }

    public override string ToString()
    {
        return WithFields(Kind, Tower);
    }
}

[Serializable]
public class PanelEvent : GameEvent
{
    public PanelEventKind Kind;
    public bool Shown = true;

    public PanelEvent()
    {
    }

    public PanelEvent(PanelEventKind kind, bool shown)
    {
        Kind = kind;
        Shown = shown;
    }

    public override GameEventTypes EventType { get { return GameEventTypes.PanelEvent; } }

    public override bool Matches(GameEvent other)
    {
        if (!SameKind(other))
            return false;
        PanelEvent panel = (PanelEvent)other;
        return panel.Kind == Kind && panel.Shown == Shown;
    }

    public override string ToString()
    {
        return WithFields(Kind, Shown);
    }
}

// Action: 0 click, 1 press started, 2 press ended.
[Serializable]
public class UIControlEvent : GameEvent
{
    public UIControlTypes ControlId;
    public int Action;

    public UIControlEvent()
    {
    }

    public UIControlEvent(UIControlTypes controlId, int action)
    {
        ControlId = controlId;
        Action = action;
    }

    public override GameEventTypes EventType { get { return GameEventTypes.UIControlEvent; } }

    public override bool Matches(GameEvent other)
    {
        if (!SameKind(other))
            return false;
        UIControlEvent control = (UIControlEvent)other;
        return control.ControlId == ControlId && control.Action == Action;
    }

    public override string ToString()
    {
        return WithFields(ControlId, Action);
    }
}

// Index: the 0-based number of the wave start the event is about.
[Serializable]
public class LevelEvent : GameEvent
{
    public LevelEventKind Kind;
    public int Index;

    public LevelEvent()
    {
    }

    public LevelEvent(LevelEventKind kind, int index)
    {
        Kind = kind;
        Index = index;
    }

    public override GameEventTypes EventType { get { return GameEventTypes.LevelEvent; } }

    public override bool Matches(GameEvent other)
    {
        if (!SameKind(other))
            return false;
        LevelEvent level = (LevelEvent)other;
        return level.Kind == Kind && level.Index == Index;
    }

    public override string ToString()
    {
        return WithFields(Kind, Index);
    }
}

[Serializable]
public class MobEvent : GameEvent
{
    public MobEventKind Kind;

    public MobEvent()
    {
    }

    public MobEvent(MobEventKind kind)
    {
        Kind = kind;
    }

    public override GameEventTypes EventType { get { return GameEventTypes.MobEvent; } }

    public override bool Matches(GameEvent other)
    {
        return SameKind(other) && ((MobEvent)other).Kind == Kind;
    }

    public override string ToString()
    {
        return WithFields(Kind);
    }
}

// The constructor takes the sub-kind first, though the skill is the first field.
[Serializable]
public class SkillEvent : GameEvent
{
    public SkillTypes SkillType;
    public SkillEventKind Kind;

    public SkillEvent()
    {
    }

    public SkillEvent(SkillEventKind kind, SkillTypes skill)
    {
        Kind = kind;
        SkillType = skill;
    }

    public override GameEventTypes EventType { get { return GameEventTypes.SkillEvent; } }

    public override bool Matches(GameEvent other)
    {
        if (!SameKind(other))
            return false;
        SkillEvent skill = (SkillEvent)other;
        return skill.SkillType == SkillType && skill.Kind == Kind;
    }

    public override string ToString()
    {
        return WithFields(SkillType, Kind);
    }
}
