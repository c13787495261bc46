using System.Xml;
using NUnit.Framework;

namespace TowersTests
{
    // The upgrade table: the modifiers' arithmetic, levels by kind in the data's order, what a
    // damaged document keeps, and a bought tower upgrade reaching the tower records once.
    [TestFixture]
    public class UpgradeDatabaseTests
    {
        const string Head = "<?xml version=\"1.0\"?><upgrades>";
        const string Tail = "</upgrades>";
        const string Stats = "<stats unlockLevel='1' cost='100' fireRate='1' range='3' damageType='Kinetic' damage='10'/>";

        [SetUp]
        public void Start()
        {
            // The first use loads the shipped tables: their lines come before the test's.
            UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.GunLine, 1);
            TowerDatabase.LoadText("<towers><tower type='Gun'>" + Stats + "</tower><tower type='Mortar'>" + Stats +
                                   "<abilities><ability type='Splash'/></abilities></tower></towers>");
            TableLog.Start();
        }

        [TearDown]
        public void End()
        {
            UpgradeDatabase.Load();
            TowerDatabase.Load();
        }

        static string Level(int number, int price, string body)
        {
            return "<level number='" + number + "' price='" + price + "'>" + body + "</level>";
        }

        static string Modifier(string attribute, string operation, string value)
        {
            return "<modifier attribute='" + attribute + "' operation='" + operation + "' value='" + value + "'/>";
        }

        [TestCase(ModifierOperationTypes.Add, 2.5f, 12.5f)]
        [TestCase(ModifierOperationTypes.Set, 4.0f, 4.0f)]
        [TestCase(ModifierOperationTypes.Subtract, 3.0f, 7.0f)]
        [TestCase((ModifierOperationTypes)7, 3.0f, 10.0f)]
        public void AModifierAddsSetsOrSubtracts(ModifierOperationTypes operation, float value, float expected)
        {
            UpgradeModifier modifier = new UpgradeModifier();
            modifier.Operation = operation;
            modifier.Value = value;
            Assert.AreEqual(expected, modifier.Apply(10.0f));
        }

        [Test]
        public void LevelsKeepTheDataOrderAndALevelListedTwiceTakesTheLaterRecordInItsPlace()
        {
            UpgradeDatabase.LoadText(Head + "<towerUpgrades><line type='MortarLine'>" + Level(3, 5, "") + Level(1, 2, "<extra/>") + Level(2, 3, "") +
                                     Level(1, 9, "") + "</line></towerUpgrades><skillUpgrades><skill type='Mine'>" + Level(2, 4, "") +
                                     "</skill></skillUpgrades>" + Tail);
            CollectionAssert.AreEqual(new[] { 3, 1, 2 }, UpgradeDatabase.GetTowerUpgradeLevels(TowerUpgradeTypes.MortarLine));
            Assert.AreEqual(9, UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.MortarLine, 1).Price);
            Assert.IsNull(UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.MortarLine, 4), "an absent level");
            Assert.IsNull(UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.GunLine, 1), "an absent kind");
            CollectionAssert.IsEmpty(UpgradeDatabase.GetTowerUpgradeLevels(TowerUpgradeTypes.GunLine));
            CollectionAssert.AreEqual(new[] { 2 }, UpgradeDatabase.GetSkillUpgradeLevels(SkillTypes.Mine));
            Assert.IsNull(UpgradeDatabase.GetSkillUpgrade(SkillTypes.Strike, 2));
            CollectionAssert.AreEqual(new[] { TowerUpgradeTypes.MortarLine }, UpgradeDatabase.GetTowerUpgradeKinds());
            CollectionAssert.AreEqual(new[] { TowerUpgradeTypes.GunLine, TowerUpgradeTypes.MortarLine, TowerUpgradeTypes.FrostLine },
                                      UpgradeDatabase.GetAllTowerUpgradeKinds());
            CollectionAssert.AreEqual(new[] { SkillTypes.Strike, SkillTypes.Mine, SkillTypes.Relocation }, UpgradeDatabase.GetAllSkillKinds());
            Assert.AreEqual(0, TableLog.Exceptions());
        }

        // A fault ends the load where it stands: GunLine 1 before it stays, FrostLine after it is
        // not read.
        [TestCase("<!-- soon -->", TestName = "ACommentAmongTheLevels")]
        [TestCase("<level number='2'/>", TestName = "ALevelWithoutAPrice")]
        [TestCase("<level number='two' price='1'/>", TestName = "ALevelThatIsNoNumber")]
        [TestCase("<level number='2' price='1'><towers><tower type='Ray'/></towers></level>", TestName = "AnUnknownTower")]
        [TestCase("<level number='2' price='1'><modifiers><modifier attribute='Range' operation='Multiply' value='2'/></modifiers></level>",
                  TestName = "AnUnknownOperation")]
        [TestCase("<level number='2' price='1'><modifiers><modifier attribute='Range' operation='Add' value='0,5'/></modifiers></level>",
                  TestName = "ADecimalCommaIsNoNumberInAnyLocale")]
        [TestCase("<level number='2' price='1'><modifiers><modifier attribute='9' operation='Add' value='1'/></modifiers></level>",
                  TestName = "ANumberNoKindHolds")]
        [TestCase("<level number='2' price='1'><modifiers><modifier attribute='Range, Damage' operation='Add' value='1'/></modifiers></level>",
                  TestName = "AListOfNames")]
        public void AFaultKeepsWhatWasReadBeforeIt(string fault)
        {
            UpgradeDatabase.LoadText(Head + "<towerUpgrades><line type='GunLine'>" + Level(1, 2, "") + fault + "</line><line type='FrostLine'>" +
                                     Level(1, 3, "") + "</line></towerUpgrades>" + Tail);
            Assert.AreEqual(2, UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.GunLine, 1).Price);
            Assert.IsNull(UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.FrostLine, 1));
            Assert.AreEqual(1, TableLog.Exceptions());
        }

        [Test]
        public void KindsAndOperationsMayBeGivenByNumber()
        {
            UpgradeDatabase.LoadText(Head + "<towerUpgrades><line type='2'>" + Level(1, 3, "<towers><tower type='0'/></towers><modifiers>" +
                                     Modifier("1", "2", "4") + "</modifiers>") + "</line></towerUpgrades>" + Tail);
            TowerUpgrade upgrade = UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.FrostLine, 1);
            CollectionAssert.AreEqual(new[] { TowerTypes.Gun }, upgrade.Towers);
            Assert.AreEqual(TowerModifierTypes.Damage, upgrade.Modifiers[0].Attribute);
            Assert.AreEqual(ModifierOperationTypes.Subtract, upgrade.Modifiers[0].Operation);
        }

        [TestCase("<?xml version=\"1.0\"?><upgrades><towerUpgrades><line type='GunLine'>", TestName = "ATruncatedDocument")]
        [TestCase("", TestName = "AnEmptyText")]
        public void ADocumentThatDoesNotParseLeavesNoUpgrades(string text)
        {
            UpgradeDatabase.LoadText(text);
            CollectionAssert.IsEmpty(UpgradeDatabase.GetTowerUpgradeKinds());
            CollectionAssert.IsEmpty(UpgradeDatabase.GetSkillUpgradeKinds());
            Assert.AreEqual(1, TableLog.Exceptions());
        }

        [Test]
        public void TheTablesWrittenOutReadBackTheSame()
        {
            UpgradeDatabase.LoadText(Head + "<towerUpgrades><line type='GunLine'>" + Level(2, 4, "<towers><tower type='Gun'/><tower type='Rail'/></towers>" +
                                     "<modifiers>" + Modifier("FireRate", "Add", "0.1") + "</modifiers>") + "</line></towerUpgrades><skillUpgrades>" +
                                     "<skill type='Relocation'>" + Level(1, 4, "<modifiers>" + Modifier("MaxTier", "Set", "2") + "</modifiers>") +
                                     "</skill></skillUpgrades>" + Tail);
            XmlDocument document = new XmlDocument();
            XmlElement root = document.CreateElement("upgrades");
            document.AppendChild(root);
            XmlElement towers = document.CreateElement("towerUpgrades");
            XmlElement skills = document.CreateElement("skillUpgrades");
            root.AppendChild(towers);
            root.AppendChild(skills);
            UpgradeDatabase.WriteTowerUpgrades(towers);
            UpgradeDatabase.WriteSkillUpgrades(skills);
            UpgradeDatabase.LoadText(document.OuterXml);
            TowerUpgrade upgrade = UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.GunLine, 2);
            Assert.AreEqual(4, upgrade.Price);
            CollectionAssert.AreEqual(new[] { TowerTypes.Gun, TowerTypes.Rail }, upgrade.Towers);
            Assert.AreEqual(0.1f, upgrade.Modifiers[0].Value);
            SkillUpgrade relocation = UpgradeDatabase.GetSkillUpgrade(SkillTypes.Relocation, 1);
            Assert.AreEqual(SkillModifierTypes.MaxTier, relocation.Modifiers[0].Attribute);
            Assert.AreEqual(0, TableLog.Exceptions());
        }

        [Test]
        public void SetReplacesALevelAndRemoveSaysWhetherItWasThere()
        {
            UpgradeDatabase.LoadText(Head + Tail);
            UpgradeDatabase.SetTowerUpgrade(TowerUpgradeTypes.GunLine, 1, null);
            CollectionAssert.IsEmpty(UpgradeDatabase.GetTowerUpgradeKinds());
            TowerUpgrade first = new TowerUpgrade();
            TowerUpgrade second = new TowerUpgrade();
            UpgradeDatabase.SetTowerUpgrade(TowerUpgradeTypes.GunLine, 1, first);
            UpgradeDatabase.SetTowerUpgrade(TowerUpgradeTypes.GunLine, 1, second);
            Assert.AreSame(second, UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.GunLine, 1));
            Assert.IsTrue(UpgradeDatabase.RemoveTowerUpgrade(TowerUpgradeTypes.GunLine, 1));
            Assert.IsFalse(UpgradeDatabase.RemoveTowerUpgrade(TowerUpgradeTypes.GunLine, 1));
            Assert.IsFalse(UpgradeDatabase.RemoveSkillUpgrade(SkillTypes.Mine, 1));
        }

        // Level 1 names two towers, level 2 none; the Gun has no splash to change.
        const string Bought = Head + "<towerUpgrades><line type='MortarLine'>" +
                              "<level number='1' price='2'><towers><tower type='Gun'/><tower type='Mortar'/></towers><modifiers>" +
                              "<modifier attribute='Range' operation='Add' value='0.5'/><modifier attribute='SplashFraction' operation='Set' value='0.75'/>" +
                              "</modifiers></level><level number='2' price='3'><modifiers><modifier attribute='Damage' operation='Add' value='5'/>" +
                              "</modifiers></level></line></towerUpgrades>" + Tail;

        [Test]
        public void ABoughtUpgradeChangesEveryTowerItNamesOnce()
        {
            UpgradeDatabase.LoadText(Bought);
            Profile profile = new Profile();
            profile.AddTowerUpgrade(TowerUpgradeTypes.MortarLine, 1);
            profile.AddTowerUpgrade(TowerUpgradeTypes.MortarLine, 1);
            profile.AddTowerUpgrade(TowerUpgradeTypes.MortarLine, 2);
            profile.AddTowerUpgrade(TowerUpgradeTypes.GunLine, 1);
            TowerAttributes gun = TowerDatabase.Get(TowerTypes.Gun);
            TowerAttributes mortar = TowerDatabase.Get(TowerTypes.Mortar);
            Assert.AreEqual(new[] { 3.5f, 3.5f, 9.0f }, new[] { gun.Range, mortar.Range, gun.RangeSquared() - 3.25f });
            Assert.AreEqual(0.75f, ((SplashAbility)mortar.GetAbility(TowerAbilityTypes.Splash)).DamageFraction);
            Assert.AreEqual(new[] { 10.0f, 10.0f }, new[] { gun.Damage, mortar.Damage }, "a level naming no tower changes none");
            Assert.AreEqual(3.0f, TowerDatabase.Get(TowerTypes.Rail).Range);
        }
    }
}
