using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Skins made by scripts: their standard and custom styles, look-ups, settings and the
    // failures a script meets outside a pass.
    [TestFixture]
    public class GUISkinTests
    {
        const BindingFlags kAll = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;
        readonly List<Object> made = new List<Object>();

        GUISkin NewSkin()
        {
            Native.RegisterScript(typeof(GUISkin));
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            Assert.IsNotNull(skin);
            made.Add(skin);
            return skin;
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
        }

        static int CountStyles(GUISkin skin)
        {
            int count = 0;
            IEnumerator e = skin.GetEnumerator();
            while (e.MoveNext())
            {
                Assert.IsNotNull(e.Current);
                ++count;
            }
            return count;
        }

        [Test]
        public void AFreshSkinHasTwentyEmptyStylesOneNullCustomStyleAndDefaultSettings()
        {
            GUISkin skin = NewSkin();
            Assert.AreEqual(20, CountStyles(skin));
            Assert.AreEqual(1, skin.customStyles.Length);
            Assert.IsNull(skin.customStyles[0]);
            Assert.IsNull(skin.font);
            Assert.AreEqual("box", skin.box.name);
            Assert.AreEqual("verticalScrollbarDownButton", skin.verticalScrollbarDownButton.name);
            Assert.AreEqual(0f, skin.button.fixedHeight);

            GUISettings settings = skin.settings;
            Assert.IsTrue(settings.doubleClickSelectsWord);
            Assert.IsTrue(settings.tripleClickSelectsLine);
            Assert.AreEqual(Color.white, settings.cursorColor);
            Assert.AreEqual(new Color(0.5f, 0.5f, 1f, 1f), settings.selectionColor);
            // Left at -1 the platform's speed shows; 0 is kept (the cursor never blinks).
            Assert.AreEqual(2.0f, settings.cursorFlashSpeed);
            settings.cursorFlashSpeed = 0f;
            Assert.AreEqual(0f, settings.cursorFlashSpeed);
        }

        [Test]
        public void LookUpsIgnoreCaseSkipNullCustomStylesAndRenameStandardStyles()
        {
            GUISkin skin = NewSkin();
            Assert.AreSame(skin.button, skin.GetStyle("BUTTON"));
            Assert.AreSame(skin.textField, skin.FindStyle("textfield"));

            // A standard style's stored name gives way to its key.
            GUIStyle stored = new GUIStyle();
            stored.name = "Stored Box";
            skin.box = stored;
            Assert.AreSame(stored, skin.FindStyle("Box"));
            Assert.AreEqual("box", stored.name);

            GUIStyle mixed = new GUIStyle();
            mixed.name = "MixedCase";
            skin.customStyles = new GUIStyle[] { null, mixed };
            Assert.AreSame(mixed, skin.FindStyle("mixedcase"));
            Assert.AreEqual(21, CountStyles(skin));

            // A name no style has: a warning naming it and the plain red error style.
            Native.BeginLogCapture();
            GUIStyle missing = skin.GetStyle("NoSuchStyle");
            string log = Native.TakeLog();
            StringAssert.Contains("NoSuchStyle", log);
            Assert.IsNotNull(missing);
            Assert.IsTrue(missing.stretchHeight);
            Assert.IsNull(skin.FindStyle(null));
        }

        [Test]
        public void ADestroyedSkinAndANamedStyleWithoutASkinLogAnError()
        {
            GUISkin skin = NewSkin();
            Object.DestroyImmediate(skin);
            Native.BeginLogCapture();
            Assert.IsNull(skin.FindStyle("button"));
            Assert.AreNotEqual("", Native.TakeLog());

            FieldInfo current = typeof(GUISkin).GetField("current", kAll);
            object saved = current.GetValue(null);
            try
            {
                current.SetValue(null, null);
                Native.BeginLogCapture();
                GUIStyle style = "button";
                string log = Native.TakeLog();
                StringAssert.Contains("without a current skin", log);
                Assert.AreSame(typeof(GUISkin).GetProperty("error", kAll).GetValue(null, null), style);
            }
            finally
            {
                current.SetValue(null, saved);
            }
        }

        // An image-only style comes only from stored data: scripts cannot set the position.
        [Test]
        public void HeightDependsOnWidthOnlyForWrappedTextWithoutAFixedHeight()
        {
            GUIStyle style = new GUIStyle();
            style.wordWrap = true;
            Assert.IsTrue(style.isHeightDependentOnWidth);
            IntPtr record = (IntPtr)typeof(GUIStyle).GetField("m_Ptr", kAll).GetValue(style);
            GUIPassNative.SetStyleImagePosition(record, (int)ImagePosition.ImageOnly);
            Assert.AreEqual(ImagePosition.ImageOnly, style.imagePosition);
            Assert.IsFalse(style.isHeightDependentOnWidth, "an image alone");
            GUIPassNative.SetStyleImagePosition(record, (int)ImagePosition.ImageLeft);
            style.fixedHeight = 20f;
            Assert.IsFalse(style.isHeightDependentOnWidth, "fixed height");
            style.fixedHeight = 0f;
            style.wordWrap = false;
            Assert.IsFalse(style.isHeightDependentOnWidth, "no wrapping");
        }

        [Test]
        public void DrawingWithAControlIDAndNoContentLogsAndDrawsNothing()
        {
            GUIStyle style = new GUIStyle();
            Native.BeginLogCapture();
            style.Draw(new Rect(0, 0, 10, 10), null, 7);
            Assert.AreNotEqual("", Native.TakeLog());
        }
    }
}
