using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;

namespace TowersTests
{
    // A step of the tests' own: counts its runs, may fail, may run other steps by key.
    public class ProbeAction : GameAction
    {
        public int Runs;
        public bool Fails;
        public List<string> RunKeys = new List<string>();

        public ProbeAction(string key, params GameEvent[] triggers)
        {
            Key = key;
            Triggers.AddRange(triggers);
            Reset();
        }

        public override GameActionTypes ActionType { get { return GameActionTypes.RunActionsAction; } }

        public override void Execute()
        {
            ++Runs;
            if (Fails)
                throw new InvalidOperationException("probe failure");
            foreach (string key in RunKeys)
            {
                GameAction next = EventRegistry.GetAction(key);
                if (next != null)
                    next.RunFromAction();
            }
        }
    }

    // What the registry does without the player: its loading fell back to the built-in set, and
    // the tests add their own definitions beside it, which are never filed, and drive a step's
    // per-event handling directly. The current profile and level are set as their owners will.
    [TestFixture]
    public class EventRegistryTests
    {
        static void SetStatic(Type type, string field, object value)
        {
            type.GetField(field, BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, value);
        }

        static void SetLevel(int level)
        {
            SetStatic(typeof(LevelLoadScreen), "currentLevel", level);
        }

        static Profile SetProfile(Profile profile)
        {
            SetStatic(typeof(ProfileStore), "currentProfile", profile);
            return profile;
        }

        readonly List<string> added = new List<string>();

        ProbeAction Add(string key, params GameEvent[] triggers)
        {
            ProbeAction action = new ProbeAction(key, triggers);
            EventRegistry.AddAction(action);
            added.Add(key);
            return action;
        }

        static int Logged(string part)
        {
            int n = 0;
            foreach (string line in GameLog.Lines)
                if (line.Contains(part))
                    ++n;
            return n;
        }

        [SetUp]
        public void Start()
        {
            GameLog.Enabled = true;
            GameLog.Lines.Clear();
            EventRegistry.Disabled = false;
            SetProfile(new Profile());
            SetLevel(1);
        }

        [TearDown]
        public void End()
        {
            foreach (string key in added)
                EventRegistry.RemoveAction(key);
            added.Clear();
            EventRegistry.Disabled = false;
            SetProfile(null);
            SetLevel(-1);
        }

        [Test]
        public void ARaiseWithoutFiledStepsTellsEachListenerAndLogsTheEvent()
        {
            List<string> heard = new List<string>();
            Action<GameEvent> failing = delegate(GameEvent e) { heard.Add("first"); throw new InvalidOperationException("listener"); };
            Action<GameEvent> second = delegate(GameEvent e) { heard.Add("second " + e); };
            EventRegistry.EventRaised += failing;
            EventRegistry.EventRaised += second;
            try
            {
                EventRegistry.Raise(new UIControlEvent((UIControlTypes)5, 0));
                Assert.AreEqual(new[] { "first", "second UIControlEvent (FastSpeed, 0)" }, heard.ToArray());
                Assert.AreEqual(1, Logged("] UIControlEvent (FastSpeed, 0)"));
                Assert.AreEqual(1, Logged("Error: A listener failed on the event UIControlEvent (FastSpeed, 0)"));
                EventRegistry.Disabled = true;
                EventRegistry.Raise(new UIControlEvent((UIControlTypes)5, 0));
                Assert.AreEqual(2, heard.Count);
                Assert.AreEqual(1, Logged("] UIControlEvent (FastSpeed, 0)"));
            }
            finally
            {
                EventRegistry.EventRaised -= failing;
                EventRegistry.EventRaised -= second;
            }
            EventRegistry.Disabled = false;
            EventRegistry.Raise(new UIControlEvent((UIControlTypes)5, 0));
            Assert.AreEqual(2, heard.Count);
        }

        // One step's handling of a sequence of raises: (trigger raised?, runs after, recorded after).
        [Test]
        public void ACountedStepRunsCountTimesThenRecordsThenStops()
        {
            ProbeAction step = Add("counted", new TowerEvent((TowerEventKind)0, (TowerTypes)0));
            step.Unlimited = false;
            step.Count = 2;
            step.Reset();
            int[] runs = { 1, 2, 2, 2 };
            bool[] recorded = { false, false, true, true };
            for (int i = 0; i < runs.Length; ++i)
            {
                step.HandleEvent(new TowerEvent((TowerEventKind)0, (TowerTypes)0));
                Assert.AreEqual(runs[i], step.Runs, "raise " + i);
                Assert.AreEqual(recorded[i], EventRegistry.IsCompleted(GameEventTypes.TowerEvent, "counted"), "raise " + i);
            }
            Assert.AreEqual(2, Logged("] RunActionsAction counted Triggered"));
            // Cleared, it runs Count times again.
            EventRegistry.ClearCompleted("counted");
            Assert.IsFalse(EventRegistry.IsCompleted(GameEventTypes.TowerEvent, "counted"));
            for (int i = 0; i < 3; ++i)
                step.HandleEvent(new TowerEvent((TowerEventKind)0, (TowerTypes)0));
            Assert.AreEqual(4, step.Runs);
            Assert.IsTrue(EventRegistry.IsCompleted(GameEventTypes.TowerEvent, "counted"));
        }

        [Test]
        public void AnUnlimitedStepRunsOnEveryMatchAndIsNeverRecorded()
        {
            ProbeAction step = Add("always", new LevelEvent((LevelEventKind)1, 0));
            for (int i = 0; i < 5; ++i)
                step.HandleEvent(new LevelEvent((LevelEventKind)1, 0));
            step.HandleEvent(new LevelEvent((LevelEventKind)0, 0));
            step.HandleEvent(new LevelEvent((LevelEventKind)1, 1));
            Assert.AreEqual(5, step.Runs);
            Assert.IsFalse(EventRegistry.IsCompleted(GameEventTypes.LevelEvent, "always"));
            Assert.AreEqual(0, Logged("RunActionsAction always"));
        }

        // (exclude, levels, level, runs)
        [TestCase(true, new int[0], 1, true)]
        [TestCase(true, new int[0], 2, true)]
        [TestCase(false, new int[0], 1, false)]
        [TestCase(false, new int[0], 2, false)]
        [TestCase(true, new[] { 2 }, 1, true)]
        [TestCase(true, new[] { 2 }, 2, false)]
        [TestCase(false, new[] { 2 }, 1, false)]
        [TestCase(false, new[] { 2 }, 2, true)]
        public void TheLevelFilter(bool exclude, int[] levels, int level, bool runs)
        {
            ProbeAction step = Add("filtered", new MobEvent((MobEventKind)0));
            step.ExcludeLevels = exclude;
            step.Levels.AddRange(levels);
            SetLevel(level);
            step.HandleEvent(new MobEvent((MobEventKind)0));
            Assert.AreEqual(runs ? 1 : 0, step.Runs);
        }

        [Test]
        public void WithoutAProfileNothingIsRecordedAndStepsStillCountDown()
        {
            SetProfile(null);
            ProbeAction step = Add("unrecorded", new MobEvent((MobEventKind)0));
            step.Unlimited = false;
            step.Reset();
            for (int i = 0; i < 3; ++i)
                step.HandleEvent(new MobEvent((MobEventKind)0));
            Assert.AreEqual(1, step.Runs);
            EventRegistry.RecordCompleted(GameEventTypes.MobEvent, "unrecorded");
            EventRegistry.MarkCompleted("unrecorded");
            Assert.IsFalse(EventRegistry.IsCompleted(GameEventTypes.MobEvent, "unrecorded"));
            Assert.IsFalse(EventRegistry.IsActionCompleted("unrecorded"));
            EventRegistry.ClearCompleted("unrecorded");
            Assert.AreEqual(0, step.Remaining);
            EventRegistry.ClearCompletedFor(GameEventTypes.MobEvent, "unrecorded");
            Assert.AreEqual(1, step.Remaining);
        }

        [Test]
        public void CompletionIsKeptPerTriggerTypeInTheCurrentProfile()
        {
            Profile profile = SetProfile(new Profile());
            Add("two", new MobEvent((MobEventKind)0), new SkillEvent((SkillEventKind)0, (SkillTypes)1));
            Add("none");
            Assert.IsTrue(EventRegistry.IsActionCompleted("none"));
            Assert.IsFalse(EventRegistry.IsActionCompleted("missing"));
            Assert.IsFalse(EventRegistry.IsActionCompleted("two"));
            EventRegistry.RecordCompleted(GameEventTypes.MobEvent, "two");
            Assert.IsFalse(EventRegistry.IsActionCompleted("two"));
            EventRegistry.MarkCompleted("two");
            EventRegistry.MarkCompleted("two");
            Assert.IsTrue(EventRegistry.IsActionCompleted("two"));
            Assert.AreEqual(new[] { "two" }, profile.CompletedEventKeys[GameEventTypes.MobEvent].ToArray());
            Assert.AreEqual(new[] { "two" }, profile.CompletedEventKeys[GameEventTypes.SkillEvent].ToArray());
            EventRegistry.ClearCompletedFor(GameEventTypes.SkillEvent, "two");
            Assert.IsTrue(EventRegistry.IsCompleted(GameEventTypes.MobEvent, "two"));
            Assert.IsFalse(EventRegistry.IsCompleted(GameEventTypes.SkillEvent, "two"));
            EventRegistry.ClearCompleted("two");
            Assert.IsFalse(EventRegistry.IsCompleted(GameEventTypes.MobEvent, "two"));
            // Another profile: its own records.
            Profile other = SetProfile(new Profile());
            EventRegistry.MarkCompleted("two");
            SetProfile(profile);
            Assert.IsFalse(EventRegistry.IsActionCompleted("two"));
            SetProfile(other);
            Assert.IsTrue(EventRegistry.IsActionCompleted("two"));
            other.ClearEventKey(GameEventTypes.TowerEvent, "two");
        }

        [Test]
        public void KeysAndReplacedDefinitions()
        {
            Assert.IsFalse(EventRegistry.HasAction(null));
            Assert.IsFalse(EventRegistry.HasAction(""));
            Assert.IsNull(EventRegistry.GetAction(null));
            Assert.IsNull(EventRegistry.GetAction(""));
            int before = EventRegistry.Definitions.Count;
            EventRegistry.AddAction(null);
            EventRegistry.AddAction(new ProbeAction(""));
            EventRegistry.AddAction(new ProbeAction(null));
            Assert.AreEqual(before, EventRegistry.Definitions.Count);
            // The one event type no built-in step is filed under.
            ProbeAction first = Add("same", new UIControlEvent());
            ProbeAction second = Add("same", new UIControlEvent());
            Assert.AreSame(second, EventRegistry.GetAction("same"));
            Assert.AreNotSame(first, EventRegistry.GetAction("same"));
            // Added after start-up: never filed.
            Assert.IsFalse(EventRegistry.ActionsByType.ContainsKey(GameEventTypes.UIControlEvent));
            EventRegistry.Raise(new UIControlEvent());
            Assert.AreEqual(0, second.Runs);
            EventRegistry.RemoveAction("same");
            Assert.IsFalse(EventRegistry.HasAction("same"));
        }

        [Test]
        public void ACycleOfRunListsRunsEachStepOnceAndNamesTheChain()
        {
            ProbeAction a = Add("cycle-a", new UIControlEvent((UIControlTypes)4, 0));
            ProbeAction b = Add("cycle-b");
            ProbeAction c = Add("cycle-c");
            a.RunKeys.Add("cycle-b");
            b.RunKeys.Add("cycle-c");
            c.RunKeys.Add("cycle-a");
            c.RunKeys.Add("cycle-c");
            a.HandleEvent(new UIControlEvent((UIControlTypes)4, 0));
            Assert.AreEqual(new[] { 1, 1, 1 }, new[] { a.Runs, b.Runs, c.Runs });
            Assert.AreEqual(1, Logged("Error: A step runs itself through its run lists and is skipped: cycle-a -> cycle-b -> cycle-c -> cycle-a"));
            Assert.AreEqual(1, Logged("Error: A step runs itself through its run lists and is skipped: cycle-a -> cycle-b -> cycle-c -> cycle-c"));
            Assert.AreEqual(GameActionState.RunByAction, b.State);
            Assert.AreEqual(1, Logged("] RunActionsAction cycle-b RunByAction"));
            // The chain is empty again: the next run goes through.
            b.RunKeys.Clear();
            b.RunFromAction();
            Assert.AreEqual(2, b.Runs);
        }

        [Test]
        public void AFailingStepLeavesNothingInTheRunningChain()
        {
            ProbeAction failing = Add("failing", new MobEvent());
            failing.Fails = true;
            ProbeAction after = Add("after");
            failing.RunKeys.Add("after");
            Assert.Throws<InvalidOperationException>(delegate { failing.HandleEvent(new MobEvent()); });
            // Nothing is left in the chain by the failure.
            after.RunFromAction();
            failing.Fails = false;
            failing.RunFromAction();
            Assert.AreEqual(2, after.Runs);
        }
    }
}
