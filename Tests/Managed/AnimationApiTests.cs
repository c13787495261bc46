using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class AnimationCurveApiTests
    {
        static readonly FieldInfo s_CurveRecord = typeof(AnimationCurve).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance);

        static string Show(Keyframe[] keys)
        {
            List<string> parts = new List<string>();
            foreach (Keyframe k in keys)
                parts.Add("(" + k.time + " " + k.value + " " + k.inTangent + " " + k.outTangent + ")");
            return string.Join(" ", parts.ToArray());
        }

        [Test]
        public void KeyframeHasTheEngineLayout()
        {
            Assert.AreEqual(16, Marshal.SizeOf(typeof(Keyframe)));
            string[] fields = { "m_Time", "m_Value", "m_InTangent", "m_OutTangent" };
            for (int i = 0; i < fields.Length; ++i)
                Assert.AreEqual((IntPtr)(4 * i), Marshal.OffsetOf(typeof(Keyframe), fields[i]), fields[i]);
            Keyframe key = new Keyframe(1, 2);
            key.inTangent = 3;
            key.outTangent = 4;
            Assert.AreEqual("(1 2 3 4)", Show(new Keyframe[] { key }));
        }

        [Test]
        public void ANewCurveIsEmptyAndClamps()
        {
            AnimationCurve curve = new AnimationCurve();
            Assert.AreEqual(0, curve.length);
            Assert.IsNotNull(curve.keys);
            Assert.AreEqual(0, curve.keys.Length);
            Assert.AreEqual(WrapMode.ClampForever, curve.preWrapMode);
            Assert.AreEqual(WrapMode.ClampForever, curve.postWrapMode);
        }

        // Set -> read back: loop and ping-pong are kept, everything else clamps.
        [TestCase(0, 8)]
        [TestCase(1, 8)]
        [TestCase(2, 2)]
        [TestCase(4, 4)]
        [TestCase(8, 8)]
        [TestCase(3, 8)]
        public void WrapModesConvert(int set, int read)
        {
            AnimationCurve curve = AnimationCurve.LineBetween(0, 0, 1, 1);
            curve.preWrapMode = (WrapMode)set;
            curve.postWrapMode = (WrapMode)set;
            Assert.AreEqual((WrapMode)read, curve.preWrapMode);
            Assert.AreEqual((WrapMode)read, curve.postWrapMode);
        }

        [Test]
        public void WrapModesShapeTheEvaluationPastTheEnds()
        {
            AnimationCurve curve = AnimationCurve.LineBetween(0, 0, 1, 1);
            Assert.AreEqual(1.0f, curve.Evaluate(1.25f), 1e-5f);
            curve.postWrapMode = WrapMode.Loop;
            Assert.AreEqual(0.25f, curve.Evaluate(1.25f), 1e-5f);
            curve.postWrapMode = WrapMode.PingPong;
            Assert.AreEqual(0.75f, curve.Evaluate(1.25f), 1e-5f);
        }

        [Test]
        public void KeysAreStoredInTimeOrder()
        {
            AnimationCurve curve = new AnimationCurve(new Keyframe(2, 20), new Keyframe(1, 10), new Keyframe(0, 0));
            Assert.AreEqual("(0 0 0 0) (1 10 0 0) (2 20 0 0)", Show(curve.keys));
            curve.keys = new Keyframe[] { new Keyframe(5, 1), new Keyframe(3, 2) };
            Assert.AreEqual("(3 2 0 0) (5 1 0 0)", Show(curve.keys));
            Assert.AreEqual(5.0f, curve[1].time);
            // Each read is a copy of its own.
            Assert.AreNotSame(curve.keys, curve.keys);
            curve.keys = null;
            Assert.AreEqual(0, curve.length);
            Assert.AreEqual(0, curve.keys.Length);
        }

        [Test]
        public void LineAndSmoothBetweenTwoPoints()
        {
            Assert.AreEqual("(0 0 0 2) (2 4 2 0)", Show(AnimationCurve.LineBetween(0, 0, 2, 4).keys));
            AnimationCurve smooth = AnimationCurve.SmoothBetween(0, 0, 2, 4);
            Assert.AreEqual("(0 0 0 0) (2 4 0 0)", Show(smooth.keys));
            Assert.AreEqual(2.0f, smooth.Evaluate(1.0f), 1e-5f);
        }

        [Test]
        public void AddingMovingAndRemovingKeys()
        {
            AnimationCurve curve = new AnimationCurve();
            Assert.AreEqual(0, curve.AddKey(1, 10));
            Assert.AreEqual(0, curve.AddKey(new Keyframe(0, 0)));
            Assert.AreEqual(-1, curve.AddKey(new Keyframe(1, 99)));
            Assert.AreEqual(-1, curve.AddKey(0, 99));
            Assert.AreEqual(2, curve.AddKey(2, 0));
            Assert.AreEqual(3, curve.length);
            // The smooth form gave the middle key a flat tangent between equal neighbours.
            Assert.AreEqual(0.0f, curve[1].inTangent, 1e-5f);
            Assert.AreEqual(2, curve.MoveKey(0, new Keyframe(3, 30)));
            Keyframe[] keys = curve.keys;
            Assert.AreEqual("1 10 2 0 3 30", keys[0].time + " " + keys[0].value + " " + keys[1].time + " " + keys[1].value + " " + keys[2].time + " " + keys[2].value);
            curve.RemoveKey(0);
            Assert.AreEqual(2, curve.length);
            Assert.AreEqual(2.0f, curve[0].time);
            curve.SmoothTangents(0, 0.0f);
        }

        [Test]
        public void IndexChecksComeBeforeTheRecordCheck()
        {
            AnimationCurve curve = new AnimationCurve(new Keyframe(0, 0));
            Assert.Throws<IndexOutOfRangeException>(delegate { curve.RemoveKey(1); });
            Assert.Throws<IndexOutOfRangeException>(delegate { Keyframe k = curve[1]; });
            Assert.Throws<IndexOutOfRangeException>(delegate { curve.MoveKey(1, new Keyframe(1, 1)); });
            Assert.Throws<IndexOutOfRangeException>(delegate { curve.SmoothTangents(-1, 0); });

            object record = s_CurveRecord.GetValue(curve);
            s_CurveRecord.SetValue(curve, IntPtr.Zero);
            try
            {
                Assert.Throws<IndexOutOfRangeException>(delegate { curve.RemoveKey(-1); });
                Assert.Throws<NullReferenceException>(delegate { curve.RemoveKey(0); });
                Assert.Throws<NullReferenceException>(delegate { curve.Evaluate(0); });
                Assert.Throws<NullReferenceException>(delegate { curve.keys = null; });
            }
            finally
            {
                s_CurveRecord.SetValue(curve, record);
            }
        }

        // Evaluate is called without the runtime's collector-safe switch: collections forced from
        // another thread while this one evaluates still finish, and the values stay right.
        [Test]
        public void CurveEvaluationGoesOnWhileAnotherThreadCollects()
        {
            AnimationCurve curve = AnimationCurve.LineBetween(0, 0, 1, 2);
            bool stop = false;
            int collections = 0;
            System.Threading.Thread collector = new System.Threading.Thread(delegate ()
            {
                while (!System.Threading.Volatile.Read(ref stop))
                {
                    GC.Collect();
                    collections++;
                }
            });
            collector.Start();
            float worst = 0;
            for (int i = 0; i < 2000000 && (i < 1000 || collections < 20); i++)
            {
                float t = (i % 1000) * 0.001f;
                worst = Math.Max(worst, Math.Abs(curve.Evaluate(t) - 2 * t));
            }
            System.Threading.Volatile.Write(ref stop, true);
            collector.Join();
            Assert.Less(worst, 1e-5f);
            Assert.Greater(collections, 0);
        }

        // The finalisers hand their records to the main thread, which frees them in its next
        // frame.
        [Test]
        public void DroppedCurvesAndPathsAreReleased()
        {
            // Curves that tests before this one dropped are finalised and released first.
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Native.PlayFrame(1.0);
            Assert.AreEqual(0, Native.PendingReleases());
            DropCurvesAndPaths(200);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            // The collector scans stacks conservatively: nearly all, not necessarily every one.
            Assert.GreaterOrEqual(Native.PendingReleases(), 300);
            Native.PlayFrame(1.0);
            Assert.AreEqual(0, Native.PendingReleases());
        }

        static void DropCurvesAndPaths(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                new AnimationCurve(new Keyframe(0, i));
                new NavMeshPath();
            }
        }
    }

    [TestFixture]
    public class AnimationComponentApiTests
    {
        List<Object> created = new List<Object>();

        [TearDown]
        public void DestroyCreated()
        {
            foreach (Object o in created)
                if (o != null)
                    Object.DestroyImmediate(o);
            created.Clear();
        }

        AnimationClip SlideClip(float to)
        {
            AnimationClip clip = new AnimationClip();
            created.Add(clip);
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 0, 2, to));
            return clip;
        }

        Animation NewAnimation(params string[] states)
        {
            GameObject go = new GameObject("Animated");
            created.Add(go);
            Animation animation = go.AddComponent<Animation>();
            foreach (string state in states)
                animation.AddClip(SlideClip(4), state);
            return animation;
        }

        [Test]
        public void AScriptClipIsBoundBeforeItWakesAndSpansItsCurves()
        {
            AnimationClip clip = SlideClip(4);
            Assert.Less(clip.GetInstanceID(), 0);
            Assert.AreEqual(0.0f, clip.startTime);
            Assert.AreEqual(2.0f, clip.stopTime);
            Assert.AreEqual(2.0f, clip.length);
            clip.wrapMode = WrapMode.PingPong;
            Assert.AreEqual(WrapMode.PingPong, clip.wrapMode);
            Bounds box = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 2, 2));
            clip.localBounds = box;
            Assert.AreEqual(box.center, clip.localBounds.center);
            Assert.AreEqual(box.extents, clip.localBounds.extents);

            NullReferenceException e = Assert.Throws<NullReferenceException>(delegate { clip.SetCurve("", null, "x", null); });
            Assert.AreEqual("(null)", e.Message);
            Assert.Throws<NullReferenceException>(delegate { clip.AddEvent(null); });
            clip.ClearCurves();
        }

        [Test]
        public void APlayedScriptClipMovesTheObject()
        {
            Animation animation = NewAnimation("slide");
            Assert.IsTrue(animation.Play("slide"));
            AnimationState state = animation["slide"];
            state.time = 1.0f;
            animation.Sample();
            Assert.AreEqual(2.0f, animation.transform.localPosition.x, 1e-4f);
            Assert.AreEqual(0.5f, state.normalizedTime, 1e-6f);
            Assert.AreEqual(animation.ClipOfState("slide"), state.clip);
            state.layer = 3;
            Assert.IsNull(animation.ClipOfState("missing"));
        }

        [Test]
        public void StatesAreEnumeratedAndIndexed()
        {
            Animation animation = NewAnimation("a", "b", "c");
            Assert.AreEqual(3, animation.GetClipCount());
            IEnumerator walk = animation.GetEnumerator();
            VireoException early = Assert.Throws<VireoException>(delegate { object current = walk.Current; });
            Assert.AreEqual("Animation State out of bounds!", early.Message);
            List<string> names = new List<string>();
            foreach (AnimationState state in animation)
                names.Add(state.name);
            Assert.AreEqual("a b c", string.Join(" ", names.ToArray()));

            Assert.Throws<VireoException>(delegate { animation.GetStateAtIndex(-1); });
            Assert.Throws<VireoException>(delegate { animation.GetStateAtIndex(3); });
            Assert.AreEqual("c", animation.GetStateAtIndex(2).name);
            Assert.AreSame(animation["b"], animation["b"]);
            Assert.IsNull(animation["missing"]);

            // Removing while walking shortens the walk.
            walk.Reset();
            Assert.IsTrue(walk.MoveNext());
            animation.RemoveClip("b");
            animation.RemoveClip("c");
            Assert.IsFalse(walk.MoveNext());
        }

        [Test]
        public void ARemovedClipsStateTestsFalseAndRaises()
        {
            Animation animation = NewAnimation();
            // Under its own name the clip itself is added, not a renamed copy.
            AnimationClip clip = SlideClip(4);
            clip.name = "gone";
            animation.AddClip(clip, "gone");
            AnimationState state = animation["gone"];
            Assert.IsTrue(state);
            animation.RemoveClip(clip);
            Assert.IsFalse(state);
            Assert.IsTrue(state == null);
            Assert.Throws<NullReferenceException>(delegate { float t = state.time; });
            Assert.AreEqual(0, animation.GetStateCount());
            Assert.Throws<NullReferenceException>(delegate { animation.RemoveClip((AnimationClip)null); });
            Assert.Throws<NullReferenceException>(delegate { animation.AddClip(null, "none"); });
        }

        [Test]
        public void DefaultClipWrapModeAndCulling()
        {
            Animation animation = NewAnimation();
            Assert.IsNull(animation.clip);
            Assert.IsFalse(animation.Play());
            AnimationClip clip = SlideClip(4);
            animation.clip = clip;
            Assert.AreEqual(clip, animation.clip);
            animation.clip = null;
            Assert.IsNull(animation.clip);

            animation.wrapMode = WrapMode.Loop;
            Assert.AreEqual(WrapMode.Loop, animation.wrapMode);

            // Only type 1 animates only while visible; type 0 and 1 have no bounds.
            int[] types = { 0, 1, 2, 3 };
            foreach (int type in types)
            {
                animation.cullingType = (AnimationCullingType)type;
                Assert.AreEqual((AnimationCullingType)type, animation.cullingType);
                Assert.AreEqual(type == 1, animation.animateOnlyIfVisible);
            }
            animation.cullingType = AnimationCullingType.AlwaysAnimate;
            Assert.AreEqual(Vector3.zero, animation.localBounds.extents);
            animation.animateOnlyIfVisible = true;
            Assert.AreEqual(AnimationCullingType.BasedOnRenderers, animation.cullingType);
            animation.animateOnlyIfVisible = false;
            Assert.AreEqual(AnimationCullingType.AlwaysAnimate, animation.cullingType);
            animation.localBounds = new Bounds(Vector3.one, new Vector3(4, 4, 4));
            Assert.AreEqual(AnimationCullingType.BasedOnUserBounds, animation.cullingType);
            Assert.AreEqual(new Vector3(2, 2, 2), animation.localBounds.extents);
        }
    }

    [TestFixture]
    public class PlaneApiTests
    {
        [Test]
        public void APlaneThroughAPointContainsIt()
        {
            Plane plane = new Plane(new Vector3(0, 0, -2), new Vector3(0, 0, 3));
            Assert.AreEqual(new Vector3(0, 0, -1), plane.normal);
            Assert.AreEqual(3.0f, plane.distance);
            Assert.AreEqual(0.0f, Vector3.Dot(plane.normal, new Vector3(5, -7, 3)) + plane.distance, 1e-6f);
        }

        // Ray along +z from the origin against planes facing it at z = 5 and z = -5, and one
        // the ray runs along.
        [TestCase(5.0f, true, 5.0f)]
        [TestCase(-5.0f, false, -5.0f)]
        public void RaysEnterAheadOnly(float z, bool hits, float enter)
        {
            Plane plane = new Plane(new Vector3(0, 0, -1), new Vector3(0, 0, z));
            float at;
            Assert.AreEqual(hits, plane.Raycast(new Ray(Vector3.zero, Vector3.forward), out at));
            Assert.AreEqual(enter, at, 1e-5f);
        }

        [Test]
        public void ParallelRaysAndShortNormalsMiss()
        {
            float at = 7;
            Assert.IsFalse(new Plane(Vector3.up, Vector3.zero).Raycast(new Ray(Vector3.one, Vector3.right), out at));
            Assert.AreEqual(0.0f, at);
            Plane flat = new Plane(new Vector3(0, 1e-6f, 0), new Vector3(1, 2, 3));
            Assert.AreEqual(Vector3.zero, flat.normal);
            Assert.AreEqual(0.0f, flat.distance);
            at = 7;
            Assert.IsFalse(flat.Raycast(new Ray(Vector3.zero, Vector3.up), out at));
            Assert.AreEqual(0.0f, at);
            // A ray starting on the plane does not enter it.
            Assert.IsFalse(new Plane(Vector3.up, Vector3.zero).Raycast(new Ray(Vector3.zero, -Vector3.up), out at));
            Assert.AreEqual(0.0f, at);
        }
    }

    [TestFixture]
    public class GameObjectLegacyMembersTests
    {
        [Test]
        public void UnregisteredComponentsAreNullAndOldAnimationCallsOnlyLog()
        {
            GameObject go = new GameObject("Old", typeof(Rigidbody), typeof(BoxCollider));
            try
            {
                Assert.IsNull(go.hingeJoint);
                Assert.IsNull(go.constantForce);
                Assert.IsNull(go.networkView);
                Assert.IsNull(go.guiElement);
                Native.BeginLogCapture();
                go.StopAnimation();
                go.PlayAnimation(null);
                string log = Native.TakeLog();
                StringAssert.Contains("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();", log);
                StringAssert.Contains("gameObject.PlayAnimation(); is not supported anymore.", log);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
            Assert.Throws<NullReferenceException>(delegate { object c = go.hingeJoint; });
        }

        [Test]
        public void SampleAnimationPosesTheHierarchyAtTheClipsWrappedTime()
        {
            GameObject root = new GameObject("Root");
            GameObject arm = new GameObject("Arm");
            arm.transform.parent = root.transform;
            try
            {
                AnimationClip clip = new AnimationClip();
                clip.SetCurve("Arm", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 0, 1, 2));
                clip.SetCurve("Nobody", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 5, 1, 5));
                root.SampleAnimation(clip, 0.25f);
                Assert.AreEqual(0.5f, arm.transform.localPosition.x, 1e-4f);
                Assert.AreEqual(0.5f, arm.transform.position.x, 1e-4f);
                clip.wrapMode = WrapMode.Loop;
                root.SampleAnimation(clip, 1.25f);
                Assert.AreEqual(0.5f, arm.transform.localPosition.x, 1e-4f);
                clip.wrapMode = WrapMode.PingPong;
                root.SampleAnimation(clip, 1.25f);
                Assert.AreEqual(1.5f, arm.transform.localPosition.x, 1e-4f);
                clip.wrapMode = WrapMode.ClampForever;
                root.SampleAnimation(clip, 7.0f);
                Assert.AreEqual(2.0f, arm.transform.localPosition.x, 1e-4f);
                Assert.Throws<NullReferenceException>(delegate { root.SampleAnimation(null, 0.0f); });
                Object.DestroyImmediate(clip);
            }
            finally
            {
                Object.DestroyImmediate(root);
            }
        }

        [Test]
        public void TheGUIElementAccessorFindsAnyGUIElement()
        {
            GameObject go = new GameObject("Label", typeof(GUIText));
            try
            {
                Assert.AreEqual(go.guiText, go.guiElement);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }
    }

    [TestFixture]
    public class NavMeshApiTests
    {
        [Test]
        public void WithoutANavigationMeshNoPathIsFound()
        {
            NavMeshPath path = new NavMeshPath();
            Assert.IsFalse(NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, path));
            Assert.Throws<NullReferenceException>(delegate { NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, null); });
            new NavMesh();
        }
    }
}
