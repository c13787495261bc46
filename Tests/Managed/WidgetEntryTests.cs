using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    static class WidgetEntryNative
    {
        // A text asset named as a project file holding the UTF-8 bytes of the text.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TextAsset CreateTextAsset(string name, string text);

        // The text an input method is composing, as the platform's input hands it over.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCompositionString(string text);
    }

    // Notes the text entry's messages: "Changed:<text>" and "Submit:<text>".
    public class UIEntryLog : MonoBehaviour
    {
        public static readonly List<string> Lines = new List<string>();

        void OnUIInputChanged(UITextInput input) { Lines.Add("Changed:" + input.currentText); }
        void OnUISubmit(string text) { Lines.Add("Submit:" + text + (UITextInput.Submitting != null ? "" : " (no sender)")); }
        void OnUIChoiceChanged(string choice) { Lines.Add("Choice:" + choice + (UIChoicePopup.Reporting != null ? "" : " (no sender)")); }
    }

    // The text stack of the kit under the interface camera: a typeface of 10-pixel glyphs at font
    // size 10 (one unit per glyph) and labels at a scale of 10 under a panel.
    public class EntryFixture : UICameraFixture
    {
        protected UIWidgetPanel panel;
        protected UITypeface face;
        readonly List<string> keys = new List<string>();

        [SetUp]
        public void MakeText()
        {
            foreach (Type t in new Type[] { typeof(UITypeface), typeof(UITextLabel), typeof(UITextInput), typeof(UISavedTextInput),
                                            typeof(UIEntryLog), typeof(UIInputFilter), typeof(UITextCatalog), typeof(UILocalizedText),
                                            typeof(UIChoicePopup), typeof(UIEventRelay), typeof(UISavedSetting), typeof(UITickBox),
                                            typeof(UIColorTween), typeof(UIPositionTween), typeof(UIScaleTween), typeof(UIAlphaTween) })
                Native.RegisterScript(t);
            UIEntryLog.Lines.Clear();
            panel = Make("Panel", Make("Root", null)).AddComponent<UIWidgetPanel>();
            face = Make("Face", null).AddComponent<UITypeface>();
            BMFontData table = new BMFontData();
            table.FontSize = 10;
            table.TextureWidth = 100;
            table.TextureHeight = 100;
            for (int c = 32; c < 127; ++c)
            {
                BMGlyph g = table.FindGlyph(c, true);
                g.TexX = ((c - 32) % 10) * 10;
                g.TexY = ((c - 32) / 10) * 10;
                g.PixelWidth = 10;
                g.PixelHeight = 10;
                g.PenAdvance = 10;
            }
            face.glyphTable = table;
            face.glyphMaterial = NewMaterial("Face", NewTexture(100, 100));
        }

        [TearDown]
        public void ForgetEntry()
        {
            UITextInput.platformOverride = -1;
            foreach (string k in keys)
                PlayerPrefs.DeleteKey(k);
            Native.SetKey(306, false);
        }

        protected string Key(string k)
        {
            keys.Add(k);
            PlayerPrefs.DeleteKey(k);
            return k;
        }

        protected UITextLabel Label(GameObject on, string text)
        {
            UITextLabel l = on.AddComponent<UITextLabel>();
            l.Font = face;
            l.Text = text;
            l.CachedTransform.localScale = new Vector3(10f, 10f, 1f);
            return l;
        }

        protected static string Entries()
        {
            string s = string.Join(" ", UIEntryLog.Lines.ToArray());
            UIEntryLog.Lines.Clear();
            return s;
        }

        // What the UI camera forwards in a frame as the characters typed in it.
        protected void TypeFrame(string typed)
        {
            UICamera.extraInputHook = delegate { UICamera.SendEvent(UICamera.selection, "OnUIInput", typed); };
            Frames(1);
            UICamera.extraInputHook = null;
        }
    }

    [TestFixture]
    public class WidgetTextInputTests : EntryFixture
    {
        UITextInput input;
        UITextLabel label;

        GameObject Field(string placeholder, bool singleLine)
        {
            GameObject go = Make("Field", panel.gameObject);
            go.AddComponent<BoxCollider>();
            go.AddComponent<UIEntryLog>();
            label = Label(go, placeholder);
            if (singleLine)
                label.MaxLines = 1;
            input = go.AddComponent<UITextInput>();
            return go;
        }

        [Test]
        public void ReturnSubmitsWhatCameBeforeItAndDropsTheRestOfTheFrame()
        {
            UITextInput.platformOverride = 7;
            GameObject go = Field("Name", true);
            UICamera.selection = go;
            Assert.IsTrue(input.IsSelected);
            Assert.AreEqual("|", label.Text, "the placeholder gives way to the caret");
            TypeFrame("ab\rc");
            Assert.AreEqual("Changed:a Changed:ab Submit:ab", Entries());
            Assert.AreEqual("ab", input.Text);
            Assert.IsFalse(input.IsSelected, "submitting gives up the selection");
            Assert.AreEqual("ab", label.Text);
            Assert.AreSame(go, input.submitTarget);
            Assert.IsNull(UITextInput.Submitting);
        }

        [Test]
        public void ControlReturnBreaksTheLineOfAMultiLineLabelOnly()
        {
            UITextInput.platformOverride = 7;
            GameObject go = Field("Notes", false);
            UICamera.selection = go;
            Native.SetKey(306, true);
            Frames(1);
            TypeFrame("a\rb");
            Assert.AreEqual("a\nb", input.currentText);
            Assert.AreEqual("Changed:a Changed:a\n Changed:a\nb", Entries());
            Assert.IsTrue(input.IsSelected);
            label.MaxLines = 1;
            TypeFrame("\r");
            Assert.IsFalse(input.IsSelected, "a single-line label submits even with Control held");
            Assert.AreEqual("Submit:a\nb", Entries());
        }

        [Test]
        public void WithoutReturnAsASubmitKeyReturnChangesNothingOnASingleLineButIsReported()
        {
            UITextInput.platformOverride = 7;
            ui.submitKeyA = KeyCode.Tab;
            GameObject go = Field("Name", true);
            UICamera.selection = go;
            TypeFrame("x\r");
            Assert.AreEqual("Changed:x Changed:x", Entries());
            Assert.AreEqual("x", input.currentText);
            Assert.IsTrue(input.IsSelected);
            label.MaxLines = 0;
            TypeFrame("\r");
            Assert.AreEqual("x\n", input.currentText, "a multi-line label takes the line break");
        }

        [Test]
        public void BackspaceAndTheLimitEditTheStoredText()
        {
            UITextInput.platformOverride = 7;
            GameObject go = Field("Name", true);
            input.characterLimit = 5;
            UICamera.selection = go;
            TypeFrame("\b");
            Assert.AreEqual("", Entries(), "backspace on nothing reports nothing");
            TypeFrame("abcdef");
            Assert.AreEqual("Changed:a Changed:ab Changed:abc Changed:abcd Changed:abcde Changed:abcdef", Entries());
            Assert.AreEqual("abcde", input.currentText, "the refresh cuts the text to the limit");
            TypeFrame("\b\u0001");
            Assert.AreEqual("Changed:abcd", Entries(), "other control characters are skipped");
        }

        [Test]
        public void APasswordShowsOneMaskPerCharacterThenTheCaret()
        {
            UITextInput.platformOverride = 7;
            GameObject go = Field("Password", true);
            input.passwordMode = true;
            UICamera.selection = go;
            TypeFrame("abc");
            Assert.AreEqual("***|", label.Text);
            Assert.IsTrue(label.Masked);
            Assert.IsTrue(label.RevealLastChar);
            try
            {
                WidgetEntryNative.SetCompositionString("ka");
                TypeFrame("d");
                Assert.AreEqual("****ka|", label.Text, "the masks, what is being composed, then the caret");
            }
            finally
            {
                WidgetEntryNative.SetCompositionString("");
            }
            UICamera.selection = null;
            Assert.IsFalse(label.RevealLastChar);
        }

        [Test]
        public void LeavingAnEmptyEntryShowsThePlaceholderInItsColourAndContentInTheEditColour()
        {
            UITextInput.platformOverride = 7;
            GameObject go = Field("Name", true);
            label.Color = new Color(0.5f, 0.5f, 0.5f, 1f);
            input.editColor = new Color(1f, 1f, 0f, 1f);
            UICamera.selection = go;
            Assert.AreEqual(new Color(1f, 1f, 0f, 1f), label.Color);
            UICamera.selection = null;
            Assert.AreEqual("Name", label.Text);
            Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 1f), label.Color);
            UICamera.selection = go;
            TypeFrame("Jo");
            UICamera.selection = null;
            Assert.AreEqual("Jo", label.Text, "no caret once deselected");
            Assert.AreEqual(new Color(1f, 1f, 0f, 1f), label.Color);
            input.PlaceholderText = "Your name";
            Assert.AreEqual("Jo", label.Text, "a new placeholder leaves typed text alone");
        }

        [Test]
        public void ALongSingleLineShowsItsEndFromTheRightEdgeUntilItFitsAgain()
        {
            UITextInput.platformOverride = 7;
            GameObject go = Field("", true);
            label.Pivot = UIWidgetPivot.Left;
            label.CachedTransform.localPosition = new Vector3(20f, 0f, 0f);
            label.LayoutLimit = 50;
            UICamera.selection = go;
            TypeFrame("abcdefgh");
            Assert.AreEqual("efgh|", label.Text, "five ten-pixel glyphs fit fifty pixels");
            Assert.AreEqual(UIWidgetPivot.Right, label.Pivot);
            Assert.AreEqual(70f, label.CachedTransform.localPosition.x, 1e-4f);
            TypeFrame("\b\b\b\b\b");
            Assert.AreEqual("abc|", label.Text);
            Assert.AreEqual(UIWidgetPivot.Left, label.Pivot);
            Assert.AreEqual(20f, label.CachedTransform.localPosition.x, 1e-4f);
        }

        [Test]
        public void OnTheDeviceTheKeyboardFeedsTheTextAndItsDoneSubmits()
        {
            GameObject go = Field("Name", true);
            go.AddComponent<UIInputFilter>().rule = UIInputFilterRule.LettersAndDigits;
            input.characterLimit = 4;
            Frames(1);
            GUIPassNative.TakeKeyboardShown();
            UICamera.selection = go;
            Assert.AreEqual("type 0 autocorrection 0 multiline 0 secure 0 alert 0 text ", GUIPassNative.TakeKeyboardShown());
            TypeFrame("zz");
            Assert.AreEqual("", input.currentText, "typed characters wait for the keyboard on the device");
            GUIPassNative.SetKeyboardInput("a-b cde", false);
            Frames(1);
            Assert.AreEqual("Changed:abcd", Entries(), "filtered, then limited");
            Assert.AreEqual("abcd|", label.Text);
            GUIPassNative.SetKeyboardInput("abcd", true);
            Frames(1);
            Assert.AreEqual("Submit:abcd", Entries());
            Assert.IsNull(input.screenKeyboard);
            Assert.IsFalse(input.IsSelected);
            Assert.AreEqual("abcd", label.Text);
        }

        // The on-screen keyboard stand-in of the device platform feeds the same display rules.
        [Test]
        public void OnTheDeviceTheKeyboardsTextIsLimitedMaskedAndScrolledLikeTypedText()
        {
            var cases = new[] {
                new { name = "limit", limit = 5, password = false, narrow = false, typed = "abcdef", shown = "abcde|", text = "abcde", after = "abcde" },
                new { name = "password", limit = 0, password = true, narrow = false, typed = "abc", shown = "***|", text = "abc", after = "abc" },
                new { name = "long line", limit = 0, password = false, narrow = true, typed = "abcdefgh", shown = "efgh|", text = "abcdefgh", after = "abcdefgh" },
                new { name = "nothing", limit = 0, password = false, narrow = false, typed = "", shown = "|", text = "", after = "Name" },
            };
            foreach (var c in cases)
            {
                GameObject go = Field("Name", true);
                input.characterLimit = c.limit;
                input.passwordMode = c.password;
                if (c.narrow)
                {
                    label.Pivot = UIWidgetPivot.Left;
                    label.LayoutLimit = 50;
                }
                UIWidgetPivot saved = label.Pivot;
                Frames(1);
                UICamera.selection = go;
                GUIPassNative.SetKeyboardInput(c.typed, false);
                Frames(1);
                Assert.AreEqual(c.shown, label.Text, c.name);
                if (c.narrow)
                    Assert.AreEqual(UIWidgetPivot.Right, label.Pivot, c.name);
                GUIPassNative.SetKeyboardInput(c.typed, true);
                Frames(1);
                Assert.IsFalse(input.IsSelected, c.name + ": done submits");
                Assert.AreEqual(c.text, input.Text, c.name);
                Assert.AreEqual(c.after, label.Text, c.name + ": deselected, no caret");
                Assert.AreEqual(saved, label.Pivot, c.name + ": at the saved pivot when idle");
                Entries();
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void APasswordOpensASecureKeyboard()
        {
            GameObject go = Field("Password", true);
            input.passwordMode = true;
            input.keyboardKind = 4;
            input.keyboardAutocorrection = true;
            GUIPassNative.TakeKeyboardShown();
            UICamera.selection = go;
            Assert.AreEqual("type 0 autocorrection 0 multiline 0 secure 1 alert 0 text ", GUIPassNative.TakeKeyboardShown());
            UICamera.selection = null;
            input.passwordMode = false;
            UICamera.selection = go;
            Assert.AreEqual("type 4 autocorrection 1 multiline 0 secure 0 alert 0 text ", GUIPassNative.TakeKeyboardShown());
        }

        [Test]
        public void ASavedInputLoadsAndStoresItsKeyAndNothingWithoutOne()
        {
            string key = Key("entry.name");
            GameObject go = Make("Saved", panel.gameObject);
            Label(go, "Name").MaxLines = 1;
            UISavedTextInput saved = go.AddComponent<UISavedTextInput>();
            Frames(1);
            Assert.AreEqual("", saved.Text, "a key not yet stored leaves the label's text");
            Assert.IsFalse(PlayerPrefs.HasKey(key));
            saved.preferenceKey = key;
            saved.Text = "Ada";
            Assert.AreEqual("Ada", PlayerPrefs.GetString(key));

            GameObject again = Make("Saved Again", panel.gameObject);
            UITextLabel shown = Label(again, "Name");
            shown.MaxLines = 1;
            UISavedTextInput loaded = again.AddComponent<UISavedTextInput>();
            loaded.preferenceKey = key;
            Frames(1);
            Assert.AreEqual("Ada", loaded.Text);
            Assert.AreEqual("Ada", shown.Text);
        }

        [Test]
        public void ASavedPasswordStaysOutOfThePreferencesAndSaysSoOnce()
        {
            string key = Key("entry.secret");
            GameObject go = Make("Secret", panel.gameObject);
            Label(go, "Password").MaxLines = 1;
            UISavedTextInput saved = go.AddComponent<UISavedTextInput>();
            saved.preferenceKey = key;
            saved.passwordMode = true;
            Frames(1);
            Native.BeginLogCapture();
            saved.Text = "hunter2";
            saved.StoreCurrentText();
            string log = Native.TakeLog();
            Assert.IsFalse(PlayerPrefs.HasKey(key));
            Assert.AreEqual(1, log.Split(new string[] { UISavedTextInput.PasswordNotStoredMessage }, StringSplitOptions.None).Length - 1, log);
            StringAssert.DoesNotContain("hunter2", log);
        }
    }

    [TestFixture]
    public class WidgetInputFilterTests : EntryFixture
    {
        UIInputFilter Filter(UIInputFilterRule rule)
        {
            UIInputFilter f = Make("Filter", null).AddComponent<UIInputFilter>();
            f.rule = rule;
            return f;
        }

        static string TypeInto(UIInputFilter f, string keys)
        {
            string text = "";
            foreach (char k in keys)
            {
                char c = f.Filter(text, k);
                if (c != 0)
                    text += c;
            }
            return text;
        }

        [Test]
        public void EachRuleKeepsItsCharacters()
        {
            object[][] cases =
            {
                new object[] { UIInputFilterRule.AnyText, "-a.B '", "-a.B '" },
                new object[] { UIInputFilterRule.WholeNumber, "-12-3.4a", "-1234" },
                new object[] { UIInputFilterRule.WholeNumber, "1-2", "12" },
                new object[] { UIInputFilterRule.DecimalNumber, "-1.2.3-", "-1.23" },
                new object[] { UIInputFilterRule.LettersAndDigits, "aZ9 _-\u00e9", "aZ9" },
                new object[] { UIInputFilterRule.LowercaseId, "MyName_2", "myname2" },
                new object[] { UIInputFilterRule.PersonName, "jOHN sMITH", "John Smith" },
                new object[] { UIInputFilterRule.PersonName, "o'BRIEN", "O'Brien" },
                new object[] { UIInputFilterRule.PersonName, "o'bRIEN", "O'brien" },
                new object[] { UIInputFilterRule.PersonName, "a  b' c''d", "A B'cd" },
                new object[] { UIInputFilterRule.PersonName, " x", "X" },
            };
            foreach (object[] c in cases)
                Assert.AreEqual(c[2], TypeInto(Filter((UIInputFilterRule)c[0]), (string)c[1]), c[0] + " on " + c[1]);
        }

        [Test]
        public void ADisabledFilterPassesEverything()
        {
            UIInputFilter f = Filter(UIInputFilterRule.WholeNumber);
            f.enabled = false;
            Assert.AreEqual("a-b", TypeInto(f, "a-b"));
        }

        [Test]
        public void ItInstallsItselfOnTheInputAtStart()
        {
            UITextInput.platformOverride = 7;
            GameObject go = Make("Name Field", panel.gameObject);
            Label(go, "Name").MaxLines = 1;
            UITextInput input = go.AddComponent<UITextInput>();
            go.AddComponent<UIInputFilter>().rule = UIInputFilterRule.PersonName;
            Frames(1);
            UICamera.selection = go;
            foreach (string k in new string[] { "j", "O", "H", "N", " ", "s", "M", "I", "T", "H" })
                TypeFrame(k);
            Assert.AreEqual("John Smith", input.currentText);
        }
    }

    [TestFixture]
    public class WidgetTextFileTests : EntryFixture
    {
        static UITextAssetReader Reader(string text) { return new UITextAssetReader(Encoding.UTF8.GetBytes(text)); }

        [Test]
        public void LinesSkipControlBytesAndEndAtEitherLineEnd()
        {
            UITextAssetReader r = Reader("\t\tfirst\r\nsecond\n\n  third\rlast");
            Assert.AreEqual("first", r.NextLine());
            Assert.AreEqual("second", r.NextLine());
            Assert.AreEqual("  third", r.NextLine(), "leading spaces stay");
            Assert.AreEqual("last", r.NextLine(), "a last line without an end comes whole");
            Assert.IsFalse(r.HasMore);
            Assert.IsNull(r.NextLine());
            Assert.IsNull(Reader("\r\n\t\n").NextLine());
            UITextAssetReader none = new UITextAssetReader((byte[])null);
            Assert.IsFalse(none.HasMore);
            Assert.AreEqual(0, none.ReadKeyValueTable().Count);
        }

        [Test]
        public void AKeyValueTextGivesItsTable()
        {
            string file = "// comment = not a key\r\nTitle = Main menu\r\nScore=Points: {0} = total\r\n=orphan\r\nnothing\r\nEmpty =\r\n" +
                          "  Two = first\\nsecond  \r\nGr\u00fc\u00dfe = Sch\u00f6n \u2713\r\nTitle = Again";
            Dictionary<string, string> t = Reader(file).ReadKeyValueTable();
            Assert.AreEqual(4, t.Count, string.Join(",", new List<string>(t.Keys).ToArray()));
            Assert.AreEqual("Again", t["Title"], "a repeated key takes the later value");
            Assert.AreEqual("Points: {0} = total", t["Score"]);
            Assert.AreEqual("first\nsecond", t["Two"]);
            Assert.AreEqual("Sch\u00f6n \u2713", t["Gr\u00fc\u00dfe"], "UTF-8 whatever the locale");
        }
    }

    [TestFixture]
    public class WidgetTextCatalogTests : EntryFixture
    {
        TextAsset english, german;
        UITextCatalog catalog;
        GameObject screen;

        [SetUp]
        public void MakeLanguages()
        {
            Key(UITextCatalog.TextCatalogLanguageKey);
            english = Keep(WidgetEntryNative.CreateTextAsset("English", "Greeting = Hello\nGreeting_Mobile = Hi\nQuit = Quit\nFlag = flag-en"));
            german = Keep(WidgetEntryNative.CreateTextAsset("German", "Greeting = Hallo\nQuit = Beenden\nFlag = flag-de"));
            screen = Make("Screen", null);
            screen.AddComponent<UIScreenRoot>();
        }

        [TearDown]
        public void DropCatalog()
        {
            if (catalog != null)
                Object.DestroyImmediate(catalog.gameObject);
            GameObject host = GameObject.Find(UITextCatalog.TextCatalogHostName);
            if (host != null)
                Object.DestroyImmediate(host);
            Assert.IsFalse(UITextCatalog.HasShared);
        }

        UITextCatalog NewCatalog()
        {
            GameObject go = new GameObject("Catalog");
            go.SetActive(false);
            catalog = go.AddComponent<UITextCatalog>();
            catalog.languages = new TextAsset[] { null, english, german };
            go.SetActive(true);
            return catalog;
        }

        [Test]
        public void TheFixedTextsHaveTheirLengths()
        {
            Assert.AreEqual(7, UITextCatalog.DefaultStartingLanguage.Length);
            Assert.AreEqual(8, UITextCatalog.TextCatalogLanguageKey.Length);
            Assert.AreEqual(7, UITextCatalog.TextCatalogKeySuffix.Length);
            Assert.AreEqual(13, UITextCatalog.TextCatalogHostName.Length);
        }

        [Test]
        public void TheStartingLanguageLoadsAndTheSuffixedEntryWins()
        {
            NewCatalog();
            Assert.AreSame(catalog, UITextCatalog.Shared);
            Assert.AreEqual("English", catalog.ActiveLanguage);
            Assert.AreEqual("English", PlayerPrefs.GetString(UITextCatalog.TextCatalogLanguageKey));
            Assert.AreEqual("Hi", catalog.Lookup("Greeting"));
            Assert.AreEqual("Quit", UITextCatalog.Translate("Quit"));
            Assert.AreEqual("Missing", catalog.Lookup("Missing"), "a missing entry shows its key");
        }

        [Test]
        public void ASavedLanguageIsRestoredAndAMissingOneForgetsThePreference()
        {
            PlayerPrefs.SetString(UITextCatalog.TextCatalogLanguageKey, "German");
            NewCatalog();
            Assert.AreEqual("German", catalog.ActiveLanguage);
            Assert.AreEqual("Hallo", catalog.Lookup("Greeting"));
            catalog.ActiveLanguage = "Klingon";
            Assert.AreEqual("German", catalog.ActiveLanguage, "the name stays");
            Assert.AreEqual("Greeting", catalog.Lookup("Greeting"), "the table is gone");
            Assert.IsFalse(PlayerPrefs.HasKey(UITextCatalog.TextCatalogLanguageKey));
            Assert.AreEqual("Klingon", catalog.startingLanguage);
        }

        [Test]
        public void TranslateWithoutACatalogMakesTheKeptOne()
        {
            Assert.AreEqual("Nothing", UITextCatalog.Translate("Nothing"));
            Assert.IsTrue(UITextCatalog.HasShared);
            Assert.AreEqual(UITextCatalog.TextCatalogHostName, UITextCatalog.Shared.name);
        }

        [Test]
        public void ALanguageChangeRelocalisesLabelsInputsAndSpritesUnderTheRoots()
        {
            NewCatalog();
            GameObject plain = Make("Plain", screen);
            UITextLabel greeting = Label(plain, "Greeting");
            plain.AddComponent<UILocalizedText>();
            GameObject field = Make("Field", screen);
            UITextLabel prompt = Label(field, "Quit");
            prompt.MaxLines = 1;
            UITextInput input = field.AddComponent<UITextInput>();
            field.AddComponent<UILocalizedText>();
            GameObject typed = Make("Typed", screen);
            UITextLabel typedLabel = Label(typed, "Quit");
            UITextInput typedInput = typed.AddComponent<UITextInput>();
            typed.AddComponent<UILocalizedText>();
            GameObject flag = Make("Flag", screen);
            UISpriteWidget sprite = flag.AddComponent<UISpriteWidget>();
            flag.AddComponent<UILocalizedText>().TextKey = "Flag";
            Frames(1);
            Assert.AreEqual("Hi", greeting.Text);
            Assert.AreEqual("Quit", prompt.Text);
            Assert.AreEqual("flag-en", sprite.SpriteName);
            typedInput.Text = "mine";

            catalog.ActiveLanguage = "German";
            Assert.AreEqual("Hallo", greeting.Text, "the key came from the label's first text");
            Assert.AreEqual("Beenden", prompt.Text);
            Assert.AreEqual("Beenden", input.PlaceholderText);
            Assert.AreEqual("mine", typedLabel.Text, "typed text stays while the placeholder changes");
            Assert.AreEqual("Beenden", typedInput.PlaceholderText);
            Assert.AreEqual("flag-de", sprite.SpriteName);

            greeting.Text = "changed";
            catalog.ActiveLanguage = "German";
            Assert.AreEqual("changed", greeting.Text, "the same language again does nothing");
            catalog.LoadLanguage(german);
            Assert.AreEqual("changed", greeting.Text, "a broadcast of the applied language does nothing");
        }
    }
}
