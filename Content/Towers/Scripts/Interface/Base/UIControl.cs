using System;
using VireoEngine;

// The input relay of one widget: the UI camera's notifications go to the delegates, and a
// control that carries an id also reports its clicks and presses to the event registry, which
// is how the tutorial and hint steps learn which button the player pressed.
public class UIControl : MonoBehaviour
{
    public const int ClickAction = 0;
    public const int PressStartedAction = 1;
    public const int PressEndedAction = 2;

    public Action onClick;
    public Action<bool> onPress;
    public Action<Vector2> onDrag;
    public Action<float> onScroll;
    public Action<bool> onSelect;
    public UIControlTypes controlId;
    public bool raisesEvents;

    // The object's control, added when it has none, reporting nothing.
    public static UIControl Get(GameObject go)
    {
        if (go == null)
            return null;
        UIControl control = go.GetComponent<UIControl>();
        if (control == null)
            control = go.AddComponent<UIControl>();
        control.raisesEvents = false;
        return control;
    }

    // The object's control, reporting its clicks and presses under the id.
    public static UIControl Get(GameObject go, UIControlTypes id)
    {
        UIControl control = Get(go);
        if (control == null)
            return null;
        control.controlId = id;
        control.raisesEvents = true;
        return control;
    }

    void OnUIClick()
    {
        if (onClick != null)
            onClick();
        Report(ClickAction);
    }

    void OnUIPress(bool pressed)
    {
        if (onPress != null)
            onPress(pressed);
        Report(pressed ? PressStartedAction : PressEndedAction);
    }

    void OnUIDrag(Vector2 delta)
    {
        if (onDrag != null)
            onDrag(delta);
    }

    void OnUIScroll(float delta)
    {
        if (onScroll != null)
            onScroll(delta);
    }

    void OnUISelect(bool selected)
    {
        if (onSelect != null)
            onSelect(selected);
    }

    void Report(int action)
    {
        if (raisesEvents)
            EventRegistry.Raise(new UIControlEvent(controlId, action));
    }
}
