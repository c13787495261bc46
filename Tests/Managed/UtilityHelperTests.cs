using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using ScriptUtilities;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    public class BroadcastListener
    {
        public List<object> received = new List<object>();
        void WithSource(object source) { received.Add(source); }
        void WithoutArgument() { received.Add("none"); }
        void Failing(object source) { throw new InvalidOperationException("listener failed"); }
        void TwoArguments(object a, object b) { received.Add("two"); }
    }

    public class Timed
    {
        [MemberConverter(typeof(TimeOffsetConverter))]
        public float due;
        public float plain;
    }

    public interface IMarked
    {
    }

    public class MarkedBehaviour : MonoBehaviour, IMarked
    {
    }

    public class XmlRecord
    {
        public string name;
        public int count;
        public List<float> values = new List<float>();
    }

    [TestFixture]
    public class UtilityHelperTests : UtilityFrameFixture
    {
        [Test]
        public void SequencesColoursAndMasks()
        {
            Assert.IsNull(ScriptHelpers.MaxBy(new string[0], s => s.Length));
            Assert.AreEqual("bb", ScriptHelpers.MaxBy(new[] { "a", "bb", "cc" }, s => s.Length), "equal keys keep the first");
            Assert.AreEqual("a", ScriptHelpers.MinBy(new[] { "bb", "a", "c" }, s => s.Length));
            Assert.Throws<InvalidOperationException>(() => ScriptHelpers.MinBy(new string[0], s => s.Length));
            List<string> distinct = new List<string>(ScriptHelpers.DistinctBy(new[] { "a1", "b1", "a2" }, s => s[0]));
            Assert.AreEqual(new[] { "a1", "b1" }, distinct.ToArray());
            Assert.AreEqual(3, ScriptHelpers.Zip(new[] { 1, 2, 3 }, new[] { 1, 2, 3, 4, 5 }, (a, b) => a + b).Count);
            Assert.AreEqual(2, ScriptHelpers.IndexOf(new[] { 4, 5, 6 }, 6));
            Assert.AreEqual(-1, ScriptHelpers.IndexOf(new[] { 4, 5, 6 }, x => x > 9));
            Assert.Throws<ArgumentNullException>(() => ScriptHelpers.IndexOf<int>(null, x => true));
            AutoDictionary<int, List<string>> groups = ScriptHelpers.GroupInto<string, int, string>(new[] { "a", "bb", "c" }, s => s.Length);
            Assert.AreEqual(new[] { "a", "c" }, groups[1].ToArray());
            Assert.Throws<InvalidCastException>(() => ScriptHelpers.GroupInto<object, int, string>(new object[] { 3 }, o => 1));

            Vector3 y = ScriptHelpers.WithY(new Vector3(1, 2, 3), new Vector3(4, 5, 6));
            Assert.AreEqual(new[] { 1f, 5f, 3f }, new[] { y.x, y.y, y.z });
            Color c = ScriptHelpers.ColorFromBytes(255, 0, 51, 255);
            Assert.AreEqual(new[] { 1f, 0f, 0.2f, 1f }, new[] { c.r, c.g, c.b, c.a });
            Assert.AreEqual(2, ScriptHelpers.LayerMaskOf(33));
            Assert.AreEqual(0, ScriptHelpers.LayerMaskOf("No Such Layer"), "an unknown name adds no bit");

            const string flag = "utility test flag";
            PlayerPrefs.DeleteKey(PreferenceFlags.KeyPrefix + flag);
            Assert.IsFalse(ScriptHelpers.flags[flag]);
            ScriptHelpers.flags[flag] = true;
            Assert.IsTrue(ScriptHelpers.flags[flag]);
            Assert.AreEqual(1, PlayerPrefs.GetInt(PreferenceFlags.KeyPrefix + flag));
            ScriptHelpers.flags[flag] = false;
            Assert.IsFalse(ScriptHelpers.flags[flag]);
            Assert.AreEqual(0, PlayerPrefs.GetInt(PreferenceFlags.KeyPrefix + flag, 5));
            PlayerPrefs.DeleteKey(PreferenceFlags.KeyPrefix + flag);
        }

        [Test]
        public void NamesPathsAndTheObjectIndex()
        {
            GameObject root = Make("Root");
            GameObject child = Make("Child");
            child.transform.parent = root.transform;
            Assert.AreEqual("/Root/Child", ScriptHelpers.GetPath(child));
            Assert.AreEqual("/Root/Child", ScriptHelpers.GetId(child), "without an identifier the id is the path");
            ScriptHelpers.ResetIndex();
            Assert.IsTrue(ScriptHelpers.Find("Root/Child") == child, "the index drops the path's first character");
            Assert.IsTrue(ScriptHelpers.Find("Child") == child);
            Assert.IsNull(ScriptHelpers.Find("Nothing"));
            GameObject late = Make("Late");
            Assert.IsNull(ScriptHelpers.Find("Late"), "the index is current until its marker goes");
            ScriptHelpers.ResetIndex();
            Assert.IsTrue(ScriptHelpers.Find("Late") == late);
            Assert.IsTrue(ScriptHelpers.Find<Transform>("Root/Child") == child.transform);
            ScriptHelpers.ResetIndex();
            Frames(1);
        }

        [Test]
        public void ReparentingKeepsLocalPlacementAndScaleOnRequest()
        {
            GameObject parent = Make("Scaled");
            parent.transform.localScale = new Vector3(2, 2, 2);
            GameObject a = Make("A"), b = Make("B");
            a.transform.localPosition = b.transform.localPosition = new Vector3(1, 2, 3);
            Assert.AreSame(a, ScriptHelpers.AttachTo(a, parent));
            ScriptHelpers.AttachTo(b, parent, true);
            Assert.AreEqual(new Vector3(1, 2, 3), a.transform.localPosition);
            Assert.AreEqual(0.5f, a.transform.localScale.x, 1e-6f, "the engine's scale after re-parenting");
            Assert.AreEqual(1f, b.transform.localScale.x, "the old local scale");
            Assert.IsNull(ScriptHelpers.AttachTo((Transform)null, parent), "errors are swallowed");
        }

        [Test]
        public void HierarchyHelpersActivateCloneDestroyAndFindByInterface()
        {
            Native.RegisterScript(typeof(MarkedBehaviour));
            GameObject root = Make("Helper Root");
            GameObject a = Make("Helper A"), b = Make("Helper B"), deep = Make("Helper Deep"), leaf = Make("Helper Leaf");
            a.transform.parent = root.transform;
            b.transform.parent = root.transform;
            deep.transform.parent = a.transform;
            leaf.transform.parent = a.transform;
            MarkedBehaviour onA = a.AddComponent<MarkedBehaviour>();
            MarkedBehaviour onDeep = deep.AddComponent<MarkedBehaviour>();

            Assert.AreSame(onA, ScriptHelpers.FindInterface<IMarked>(a));
            Assert.AreSame(onA, ScriptHelpers.FindInterface<IMarked>(a.transform));
            Assert.IsNull(ScriptHelpers.FindInterface<IMarked>(root));
            Assert.IsNull(ScriptHelpers.GetInterface<IMarked>(b));
            Assert.IsTrue(ScriptHelpers.GetInterface<Transform>(a) == a.transform, "all components, not only scripts");
            Assert.AreEqual(1, ScriptHelpers.FindInterfaces<IMarked>(a).Count);
            Assert.AreSame(onA, ScriptHelpers.FindInterfaceInParents<IMarked>(leaf));
            Assert.AreSame(onDeep, ScriptHelpers.FindInterfaceInParents<IMarked>(deep), "the object itself first");
            Assert.IsNull(ScriptHelpers.FindInterfaceInParents<IMarked>(b));
            Assert.AreEqual(2, ScriptHelpers.FindInterfacesInChildren<IMarked>(root).Length);
            Assert.IsTrue(ScriptHelpers.FindInChild<MarkedBehaviour>(root, "Helper A") == onA);
            Assert.Throws<NullReferenceException>(() => ScriptHelpers.FindInChild<MarkedBehaviour>(root, "Nobody"));

            ScriptHelpers.DeactivateChildren(root.transform);
            Assert.IsTrue(root.activeSelf);
            foreach (GameObject child in new[] { a, b, deep, leaf })
                Assert.IsFalse(child.activeSelf, child.name);
            Assert.AreEqual(0, ScriptHelpers.FindInterfacesInChildren<IMarked>(root).Length, "inactive objects are left out");
            Assert.AreEqual(2, ScriptHelpers.FindDescendant(root, "Helper Deep").Length, "its transform and its script, inactive too");
            ScriptHelpers.Activate(a.transform);
            Assert.IsTrue(a.activeSelf);

            ScriptHelpers.EnsureComponent(b, typeof(EmptyBehaviour));
            ScriptHelpers.EnsureComponent(b, typeof(EmptyBehaviour));
            Assert.AreEqual(1, b.GetComponents<EmptyBehaviour>().Length);
            b.AddComponent<EmptyBehaviour>();
            ScriptHelpers.RemoveComponents(b, typeof(EmptyBehaviour));
            Assert.AreEqual(0, b.GetComponents<EmptyBehaviour>().Length);

            GameObject clone = ScriptHelpers.InstantiateUnder(b, leaf.transform);
            made.Add(clone);
            Assert.IsTrue(clone.transform.parent == b.transform);
            Assert.AreEqual("Helper Leaf(Clone)", clone.name);
            GameObject loose = ScriptHelpers.Instantiate(leaf.transform);
            made.Add(loose);
            Assert.IsTrue(loose.transform.parent == null);

            ScriptHelpers.DestroyChildren(root.transform);
            Frames(1);
            Assert.AreEqual(0, root.transform.childCount);
        }

        [Test]
        public void SoundsWithoutAClipAddNothing()
        {
            GameObject go = Make("Quiet");
            ScriptHelpers.PlayOneShot(go, null);
            ScriptHelpers.PlayLooped(go, null);
            Assert.IsTrue(go.GetComponent<AudioSource>() == null);
        }

        [Test]
        public void TracesAreCapturedInsideScopesAndFlushedByTheOutermost()
        {
            bool debug = ScriptHelpers.debugBuild;
            ScriptHelpers.debugBuild = true;
            ScriptHelpers.traceCapture = true;
            Native.BeginLogCapture();
            string log;
            try
            {
                ScriptHelpers.Trace("outside {0}", 1);
                Assert.AreEqual(0, ScriptHelpers.TraceLineCount);
                using (new TraceScope())
                {
                    using (new TraceScope())
                        ScriptHelpers.Trace("inner {0}", 2);
                    Assert.AreEqual(1, ScriptHelpers.TraceLineCount, "not flushed by the inner scope");
                    ScriptHelpers.Indent();
                    ScriptHelpers.Trace("indented");
                    ScriptHelpers.Unindent();
                }
                Assert.AreEqual(0, ScriptHelpers.TraceLineCount);
                ScriptHelpers.Log((object)"a stored name with { and }");
            }
            finally
            {
                ScriptHelpers.traceCapture = false;
                ScriptHelpers.debugBuild = debug;
                log = Native.TakeLog();
            }
            StringAssert.Contains("inner 2\n    indented", log);
            StringAssert.DoesNotContain("outside", log);
            StringAssert.Contains("a stored name with { and }", log, "the text is written as it is");
            Assert.IsTrue(ScriptHelpers.IsCalledFrom("TracesAreCaptured"));
        }

        [Test]
        public void HierarchySearchesGoPreOrderAndSkipTheObjectItself()
        {
            GameObject root = Make("R");
            GameObject[] children = { Make("C1"), Make("C2") };
            GameObject[] grand = { Make("G1"), Make("G2") };
            for (int i = 0; i < 2; ++i)
            {
                children[i].transform.parent = root.transform;
                grand[i].transform.parent = children[i].transform;
            }
            foreach (GameObject go in new[] { root, children[0], grand[0], children[1], grand[1] })
                go.AddComponent<EmptyBehaviour>();
            EmptyBehaviour[] all = HierarchySearch.GetAllInChildren<EmptyBehaviour>(root);
            string[] names = Array.ConvertAll(all, e => e.name);
            Assert.AreEqual(new[] { "R", "C1", "G1", "C2", "G2" }, names);
            GameObject lonely = Make("Lonely");
            lonely.AddComponent<EmptyBehaviour>();
            Assert.IsNull(HierarchySearch.FindInParents<EmptyBehaviour>(lonely), "the object itself is not examined");
            Assert.IsTrue(HierarchySearch.FindInParents<EmptyBehaviour>(grand[1]) == all[3]);
            Assert.IsTrue(HierarchySearch.FindTopmostInParents<EmptyBehaviour>(grand[1]) == all[0]);
        }

        [Test]
        public void XmlTextRoundTripsAndEndsAtTheLastCharacter()
        {
            XmlRecord record = new XmlRecord { name = "Zoë €", count = 3 };
            record.values.AddRange(new[] { 0.1f, 2.5f });
            string text = XmlText.Serialize(record);
            Assert.AreEqual('>', text[text.Length - 1], "nothing of the stream's spare capacity follows");
            XmlRecord back = XmlText.Deserialize<XmlRecord>(text);
            Assert.AreEqual(record.name, back.name);
            Assert.AreEqual(record.count, back.count);
            Assert.AreEqual(record.values.ToArray(), back.values.ToArray());
            Assert.Throws<InvalidOperationException>(() => XmlText.Deserialize<XmlRecord>("<nope"));
        }

        [Test]
        public void DumpsLogNestedListsAsTheyEnd()
        {
            Hashtable table = new Hashtable();
            table["list"] = new ArrayList { new Hashtable { { "k", 1 } } };
            Native.BeginLogCapture();
            string log;
            try
            {
                DebugDump.Dump(table);
                DebugDump.Dump(42);
            }
            finally
            {
                log = Native.TakeLog();
            }
            string[] lines = log.Split(new[] { "\n" }, StringSplitOptions.None);
            int entries = 0;
            foreach (string line in lines)
                if (line.Contains("list:"))
                    ++entries;
            Assert.AreEqual(2, entries, log);
            StringAssert.Contains(DebugDump.Unsupported, log);
            Assert.Throws<InvalidCastException>(() => DebugDump.DumpList(new ArrayList { 3 }));
        }

        static void Connect(object source, BroadcastListener listener) { Broadcaster.Connect(source, listener); }

        [Test]
        public void BroadcasterReachesLiveListenersOnly()
        {
            object a = new object(), other = new object();
            BroadcastListener b = new BroadcastListener();
            Broadcaster.Connect(a, b);
            Broadcaster.Send(a, "WithSource");
            Assert.AreSame(a, b.received[0]);
            Broadcaster.Send(a, "WithoutArgument");
            Assert.AreEqual("none", b.received[1]);
            Broadcaster.Send(b, "WithSource");
            Assert.AreEqual(2, b.received.Count, "a listener sends nothing");
            Broadcaster.Connect(a, b);
            Broadcaster.Connect(other, b);
            b.received.Clear();
            Broadcaster.Send(a, "WithSource");
            Assert.AreEqual(2, b.received.Count, "connected twice, called twice");
            Broadcaster.Disconnect(a, b);
            b.received.Clear();
            Broadcaster.Send(a, "WithSource");
            Assert.AreEqual(1, b.received.Count);
            Broadcaster.Send(a, "NoSuchMethod");
            Broadcaster.Disconnect(a, new BroadcastListener());

            // A failing listener ends the send there and the failure reaches the sender.
            object failingSource = new object();
            BroadcastListener first = new BroadcastListener(), second = new BroadcastListener();
            Broadcaster.Connect(failingSource, first);
            Broadcaster.Connect(failingSource, second);
            TargetInvocationException failure = Assert.Throws<TargetInvocationException>(() => Broadcaster.Send(failingSource, "Failing"));
            Assert.AreEqual("listener failed", failure.InnerException.Message);
            Assert.Throws<TargetParameterCountException>(() => Broadcaster.Send(failingSource, "TwoArguments"));
            Assert.AreEqual(0, first.received.Count + second.received.Count);
            Broadcaster.Disconnect(failingSource, first);
            Broadcaster.Disconnect(failingSource, second);

            int before = Broadcaster.Count;
            for (int i = 0; i < 10; ++i)
                Connect(a, new BroadcastListener());
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
            Broadcaster.Send(a, "WithSource");
            // The collector scans the stack conservatively and may keep one alive.
            Assert.LessOrEqual(Broadcaster.Count, before + 1, "reclaimed listeners leave at the next operation");
            Assert.AreEqual(1, b.received.Count - 1, "the live listener still hears");
            GC.KeepAlive(a);
            GC.KeepAlive(other);
        }

        [Test]
        public void ATimeStampIsStoredAsItsOffsetFromTheSave()
        {
            float saved = Time.time;
            Timed stamp = new Timed { due = saved + 5f, plain = saved };
            byte[] data = VireoSerializer.Serialize(stamp);
            Frames(60);
            float now = Time.time;
            Timed back = VireoSerializer.Deserialize<Timed>(data);
            Assert.AreEqual((float)((double)now + (float)((double)(saved + 5f) - saved)), back.due);
            Assert.AreEqual(saved, back.plain);
            TimeOffsetConverter converter = new TimeOffsetConverter();
            Assert.AreEqual(0f, converter.ConvertOut(Time.time));
            Assert.Throws<InvalidCastException>(() => converter.ConvertOut(1.0));
        }
    }

    [TestFixture]
    public class UtilityIdentityTests : UtilityFrameFixture
    {
        static void NoManagers()
        {
            foreach (Object found in Object.FindObjectsOfType(typeof(SaveGameManager)))
                Object.DestroyImmediate(((SaveGameManager)found).gameObject);
        }

        SaveGameManager Manager(string name)
        {
            return Make(name).AddComponent<SaveGameManager>();
        }

        [Test]
        public void TheNewestManagerWinsAndWaitingActionsRunInOrder()
        {
            NoManagers();
            List<int> ran = new List<int>();
            SaveGameManager.RunWhenReady(() => ran.Add(1));
            SaveGameManager.RunWhenReady(() => ran.Add(2));
            Assert.AreEqual(0, ran.Count);
            SaveGameManager first = Manager("First");
            Assert.AreEqual(new[] { 1, 2 }, ran.ToArray());
            SaveGameManager.RunWhenReady(() => ran.Add(3));
            Assert.AreEqual(3, ran.Count, "a ready manager runs it at once");
            SaveGameManager second = Manager("Second");
            Frames(1);
            Assert.IsTrue(first == null, "the first manager's object is destroyed");
            Assert.IsTrue(SaveGameManager.Current == second);
        }

        [Test]
        public void IdentifiersAreHandedOutOnceAndMovedByBinding()
        {
            NoManagers();
            SaveGameManager manager = Manager("Manager");
            GameObject a = Make("A"), b = Make("B");
            string id = SaveGameManager.IdOf(a);
            Assert.AreEqual(36, id.Length);
            Assert.AreEqual(id.ToLowerInvariant(), id);
            Assert.AreEqual(id, SaveGameManager.IdOf(a));
            Assert.AreEqual(string.Empty, SaveGameManager.IdOf(null));
            Assert.IsTrue(manager.ObjectWithId(id) == a);
            manager.BindId(b, id);
            Assert.IsTrue(manager.ObjectWithId(id) == b, "the identifier moved");
            Object.DestroyImmediate(b);
            Assert.IsNull(manager.ObjectWithId(id));
            Assert.IsNull(manager.ObjectWithId(id), "and is forgotten");
        }

        [Test]
        public void IdentifierComponentsKeepOnePerObjectAndRegisterInactiveChildren()
        {
            NoManagers();
            Manager("Manager");
            GameObject parent = Make("Parent");
            GameObject hidden = Make("Hidden");
            hidden.transform.parent = parent.transform;
            hidden.SetActive(false);
            UniqueIdentifier inactive = hidden.AddComponent<UniqueIdentifier>();
            Assert.AreEqual(string.Empty, inactive.ObjectIdText, "an inactive object does not wake");
            parent.AddComponent<UniqueIdentifier>();
            Assert.AreEqual(SaveGameManager.IdOf(hidden), inactive.ObjectIdText);
            Assert.IsTrue(UniqueIdentifier.LiveIdentifiers.Contains(inactive));
            hidden.SetActive(true);
            Assert.AreEqual(1, UniqueIdentifier.LiveIdentifiers.FindAll(i => ReferenceEquals(i, inactive)).Count, "listed once when it wakes");

            GameObject twins = Make("Twins");
            UniqueIdentifier firstTwin = twins.AddComponent<UniqueIdentifier>();
            UniqueIdentifier secondTwin = twins.AddComponent<UniqueIdentifier>();
            Assert.IsTrue(firstTwin == null, "the waking one destroys the other");
            Assert.IsTrue(secondTwin != null);
            Assert.AreEqual(1, twins.GetComponents<UniqueIdentifier>().Length);

            GameObject stored = Make("Stored");
            stored.AddComponent<UniqueIdentifier>();
            stored.AddComponent<StoreInformation>();
            Assert.AreEqual(1, stored.GetComponents<UniqueIdentifier>().Length);
            Assert.IsInstanceOf<StoreInformation>(stored.GetComponent<UniqueIdentifier>());

            GameObject prefab = Make("Prefabbed");
            PrefabOrigin origin = prefab.AddComponent<PrefabOrigin>();
            prefab.AddComponent<UniqueIdentifier>();
            PrefabOrigin again = prefab.AddComponent<PrefabOrigin>();
            Assert.IsTrue(origin == null);
            Assert.AreEqual(1, prefab.GetComponents<UniqueIdentifier>().Length, "a prefab instance keeps one identity");
            Assert.IsTrue(again.Awakened);

            UniqueIdentifier.LiveIdentifiers = UniqueIdentifier.LiveIdentifiers;
            Assert.IsFalse(UniqueIdentifier.LiveIdentifiers.Contains(firstTwin));
        }

        [Test]
        public void ExtendedInformationAndTheRunnerEnsureTheirIdentity()
        {
            NoManagers();
            Manager("Manager");
            GameObject extended = Make("Extended");
            extended.AddComponent<UniqueIdentifier>();
            extended.AddComponent<ExtendedStoreInformation>();
            Assert.AreEqual(1, extended.GetComponents<UniqueIdentifier>().Length, "the plain identifier goes");
            Assert.IsTrue(extended.GetComponent<SaveNotifyMarker>() != null, "its companion is added");
            extended.AddComponent<UniqueIdentifier>();
            Assert.AreEqual(2, extended.GetComponents<UniqueIdentifier>().Length, "a plain identifier keeps a derived one");

            GameObject root = Make("Tree");
            GameObject marked = Make("Marked"), identified = Make("Identified"), hidden = Make("Hidden Marked");
            foreach (GameObject child in new[] { marked, identified, hidden })
            {
                child.transform.parent = root.transform;
                child.AddComponent<ForceStoreMarker>();
            }
            UniqueIdentifier own = identified.AddComponent<UniqueIdentifier>();
            hidden.SetActive(false);
            ExtendedStoreInformation.AddIdentifiersToTree(root);
            Assert.AreEqual(typeof(StoreInformation), marked.GetComponent<UniqueIdentifier>().GetType());
            Assert.IsTrue(hidden.GetComponent<StoreInformation>() != null, "inactive objects too");
            Assert.IsTrue(identified.GetComponent<UniqueIdentifier>() == own, "an object with an identifier keeps it");
            Assert.AreEqual(1, identified.GetComponents<UniqueIdentifier>().Length);
            Assert.IsTrue(root.GetComponent<UniqueIdentifier>() == null);

            GameObject hosted = Make("Hosted");
            string id = hosted.AddComponent<UniqueIdentifier>().ObjectId;
            RoutineRunner runner = hosted.AddComponent<RoutineRunner>();
            runner.EnsureIdentifier();
            UniqueIdentifier[] after = hosted.GetComponents<UniqueIdentifier>();
            Assert.AreEqual(1, after.Length);
            Assert.AreEqual(typeof(StoreInformation), after[0].GetType(), "the plain identifier is replaced");
            Assert.AreEqual(id, after[0].ObjectId, "under the same identifier");
            runner.EnsureIdentifier();
            Assert.IsTrue(hosted.GetComponent<UniqueIdentifier>() == after[0], "once it is there nothing changes");
        }

        [Test]
        public void IdsKindsAndFindingByName()
        {
            NoManagers();
            Manager("Manager");
            GameObject go = Make("Named Thing");
            go.SetActive(false);
            UniqueIdentifier identifier = go.AddComponent<UniqueIdentifier>();
            string id = identifier.ObjectId;
            Assert.AreEqual(36, id.Length, "read before any registration assigns it");
            Assert.AreEqual(id, identifier.ObjectId);
            go.SetActive(true);
            string kind = identifier.KindId;
            identifier.KindId = "";
            Assert.AreNotEqual(kind, identifier.KindId);
            Assert.AreEqual(36, identifier.KindId.Length);
            Assert.IsTrue(UniqueIdentifier.FindByIdOrName(id) == go);
            GameObject plain = Make("Only A Name");
            Assert.IsTrue(UniqueIdentifier.FindByIdOrName("Only A Name") == plain);
            Assert.IsNull(UniqueIdentifier.FindByIdOrName("Nobody"));
            identifier.ObjectId = "chosen";
            Assert.IsTrue(UniqueIdentifier.FindByIdOrName("chosen") == go);
            Assert.AreEqual("chosen", ScriptHelpers.GetId(go));
        }

        [Test]
        public void SameNamedMaterialsAreToldApartByTheirPosition()
        {
            NoManagers();
            SaveGameManager manager = Manager("Manager");
            Shader shader = Native.AddShader("Shader \"Managed/Locator\" { SubShader { Pass { Color (1,1,1,1) } } }");
            Material first = new Material(shader) { name = "Twin Material" };
            Material second = new Material(shader) { name = "Twin Material" };
            AssetLocator one = manager.AssetIdOf(first), two = manager.AssetIdOf(second);
            Assert.AreEqual(new[] { 0, 1 }, new[] { Math.Min(one.Position, two.Position), Math.Max(one.Position, two.Position) });
            Assert.AreEqual("VireoEngine.Material", two.TypeName);
            Assert.AreEqual("Twin Material", two.AssetName);
            Material back = (Material)manager.AssetForId(two);
            Assert.IsTrue(back == second);
            Assert.AreEqual(-1, manager.AssetIdOf(null).Position);
            Assert.IsNull(manager.AssetForId(manager.AssetIdOf(null)));
            Assert.IsNull(manager.AssetForId(new AssetLocator { AssetName = "Twin Material", TypeName = "System.IO.File", Position = 0 }));
            Assert.IsNull(manager.AssetForId(new AssetLocator { AssetName = "Twin Material", TypeName = two.TypeName, Position = 5 }));
            // A material made after the first look-up is found by rebuilding the lists once.
            Material third = new Material(shader) { name = "Twin Material" };
            AssetLocator late = manager.AssetIdOf(third);
            Assert.GreaterOrEqual(late.Position, 0);
            Assert.IsTrue(manager.AssetForId(late) == third);
            Object.DestroyImmediate(first);
            AssetLocator afterDestroy = manager.AssetIdOf(third);
            Assert.IsTrue(manager.AssetForId(afterDestroy) == third, "destroyed entries leave the lists");
            Assert.IsTrue(manager.AssetForId(manager.AssetIdOf(second)) == second);
            Object.DestroyImmediate(second);
            Object.DestroyImmediate(third);
        }
    }
}
