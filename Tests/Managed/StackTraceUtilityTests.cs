using System;
using System.Reflection;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class StackTraceUtilityTests
    {
        static object CallPrivate(string name, params object[] args)
        {
            MethodInfo method = typeof(StackTraceUtility).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic);
            try
            {
                return method.Invoke(null, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static Exception Thrown(Action action)
        {
            try
            {
                action();
            }
            catch (Exception e)
            {
                return e;
            }
            return null;
        }

        [Test]
        public void TheInnermostExceptionGivesTheMessageAndEachOuterOneARethrowLine()
        {
            Exception innermost = Thrown(delegate { throw new InvalidOperationException("deepest"); });
            Exception middle = new ArgumentException("middle", innermost);
            Exception outer = new Exception("outer", middle);
            object[] args = { outer, null, null };
            CallPrivate("ExtractStringFromExceptionInternal", args);
            Assert.AreEqual("InvalidOperationException: deepest", args[1]);
            string trace = (string)args[2];
            Assert.IsTrue(trace.StartsWith(innermost.StackTrace), trace);
            Assert.AreEqual(2, trace.Split(new[] { "Rethrow as " }, StringSplitOptions.None).Length - 1, trace);
        }

        [Test]
        public void AMessageOfSpacesLeavesTheBareTypeName()
        {
            object[] args = { new InvalidOperationException("   "), null, null };
            CallPrivate("ExtractStringFromExceptionInternal", args);
            Assert.AreEqual("InvalidOperationException", args[1]);
        }

        [Test]
        public void ExtractionRefusesWhatIsNotAnException()
        {
            Assert.Throws<ArgumentException>(delegate { CallPrivate("ExtractStringFromExceptionInternal", null, null, null); });
            Assert.Throws<ArgumentException>(delegate { CallPrivate("ExtractStringFromExceptionInternal", "text", null, null); });
        }

        [Test]
        public void StrippingStopsAtTheEnginesEntryFrames()
        {
            string raw = "  at Game.Player.Hit () [0x00001] in Scripts/Player.cs:4\n" +
                         "  at VireoEngine.SetupCoroutine.InvokeMember (System.Object behaviour) [0x00010] in <a>:0\n" +
                         "  at Game.Caller.Run () [0x00002] in Scripts/Caller.cs:9\n";
            string stripped = (string)CallPrivate("PostprocessStacktrace", raw, true);
            Assert.AreEqual("Game.Player.Hit () (at Scripts/Player.cs:4)\n", stripped);
            string kept = (string)CallPrivate("PostprocessStacktrace", raw, false);
            StringAssert.Contains("Game.Caller.Run () (at Scripts/Caller.cs:9)", kept);
            Assert.AreEqual("", CallPrivate("PostprocessStacktrace", null, true));
        }

        [Test]
        public void FramesFormatWithTheirFileAndLine()
        {
            string trace = StackTraceUtility.ExtractStackTrace();
            string first = trace.Split('\n')[0];
            StringAssert.StartsWith("VireoEngineTests.StackTraceUtilityTests:FramesFormatWithTheirFileAndLine() (at ", first);
            StringAssert.Contains("StackTraceUtilityTests.cs:", first);
        }

        [Test]
        public void OnlyStringsCanBeSystemFrames()
        {
            Assert.IsTrue((bool)CallPrivate("IsSystemStacktraceType", "System.String:Concat()"));
            Assert.IsFalse((bool)CallPrivate("IsSystemStacktraceType", "Game.Player:Hit()"));
            Assert.Throws<InvalidCastException>(delegate { CallPrivate("IsSystemStacktraceType", 5); });
        }
    }

    [TestFixture]
    public class LogWriterTests
    {
        [Test]
        public void PiecesGoToTheConsoleUnchangedAndNullIsNothing()
        {
            VireoLogWriter writer = new VireoLogWriter();
            Native.BeginLogCapture();
            writer.Write("a");
            writer.Write('b');
            writer.Write((string)null);
            writer.Write("c\n");
            Assert.AreEqual("abc\n", Native.TakeConsole());
            Assert.AreEqual("utf-8", writer.Encoding.WebName);
        }
    }
}
