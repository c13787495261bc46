using System.Xml;
using NUnit.Framework;

namespace TowersTests
{
    // The tower table and its abilities: what a record reads, what a damaged table keeps, the
    // modifiers and the squared range.
    [TestFixture]
    public class TowerTableTests
    {
        const string Head = "<?xml version=\"1.0\"?><towers>";
        const string Tail = "</towers>";
        const string GoodStats = "<stats unlockLevel='2' cost='150' fireRate='2.5' range='4' damageType='Fire' damage='12'/>";

        [SetUp]
        public void Start()
        {
            // The first use loads the shipped tables: their lines come before the test's.
            TowerDatabase.Contains(TowerTypes.Gun);
            DamageTable.GetMultiplier(DamageTypes.Kinetic, ArmorTypes.Plated);
            TableLog.Start();
        }

        [TearDown]
        public void End()
        {
            TowerDatabase.Load();
        }

        static void LoadTowers(string records)
        {
            TowerDatabase.LoadText(Head + records + Tail);
        }

        static string Record(string type, string body)
        {
            return "<tower type='" + type + "'>" + body + "</tower>";
        }

        [Test]
        public void ARecordReadsItsStatisticsAndAbilitiesAndEveryOtherTypeGetsTheDefaults()
        {
            LoadTowers(Record("Mortar", "<!-- a note --><extra/>" + GoodStats + "<abilities><ability type='Splash'><stats damageFraction='0.25' radius='1.5'/>" +
                                        "</ability><ability type='HitsAirborne'/></abilities>"));
            TowerAttributes mortar = TowerDatabase.Get(TowerTypes.Mortar);
            Assert.AreEqual(new object[] { 2, 150, 2.5f, 4.0f, DamageTypes.Fire, 12.0f },
                            new object[] { mortar.UnlockLevel, mortar.Cost, mortar.FireRate, mortar.Range, mortar.DamageType, mortar.Damage });
            CollectionAssert.AreEqual(new[] { TowerAbilityTypes.Splash, TowerAbilityTypes.HitsAirborne }, mortar.GetAbilityKinds());
            SplashAbility splash = (SplashAbility)mortar.GetAbility(TowerAbilityTypes.Splash);
            Assert.AreEqual(0.25f, splash.DamageFraction);
            Assert.AreEqual(2.25f, splash.RadiusSquared);
            TowerAttributes gun = TowerDatabase.Get(TowerTypes.Gun);
            Assert.AreEqual(new object[] { 1, 100, 1.0f, 3.0f, DamageTypes.Kinetic, 10.0f, 0 },
                            new object[] { gun.UnlockLevel, gun.Cost, gun.FireRate, gun.Range, gun.DamageType, gun.Damage, gun.GetAbilityKinds().Length });
            CollectionAssert.AreEquivalent(TowerDatabase.GetAllTypes(), TowerDatabase.GetTypes());
            Assert.AreEqual(0, TableLog.Exceptions());
        }

        // A statistics fault keeps the fields read before it and the load goes on.
        [TestCase("<stats unlockLevel='2' cost='150' fireRate='fast' range='4' damageType='Fire' damage='12'/>", 2, 150, 1.0f, 3.0f, 10.0f,
                  TestName = "AFireRateThatIsNoNumberKeepsTheLevelAndCost")]
        [TestCase("<stats unlockLevel='2' cost='150' fireRate='2.5' range='4' damage='12'/>", 2, 150, 2.5f, 4.0f, 10.0f,
                  TestName = "AMissingDamageTypeKeepsTheFieldsBeforeIt")]
        [TestCase("<stats unlockLevel='2' cost='150' fireRate='2,5' range='4' damageType='Fire' damage='12'/>", 2, 150, 1.0f, 3.0f, 10.0f,
                  TestName = "ADecimalCommaIsNoNumberInAnyLocale")]
        [TestCase("", 1, 100, 1.0f, 3.0f, 10.0f, TestName = "NoStatisticsKeepTheDefaults")]
        public void AStatisticsFaultEndsOnlyThatRecordsStatistics(string stats, int level, int cost, float rate, float range, float damage)
        {
            LoadTowers(Record("Rail", stats) + Record("Quake", GoodStats));
            TowerAttributes rail = TowerDatabase.Get(TowerTypes.Rail);
            Assert.AreEqual(new object[] { level, cost, rate, range, damage },
                            new object[] { rail.UnlockLevel, rail.Cost, rail.FireRate, rail.Range, rail.Damage });
            Assert.AreEqual(150, TowerDatabase.Get(TowerTypes.Quake).Cost, "the next record is read");
            Assert.AreEqual(0, TableLog.Exceptions());
        }

        // Faults that end the load at the record: the records before stay, the rest are defaults.
        [TestCase("<tower type='Rail'>" + GoodStats + "</tower>", TestName = "ATypeListedTwice")]
        [TestCase("<tower type='Ray'>" + GoodStats + "</tower>", TestName = "AnUnknownType")]
        [TestCase("<tower>" + GoodStats + "</tower>", TestName = "AMissingType")]
        [TestCase("<tower type='Storm'>" + GoodStats + "<abilities><ability type='Slow'/><ability type='Slow'/></abilities></tower>",
                  TestName = "AnAbilityListedTwice")]
        [TestCase("<tower type='Storm'>" + GoodStats + "<abilities><!-- off --><ability type='Slow'/></abilities></tower>",
                  TestName = "ACommentAmongTheAbilities")]
        [TestCase("<tower type='Storm'>" + GoodStats + "<abilities><ability type='Laser'/></abilities></tower>", TestName = "AnUnknownAbility")]
        [TestCase("<tower type='Storm'>" + GoodStats + "<abilities><ability type='Pulse'><stats damage='3' radius='2' period='1'/></ability></abilities></tower>",
                  TestName = "APulseWithoutItsDamageType")]
        [TestCase("<tower type='Storm'>" + GoodStats + "<abilities><ability type='MultiTarget'><stats targetCount='2.5'/></ability></abilities></tower>",
                  TestName = "AFractionalTargetCount")]
        public void ARecordFaultKeepsTheRecordsBeforeIt(string fault)
        {
            LoadTowers(Record("Rail", GoodStats) + fault + Record("Quake", GoodStats));
            Assert.AreEqual(150, TowerDatabase.Get(TowerTypes.Rail).Cost);
            Assert.AreEqual(100, TowerDatabase.Get(TowerTypes.Quake).Cost, "a record after the fault is not read");
            Assert.AreEqual(100, TowerDatabase.Get(TowerTypes.Storm).Cost);
            Assert.AreEqual(1, TableLog.Exceptions());
        }

        [TestCase("<?xml version=\"1.0\"?><towers><tower type='Rail'>" + GoodStats, TestName = "ATruncatedDocument")]
        [TestCase("", TestName = "AnEmptyText")]
        public void ADocumentThatDoesNotParseGivesEveryTypeTheDefaults(string text)
        {
            TowerDatabase.LoadText(text);
            Assert.AreEqual(1, TableLog.Exceptions());
            foreach (TowerTypes type in TowerDatabase.GetAllTypes())
                Assert.AreEqual(100, TowerDatabase.Get(type).Cost, type.ToString());
        }

        [Test]
        public void AnAbilityWithoutParametersKeepsItsDefaultsAndTheLastParametersWin()
        {
            LoadTowers(Record("Quake", GoodStats + "<abilities><ability type='MultiTarget'/><ability type='Pulse'/>" +
                                       "<ability type='Slow'><stats amount='0.1' duration='1'/><!-- n --><stats amount='0.3' duration='2'/></ability>" +
                                       "<ability type='DamageOverTime'/><ability type='Splash'/></abilities>"));
            TowerAttributes quake = TowerDatabase.Get(TowerTypes.Quake);
            Assert.AreEqual(1, ((MultiTargetAbility)quake.GetAbility(TowerAbilityTypes.MultiTarget)).TargetCount);
            PulseAbility pulse = (PulseAbility)quake.GetAbility(TowerAbilityTypes.Pulse);
            Assert.AreEqual(new object[] { 1.0f, 1.0f, 1.0f, DamageTypes.Fire }, new object[] { pulse.Damage, pulse.Radius, pulse.Period, pulse.DamageType });
            SlowAbility slow = (SlowAbility)quake.GetAbility(TowerAbilityTypes.Slow);
            Assert.AreEqual(new[] { 0.3f, 2.0f }, new[] { slow.SlowAmount, slow.Duration });
            DamageOverTimeAbility burn = (DamageOverTimeAbility)quake.GetAbility(TowerAbilityTypes.DamageOverTime);
            Assert.AreEqual(new[] { 1.0f, 1.0f, 1.0f }, new[] { burn.DamagePerTick, burn.TickInterval, burn.Duration });
            Assert.AreEqual(4.0f, ((SplashAbility)quake.GetAbility(TowerAbilityTypes.Splash)).RadiusSquared);
            Assert.IsNull(quake.GetAbility(TowerAbilityTypes.HitsAirborne));
            Assert.IsFalse(quake.HasAbility(TowerAbilityTypes.HitsAirborne));
            Assert.AreEqual(0, TableLog.Exceptions());
        }

        [Test]
        public void ARecordWrittenOutReadsBackTheSame()
        {
            LoadTowers(Record("Storm", "<stats unlockLevel='3' cost='280' fireRate='1.5' range='4.1' damageType='Frost' damage='15.3'/>" +
                                       "<abilities><ability type='HitsAirborne'/><ability type='Pulse'><stats damage='8' radius='2.5' period='0.1' damageType='Kinetic'/>" +
                                       "</ability><ability type='DamageOverTime'><stats damagePerTick='3' tickInterval='0.5' duration='2'/></ability></abilities>"));
            XmlDocument document = new XmlDocument();
            XmlElement record = document.CreateElement("tower");
            document.AppendChild(record);
            TowerDatabase.Get(TowerTypes.Storm).Write(record);
            TowerAttributes copy = new TowerAttributes();
            copy.Read(record);
            Assert.AreEqual(new object[] { 3, 280, 1.5f, 4.1f, DamageTypes.Frost, 15.3f },
                            new object[] { copy.UnlockLevel, copy.Cost, copy.FireRate, copy.Range, copy.DamageType, copy.Damage });
            CollectionAssert.AreEqual(new[] { TowerAbilityTypes.HitsAirborne, TowerAbilityTypes.Pulse, TowerAbilityTypes.DamageOverTime }, copy.GetAbilityKinds());
            PulseAbility pulse = (PulseAbility)copy.GetAbility(TowerAbilityTypes.Pulse);
            Assert.AreEqual(new object[] { 8.0f, 2.5f, 0.1f, DamageTypes.Kinetic }, new object[] { pulse.Damage, pulse.Radius, pulse.Period, pulse.DamageType });
            StringAssert.Contains("fireRate=\"1.5\"", record.OuterXml);
        }

        static TowerUpgradeModifier Modifier(TowerModifierTypes attribute, ModifierOperationTypes operation, float value)
        {
            TowerUpgradeModifier modifier = new TowerUpgradeModifier();
            modifier.Attribute = attribute;
            modifier.Operation = operation;
            modifier.Value = value;
            return modifier;
        }

        [Test]
        public void ModifiersChangeTheFieldTheyNameAndARangeChangeReachesTheSquaredRange()
        {
            TowerAttributes record = new TowerAttributes();
            SplashAbility splash = new SplashAbility();
            Assert.AreEqual(9.0f, record.RangeSquared());
            TowerUpgrade upgrade = new TowerUpgrade();
            upgrade.Modifiers.Add(Modifier(TowerModifierTypes.Range, ModifierOperationTypes.Add, 1.0f));
            upgrade.Modifiers.Add(Modifier(TowerModifierTypes.Damage, ModifierOperationTypes.Set, 4.0f));
            upgrade.Modifiers.Add(Modifier(TowerModifierTypes.FireRate, ModifierOperationTypes.Subtract, 0.25f));
            upgrade.Modifiers.Add(Modifier(TowerModifierTypes.SplashFraction, ModifierOperationTypes.Set, 0.9f));
            upgrade.Modifiers.Add(Modifier(TowerModifierTypes.Extra, ModifierOperationTypes.Add, 2.0f));
            upgrade.Modifiers.Add(Modifier((TowerModifierTypes)9, ModifierOperationTypes.Set, 0.0f));
            upgrade.Modifiers.Add(Modifier(TowerModifierTypes.Range, ModifierOperationTypes.Add, 1.0f));
            record.ApplyUpgrade(upgrade);
            Assert.AreEqual(new[] { 5.0f, 4.0f, 0.75f, 2.0f }, new[] { record.Range, record.Damage, record.FireRate, record.ExtraValue });
            Assert.AreEqual(25.0f, record.RangeSquared(), "the squared range follows the upgrade");
            Assert.AreEqual(100, record.Cost);
            record.SetAbility(TowerAbilityTypes.Splash, splash);
            record.ApplyModifier(Modifier(TowerModifierTypes.SplashFraction, ModifierOperationTypes.Add, 0.25f));
            Assert.AreEqual(0.75f, splash.DamageFraction, "only a record with a splash has a fraction to change");
            Assert.AreEqual(4.0f, splash.RadiusSquared);
            splash.Radius = 3.0f;
            Assert.AreEqual(9.0f, splash.RadiusSquared, "the squared radius follows a new radius");
        }

        [Test]
        public void TheDescriptionListsTheValuesAndAbilitiesUnderTheirLabels()
        {
            LoadTowers(Record("Frost", "<stats unlockLevel='2' cost='110' fireRate='1.5' range='3' damageType='Frost' damage='5'/>" +
                                       "<abilities><ability type='HitsAirborne'/></abilities>"));
            TowerAttributes frost = TowerDatabase.Get(TowerTypes.Frost);
            string[] lines = frost.ToString().Split('\n');
            Assert.AreEqual(8, lines.Length, frost.ToString());
            StringAssert.EndsWith("\t110", lines[0]);
            StringAssert.EndsWith("\t1.5", lines[2]);
            StringAssert.StartsWith("\t", lines[6]);
            Assert.AreEqual("", lines[7]);
        }
    }
}
