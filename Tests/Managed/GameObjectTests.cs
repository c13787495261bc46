using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Scripts the tests attach. Calls records what they received, in order.
    public class Recorder : MonoBehaviour
    {
        public static List<string> Calls = new List<string>();
        public float received;

        void Take(float value)
        {
            received = value;
            Calls.Add(name + ":" + value);
        }

        void Ping()
        {
            Calls.Add(name);
        }
    }

    public class DerivedRecorder : Recorder
    {
    }

    public class Destroyer : MonoBehaviour
    {
        void Ping()
        {
            Recorder.Calls.Add("destroyer");
            Object.DestroyImmediate(gameObject);
        }
    }

    [RequireComponent(typeof(Recorder))]
    public class NeedsRecorder : MonoBehaviour
    {
    }

    [RequireComponent(typeof(Recorder))]
    public class NeedsRecorderToo : NeedsRecorder
    {
    }

    [RequireComponent(typeof(Destroyer))]
    [RequireComponent(typeof(DerivedRecorder))]
    public class NeedsTwo : MonoBehaviour
    {
    }

    [TestFixture]
    public class GameObjectTests
    {
        List<GameObject> created = new List<GameObject>();

        GameObject Make(string name, params Type[] components)
        {
            GameObject go = new GameObject(name, components);
            created.Add(go);
            return go;
        }

        [SetUp]
        public void ClearCalls()
        {
            Recorder.Calls.Clear();
        }

        [TearDown]
        public void DestroyCreated()
        {
            foreach (GameObject go in created)
                if (go != null)
                    Object.DestroyImmediate(go);
            created.Clear();
        }

        [Test]
        public void CreatePrimitiveMakesTheShapeWithItsColliderOrNothing()
        {
            GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
            created.Add(cube);
            Assert.AreEqual("Cube", cube.name);
            Assert.IsNotNull(cube.transform);
            Assert.IsNotNull(cube.GetComponent<MeshFilter>());
            Assert.IsNotNull(cube.GetComponent<MeshRenderer>());
            Assert.IsNotNull(cube.GetComponent<BoxCollider>());
            GameObject capsule = GameObject.CreatePrimitive(PrimitiveType.Capsule);
            created.Add(capsule);
            Assert.AreEqual(2.0f, capsule.GetComponent<CapsuleCollider>().height);
            Assert.IsNull(GameObject.CreatePrimitive((PrimitiveType)6));
        }

        [Test]
        public void ANewGameObjectHasTheDefaultNameAndOnlyATransform()
        {
            GameObject go = new GameObject();
            created.Add(go);
            Assert.AreEqual("New Game Object", go.name);
            Component[] all = go.GetComponents(typeof(Component));
            Assert.AreEqual(1, all.Length);
            Assert.IsTrue(all[0] is Transform);
            Assert.AreSame(go.transform, all[0]);
            Assert.AreSame(go, go.transform.gameObject);
            Assert.AreSame(go, go.gameObject);
        }

        [Test]
        public void TheConstructorAddsTheTypesInOrder()
        {
            GameObject go = Make("Two", typeof(Recorder), typeof(Destroyer));
            Component[] all = go.GetComponents(typeof(Component));
            Assert.AreEqual(3, all.Length);
            Assert.IsTrue(all[1] is Recorder);
            Assert.IsTrue(all[2] is Destroyer);
        }

        [Test]
        public void GetComponentMatchesScriptBaseClassesButNotSubclasses()
        {
            GameObject derived = Make("Derived", typeof(DerivedRecorder));
            GameObject plain = Make("Plain", typeof(Recorder));
            Assert.IsTrue(derived.GetComponent<Recorder>() is DerivedRecorder);
            Assert.IsNotNull(derived.GetComponent<MonoBehaviour>());
            Assert.IsNull(plain.GetComponent<DerivedRecorder>());
            Assert.IsNull(plain.GetComponent(typeof(Destroyer)));
            // Engine types: Component matches the transform by derivation.
            Assert.IsTrue(plain.GetComponent(typeof(Component)) is Transform);
            Assert.IsTrue(plain.GetComponent<Transform>() is Transform);
            Assert.IsNull(plain.GetComponent<Camera>());
            Assert.IsNull(plain.GetComponent((Type)null));
        }

        [Test]
        public void GetComponentByNameTriesEngineClassesThenScripts()
        {
            GameObject go = Make("Named", typeof(DerivedRecorder));
            Assert.IsTrue(go.GetComponent("Transform") is Transform);
            Assert.IsTrue(go.GetComponent("Recorder") is DerivedRecorder);
            Assert.IsNull(go.GetComponent("NoSuchThing"));
        }

        [Test]
        public void TypedArraysHaveTheSearchedElementType()
        {
            GameObject go = Make("Arrays", typeof(Recorder), typeof(DerivedRecorder));
            Component[] untyped = go.GetComponents(typeof(Recorder));
            Assert.AreEqual(typeof(Component[]), untyped.GetType());
            Assert.AreEqual(2, untyped.Length);
            Recorder[] typed = go.GetComponents<Recorder>();
            Assert.AreEqual(typeof(Recorder[]), typed.GetType());
            Assert.AreEqual(2, typed.Length);
            Assert.AreEqual(typeof(Recorder[]), go.transform.GetComponents<Recorder>().GetType());
            Assert.AreEqual(0, go.GetComponents<Destroyer>().Length);
        }

        [Test]
        public void ChildrenSearchesSkipInactiveSubtreesUnlessAsked()
        {
            GameObject parent = Make("Parent", typeof(Recorder));
            GameObject child = Make("Child", typeof(Recorder));
            GameObject grandchild = Make("Grandchild", typeof(Recorder));
            child.transform.parent = parent.transform;
            grandchild.transform.parent = child.transform;
            Assert.AreEqual(3, parent.GetComponentsInChildren<Recorder>().Length);
            child.SetActive(false);
            Assert.IsFalse(grandchild.activeInHierarchy);
            Assert.IsTrue(grandchild.activeSelf);
            Assert.AreEqual(1, parent.GetComponentsInChildren<Recorder>().Length);
            Assert.AreEqual(3, parent.GetComponentsInChildren<Recorder>(true).Length);
            Assert.AreSame(parent.GetComponent<Recorder>(), parent.GetComponentInChildren<Recorder>());
            Assert.IsNull(parent.GetComponentInChildren<Destroyer>());
        }

        [Test]
        public void SendMessageConvertsAnIntArgumentToAFloatParameter()
        {
            GameObject go = Make("Receiver", typeof(Recorder));
            go.SendMessage("Take", 3);
            Assert.AreEqual(3.0f, go.GetComponent<Recorder>().received);
            go.GetComponent<Recorder>().SendMessage("Take", 2.5f, SendMessageOptions.DontRequireReceiver);
            Assert.AreEqual(2.5f, go.GetComponent<Recorder>().received);
        }

        [Test]
        public void AMessageWithoutReceiverIsDroppedSilentlyWhateverTheOptions()
        {
            GameObject go = Make("Nobody", typeof(Recorder));
            Native.BeginLogCapture();
            go.SendMessage("NoSuchMethod");
            go.SendMessage("NoSuchMethod", SendMessageOptions.RequireReceiver);
            go.SendMessage("NoSuchMethod", 1, SendMessageOptions.DontRequireReceiver);
            go.BroadcastMessage("NoSuchMethod");
            go.SendMessageUpwards("NoSuchMethod");
            Assert.AreEqual("", Native.TakeLog());
        }

        [Test]
        public void AReceiverThatDestroysItsGameObjectEndsTheDelivery()
        {
            GameObject go = Make("Doomed", typeof(Destroyer), typeof(Recorder));
            go.SendMessage("Ping");
            Assert.AreEqual(new[] { "destroyer" }, Recorder.Calls.ToArray());
            Assert.IsTrue(go == null);
        }

        [Test]
        public void BroadcastReachesTheParentFirstAndUpwardsClimbs()
        {
            GameObject parent = Make("Parent", typeof(Recorder));
            GameObject a = Make("A", typeof(Recorder));
            GameObject b = Make("B", typeof(Recorder));
            GameObject a1 = Make("A1", typeof(Recorder));
            a.transform.parent = parent.transform;
            b.transform.parent = parent.transform;
            a1.transform.parent = a.transform;
            parent.BroadcastMessage("Ping");
            Assert.AreEqual(new[] { "Parent", "A", "A1", "B" }, Recorder.Calls.ToArray());
            Recorder.Calls.Clear();
            a1.SendMessageUpwards("Ping");
            Assert.AreEqual(new[] { "A1", "A", "Parent" }, Recorder.Calls.ToArray());
            Recorder.Calls.Clear();
            a.SetActive(false);
            parent.BroadcastMessage("Ping");
            Assert.AreEqual(new[] { "Parent", "B" }, Recorder.Calls.ToArray());
        }

        [Test]
        public void RequiredComponentsAreAddedFirstAndCannotBeRemoved()
        {
            GameObject go = Make("Needs", typeof(NeedsRecorder));
            Component[] all = go.GetComponents(typeof(Component));
            Assert.AreEqual(3, all.Length);
            Assert.IsTrue(all[1] is Recorder);
            Assert.IsTrue(all[2] is NeedsRecorder);
            Native.BeginLogCapture();
            Object.DestroyImmediate(go.GetComponent<Recorder>());
            string log = Native.TakeLog();
            Assert.IsTrue(go.GetComponent<Recorder>() != null, "the required component stays");
            StringAssert.Contains("NeedsRecorder", log);

            // Already present (a subclass counts): nothing extra.
            GameObject has = Make("Has", typeof(DerivedRecorder));
            has.AddComponent<NeedsRecorder>();
            Assert.AreEqual(1, has.GetComponents<Recorder>().Length);
        }

        [Test]
        public void RequirementsFollowTheAttributeRules()
        {
            Type helper = typeof(MonoBehaviour).Assembly.GetType("VireoEngine.AttributeHelperEngine");
            System.Reflection.MethodInfo get = helper.GetMethod("GetRequiredComponents",
                System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic);
            Type[] single = (Type[])get.Invoke(null, new object[] { typeof(NeedsRecorder) });
            Assert.AreEqual(new Type[] { typeof(Recorder), null, null }, single);
            Type[] inherited = (Type[])get.Invoke(null, new object[] { typeof(NeedsRecorderToo) });
            Assert.AreEqual(new Type[] { typeof(Recorder), typeof(Recorder) }, inherited);
            Type[] two = (Type[])get.Invoke(null, new object[] { typeof(NeedsTwo) });
            Assert.AreEqual(2, two.Length);
            CollectionAssert.AreEquivalent(new Type[] { typeof(Destroyer), typeof(DerivedRecorder) }, two);
            Assert.IsNull(get.Invoke(null, new object[] { typeof(Recorder) }));
        }

        [Test]
        public void TagsByNameAndTheirErrors()
        {
            Native.RegisterTag(20000, "Tower");
            GameObject go = Make("Tagged");
            go.tag = "Tower";
            Assert.AreEqual("Tower", go.tag);
            Assert.AreEqual("Tower", go.transform.tag);
            Assert.IsTrue(go.CompareTag("Tower"));
            VireoException e = Assert.Throws<VireoException>(() => go.tag = "No Such Tag");
            Assert.AreEqual("Tag: No Such Tag is not defined!", e.Message);
            e = Assert.Throws<VireoException>(() => go.CompareTag("No Such Tag"));
            Assert.AreEqual("Tag: No Such Tag is not defined!", e.Message);
            Assert.AreEqual("Tower", go.tag, "unchanged after the refusal");
            Assert.AreSame(go, GameObject.FindWithTag("Tower"));
            Assert.AreEqual(new[] { go }, GameObject.FindGameObjectsWithTag("Tower"));

            Native.RegisterTag(20001, "Unused");
            Assert.AreEqual(0, GameObject.FindGameObjectsWithTag("Unused").Length);
            Assert.IsNull(GameObject.FindWithTag("Unused"));
            Assert.Throws<VireoException>(() => GameObject.FindWithTag("No Such Tag"));
        }

        [Test]
        public void FindWalksPathsOfActiveObjects()
        {
            GameObject root = Make("FindRoot");
            GameObject child = Make("FindChild");
            child.transform.parent = root.transform;
            Assert.AreSame(child, GameObject.Find("FindRoot/FindChild"));
            Assert.AreSame(root, GameObject.Find("/FindRoot"));
            Assert.IsNull(GameObject.Find("/FindChild"));
            Assert.IsNull(GameObject.Find(""));
            child.SetActive(false);
            Assert.IsNull(GameObject.Find("FindRoot/FindChild"));
        }

        [Test]
        public void StaticFlagsReadFalseAndDestroyedObjectsThrow()
        {
            GameObject go = Make("Static");
            go.isStatic = true;
            Assert.IsFalse(go.isStatic);
            Assert.IsFalse(go.isStaticBatchable);
            go.layer = 8;
            Assert.AreEqual(8, go.layer);
            Transform t = go.transform;
            Object.DestroyImmediate(go);
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => { int l = go.layer; });
            Assert.AreEqual("", e.Message);
            Assert.Throws<NullReferenceException>(() => { Vector3 p = t.position; });
        }
    }

    [TestFixture]
    public class TransformTests
    {
        List<GameObject> created = new List<GameObject>();

        Transform Make(string name)
        {
            GameObject go = new GameObject(name);
            created.Add(go);
            return go.transform;
        }

        [TearDown]
        public void DestroyCreated()
        {
            foreach (GameObject go in created)
                if (go != null)
                    Object.DestroyImmediate(go);
            created.Clear();
        }

        [Test]
        public void ParentingKeepsTheWorldPose()
        {
            Transform parent = Make("P");
            Transform child = Make("C");
            parent.position = new Vector3(10, 0, 0);
            child.position = new Vector3(1, 2, 3);
            child.parent = parent;
            Assert.IsTrue(child.localPosition == new Vector3(-9, 2, 3));
            Assert.IsTrue(child.position == new Vector3(1, 2, 3));
            Assert.AreSame(parent, child.root);
            Assert.AreSame(parent, child.parent);
            Assert.IsTrue(child.IsChildOf(parent));
            Assert.IsTrue(child.IsChildOf(child));
            Assert.IsFalse(parent.IsChildOf(child));
            child.parent = null;
            Assert.IsNull(child.parent);
            Assert.IsTrue(child.position == new Vector3(1, 2, 3));
            Assert.Throws<NullReferenceException>(() => child.IsChildOf(null));
        }

        [Test]
        public void GetChildChecksTheIndexAndTheEnumeratorRereadsTheCount()
        {
            Transform parent = Make("P");
            Transform[] children = { Make("C0"), Make("C1"), Make("C2") };
            foreach (Transform c in children)
                c.parent = parent;
            Assert.AreEqual(3, parent.childCount);
            Assert.AreSame(children[2], parent.GetChild(2));
            VireoException e = Assert.Throws<VireoException>(() => parent.GetChild(3));
            Assert.AreEqual("Transform child out of bounds", e.Message);
            Assert.Throws<VireoException>(() => parent.GetChild(-1));
            Assert.AreSame(children[1], parent.Find("C1"));
            Assert.IsNull(parent.Find("C9"));

            int visited = 0;
            foreach (Transform c in parent)
            {
                visited++;
                c.parent = null;
            }
            // Index 0 takes C0, then index 1 is already past the two that remain... by one.
            Assert.AreEqual(2, visited);
            parent.DetachChildren();
            Assert.AreEqual(0, parent.childCount);
        }

        [Test]
        public void TranslateAndRotateSpaces()
        {
            Transform t = Make("T");
            t.rotation = Quaternion.Euler(0, 90, 0);
            t.Translate(new Vector3(0, 0, 1), Space.World);
            Assert.IsTrue(t.position == new Vector3(0, 0, 1));
            t.Translate(new Vector3(0, 0, 1));
            Assert.IsTrue(t.position == new Vector3(1, 0, 1));
            t.Translate(new Vector3(0, 0, 1), (Space)2);
            Assert.IsTrue(t.position == new Vector3(2, 0, 1));
            Transform other = Make("Other");
            t.Translate(new Vector3(0, 0, 1), other);
            Assert.IsTrue(t.position == new Vector3(2, 0, 2));

            Transform a = Make("A");
            Transform b = Make("B");
            a.Rotate(Vector3.up, 180, Space.World);
            b.RotateAround(Vector3.up, 3.1415927f);
            Assert.IsTrue(a.rotation == b.rotation);
            Assert.AreEqual(180f, a.eulerAngles.y, 1e-3);

            Transform zero = Make("Zero");
            zero.RotateAroundLocal(Vector3.zero, 1);
            zero.RotateAround(Vector3.zero, 1);
            Assert.IsTrue(zero.rotation.Equals(Quaternion.identity));
        }

        [Test]
        public void LookAtAndDirections()
        {
            Transform t = Make("Looker");
            t.LookAt(new Vector3(5, 0, 0));
            Assert.IsTrue(t.forward == Vector3.right);
            Quaternion before = t.rotation;
            t.LookAt(t.position);
            Assert.IsTrue(t.rotation.Equals(before), "a degenerate direction leaves the rotation");
            t.LookAt(new Vector3(0, 7, 0));
            Assert.IsTrue(t.forward == Vector3.up);
            Assert.IsTrue(t.TransformDirection(Vector3.forward) == Vector3.up);
            Assert.IsTrue(t.InverseTransformDirection(Vector3.up) == Vector3.forward);
            t.position = new Vector3(1, 1, 1);
            t.localScale = new Vector3(2, 2, 2);
            Assert.IsTrue(t.TransformPoint(Vector3.forward) == new Vector3(1, 3, 1));
            Assert.IsTrue(t.InverseTransformPoint(new Vector3(1, 3, 1)) == Vector3.forward);
            Assert.IsTrue(t.lossyScale == new Vector3(2, 2, 2));
            Assert.IsTrue(t.localToWorldMatrix * t.worldToLocalMatrix == Matrix4x4.identity);
        }

        [Test]
        public void HasChangedIsSetByChangesOfTheTransformOrAnAncestor()
        {
            Transform parent = Make("P");
            Transform child = Make("C");
            child.parent = parent;
            child.hasChanged = false;
            Assert.IsFalse(child.hasChanged);
            parent.position = new Vector3(0, 1, 0);
            Assert.IsTrue(child.hasChanged);
            child.hasChanged = false;
            child.localScale = new Vector3(3, 3, 3);
            Assert.IsTrue(child.hasChanged);
        }
    }
}

namespace VireoEngineTests
{
    public class Settings : ScriptableObject
    {
        public int level = 3;
    }

    [TestFixture]
    public class ScriptableObjectTests
    {
        [SetUp]
        public void RegisterTheScript()
        {
            Native.RegisterScript(typeof(Settings));
        }

        [Test]
        public void CreateInstanceBindsANativeScriptObject()
        {
            Settings settings = ScriptableObject.CreateInstance<Settings>();
            Assert.IsNotNull(settings);
            Assert.IsTrue(settings != null, "bound to a live native object");
            Assert.AreEqual(3, settings.level);
            Assert.IsNull(ScriptableObject.CreateInstance(null));
            Object.DestroyImmediate(settings);
        }

        [Test]
        public void NewLogsTheWarningAndStillBinds()
        {
            Native.BeginLogCapture();
            Settings made = new Settings();
            StringAssert.Contains("VireoEngineTests.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings.", Native.TakeLog());
            Assert.IsTrue(made != null);
            Object.DestroyImmediate(made);
        }

        [Test]
        public void FindObjectsOfTypeFindsScriptObjectsThoughTheyHaveNoGameObject()
        {
            // Other tests may have left script objects of their own behind.
            int before = Object.FindObjectsOfType(typeof(Settings)).Length;
            Settings first = ScriptableObject.CreateInstance<Settings>();
            Settings second = ScriptableObject.CreateInstance<Settings>();
            Object[] found = Object.FindObjectsOfType(typeof(Settings));
            Assert.IsInstanceOf<Settings[]>(found);
            Assert.AreEqual(before + 2, found.Length);
            Assert.Contains(first, found);
            Assert.Contains(second, found);
            for (int i = 1; i < found.Length; i++)
                Assert.Less(found[i - 1].GetInstanceID(), found[i].GetInstanceID(), "in instance-ID order");
            Assert.Contains(first, Object.FindObjectsOfType(typeof(ScriptableObject)));
            Assert.IsNotNull(Object.FindObjectOfType(typeof(Settings)));
            Object.DestroyImmediate(first);
            found = Object.FindObjectsOfType(typeof(Settings));
            Assert.AreEqual(before + 1, found.Length);
            Assert.AreEqual(-1, Array.IndexOf(found, first));
            Assert.Contains(second, found);
            Object.DestroyImmediate(second);
            Assert.AreEqual(before, Object.FindObjectsOfType(typeof(Settings)).Length);
        }
    }

    [TestFixture]
    public class ComponentAccessorTests
    {
        [Test]
        public void AccessorsFindTheFirstComponentOfTheirClass()
        {
            GameObject go = new GameObject("accessors");
            Assert.IsNull(go.animation);
            Assert.IsNull(go.transform.collider);
            Animation animation = go.AddComponent<Animation>();
            BoxCollider box = go.AddComponent<BoxCollider>();
            Assert.AreSame(animation, go.animation);
            Assert.AreSame(animation, go.transform.animation);
            Assert.AreSame(box, go.collider, "a derived class answers for its base");
            Assert.AreSame(box, go.transform.collider);
            Assert.IsNull(go.rigidbody);
            Assert.IsNull(go.light);
            Assert.IsNull(go.transform.particleSystem);
            Object.DestroyImmediate(go);
        }
    }
}
