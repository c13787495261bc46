using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Receives a tween's callback messages.
    public class TweenRecorder : MonoBehaviour
    {
        public List<string> messages = new List<string>();
        public List<object> values = new List<object>();

        void OnTweenStart() { messages.Add("start"); }
        void OnTweenFinish() { messages.Add("finish"); }
        void OnTweenValue(object value) { messages.Add("update"); values.Add(value); }
    }

    // Tweens on real frames of the player loop, on the test's clock at 60 frames a second.
    public class TweenFixture
    {
        protected const double Step = 1.0 / 60.0;
        protected double clock;
        readonly List<GameObject> made = new List<GameObject>();

        [SetUp]
        public void StartFrames()
        {
            clock = 500.0;
            Native.ResetFrames(clock);
            Time.timeScale = 1f;
            Native.RegisterScript(typeof(TweenEngine));
            Native.RegisterScript(typeof(TweenRecorder));
            TweenEngine.Tweens.Clear();
            // The first frames after a reset have steps of their own.
            Frames(3);
        }

        [TearDown]
        public void StopFrames()
        {
            Time.timeScale = 1f;
            TweenEngine.StopEverywhere();
            foreach (GameObject go in made)
                if (go != null)
                    Object.DestroyImmediate(go);
            made.Clear();
            Frames(1);
        }

        protected void Frames(int count) { Frames(count, Step); }

        protected void Frames(int count, double step)
        {
            for (int i = 0; i < count; ++i)
            {
                clock += step;
                Native.PlayFrame(clock);
            }
        }

        protected GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            made.Add(go);
            return go;
        }

        protected TweenRecorder Recorded(GameObject go)
        {
            return go.AddComponent<TweenRecorder>();
        }

        protected static TweenEngine TweenOf(GameObject go)
        {
            return go.GetComponent<TweenEngine>();
        }

        // Lines of the log between the two calls that hold the text.
        protected static int Count(string log, string text)
        {
            int n = 0;
            foreach (string line in log.Split('\n'))
                if (line.Contains(text))
                    ++n;
            return n;
        }

        protected static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, what + " x");
            Assert.AreEqual(expected.y, actual.y, tolerance, what + " y");
            Assert.AreEqual(expected.z, actual.z, tolerance, what + " z");
        }

        // Starts the tween and leaves it at the given progress, its apply run there.
        protected static void ApplyAt(TweenEngine tween, float p)
        {
            tween.percentage = p;
            tween.applyStep();
        }
    }

    [TestFixture]
    public class TweenTableTests : TweenFixture
    {
        [Test]
        public void TablesAreBuiltFromPairsAndCleanedToLowerCaseKeysAndFloats()
        {
            Native.BeginLogCapture();
            Assert.IsNull(TweenEngine.Hash("a", 1, "b"));
            Assert.AreEqual(1, Count(Native.TakeLog(), "pairs of keys"));

            TweenArgs given = TweenEngine.Hash("duration", 2, "startDelay", 0.25, "wide", 5L, "easing", "bounceOut");
            TweenArgs clean = TweenEngine.CleanArgs(given);
            Assert.AreEqual(typeof(float), clean["duration"].GetType());
            Assert.AreEqual(2f, clean["duration"]);
            Assert.AreEqual(0.25f, clean["startdelay"]);
            Assert.AreEqual(typeof(long), clean["wide"].GetType(), "other integer widths stay");
            Assert.IsTrue(given.ContainsKey("startDelay"), "the caller's table keeps its keys");
            Assert.AreEqual(2f, given["duration"], "and gets the floats");

            Native.BeginLogCapture();
            TweenArgs both = null;
            Assert.DoesNotThrow(() => both = TweenEngine.CleanArgs(TweenEngine.Hash("startDelay", 1, "STARTDELAY", 2)));
            Assert.IsNull(both);
            Assert.AreEqual(1, Count(Native.TakeLog(), "letter case"));
        }

        [Test]
        public void RepeatedOrMissingKeysRefuseTheTableAndMixedCaseKeysLowerAsBefore()
        {
            Native.BeginLogCapture();
            Assert.IsNull(TweenEngine.Hash("duration", 1, "duration", 2));
            Assert.IsNull(TweenEngine.Hash(null, 1));
            Assert.AreEqual(2, Count(Native.TakeLog(), "given twice or missing"));

            TweenArgs given = TweenEngine.Hash("AxisX", 1, "WIDE", 2, "startDelay", 3);
            TweenArgs clean = TweenEngine.CleanArgs(given);
            CollectionAssert.AreEquivalent(new[] { "axisx", "wide", "startdelay" }, clean.Keys);
            Assert.AreEqual(1f, clean["axisx"]);
            Assert.AreEqual(2f, clean["wide"]);
            Assert.AreEqual(3f, given["startDelay"], "the caller's table gets its floats after the full read");
        }

        // A key whose text is only made when the table is cleaned, and which cleans a table of
        // its own on the way.
        sealed class CleaningKey
        {
            public TweenArgs inner;
            public override string ToString()
            {
                inner = TweenEngine.CleanArgs(TweenEngine.Hash("Inner", 1, "axisY", 2, "rate", 3));
                return "Outer";
            }
        }

        [Test]
        public void ACleaningInsideACleaningKeepsBothTables()
        {
            CleaningKey key = new CleaningKey();
            TweenArgs clean = TweenEngine.CleanArgs(TweenEngine.Hash(key, 1, "duration", 2, "label", "x"));
            Assert.AreEqual(3, clean.Count);
            Assert.AreEqual(1f, clean["outer"]);
            Assert.AreEqual(2f, clean["duration"]);
            Assert.AreEqual("x", clean["label"]);
            Assert.AreEqual(3, key.inner.Count);
            Assert.AreEqual(1f, key.inner["inner"]);
            Assert.AreEqual(2f, key.inner["axisy"]);
        }

        [Test]
        public void KeysAndKindsMatchTheSameUnderATurkishCulture()
        {
            CultureInfo before = Thread.CurrentThread.CurrentCulture;
            try
            {
                Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
                TweenArgs clean = TweenEngine.CleanArgs(TweenEngine.Hash("tweenId", "abc", "INLOCALSPACE", true));
                Assert.AreEqual("abc", clean["tweenid"]);
                Assert.AreEqual(true, clean["inlocalspace"]);
                GameObject go = Make("Turkish");
                TweenEngine.PositionShake(go, new Vector3(1, 0, 0), 1f);
                Assert.AreEqual(1, TweenEngine.CountOn(go, "SHAKING"));
                Assert.AreEqual(1, TweenEngine.CountEverywhere("SHAKINGLOCATION"));
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = before;
            }
        }

        [Test]
        public void SettingsAreReadWithDefaultsAndFallbacks()
        {
            GameObject go = Make("Settings");
            Native.BeginLogCapture();
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 1, "duration", 2, "easing", 3, "LOOPING", "PINGPONG", "spaceMode", Space.World));
            string log = Native.TakeLog();
            TweenEngine tween = TweenOf(go);
            Assert.AreEqual(2f, tween.duration);
            Assert.AreEqual(EasingCurve.exponentialOut, tween.easing, "an integer is no easing member");
            Assert.AreEqual(1, Count(log, "easing of a tween"));
            Assert.AreEqual(TweenLoopMode.pingPong, tween.loopMode);
            Assert.AreEqual(Space.World, tween.space);
            Assert.AreEqual(0f, tween.delay);
            Assert.AreEqual(ColourProperty._Color, tween.colourProperty);

            GameObject other = Make("Named easing");
            TweenEngine.PositionTo(other, TweenEngine.Hash("axisX", 1, "easing", "EXPONENTIALOUT", "realTime", true));
            Assert.AreEqual(EasingCurve.exponentialOut, TweenOf(other).easing);
            Assert.IsTrue(TweenOf(other).realTime);
        }

        [Test]
        public void TheRegistryRunsNewestFirst()
        {
            TweenList list = new TweenList();
            TweenArgs a = new TweenArgs(), b = new TweenArgs(), c = new TweenArgs();
            list.Insert(0, a);
            list.Insert(0, b);
            list.Insert(0, c);
            Assert.AreEqual(new[] { c, b, a }, new List<TweenArgs>(list).ToArray());
            Assert.AreSame(c, list[0]);
            Assert.AreEqual(2, list.IndexOf(a));
            list.RemoveAt(1);
            Assert.AreEqual(new[] { c, a }, new List<TweenArgs>(list).ToArray());
            list.Insert(1, b);
            Assert.AreEqual(new[] { c, b, a }, new List<TweenArgs>(list).ToArray());
            Assert.IsTrue(list.Remove(c));
            Assert.AreSame(b, list[0]);
            Assert.Throws<ArgumentOutOfRangeException>(() => { TweenArgs x = list[2]; });
        }

        [Test]
        public void IdsHaveFifteenCharactersOfTheAlphabet()
        {
            const string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";
            Dictionary<string, bool> seen = new Dictionary<string, bool>();
            for (int i = 0; i < 50; ++i)
            {
                string id = TweenEngine.MakeTweenId();
                Assert.AreEqual(15, id.Length);
                foreach (char c in id)
                    Assert.IsTrue(alphabet.IndexOf(c) >= 0, id);
                seen[id] = true;
            }
            Assert.Greater(seen.Count, 45);
        }

        [Test]
        public void EachNewComponentReadsItsOwnTable()
        {
            GameObject go = Make("Two");
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 1, "label", "first"));
            TweenEngine.ScaleTo(go, TweenEngine.Hash("axisX", 2, "label", "second"));
            Component[] tweens = go.GetComponents(typeof(TweenEngine));
            Assert.AreEqual(2, tweens.Length);
            Assert.AreEqual("first", ((TweenEngine)tweens[0]).label);
            Assert.AreEqual("second", ((TweenEngine)tweens[1]).label);
            Assert.AreEqual("second", TweenEngine.Tweens[0]["label"], "the registry runs newest first");
        }

        [Test]
        public void ATweenRepeatedEveryFrameKeepsTheFirstAndANewTargetReplacesIt()
        {
            GameObject go = Make("Repeated");
            for (int i = 0; i < 10; ++i)
            {
                TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 5, "duration", 1));
                Frames(1);
            }
            Frames(1);
            Assert.AreEqual(1, TweenEngine.CountOn(go));
            Assert.AreEqual(1, TweenEngine.CountEverywhere());
            TweenEngine first = TweenOf(go);
            Assert.Greater(first.percentage, 0.15f, "the first one runs on");

            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", -5, "duration", 1));
            Frames(2);
            Assert.AreEqual(1, TweenEngine.CountOn(go));
            Assert.AreEqual(-5f, TweenEngine.Tweens[0]["axisx"]);
            Assert.IsTrue(first == null, "the older target was disposed");

            // Another variant of the kind, or another kind, stops the check.
            TweenEngine.PositionBy(go, TweenEngine.Hash("axisY", 1));
            TweenEngine.PositionShake(go, new Vector3(0, 0, 1), 1f);
            Frames(2);
            Assert.AreEqual(3, TweenEngine.CountOn(go));
        }

        [Test]
        public void TweensDestroyedOnAnObjectLeaveTheConflictCheckOfLaterOnesWorking()
        {
            GameObject go = Make("Reused");
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 5, "duration", 1));
            TweenEngine.ScaleTo(go, TweenEngine.Hash("axisX", 2, "duration", 1));
            Frames(1);
            foreach (Component c in go.GetComponents(typeof(TweenEngine)))
                Object.DestroyImmediate(c);
            Assert.AreEqual(0, TweenEngine.CountOn(go));

            // Alone again, then a repeat of it the next frame: the repeat is dropped.
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 5, "duration", 1));
            Frames(1);
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 5, "duration", 1));
            Frames(1);
            Assert.AreEqual(1, TweenEngine.CountOn(go));
        }

        struct Row
        {
            public string kind, variant, apply;
            public object[] keys;
            public Row(string kind, string variant, string apply, params object[] keys)
            {
                this.kind = kind; this.variant = variant; this.apply = apply; this.keys = keys;
            }
        }

        [Test]
        public void KindAndVariantWordsChooseTheSetUpAndApply()
        {
            Row[] rows =
            {
                new Row("value", "floatValue", "ApplyFloatValue", "from", 0, "to", 1, "updateMessage", "OnTweenValue"),
                new Row("value", "vector2Value", "ApplyVector2Value", "from", Vector2.zero, "to", Vector2.one, "updateMessage", "OnTweenValue"),
                new Row("value", "vector3Value", "ApplyVector3Value", "from", Vector3.zero, "to", Vector3.one, "updateMessage", "OnTweenValue"),
                new Row("value", "tint", "ApplyColourValue", "from", Color.black, "to", Color.white, "updateMessage", "OnTweenValue"),
                new Row("value", "rectValue", "ApplyRectValue", "from", new Rect(0, 0, 1, 1), "to", new Rect(1, 1, 2, 2), "updateMessage", "OnTweenValue"),
                new Row("tint", "to", "ApplyColour", "tint", Color.red),
                new Row("moving", "to", "ApplyPathMove", "route", new Vector3[] { Vector3.zero, Vector3.one }),
                new Row("moving", "to", "ApplyPositionTo", "axisX", 1),
                new Row("moving", "by", "ApplyPositionBy", "axisX", 1),
                new Row("moving", "add", "ApplyPositionBy", "axisX", 1),
                new Row("scaling", "to", "ApplyScale", "axisX", 2),
                new Row("scaling", "by", "ApplyScale", "axisX", 2),
                new Row("scaling", "add", "ApplyScale", "axisX", 2),
                new Row("turning", "to", "ApplyRotationTo", "axisY", 90),
                new Row("turning", "add", "ApplyRotationBy", "axisY", 90),
                new Row("turning", "by", "ApplyRotationBy", "axisY", 1),
                new Row("facing", "to", "ApplyFacing", "faceTowards", new Vector3(1, 0, 1)),
                new Row("shaking", "location", "ApplyPositionShake", "axisX", 1),
                new Row("shaking", "scaling", "ApplyScaleShake", "axisX", 1),
                new Row("shaking", "angles", "ApplyRotationShake", "axisX", 1),
                new Row("punching", "location", "ApplyPositionPunch", "axisX", 1),
                new Row("punching", "angles", "ApplyRotationPunch", "axisX", 1),
                new Row("punching", "scaling", "ApplyScalePunch", "axisX", 1),
                new Row("moving", "sideways", null, "axisX", 1),
                new Row("scaling", null, null, "axisX", 1),
                new Row("unheard", "to", null, "axisX", 1),
            };
            foreach (Row row in rows)
            {
                GameObject go = Make(row.kind + " " + row.variant);
                TweenArgs args = TweenEngine.CleanArgs(TweenEngine.Hash(row.keys));
                args["kind"] = row.kind;
                if (row.variant != null)
                    args["variant"] = row.variant;
                TweenEngine.Launch(go, args);
                Frames(1);
                TweenEngine tween = TweenOf(go);
                Assert.IsNotNull(tween, row.kind + " " + row.variant);
                Assert.AreEqual(row.apply, tween.applyStep != null ? tween.applyStep.Method.Name : null, row.kind + " " + row.variant);
                Assert.IsTrue(tween.isRunning, "runs without an apply too: " + row.kind + " " + row.variant);
            }
        }

        [Test]
        public void AComponentWithoutATableStaysIdle()
        {
            GameObject go = Make("Idle");
            TweenEngine idle = go.AddComponent<TweenEngine>();
            Frames(3);
            Assert.IsNull(idle.args);
            Assert.IsFalse(idle.isRunning);
        }
    }

    [TestFixture]
    public class TweenEasingTests : TweenFixture
    {
        const double K = 1.70158;

        static double Bounce(double x)
        {
            if (x < 1 / 2.75) return 7.5625 * x * x;
            if (x < 2 / 2.75) { x -= 1.5 / 2.75; return 7.5625 * x * x + 0.75; }
            if (x < 2.5 / 2.75) { x -= 2.25 / 2.75; return 7.5625 * x * x + 0.9375; }
            x -= 2.625 / 2.75;
            return 7.5625 * x * x + 0.984375;
        }

        // The curves in double precision, from their definitions.
        static double Reference(EasingCurve curve, double s, double e, double v)
        {
            double c = e - s, t = 2 * v, u;
            switch (curve)
            {
                case EasingCurve.quadraticIn: return s + c * v * v;
                case EasingCurve.quadraticOut: return s - c * v * (v - 2);
                case EasingCurve.quadraticInOut: u = t - 1; return t < 1 ? s + c / 2 * t * t : s - c / 2 * (u * (u - 2) - 1);
                case EasingCurve.cubicIn: return s + c * Math.Pow(v, 3);
                case EasingCurve.cubicOut: return s + c * (Math.Pow(v - 1, 3) + 1);
                case EasingCurve.cubicInOut: return t < 1 ? s + c / 2 * Math.Pow(t, 3) : s + c / 2 * (Math.Pow(t - 2, 3) + 2);
                case EasingCurve.quarticIn: return s + c * Math.Pow(v, 4);
                case EasingCurve.quarticOut: return s - c * (Math.Pow(v - 1, 4) - 1);
                case EasingCurve.quarticInOut: return t < 1 ? s + c / 2 * Math.Pow(t, 4) : s - c / 2 * (Math.Pow(t - 2, 4) - 2);
                case EasingCurve.quinticIn: return s + c * Math.Pow(v, 5);
                case EasingCurve.quinticOut: return s + c * (Math.Pow(v - 1, 5) + 1);
                case EasingCurve.quinticInOut: return t < 1 ? s + c / 2 * Math.Pow(t, 5) : s + c / 2 * (Math.Pow(t - 2, 5) + 2);
                case EasingCurve.sineIn: return s + c - c * Math.Cos(v * Math.PI / 2);
                case EasingCurve.sineOut: return s + c * Math.Sin(v * Math.PI / 2);
                case EasingCurve.sineInOut: return s - c / 2 * (Math.Cos(Math.PI * v) - 1);
                case EasingCurve.exponentialIn: return s + c * Math.Pow(2, 10 * (v - 1));
                case EasingCurve.exponentialOut: return s + c * (1 - Math.Pow(2, -10 * v));
                case EasingCurve.exponentialInOut: return t < 1 ? s + c / 2 * Math.Pow(2, 10 * (t - 1)) : s + c / 2 * (2 - Math.Pow(2, -10 * (t - 1)));
                case EasingCurve.circularIn: return s - c * (Math.Sqrt(1 - v * v) - 1);
                case EasingCurve.circularOut: return s + c * Math.Sqrt(1 - (v - 1) * (v - 1));
                case EasingCurve.circularInOut: return t < 1 ? s - c / 2 * (Math.Sqrt(1 - t * t) - 1) : s + c / 2 * (Math.Sqrt(1 - (t - 2) * (t - 2)) + 1);
                case EasingCurve.linear: return s + c * Math.Max(0, Math.Min(1, v));
                case EasingCurve.springy:
                    u = Math.Max(0, Math.Min(1, v));
                    return s + c * (Math.Sin(u * Math.PI * (0.2 + 2.5 * u * u * u)) * Math.Pow(1 - u, 2.2) + u) * (1 + 1.2 * (1 - u));
                case EasingCurve.bounceOut: return s + c * Bounce(v);
                case EasingCurve.bounceIn: return s + c - c * Bounce(1 - v);
                case EasingCurve.bounceInOut: return v < 0.5 ? s + 0.5 * (c - c * Bounce(1 - 2 * v)) : s + 0.5 * c * Bounce(2 * v - 1) + 0.5 * c;
                case EasingCurve.overshootIn: return s + c * v * v * ((K + 1) * v - K);
                case EasingCurve.overshootOut: u = v - 1; return s + c * (u * u * ((K + 1) * u + K) + 1);
                case EasingCurve.overshootInOut:
                    double k = K * 1.525;
                    u = t - 2;
                    return t < 1 ? s + c / 2 * t * t * ((k + 1) * t - k) : s + c / 2 * (u * u * ((k + 1) * u + k) + 2);
                case EasingCurve.elasticIn:
                    if (v == 0) return s;
                    if (v == 1) return s + c;
                    u = v - 1;
                    return s - c * Math.Pow(2, 10 * u) * Math.Sin((u - 0.075) * 2 * Math.PI / 0.3);
                case EasingCurve.elasticOut:
                    if (v == 0) return s;
                    if (v == 1) return s + c;
                    return s + c + c * Math.Pow(2, -10 * v) * Math.Sin((v - 0.075) * 2 * Math.PI / 0.3);
                case EasingCurve.elasticInOut:
                    if (v == 0) return s;
                    if (t == 2) return s + c;
                    u = t - 1;
                    return t < 1 ? s - 0.5 * c * Math.Pow(2, 10 * u) * Math.Sin((u - 0.075) * 2 * Math.PI / 0.3)
                                 : s + c + 0.5 * c * Math.Pow(2, -10 * u) * Math.Sin((u - 0.075) * 2 * Math.PI / 0.3);
            }
            throw new ArgumentException(curve.ToString());
        }

        static TweenEngine.EaseFunction Curve(TweenEngine holder, EasingCurve curve)
        {
            holder.easing = curve;
            holder.easeFunction = null;
            holder.SelectEasing();
            return holder.easeFunction;
        }

        [Test]
        public void EveryCurveFollowsItsDefinitionAtFivePoints()
        {
            TweenEngine holder = Make("Curves").AddComponent<TweenEngine>();
            float[] points = { 0f, 0.25f, 0.5f, 0.75f, 1f };
            for (int member = 0; member < 32; ++member)
            {
                EasingCurve curve = (EasingCurve)member;
                TweenEngine.EaseFunction f = Curve(holder, curve);
                Assert.IsNotNull(f, curve.ToString());
                foreach (float v in points)
                    Assert.AreEqual(Reference(curve, 2, 7, v), f(2f, 7f, v), 3e-5, curve + " at " + v);
            }
            Assert.IsNull(Curve(holder, EasingCurve.recoil));
            Assert.IsNull(Curve(holder, (EasingCurve)40));
        }

        [Test]
        public void CurvesMeetTheirNamedValues()
        {
            Assert.AreEqual(0.5946, TweenEngine.PunchCurve(1f, 0.075f), 1e-4);
            Assert.AreEqual(0f, TweenEngine.PunchCurve(1f, 0f));
            Assert.AreEqual(0f, TweenEngine.PunchCurve(1f, 1f));
            Assert.AreEqual(2f + 5f / 1024f, TweenEngine.EaseExponentialIn(2f, 7f, 0f), 1e-6);
            Assert.AreEqual(2f + 5f * 1023f / 1024f, TweenEngine.EaseExponentialOut(2f, 7f, 1f), 1e-5);
            Assert.AreEqual(2f + 5f / 2048f, TweenEngine.EaseExponentialInOut(2f, 7f, 0f), 1e-6);
            Assert.Less(TweenEngine.EaseOvershootIn(0f, 1f, 0.2f), 0f);
            Assert.Greater(TweenEngine.EaseOvershootOut(0f, 1f, 0.8f), 1f);
            foreach (float touch in new float[] { 1f / 2.75f, 2f / 2.75f, 2.5f / 2.75f, 1f })
                Assert.AreEqual(1f, TweenEngine.EaseBounceOut(0f, 1f, touch), 1e-5, "bounce at " + touch);
            Assert.AreEqual(7f, TweenEngine.EaseLinear(2f, 7f, 1.3f));
            Assert.AreEqual(2f + 1.69f * 5f, TweenEngine.EaseQuadraticIn(2f, 7f, 1.3f), 1e-5);
            Assert.AreEqual(0f, TweenEngine.EaseSpringy(0f, 1f, 0f));
            Assert.AreEqual(1f, TweenEngine.EaseSpringy(0f, 1f, 1f), 1e-6);
        }
    }
}
