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
    
        [Test]
        public void CurveEvaluationAgainstTheEnginesOwn()
        {
            const int count = 1000000;
            AnimationCurve curve = new AnimationCurve(new Keyframe(0, 0, 0, 1), new Keyframe(1, 2, 1, 0), new Keyframe(2, 1, 0, 0));
            float sum = 0;
            double managed = Milliseconds(() =>
            {
                sum = 0;
                for (int i = 0; i < count; i++)
                    sum += curve.Evaluate((i % 2000) * 0.001f);
            });
            Native.NativeCurveEvaluation(curve, count);
            double native = Math.Abs(Native.NativeCurveEvaluation(curve, count));
            Report("AnimationCurve.Evaluate 1,000,000 times (engine loop as baseline)", managed, native);
            Assert.IsFalse(float.IsNaN(sum));
        }

        [Test]
        public void RaycastsAgainstThePhysicsManagersOwn()
        {
            const int rays = 10000;
            Native.SetPhysicsScene(true);
            List<GameObject> boxes = new List<GameObject>();
            try
            {
                // 1,000 unit boxes on a 40 x 25 grid in the plane z = 10; rays along +z.
                for (int i = 0; i < 1000; i++)
                {
                    // Placed before the collider makes its shape: no step moves shapes here.
                    GameObject box = new GameObject("Box" + i);
                    box.transform.position = new Vector3((i % 40) * 2, (i / 40) * 2, 10);
                    box.AddComponent<BoxCollider>();
                    boxes.Add(box);
                }
                Vector3[] origins = new Vector3[rays];
                for (int i = 0; i < rays; i++)
                    origins[i] = new Vector3((i % 100) * 0.8f, (i / 100) * 0.5f, 0);
                Vector3 direction = Vector3.forward;
                int hits = 0;
                double managed = Milliseconds(() =>
                {
                    hits = 0;
                    RaycastHit hit;
                    for (int i = 0; i < rays; i++)
                        if (Physics.Raycast(origins[i], direction, out hit, 100.0f, -1))
                            hits++;
                });
                Native.NativeRaycasts(origins, ref direction, 100.0f);
                double native = Math.Abs(Native.NativeRaycasts(origins, ref direction, 100.0f));
                Report("Physics.Raycast of 10,000 rays against 1,000 boxes (PhysicsManager::Raycast as baseline)", managed, native);
                Assert.Greater(hits, 0);
            }
            finally
            {
                foreach (GameObject box in boxes)
                    Object.DestroyImmediate(box);
                Native.SetPhysicsScene(false);
            }
        }
    }
}
