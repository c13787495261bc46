using VireoEngine;

public delegate void UIRelayVoidHandler(GameObject go);
public delegate void UIRelayBoolHandler(GameObject go, bool state);
public delegate void UIRelayFloatHandler(GameObject go, float delta);
public delegate void UIRelayVectorHandler(GameObject go, Vector2 delta);
public delegate void UIRelayObjectHandler(GameObject go, GameObject dragged);
public delegate void UIRelayStringHandler(GameObject go, string text);
public delegate void UIRelayKeyHandler(GameObject go, KeyCode key);

// Turns the kit's input event messages arriving at its object into delegate calls, so code
// can react to a button without a script of its own on the button. Events pass on untouched
// to the other scripts of the object.
public class UIEventRelay : MonoBehaviour
{
    public object UserData;
    public UIRelayVoidHandler Submitted;
    public UIRelayVoidHandler Clicked;
    public UIRelayVoidHandler DoubleClicked;
    public UIRelayBoolHandler HoverChanged;
    public UIRelayBoolHandler PressChanged;
    public UIRelayBoolHandler SelectChanged;
    public UIRelayFloatHandler Scrolled;
    public UIRelayVectorHandler Dragged;
    public UIRelayObjectHandler Dropped;
    public UIRelayStringHandler TextEntered;
    public UIRelayKeyHandler KeyPressed;

    public static UIEventRelay Get(GameObject go)
    {
        UIEventRelay relay = go.GetComponent<UIEventRelay>();
        if (relay == null)
            relay = go.AddComponent<UIEventRelay>();
        return relay;
    }

    void OnUISubmit() { if (Submitted != null) Submitted(gameObject); }
    void OnUIClick() { if (Clicked != null) Clicked(gameObject); }
    void OnUIDoubleClick() { if (DoubleClicked != null) DoubleClicked(gameObject); }
    void OnUIHover(bool isOver) { if (HoverChanged != null) HoverChanged(gameObject, isOver); }
    void OnUIPress(bool isPressed) { if (PressChanged != null) PressChanged(gameObject, isPressed); }
    void OnUISelect(bool selected) { if (SelectChanged != null) SelectChanged(gameObject, selected); }
    void OnUIScroll(float delta) { if (Scrolled != null) Scrolled(gameObject, delta); }
    void OnUIDrag(Vector2 delta) { if (Dragged != null) Dragged(gameObject, delta); }
    void OnUIDrop(GameObject dragged) { if (Dropped != null) Dropped(gameObject, dragged); }
    void OnUIInput(string text) { if (TextEntered != null) TextEntered(gameObject, text); }
    void OnUIKey(KeyCode key) { if (KeyPressed != null) KeyPressed(gameObject, key); }
}
