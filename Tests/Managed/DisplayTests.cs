using System;
using System.Reflection;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class DisplayTests
    {
        static void Recreate(IntPtr[] handles)
        {
            typeof(Display).GetMethod("RecreateDisplays", BindingFlags.Static | BindingFlags.NonPublic)
                .Invoke(null, new object[] { handles });
        }

        static object Field(RenderBuffer buffer, string name)
        {
            return typeof(RenderBuffer).GetField(name, BindingFlags.Instance | BindingFlags.NonPublic).GetValue(buffer);
        }

        [TearDown]
        public void OneScreen() { Native.RecreateDisplays(1); }

        [Test]
        public void TheShellsScreensBecomeTheDisplaysInOrderAndAnswerThroughTheirHandles()
        {
            Native.RecreateDisplays(2);
            Assert.AreEqual(2, Display.displays.Length);
            Assert.AreSame(Display.displays[0], Display.main);
            Display second = Display.displays[1];
            Assert.AreEqual(new int[] { 100, 50, 100, 50 }, new int[] { Display.main.systemWidth, Display.main.systemHeight,
                                                                        Display.main.renderingWidth, Display.main.renderingHeight });
            Assert.AreEqual(200, second.systemWidth);
            Assert.AreEqual((IntPtr)0x2001, Field(second.colorBuffer, "m_BufferPtr"));
            Assert.AreEqual((IntPtr)0x2002, Field(second.depthBuffer, "m_BufferPtr"));
            Assert.AreEqual(0, Field(second.colorBuffer, "m_RenderTextureInstanceID"));

            second.SetRenderingResolution(640, 480);
            Assert.AreEqual(640, second.renderingWidth);
            Assert.AreEqual(480, second.systemHeight);
            Assert.AreEqual(100, Display.main.renderingWidth);

            // A new list replaces every object; one a script kept keeps its handle.
            Native.RecreateDisplays(2);
            Assert.AreNotSame(second, Display.displays[1]);
            Assert.AreEqual(200, Display.displays[1].systemWidth);
        }

        [Test]
        public void AnEmptyListKeepsTheMainDisplayAndANullOneChangesNothing()
        {
            Native.RecreateDisplays(1);
            Display main = Display.main;
            var empty = Assert.Throws<TargetInvocationException>(() => Recreate(new IntPtr[0]));
            Assert.IsInstanceOf<IndexOutOfRangeException>(empty.InnerException);
            Assert.AreEqual(0, Display.displays.Length);
            Assert.AreSame(main, Display.main);

            Native.RecreateDisplays(1);
            Display[] list = Display.displays;
            var missing = Assert.Throws<TargetInvocationException>(() => Recreate(null));
            Assert.IsInstanceOf<NullReferenceException>(missing.InnerException);
            Assert.AreSame(list, Display.displays);
        }

        [Test]
        public void SystemInfoAnswersTheDevicesShaderLevelAndGizmosDoNothing()
        {
            // No graphics device in this host: the capabilities keep their initial level.
            Assert.AreEqual(5, SystemInfo.graphicsShaderLevel);
            Gizmos.color = Color.red;
            Gizmos.DrawLine(Vector3.zero, Vector3.one);
            Gizmos.DrawSphere(Vector3.zero, 1);
        }

        [Test]
        public void KeyframeKeepsItsTime()
        {
            Assert.AreEqual(1.5f, new Keyframe(1.5f, 2, 3, 4).time);
        }
    }
}
