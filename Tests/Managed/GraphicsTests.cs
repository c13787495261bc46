using System;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class GraphicsTests
    {
        // The engine reads the arguments in place: the runtime's managed layout is what has to
        // match. The marshaller's layout differs, since it counts an object reference as the
        // referenced class's own fields.
        [Test]
        public void DrawTextureArgumentsHaveTheEngineLayout()
        {
            Assert.IsTrue(Native.DrawTextureArgumentsLayoutMatches());
            Type t = typeof(InternalDrawTextureArguments);
            Assert.AreEqual(Marshal.OffsetOf(t, "screenRect"), IntPtr.Zero);
            Assert.AreEqual(16, (int)Marshal.OffsetOf(t, "texture"));
        }

        [Test]
        public void DrawTextureWithoutATextureLogsAndNeverRaises()
        {
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.screenRect = new Rect(0, 0, 10, 10);
            Native.BeginLogCapture();
            Graphics.DrawTexture(ref arguments);
            StringAssert.Contains("DrawGUITexture: texture is null", Native.TakeConsole());
        }
    }
}
