using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Counts the kit's interface sounds by clip name.
    [TestFixture]
    public class WidgetInventoryTests : UICameraFixture
    {
        InvCatalog catalog;
        InvItemTemplate sword, helmet, charm;

        static InvItemTemplate Template(string name, int localId, InvSlotKind slot, params InvStat[] stats)
        {
            InvItemTemplate t = new InvItemTemplate();
            t.name = name;
            t.localId = localId;
            t.slot = slot;
            t.stats.AddRange(stats);
            return t;
        }

        [SetUp]
        public void MakeCatalog()
        {
            foreach (Type t in new Type[] { typeof(InvCatalog), typeof(InvLoadout), typeof(InvMountPoint), typeof(InvRandomEquipper),
                                            typeof(UIGearSlot), typeof(UIBagSlot), typeof(UIBagGrid), typeof(UIDragIcon) })
                Native.RegisterScript(t);
            GameObject go = Make("Catalog", null);
            go.SetActive(false);
            catalog = go.AddComponent<InvCatalog>();
            catalog.catalogId = 3;
            sword = Template("Sword", 7, InvSlotKind.Weapon, new InvStat(InvStatKind.Damage, InvStatMode.Flat, 10),
                             new InvStat(InvStatKind.Strength, InvStatMode.Flat, 4), new InvStat(InvStatKind.Damage, InvStatMode.Flat, 10),
                             new InvStat(InvStatKind.Damage, InvStatMode.Percent, 20), new InvStat(InvStatKind.Armor, InvStatMode.Flat, -10));
            helmet = Template("Helmet", 8, InvSlotKind.Head, new InvStat(InvStatKind.Armor, InvStatMode.Flat, 1));
            charm = Template("Charm", 9, InvSlotKind.Trinket);
            catalog.items.AddRange(new InvItemTemplate[] { sword, helmet, charm });
            go.SetActive(true);
            UISlotBase.heldItem = null;
        }

        static string Stats(List<InvStat> stats)
        {
            List<string> s = new List<string>();
            foreach (InvStat st in stats)
                s.Add(st.kind + (st.mode == InvStatMode.Percent ? "%" : "") + "=" + st.amount);
            return string.Join(" ", s.ToArray());
        }

        [Test]
        public void GradeAndLevelScaleTheTemplatesStats()
        {
            InvItem item = new InvItem((3 << 16) | 7);
            Assert.AreSame(sword, item.Template);
            Assert.AreEqual(InvItemGrade.Sturdy, item.grade);
            Assert.AreEqual(1, item.level);
            item.level = 25;
            Assert.AreEqual(0.375f, item.GradeFactor, 1e-6f);
            // 10 + 10 merged as 3.75 + 3.75 -> 4 + 4; 4 -> 1.5 -> 2; 20% -> 7.5 -> 8; -10 -> -3.75 -> -4.
            Assert.AreEqual("Armor=-4 Damage=8 Damage%=8 Strength=2", Stats(item.ComputeStats()));
            item.level = 50;
            item.grade = InvItemGrade.Cursed;
            Assert.AreEqual("Armor=10 Damage=-20 Damage%=-20 Strength=-4", Stats(item.ComputeStats()), "grade 1 negates");
            item.grade = InvItemGrade.Trash;
            Assert.AreEqual(0, item.ComputeStats().Count);
            item.grade = InvItemGrade.Legendary;
            item.level = 1;
            Assert.AreEqual(3f * 0.0102f, item.GradeFactor, 1e-6f);
            Assert.AreEqual("Cursed Sword", new InvItem(7, sword) { grade = InvItemGrade.Cursed }.DisplayName);
        }

        [Test]
        public void GradeColoursAndListingOrder()
        {
            Assert.AreEqual(new Color(0.4f, 0.2f, 0.2f, 1f), InvItem.ColorOf(InvItemGrade.Trash));
            Color epic = InvItem.ColorOf(InvItemGrade.Epic);
            Assert.AreEqual(150f / 255f, epic.r, 1e-6f);
            Assert.AreEqual(0f, epic.g, 1e-6f);
            Assert.AreEqual(1f, epic.b, 1e-6f);
            Assert.AreEqual(Color.white, InvItem.ColorOf((InvItemGrade)12));
            Assert.AreEqual(0f, InvItem.FactorOf((InvItemGrade)(-1)));
            InvStat armor = new InvStat(InvStatKind.Armor, InvStatMode.Flat, 1), damage = new InvStat(InvStatKind.Damage, InvStatMode.Flat, 1);
            Assert.AreEqual(-1, InvStat.CompareForListing(armor, damage));
            Assert.AreEqual(1, InvStat.CompareAlternate(armor, damage));
            Assert.AreEqual(-1, InvStat.CompareForListing(new InvStat(InvStatKind.Mana, InvStatMode.Percent, 1), new InvStat(InvStatKind.Mana, InvStatMode.Flat, -1)),
                            "percent before a negative amount");
            Assert.IsNull(InvStat.KindDescription((InvStatKind)9));
            Assert.IsNotNull(InvStat.KindDescription(InvStatKind.Mana));
        }

        [Test]
        public void CatalogsAnswerByIdNameAndTemplate()
        {
            Assert.AreSame(helmet, InvCatalog.LookupById((3 << 16) | 8));
            Assert.IsNull(InvCatalog.LookupById((4 << 16) | 8));
            Assert.AreSame(charm, InvCatalog.LookupByName("Charm"));
            Assert.IsNull(InvCatalog.LookupByName("charm"));
            Assert.AreEqual((3 << 16) | 9, InvCatalog.IdOf(charm));
            Assert.AreEqual(-1, InvCatalog.IdOf(new InvItemTemplate()));
            catalog.gameObject.SetActive(false);
            Assert.IsNull(InvCatalog.LookupById((3 << 16) | 8), "a disabled catalog leaves the cache");
            catalog.gameObject.SetActive(true);
        }

        [Test]
        public void TheLoadoutWearsBySlotAndKeepsAMountedModel()
        {
            GameObject hero = Make("Hero", null);
            InvLoadout loadout = hero.AddComponent<InvLoadout>();
            InvMountPoint head = Make("Head Mount", hero).AddComponent<InvMountPoint>();
            head.slot = InvSlotKind.Head;
            GameObject model = Make("Helmet Model", null);
            helmet.mountedModel = model;
            InvItem first = new InvItem((3 << 16) | 8), second = new InvItem((3 << 16) | 8);
            Assert.IsNull(loadout.Wear(first));
            Assert.AreEqual(1, head.transform.childCount);
            Transform shown = head.transform.GetChild(0);
            Assert.AreSame(first, loadout.Wear(second), "the earlier helmet comes back");
            Assert.AreSame(shown, head.transform.GetChild(0), "the same prefab keeps its model");
            Assert.IsTrue(loadout.IsWearing(second));
            Assert.IsFalse(loadout.IsWearing(first));
            Assert.IsTrue(loadout.IsWearing(InvSlotKind.Head));
            Assert.AreSame(second, loadout.WornIn(InvSlotKind.Head));
            InvItem sword1 = new InvItem(7, sword);
            Assert.AreSame(sword1, loadout.Swap(InvSlotKind.Head, sword1), "a sword does not fit the head");

            Native.BeginLogCapture();
            InvItem unknown = new InvItem((9 << 16) | 1);
            Assert.AreSame(unknown, loadout.Wear(unknown));
            Assert.AreSame(sword1, loadout.Swap(InvSlotKind.None, sword1));
            string log = Native.TakeLog();
            StringAssert.Contains(InvLoadout.NoTemplateWarning + ((9 << 16) | 1), log);
            StringAssert.Contains("Sturdy Sword " + InvLoadout.NoSlotWarning, log);
            Assert.AreSame(second, loadout.TakeOff(InvSlotKind.Head));
            Assert.IsNull(loadout.WornIn(InvSlotKind.Head));
            Frames(1);
            Assert.AreEqual(0, head.transform.childCount, "the model goes with the item");
        }

        [Test]
        public void SlotsMoveItemsBetweenTheBagAndTheLoadoutThroughTheHeldItem()
        {
            GameObject hero = Make("Hero", null);
            InvLoadout loadout = hero.AddComponent<InvLoadout>();
            GameObject bagObject = Make("Bag", null);
            UIBagGrid bag = bagObject.AddComponent<UIBagGrid>();
            UIBagSlot bagSlot = Make("Bag Slot", null).AddComponent<UIBagSlot>();
            bagSlot.bag = bag;
            bagSlot.index = 2;
            UIGearSlot headSlot = Make("Head Slot", null).AddComponent<UIGearSlot>();
            headSlot.loadout = loadout;
            headSlot.slot = InvSlotKind.Head;
            UIGearSlot weaponSlot = Make("Weapon Slot", null).AddComponent<UIGearSlot>();
            weaponSlot.loadout = loadout;
            weaponSlot.slot = InvSlotKind.Weapon;
            InvItem hat = new InvItem((3 << 16) | 8);
            Assert.IsNull(bag.Exchange(2, hat));
            Assert.AreSame(hat, bag.Exchange(8, hat), "beyond the capacity nothing is stored");
            Frames(1);
            bagSlot.SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
            Assert.AreSame(hat, UISlotBase.heldItem);
            Assert.IsNull(bag.ItemAt(2));
            Frames(1);
            weaponSlot.SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
            Assert.AreSame(hat, UISlotBase.heldItem, "a helmet does not fit the weapon slot");
            headSlot.SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
            Assert.IsNull(UISlotBase.heldItem);
            Assert.AreSame(hat, loadout.WornIn(InvSlotKind.Head));
            Assert.AreEqual(8, bag.Contents.Count);
        }

        [Test]
        public void TheBagGridLaysOutUpToItsCapacity()
        {
            GameObject template = Make("Slot Template", null);
            template.AddComponent<UIBagSlot>();
            GameObject go = Make("Bag", null);
            go.SetActive(false);
            UIBagGrid bag = go.AddComponent<UIBagGrid>();
            bag.slotTemplate = template;
            GameObject back = Make("Back", go);
            bag.background = back.AddComponent<UIWidget>();
            go.SetActive(true);
            Frames(1);
            UIBagSlot[] slots = go.GetComponentsInChildren<UIBagSlot>();
            Assert.AreEqual(8, slots.Length, "two rows of four");
            int last = 0;
            foreach (UIBagSlot s in slots)
                if (s.index == 7)
                {
                    Assert.AreEqual(new Vector3(10f + 3.5f * 128f, -10f - 1.5f * 128f, 0f), s.transform.localPosition);
                    last++;
                }
            Assert.AreEqual(1, last);
            Assert.AreEqual(new Vector3(20f + 4f * 128f, 20f + 2f * 128f, 0f), back.transform.localScale);
        }

        [Test]
        public void TheTooltipListsNonZeroStatsAndTheDescription()
        {
            charm.description = "Lucky";
            charm.stats.Add(new InvStat(InvStatKind.Crit, InvStatMode.Percent, 1));
            InvItem item = new InvItem((3 << 16) | 9);
            item.level = 5;
            string text = UISlotBase.TooltipText(item);
            StringAssert.StartsWith("[FFFFFF]Sturdy Charm", text);
            StringAssert.Contains("Level 5 Trinket", text);
            StringAssert.DoesNotContain("Crit", text, "an amount rounded to 0 has no line");
            StringAssert.EndsWith("Lucky", text);
            item.level = 50;
            StringAssert.Contains("+1% Crit", UISlotBase.TooltipText(item));
        }

        [Test]
        public void TheDragIconShowsNothingBeforeItExists()
        {
            UIDragIcon.Show(null, "x");
            UIDragIcon.Reset();
            Assert.IsNull(UIDragIcon.Current);
        }
    }
}
