using System.Collections.Generic;
using System.Xml;
using NUnit.Framework;

namespace TowersTests
{
    // The tower tree read from a document: roots, children and tiers, what a damaged subtree
    // drops, and the locks by level from the tower table's unlock levels.
    [TestFixture]
    public class TowerTreeTests
    {
        // Gun (1) above GunTwin (1) above Rail (2); Frost (2) above FrostTwin (2); Storm (3).
        const string Towers = "<?xml version=\"1.0\"?><towers>" +
                              "<tower type='Gun'><stats unlockLevel='1' cost='100' fireRate='1' range='3' damageType='Kinetic' damage='10'/></tower>" +
                              "<tower type='GunTwin'><stats unlockLevel='1' cost='100' fireRate='1' range='3' damageType='Kinetic' damage='10'/></tower>" +
                              "<tower type='Rail'><stats unlockLevel='2' cost='100' fireRate='1' range='3' damageType='Kinetic' damage='10'/></tower>" +
                              "<tower type='Frost'><stats unlockLevel='2' cost='100' fireRate='1' range='3' damageType='Kinetic' damage='10'/></tower>" +
                              "<tower type='FrostTwin'><stats unlockLevel='2' cost='100' fireRate='1' range='3' damageType='Kinetic' damage='10'/></tower>" +
                              "<tower type='Storm'><stats unlockLevel='3' cost='100' fireRate='1' range='3' damageType='Kinetic' damage='10'/></tower>" +
                              "</towers>";

        [SetUp]
        public void Start()
        {
            // The first use loads the shipped tree: its lines come before the test's.
            TowerTree.Default.GetTier(TowerTypes.Gun);
            TowerDatabase.LoadText(Towers);
            TableLog.Start();
        }

        [TearDown]
        public void End()
        {
            TowerDatabase.Load();
        }

        static TowerTree Tree(string nodes)
        {
            XmlDocument document = new XmlDocument();
            document.LoadXml("<towerTree>" + nodes + "</towerTree>");
            TowerTree tree = new TowerTree();
            tree.Read(document.DocumentElement);
            return tree;
        }

        static TowerTypes[] Types(TowerNode[] nodes)
        {
            List<TowerTypes> types = new List<TowerTypes>();
            foreach (TowerNode node in nodes)
                types.Add(node.Type);
            return types.ToArray();
        }

        const string Lines = "<tower type='Gun'><tower type='GunTwin'><tower type='Rail'/></tower></tower>" +
                             "<tower type='Frost'><node type='FrostTwin'/><tower type='Storm'/></tower>";

        // The level, the unlocked roots, Gun's and Frost's unlocked children.
        [TestCase(0, new TowerTypes[0], new TowerTypes[0], new TowerTypes[0])]
        [TestCase(1, new[] { TowerTypes.Gun }, new[] { TowerTypes.GunTwin }, new TowerTypes[0])]
        [TestCase(2, new[] { TowerTypes.Gun, TowerTypes.Frost }, new[] { TowerTypes.GunTwin }, new[] { TowerTypes.FrostTwin })]
        [TestCase(3, new[] { TowerTypes.Gun, TowerTypes.Frost }, new[] { TowerTypes.GunTwin }, new[] { TowerTypes.FrostTwin, TowerTypes.Storm })]
        public void ALevelUnlocksTheTypesItHasReached(int level, TowerTypes[] roots, TowerTypes[] gunChildren, TowerTypes[] frostChildren)
        {
            TowerTree tree = Tree(Lines);
            tree.ApplyLevel(level);
            CollectionAssert.AreEqual(roots, Types(tree.GetUnlockedRoots()));
            CollectionAssert.AreEqual(gunChildren, Types(tree.GetUnlockedChildren(TowerTypes.Gun)));
            CollectionAssert.AreEqual(frostChildren, Types(tree.GetUnlockedChildren(TowerTypes.Frost)));
            Assert.AreEqual(0, TableLog.Exceptions());
        }

        [Test]
        public void TiersCountFromTheRootsAndATypeOutsideTheTreeHasNone()
        {
            TowerTree tree = Tree(Lines);
            Assert.AreEqual(new[] { 1, 2, 3, 1, 2 }, new[] { tree.GetTier(TowerTypes.Gun), tree.GetTier(TowerTypes.GunTwin), tree.GetTier(TowerTypes.Rail),
                                                             tree.GetTier(TowerTypes.Frost), tree.GetTier(TowerTypes.Storm) });
            Assert.AreEqual(-1, tree.GetTier(TowerTypes.Quake));
            CollectionAssert.IsEmpty(tree.GetUnlockedChildren(TowerTypes.Quake));
            Assert.IsNull(tree.GetNode(TowerTypes.Quake));
        }

        [Test]
        public void ATypeWithoutARecordIsLockedAtAnyLevelEvenBelowAnOpenParent()
        {
            TowerDatabase.Remove(TowerTypes.GunTwin);
            TowerTree tree = Tree(Lines);
            tree.ApplyLevel(99);
            Assert.IsTrue(tree.GetNode(TowerTypes.GunTwin).Locked);
            Assert.IsFalse(tree.GetNode(TowerTypes.Rail).Locked, "a child opens below a locked parent");
            CollectionAssert.IsEmpty(tree.GetUnlockedChildren(TowerTypes.Gun));
        }

        // Damaged roots: each drops that root alone with one exception line.
        [TestCase("<!-- Gun line --><tower type='Frost'/>", TestName = "ACommentAsARoot")]
        [TestCase("<tower type='Gun'><tower type='GunTwin'><!-- later --></tower></tower><tower type='Frost'/>", TestName = "ACommentDeepInASubtree")]
        [TestCase("<tower type='Gun'><tower type='Ray'/></tower><tower type='Frost'/>", TestName = "AnUnknownTypeInASubtree")]
        [TestCase("<tower type='Gun'><tower/></tower><tower type='Frost'/>", TestName = "AMissingTypeInASubtree")]
        public void ABrokenSubtreeLosesItsRootOnly(string nodes)
        {
            TowerTree tree = Tree(nodes);
            CollectionAssert.AreEqual(new[] { TowerTypes.Frost }, Types(tree.Roots.ToArray()));
            Assert.IsNull(tree.GetNode(TowerTypes.Gun));
            Assert.AreEqual(1, TableLog.Exceptions());
        }

        [Test]
        public void ATypeListedTwiceIsIndexedByItsLaterNodeAndBothLockAlike()
        {
            TowerTree tree = Tree("<tower type='Gun'><tower type='Rail'/></tower><tower type='Frost'><tower type='FrostTwin'><tower type='Rail'>" +
                                  "<tower type='Storm'/></tower></tower></tower>");
            Assert.AreEqual(3, tree.GetTier(TowerTypes.Rail));
            CollectionAssert.AreEqual(new[] { TowerTypes.Storm }, Types(tree.GetNode(TowerTypes.Rail).Children.ToArray()));
            tree.ApplyLevel(2);
            TowerNode first = tree.Roots[0].Children[0];
            Assert.AreEqual(TowerTypes.Rail, first.Type);
            Assert.IsFalse(first.Locked);
            Assert.IsFalse(tree.GetNode(TowerTypes.Rail).Locked);
            CollectionAssert.IsEmpty(tree.GetUnlockedChildren(TowerTypes.Rail), "the later node's Storm is locked at 2");
        }

        [Test]
        public void ACloneIsDeepAndATreeWrittenOutReadsBackTheSame()
        {
            TowerTree tree = Tree(Lines);
            TowerTree copy = tree.Clone();
            copy.Remove(copy.GetNode(TowerTypes.Rail));
            Assert.AreEqual(1, tree.GetNode(TowerTypes.GunTwin).Children.Count);
            CollectionAssert.IsEmpty(copy.Roots[0].Children[0].Children);
            XmlDocument document = new XmlDocument();
            XmlElement root = document.CreateElement("towerTree");
            document.AppendChild(root);
            tree.Write(root);
            TowerTree read = new TowerTree();
            read.Read(root);
            Assert.AreEqual(new[] { 3, 2 }, new[] { read.GetTier(TowerTypes.Rail), read.GetTier(TowerTypes.Storm) });
            Assert.AreEqual(0, TableLog.Exceptions());
        }
    }
}
