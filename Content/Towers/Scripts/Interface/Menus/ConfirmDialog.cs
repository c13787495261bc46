using System;
using VireoEngine;

// A yes/no question; each answer goes to the registered handlers and hides the dialog.
public class ConfirmDialog : MonoBehaviour
{
    public UITextLabel textLabel;
    public GameObject yesButton;
    public GameObject noButton;
    Action<bool> answer;

    public void AddAnswerHandler(Action<bool> handler) { answer += handler; }

    public void RemoveAnswerHandler(Action<bool> handler) { answer -= handler; }

    public void Show(string text)
    {
        if (textLabel != null)
            textLabel.Text = text;
        gameObject.SetActive(true);
    }

    public void Hide()
    {
        gameObject.SetActive(false);
    }

    void Start()
    {
        UIControl.Get(yesButton).onClick = delegate { Answer(true); };
        UIControl.Get(noButton).onClick = delegate { Answer(false); };
    }

    public void Answer(bool yes)
    {
        if (answer != null)
            answer(yes);
        Hide();
    }
}
