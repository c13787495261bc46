using System;
using TweenKit;
using VireoEngine;

// A modal dialog that slides in from the right on the kit's real clock, holds the battle
// without the pause screen while it is shown and slides out to the left.
public class TooltipDialog : CachedBehaviour
{
    public AudioClip openSound;
    public event Action<TooltipDialog> DialogClosed;
    public int slideEase;
    public float slideDuration = 1.0f;

    // Dialogs shown at once share one hold of the battle: the first to show notes the pause
    // state it finds, the last to hide puts that state back.
    static int holding;
    static bool foundPaused;
    bool shown;

    // The end of the slide-out.
    public virtual void Closed()
    {
        UIKitTools.SetActive(CachedGameObject, false);
        if (DialogClosed != null)
            DialogClosed(this);
    }

    protected virtual void OnSlideStart()
    {
    }

    protected virtual void OnSlideEnd()
    {
    }

    public bool IsShown { get { return shown; } }

    public void Show()
    {
        if (shown)
            return;
        shown = true;
        HudRegistry.InterruptSelection();
        UIKitTools.PlaySound(openSound);
        CachedTransform.localPosition = new Vector3(HudRegistry.UIWidth, 0f, 0f);
        UIKitTools.SetActive(CachedGameObject, true);
        Slide(Vector3.zero, OnSlideEnd);
        BattleHud hud = HudRegistry.BattleHud;
        if (holding++ == 0)
            foundPaused = hud != null && hud.paused;
        if (hud != null)
            hud.SetPaused(true, false, false);
        // The overlay only darkens the battle: its input blocker lies nearer the camera than
        // the dialogs and would take the taps meant for this one's buttons. The dialog's own
        // blocker, behind its buttons, holds the taps meant for the battle.
        TutorialScreen.Show(true, false);
    }

    public void Hide()
    {
        if (!shown)
            return;
        shown = false;
        Slide(new Vector3(-HudRegistry.UIWidth, 0f, 0f), Closed);
        Release();
        TutorialScreen.Hide();
    }

    void Release()
    {
        if (holding > 0 && --holding == 0)
        {
            BattleHud hud = HudRegistry.BattleHud;
            if (hud != null)
                hud.SetPaused(foundPaused, false, false);
        }
    }

    void Slide(Vector3 to, Action end)
    {
        Tweens.To(CachedTransform, slideDuration, new TweenSettings()
            .Property("localPosition", to)
            .Ease((EaseCurve)slideEase).Loops(1).Mode(TimeMode.RealTime)
            .OnStart(OnSlideStart)
            .OnComplete(end));
    }

    // A dialog that goes with its level while shown lets go of the battle.
    protected virtual void OnDestroy()
    {
        if (shown)
        {
            shown = false;
            if (holding > 0)
                --holding;
        }
    }
}
