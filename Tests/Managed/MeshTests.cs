using System;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class MeshTests
    {
        static Mesh Quad()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 2, 1, 3 };
            return mesh;
        }

        [Test]
        public void ChannelsRoundTripAndAbsentOnesAreEmpty()
        {
            Mesh mesh = Quad();
            Assert.AreEqual(4, mesh.vertexCount);
            Assert.AreEqual(new Vector3(1, 1, 0), mesh.vertices[3]);
            Assert.AreEqual(0, mesh.normals.Length);
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
            Assert.AreEqual(new Vector2(0, 1), mesh.uv[2]);
            mesh.colors = new Color[] { new Color(1.5f, -0.2f, 0.5f, 1), new Color(), new Color(), new Color() };
            Color32 c = mesh.colors32[0];
            Assert.AreEqual(255, c.r);
            Assert.AreEqual(0, c.g);
            Assert.AreEqual(128, c.b);
            mesh.RecalculateNormals();
            Assert.AreEqual(new Vector3(0, 0, 1), mesh.normals[0]);
            mesh.normals = new Vector3[0];
            Assert.AreEqual(0, mesh.normals.Length);
            Object.DestroyImmediate(mesh);
        }

        [Test]
        public void IndicesTopologiesAndStrips()
        {
            Mesh mesh = Quad();
            mesh.subMeshCount = 2;
            mesh.SetIndices(new int[] { 0, 1, 2, 3 }, MeshTopology.Quads, 1);
            Assert.AreEqual(MeshTopology.Quads, mesh.GetTopology(1));
            CollectionAssert.AreEqual(new int[] { 0, 1, 2, 0, 2, 3 }, mesh.GetTriangles(1));
            CollectionAssert.AreEqual(new int[] { 0, 1, 2, 3 }, mesh.GetIndices(1));
            mesh.SetTriangleStrip(new int[] { 0, 1, 2, 3 }, 0);
            CollectionAssert.AreEqual(new int[] { 0, 1, 2, 2, 1, 3 }, mesh.GetTriangles(0));
            int[] strip = mesh.GetTriangleStrip(0);
            Assert.Greater(strip.Length, 3);
            Object.DestroyImmediate(mesh);
        }

        [Test]
        public void RefusalsAreLoggedAndChangeNothing()
        {
            Mesh mesh = Quad();
            Native.BeginLogCapture();
            mesh.triangles = new int[] { 0, 1, 2, 3, 0, 1, 2 };
            mesh.uv = new Vector2[3];
            mesh.subMeshCount = -1;
            Assert.AreEqual(MeshTopology.Triangles, mesh.GetTopology(-1));
            string log = Native.TakeLog();
            StringAssert.Contains("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", log);
            StringAssert.Contains("Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", log);
            StringAssert.Contains("subMeshCount can't be set to negative value", log);
            StringAssert.Contains("Failed getting topology. Submesh index is out of bounds.", log);
            Assert.AreEqual(1, mesh.subMeshCount);
            Assert.AreEqual(0, mesh.uv.Length);
            Object.DestroyImmediate(mesh);
        }

        [Test]
        public void ARefusedTrianglesListKeepsEverySubmesh()
        {
            Mesh mesh = Quad();
            mesh.subMeshCount = 2;
            mesh.SetTriangles(new int[] { 3, 2, 1 }, 1);
            Native.BeginLogCapture();
            mesh.triangles = new int[] { 0, 1, 2, 3, 0, 1, 2 };
            mesh.triangles = new int[] { 0, 1, -1 };
            mesh.triangles = new int[] { 0, 1, 4 };
            string log = Native.TakeLog();
            StringAssert.Contains("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", log);
            StringAssert.Contains("Failed setting triangles. Some indices are referencing out of bounds vertices.", log);
            Assert.AreEqual(2, mesh.subMeshCount, "checked before the other submeshes go");
            CollectionAssert.AreEqual(new int[] { 0, 1, 2, 2, 1, 3 }, mesh.GetTriangles(0));
            CollectionAssert.AreEqual(new int[] { 3, 2, 1 }, mesh.GetTriangles(1));
            mesh.triangles = new int[] { 0, 1, 3 };
            Assert.AreEqual(1, mesh.subMeshCount);
            CollectionAssert.AreEqual(new int[] { 0, 1, 3 }, mesh.triangles);
            Object.DestroyImmediate(mesh);
        }

        [Test]
        public void BoundsSkinAndDestroyedMeshes()
        {
            Mesh mesh = Quad();
            mesh.bounds = new Bounds(new Vector3(5, 5, 5), new Vector3(2, 2, 2));
            mesh.vertices = mesh.vertices;
            Assert.AreEqual(new Vector3(5, 5, 5), mesh.bounds.center);
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(2, 0, 0), new Vector3(0, 2, 0), new Vector3(2, 2, 0), new Vector3(1, 1, 1) };
            Assert.AreEqual(new Vector3(1, 1, 0.5f), mesh.bounds.center);
            Assert.AreEqual(0, mesh.boneWeights.Length);
            mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity };
            Assert.AreEqual(1, mesh.bindposes.Length);
            mesh.Clear();
            Assert.AreEqual(1, mesh.subMeshCount);
            Assert.AreEqual(0, mesh.vertexCount);
            Object.DestroyImmediate(mesh);
            Assert.Throws<NullReferenceException>(delegate { mesh.RecalculateBounds(); });
            mesh.Optimize();
        }

        [Test]
        public void CombineMeshesMergesTheInstancesAndKeepsMirroredWinding()
        {
            Mesh quad = Quad();
            Mesh target = new Mesh();
            CombineInstance plain = new CombineInstance();
            plain.mesh = quad;
            plain.transform = Matrix4x4.identity;
            CombineInstance mirrored = new CombineInstance();
            mirrored.mesh = quad;
            mirrored.transform = Matrix4x4.TRS(new Vector3(0, 0, 0), Quaternion.identity, new Vector3(-1, 1, 1));
            target.CombineMeshes(new CombineInstance[] { plain, mirrored });
            Assert.AreEqual(8, target.vertexCount);
            Assert.AreEqual(1, target.subMeshCount);
            CollectionAssert.AreEqual(new int[] { 0, 1, 2, 2, 1, 3, 7, 5, 6, 6, 5, 4 }, target.triangles);
            Assert.AreEqual(new Vector3(-1, 1, 0), target.vertices[7]);

            target.CombineMeshes(new CombineInstance[] { plain, plain }, false, false);
            Assert.AreEqual(2, target.subMeshCount);
            CollectionAssert.AreEqual(new int[] { 4, 5, 6, 6, 5, 7 }, target.GetTriangles(1));
            Object.DestroyImmediate(target);
            Object.DestroyImmediate(quad);
        }

        [Test]
        public void VertexLimitShrinkingClearAndDegenerateStrips()
        {
            Mesh mesh = Quad();
            Native.BeginLogCapture();
            mesh.vertices = new Vector3[65536];
            StringAssert.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", Native.TakeLog());
            Assert.AreEqual(4, mesh.vertexCount, "a refused list changes nothing");
            mesh.vertices = new Vector3[65535];
            Assert.AreEqual(65535, mesh.vertexCount);

            // Index 3 is in use: three vertices are refused until the triangles go.
            mesh.vertices = new Vector3[4];
            mesh.triangles = new int[] { 0, 1, 2, 2, 1, 3 };
            Native.BeginLogCapture();
            mesh.vertices = new Vector3[3];
            Assert.IsNotEmpty(Native.TakeLog());
            Assert.AreEqual(4, mesh.vertexCount);
            mesh.triangles = new int[0];
            mesh.vertices = new Vector3[3];
            Assert.AreEqual(3, mesh.vertexCount);

            // Clear(false) drops the channels themselves.
            Mesh lit = Quad();
            lit.RecalculateNormals();
            lit.Clear(false);
            lit.vertices = new Vector3[] { Vector3.zero, Vector3.right, Vector3.up };
            Assert.AreEqual(0, lit.normals.Length);

            // A strip with a repeated index gives no degenerate triangles.
            Mesh strip = Quad();
            strip.SetTriangleStrip(new int[] { 0, 1, 2, 2, 3, 1 }, 0);
            int[] triangles = strip.GetTriangles(0);
            for (int i = 0; i < triangles.Length; i += 3)
                Assert.IsTrue(triangles[i] != triangles[i + 1] && triangles[i + 1] != triangles[i + 2] && triangles[i] != triangles[i + 2],
                              "triangle " + i / 3 + " of " + string.Join(",", Array.ConvertAll(triangles, t => t.ToString())));
            Object.DestroyImmediate(strip);
            Object.DestroyImmediate(lit);
            Object.DestroyImmediate(mesh);
        }

        [Test]
        public void CombineMeshesRefusesItsOwnTargetAndSkipsNullInstances()
        {
            Mesh quad = Quad();
            Mesh target = Quad();
            target.name = "Target %s";
            CombineInstance plain = new CombineInstance();
            plain.mesh = quad;
            plain.transform = Matrix4x4.identity;
            CombineInstance self = new CombineInstance();
            self.mesh = target;
            self.transform = Matrix4x4.identity;
            Native.BeginLogCapture();
            target.CombineMeshes(new CombineInstance[] { plain, self });
            StringAssert.Contains("Cannot combine into a mesh that is also in the CombineInstances input: Target %s", Native.TakeLog());
            Assert.AreEqual(4, target.vertexCount, "the target is left as it was");

            Native.BeginLogCapture();
            target.CombineMeshes(new CombineInstance[] { plain, new CombineInstance(), plain });
            StringAssert.Contains("Combine mesh instance 1 is null.", Native.TakeLog());
            Assert.AreEqual(8, target.vertexCount, "the other instances are combined");
            Object.DestroyImmediate(target);
            Object.DestroyImmediate(quad);
        }

        [Test]
        public void AnUnreadableMeshKeepsItsStripsButRefusesItsData()
        {
            Mesh mesh = Quad();
            mesh.name = "Sealed %s %d";
            Native.MakeMeshUnreadable(mesh);
            Assert.IsFalse(mesh.isReadable);
            mesh.SetTriangleStrip(new int[] { 0, 1, 2, 3 }, 0);
            CollectionAssert.AreEqual(new int[] { 0, 1, 2, 3 }, mesh.GetTriangleStrip(0));
            Native.BeginLogCapture();
            Assert.AreEqual(0, mesh.triangles.Length);
            Assert.AreEqual(0, mesh.vertices.Length);
            string log = Native.TakeLog();
            StringAssert.Contains("Not allowed to access triangles on mesh 'Sealed %s %d'", log, "the name is an argument, not a format");
            StringAssert.Contains("Not allowed to access vertices on mesh 'Sealed %s %d'", log);
            Object.DestroyImmediate(mesh);
        }

        [Test]
        public void MeshFilterHandsOutAPrivateCopyOnce()
        {
            GameObject go = new GameObject("Holder", typeof(MeshFilter));
            MeshFilter filter = go.GetComponent<MeshFilter>();
            Mesh rock = Quad();
            rock.name = "Rock";
            filter.mesh = rock;
            Assert.AreSame(rock, filter.sharedMesh);
            Mesh copy = filter.mesh;
            Assert.AreNotSame(rock, copy);
            Assert.AreEqual("Rock Instance", copy.name);
            Assert.AreEqual(4, copy.vertexCount);
            Assert.AreSame(copy, filter.sharedMesh);
            Assert.AreSame(copy, filter.mesh);
            Object.DestroyImmediate(go);
            Object.DestroyImmediate(copy);
            Object.DestroyImmediate(rock);
        }
    }
}
