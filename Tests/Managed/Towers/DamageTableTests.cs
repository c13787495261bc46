using NUnit.Framework;

namespace TowersTests
{
    // The game log as the table tests read it: on and empty at the start, then the exception
    // lines a load left.
    static class TableLog
    {
        public static void Start()
        {
            GameLog.Enabled = true;
            GameLog.Lines.Clear();
        }

        public static int Exceptions()
        {
            int n = 0;
            foreach (string line in GameLog.Lines)
                if (line.Contains("Exception: "))
                    ++n;
            return n;
        }
    }

    // The damage multipliers by damage and armour type: the pairs a document lists, 1.0 for the
    // others, and what a damaged document keeps.
    [TestFixture]
    public class DamageTableTests
    {
        const string Head = "<?xml version=\"1.0\"?><damageTable>";
        const string Tail = "</damageTable>";

        [SetUp]
        public void Start()
        {
            // The first use loads the shipped table: its lines come before the test's.
            DamageTable.GetMultiplier(DamageTypes.Kinetic, ArmorTypes.Plated);
            TableLog.Start();
        }

        [TearDown]
        public void End()
        {
            DamageTable.Load();
        }

        // The document's records, a pair, its multiplier after the load and the exception lines.
        [TestCase("", DamageTypes.Fire, ArmorTypes.Warded, 1.0f, 0, TestName = "NoRecordsMakeEveryPairNeutral")]
        [TestCase("<damage type='Fire'><armour type='Warded' value='0.5'/></damage>", DamageTypes.Fire, ArmorTypes.Warded, 0.5f, 0,
                  TestName = "AListedPairTakesItsValue")]
        [TestCase("<damage type='Fire'><armour type='Warded' value='0.5'/></damage>", DamageTypes.Fire, ArmorTypes.Plated, 1.0f, 0,
                  TestName = "AnUnlistedArmourOfAListedDamageTypeIsNeutral")]
        [TestCase("<damage type='Fire'><armour type='Warded' value='0.5'/><armour type='Warded' value='2'/></damage>",
                  DamageTypes.Fire, ArmorTypes.Warded, 2.0f, 0, TestName = "TheSecondEntryForAPairWins")]
        [TestCase("<damage type='Fire'><armour type='Warded' value='0.5'/></damage><damage type='Fire'><a type='Warded' value='3'/></damage>",
                  DamageTypes.Fire, ArmorTypes.Warded, 3.0f, 0, TestName = "ALaterRecordOfTheSameTypeReplacesAndChildNamesDoNotCount")]
        [TestCase("<damage type='Frost'><armour type='Warded' value='0.0'/></damage>", DamageTypes.Frost, ArmorTypes.Warded, 0.0f, 0,
                  TestName = "AZeroMultiplierStaysZero")]
        [TestCase("<damage type='Kinetic'><armour type='Plated' value='0.5'/></damage><damage type='Ice'><armour type='Plated' value='2'/></damage>" +
                  "<damage type='Frost'><armour type='Plated' value='4'/></damage>",
                  DamageTypes.Kinetic, ArmorTypes.Plated, 0.5f, 1, TestName = "AnUnknownDamageTypeKeepsTheRecordsBeforeIt")]
        [TestCase("<damage type='Kinetic'><armour type='Plated' value='0.5'/></damage><damage type='Ice'><armour type='Plated' value='2'/></damage>" +
                  "<damage type='Frost'><armour type='Plated' value='4'/></damage>",
                  DamageTypes.Frost, ArmorTypes.Plated, 1.0f, 1, TestName = "AnUnknownDamageTypeDropsTheRecordsAfterIt")]
        [TestCase("<damage type='Fire'><armour type='Plated' value='2'/><armour type='Warded'/></damage>", DamageTypes.Fire, ArmorTypes.Plated,
                  2.0f, 1, TestName = "AMissingValueKeepsTheEntriesBeforeIt")]
        [TestCase("<damage type='Fire'><!-- note --><armour type='Plated' value='2'/></damage>", DamageTypes.Fire, ArmorTypes.Plated, 1.0f, 1,
                  TestName = "ACommentAmongTheArmourEntriesEndsTheLoad")]
        [TestCase("<damage type='Fire'><armour type='Plated' value='0,5'/></damage>", DamageTypes.Fire, ArmorTypes.Plated, 1.0f, 1,
                  TestName = "ADecimalCommaIsNoNumberInAnyLocale")]
        [TestCase("<damage type='Fire'><armour type='1' value='2'/></damage>", DamageTypes.Fire, ArmorTypes.Plated, 1.0f, 1,
                  TestName = "ANumberNamesNoArmourType")]
        [TestCase("<damage><armour type='Plated' value='2'/></damage>", DamageTypes.Kinetic, ArmorTypes.Plated, 1.0f, 1,
                  TestName = "ARecordWithoutATypeEndsTheLoad")]
        public void ThePairTakesTheListedValueOrNeutral(string records, DamageTypes damage, ArmorTypes armour, float expected, int exceptions)
        {
            DamageTable.LoadText(Head + records + Tail);
            Assert.AreEqual(expected, DamageTable.GetMultiplier(damage, armour));
            Assert.AreEqual(exceptions, TableLog.Exceptions());
        }

        [TestCase("<?xml version=\"1.0\"?><damageTable><damage type='Fire'><armour type='Plated' value='2'/>", TestName = "ATruncatedDocument")]
        [TestCase("", TestName = "AnEmptyText")]
        public void ADocumentThatDoesNotParseLeavesEveryPairNeutral(string text)
        {
            DamageTable.LoadText(text);
            Assert.AreEqual(1, TableLog.Exceptions());
            foreach (DamageTypes damage in DamageTable.GetDamageTypes())
                foreach (ArmorTypes armour in DamageTable.GetArmorTypes(damage))
                    Assert.AreEqual(1.0f, DamageTable.GetMultiplier(damage, armour), damage + " on " + armour);
            CollectionAssert.AreEqual(new[] { DamageTypes.Kinetic, DamageTypes.Fire, DamageTypes.Frost }, DamageTable.GetDamageTypes());
            CollectionAssert.AreEquivalent(new[] { ArmorTypes.Unarmoured, ArmorTypes.Plated, ArmorTypes.Warded },
                                           DamageTable.GetArmorTypes(DamageTypes.Frost));
        }

        [Test]
        public void KindsOutsideTheEnumerationsHaveNoEntryAndCannotBeSet()
        {
            DamageTable.LoadText(Head + Tail);
            DamageTable.SetMultiplier((DamageTypes)7, ArmorTypes.Plated, 3.0f);
            DamageTable.SetMultiplier(DamageTypes.Fire, (ArmorTypes)7, 3.0f);
            Assert.AreEqual(0.0f, DamageTable.GetMultiplier((DamageTypes)7, ArmorTypes.Plated));
            Assert.AreEqual(0.0f, DamageTable.GetMultiplier(DamageTypes.Fire, (ArmorTypes)7));
            CollectionAssert.IsEmpty(DamageTable.GetArmorTypes((DamageTypes)7));
            DamageTable.SetMultiplier(DamageTypes.Fire, ArmorTypes.Plated, 3.0f);
            Assert.AreEqual(3.0f, DamageTable.GetMultiplier(DamageTypes.Fire, ArmorTypes.Plated));
        }
    }
}
