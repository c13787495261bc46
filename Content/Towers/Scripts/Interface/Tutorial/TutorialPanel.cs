using System.Collections.Generic;
using VireoEngine;

// The kinds of tutorial panel; each kind's interface prefab is named after the value.
public enum TutorialPanelTypes
{
    TutorialDialogPanel = 0,
    TutorialHintPanel = 1,
}

public abstract class TutorialPanel : UIElement
{
    public AudioClip OpenSound;
    public GameEvent CloseEvent;
    public List<GameAction> ShowActions = new List<GameAction>();
    public List<GameAction> HideActions = new List<GameAction>();
    public TutorialPanelAction Action;
    public float TweenDuration = 1f;
    public int ShowEase = 3;
    public int HideEase = 3;
    public bool Modal;

    public virtual void Show(TutorialPanelAction action)
    {
    }

    public virtual void Hide()
    {
    }

    public virtual void ResetPosition()
    {
    }

    public abstract TutorialPanelTypes PanelType { get; }
}
