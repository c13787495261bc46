using System.Collections.Generic;
using NUnit.Framework;

namespace TowersTests
{
    // One profile on its own, away from the store: the star record, the highest level, bought
    // upgrade levels, met mobs and completed steps.
    [TestFixture]
    public class ProfileTests
    {
        [Test]
        public void ANewProfileHoldsTheDefaults()
        {
            Profile profile = new Profile();
            Assert.AreEqual(DifficultyTypes.Normal, profile.Difficulty);
            Assert.AreEqual(0, profile.StarPoints);
            Assert.AreEqual(0, profile.HighestLevel);
            Assert.AreEqual(0, profile.TotalStars());
            Assert.AreEqual(0, profile.GetStars(1));
            Assert.AreEqual(3, Profile.MaxStars);
        }

        // Stars recorded on level 2 before, then the stars recorded: the gain, the stars kept
        // for the level and the star points after both.
        [TestCase(new int[0], 5, 3, 3, 3)]
        [TestCase(new[] { 5 }, 2, 0, 3, 3)]
        [TestCase(new[] { 1 }, 3, 2, 3, 3)]
        [TestCase(new[] { 2 }, 2, 0, 2, 2)]
        [TestCase(new int[0], -1, 0, 0, 0)]
        [TestCase(new[] { 0 }, 1, 1, 1, 1)]
        public void ALevelKeepsItsBestStarsAndPaysOnlyTheNewOnes(int[] before, int stars, int gain, int kept, int points)
        {
            Profile profile = new Profile();
            foreach (int earlier in before)
                profile.RecordStars(2, earlier);
            Assert.AreEqual(gain, profile.RecordStars(2, stars));
            Assert.AreEqual(kept, profile.GetStars(2));
            Assert.AreEqual(points, profile.StarPoints);
            Assert.AreEqual(0, profile.GetStars(1));
        }

        [Test]
        public void TotalStarsAddsEveryLevel()
        {
            Profile profile = new Profile();
            profile.RecordStars(1, 3);
            profile.RecordStars(4, 2);
            profile.RecordStars(4, 1);
            Assert.AreEqual(5, profile.TotalStars());
        }

        [Test]
        public void TheHighestLevelOnlyRises()
        {
            Profile profile = new Profile();
            profile.RaiseHighestLevel(4);
            profile.RaiseHighestLevel(2);
            Assert.AreEqual(4, profile.HighestLevel);
            profile.RaiseHighestLevel(5);
            Assert.AreEqual(5, profile.HighestLevel);
        }

        [Test]
        public void DifficultyAndStarPointsTakeWhatIsSet()
        {
            Profile profile = new Profile();
            profile.Difficulty = DifficultyTypes.Easy;
            profile.StarPoints = 7;
            profile.StarPoints = profile.StarPoints - 2;
            Assert.AreEqual(DifficultyTypes.Easy, profile.Difficulty);
            Assert.AreEqual(5, profile.StarPoints);
        }

        [Test]
        public void AnUpgradeLevelIsBoughtOnceAndLevelsKeepTheOrderBought()
        {
            Profile profile = new Profile();
            profile.AddTowerUpgrade(TowerUpgradeTypes.MortarLine, 2);
            profile.AddTowerUpgrade(TowerUpgradeTypes.MortarLine, 2);
            profile.AddTowerUpgrade(TowerUpgradeTypes.MortarLine, 0);
            profile.AddSkillUpgrade(SkillTypes.Mine, 1);
            profile.AddSkillUpgrade(SkillTypes.Mine, 1);
            CollectionAssert.AreEqual(new[] { 2, 0 }, profile.TowerUpgrades[TowerUpgradeTypes.MortarLine]);
            CollectionAssert.AreEqual(new[] { 1 }, profile.SkillUpgrades[SkillTypes.Mine]);
            Assert.IsTrue(profile.HasTowerUpgrade(TowerUpgradeTypes.MortarLine, 0));
            Assert.IsFalse(profile.HasTowerUpgrade(TowerUpgradeTypes.MortarLine, 1));
            Assert.IsFalse(profile.HasTowerUpgrade(TowerUpgradeTypes.GunLine, 2), "a kind without a list");
            Assert.IsTrue(profile.HasSkillUpgrade(SkillTypes.Mine, 1));
            Assert.IsFalse(profile.HasSkillUpgrade(SkillTypes.Strike, 1));
        }

        [Test]
        public void MobsAreSeenOnceInTheOrderMetAndTheListHandedOutIsACopy()
        {
            Profile profile = new Profile();
            profile.MarkMobSeen(MobTypes.Flyer);
            profile.MarkMobSeen(MobTypes.Grunt);
            profile.MarkMobSeen(MobTypes.Flyer);
            MobTypes[] seen = profile.GetSeenMobs();
            CollectionAssert.AreEqual(new[] { MobTypes.Flyer, MobTypes.Grunt }, seen);
            seen[0] = MobTypes.Warlord;
            CollectionAssert.AreEqual(new[] { MobTypes.Flyer, MobTypes.Grunt }, profile.GetSeenMobs());
            Assert.AreEqual(2, profile.SeenMobCount());
            Assert.IsTrue(profile.HasSeenMob(MobTypes.Grunt));
            Assert.IsFalse(profile.HasSeenMob(MobTypes.Runner));
        }

        [Test]
        public void CompletedStepsAreKeptOncePerEventType()
        {
            Profile profile = new Profile();
            profile.ClearEventKey(GameEventTypes.SkillEvent, "D20");
            Assert.AreEqual(0, profile.CompletedEventKeys.Count, "clearing a type without a list makes none");
            profile.MarkEventKeyDone(GameEventTypes.LevelEvent, "D20");
            profile.MarkEventKeyDone(GameEventTypes.LevelEvent, "D20");
            CollectionAssert.AreEqual(new[] { "D20" }, profile.CompletedEventKeys[GameEventTypes.LevelEvent]);
            Assert.IsTrue(profile.IsEventKeyDone(GameEventTypes.LevelEvent, "D20"));
            Assert.IsFalse(profile.IsEventKeyDone(GameEventTypes.MobEvent, "D20"));
            profile.ClearEventKey(GameEventTypes.LevelEvent, "D20");
            Assert.IsFalse(profile.IsEventKeyDone(GameEventTypes.LevelEvent, "D20"));
        }
    }
}
