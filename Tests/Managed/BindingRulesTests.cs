using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // The rules every internal call shares, shown on real classes: how self is resolved, which
    // checks come first, and how null arguments read.
    [TestFixture]
    public class BindingRulesTests
    {
        readonly List<GameObject> made = new List<GameObject>();

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject go in made)
                if (go != null)
                    Object.DestroyImmediate(go);
            made.Clear();
        }

        Light NewLight()
        {
            GameObject go = new GameObject("Binding rules");
            made.Add(go);
            return go.AddComponent<Light>();
        }

        static AnimationCurve CurveWithoutRecord()
        {
            AnimationCurve curve = new AnimationCurve(new Keyframe(0, 1));
            FieldInfo pointer = typeof(AnimationCurve).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance);
            // The record is the finaliser's to free: keep it and take the handle's address away.
            GC.SuppressFinalize(curve);
            pointer.SetValue(curve, IntPtr.Zero);
            return curve;
        }

        public struct Rule
        {
            public string name;
            public Func<BindingRulesTests, Action> arrange;
            // null: the call raises nothing.
            public Type raises;
            // Compared only for the engine's own raising (null for the runtime's default text).
            public string message;
            public override string ToString() { return name; }
        }

        static Rule R(string name, Type raises, string message, Func<BindingRulesTests, Action> arrange)
        {
            return new Rule { name = name, raises = raises, message = message, arrange = arrange };
        }

        public static IEnumerable<Rule> Rules()
        {
            yield return R("null self: raised in the transition", typeof(NullReferenceException), null,
                t => { Light light = null; return () => light.intensity = 1; });
            yield return R("destroyed self: raised by the body, empty message", typeof(NullReferenceException), "",
                t => { Light light = t.NewLight(); Object.DestroyImmediate(light); return () => light.intensity = 1; });
            yield return R("no cached pointer, a live ID of the right class: as if cached", null, null,
                t => { Light light = t.NewLight(); Light second = (Light)Native.CreateSecondReference(light); return () => second.intensity = 2; });
            yield return R("no cached pointer, a live ID of another class: raises", typeof(NullReferenceException), "",
                t =>
                {
                    Light light = t.NewLight();
                    Light wrong = (Light)Native.CreateReferenceWithID(light, light.transform.GetInstanceID());
                    return () => wrong.intensity = 2;
                });
            yield return R("index -1 raises IndexOutOfRange before the null record is looked at", typeof(IndexOutOfRangeException), "",
                t => { AnimationCurve curve = CurveWithoutRecord(); return () => curve.RemoveKey(-1); });
            yield return R("a valid index on a null record raises NullReference", typeof(NullReferenceException), "",
                t => { AnimationCurve curve = CurveWithoutRecord(); return () => curve.RemoveKey(0); });
            yield return R("a null value array reads as empty", null, null,
                t => { AnimationCurve curve = new AnimationCurve(new Keyframe(0, 1)); return () => { curve.keys = null; Assert.AreEqual(0, curve.length); }; });
            yield return R("a null object reference stores no reference", null, null,
                t => { GameObject go = new GameObject("GUI"); t.made.Add(go); GUITexture element = go.AddComponent<GUITexture>(); return () => element.texture = null; });
        }

        [TestCaseSource("Rules")]
        public void TheBindingRule(Rule rule)
        {
            Action call = rule.arrange(this);
            if (rule.raises == null)
            {
                Assert.DoesNotThrow(() => call());
                return;
            }
            Exception raised = Assert.Catch(() => call());
            Assert.AreEqual(rule.raises, raised.GetType(), rule.name);
            if (rule.message != null)
                Assert.AreEqual(rule.message, raised.Message, rule.name);
        }

        [Test]
        public void AnObjectResolvedThroughItsIDTakesEffectOnTheSameObject()
        {
            Light light = NewLight();
            Light second = (Light)Native.CreateSecondReference(light);
            second.intensity = 10;
            second.color = new Color(0.25f, 0.5f, 0.75f, 1);
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), light.color);
        }
    }
}
