using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class TweenControlTests : TweenFixture
    {
        [Test]
        public void PausingInTheDelayKeepsTheRestOfItAndStartsOnce()
        {
            GameObject go = Make("Paused in delay");
            TweenRecorder recorder = Recorded(go);
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 1, "startDelay", 1, "startMessage", "OnTweenStart"));
            TweenEngine.ScaleTo(go, TweenEngine.Hash("axisX", 2, "startDelay", 1));
            Frames(30);
            // Twice over, as the registry-wide pause reaches the object once per tween.
            TweenEngine.PauseEverywhere();
            Assert.AreEqual(0.5f, TweenOf(go).delay, 0.02f);
            Frames(120);
            TweenEngine.ResumeOn(go);
            TweenEngine.ResumeOn(go);
            Frames(24);
            Assert.AreEqual(0, recorder.messages.Count, "0.4 s of the remaining 0.5 s");
            Frames(12);
            Assert.AreEqual(new List<string> { "start" }, recorder.messages);
            Frames(60);
            Assert.AreEqual(new List<string> { "start" }, recorder.messages);
        }

        [Test]
        public void PausingARunningTweenHoldsItWhereItStands()
        {
            GameObject go = Make("Held");
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 1, "duration", 1, "easing", "linear"));
            Frames(31);
            TweenEngine.PauseOn(go);
            float held = go.transform.position.x;
            Frames(60);
            Assert.AreEqual(held, go.transform.position.x);
            TweenEngine.ResumeOn(go);
            Frames(20);
            Assert.AreEqual(held + 20f / 60f, go.transform.position.x, 1e-4);
            Frames(20);
            Assert.AreEqual(1f, go.transform.position.x);
        }

        [Test]
        public void APausedLoopWaitsOutTheRestOfItsWaitOnce()
        {
            GameObject go = Make("Looping");
            TweenRecorder recorder = Recorded(go);
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 1, "duration", 0.1, "startDelay", 0.5, "looping", "loop",
                                                         "startMessage", "OnTweenStart"));
            Frames(30 + 10);
            Assert.AreEqual(1, recorder.messages.Count);
            Frames(10);
            TweenEngine.PauseOn(go);
            Frames(60);
            Assert.AreEqual(1, recorder.messages.Count, "the wait before the next pass stands still");
            TweenEngine.ResumeOn(go);
            Frames(40);
            Assert.AreEqual(2, recorder.messages.Count);
        }

        [Test]
        public void KindsMatchAsCaseFreePrefixesOfKindAndVariant()
        {
            GameObject go = Make("Kinds");
            TweenEngine.PositionShake(go, new Vector3(1, 0, 0), 1f);
            TweenEngine.ScalePunch(go, new Vector3(1, 0, 0), 1f);
            TweenEngine.PositionTo(go, new Vector3(1, 0, 0), 1f);
            var cases = new[] { new { kind = "shaking", count = 1 }, new { kind = "SHAKINGloc", count = 1 }, new { kind = "shakingscaling", count = 0 },
                                new { kind = "", count = 3 }, new { kind = "p", count = 1 }, new { kind = "movingtoandmuchfurther", count = 0 } };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.count, TweenEngine.CountOn(go, c.kind), c.kind);
                Assert.AreEqual(c.count, TweenEngine.CountEverywhere(c.kind), c.kind);
            }
            Assert.AreEqual(3, TweenEngine.CountOn(go));
            TweenEngine.StopOn(go, "shak");
            Assert.AreEqual(2, TweenEngine.CountEverywhere());
        }

        [Test]
        public void StoppingByNameObjectAndChildren()
        {
            GameObject parent = Make("Parent");
            GameObject child = Make("Child");
            GameObject grandchild = Make("Grandchild");
            child.transform.parent = parent.transform;
            grandchild.transform.parent = child.transform;
            foreach (GameObject go in new[] { parent, child, grandchild })
                TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 1, "label", "Slide"));
            TweenEngine.StopNamedOn(parent, "slide", true);
            Assert.AreEqual(3, TweenEngine.CountEverywhere(), "names match in their letter case");
            TweenEngine.StopNamedOn(child, "Slide", true);
            Assert.AreEqual(1, TweenEngine.CountEverywhere());
            TweenEngine.StopOn(parent, true);
            Assert.AreEqual(0, TweenEngine.CountEverywhere());
            Frames(1);
            Assert.AreEqual(0, TweenEngine.CountOn(parent) + TweenEngine.CountOn(child) + TweenEngine.CountOn(grandchild));
        }

        [Test]
        public void StoppingEverywhereEmptiesTheRegistryAndLeavesTheLastFrame()
        {
            GameObject a = Make("A"), b = Make("B"), c = Make("C");
            TweenEngine.PositionShake(a, new Vector3(1, 0, 0), 1f);
            TweenEngine.ScaleTo(b, new Vector3(2, 2, 2), 1f);
            TweenEngine.PositionShake(c, new Vector3(1, 0, 0), 1f);
            Frames(20);
            TweenEngine.StopEverywhere("shaking");
            Assert.AreEqual(1, TweenEngine.CountEverywhere());
            Vector3 shaken = a.transform.position;
            Frames(1);
            Assert.AreEqual(shaken, a.transform.position, "a stopped shake stays where its last frame put it");
            TweenEngine.StopEverywhere();
            Assert.AreEqual(0, TweenEngine.CountEverywhere());
            Frames(1);
            Assert.AreEqual(0, TweenEngine.CountOn(b));
        }
    }

    [TestFixture]
    public class PrefabCopyPoolTests : TweenFixture
    {
        [SetUp]
        public void NoPool()
        {
            Native.RegisterScript(typeof(PrefabCopyPool));
            Native.RegisterScript(typeof(PooledCopyMarker));
            PrefabCopyPool.Instance = null;
        }

        [Test]
        public void CopiesAreHandedOutInRotation()
        {
            GameObject prefab = Make("Prefab");
            PooledCopyMarker marker = prefab.AddComponent<PooledCopyMarker>();
            GameObject holder = Make("Pool");
            PrefabCopyPool pool = holder.AddComponent<PrefabCopyPool>();
            pool.prefabs = new[] { prefab };
            pool.copyCounts = new[] { 3 };
            Frames(1);
            Assert.IsTrue(PrefabCopyPool.IsReady());
            GameObject[] handed = new GameObject[4];
            for (int i = 0; i < handed.Length; ++i)
                handed[i] = PrefabCopyPool.Spawn(prefab, i == 0);
            Assert.AreSame(handed[0], handed[3], "copies 0, 1, 2, 0");
            Assert.AreNotSame(handed[0], handed[1]);
            Assert.AreNotSame(handed[1], handed[2]);
            Assert.IsTrue(handed[0].activeSelf);
            Assert.IsFalse(handed[1].activeSelf);
            Assert.IsTrue(handed[1].GetComponent<PooledCopyMarker>().isPooledCopy);
            Assert.IsFalse(marker.isPooledCopy);

            Object.DestroyImmediate(handed[1]);
            Assert.AreSame(handed[2], PrefabCopyPool.Spawn(prefab, false), "a destroyed copy is passed over");

            PrefabCopyPool.Release(prefab);
            Frames(1);
            Native.BeginLogCapture();
            Assert.IsNull(PrefabCopyPool.Spawn(prefab, true));
            Assert.AreEqual(1, Count(Native.TakeLog(), "is not pooled"));
        }

        [Test]
        public void MissingPoolsCountsAndCopiesAreErrors()
        {
            Native.BeginLogCapture();
            Assert.IsFalse(PrefabCopyPool.IsReady());
            GameObject prefab = Make("Prefab");
            GameObject second = Make("Second prefab");
            GameObject holder = Make("Pool");
            PrefabCopyPool pool = holder.AddComponent<PrefabCopyPool>();
            pool.prefabs = new[] { prefab, second };
            pool.copyCounts = new[] { 0 };
            Frames(1);
            Assert.IsNull(PrefabCopyPool.Spawn(prefab, false));
            Assert.IsNull(PrefabCopyPool.Spawn(second, false));
            string log = Native.TakeLog();
            Assert.AreEqual(1, Count(log, "no prefab copy pool"));
            Assert.AreEqual(1, Count(log, "no copy count"));
            Assert.AreEqual(1, Count(log, "0 copies"));
            Assert.AreEqual(1, Count(log, "no copies of"));
            Assert.AreEqual(1, Count(log, "is not pooled"));
        }
    }
}
