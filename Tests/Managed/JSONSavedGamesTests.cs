using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using Serialization;
using VireoEngine;

namespace VireoEngineTests
{
    // The JSON saved-games index as the serializer reads it at start-up, from the player
    // preferences of the test host's own home folder.
    [TestFixture]
    public class JSONSavedGamesTests
    {
        const string Warning = "The saved games could not be read; their text is kept under _Save_Game_Index_Unreadable_";

        static void ReadIndex()
        {
            typeof(JSONLevelSerializer).GetMethod("InitializeSavedGames", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, null);
        }

        static string GoodIndex()
        {
            JSONLevelSerializer.SavedGames = new AutoDictionary<string, List<JSONLevelSerializer.SaveEntry>>();
            JSONLevelSerializer.SaveEntry entry = new JSONLevelSerializer.SaveEntry();
            entry.name = "First";
            entry.level = "Level";
            entry.data = "level data";
            entry.when = new DateTime(2026, 1, 2, 3, 4, 5);
            JSONLevelSerializer.SavedGames["Ana"].Add(entry);
            JSONLevelSerializer.SaveIndex();
            return PlayerPrefs.GetString(JSONLevelSerializer.IndexKey);
        }

        [TearDown]
        public void ForgetTheIndex()
        {
            PlayerPrefs.DeleteKey(JSONLevelSerializer.IndexKey);
            PlayerPrefs.DeleteKey(JSONLevelSerializer.IndexBackupKey);
            JSONLevelSerializer.SavedGames = new AutoDictionary<string, List<JSONLevelSerializer.SaveEntry>>();
        }

        [Test]
        public void AGoodIndexReadsWithNoWarningAndNoBackup()
        {
            string text = GoodIndex();
            JSONLevelSerializer.SavedGames = null;
            Native.BeginLogCapture();
            ReadIndex();
            Assert.AreEqual("", Native.TakeLog());
            Assert.AreEqual("First", JSONLevelSerializer.SavedGames["Ana"][0].name);
            Assert.AreEqual("level data", JSONLevelSerializer.SavedGames["Ana"][0].data);
            Assert.IsFalse(PlayerPrefs.HasKey(JSONLevelSerializer.IndexBackupKey));
            Assert.AreEqual(text, PlayerPrefs.GetString(JSONLevelSerializer.IndexKey));
        }

        static IEnumerable<TestCaseData> DamagedIndexes()
        {
            yield return new TestCaseData("cut").SetName("ACutIndex");
            yield return new TestCaseData("{").SetName("AnOpeningBraceAlone");
            yield return new TestCaseData("qzmxkwvjrtplhd").SetName("RandomLetters");
            yield return new TestCaseData(new string('[', 100000) + new string(']', 100000)).SetName("DeepNesting");
            yield return new TestCaseData("5").SetName("ANumber");
            yield return new TestCaseData("\"" + new string('s', 4 << 20) + "\"").SetName("AFourMegabyteString");
        }

        // The damaged text is kept aside under the backup key with one warning; the saved games
        // read as none, and the empty index written in its place reads without a warning.
        [TestCaseSource("DamagedIndexes")]
        public void ADamagedIndexIsKeptAsideWithAWarning(string text)
        {
            if (text == "cut")
            {
                string good = GoodIndex();
                text = good.Substring(0, good.Length / 2);
            }
            PlayerPrefs.SetString(JSONLevelSerializer.IndexKey, text);
            Native.BeginLogCapture();
            ReadIndex();
            string log = Native.TakeLog();
            // After whatever the serializer reported of the damage, the warning once.
            StringAssert.EndsWith(":" + Warning + "\n", log);
            Assert.AreEqual(log.IndexOf(Warning, StringComparison.Ordinal), log.LastIndexOf(Warning, StringComparison.Ordinal));
            Assert.AreEqual(0, JSONLevelSerializer.SavedGames.Count);
            Assert.IsTrue(PlayerPrefs.GetString(JSONLevelSerializer.IndexBackupKey) == text, "the damaged text is kept whole");
            Assert.AreNotEqual(text, PlayerPrefs.GetString(JSONLevelSerializer.IndexKey));

            Native.BeginLogCapture();
            ReadIndex();
            Assert.AreEqual("", Native.TakeLog(), "the index written in its place reads");
            Assert.IsTrue(PlayerPrefs.GetString(JSONLevelSerializer.IndexBackupKey) == text);
        }
    }
}
