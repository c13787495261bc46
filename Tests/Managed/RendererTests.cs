using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class RendererTests
    {
        const string kPlain = "Shader \"Managed/Plain\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } SubShader { Pass { Color [_Color] } } }";
        static Shader plain;
        readonly List<Object> made = new List<Object>();

        [SetUp]
        public void MakeShader()
        {
            if (plain == null)
                plain = Native.AddShader(kPlain);
        }

        [TearDown]
        public void DestroyMade()
        {
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            made.Clear();
        }

        T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        Material NewMaterial(string name)
        {
            Material m = Keep(new Material(plain));
            m.name = name;
            return m;
        }

        MeshRenderer NewRenderer()
        {
            return Keep(new GameObject("Drawn")).AddComponent<MeshRenderer>();
        }

        [Test]
        public void MaterialGivesOneCopyPerRendererAndSharedFormsChangeNothing()
        {
            MeshRenderer renderer = NewRenderer();
            Material stone = NewMaterial("Stone");
            renderer.sharedMaterial = stone;
            Assert.AreSame(stone, renderer.sharedMaterial);
            Assert.AreSame(stone, renderer.sharedMaterials[0], "reading the shared forms makes no copy");

            Material copy = Keep(renderer.material);
            Assert.AreNotSame(stone, copy);
            Assert.AreEqual("Stone (Instance)", copy.name);
            Assert.AreSame(copy, renderer.material, "the same copy the second time");
            Assert.AreSame(copy, renderer.sharedMaterial, "the renderer draws with the copy");
            copy.color = Color.red;
            Assert.AreEqual(Color.white, stone.color);

            // A renderer without materials copies the default material.
            MeshRenderer bare = NewRenderer();
            bare.materials = new Material[0];
            Assert.IsNull(bare.sharedMaterial);
            Material fallback = Keep(bare.material);
            Assert.IsNotNull(fallback);
            StringAssert.EndsWith(" (Instance)", fallback.name);
            Assert.AreEqual(1, bare.sharedMaterials.Length);
            Assert.AreSame(fallback, bare.sharedMaterial);
        }

        [Test]
        public void MaterialListsStoreAndCopyEachSlot()
        {
            MeshRenderer renderer = NewRenderer();
            Material a = NewMaterial("A"), b = NewMaterial("B"), c = NewMaterial("C"), d = NewMaterial("D");
            renderer.sharedMaterials = new Material[] { a, b, c };
            renderer.sharedMaterial = d;
            CollectionAssert.AreEqual(new Material[] { d, b, c }, renderer.sharedMaterials, "only the first is replaced");

            renderer.sharedMaterials = new Material[] { a, null, c };
            Material[] shared = renderer.sharedMaterials;
            Assert.AreEqual(3, shared.Length);
            Assert.IsNull(shared[1], "a null element stays an empty slot");

            Material[] copies = renderer.materials;
            Assert.AreEqual(3, copies.Length);
            foreach (Material m in copies)
                Keep(m);
            Assert.AreEqual("A (Instance)", copies[0].name);
            StringAssert.EndsWith(" (Instance)", copies[1].name, "the empty slot takes a copy of the default");
            Assert.AreEqual("C (Instance)", copies[2].name);
            CollectionAssert.AreEqual(copies, renderer.sharedMaterials);
            CollectionAssert.AreEqual(copies, renderer.materials, "no second copies");

            renderer.material = null;
            Assert.AreEqual(3, renderer.sharedMaterials.Length);
            Assert.IsNull(renderer.sharedMaterial);

            NullReferenceException e = Assert.Throws<NullReferenceException>(() => renderer.materials = null);
            Assert.AreEqual("material array is null", e.Message);
            Assert.Throws<NullReferenceException>(() => renderer.sharedMaterials = null);
            Assert.AreEqual(3, renderer.sharedMaterials.Length, "a refused list changes nothing");

            renderer.materials = new Material[0];
            Assert.AreEqual(0, renderer.sharedMaterials.Length);
            Assert.IsNull(renderer.sharedMaterial);
        }

        [Test]
        public void EnabledVisibilityAndDestroyedRenderers()
        {
            MeshRenderer renderer = NewRenderer();
            Assert.IsTrue(renderer.enabled);
            renderer.enabled = false;
            Assert.IsFalse(renderer.enabled);
            Assert.IsFalse(renderer.isVisible, "no camera has culled");
            Object.DestroyImmediate(renderer);
            Assert.Throws<NullReferenceException>(() => { bool v = renderer.isVisible; });
            Assert.Throws<NullReferenceException>(() => { Material m = renderer.material; });
            Assert.Throws<NullReferenceException>(() => renderer.sharedMaterial = null);
        }

        [Test]
        public void FilterSharedMeshReachesTheRenderer()
        {
            GameObject go = Keep(new GameObject("Filtered", typeof(MeshFilter), typeof(MeshRenderer)));
            MeshFilter filter = go.GetComponent<MeshFilter>();
            Mesh rock = Keep(new Mesh());
            rock.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(4, 0, 0), new Vector3(0, 2, 0) };
            rock.triangles = new int[] { 0, 1, 2 };
            filter.sharedMesh = rock;
            Assert.AreSame(rock, filter.sharedMesh);
            MeshRenderer renderer = go.GetComponent<MeshRenderer>();
            Assert.AreSame(rock, Native.DrawnMesh(renderer), "the renderer draws the new mesh");
            filter.sharedMesh = null;
            Assert.IsNull(filter.sharedMesh);
            Assert.IsNull(Native.DrawnMesh(renderer));

            // Without a mesh, mesh makes an empty one named after the filter.
            Mesh made = Keep(filter.mesh);
            Assert.AreEqual("Filtered", made.name);
            Assert.AreEqual(0, made.vertexCount);
            Assert.AreSame(made, filter.sharedMesh);
        }

        [Test]
        public void BoneWeightsCompareAndHashByTheirFields()
        {
            BoneWeight one = new BoneWeight();
            one.weight0 = 1f;
            Assert.AreEqual(-268435456, one.GetHashCode());
            BoneWeight other = new BoneWeight();
            other.weight0 = 1f;
            Assert.IsTrue(one.Equals(other));
            Assert.AreEqual(one.GetHashCode(), other.GetHashCode());
            other.boneIndex2 = 3;
            Assert.IsFalse(one.Equals(other));
            Assert.AreEqual(3, other.boneIndex2);
            Assert.IsFalse(one.Equals(null));
            Assert.IsFalse(one.Equals(1f));
            Assert.IsFalse(one.Equals(new Vector4(1, 0, 0, 0)));
        }

        // A unit cube whose lower four corners follow bone 0 and upper four bone 1.
        SkinnedMeshRenderer TwoBoneCube(out Transform lower, out Transform upper)
        {
            GameObject go = Keep(new GameObject("Skinned"));
            SkinnedMeshRenderer skin = go.AddComponent<SkinnedMeshRenderer>();
            lower = Keep(new GameObject("Lower")).transform;
            upper = Keep(new GameObject("Upper")).transform;
            lower.parent = go.transform;
            upper.parent = go.transform;
            upper.localPosition = new Vector3(0, 1, 0);

            Mesh cube = Keep(new Mesh());
            Vector3[] corners = new Vector3[8];
            BoneWeight[] weights = new BoneWeight[8];
            for (int i = 0; i < 8; ++i)
            {
                corners[i] = new Vector3(i & 1, (i >> 1) & 1, (i >> 2) & 1);
                weights[i].weight0 = 1f;
                weights[i].boneIndex0 = (i >> 1) & 1;
            }
            cube.vertices = corners;
            cube.triangles = new int[] { 0, 1, 2, 2, 1, 3, 4, 6, 5, 5, 6, 7 };
            cube.boneWeights = weights;
            cube.bindposes = new Matrix4x4[] { lower.worldToLocalMatrix, upper.worldToLocalMatrix };
            skin.sharedMesh = cube;
            skin.bones = new Transform[] { lower, upper };
            return skin;
        }

        [Test]
        public void BakeMeshGivesThePosedVertices()
        {
            Transform lower, upper;
            SkinnedMeshRenderer skin = TwoBoneCube(out lower, out upper);
            Assert.AreEqual(8, skin.sharedMesh.vertexCount);
            CollectionAssert.AreEqual(new Transform[] { lower, upper }, skin.bones);

            // The upper bone lifts by 2 and turns a quarter about y: an upper corner (x, 1, z)
            // goes to (z, 3, -x).
            upper.localPosition = new Vector3(0, 3, 0);
            upper.localRotation = Quaternion.AngleAxis(90f, Vector3.up);
            Mesh baked = Keep(new Mesh());
            skin.BakeMesh(baked);
            Vector3[] v = baked.vertices;
            Assert.AreEqual(8, v.Length);
            for (int i = 0; i < 8; ++i)
            {
                float x = i & 1, y = (i >> 1) & 1, z = (i >> 2) & 1;
                Vector3 expected = y == 0 ? new Vector3(x, 0, z) : new Vector3(z, 3, -x);
                Assert.AreEqual(expected.x, v[i].x, 1e-4f, "x of vertex " + i);
                Assert.AreEqual(expected.y, v[i].y, 1e-4f, "y of vertex " + i);
                Assert.AreEqual(expected.z, v[i].z, 1e-4f, "z of vertex " + i);
            }
            CollectionAssert.AreEqual(skin.sharedMesh.triangles, baked.triangles);
            Assert.AreEqual(0, baked.boneWeights.Length, "the bake has no bone weights");

            Assert.Throws<NullReferenceException>(() => skin.BakeMesh(null));
            Mesh gone = new Mesh();
            Object.DestroyImmediate(gone);
            Assert.Throws<NullReferenceException>(() => skin.BakeMesh(gone));
        }

        [Test]
        public void SkinnedRendererReferencesAndBounds()
        {
            Transform lower, upper;
            SkinnedMeshRenderer skin = TwoBoneCube(out lower, out upper);
            skin.bones = new Transform[] { lower, null };
            Assert.IsNull(skin.bones[1], "a null bone stores none");
            skin.rootBone = upper;
            Assert.AreSame(upper, skin.rootBone);
            Transform gone = new GameObject("Gone").transform;
            Object.DestroyImmediate(gone.gameObject);
            skin.rootBone = gone;
            Assert.IsNull(skin.rootBone, "a destroyed transform stores none");

            skin.quality = (SkinQuality)3;
            Assert.AreEqual((SkinQuality)3, skin.quality, "stored unchanged");
            skin.legacyFlag = false;
            Assert.IsTrue(skin.legacyFlag);
            skin.updateWhenOffscreen = false;
            Assert.IsFalse(skin.updateWhenOffscreen);
            Bounds box = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 6, 8));
            skin.localBounds = box;
            Assert.AreEqual(box.center, skin.localBounds.center);
            Assert.AreEqual(box.extents, skin.localBounds.extents);

            skin.sharedMesh = null;
            Assert.IsNull(skin.sharedMesh);
            Mesh target = Keep(new Mesh());
            skin.BakeMesh(target);
            Assert.AreEqual(0, target.vertexCount, "nothing to bake without a mesh");
        }
    }
}
