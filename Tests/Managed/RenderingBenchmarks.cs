using System;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // The rendering script calls against native floors, printed as ratios; run on request
    // (ManagedTestHost ... -run:VireoEngineTests.RenderingBenchmarks), never in the test suite.
    // Both sides count the thread's processor time, the best of several rounds.
    [TestFixture, Explicit]
    public class RenderingBenchmarks
    {
        static double Milliseconds(Action body)
        {
            body();
            double best = double.MaxValue;
            for (int round = 0; round < 5; round++)
            {
                double start = Native.ThreadMilliseconds();
                body();
                best = Math.Min(best, Native.ThreadMilliseconds() - start);
            }
            return best;
        }

        static double Floor(Func<double> native)
        {
            double best = double.MaxValue;
            for (int round = 0; round < 6; round++)
                best = Math.Min(best, Math.Abs(native()));
            return best;
        }

        static void Report(string what, double ms, double floor)
        {
            Console.WriteLine("BENCH {0}: {1:F3} ms, {2:F2}x the floor ({3:F3} ms)", what, ms, ms / floor, floor);
        }

        [Test]
        public void WorldToScreenPointAgainstTheNativeConversion()
        {
            const int count = 100000;
            Native.SetCameraWindow(480, 320);
            GameObject go = new GameObject("Bench camera", typeof(Camera));
            Camera camera = go.GetComponent<Camera>();
            Vector3[] points = new Vector3[count];
            for (int i = 0; i < count; i++)
                points[i] = new Vector3((i % 100) * 0.01f, 0.5f, 10f);
            float sum = 0;
            double managed = Milliseconds(() => { for (int i = 0; i < count; i++) sum += camera.WorldToScreenPoint(points[i]).x; });
            Report("Camera.WorldToScreenPoint of 100,000 points", managed, Floor(() => Native.NativeWorldToScreen(camera, count)));
            Assert.IsFalse(float.IsNaN(sum));
            Object.DestroyImmediate(go);
        }

        [Test]
        public void MeshVerticesSetAndGetAgainstTwoCopies()
        {
            const int count = 65000;
            Mesh mesh = new Mesh();
            Vector3[] vertices = new Vector3[count];
            for (int i = 0; i < count; i++)
                vertices[i] = new Vector3(i, 1, 2);
            Vector3[] back = null;
            double managed = Milliseconds(() => { mesh.vertices = vertices; back = mesh.vertices; });
            double floor = Floor(() => Native.CopyVertexBytes(count, false));
            Report("mesh.vertices set then get, 65,000 vertices", managed, floor);
            Report("  of which the set", Milliseconds(() => { mesh.vertices = vertices; }), floor / 2);
            Report("  of which the get", Milliseconds(() => { back = mesh.vertices; }), floor / 2);
            Report("  reference: the two copies, the second into fresh memory", Floor(() => Native.CopyVertexBytes(count, true)), floor);
            Assert.AreEqual(count, back.Length);
            Assert.AreEqual(new Vector3(count - 1, 1, 2), back[count - 1]);
            Object.DestroyImmediate(mesh);
        }

        [Test]
        public void GetPixelsAgainstAPlainConversionLoop()
        {
            const int side = 1024;
            Texture2D texture = new Texture2D(side, side, TextureFormat.RGBA32, false);
            Color[] pixels = null;
            double managed = Milliseconds(() => { pixels = texture.GetPixels(); });
            double floor = Floor(() => Native.BytesToColors(side * side, false));
            Report("Texture2D.GetPixels of 1024x1024 RGBA32", managed, floor);
            Report("  reference: the loop into fresh memory", Floor(() => Native.BytesToColors(side * side, true)), floor);
            Assert.AreEqual(side * side, pixels.Length);
            Object.DestroyImmediate(texture);
        }
    }
}
