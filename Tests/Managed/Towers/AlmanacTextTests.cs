using NUnit.Framework;

namespace TowersTests
{
    // The almanac's damage percentages: the integer part of the multiplier times 100, taken
    // after rounding to four decimals so that floats just below a whole percentage keep it, and
    // written with the table's format whatever the process locale.
    [TestFixture]
    public class AlmanacTextTests
    {
        [TestCase(1.5f, 150)]
        [TestCase(0.333f, 33)]
        [TestCase(0.29f, 29)]
        [TestCase(0.57f, 57)]
        [TestCase(1.0f, 100)]
        [TestCase(0.0f, 0)]
        [TestCase(2.999f, 299)]
        public void ThePercentageTruncatesTheRoundedProduct(float multiplier, int percent)
        {
            Assert.AreEqual(percent, AlmanacTexts.Percent(multiplier));
        }

        [Test]
        public void AttributeNumbersAreWrittenInTheInvariantCulture()
        {
            // The suite also runs under a German locale, which writes "1,5" and "12.345".
            Assert.AreEqual("1.5", AlmanacTexts.Number(1.5f));
            Assert.AreEqual("3.25", AlmanacTexts.Number(3.25f));
            Assert.AreEqual("12345", AlmanacTexts.Number(12345));
        }
    }
}
