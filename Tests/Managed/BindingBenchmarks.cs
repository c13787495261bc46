using System;
using System.Collections.Generic;
using System.Diagnostics;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Costs of the binding against a bare internal call, printed as ratios; run on request
    // (ManagedTestHost ... -run:VireoEngineTests.BindingBenchmarks), never in the test suite.
    [TestFixture, Explicit]
    public class BindingBenchmarks
    {
        const int kObjects = 1000;
        const int kFrames = 200;

        static double Milliseconds(Action body)
        {
            body();
            Stopwatch watch = Stopwatch.StartNew();
            body();
            return watch.Elapsed.TotalMilliseconds;
        }

        static void Report(string what, double ms, double baseline)
        {
            Console.WriteLine("BENCH {0}: {1:F3} ms, {2:F2}x the baseline", what, ms, ms / baseline);
        }

        [Test]
        public void TransformAndGetComponentAgainstABareInternalCall()
        {
            List<GameObject> objects = new List<GameObject>();
            Transform[] transforms = new Transform[kObjects];
            for (int i = 0; i < kObjects; i++)
            {
                GameObject go = new GameObject("B" + i, typeof(Recorder));
                objects.Add(go);
                transforms[i] = go.transform;
            }
            Vector3 step = new Vector3(0.01f, 0, 0);
            // A getter and a setter each: two bare calls per object.
            double bare = Milliseconds(() => { for (int f = 0; f < kFrames; f++) for (int i = 0; i < kObjects; i++) { Native.Nothing(); Native.Nothing(); } });
            double move = Milliseconds(() => { for (int f = 0; f < kFrames; f++) for (int i = 0; i < kObjects; i++) transforms[i].position += step; });
            double bareOne = Milliseconds(() => { for (int f = 0; f < kFrames; f++) for (int i = 0; i < kObjects; i++) Native.Nothing(); });
            double get = Milliseconds(() => { for (int f = 0; f < kFrames; f++) for (int i = 0; i < kObjects; i++) objects[i].GetComponent<Recorder>(); });
            Report("transform.position += v, 1000 objects x 200 frames", move, bare);
            Report("GetComponent<T>(), 1000 objects x 200 frames", get, bareOne);
            foreach (GameObject go in objects)
                Object.DestroyImmediate(go);
        }

        [Test]
        public void VectorArithmeticAgainstTheNativeTypes()
        {
            const int count = 1000000;
            Vector3[] values = new Vector3[count];
            for (int i = 0; i < count; i++)
                values[i] = new Vector3(1, 2, 3);
            Quaternion q = new Quaternion(0.1f, 0.2f, 0.3f, 0.9273618f);
            Vector3 sum = Vector3.zero;
            double managed = Milliseconds(() =>
            {
                sum = Vector3.zero;
                for (int i = 0; i < count; i++)
                {
                    Vector3 v = q * values[i] * 0.5f + values[i];
                    sum = sum + Vector3.Cross(v, Vector3.up);
                }
            });
            Native.NativeVectorArithmetic(count);
            double native = Math.Abs(Native.NativeVectorArithmetic(count));
            Report("Vector3/Quaternion arithmetic over 1,000,000 values (managed)", managed, native);
            Assert.IsFalse(float.IsNaN(sum.x));
        }

        [Test]
        public void InstantiateAHundredObjectPrefab()
        {
            GameObject root = new GameObject("Prefab");
            for (int i = 0; i < 99; i++)
            {
                GameObject child = new GameObject("Part" + i);
                child.transform.parent = root.transform;
            }
            List<Object> clones = new List<Object>();
            const int rounds = 50;
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 0; i < rounds; i++)
                clones.Add(Object.Instantiate(root));
            double ms = watch.Elapsed.TotalMilliseconds;
            Console.WriteLine("BENCH Instantiate of a 100-object prefab: {0:F3} ms per clone", ms / rounds);
            foreach (Object clone in clones)
                Object.DestroyImmediate(clone);
            Object.DestroyImmediate(root);
        }
    }
}
