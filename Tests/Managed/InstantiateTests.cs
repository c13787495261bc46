using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Records its wake-up calls and holds references the clone must remap or keep.
    public class Linker : MonoBehaviour
    {
        public static List<string> Calls = new List<string>();
        public Transform inside;
        public GameObject outside;
        public int count;
        public Transform[] parts;
        public List<GameObject> others;

        void Awake()
        {
            Calls.Add(name + ":Awake:" + transform.position.x);
        }

        void OnEnable()
        {
            Calls.Add(name + ":OnEnable");
        }
    }

    [TestFixture]
    public class InstantiateTests
    {
        List<Object> created = new List<Object>();

        GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            created.Add(go);
            return go;
        }

        [TearDown]
        public void DestroyCreated()
        {
            foreach (Object o in created)
                if (o != null)
                    Object.DestroyImmediate(o);
            created.Clear();
            Linker.Calls.Clear();
        }

        // Root -> Middle -> Leaf, a script on the root pointing at the leaf and at an outsider.
        GameObject MakePrefab(GameObject outsider)
        {
            GameObject root = Make("Root");
            GameObject middle = Make("Middle");
            GameObject leaf = Make("Leaf");
            middle.transform.parent = root.transform;
            leaf.transform.parent = middle.transform;
            leaf.transform.localPosition = new Vector3(0, 0, 5);
            Linker linker = root.AddComponent<Linker>();
            linker.inside = leaf.transform;
            linker.outside = outsider;
            linker.count = 7;
            linker.parts = new Transform[] { middle.transform, leaf.transform };
            linker.others = new List<GameObject> { outsider };
            Linker.Calls.Clear();
            return root;
        }

        [Test]
        public void TheCloneOfAHierarchyRefersToItsOwnChildrenAndKeepsOutsideReferences()
        {
            GameObject outsider = Make("Outsider");
            GameObject root = MakePrefab(outsider);
            GameObject clone = (GameObject)Object.Instantiate(root);
            created.Add(clone);

            Assert.AreEqual("Root(Clone)", clone.name);
            Transform middle = clone.transform.GetChild(0);
            Transform leaf = middle.GetChild(0);
            Assert.AreEqual("Middle", middle.name);
            Assert.AreEqual("Leaf", leaf.name);
            Assert.AreNotSame(root.transform.GetChild(0), middle);
            Assert.IsTrue(leaf.localPosition == new Vector3(0, 0, 5));
            Assert.IsNull(clone.transform.parent);

            Linker copy = clone.GetComponent<Linker>();
            Assert.AreNotSame(root.GetComponent<Linker>(), copy);
            Assert.AreSame(leaf, copy.inside);
            Assert.AreSame(outsider, copy.outside);
            Assert.AreEqual(7, copy.count);
            Assert.AreEqual(2, copy.parts.Length);
            Assert.AreSame(middle, copy.parts[0]);
            Assert.AreSame(leaf, copy.parts[1]);
            Assert.AreEqual(1, copy.others.Count);
            Assert.AreSame(outsider, copy.others[0]);
            Assert.AreEqual(new[] { "Root(Clone):Awake:0", "Root(Clone):OnEnable" }, Linker.Calls.ToArray());

            // The source is untouched.
            Assert.AreSame(root.transform.GetChild(0).GetChild(0), root.GetComponent<Linker>().inside);
            Assert.AreEqual(1, root.transform.childCount);
        }

        [Test]
        public void InstantiateAtAPosePlacesTheCloneBeforeItWakes()
        {
            GameObject root = MakePrefab(null);
            Linker clone = (Linker)Object.Instantiate(root.GetComponent<Linker>(), new Vector3(3, 0, 0), Quaternion.Euler(0, 90, 0));
            created.Add(clone.gameObject);
            Assert.AreEqual("Root(Clone)", clone.gameObject.name);
            Assert.IsTrue(clone.transform.position == new Vector3(3, 0, 0));
            Assert.IsTrue(clone.transform.rotation == Quaternion.Euler(0, 90, 0));
            Assert.AreEqual("Root(Clone):Awake:3", Linker.Calls[0]);
            // The leaf moved with it: 5 along the turned forward axis.
            Assert.IsTrue(clone.inside.position == new Vector3(8, 0, 0));
        }

        [Test]
        public void CloningACloneDoublesTheSuffixAndNullIsRefused()
        {
            GameObject root = MakePrefab(null);
            GameObject once = (GameObject)Object.Instantiate(root);
            created.Add(once);
            GameObject twice = (GameObject)Object.Instantiate(once);
            created.Add(twice);
            Assert.AreEqual("Root(Clone)(Clone)", twice.name);
            Assert.Throws<ArgumentException>(() => Object.Instantiate(null));
            Object.DestroyImmediate(root);
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => Object.Instantiate(root));
            Assert.AreEqual("", e.Message);
        }
    }
}
