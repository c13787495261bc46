using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// Pausing, resuming, stopping and counting tweens by object, kind or name.
public partial class TweenEngine
{
    static TweenEngine[] TweensOn(GameObject target)
    {
        if (target == null)
            return new TweenEngine[0];
        Component[] found = target.GetComponents(typeof(TweenEngine));
        TweenEngine[] tweens = new TweenEngine[found.Length];
        for (int i = 0; i < found.Length; ++i)
            tweens[i] = (TweenEngine)found[i];
        return tweens;
    }

    // Whether the kind text (kind word then variant word) starts with the given text, letter
    // case ignored; a text longer than the kind text does not match.
    static bool KindMatches(string kindWord, string variantWord, string given)
    {
        string text = (kindWord ?? "") + (variantWord ?? "");
        given = given ?? "";
        if (given.Length > text.Length)
            return false;
        return string.Compare(text, 0, given, 0, given.Length, StringComparison.OrdinalIgnoreCase) == 0;
    }

    void Resume()
    {
        enabled = true;
    }

    void Pause()
    {
        // A tween paused already keeps the delay it kept.
        if (isPaused || ended)
            return;
        if (delay > 0f)
        {
            delay -= Time.time - delayStartTime;
            StopCoroutine("DelayRoutine");
        }
        StopCoroutine("RestartRoutine");
        isPaused = true;
        enabled = false;
    }

    delegate void TweenAction(TweenEngine tween);

    static void ForEachOn(GameObject target, string givenKind, bool includeChildren, TweenAction action)
    {
        if (target == null)
            return;
        foreach (TweenEngine tween in TweensOn(target))
            if (givenKind == null || KindMatches(tween.kind, tween.variant, givenKind))
                action(tween);
        if (!includeChildren)
            return;
        foreach (Transform child in target.transform)
            ForEachOn(child.gameObject, givenKind, true, action);
    }

    static readonly TweenAction ResumeAction = delegate (TweenEngine t) { t.Resume(); };
    static readonly TweenAction PauseAction = delegate (TweenEngine t) { t.Pause(); };
    static readonly TweenAction StopAction = delegate (TweenEngine t) { t.Dispose(); };

    public static void ResumeOn(GameObject target) { ForEachOn(target, null, false, ResumeAction); }
    public static void ResumeOn(GameObject target, bool includeChildren) { ForEachOn(target, null, includeChildren, ResumeAction); }
    public static void ResumeOn(GameObject target, string kind) { ForEachOn(target, kind, false, ResumeAction); }
    public static void ResumeOn(GameObject target, string kind, bool includeChildren) { ForEachOn(target, kind, includeChildren, ResumeAction); }

    public static void PauseOn(GameObject target) { ForEachOn(target, null, false, PauseAction); }
    public static void PauseOn(GameObject target, bool includeChildren) { ForEachOn(target, null, includeChildren, PauseAction); }
    public static void PauseOn(GameObject target, string kind) { ForEachOn(target, kind, false, PauseAction); }
    public static void PauseOn(GameObject target, string kind, bool includeChildren) { ForEachOn(target, kind, includeChildren, PauseAction); }

    public static void StopOn(GameObject target) { ForEachOn(target, null, false, StopAction); }
    public static void StopOn(GameObject target, bool includeChildren) { ForEachOn(target, null, includeChildren, StopAction); }
    public static void StopOn(GameObject target, string kind) { ForEachOn(target, kind, false, StopAction); }
    public static void StopOn(GameObject target, string kind, bool includeChildren) { ForEachOn(target, kind, includeChildren, StopAction); }

    public static void StopNamedOn(GameObject target, string name) { StopNamedOn(target, name, false); }

    public static void StopNamedOn(GameObject target, string name, bool includeChildren)
    {
        if (target == null)
            return;
        foreach (TweenEngine tween in TweensOn(target))
            if (string.Equals(tween.label, name, StringComparison.Ordinal))
                tween.Dispose();
        if (!includeChildren)
            return;
        foreach (Transform child in target.transform)
            StopNamedOn(child.gameObject, name, true);
    }

    public static int CountOn(GameObject target) { return TweensOn(target).Length; }

    public static int CountOn(GameObject target, string kind)
    {
        int count = 0;
        foreach (TweenEngine tween in TweensOn(target))
            if (KindMatches(tween.kind, tween.variant, kind))
                ++count;
        return count;
    }

    // The live hosts of the registry in its order, one per table; destroyed hosts are left out.
    static List<GameObject> RegisteredHosts()
    {
        List<GameObject> hosts = new List<GameObject>(Tweens.Count);
        for (int i = 0; i < Tweens.Count; ++i)
        {
            GameObject host = Tweens[i][KeyHost] as GameObject;
            if (host != null)
                hosts.Add(host);
        }
        return hosts;
    }

    public static void ResumeEverywhere() { foreach (GameObject host in RegisteredHosts()) ResumeOn(host); }
    public static void ResumeEverywhere(string kind) { foreach (GameObject host in RegisteredHosts()) ResumeOn(host, kind); }
    public static void PauseEverywhere() { foreach (GameObject host in RegisteredHosts()) PauseOn(host); }
    public static void PauseEverywhere(string kind) { foreach (GameObject host in RegisteredHosts()) PauseOn(host, kind); }

    public static void StopEverywhere()
    {
        foreach (GameObject host in RegisteredHosts())
            StopOn(host);
        Tweens.Clear();
    }

    public static void StopEverywhere(string kind) { foreach (GameObject host in RegisteredHosts()) StopOn(host, kind); }
    public static void StopNamedEverywhere(string name) { foreach (GameObject host in RegisteredHosts()) StopNamedOn(host, name); }

    public static int CountEverywhere() { return Tweens.Count; }

    public static int CountEverywhere(string kind)
    {
        int count = 0;
        for (int i = 0; i < Tweens.Count; ++i)
            if (KindMatches(Tweens[i][KeyKind] as string, Tweens[i][KeyVariant] as string, kind))
                ++count;
        return count;
    }
}
