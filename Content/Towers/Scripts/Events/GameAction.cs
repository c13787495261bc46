using System;
using System.Collections.Generic;

// One tutorial or hint step: the events that trigger it, the levels where it may run and how
// often. The definition fields are data (the definitions asset or the built-in set); State and
// Remaining change as events arrive.
[Serializable]
public abstract class GameAction
{
    public string Key = string.Empty;
    public List<int> Levels = new List<int>();
    public List<GameEvent> Triggers = new List<GameEvent>();
    // True: Levels are where the step does not run; false: the only levels where it runs.
    public bool ExcludeLevels = true;
    // True: runs on every matching event, never counted or completed.
    public bool Unlimited = true;
    public int Count = 1;
    public GameActionState State;
    public int Remaining;

    // The actions executing now, outermost first: a run list that leads back into one of them
    // would recurse until the stack overflows.
    static readonly List<GameAction> runningChain = new List<GameAction>();

    public abstract void Execute();

    public virtual void Reset()
    {
        State = GameActionState.Triggered;
        Remaining = Count;
    }

    public abstract GameActionTypes ActionType { get; }

    public override string ToString()
    {
        return ActionType.ToString() + " " + Key + " " + State.ToString();
    }

    // The per-event check and run of a raise.
    public void HandleEvent(GameEvent raised)
    {
        State = GameActionState.Triggered;
        if (EventRegistry.IsCompleted(raised.EventType, Key))
            return;
        if (Triggers == null || !Triggers.Contains(raised))
            return;
        int level = LevelLoadScreen.CurrentLevel;
        bool listed = Levels != null && Levels.Contains(level);
        if (ExcludeLevels == listed)
            return;
        if (Unlimited)
        {
            ExecuteInChain();
            return;
        }
        if (Remaining > 0)
        {
            ExecuteInChain();
            GameLog.Write(ToString());
            Remaining -= 1;
            return;
        }
        EventRegistry.RecordCompleted(raised.EventType, Key);
    }

    // Run by another action or a tutorial panel: no completion, trigger, level or count check.
    // A step already executing in the current chain is not run again.
    public void RunFromAction()
    {
        if (runningChain.Contains(this))
        {
            GameLog.Error(CycleText());
            return;
        }
        State = GameActionState.RunByAction;
        ExecuteInChain();
        GameLog.Write(ToString());
    }

    void ExecuteInChain()
    {
        runningChain.Add(this);
        try
        {
            Execute();
        }
        finally
        {
            runningChain.RemoveAt(runningChain.Count - 1);
        }
    }

    string CycleText()
    {
        List<string> keys = new List<string>();
        foreach (GameAction action in runningChain)
            keys.Add(action.Key);
        keys.Add(Key);
        return "A step runs itself through its run lists and is skipped: " + string.Join(" -> ", keys.ToArray());
    }
}
