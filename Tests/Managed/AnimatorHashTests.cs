using System;
using System.Reflection;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class AnimatorHashTests
    {
        // Expected values are zlib's crc32 of the UTF-8 bytes, read as signed.
        [TestCase("", 0)]
        [TestCase("\u00e9", 235179326)]
        [TestCase("Idle", 2081823275)]
        [TestCase("Base Layer.Run", -827840423)]
        [TestCase("\u65e5\u672c", -944255540)]
        [TestCase("a\u0000b", 367556721)]
        [TestCase("ABCDEFGHIJKLMNOPQRSTUVWXYZ012", 710307028)]
        [TestCase("Statu\u00e9", 1107967951)]
        [TestCase("\u00e9tat_1234", -1383524054)]
        [TestCase("Run \ud83d\ude00", 457703208)]
        public void StringToHashIsTheCrcOfTheUtf8Bytes(string name, int expected)
        {
            Assert.AreEqual(expected, Animator.StringToHash(name));
        }

        [Test]
        public void NullHashesToZeroAndTheByteE9AloneIsNotWhatAnAccentHashes()
        {
            Assert.AreEqual(0, Animator.StringToHash(null));
            // 198489425 would be the single code unit 0xE9 as a byte.
            Assert.AreNotEqual(198489425, Animator.StringToHash("\u00e9"));
        }

        static T WithFields<T>(params object[] namesAndValues) where T : struct
        {
            object boxed = new T();
            for (int i = 0; i < namesAndValues.Length; i += 2)
                typeof(T).GetField((string)namesAndValues[i], BindingFlags.NonPublic | BindingFlags.Instance).SetValue(boxed, namesAndValues[i + 1]);
            return (T)boxed;
        }

        [Test]
        public void StateAndTransitionInfoCompareNamesThroughTheHash()
        {
            AnimatorStateInfo empty = new AnimatorStateInfo();
            Assert.IsTrue(empty.HasStateName(""), "a default state answers for the empty name");
            Assert.IsFalse(empty.HasStateName("Idle"));
            Assert.IsFalse(empty.looping);

            AnimatorStateInfo run = WithFields<AnimatorStateInfo>("m_Name", Animator.StringToHash("Base Layer.Run"),
                "m_Tag", Animator.StringToHash("Moving"), "m_Loop", 2, "m_FirstTime", 0.5f);
            Assert.IsTrue(run.HasStateName("Base Layer.Run"));
            Assert.IsFalse(run.HasStateName("Base Layer.Idle"));
            Assert.IsTrue(run.HasTag("Moving"));
            Assert.IsTrue(run.looping, "any nonzero loop word");
            Assert.AreEqual(-827840423, run.stateNameIdentifier);
            Assert.AreEqual(0.5f, run.firstTime);

            AnimatorTransitionInfo transition = WithFields<AnimatorTransitionInfo>("m_Name", Animator.StringToHash("Idle -> Run"),
                "m_UserName", Animator.StringToHash("Dash"), "m_Time", 0.25f);
            Assert.IsTrue(transition.HasTransitionName("Idle -> Run"));
            Assert.IsTrue(transition.HasUserName("Dash"));
            Assert.IsFalse(transition.HasUserName("Idle -> Run"));
            Assert.AreEqual(0.25f, transition.transitionTime);
        }
    }
}
