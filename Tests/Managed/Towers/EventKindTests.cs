using System;
using System.Globalization;
using System.Threading;
using NUnit.Framework;

namespace TowersTests
{
    // The seven event kinds: equality over the kind and every field, texts and hashes that do
    // not follow the locale (the suite also runs under a German locale).
    [TestFixture]
    public class EventKindTests
    {
        // (a, b, equal): one table over all seven kinds.
        static object[] Pairs()
        {
            return new object[]
            {
                new object[] { new TutorialScreenEvent(), new TutorialScreenEvent((TutorialScreenEventKind)0), true },
                new object[] { new TowerEvent(), new TowerEvent((TowerEventKind)0, (TowerTypes)0), true },
                new object[] { new TowerEvent((TowerEventKind)0, (TowerTypes)3), new TowerEvent((TowerEventKind)0, (TowerTypes)3), true },
                new object[] { new TowerEvent((TowerEventKind)0, (TowerTypes)3), new TowerEvent((TowerEventKind)2, (TowerTypes)3), false },
                new object[] { new TowerEvent((TowerEventKind)0, (TowerTypes)3), new TowerEvent((TowerEventKind)0, (TowerTypes)4), false },
                new object[] { new PanelEvent(), new PanelEvent((PanelEventKind)0, true), true },
                new object[] { new PanelEvent(), new PanelEvent((PanelEventKind)0, false), false },
                new object[] { new UIControlEvent(), new UIControlEvent((UIControlTypes)0, 0), true },
                new object[] { new UIControlEvent((UIControlTypes)4, 1), new UIControlEvent((UIControlTypes)4, 2), false },
                new object[] { new LevelEvent(), new LevelEvent((LevelEventKind)0, 0), true },
                new object[] { new LevelEvent((LevelEventKind)0, 1), new LevelEvent((LevelEventKind)0, 1), true },
                new object[] { new LevelEvent((LevelEventKind)0, 1), new LevelEvent((LevelEventKind)1, 1), false },
                new object[] { new MobEvent(), new MobEvent((MobEventKind)0), true },
                new object[] { new SkillEvent(), new SkillEvent((SkillEventKind)0, (SkillTypes)0), true },
                new object[] { new SkillEvent((SkillEventKind)1, (SkillTypes)2), new SkillEvent((SkillEventKind)1, (SkillTypes)2), true },
                new object[] { new SkillEvent((SkillEventKind)1, (SkillTypes)2), new SkillEvent((SkillEventKind)2, (SkillTypes)1), false },
                // Kinds with the same field values never match each other.
                new object[] { new MobEvent((MobEventKind)0), new TutorialScreenEvent((TutorialScreenEventKind)0), false },
                new object[] { new LevelEvent((LevelEventKind)1, 0), new MobEvent((MobEventKind)1), false },
                new object[] { new TowerEvent((TowerEventKind)1, (TowerTypes)1), new SkillEvent((SkillEventKind)1, (SkillTypes)1), false },
                new object[] { new PanelEvent((PanelEventKind)1, true), new UIControlEvent((UIControlTypes)1, 1), false },
            };
        }

        [TestCaseSource("Pairs")]
        public void EqualityComparesTheKindAndEveryField(GameEvent a, GameEvent b, bool equal)
        {
            Assert.AreEqual(equal, a.Equals(b));
            Assert.AreEqual(equal, b.Equals(a));
            Assert.AreEqual(equal, a.Matches(b));
            if (equal)
                Assert.AreEqual(a.GetHashCode(), b.GetHashCode());
        }

        // A kind derived from another is not that kind.
        class DerivedTowerEvent : TowerEvent
        {
        }

        [Test]
        public void NullOtherObjectsAndDerivedKindsAreNeverEqual()
        {
            GameEvent tower = new TowerEvent();
            Assert.IsFalse(tower.Equals(null));
            Assert.IsFalse(tower.Matches(null));
            Assert.IsFalse(tower.Equals("TowerEvent (Built, Gun)"));
            Assert.IsFalse(tower.Equals(0));
            Assert.IsFalse(tower.Equals(new DerivedTowerEvent()));
            Assert.IsFalse(new DerivedTowerEvent().Equals(tower));
        }

        [Test]
        public void ConstructorsSetTheFieldsInTheirOrder()
        {
            PanelEvent panel = new PanelEvent();
            Assert.AreEqual(0, (int)panel.Kind);
            Assert.IsTrue(panel.Shown);
            SkillEvent skill = new SkillEvent((SkillEventKind)1, (SkillTypes)2);
            Assert.AreEqual(2, (int)skill.SkillType);
            Assert.AreEqual(1, (int)skill.Kind);
            LevelEvent level = new LevelEvent((LevelEventKind)2, 7);
            Assert.AreEqual(2, (int)level.Kind);
            Assert.AreEqual(7, level.Index);
            UIControlEvent control = new UIControlEvent((UIControlTypes)9, 2);
            Assert.AreEqual(9, (int)control.ControlId);
            Assert.AreEqual(2, control.Action);
        }

        static object[] Texts()
        {
            return new object[]
            {
                new object[] { new TutorialScreenEvent(), GameEventTypes.TutorialScreenEvent, "TutorialScreenEvent (Started)" },
                new object[] { new TowerEvent((TowerEventKind)2, (TowerTypes)6), GameEventTypes.TowerEvent, "TowerEvent (Upgraded, Frost)" },
                new object[] { new PanelEvent((PanelEventKind)2, false), GameEventTypes.PanelEvent, "PanelEvent (TutorialPanelType1, False)" },
                new object[] { new UIControlEvent((UIControlTypes)12, 0), GameEventTypes.UIControlEvent, "UIControlEvent (DialogClose, 0)" },
                new object[] { new LevelEvent((LevelEventKind)1, -1234567), GameEventTypes.LevelEvent, "LevelEvent (WaveCleared, -1234567)" },
                new object[] { new MobEvent((MobEventKind)2), GameEventTypes.MobEvent, "MobEvent (LevelWon)" },
                new object[] { new SkillEvent((SkillEventKind)1, (SkillTypes)0), GameEventTypes.SkillEvent, "SkillEvent (Strike, Finished)" },
            };
        }

        // The same text and hash whatever the thread's culture; the hash is the text's.
        [TestCaseSource("Texts")]
        public void TheTextNamesTheTypeAndTheFieldsInTheInvariantCulture(GameEvent raised, GameEventTypes type, string text)
        {
            Assert.AreEqual(type, raised.EventType);
            CultureInfo before = Thread.CurrentThread.CurrentCulture;
            try
            {
                foreach (string culture in new[] { "de-DE", "ar-SA", "" })
                {
                    Thread.CurrentThread.CurrentCulture = new CultureInfo(culture);
                    Assert.AreEqual(text, raised.ToString(), culture);
                    Assert.AreEqual(text.GetHashCode(), raised.GetHashCode(), culture);
                }
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = before;
            }
        }

        [Test]
        public void TheKindsNumbersAreTheFiledOnes()
        {
            Assert.AreEqual(new[] { 0, 1, 2, 3, 4, 5, 6 },
                            new[] { (int)GameEventTypes.TutorialScreenEvent, (int)GameEventTypes.TowerEvent, (int)GameEventTypes.PanelEvent,
                                    (int)GameEventTypes.UIControlEvent, (int)GameEventTypes.LevelEvent, (int)GameEventTypes.MobEvent,
                                    (int)GameEventTypes.SkillEvent });
            Assert.AreEqual(1, (int)LevelEventKind.WaveCleared);
        }
    }
}
