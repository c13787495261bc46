using System;
using VireoEngine;

// A button with a difficulty id and an on/off colour; a click reports the id.
public class OptionButton : MonoBehaviour
{
    // The scene format resolves a reference to the named script class itself.
    public UISpriteWidget widget;
    UIButtonTint look;
    Action<DifficultyTypes> callback;
    public Color onColor = Color.yellow;
    public Color offColor = Color.white;
    public DifficultyTypes Id;
    bool state;

    void Awake()
    {
        look = GetComponent<UIButtonTint>();
    }

    void Start()
    {
        UIControl.Get(gameObject).onClick = OnClick;
    }

    public void AddCallback(Action<DifficultyTypes> handler) { callback += handler; }

    public void RemoveCallback(Action<DifficultyTypes> handler) { callback -= handler; }

    // Setting the stored value again still rewrites the colours.
    public bool State
    {
        get { return state; }
        set
        {
            state = value;
            if (widget == null)
                return;
            widget.Color = value ? onColor : offColor;
            if (look != null)
            {
                look.DefaultColor = widget.Color;
                UIColorTween.Run(look.tweenTarget != null ? look.tweenTarget : widget.gameObject, look.fadeTime, widget.Color);
            }
        }
    }

    public void OnClick()
    {
        if (callback != null)
            callback(Id);
    }
}
