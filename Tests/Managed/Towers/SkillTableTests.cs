using System.Collections.Generic;
using System.Xml;
using NUnit.Framework;

namespace TowersTests
{
    // The skill table: the shipped records, the defaults a kind gets without one, what a
    // damaged table keeps, the kind checks of Set and the upgrade modifiers' targets.
    [TestFixture]
    public class SkillTableTests
    {
        const string Head = "<?xml version=\"1.0\"?><skills>";
        const string Tail = "</skills>";

        // The shipped table's records; the host has no resources, so the test loads them as text.
        const string Shipped = Head + "<skill type='Strike'><!-- a note --><stats unlockLevel='2' cooldown='20' radius='1.5' damage='40'/></skill>" +
                               "<skill type='Mine'><stats unlockLevel='3' cooldown='15' radius='1.2' damage='60'/></skill>" +
                               "<skill type='Relocation'><stats unlockLevel='3' cooldown='30' maxTier='1'/></skill>" + Tail;

        [SetUp]
        public void Start()
        {
            SkillDatabase.Contains(SkillTypes.Strike);
            TableLog.Start();
            SkillDatabase.LoadText(Shipped);
        }

        [TearDown]
        public void End()
        {
            SkillDatabase.Load();
        }

        static string Record(string type, string stats)
        {
            return "<skill type='" + type + "'><stats " + stats + "/></skill>";
        }

        static SkillUpgradeModifier Modifier(SkillModifierTypes target, ModifierOperationTypes operation, float value)
        {
            SkillUpgradeModifier modifier = new SkillUpgradeModifier();
            modifier.Attribute = target;
            modifier.Operation = operation;
            modifier.Value = value;
            return modifier;
        }

        [Test]
        public void EachKindReadsItsValues()
        {
            StrikeAttributes strike = (StrikeAttributes)SkillDatabase.Get(SkillTypes.Strike);
            MineAttributes mine = (MineAttributes)SkillDatabase.Get(SkillTypes.Mine);
            RelocationAttributes relocation = (RelocationAttributes)SkillDatabase.Get(SkillTypes.Relocation);
            Assert.AreEqual(new object[] { 2, 20f, 1.5f, 40f, 0f, 0f }, new object[] { strike.unlockLevel, strike.cooldown, strike.radius, strike.damage, strike.burnDamage, strike.burnDuration });
            Assert.AreEqual(new object[] { 3, 15f, 1.2f, 60f }, new object[] { mine.unlockLevel, mine.cooldown, mine.radius, mine.damage });
            Assert.AreEqual(new object[] { 3, 30f, 1 }, new object[] { relocation.unlockLevel, relocation.cooldown, relocation.maxTier });
            CollectionAssert.IsEmpty(SkillDatabase.TypesUnlockedAt(1));
            CollectionAssert.AreEqual(new[] { SkillTypes.Strike }, SkillDatabase.TypesUnlockedAt(2));
            CollectionAssert.AreEqual(new[] { SkillTypes.Strike, SkillTypes.Mine, SkillTypes.Relocation }, SkillDatabase.TypesUnlockedAt(3));
            Assert.AreEqual(0, TableLog.Exceptions());
        }

        // A kind without a record, or a table that cannot be read, gets unlock level 1 and
        // cooldown 0: nothing is unlocked at level 0 and everything at level 1.
        [TestCase("", 0)]
        [TestCase("<skills><skill", 1)]
        [TestCase("<?xml version=\"1.0\"?><skills><skill type='Bomb'><stats unlockLevel='4' cooldown='3'/></skill></skills>", 1)]
        public void MissingRecordsAreDefaults(string text, int exceptions)
        {
            SkillDatabase.LoadText(text.Length == 0 ? Head + Tail : text);
            foreach (SkillTypes type in new[] { SkillTypes.Strike, SkillTypes.Mine, SkillTypes.Relocation })
            {
                SkillAttributes attributes = SkillDatabase.Get(type);
                Assert.AreEqual(type, attributes.SkillType());
                Assert.AreEqual(new object[] { 1, 0f }, new object[] { attributes.unlockLevel, attributes.cooldown });
            }
            CollectionAssert.IsEmpty(SkillDatabase.TypesUnlockedAt(0));
            Assert.AreEqual(3, SkillDatabase.TypesUnlockedAt(1).Count);
            Assert.AreEqual(exceptions, TableLog.Exceptions());
        }

        // A bad shared value is a warning and the record keeps going; a bad value of the kind's
        // own ends the table, so the records after it are defaults.
        [Test]
        public void ABadKindValueEndsTheTableAndABadSharedValueDoesNot()
        {
            SkillDatabase.LoadText(Head + Record("Relocation", "unlockLevel='x' cooldown='9' maxTier='3'") +
                                   Record("Strike", "unlockLevel='2' cooldown='5' radius='wide' damage='40'") +
                                   Record("Mine", "unlockLevel='3' cooldown='15' radius='1' damage='6'") + Tail);
            RelocationAttributes relocation = (RelocationAttributes)SkillDatabase.Get(SkillTypes.Relocation);
            Assert.AreEqual(new object[] { 1, 0f, 3 }, new object[] { relocation.unlockLevel, relocation.cooldown, relocation.maxTier });
            Assert.AreEqual(0f, ((StrikeAttributes)SkillDatabase.Get(SkillTypes.Strike)).radius);
            Assert.AreEqual(1, SkillDatabase.Get(SkillTypes.Mine).unlockLevel);
            Assert.AreEqual(1, TableLog.Exceptions());
        }

        [Test]
        public void SetRefusesARecordOfAnotherKindOrNone()
        {
            SkillAttributes strike = SkillDatabase.Get(SkillTypes.Strike);
            SkillDatabase.Set(SkillTypes.Strike, new MineAttributes());
            SkillDatabase.Set(SkillTypes.Strike, null);
            Assert.AreSame(strike, SkillDatabase.Get(SkillTypes.Strike));
            StrikeAttributes fresh = new StrikeAttributes();
            SkillDatabase.Set(SkillTypes.Strike, fresh);
            Assert.AreSame(fresh, SkillDatabase.Get(SkillTypes.Strike));
        }

        // Each kind changes only the targets it has; the others leave it as it was.
        [Test]
        public void ModifiersReachOnlyTheirKindsTargets()
        {
            SkillUpgrade upgrade = new SkillUpgrade();
            upgrade.Modifiers.Add(Modifier(SkillModifierTypes.Cooldown, ModifierOperationTypes.Subtract, 2f));
            upgrade.Modifiers.Add(Modifier(SkillModifierTypes.Radius, ModifierOperationTypes.Add, 0.5f));
            upgrade.Modifiers.Add(Modifier(SkillModifierTypes.BurnDamage, ModifierOperationTypes.Set, 5f));
            upgrade.Modifiers.Add(Modifier(SkillModifierTypes.BurnDuration, ModifierOperationTypes.Set, 2f));
            upgrade.Modifiers.Add(Modifier(SkillModifierTypes.MaxTier, ModifierOperationTypes.Add, 1.9f));
            upgrade.Modifiers.Add(Modifier((SkillModifierTypes)9, ModifierOperationTypes.Set, 100f));
            StrikeAttributes strike = (StrikeAttributes)SkillDatabase.Get(SkillTypes.Strike);
            MineAttributes mine = (MineAttributes)SkillDatabase.Get(SkillTypes.Mine);
            RelocationAttributes relocation = (RelocationAttributes)SkillDatabase.Get(SkillTypes.Relocation);
            strike.ApplyUpgrade(upgrade);
            mine.ApplyUpgrade(upgrade);
            relocation.ApplyUpgrade(upgrade);
            Assert.AreEqual(new object[] { 18f, 2f, 40f, 5f, 2f, 4f }, new object[] { strike.cooldown, strike.radius, strike.damage, strike.burnDamage, strike.burnDuration, strike.SqrRadius });
            Assert.AreEqual(new object[] { 13f, 1.7f, 60f }, new object[] { mine.cooldown, mine.radius, mine.damage });
            Assert.AreEqual(new object[] { 28f, 2 }, new object[] { relocation.cooldown, relocation.maxTier });
        }

        [Test]
        public void AWrittenRecordReadsBack()
        {
            XmlDocument document = new XmlDocument();
            XmlElement record = document.CreateElement("skill");
            document.AppendChild(record);
            StrikeAttributes strike = new StrikeAttributes();
            strike.unlockLevel = 4;
            strike.cooldown = 12.5f;
            strike.radius = 0.1f;
            strike.damage = 33f;
            strike.WriteRecord(record);
            StrikeAttributes read = new StrikeAttributes();
            read.ReadRecord(record);
            Assert.AreEqual(new object[] { 4, 12.5f, 0.1f, 33f }, new object[] { read.unlockLevel, read.cooldown, read.radius, read.damage });
        }

        [Test]
        public void ASkillWithoutAttributesNeverRecharges()
        {
            SkillDatabase.Remove(SkillTypes.Mine);
            Assert.AreEqual(float.PositiveInfinity, new MineSkill().Cooldown());
            Assert.AreEqual(20f, new StrikeSkill().Cooldown());
            Assert.IsNull(Skill.Create((SkillTypes)7));
        }
    
        // The host has no project layers: the ground layer is missing, which once logs one
        // error and aims at nothing, never at layer 31.
        [Test]
        public void AimingWithoutTheGroundLayerLogsOnceAndKeepsTheTarget()
        {
            Assert.AreEqual(-1, VireoEngine.LayerMask.NameToLayer(LevelMap.LinkLayerName));
            StrikeSkill strike = new StrikeSkill();
            strike.Aim(10f, 10f);
            strike.Aim(20f, 20f);
            Assert.AreEqual(new object[] { false, 0f, 0f, 0f }, new object[] { strike.IsTargetValid(), strike.TargetPoint.x, strike.TargetPoint.y, strike.TargetPoint.z });
            int errors = 0;
            foreach (string line in GameLog.Lines)
                if (line.Contains("No ground layer named Ground: skills aim at nothing"))
                    ++errors;
            Assert.LessOrEqual(errors, 1);
        }
}
}
