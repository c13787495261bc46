using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetChoicePopupTests : EntryFixture
    {
        UISpriteAtlas atlas;
        UIChoicePopup popup;
        UITextLabel caption;
        GameObject logger;

        static UISpriteAtlas.SpriteEntry Entry(string name, Rect outer, Rect inner)
        {
            UISpriteAtlas.SpriteEntry e = new UISpriteAtlas.SpriteEntry();
            e.EntryName = name;
            e.OuterRect = outer;
            e.InnerRect = inner;
            return e;
        }

        [SetUp]
        public void MakeAtlas()
        {
            atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.AtlasMaterial = NewMaterial("Atlas", NewTexture(64, 64));
            atlas.Sprites.Add(Entry("Back", new Rect(0f, 0f, 16f, 16f), new Rect(0f, 0f, 16f, 16f)));
            atlas.Sprites.Add(Entry("Mark", new Rect(16f, 0f, 16f, 16f), new Rect(16f, 0f, 16f, 16f)));
            logger = Make("Logger", null);
            logger.AddComponent<UIEntryLog>();
        }

        // A button at world (x, y) showing its choice in a caption label (or none).
        GameObject Popup(float x, float y, bool withCaption)
        {
            GameObject go = Make("Language", panel.gameObject);
            go.transform.position = new Vector3(x, y, 0f);
            caption = withCaption ? Label(go, "") : null;
            if (!withCaption)
                Label(go, "Menu");
            popup = go.AddComponent<UIChoicePopup>();
            popup.spriteAtlas = atlas;
            popup.typeface = face;
            popup.captionLabel = caption;
            popup.backgroundSpriteName = "Back";
            popup.highlightSpriteName = "Mark";
            popup.choices.AddRange(new string[] { "English", "German", "French" });
            popup.choiceTarget = logger;
            popup.animateOpening = false;
            go.AddComponent<BoxCollider>().size = new Vector3(100f, 20f, 1f);
            return go;
        }

        void Tap(Vector3 world)
        {
            TouchFrame(1, Began, world.x, world.y);
            TouchFrame(1, Ended, world.x, world.y);
        }

        [Test]
        public void StartReportsAPresetChoiceOnceOrElseTheFirstEntry()
        {
            Popup(160f, 240f, true);
            popup.currentChoice = "German";
            Frames(2);
            Assert.AreEqual("Choice:German", Entries());
            Assert.AreEqual("German", caption.Text);

            Object.DestroyImmediate(popup.gameObject);
            Popup(160f, 240f, true);
            Frames(2);
            Assert.AreEqual("Choice:English", Entries());
            Assert.AreEqual("English", popup.Choice);
        }

        [Test]
        public void ItOpensAboveInTheLowerHalfOfTheScreenAndBelowInTheUpperHalf()
        {
            foreach (float y in new float[] { 100f, 400f })
            {
                GameObject go = Popup(160f, y, true);
                Frames(1);
                Bounds b = UIKitMath.WidgetBoundsRelativeTo(go.transform.parent, go.transform);
                popup.Open();
                Assert.IsTrue(popup.IsOpen);
                Assert.AreEqual(UIChoicePopup.PopupRootName, popup.popupRoot.name);
                Assert.AreEqual(3, popup.choiceLabels.Count);
                float top = popup.popupRoot.transform.localPosition.y;
                // Three lines of 10 with a gap of 4 above each and one below: 46 units of list.
                if (y < 240f)
                    Assert.AreEqual(b.max.y + 46f, top, 1e-3f, "above: the list's top is 46 over the button's top");
                else
                    Assert.AreEqual(b.min.y, top, 1e-3f, "below: the list hangs from the button's bottom");
                Assert.AreEqual(46f, popup.backgroundWidget.CachedTransform.localScale.y, 1e-3f);
                popup.HandleSelect(false);
                Assert.IsFalse(popup.IsOpen);
                Object.DestroyImmediate(go);
                Frames(1);
            }
        }

        [Test]
        public void ArrowsWalkTheEntriesWithoutLeavingThemAndEscapeCloses()
        {
            GameObject go = Popup(160f, 300f, true);
            Frames(1);
            Entries();
            popup.Open();
            Assert.AreSame(popup.choiceLabels[0], popup.highlightedLabel, "the current choice is highlighted");
            go.SendMessage("OnUIKey", KeyCode.UpArrow);
            Assert.AreEqual("", Entries(), "Up on the first entry does nothing");
            go.SendMessage("OnUIKey", KeyCode.DownArrow);
            go.SendMessage("OnUIKey", KeyCode.DownArrow);
            go.SendMessage("OnUIKey", KeyCode.DownArrow);
            Assert.AreEqual("Choice:German Choice:French", Entries());
            Assert.AreEqual("French", caption.Text);
            go.SendMessage("OnUIKey", KeyCode.Escape);
            Assert.IsFalse(popup.IsOpen);

            Native.RegisterScript(typeof(UISelectionLinks));
            UISelectionLinks links = go.AddComponent<UISelectionLinks>();
            Assert.IsFalse(popup.KeysActive, "closed, the keys belong to the selection links");
            popup.Open();
            Assert.IsFalse(links.enabled, "open, the popup takes them");
            go.SendMessage("OnUIKey", KeyCode.UpArrow);
            Assert.AreEqual("Choice:German", Entries());
            go.SendMessage("OnUIKey", KeyCode.Escape);
            Assert.IsFalse(popup.IsOpen);
            Assert.IsTrue(links.enabled, "and gives them back when it closes");
        }

        [Test]
        public void AMenuReportsTheSameEntryAgainAndACaptionedPopupDoesNot()
        {
            foreach (bool withCaption in new bool[] { false, true })
            {
                GameObject go = Popup(160f, 300f, withCaption);
                Frames(1);
                Entries();
                popup.Open();
                GameObject german = popup.choiceLabels[1].gameObject;
                popup.HandleChoicePress(german, true);
                popup.HandleChoicePress(german, true);
                Assert.AreEqual(withCaption ? "Choice:German" : "Choice:German Choice:German", Entries());
                Assert.AreEqual(withCaption ? "German" : null, popup.Choice);
                popup.HandleSelect(false);
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void TappingTheButtonThenAChoicePicksItAndCloses()
        {
            GameObject go = Popup(160f, 300f, true);
            Frames(2);
            Entries();
            Tap(go.transform.position);
            Assert.IsTrue(popup.IsOpen, "the tap on the button opens it");
            UITextLabel french = popup.choiceLabels[2];
            Tap(french.transform.position + new Vector3(20f, -5f, 0f));
            Assert.AreEqual("Choice:French", Entries());
            Assert.AreEqual("French", caption.Text);
            Assert.IsFalse(popup.IsOpen, "the choice took the selection, which closes the popup");
        }

        [Test]
        public void AnAnimatedCloseFadesAndDropsTheRootAfterItsTime()
        {
            GameObject go = Popup(160f, 300f, true);
            popup.animateOpening = true;
            Frames(1);
            popup.Open();
            GameObject root = popup.popupRoot;
            Assert.IsNotNull(root.GetComponent<UIScaleTween>() ?? popup.backgroundWidget.GetComponent<UIScaleTween>(), "the background grows in");
            popup.HandleSelect(false);
            Assert.IsFalse(popup.IsOpen);
            Assert.IsTrue(root != null);
            foreach (Collider c in root.GetComponentsInChildren<Collider>())
                Assert.IsFalse(c.enabled);
            Frames(15);
            Assert.IsTrue(root == null, "destroyed 0.15 s later");
            Object.DestroyImmediate(go);
        }

        [Test]
        public void ALocalisedPopupShowsTheCatalogTextsOfItsKeys()
        {
            string languageKey = Key(UITextCatalog.TextCatalogLanguageKey);
            GameObject host = new GameObject("Catalog");
            host.SetActive(false);
            UITextCatalog catalog = host.AddComponent<UITextCatalog>();
            catalog.languages = new TextAsset[] { Keep(WidgetEntryNative.CreateTextAsset("English", "English = English\nGerman = Deutsch\nFrench = Fran\u00e7ais")) };
            host.SetActive(true);
            try
            {
                GameObject root = Make("Screen", null);
                root.AddComponent<UIScreenRoot>();
                panel.transform.parent.parent = root.transform;
                Popup(160f, 300f, true);
                popup.localizeChoices = true;
                popup.currentChoice = "German";
                Frames(2);
                Assert.AreEqual("Deutsch", caption.Text);
                Assert.AreEqual("Choice:German", Entries(), "the key is what is reported");
                popup.Open();
                Assert.AreEqual("Fran\u00e7ais", popup.choiceLabels[2].Text);
                caption.Text = "stale";
                catalog.LoadLanguage(catalog.languages[0]);
                Assert.AreEqual("Deutsch", caption.Text, "the catalog's broadcast relabels the caption");
            }
            finally
            {
                Object.DestroyImmediate(host);
                PlayerPrefs.DeleteKey(languageKey);
            }
        }
    }

    [TestFixture]
    public class WidgetSavedSettingTests : EntryFixture
    {
        [Test]
        public void ATickBoxStartsTickedWithoutAStoredValueAndStoresEachChange()
        {
            GameObject go = Make("Sound", null);
            string key = Key(UISavedSetting.SettingKeyPrefix + "Sound");
            Assert.AreEqual(12, UISavedSetting.SettingKeyPrefix.Length);
            UITickBox box = go.AddComponent<UITickBox>();
            box.startsTicked = false;
            UISavedSetting saved = go.AddComponent<UISavedSetting>();
            Assert.AreEqual(key, saved.Key);
            Frames(1);
            Assert.IsTrue(box.IsTicked, "no stored value means ticked");
            box.IsTicked = false;
            Assert.AreEqual(0, PlayerPrefs.GetInt(key, 7));
            go.SetActive(false);
            go.SetActive(true);
            Assert.IsFalse(box.IsTicked, "restored when enabled again");
        }

        [Test]
        public void APopupTakesItsStoredChoiceOrKeepsItsOwn()
        {
            string key = Key("setting.language");
            foreach (string stored in new string[] { null, "German" })
            {
                if (stored != null)
                    PlayerPrefs.SetString(key, stored);
                GameObject go = Make("Language", panel.gameObject);
                go.SetActive(false);
                UIChoicePopup popup = go.AddComponent<UIChoicePopup>();
                popup.captionLabel = Label(go, "");
                popup.choices.AddRange(new string[] { "English", "German" });
                go.AddComponent<UISavedSetting>().settingKey = key;
                go.SetActive(true);
                Frames(1);
                Assert.AreEqual(stored ?? "English", popup.Choice);
                popup.Choice = "English";
                Assert.AreEqual("English", PlayerPrefs.GetString(key));
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void AGroupStoresTheTickedBoxsNameAndNothingWhenNoneIsTicked()
        {
            string key = Key("setting.quality");
            PlayerPrefs.SetString(key, "High");
            GameObject group = Make("Quality", null);
            group.SetActive(false);
            UITickBox low = Make("Low", group).AddComponent<UITickBox>();
            UITickBox high = Make("High", group).AddComponent<UITickBox>();
            low.groupRoot = high.groupRoot = group.transform;
            low.allowNoneInGroup = high.allowNoneInGroup = true;
            group.AddComponent<UISavedSetting>().settingKey = key;
            group.SetActive(true);
            Frames(1);
            Assert.IsFalse(low.IsTicked);
            Assert.IsTrue(high.IsTicked);
            low.IsTicked = true;
            group.SetActive(false);
            Assert.AreEqual("Low", PlayerPrefs.GetString(key));
            group.SetActive(true);
            Frames(1);
            low.IsTicked = false;
            group.SetActive(false);
            Assert.AreEqual("Low", PlayerPrefs.GetString(key), "none ticked stores nothing");
        }
    }
}
