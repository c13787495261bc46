using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class QualitySettingsTests
    {
        int before;

        [SetUp]
        public void Remember() { before = QualitySettings.GetQualityLevel(); }

        [TearDown]
        public void Restore() { QualitySettings.SetQualityLevel(before, false); }

        [Test]
        public void NamesAreTheLevelsInOrderInANewArrayEachTime()
        {
            string[] names = QualitySettings.names;
            CollectionAssert.AreEqual(new[] { "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic" }, names);
            names[0] = "Renamed";
            Assert.AreNotSame(names, QualitySettings.names);
            Assert.AreEqual("Fastest", QualitySettings.names[0]);
        }

        // Out-of-range indices are limited to the levels, and the limited index is what the
        // preference keeps.
        [TestCase(-5, false, 0)]
        [TestCase(-5, true, 0)]
        [TestCase(99, false, 5)]
        [TestCase(99, true, 5)]
        [TestCase(2, true, 2)]
        public void SetQualityLevelLimitsAndStoresTheIndex(int index, bool expensive, int expected)
        {
            QualitySettings.SetQualityLevel(3, false);
            QualitySettings.SetQualityLevel(index, expensive);
            Assert.AreEqual(expected, QualitySettings.GetQualityLevel());
            Assert.AreEqual(expected, PlayerPrefs.GetInt("VireoGraphicsQuality", -100));
        }
    }
}
