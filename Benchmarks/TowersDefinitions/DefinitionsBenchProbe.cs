using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// Times the registry's first use with the built-in set against plain work, both in each frame,
// their order swapping from frame to frame: "bench build <round> <registry> <floor> <asset>" in
// ticks of "bench frequency <ticks per second>". The registry's part empties the definitions and
// the filing, builds the set (69 constructions and AddAction) and files it; the floor builds the
// same 69 objects with the same field values, each vector and event new, in a plain loop; the
// asset's part reads the set's bytes through the definitions binder. "bench fault <text>" when
// the work did not do what it should; "bench done" at the end.
public class DefinitionsBenchProbe : MonoBehaviour
{
    const int Rounds = 200;
    const int Repeats = 20;

    int frame;
    Action build;
    Action fileAll;
    List<GameAction> templates;
    byte[] asset;
    int sink;

    void Update()
    {
        if (frame == 0)
            Warm();
        else if (frame <= Rounds)
            TimeRound(frame - 1);
        else if (frame == Rounds + 1)
            Debug.Log("bench done");
        ++frame;
    }

    static void Fault(string text)
    {
        Debug.Log("bench fault " + text);
    }

    static Action Private(string name)
    {
        MethodInfo method = typeof(EventRegistry).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic);
        return method != null ? (Action)Delegate.CreateDelegate(typeof(Action), method) : null;
    }

    void Warm()
    {
        Debug.Log("bench frequency " + Stopwatch.Frequency);
        build = Private("BuildDefinitions");
        fileAll = Private("FileAll");
        if (build == null || fileAll == null)
        {
            Fault("the registry's builder or filing is not there");
            return;
        }
        templates = new List<GameAction>(EventRegistry.Definitions.Values);
        if (templates.Count != 69)
            Fault("the registry holds " + templates.Count + " definitions, not the built-in 69");
        MemoryStream stream = new MemoryStream();
        new BinaryFormatter().Serialize(stream, EventRegistry.Definitions);
        asset = stream.ToArray();
        Registry();
        Floor();
        Asset();
    }

    void Registry()
    {
        EventRegistry.Definitions.Clear();
        EventRegistry.ActionsByType.Clear();
        build();
        fileAll();
        sink += EventRegistry.Definitions.Count + EventRegistry.ActionsByType.Count;
    }

    void Floor()
    {
        List<GameAction> made = new List<GameAction>(templates.Count);
        foreach (GameAction template in templates)
            made.Add(Copy(template));
        sink += made.Count;
    }

    void Asset()
    {
        BinaryFormatter reader = new BinaryFormatter();
        reader.Binder = new DefinitionsBinder();
        Dictionary<string, GameAction> read = (Dictionary<string, GameAction>)reader.Deserialize(new MemoryStream(asset, false));
        sink += read.Count;
    }

    void TimeRound(int round)
    {
        if (build == null)
            return;
        long registry = 0, floor = 0, read = 0;
        for (int i = 0; i < 3; ++i)
        {
            int part = (i + round) % 3;
            Stopwatch watch = Stopwatch.StartNew();
            for (int r = 0; r < Repeats; ++r)
            {
                if (part == 0)
                    Registry();
                else if (part == 1)
                    Floor();
                else
                    Asset();
            }
            watch.Stop();
            if (part == 0)
                registry = watch.ElapsedTicks;
            else if (part == 1)
                floor = watch.ElapsedTicks;
            else
                read = watch.ElapsedTicks;
        }
        if (EventRegistry.Definitions.Count != 69 || EventRegistry.ActionsByType.Count != 6)
            Fault("the rebuilt registry holds " + EventRegistry.Definitions.Count + " definitions in " + EventRegistry.ActionsByType.Count + " lists");
        Debug.Log("bench build " + round + " " + registry + " " + floor + " " + read);
    }

    // The plain loop's one object: a new instance of the template's kind with its values.

    static SerialVector2 V(SerialVector2 v)
    {
        return v != null ? new SerialVector2(v.x, v.y) : null;
    }

    static SerialVector V(SerialVector v)
    {
        return v != null ? new SerialVector(v.x, v.y, v.z) : null;
    }

    static GameEvent E(GameEvent e)
    {
        if (e == null)
            return null;
        TutorialScreenEvent screen = e as TutorialScreenEvent;
        if (screen != null)
            return new TutorialScreenEvent(screen.Kind);
        TowerEvent tower = e as TowerEvent;
        if (tower != null)
            return new TowerEvent(tower.Kind, tower.Tower);
        PanelEvent panel = e as PanelEvent;
        if (panel != null)
            return new PanelEvent(panel.Kind, panel.Shown);
        UIControlEvent control = e as UIControlEvent;
        if (control != null)
            return new UIControlEvent(control.ControlId, control.Action);
        LevelEvent level = e as LevelEvent;
        if (level != null)
            return new LevelEvent(level.Kind, level.Index);
        MobEvent mob = e as MobEvent;
        if (mob != null)
            return new MobEvent(mob.Kind);
        SkillEvent skill = (SkillEvent)e;
        return new SkillEvent(skill.Kind, skill.SkillType);
    }

    static T Base<T>(T made, GameAction template) where T : GameAction
    {
        made.Key = template.Key;
        made.Levels.AddRange(template.Levels);
        foreach (GameEvent trigger in template.Triggers)
            made.Triggers.Add(E(trigger));
        made.ExcludeLevels = template.ExcludeLevels;
        made.Unlimited = template.Unlimited;
        made.Count = template.Count;
        return made;
    }

    static T Panel<T>(T made, TutorialPanelAction template) where T : TutorialPanelAction
    {
        made.ShowActionKeys.AddRange(template.ShowActionKeys);
        made.HideActionKeys.AddRange(template.HideActionKeys);
        made.Modal = template.Modal;
        return made;
    }

    static GameAction Copy(GameAction template)
    {
        TutorialDialogAction dialog = template as TutorialDialogAction;
        if (dialog != null)
        {
            TutorialDialogAction d = Panel(Base(new TutorialDialogAction(), template), dialog);
            d.Offset = V(dialog.Offset);
            d.FramePosition = V(dialog.FramePosition);
            d.FrameSize = V(dialog.FrameSize);
            d.PortraitPosition = V(dialog.PortraitPosition);
            d.PortraitSize = V(dialog.PortraitSize);
            d.TitlePosition = V(dialog.TitlePosition);
            d.TitleSize = V(dialog.TitleSize);
            d.TitleSection = dialog.TitleSection;
            d.TitleKey = dialog.TitleKey;
            d.BodySection = dialog.BodySection;
            d.BodyKey = dialog.BodyKey;
            d.PicturePosition = V(dialog.PicturePosition);
            d.PictureSize = V(dialog.PictureSize);
            d.PictureTexture = dialog.PictureTexture;
            d.ClosePosition = V(dialog.ClosePosition);
            d.RestartPosition = V(dialog.RestartPosition);
            d.MenuPosition = V(dialog.MenuPosition);
            d.AnchorSide = dialog.AnchorSide;
            d.PortraitSide = dialog.PortraitSide;
            d.BodySide = dialog.BodySide;
            d.ButtonSide = dialog.ButtonSide;
            d.CloseButton = dialog.CloseButton;
            d.RestartButton = dialog.RestartButton;
            d.MenuButton = dialog.MenuButton;
            return d;
        }
        TutorialHintAction hint = template as TutorialHintAction;
        if (hint != null)
        {
            TutorialHintAction h = Panel(Base(new TutorialHintAction(), template), hint);
            h.AnchorSide = hint.AnchorSide;
            h.ContentPosition = V(hint.ContentPosition);
            h.FrameSize = V(hint.FrameSize);
            h.TextPosition = V(hint.TextPosition);
            h.CloseEvent = E(hint.CloseEvent);
            h.TextSection = hint.TextSection;
            h.TextKey = hint.TextKey;
            return h;
        }
        TutorialScreenAction screen = template as TutorialScreenAction;
        if (screen != null)
        {
            TutorialScreenAction s = Base(new TutorialScreenAction(), template);
            s.Show = screen.Show;
            s.Background = screen.Background;
            s.BlockInput = screen.BlockInput;
            s.Pause = screen.Pause;
            return s;
        }
        SpawnHelperAction helper = template as SpawnHelperAction;
        if (helper != null)
        {
            SpawnHelperAction s = Base(new SpawnHelperAction(), template);
            s.Helper = helper.Helper;
            s.Position = V(helper.Position);
            s.CloseEvent = E(helper.CloseEvent);
            return s;
        }
        TutorialPointerAction pointer = template as TutorialPointerAction;
        if (pointer != null)
        {
            TutorialPointerAction p = Base(new TutorialPointerAction(), template);
            p.Target = pointer.Target;
            p.TargetId = pointer.TargetId;
            p.SkillId = pointer.SkillId;
            p.Offset = V(pointer.Offset);
            p.Rotation = pointer.Rotation;
            p.CloseEvent = E(pointer.CloseEvent);
            return p;
        }
        CompletionAction completion = template as CompletionAction;
        if (completion != null)
        {
            CompletionAction c = Base(new CompletionAction(), template);
            c.Clear = completion.Clear;
            c.Keys.AddRange(completion.Keys);
            return c;
        }
        RunActionsAction run = template as RunActionsAction;
        if (run != null)
        {
            RunActionsAction r = Base(new RunActionsAction(), template);
            r.Keys.AddRange(run.Keys);
            return r;
        }
        WaveControlAction waves = template as WaveControlAction;
        if (waves != null)
        {
            WaveControlAction w = Base(new WaveControlAction(), template);
            w.Command = waves.Command;
            return w;
        }
        HudElementAction hud = template as HudElementAction;
        if (hud != null)
        {
            HudElementAction h = Base(new HudElementAction(), template);
            h.Target = hud.Target;
            h.Visible = hud.Visible;
            h.SkillId = hud.SkillId;
            return h;
        }
        ColliderAction sites = (ColliderAction)template;
        ColliderAction c2 = Base(new ColliderAction(), template);
        c2.Enabled = sites.Enabled;
        c2.Group = sites.Group;
        return c2;
    }
}
