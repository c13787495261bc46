using System;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Internal calls of the test host.
    static class Native
    {
        // A new native game object with its managed counterpart.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object CreateGameObject(string name);
        // Rebuilds the scripts' displays from `count` test screens, as the shell does.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RecreateDisplays(int count);
        // A screen of that size for Screen.width and height; 0 by 0 removes it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreenSize(int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGUITextFont(GUIText text, Font font);
        // The window the cameras' pixel rectangles are cut from.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCameraWindow(int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCameraTarget(Camera camera, RenderTexture texture);
        // The mesh the renderer draws.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Mesh DrawnMesh(MeshRenderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void MakeMeshUnreadable(Mesh mesh);
        // Floors of the rendering benchmarks, in milliseconds.
        // The calling thread's processor time in milliseconds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double ThreadMilliseconds();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double NativeWorldToScreen(Camera camera, int count);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double CopyVertexBytes(int count, bool fresh);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double BytesToColors(int count, bool fresh);
        // The console output since BeginLogCapture; ends the capture.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TakeConsole();

        // Another managed object for the same native object, never attached to it (only its
        // instance ID is set).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object CreateSecondReference(Object bound);

        // A managed object of likeThis's class that knows only the instance ID.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object CreateReferenceWithID(Object likeThis, int instanceID);

        // A managed engine object that knows only an instance ID.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object CreateUnboundObject(int instanceID);

        // The engine's native math.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector3 RotateVector(ref Quaternion q, ref Vector3 v);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Quaternion MultiplyQuaternions(ref Quaternion a, ref Quaternion b);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 MultiplyMatrices(ref Matrix4x4 a, ref Matrix4x4 b);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 InvertMatrix(ref Matrix4x4 m);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CheckValueTypeLayouts();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DrawTextureArgumentsLayoutMatches();
        // The engine's own loops for the benchmarks' baselines: milliseconds of the loop.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double NativeCurveEvaluation(AnimationCurve curve, int count);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double NativeRaycasts(Vector3[] origins, ref Vector3 direction, float distance);
        // A physics manager with its scene in the manager table, or none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPhysicsScene(bool present);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetRandomState(uint x, uint y, uint z, uint w);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetRandomStateW();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterTag(uint tag, string name);

        // A shader asset parsed from the text, found by Shader.Find under its name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader AddShader(string text);

        // 1: linear.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetColorSpace(int colorSpace);

        // Frames of input and time: the clock in seconds, key states and one finger's touch
        // events (phase as the system reports it, view points) as the shell hands them over.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetFrames(double clock);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginFrame(double clock);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndFrame();
        // One whole player-loop frame (no rendering) at the clock.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PlayFrame(double clock);
        // Records whose release waits for the main thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingReleases();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetKey(int key, bool down);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Touch(int phase, float x, float y);
        // One of several fingers (view points, y down) with the system's tap count.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TouchFinger(int finger, int phase, float x, float y, int tapCount);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearTouches();
        // The glyph table the data builder renders from the built-in font (see WidgetTextTests).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] AuthoredGlyphs(int size);
        // Axis index of the first joystick, -1 .. 1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetJoystickAxis(int axis, float value);
        // This frame's scroll wheel (until the frame ends).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetMouseWheel(float wheel);
        // Screen pixels, origin at the bottom left, until touches move the mouse.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetMousePosition(float x, float y);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterScript(Type scriptClass);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Nothing();
        // Milliseconds of the benchmark's vector arithmetic on the native types.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double NativeVectorArithmetic(int count);

        // Reports from BeginLogCapture to TakeLog, a line each: "mode:line:message".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginLogCapture();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TakeLog();
    }

    [TestFixture]
    public class ObjectTests
    {
        [Test]
        public void ALiveObjectIsNotNullAndADestroyedOneIs()
        {
            Object player = Native.CreateGameObject("Player");
            int id = player.GetInstanceID();
            Assert.AreNotEqual(0, id);
            Assert.IsFalse(player == null);
            Assert.IsTrue(player != null);
            Assert.IsTrue(player);

            Object.DestroyImmediate(player);
            Assert.IsTrue(player == null);
            Assert.IsFalse(player != null);
            Assert.IsFalse(player);
            Assert.IsTrue(player.Equals(null));
            Assert.IsFalse(ReferenceEquals(player, null), "the managed object lives on");
            Assert.AreEqual(id, player.GetInstanceID());
            Assert.AreEqual(id, player.GetHashCode());
        }

        [Test]
        public void EqualsWithSomethingElseComparesWithNull()
        {
            Object live = Native.CreateGameObject("Live");
            Assert.IsFalse(live.Equals("Live"));
            Object gone = Native.CreateGameObject("Gone");
            Object.DestroyImmediate(gone);
            Assert.IsTrue(gone.Equals("Gone"), "a destroyed object is like null");
            Object.DestroyImmediate(live);
        }

        [Test]
        public void TwoReferencesToOneNativeObjectAreEqual()
        {
            Object first = Native.CreateGameObject("Shared");
            Object second = Native.CreateSecondReference(first);
            Assert.IsFalse(ReferenceEquals(first, second));
            Assert.IsTrue(first == second);
            Assert.IsTrue(first.Equals(second));
            Assert.AreEqual(first.GetHashCode(), second.GetHashCode());
            Assert.IsFalse(first == Native.CreateGameObject("Other"));
            Object.DestroyImmediate(first);
            Assert.IsTrue(second == null, "the other reference sees the destruction");
        }

        [Test]
        public void NameAndDescriptionComeFromTheNativeObject()
        {
            Object player = Native.CreateGameObject("Player");
            Assert.AreEqual("Player", player.name);
            Assert.AreEqual("Player (VireoEngine.GameObject)", player.ToString());
            player.name = "Hero";
            Assert.AreEqual("Hero", player.name);
            // Null arrives as the empty text, which a game object does not take as a name.
            player.name = null;
            Assert.AreEqual("Hero", player.name);
            player.hideFlags = 1;
            Object.DestroyImmediate(player);
        }

        [Test]
        public void ADestroyedObjectDescribesItselfAsNullAndRefusesItsName()
        {
            Object player = Native.CreateGameObject("Player");
            Object.DestroyImmediate(player);
            Assert.AreEqual("null", player.ToString());
            NullReferenceException e = Assert.Throws<NullReferenceException>(delegate { string name = player.name; });
            Assert.AreEqual("", e.Message);
            Assert.Throws<NullReferenceException>(delegate { player.name = "x"; });
            Assert.Throws<NullReferenceException>(delegate { player.hideFlags = 1; });
        }

        [Test]
        public void ANullReferenceNeverEntersNativeCode()
        {
            Object nothing = null;
            NullReferenceException e = Assert.Throws<NullReferenceException>(delegate { string name = nothing.name; });
            Assert.AreNotEqual("", e.Message, "the runtime's own exception, not the engine's");
        }

        [Test]
        public void AnObjectNeverBoundIsNull()
        {
            Object unbound = Native.CreateUnboundObject(-123456);
            Assert.IsTrue(unbound == null);
            Assert.AreEqual(-123456, unbound.GetInstanceID());
            Assert.IsTrue(Native.CreateUnboundObject(0) == null);
        }

        [Test]
        public void DestroyImmediateIgnoresNullAndItsFlag()
        {
            Object.DestroyImmediate(null);
            Object.DestroyImmediate(null, true);
            Object asset = Native.CreateGameObject("Asset");
            Object.DestroyImmediate(asset, true);
            Assert.IsTrue(asset == null);
            Object.DontDestroyOnLoad(null);
        }

        [Test]
        public void DestroyWaitsForTheDelayedCalls()
        {
            Object player = Native.CreateGameObject("Later");
            Object.Destroy(player);
            Assert.IsTrue(player != null, "still there until the frame's delayed calls run");
            Object.Destroy(null);
            Object.DestroyImmediate(player);
        }

        [Test]
        public void FindObjectsOfTypeAnswersLiveObjectsInInstanceIDOrder()
        {
            Object a = Native.CreateGameObject("A");
            Object b = Native.CreateGameObject("B");
            Object[] found = Object.FindObjectsOfType(typeof(Object));
            Assert.Contains(a, found);
            Assert.Contains(b, found);
            for (int i = 1; i < found.Length; i++)
                Assert.Less(found[i - 1].GetInstanceID(), found[i].GetInstanceID());
            Object.DestroyImmediate(a);
            Assert.IsFalse(Array.Exists(Object.FindObjectsOfType(typeof(Object)), o => ReferenceEquals(o, a)));
            Object.DestroyImmediate(b);
        }

        [Test]
        public void FindObjectOfTypeWithoutMatchOrForANonEngineType()
        {
            Assert.IsNull(Object.FindObjectOfType(typeof(Camera)));
            Native.BeginLogCapture();
            Assert.IsNull(Object.FindObjectsOfType(typeof(string)));
            StringAssert.EndsWith(":FindAllObjectsOfType: The type has to be derived from VireoEngine.Object. Type is String.\n", Native.TakeLog());
            Assert.Throws<NullReferenceException>(delegate { Object.FindObjectOfType(typeof(string)); });
            Assert.Throws<NullReferenceException>(delegate { Object.FindObjectsOfType(null); });
            Assert.IsInstanceOf<Camera[]>(Object.FindObjectsOfType(typeof(Camera)));
        }
    }

    [TestFixture]
    public class VireoExceptionTests
    {
        const int Result = unchecked((int)0x80004003);

        [Test]
        public void EveryConstructorSetsTheEnginesResult()
        {
            Exception inner = new InvalidOperationException("inner");
            VireoException[] all = { new VireoException(), new VireoException("message"), new VireoException("message", inner) };
            foreach (VireoException e in all)
            {
                Assert.AreEqual(Result, e.HResult);
                Assert.IsInstanceOf<Exception>(e);
            }
            Assert.AreEqual("message", all[1].Message);
            Assert.AreSame(inner, all[2].InnerException);
            Assert.IsNotEmpty(all[0].Message);
        }
    }
}
