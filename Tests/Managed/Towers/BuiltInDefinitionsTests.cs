using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using NUnit.Framework;

namespace TowersTests
{
    // The game's own definition set, which the registry builds here because the test data has no
    // definitions asset: its keys, its filing, every field of its 73 definitions against the
    // tables of the set, the steps one raise starts, the completion records and the texts.
    // Definitions are named D1 to D73 by their place in the set; the tables below name them so.
    [TestFixture]
    public class BuiltInDefinitionsTests
    {
        // The keys the profiles record completion under: a change here forgets what players did.
        static readonly string[] Keys =
        {
            "OverlayDimmed", "OverlayClear", "OverlayUnpaused", "OverlayHidden", "DialogFirstLeak", "DialogLevelLost", "HintBuildGun",
            "HintNextWave", "HintSecondGun", "PointerFirstSite", "PointerSecondSite", "PointerFrostSite", "RangeRing", "PointerNextWave",
            "PointerStrike", "ClearUpgradeTip", "WavesCallNext", "WavesHold", "WavesResume", "HideNextWave", "ShowNextWave",
            "HideStrikeButton", "ShowStrikeButton", "HideMineButton", "HideMineButtonSpare", "LockBuildSites", "UnlockBuildSites",
            "DialogWelcome", "DialogBuildSite", "DialogGunRange", "DialogWaveCleared", "DialogSecondGun", "DialogSecondWaveCleared",
            "DialogLastWave", "DialogUpgradeTip", "DialogLevelOneWon", "DialogLevelOneLost", "PointerGunItem", "MarkGunItemPointed",
            "ResetLevelOne", "MarkLevelOneStart", "ClearFirstSitePointer", "ClearSecondSitePointer", "MarkFirstSitePointer",
            "MarkSecondSitePointer", "HoldWavesAfterSpawn", "HideNextWaveLevelOne", "DialogFrostWelcome", "DialogGunInLevelTwo",
            "DialogFrostPraise", "DialogFrostAsk", "DialogStrike", "DialogStrikeDone", "HintBuildFrost", "HintUseStrike",
            "MarkLevelTwoStart", "ResetLevelTwo", "MarkFrostBuilt", "ClearFrostPraise", "ClearFrostPointer", "MarkFrostPointer",
            "HideSkillButtons", "RevealStrike", "DialogLevelThree", "DialogLevelFour", "DialogLevelSix", "DialogLevelEight",
            "DialogLevelTenWave", "DialogLevelTenWon", "ArrowFirstSite", "ArrowSecondSite", "ArrowFrostSite", "MarkLevelFinished",
        };

        // The kinds in the order of addition.
        static string KindOf(int d)
        {
            if (d <= 4)
                return "TutorialScreenAction";
            if (d <= 6 || (d >= 28 && d <= 37) || (d >= 48 && d <= 53) || (d >= 64 && d <= 69))
                return "TutorialDialogAction";
            if (d <= 9 || d == 54 || d == 55)
                return "TutorialHintAction";
            if (d <= 13)
                return "SpawnHelperAction";
            if (d <= 15 || d == 38 || (d >= 70 && d <= 72))
                return "TutorialPointerAction";
            if (d == 16 || (d >= 39 && d <= 45) || (d >= 56 && d <= 61) || d == 73)
                return "CompletionAction";
            if (d <= 19)
                return "WaveControlAction";
            if (d <= 25)
                return "HudElementAction";
            if (d <= 27)
                return "ColliderAction";
            return "RunActionsAction";
        }

        // The definitions that are not dialogs: "field value" pairs, the rest as constructed;
        // levels, runs and triggers are the set's columns ("all", "every time", "none" unless
        // given). In key lists "?" is a key of no definition.
        static readonly Dictionary<int, string> Rows = new Dictionary<int, string>
        {
            { 1, "Show true; Background true; BlockInput true; Pause true" },
            { 2, "Show true; Background false; BlockInput true; Pause true" },
            { 3, "Show true; Background false; BlockInput true; Pause false" },
            { 4, "Show false; Background false; BlockInput false; Pause false" },
            { 7, "Modal false; AnchorSide 7; ContentPosition (0, 200, 0); FrameSize (900, 300); TextPosition (100, -45, -1); CloseEvent Tower(0, 0)" },
            { 8, "Modal false; AnchorSide 7; ContentPosition (0, 175, 0); FrameSize (900, 260); TextPosition (100, -60, -1); CloseEvent Control(4, 0)" },
            { 9, "Modal false; AnchorSide 7; ContentPosition (0, 175, 0); FrameSize (675, 165); TextPosition (50, -75, -1); CloseEvent Tower(0, 0); " +
                 "ShowActionKeys D43 D11 D71; HideActionKeys D17 D16 D27" },
            { 10, "Helper 2; Position (7, 0, 4); CloseEvent Panel(0, true); triggers Panel(0, false); levels only 1" },
            { 11, "Helper 2; Position (8, 0, 4); CloseEvent Panel(0, true); triggers Panel(0, false); levels only 1" },
            { 12, "Helper 2; Position (8, 0, 4); CloseEvent Panel(0, true); triggers Panel(0, false); levels only 2" },
            { 13, "Helper 0; Position (0, 0, 0); CloseEvent Control(12, 0)" },
            { 14, "Target 3; TargetId 0; SkillId 0; Offset (40, 0); Rotation -90; CloseEvent Control(4, 0)" },
            { 15, "Target 4; TargetId 0; SkillId 0; Offset (40, 0); Rotation -90; CloseEvent Skill(0, 0)" },
            { 16, "Clear true; Keys D35; LevelSteps false" },
            { 17, "Command 2" },
            { 18, "Command 0" },
            { 19, "Command 1" },
            { 20, "Target 3; Visible false; SkillId 0" },
            { 21, "Target 3; Visible true; SkillId 0" },
            { 22, "Target 4; Visible false; SkillId 0" },
            { 23, "Target 4; Visible true; SkillId 0" },
            { 24, "Target 4; Visible false; SkillId 1" },
            { 25, "Target 4; Visible false; SkillId 1" },
            { 26, "Enabled false; Group 0" },
            { 27, "Enabled true; Group 0" },
            { 38, "Target 0; TargetId 0; SkillId 0; Offset (0, 60); Rotation 0; CloseEvent Panel(0, false); triggers Panel(0, true); levels only 1" },
            { 39, "Clear false; Keys D38; LevelSteps false; triggers Tower(0, 0); levels only 1" },
            { 40, "Clear true; Keys D38 D13 D30 D5 D44; LevelSteps false; triggers Screen(0); levels only 1" },
            { 41, "Clear false; Keys D35 D10 D11; LevelSteps false; triggers Screen(0); levels only 1" },
            { 42, "Clear true; Keys D10; LevelSteps false" },
            { 43, "Clear true; Keys D11; LevelSteps false" },
            { 44, "Clear false; Keys D10; LevelSteps false; triggers Tower(0, 0); levels only 1" },
            { 45, "Clear false; Keys D11; LevelSteps false; triggers Tower(0, 0); levels only 1" },
            { 46, "Keys D18; triggers Level(2, 0) + Level(2, 1); levels only 1" },
            { 47, "Keys D20; triggers Screen(0) + Level(0, 0); levels only 1" },
            { 54, "Modal true; AnchorSide 7; ContentPosition (0, 150, 0); FrameSize (675, 165); TextPosition (50, -75, -1); CloseEvent Tower(0, 6); " +
                  "ShowActionKeys D18 D20 D26 D60 D12 D72; HideActionKeys D27 D21 D14 D8; levels only 2" },
            { 55, "Modal true; AnchorSide 7; ContentPosition (0, 150, 0); FrameSize (675, 165); TextPosition (50, -75, -1); CloseEvent Skill(0, 0); levels only 2" },
            { 56, "Clear false; Keys D50 D12; LevelSteps false; triggers Screen(0); levels only 2" },
            { 57, "Clear true; Keys D49 D51 ? D53 D58 D59; LevelSteps false; triggers Screen(0); levels only 2" },
            { 58, "Clear false; Keys D49 D51; LevelSteps false; triggers Tower(0, 6); levels only 2; runs once" },
            { 59, "Clear true; Keys D50; LevelSteps false; triggers Tower(0, 6); levels only 2; runs once" },
            { 60, "Clear true; Keys D12; LevelSteps false" },
            { 61, "Clear false; Keys D12; LevelSteps false; triggers Tower(0, 6); levels only 2" },
            { 62, "Keys D22 D24; triggers Screen(0); levels only 2" },
            { 63, "Keys D23 D52; triggers Level(0, 2); levels only 2" },
            { 70, "Target 5; TargetId 0; SkillId 0; Offset (0, 36); Rotation 0; CloseEvent Tower(0, 0)" },
            { 71, "Target 5; TargetId 0; SkillId 0; Offset (0, 36); Rotation 0; CloseEvent Tower(0, 0)" },
            { 72, "Target 5; TargetId 0; SkillId 0; Offset (0, 36); Rotation 0; CloseEvent Tower(0, 6)" },
            { 73, "Clear false; Keys none; LevelSteps true; triggers Mob(2)" },
        };

        // The dialogs: def | triggers | levels | runs | shown | hidden.
        static readonly string[] DialogRuns =
        {
            "5|Mob(0)|all|once|D1|D4",
            "6|Mob(1)|all but 1|once|D1|D4",
            "28|Screen(0)|only 1|every time|D1|D29",
            "29|none|only 1|every time|D26|D7 D10 D70 D42 D4",
            "30|Tower(0, 0)|only 1|once|D2 D13|D4 D21 D14 D8",
            "31|Level(1, 0)|only 1|every time|D1|D32",
            "32|none|only 1|every time|none|D9 D4",
            "33|Level(1, 1)|only 1|every time|D1|D34",
            "34|none|only 1|every time|none|D4 D19 D21",
            "35|Tower(0, 0)|only 1|once|D1|D4 D41",
            "36|Mob(2)|only 1|every time|D1|D4",
            "37|Mob(1)|only 1|once|D1|D4",
            "48|Screen(0)|only 2|every time|D1|D4 D54",
            "49|Tower(0, 0)|only 2|once|D1|D4",
            "50|Level(1, 0)|only 2|every time|D1|D4 D19 D21",
            "51|Level(1, 0)|only 2|every time|D1|D4 D54",
            "52|none|all|every time|D1|D4 D55 D15",
            "53|Skill(1, 0)|only 2|once|D1|D4",
            "64|Screen(0)|only 3|every time|D1|D4",
            "65|Screen(0)|only 4|every time|D1|D4",
            "66|Screen(0)|only 6|every time|D1|D4",
            "67|Screen(0)|only 8|every time|D1|D4",
            "68|Level(1, 5)|only 10|every time|D1|D4",
            "69|Mob(2)|only 10|every time|D1|D4",
        };

        // def | Offset | FramePosition | FrameSize | PortraitPosition | PortraitSize | TitleSize |
        // PicturePosition | PictureSize | AnchorSide | buttons.
        static readonly string[] DialogLayouts =
        {
            "5|(-75, 0)|(-325, 100)|(900, 550)|(500, 50)|(1000, 800)|(580, 125)|(0, -50)|(750, 430)|8|close",
            "6|(-75, 0)|(-325, 75)|(900, 600)|(500, 50)|(1000, 800)|(580, 125)|(0, -50)|(750, 430)|8|restart menu",
            "28|(-75, 0)|(-325, 150)|(900, 700)|(500, 0)|(1000, 1100)|(580, 125)|(0, -55)|(550, 515)|8|close",
            "29|(-10, -55)|(-450, 225)|(900, 450)|(425, 200)|(1150, 650)|(600, 125)|(0, -50)|(900, 350)|8|close",
            "30|(-900, -135)|(400, 400)|(925, 400)|(400, -55)|(850, 650)|(600, 125)|(0, -40)|(500, 425)|5|close",
            "31|(-50, 0)|(-325, 250)|(900, 325)|(475, 0)|(1000, 1000)|(600, 125)|(0, -65)|(732, 660)|8|close",
            "32|(-25, 0)|(-375, -50)|(1000, 925)|(500, 175)|(1000, 600)|(600, 125)|(0, -50)|(750, 300)|8|close",
            "33|(-50, 0)|(-325, 25)|(950, 750)|(500, 175)|(1000, 600)|(600, 125)|(0, -50)|(700, 300)|8|close",
            "34|(-50, 0)|(-325, 0)|(900, 700)|(500, 125)|(1000, 600)|(600, 125)|(0, -50)|(510, 234)|8|close",
            "35|(-75, 0)|(-325, 200)|(900, 450)|(500, 0)|(1000, 1000)|(600, 125)|(0, -55)|(732, 660)|8|close",
            "36|(-75, 0)|(-325, 125)|(900, 700)|(500, 0)|(1000, 1050)|(600, 125)|(0, -55)|(700, 800)|8|close",
            "37|(-75, 0)|(-325, 175)|(900, 400)|(500, 185)|(1000, 800)|(600, 125)|(0, -50)|(750, 430)|8|restart",
            "48|(-75, 0)|(-325, 150)|(900, 550)|(500, 0)|(1000, 1000)|(580, 125)|(0, -50)|(300, 700)|8|close",
            "49|(-75, 0)|(-325, 125)|(900, 550)|(500, 100)|(1000, 750)|(580, 125)|(0, -55)|(700, 500)|8|close",
            "50|(-75, 0)|(-325, 100)|(900, 650)|(500, 0)|(1000, 1000)|(580, 125)|(0, -50)|(550, 700)|8|close",
            "51|(-75, 0)|(-325, 100)|(900, 650)|(500, 0)|(1000, 1000)|(580, 125)|(0, -50)|(550, 700)|8|close",
            "52|(-75, 0)|(-325, 50)|(900, 700)|(500, 75)|(1000, 800)|(580, 125)|(0, -55)|(750, 500)|8|close",
            "53|(-75, 0)|(-325, 100)|(900, 600)|(500, 0)|(1000, 950)|(580, 125)|(0, -50)|(700, 630)|8|close",
            "64|(-75, 0)|(-325, 200)|(900, 450)|(500, 0)|(1000, 1000)|(580, 125)|(0, -50)|(400, 650)|8|close",
            "65|(-75, 0)|(-325, 225)|(900, 400)|(500, 100)|(1000, 800)|(580, 125)|(0, -50)|(700, 475)|8|close",
            "66|(-75, 0)|(-325, 175)|(900, 450)|(500, 85)|(1000, 800)|(580, 125)|(0, -50)|(700, 500)|8|close",
            "67|(-75, 0)|(-325, 250)|(900, 350)|(500, 100)|(1000, 800)|(580, 125)|(0, -50)|(700, 475)|8|close",
            "68|(-75, 0)|(-325, 200)|(900, 350)|(500, 150)|(1000, 600)|(580, 125)|(0, -50)|(700, 300)|8|close",
            "69|(-75, 0)|(-325, 225)|(900, 450)|(500, 0)|(1000, 1050)|(600, 125)|(0, -55)|(700, 800)|8|close",
        };

        // What every built-in dialog has.
        const string DialogCommon = "Modal true; Count 1; TitlePosition (225, 15); PortraitSide 2; BodySide 2; ButtonSide 7; " +
                                    "ClosePosition (260, -75, 0); RestartPosition (0, -75, 0); MenuPosition (-260, -75, 0)";

        // Compared through the columns (levels, runs, triggers), at run time, or by the text and
        // picture tests.
        static readonly SortedSet<string> Apart = new SortedSet<string>
        {
            "Key", "Levels", "ExcludeLevels", "Unlimited", "Triggers", "State", "Remaining", "TargetTransform", "WorldTarget", "PlacedOffset",
            "PlacedRotation", "TitleSection", "TitleKey",
            "BodySection", "BodyKey", "TextSection", "TextKey", "PictureTexture",
        };

        // The filing: event type -> definitions in list order.
        static readonly Dictionary<GameEventTypes, int[]> Filing = new Dictionary<GameEventTypes, int[]>
        {
            { GameEventTypes.TutorialScreenEvent, new[] { 28, 40, 41, 47, 48, 56, 57, 62, 64, 65, 66, 67 } },
            { GameEventTypes.TowerEvent, new[] { 30, 35, 39, 44, 45, 49, 58, 59, 61 } },
            { GameEventTypes.PanelEvent, new[] { 10, 11, 12, 38 } },
            { GameEventTypes.LevelEvent, new[] { 31, 33, 46, 46, 47, 50, 51, 63, 68 } },
            { GameEventTypes.MobEvent, new[] { 5, 6, 36, 37, 69, 73 } },
            { GameEventTypes.SkillEvent, new[] { 53 } },
        };

        // --- the harness ---

        static void SetStatic(Type type, string field, object value)
        {
            type.GetField(field, BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, value);
        }

        static void SetLevel(int level)
        {
            SetStatic(typeof(LevelLoadScreen), "currentLevel", level);
        }

        Profile profile;

        [SetUp]
        public void Start()
        {
            GameLog.Enabled = true;
            GameLog.Lines.Clear();
            EventRegistry.Disabled = false;
            profile = new Profile();
            SetStatic(typeof(ProfileStore), "currentProfile", profile);
            SetLevel(1);
            // What earlier raises left in the steps, as the registry's filing sets it.
            foreach (GameAction action in EventRegistry.Definitions.Values)
                action.Reset();
        }

        [TearDown]
        public void End()
        {
            SetStatic(typeof(ProfileStore), "currentProfile", null);
            SetLevel(-1);
            foreach (GameAction action in EventRegistry.Definitions.Values)
                action.Reset();
        }

        static GameAction D(int number)
        {
            return EventRegistry.GetAction(Keys[number - 1]);
        }

        static int Number(GameAction action)
        {
            return Array.IndexOf(Keys, action.Key) + 1;
        }

        static int Logged(string part)
        {
            int n = 0;
            foreach (string line in GameLog.Lines)
                if (line.Contains(part))
                    ++n;
            return n;
        }

        // The set's notation of a value.
        static string Format(object value)
        {
            if (value == null)
                return "null";
            if (value is bool)
                return (bool)value ? "true" : "false";
            if (value is float)
                return ((float)value).ToString("R", CultureInfo.InvariantCulture);
            if (value is Enum)
                return Convert.ToInt32(value).ToString(CultureInfo.InvariantCulture);
            if (value is int)
                return ((int)value).ToString(CultureInfo.InvariantCulture);
            SerialVector2 v2 = value as SerialVector2;
            if (v2 != null)
                return "(" + Format(v2.x) + ", " + Format(v2.y) + ")";
            SerialVector v3 = value as SerialVector;
            if (v3 != null)
                return "(" + Format(v3.x) + ", " + Format(v3.y) + ", " + Format(v3.z) + ")";
            GameEvent e = value as GameEvent;
            if (e != null)
                return Event(e);
            List<string> keys = value as List<string>;
            if (keys != null)
            {
                if (keys.Count == 0)
                    return "none";
                List<string> named = new List<string>();
                foreach (string key in keys)
                {
                    int d = Array.IndexOf(Keys, key) + 1;
                    named.Add(d > 0 ? "D" + d : (!string.IsNullOrEmpty(key) && !EventRegistry.HasAction(key) ? "?" : "[" + key + "]"));
                }
                return string.Join(" ", named.ToArray());
            }
            return Convert.ToString(value, CultureInfo.InvariantCulture);
        }

        static string Event(GameEvent e)
        {
            if (e is TutorialScreenEvent)
                return "Screen(" + Format(((TutorialScreenEvent)e).Kind) + ")";
            if (e is TowerEvent)
                return "Tower(" + Format(((TowerEvent)e).Kind) + ", " + Format(((TowerEvent)e).Tower) + ")";
            if (e is PanelEvent)
                return "Panel(" + Format(((PanelEvent)e).Kind) + ", " + Format(((PanelEvent)e).Shown) + ")";
            if (e is UIControlEvent)
                return "Control(" + Format(((UIControlEvent)e).ControlId) + ", " + Format(((UIControlEvent)e).Action) + ")";
            if (e is LevelEvent)
                return "Level(" + Format(((LevelEvent)e).Kind) + ", " + Format(((LevelEvent)e).Index) + ")";
            if (e is MobEvent)
                return "Mob(" + Format(((MobEvent)e).Kind) + ")";
            if (e is SkillEvent)
                return "Skill(" + Format(((SkillEvent)e).Kind) + ", " + Format(((SkillEvent)e).SkillType) + ")";
            return e.GetType().Name;
        }

        // Every public field of an action in the notation, with the columns in place of the
        // fields they stand for.
        static SortedDictionary<string, string> Fields(GameAction action)
        {
            SortedDictionary<string, string> fields = new SortedDictionary<string, string>();
            foreach (FieldInfo field in action.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
                if (!Apart.Contains(field.Name))
                    fields[field.Name] = Format(field.GetValue(action));
            string levels;
            if (action.ExcludeLevels && action.Levels.Count == 0)
                levels = "all";
            else if (action.Levels.Count == 1)
                levels = (action.ExcludeLevels ? "all but " : "only ") + action.Levels[0];
            else
                levels = (action.ExcludeLevels ? "all but " : "only ") + string.Join(",", action.Levels.ConvertAll(l => l.ToString()).ToArray());
            fields["levels"] = levels;
            fields["runs"] = action.Unlimited ? "every time" : action.Count == 1 ? "once" : "count " + action.Count;
            List<string> triggers = new List<string>();
            foreach (GameEvent trigger in action.Triggers)
                triggers.Add(Format(trigger));
            fields["triggers"] = triggers.Count == 0 ? "none" : string.Join(" + ", triggers.ToArray());
            return fields;
        }

        static void Put(SortedDictionary<string, string> fields, string pairs)
        {
            foreach (string pair in pairs.Split(new[] { "; " }, StringSplitOptions.RemoveEmptyEntries))
            {
                int space = pair.IndexOf(' ');
                fields[pair.Substring(0, space)] = pair.Substring(space + 1);
            }
        }

        // The expected fields of D<d>: the constructor's values, then the tables'.
        static SortedDictionary<string, string> Expected(int d)
        {
            Type kind = typeof(GameAction).Assembly.GetType(KindOf(d));
            SortedDictionary<string, string> fields = Fields((GameAction)Activator.CreateInstance(kind));
            string row;
            if (Rows.TryGetValue(d, out row))
            {
                Put(fields, row);
                return fields;
            }
            Put(fields, DialogCommon);
            foreach (string line in DialogRuns)
            {
                string[] c = line.Split('|');
                if (int.Parse(c[0]) == d)
                    Put(fields, "triggers " + c[1] + "; levels " + c[2] + "; runs " + c[3] + "; ShowActionKeys " + c[4] + "; HideActionKeys " + c[5]);
            }
            foreach (string line in DialogLayouts)
            {
                string[] c = line.Split('|');
                if (int.Parse(c[0]) != d)
                    continue;
                Put(fields, "Offset " + c[1] + "; FramePosition " + c[2] + "; FrameSize " + c[3] + "; PortraitPosition " + c[4] + "; PortraitSize " + c[5] +
                            "; TitleSize " + c[6] + "; PicturePosition " + c[7] + "; PictureSize " + c[8] + "; AnchorSide " + c[9]);
                fields["CloseButton"] = c[10].Contains("close") ? "true" : "false";
                fields["RestartButton"] = c[10].Contains("restart") ? "true" : "false";
                fields["MenuButton"] = c[10].Contains("menu") ? "true" : "false";
            }
            return fields;
        }

        // A stand-in filed in place of a definition: the same key, triggers, levels and runs,
        // and an Execute that only tells which definition it stands for.
        class Recorder : GameAction
        {
            readonly List<int> ran;
            readonly int number;

            public Recorder(GameAction original, List<int> ran)
            {
                Key = original.Key;
                Triggers = original.Triggers;
                Levels = original.Levels;
                ExcludeLevels = original.ExcludeLevels;
                Unlimited = original.Unlimited;
                Count = original.Count;
                number = Number(original);
                this.ran = ran;
                Reset();
            }

            public override GameActionTypes ActionType { get { return GameActionTypes.RunActionsAction; } }

            public override void Execute()
            {
                ran.Add(number);
            }
        }

        // Raises the events with recorders filed in place of every definition; the numbers of
        // the definitions that ran, in order.
        static List<int> RunRecorded(params GameEvent[] raised)
        {
            List<int> ran = new List<int>();
            Dictionary<GameEventTypes, List<GameAction>> saved = new Dictionary<GameEventTypes, List<GameAction>>();
            Dictionary<GameAction, Recorder> recorders = new Dictionary<GameAction, Recorder>();
            foreach (KeyValuePair<GameEventTypes, List<GameAction>> entry in EventRegistry.ActionsByType)
            {
                saved[entry.Key] = new List<GameAction>(entry.Value);
                for (int i = 0; i < entry.Value.Count; ++i)
                {
                    Recorder recorder;
                    if (!recorders.TryGetValue(entry.Value[i], out recorder))
                        recorders[entry.Value[i]] = recorder = new Recorder(entry.Value[i], ran);
                    entry.Value[i] = recorder;
                }
            }
            try
            {
                foreach (GameEvent e in raised)
                    EventRegistry.Raise(e);
            }
            finally
            {
                foreach (KeyValuePair<GameEventTypes, List<GameAction>> entry in saved)
                {
                    EventRegistry.ActionsByType[entry.Key].Clear();
                    EventRegistry.ActionsByType[entry.Key].AddRange(entry.Value);
                }
            }
            return ran;
        }

        static string Numbers(List<int> numbers)
        {
            return string.Join(" ", numbers.ConvertAll(n => "D" + n).ToArray());
        }

        // --- the set ---

        [Test]
        public void WithoutAnAssetTheRegistryHoldsTheSeventyThreeKeysInOrder()
        {
            List<string> keys = new List<string>(EventRegistry.Definitions.Keys);
            Assert.AreEqual(Keys, keys.ToArray());
            Assert.AreEqual(73, new SortedSet<string>(keys).Count);
            int d = 0;
            foreach (KeyValuePair<string, GameAction> entry in EventRegistry.Definitions)
            {
                ++d;
                Assert.IsFalse(string.IsNullOrEmpty(entry.Key));
                Assert.AreEqual(entry.Key, entry.Value.Key);
                Assert.AreEqual(KindOf(d), entry.Value.GetType().Name, "D" + d);
            }
        }

        [Test]
        public void TheSetIsFiledInSixListsInTheOrderOfAddition()
        {
            Assert.AreEqual(Filing.Count, EventRegistry.ActionsByType.Count);
            foreach (KeyValuePair<GameEventTypes, int[]> list in Filing)
            {
                List<int> filed = EventRegistry.ActionsByType[list.Key].ConvertAll(Number);
                Assert.AreEqual(list.Value, filed.ToArray(), list.Key.ToString());
            }
        }

        // Every definition against the tables, field by field.
        [Test]
        public void EveryFieldOfTheSeventyThreeDefinitions()
        {
            List<string> differences = new List<string>();
            for (int d = 1; d <= 73; ++d)
            {
                SortedDictionary<string, string> expected = Expected(d);
                SortedDictionary<string, string> actual = Fields(D(d));
                foreach (KeyValuePair<string, string> field in expected)
                {
                    string value;
                    if (!actual.TryGetValue(field.Key, out value))
                        differences.Add("D" + d + " has no " + field.Key);
                    else if (value != field.Value)
                        differences.Add("D" + d + " " + field.Key + ": expected " + field.Value + ", was " + value);
                }
                foreach (string field in actual.Keys)
                    if (!expected.ContainsKey(field))
                        differences.Add("D" + d + " has an unexpected " + field);
            }
            Assert.AreEqual(new string[0], differences.ToArray());
        }

        [Test]
        public void EveryVectorAndEventIsAnObjectOfItsOwn()
        {
            Dictionary<object, bool> seen = new Dictionary<object, bool>(new ReferenceComparer());
            int count = 0;
            foreach (GameAction action in EventRegistry.Definitions.Values)
            {
                foreach (GameEvent trigger in action.Triggers)
                {
                    ++count;
                    seen[trigger] = true;
                }
                foreach (FieldInfo field in action.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
                {
                    object value = field.GetValue(action);
                    if (value is SerialVector || value is SerialVector2 || value is GameEvent)
                    {
                        ++count;
                        seen[value] = true;
                    }
                }
            }
            Assert.AreEqual(count, seen.Count);
        }

        class ReferenceComparer : IEqualityComparer<object>
        {
            public new bool Equals(object a, object b)
            {
                return ReferenceEquals(a, b);
            }

            public int GetHashCode(object o)
            {
                return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(o);
            }
        }

        // --- what raises start ---

        [Test]
        public void TheLevelEventListRunsTheWaveHoldTwiceOnOneRaise()
        {
            EventRegistry.Raise(new LevelEvent(LevelEventKind.WaveFinished, 0));
            Assert.AreEqual(2, Logged("] WaveControlAction WavesHold RunByAction"));
            SetLevel(2);
            EventRegistry.Raise(new LevelEvent(LevelEventKind.WaveFinished, 1));
            Assert.AreEqual(2, Logged("] WaveControlAction WavesHold RunByAction"));
        }

        [Test]
        public void InLevelTwoTheScreenStartRunsFourStepsInOrder()
        {
            SetLevel(2);
            Assert.AreEqual("D48 D56 D57 D62", Numbers(RunRecorded(new TutorialScreenEvent(TutorialScreenEventKind.Started))));
            SetLevel(1);
            Assert.AreEqual("D28 D40 D41 D47", Numbers(RunRecorded(new TutorialScreenEvent(TutorialScreenEventKind.Started))));
        }

        // Every event value the set names, and the ones the game raises beside them.
        static List<GameEvent> EveryEvent()
        {
            List<GameEvent> events = new List<GameEvent>();
            foreach (GameAction action in EventRegistry.Definitions.Values)
                events.AddRange(action.Triggers);
            for (int i = 0; i < 8; ++i)
                foreach (LevelEventKind kind in new[] { LevelEventKind.WaveStarted, LevelEventKind.WaveCleared, LevelEventKind.WaveFinished })
                    events.Add(new LevelEvent(kind, i));
            foreach (TowerTypes tower in Enum.GetValues(typeof(TowerTypes)))
                events.Add(new TowerEvent(TowerEventKind.Built, tower));
            return events;
        }

        // (level, definitions that start on any raise, each once)
        // D73, the finishing of a won level's steps, runs on any level's win.
        [TestCase(5, "D5 D6 D73")]
        [TestCase(7, "D5 D6 D73")]
        [TestCase(3, "D5 D6 D64 D73")]
        [TestCase(10, "D5 D6 D68 D69 D73")]
        public void ALaterLevelStartsOnlyItsOwnSteps(int level, string started)
        {
            SetLevel(level);
            List<int> ran = RunRecorded(EveryEvent().ToArray());
            SortedSet<int> distinct = new SortedSet<int>(ran);
            Assert.AreEqual(started, Numbers(new List<int>(distinct)));
        }

        [Test]
        public void TheFirstTowerDialogRunsOnceRecordsOnTheSecondAndReturnsAfterTheLevelOneReset()
        {
            GameEvent gun = new TowerEvent(TowerEventKind.Built, TowerTypes.Gun);
            const string ran = "] TutorialDialogAction DialogGunRange Triggered";
            EventRegistry.Raise(gun);
            Assert.AreEqual(1, Logged(ran));
            Assert.IsFalse(EventRegistry.IsCompleted(GameEventTypes.TowerEvent, "DialogGunRange"));
            EventRegistry.Raise(gun);
            Assert.IsTrue(EventRegistry.IsCompleted(GameEventTypes.TowerEvent, "DialogGunRange"));
            EventRegistry.Raise(gun);
            Assert.AreEqual(1, Logged(ran));
            // Another level's start leaves it recorded; level 1's clears it.
            SetLevel(2);
            EventRegistry.Raise(new TutorialScreenEvent(TutorialScreenEventKind.Started));
            Assert.IsTrue(EventRegistry.IsCompleted(GameEventTypes.TowerEvent, "DialogGunRange"));
            SetLevel(1);
            EventRegistry.Raise(new TutorialScreenEvent(TutorialScreenEventKind.Started));
            Assert.IsFalse(EventRegistry.IsCompleted(GameEventTypes.TowerEvent, "DialogGunRange"));
            EventRegistry.Raise(gun);
            Assert.AreEqual(2, Logged(ran));
        }

        // D41 records both site pointers at level 1's start: unlimited as they are, they stay
        // quiet until their own clear.
        [Test]
        public void TheSitePointersStayQuietAfterTheLevelStartUntilEachIsCleared()
        {
            GameEvent closed = new PanelEvent(PanelEventKind.SelectionMenu, false);
            Assert.AreEqual("D10 D11", Numbers(RunRecorded(closed)));
            EventRegistry.Raise(new TutorialScreenEvent(TutorialScreenEventKind.Started));
            Assert.AreEqual("", Numbers(RunRecorded(closed)));
            D(42).RunFromAction();
            Assert.AreEqual("D10 D10", Numbers(RunRecorded(closed, closed)));
            D(43).RunFromAction();
            Assert.AreEqual("D10 D11", Numbers(RunRecorded(closed)));
        }

        // The two level-2 dialogs of the first cleared wave take turns by the records.
        [Test]
        public void TheFrostDialogsOfTheFirstClearedWaveTakeTurns()
        {
            SetLevel(2);
            GameEvent cleared = new LevelEvent(LevelEventKind.WaveCleared, 0);
            EventRegistry.Raise(new TutorialScreenEvent(TutorialScreenEventKind.Started));
            Assert.AreEqual("D51", Numbers(RunRecorded(cleared)));
            EventRegistry.Raise(new TowerEvent(TowerEventKind.Built, TowerTypes.Frost));
            Assert.AreEqual("D50", Numbers(RunRecorded(cleared)));
            // The next start of level 2 asks again.
            EventRegistry.Raise(new TutorialScreenEvent(TutorialScreenEventKind.Started));
            Assert.AreEqual("D51", Numbers(RunRecorded(cleared)));
        }

        // D57's list names a key no definition has: clearing it records and removes nothing.
        [Test]
        public void TheLevelTwoResetPassesOverItsKeyOfNoDefinition()
        {
            List<string> keys = ((CompletionAction)D(57)).Keys;
            string orphan = keys[2];
            Assert.IsFalse(string.IsNullOrEmpty(orphan));
            Assert.IsFalse(EventRegistry.HasAction(orphan));
            Assert.AreEqual(-1, Array.IndexOf(Keys, orphan));
            profile.MarkEventKeyDone(GameEventTypes.TutorialScreenEvent, orphan);
            EventRegistry.MarkCompleted("DialogFrostAsk");
            D(57).RunFromAction();
            Assert.IsTrue(profile.IsEventKeyDone(GameEventTypes.TutorialScreenEvent, orphan));
            Assert.IsFalse(EventRegistry.IsActionCompleted("DialogFrostAsk"));
            foreach (KeyValuePair<GameEventTypes, List<string>> records in profile.CompletedEventKeys)
                foreach (string key in records.Value)
                    Assert.AreEqual(orphan, key, records.Key.ToString());
        }

        // --- texts and pictures ---

        static List<TutorialPanelAction> Panels()
        {
            List<TutorialPanelAction> panels = new List<TutorialPanelAction>();
            foreach (GameAction action in EventRegistry.Definitions.Values)
                if (action is TutorialPanelAction)
                    panels.Add((TutorialPanelAction)action);
            return panels;
        }

        static List<string> TextKeys(out SortedSet<string> sections)
        {
            List<string> keys = new List<string>();
            sections = new SortedSet<string>();
            foreach (TutorialPanelAction panel in Panels())
            {
                TutorialDialogAction dialog = panel as TutorialDialogAction;
                TutorialHintAction hint = panel as TutorialHintAction;
                if (dialog != null)
                {
                    keys.Add(dialog.TitleKey);
                    keys.Add(dialog.BodyKey);
                    sections.Add(dialog.TitleSection);
                    sections.Add(dialog.BodySection);
                }
                else
                {
                    keys.Add(hint.TextKey);
                    sections.Add(hint.TextSection);
                }
            }
            return keys;
        }

        [Test]
        public void TheTwentyNinePanelsNameFiftyThreeKeysOfOneSection()
        {
            Assert.AreEqual(29, Panels().Count);
            SortedSet<string> sections;
            List<string> keys = TextKeys(out sections);
            Assert.AreEqual(new[] { "Tutorial" }, new List<string>(sections).ToArray());
            Assert.AreEqual(53, keys.Count);
            Assert.AreEqual(53, new SortedSet<string>(keys).Count);
            foreach (string key in keys)
            {
                Assert.IsFalse(string.IsNullOrEmpty(key));
                Assert.IsFalse(EventRegistry.HasAction(key), key);
            }
        }

        [Test]
        public void TwentyPicturesForTwentyFourDialogs()
        {
            Dictionary<int, string> pictures = new Dictionary<int, string>();
            foreach (TutorialPanelAction panel in Panels())
                if (panel is TutorialDialogAction)
                    pictures[Number(panel)] = ((TutorialDialogAction)panel).PictureTexture;
            Assert.AreEqual(24, pictures.Count);
            Assert.AreEqual(20, new SortedSet<string>(pictures.Values).Count);
            Assert.AreEqual(TutorialDialogAction.DefaultPictureTexture, pictures[28]);
            // The shared ones; every other dialog's picture is its own.
            int[][] shared = { new[] { 5, 6, 37 }, new[] { 36, 69 }, new[] { 50, 51 } };
            SortedSet<int> sharing = new SortedSet<int>();
            foreach (int[] group in shared)
                foreach (int d in group)
                {
                    Assert.AreEqual(pictures[group[0]], pictures[d], "D" + d);
                    sharing.Add(d);
                }
            foreach (KeyValuePair<int, string> picture in pictures)
                foreach (KeyValuePair<int, string> other in pictures)
                    if (picture.Key != other.Key && !(sharing.Contains(picture.Key) && sharing.Contains(other.Key)))
                        Assert.AreNotEqual(picture.Value, other.Value, "D" + picture.Key + " and D" + other.Key);
        }

        // --- the asset ---

        // The set written by the class library's formatter and read back through the binder is
        // the same set, field for field, in the same order.
        [Test]
        public void TheSetWrittenAndReadThroughTheBinderIsTheSameSet()
        {
            MemoryStream stream = new MemoryStream();
            new BinaryFormatter().Serialize(stream, EventRegistry.Definitions);
            stream.Position = 0;
            BinaryFormatter reader = new BinaryFormatter();
            reader.Binder = new DefinitionsBinder();
            Dictionary<string, GameAction> read = (Dictionary<string, GameAction>)reader.Deserialize(stream);
            Assert.AreEqual(Keys, new List<string>(read.Keys).ToArray());
            foreach (KeyValuePair<string, GameAction> entry in read)
            {
                GameAction original = EventRegistry.GetAction(entry.Key);
                Assert.AreNotSame(original, entry.Value);
                Assert.AreEqual(original.GetType(), entry.Value.GetType());
                Assert.AreEqual(Fields(original), Fields(entry.Value), entry.Key);
                foreach (string text in new[] { "TitleSection", "TitleKey", "BodySection", "BodyKey", "TextSection", "TextKey", "PictureTexture" })
                {
                    FieldInfo field = original.GetType().GetField(text);
                    if (field != null)
                        Assert.AreEqual(field.GetValue(original), field.GetValue(entry.Value), entry.Key + " " + text);
                }
            }
        }
    }
}
