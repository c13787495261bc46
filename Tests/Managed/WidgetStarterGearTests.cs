using System;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetStarterGearTests : WidgetFixture
    {
        [SetUp]
        public void MakeCatalog()
        {
            foreach (Type t in new Type[] { typeof(InvCatalog), typeof(InvLoadout), typeof(StarterGear) })
                Native.RegisterScript(t);
            GameObject go = Make("Starter Catalog", null);
            go.SetActive(false);
            InvCatalog catalog = go.AddComponent<InvCatalog>();
            catalog.catalogId = 2;
            foreach (int local in new int[] { 1, 2 })
            {
                InvItemTemplate t = new InvItemTemplate();
                t.name = "Starter " + local;
                t.localId = local;
                t.slot = local == 1 ? InvSlotKind.Weapon : InvSlotKind.Boots;
                t.minLevel = t.maxLevel = 10;
                catalog.items.Add(t);
            }
            go.SetActive(true);
        }

        [Test]
        public void ItWearsTheKnownItemsWarnsOnceForAnUnknownOneAndRemovesItself()
        {
            GameObject hero = Make("Hero", null);
            StarterGear gear = hero.AddComponent<StarterGear>();
            gear.itemIds = new int[] { (2 << 16) | 1, (5 << 16) | 1, (2 << 16) | 2 };
            Native.BeginLogCapture();
            Frames(2);
            string log = Native.TakeLog();
            InvLoadout loadout = hero.GetComponent<InvLoadout>();
            Assert.IsNotNull(loadout, "added when missing");
            InvItem weapon = loadout.WornIn(InvSlotKind.Weapon), boots = loadout.WornIn(InvSlotKind.Boots);
            Assert.AreEqual("Starter 1", weapon.Template.name);
            Assert.AreEqual((2 << 16) | 2, boots.Id);
            Assert.AreEqual(10, boots.level);
            Assert.That((int)weapon.grade, Is.InRange(0, 11));
            Assert.AreEqual(1, log.Split(new string[] { StarterGear.UnknownItemWarning }, StringSplitOptions.None).Length - 1, log);
            StringAssert.Contains(StarterGear.UnknownItemWarning + ((5 << 16) | 1), log);
            Assert.IsNull(hero.GetComponent<StarterGear>());
        }

        [Test]
        public void WithNoItemsItOnlyRemovesItself()
        {
            GameObject hero = Make("Hero", null);
            hero.AddComponent<StarterGear>().itemIds = new int[0];
            Frames(2);
            Assert.IsNull(hero.GetComponent<StarterGear>());
            Assert.IsNull(hero.GetComponent<InvLoadout>());
        }
    }
}
