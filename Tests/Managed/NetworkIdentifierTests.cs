using System.Reflection;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class NetworkIdentifierTests
    {
        // The identifier's three words in the engine's order: level prefix, identifier, type.
        static NetworkViewID ID(int levelPrefix, int id, int type)
        {
            object boxed = new NetworkViewID();
            BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Instance;
            typeof(NetworkViewID).GetField("a", flags).SetValue(boxed, levelPrefix);
            typeof(NetworkViewID).GetField("b", flags).SetValue(boxed, id);
            typeof(NetworkViewID).GetField("c", flags).SetValue(boxed, type);
            return (NetworkViewID)boxed;
        }

        [Test]
        public void ViewIDsEqualOnlyOtherViewIDsWithAllThreeWords()
        {
            NetworkViewID scene = ID(2, 17, 1);
            Assert.IsTrue(scene.Equals(ID(2, 17, 1)));
            Assert.IsTrue(scene == ID(2, 17, 1));
            Assert.IsFalse(scene.Equals(ID(3, 17, 1)));
            Assert.IsFalse(scene.Equals(new NetworkPlayer(17)));
            Assert.IsFalse(scene.Equals("SceneID: 17 Level Prefix: 2"));
            Assert.IsFalse(scene.Equals(null));

            // Differing only in type: unequal, hashes apart by exactly the two types' exclusive or.
            NetworkViewID allocated = ID(2, 17, 6);
            Assert.IsFalse(scene.Equals(allocated));
            Assert.IsTrue(scene != allocated);
            Assert.AreEqual(1 ^ 6, scene.GetHashCode() ^ allocated.GetHashCode());
            Assert.AreEqual(2 ^ 17 ^ 1, scene.GetHashCode());
        }

        [TestCase(2, 17, 1, "SceneID: 17 Level Prefix: 2")]
        [TestCase(-2, -294967296, 1, "SceneID: 4000000000 Level Prefix: 4294967294")]
        [TestCase(9, 17, 0, "AllocatedID: 17")]
        [TestCase(9, -5, 2, "AllocatedID: -5")]
        public void ViewIDTextsPrintTheirWordsAtTheirWidth(int levelPrefix, int id, int type, string text)
        {
            Assert.AreEqual(text, ID(levelPrefix, id, type).ToString());
        }

        [Test]
        public void PlayersPrintAndCompareTheirIndex()
        {
            NetworkPlayer three = new NetworkPlayer(3);
            Assert.AreEqual("3", three.ToString());
            Assert.IsTrue(three.Equals((object)new NetworkPlayer(3)));
            Assert.IsFalse(three.Equals((object)new NetworkPlayer(4)));
            Assert.IsFalse(three.Equals(3));
            Assert.AreEqual(3, three.GetHashCode());
        }

        [Test]
        public void WithoutANetworkNoViewIsMineAndNoServerRuns()
        {
            Assert.IsFalse(ID(0, 5, 0).isMine);
            Assert.IsFalse(Network.isServer);
        }

        [Test]
        public void ADestroyedViewRaisesForItsIdentifierAndCalls()
        {
            GameObject go = new GameObject("View");
            NetworkView view = go.AddComponent<NetworkView>();
            Object.DestroyImmediate(go);
            Assert.Throws<System.NullReferenceException>(() => { NetworkViewID id = view.viewID; });
            Assert.Throws<System.NullReferenceException>(() => view.RPC("Hit", RPCMode.All));
            Assert.Throws<System.NullReferenceException>(() => view.RPC("Hit", new NetworkPlayer(1)));
        }
    }
}
