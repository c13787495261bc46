using System;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // Text fields, text areas and password fields in real GUI passes over the host's
    // recording keyboard: a tap opens it, repaints follow its text, its done state ends the edit.
    [TestFixture]
    public class GUITextFieldTests
    {
        static readonly Rect kFirst = new Rect(10f, 10f, 100f, 20f);
        static readonly Rect kSecond = new Rect(10f, 40f, 100f, 20f);

        sealed class FieldsScript
        {
            public string first = "hello";
            public string second = "other";
            public string password = "secret";
            public bool password2;
            public int maxLength = -1;
            public bool changed;
            public bool pendingChange;

            public void OnGUI()
            {
                first = maxLength >= 0 ? GUI.TextField(kFirst, first, maxLength) : GUI.TextField(kFirst, first, new GUIStyle());
                if (pendingChange)
                    GUI.changed = true;
                if (password2)
                    password = GUI.PasswordField(kSecond, password, '*', new GUIStyle());
                else
                    second = GUI.TextField(kSecond, second, new GUIStyle());
                changed = GUI.changed;
            }
        }

        [TearDown]
        public void Forget()
        {
            GUIPassNative.SetKeyboardInput("", false);
            GUIPassNative.TakeKeyboardShown();
        }

        [Test]
        public void ATextLongerThanTheMaximumIsCutEvenUntouched()
        {
            FieldsScript s = new FieldsScript { first = "twelve chars", maxLength = 5 };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Repaint();
                Assert.AreEqual("twelv", s.first);
            }
        }

        [Test]
        public void ATapOpensTheKeyboardAndTheFieldFollowsItUntilItIsDone()
        {
            FieldsScript s = new FieldsScript();
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                GUIPassNative.TakeKeyboardShown();
                pass.Send(EventType.MouseDown, 20f, 20f);
                Assert.AreEqual("type 0 autocorrection 1 multiline 0 secure 0 alert 0 text hello", GUIPassNative.TakeKeyboardShown());
                GUIPassNative.SetKeyboardInput("hello w", false);
                pass.Repaint();
                Assert.AreEqual("hello w", s.first, "the repaint follows the typing");
                Assert.IsFalse(s.changed);
                pass.Send(EventType.MouseDown, 900f, 900f);
                Assert.IsFalse(s.changed, "only a repaint reads the keyboard");
                GUIPassNative.SetKeyboardInput("hello world", true);
                pass.Repaint();
                Assert.AreEqual("hello world", s.first);
                Assert.IsTrue(s.changed, "the repaint that sees the keyboard done reports the change");
                GUIPassNative.SetKeyboardInput("ignored", true);
                pass.Repaint();
                Assert.AreEqual("hello world", s.first, "the edit is over");
                Assert.IsFalse(s.changed);
            }
        }

        [Test]
        public void ATapOnAnotherFieldMovesTheKeyboardEditToIt()
        {
            FieldsScript s = new FieldsScript();
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.MouseDown, 20f, 20f);
                GUIPassNative.SetKeyboardInput("typed", false);
                pass.Repaint();
                pass.Send(EventType.MouseDown, 20f, 50f);
                Assert.AreEqual("type 0 autocorrection 1 multiline 0 secure 0 alert 0 text other", GUIPassNative.TakeKeyboardShown());
                GUIPassNative.SetKeyboardInput("second", true);
                pass.Repaint();
                Assert.AreEqual("typed", s.first, "the first field keeps its text and no longer follows");
                Assert.AreEqual("second", s.second);
            }
        }

        [Test]
        public void APasswordFieldOpensASecureKeyboardAndReturnsThePasswordUntilDone()
        {
            FieldsScript s = new FieldsScript { password2 = true };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.MouseDown, 20f, 50f);
                Assert.AreEqual("type 0 autocorrection 1 multiline 0 secure 1 alert 0 text secret", GUIPassNative.TakeKeyboardShown(),
                                "the keyboard gets the real password, not the mask");
                GUIPassNative.SetKeyboardInput("new one", false);
                pass.Repaint();
                Assert.AreEqual("secret", s.password, "the given password until the keyboard is done");
                s.pendingChange = true;
                pass.Repaint();
                Assert.IsTrue(s.changed, "a change pending before the field stays pending");
                s.pendingChange = false;
                GUIPassNative.SetKeyboardInput("new one", true);
                pass.Repaint();
                Assert.AreEqual("new one", s.password);
                Assert.IsTrue(s.changed);
            }
        }

        [Test]
        public void APasswordEditorKeepsItsTextOutOfTheCopyBuffer()
        {
            FieldsScript s = new FieldsScript { password2 = true };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.MouseDown, 20f, 50f);
                int id = (int)GUIPass.StaticField(typeof(GUI), "touchTextFieldId");
                TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), id);
                Assert.IsTrue(editor.isPassword);
                editor.content.text = "secret";
                editor.SelectEverything();
                GUIUtility.systemCopyBuffer = "kept";
                editor.CopyText();
                Assert.IsFalse(editor.CutText());
                Assert.AreEqual("kept", GUIUtility.systemCopyBuffer);
                Assert.AreEqual("secret", editor.content.text);
            }
        }

        static GUILayoutSizeOption Option(int kind, float value)
        {
            Type kindType = GUIPass.kEngine.GetType("VireoEngine.GUILayoutSizeOptionKind");
            return (GUILayoutSizeOption)Activator.CreateInstance(typeof(GUILayoutSizeOption), GUIPass.kAll, null,
                                                                   new object[] { Enum.ToObject(kindType, kind), value }, null);
        }

        [Test]
        public void ALaidOutTextFieldTakesItsPlaceFromTheLayoutAndEditsLikeTheOthers()
        {
            string text = "laid out";
            using (GUIPass pass = new GUIPass(() => { text = GUILayoutControls.TextField(text, Option(0, 100f), Option(1, 20f)); }))
            {
                GUIPassNative.TakeKeyboardShown();
                pass.Send(EventType.MouseDown, 150f, 10f);
                Assert.AreEqual("", GUIPassNative.TakeKeyboardShown(), "beside the field's 100 pixels");
                pass.Send(EventType.MouseDown, 50f, 10f);
                Assert.AreEqual("type 0 autocorrection 1 multiline 0 secure 0 alert 0 text laid out", GUIPassNative.TakeKeyboardShown());
                GUIPassNative.SetKeyboardInput("edited", true);
                pass.Repaint();
                Assert.AreEqual("edited", text);
            }
        }
    }
}
