using System;
using System.Collections;
using VireoEngine;
using VireoScript.Lang;

// The two pause menus' shared part. The module is written in C# in place of the second script
// language (no compiler for it here); its loops go through the language's runtime services, as
// that language's compiled for-in loops do.
public abstract class PauseMenuBase : MonoBehaviour
{
    const string HintText = "Press P to pause";
    const string SaveCaption = "Save the level";
    const string StyleName = "box";

    public Behaviour pauseTarget;
    public string saveName = "Paused game";
    public bool paused;

    protected abstract void SaveRunningLevel();

    // The current player's saved games of the menu's own serializer, or null.
    protected abstract IEnumerable SavedGames();

    protected abstract string CaptionOf(object entry);

    protected abstract void Load(object entry);

    void Start()
    {
        if (pauseTarget != null)
            pauseTarget.enabled = false;
    }

    void Update()
    {
        if (!Input.GetKeyUp((KeyCode)112))
            return;
        paused = !paused;
        if (paused)
        {
            Time.timeScale = 0f;
            if (pauseTarget != null)
                pauseTarget.enabled = true;
        }
        else
        {
            Time.timeScale = 1f;
            if (pauseTarget != null)
                pauseTarget.enabled = false;
        }
    }

    void OnGUI()
    {
        if (!paused)
        {
            GUILayoutControls.BeginFixedArea(new Rect(200, 10, 400, 20));
            GUILayoutControls.BeginRow();
            GUILayoutControls.ExpandingGap();
            GUILayoutControls.Label(HintText);
            GUILayoutControls.ExpandingGap();
            GUILayoutControls.EndRow();
            GUILayoutControls.EndFixedArea();
            return;
        }
        GUILayoutControls.BeginFixedArea(new Rect(Screen.width / 2 - 200, Screen.height / 2 - 300, 400, 600), (GUIStyle)StyleName);
        GUILayoutControls.BeginColumn();
        GUILayoutControls.ExpandingGap();
        if (GUILayoutControls.Button(SaveCaption))
            SaveRunningLevel();
        GUILayoutControls.FixedGap(60);
        IEnumerator entries = ScriptRuntimeServices.GetEnumerator(SavedGames());
        while (entries.MoveNext())
        {
            object entry = entries.Current;
            if (GUILayoutControls.Button(CaptionOf(entry)))
            {
                Load(entry);
                Time.timeScale = 1f;
            }
        }
        GUILayoutControls.ExpandingGap();
        GUILayoutControls.EndColumn();
        GUILayoutControls.EndFixedArea();
    }
}
