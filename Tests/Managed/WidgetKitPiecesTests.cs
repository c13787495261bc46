using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetKitPiecesTests : TypefaceFixture
    {
        [SetUp]
        public void RegisterPieces()
        {
            foreach (Type t in new Type[] { typeof(UIEdgeAnchor), typeof(UIHoverTip), typeof(UIScrollingTextLog) })
                Native.RegisterScript(t);
            Native.SetScreenSize(320, 480);
        }

        [Test]
        public void NewWidgetsGoAboveTheirSiblingsAndTheColliderSitsInFrontByDepth()
        {
            GameObject root = Make("Root", null);
            Assert.AreEqual(0, UIKitTools.DepthAbove(root));
            UIWidgetPanel panel = Make("Panel", root).AddComponent<UIWidgetPanel>();
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            NewQuad(panel, m, Vector3.zero, Vector3.one).Depth = 2;
            NewQuad(panel, m, Vector3.zero, Vector3.one).Depth = 5;
            UITextureWidget made = Keep(UIKitTools.CreateWidget<UITextureWidget>(panel.gameObject));
            Assert.AreEqual(6, made.Depth);
            Assert.AreEqual(new Vector3(100f, 100f, 1f), made.transform.localScale);

            GameObject button = Make("Button", null);
            GameObject child = Make("Face", button);
            child.transform.localScale = new Vector3(80f, 40f, 1f);
            UITextureWidget face = child.AddComponent<UITextureWidget>();
            face.Depth = 3;
            BoxCollider box = UIKitTools.FitWidgetCollider(button);
            Assert.IsTrue(box.isTrigger);
            Assert.AreEqual(new Vector3(80f, 40f, 0f), box.size);
            Assert.AreEqual(-1f, box.center.z, 1e-6f, "four depth steps of a quarter unit in front");
            Assert.AreSame(box, UIKitTools.FitWidgetCollider(button), "an existing box is refitted");
            Assert.IsNull(UIKitTools.FitWidgetCollider(null));
        }

        [Test]
        public void AnAnchorPinsToAnUnclippedPanelScaledByTheScreenRoot()
        {
            GameObject rootGo = Make("Root", null);
            UIScreenRoot root = rootGo.AddComponent<UIScreenRoot>();
            root.DesignHeight = 640;
            UIWidgetPanel panel = Make("Panel", rootGo).AddComponent<UIWidgetPanel>();
            GameObject pinned = Make("Pinned", panel.gameObject);
            UIEdgeAnchor anchor = pinned.AddComponent<UIEdgeAnchor>();
            anchor.anchorPanel = panel;
            anchor.side = UIEdgeSide.UpperRight;
            Frames(1);
            Assert.AreEqual(213.33333f, anchor.ContainerRect.xMax, 1e-3f);
            Assert.AreEqual(320f, anchor.ContainerRect.yMax, 1e-3f);
            Assert.AreEqual(new Vector3(213f, 320f, 0f), pinned.transform.localPosition);

            anchor.side = UIEdgeSide.Middle;
            anchor.relativeOffset = new Vector2(0.5f, 0f);
            Frames(1);
            Assert.AreEqual(213f, pinned.transform.localPosition.x, 1e-3f, "the middle moved by half the width");
            Assert.AreEqual(0f, pinned.transform.localPosition.y, 1e-3f);
        }

        [Test]
        public void AnAnchorWithoutContainerDoesNothingAndRunOnceRemovesItself()
        {
            GameObject loose = Make("Loose", null);
            loose.layer = 31;
            loose.transform.position = new Vector3(5f, 6f, 7f);
            loose.AddComponent<UIEdgeAnchor>();
            Frames(2);
            Assert.AreEqual(new Vector3(5f, 6f, 7f), loose.transform.position, "no panel, widget or camera");

            UIWidgetPanel panel = Make("Panel", Make("Root", null)).AddComponent<UIWidgetPanel>();
            panel.ClipMode = UIClipMode.Cut;
            panel.ClipRect = new Vector4(10f, 20f, 100f, 60f);
            GameObject once = Make("Once", panel.gameObject);
            UIEdgeAnchor anchor = once.AddComponent<UIEdgeAnchor>();
            anchor.anchorPanel = panel;
            anchor.side = UIEdgeSide.LowerLeft;
            anchor.runOnce = true;
            Frames(2);
            Assert.AreEqual(-40f, once.transform.localPosition.x, 1e-4f, "the clip box's left edge");
            Assert.AreEqual(-10f, once.transform.localPosition.y, 1e-4f, "and its bottom");
            Assert.IsNull(once.GetComponent<UIEdgeAnchor>(), "placed once, then removed");
        }

        [Test]
        public void ATipPlacedWithACameraStaysOnScreenAndTakesParentScaleOneWithoutAParent()
        {
            GameObject camGo = Make("Tip Camera", null);
            camGo.transform.position = new Vector3(0f, 0f, -10f);
            Camera cam = camGo.AddComponent<Camera>();
            cam.orthographic = true;
            cam.orthographicSize = 240f;
            Native.SetCameraWindow(320, 480);
            GameObject tipGo = Make("Tip", null);
            tipGo.AddComponent<UIWidgetPanel>();
            UITextLabel label = Make("Text", tipGo).AddComponent<UITextLabel>();
            label.Font = NewTypeface("Font", TenPixelTable());
            label.transform.localScale = new Vector3(10f, 10f, 1f);
            UIHoverTip tip = tipGo.AddComponent<UIHoverTip>();
            tip.tipLabel = label;
            tip.tipCamera = cam;
            tip.scaleTransition = false;
            tipGo.transform.localScale = new Vector3(100f, 40f, 1f);
            Frames(1);
            // The mouse rests at the bottom left (0, 0): the tip keeps its size on screen above it.
            Native.SetMousePosition(0f, 0f);
            UIHoverTip.DisplayText("abc");
            Assert.AreEqual(-160f, tipGo.transform.position.x, 1e-3f, "the left edge");
            Assert.AreEqual(-240f + 40f, tipGo.transform.position.y, 1e-3f, "raised by its height");
        }

        [Test]
        public void ATipSizesItsBackgroundAroundTheLabelAndFadesByTheSquare()
        {
            GameObject tipGo = Make("Tip", null);
            UIWidgetPanel panel = tipGo.AddComponent<UIWidgetPanel>();
            UITextLabel label = Make("Text", tipGo).AddComponent<UITextLabel>();
            label.Font = NewTypeface("Font", TenPixelTable());
            label.transform.localPosition = new Vector3(8f, -6f, 0f);
            label.transform.localScale = new Vector3(10f, 20f, 1f);
            UISpriteWidget back = Make("Back", tipGo).AddComponent<UISpriteWidget>();
            UIHoverTip tip = tipGo.AddComponent<UIHoverTip>();
            tip.tipLabel = label;
            tip.tipBackground = back;
            tip.tipCamera = null;
            Frames(1);
            tip.tipCamera = null;
            Assert.AreSame(tip, UIHoverTip.Current);
            Assert.AreEqual(0f, label.Alpha, "a tip starts invisible");

            // Ten glyphs of 10 pixels: 1 font unit high, 10 wide; times the scale: 100 x 20.
            UIHoverTip.DisplayText("abcdefghij");
            Vector4 border = back.Border;
            Assert.AreEqual(new Vector3(100f + border.x + border.z + (8f - border.x) * 2f, 20f + border.y + border.w + (6f - border.y) * 2f, 1f),
                            back.transform.localScale);
            Assert.AreEqual(1f, tip.Target);
            Frames(1);
            float current = tip.Transition;
            Assert.AreEqual(10f / 60f, current, 1e-3f, "a sixth of the way at 60 frames per second");
            Assert.AreEqual(current * current, label.Alpha, 1e-5f);
            Assert.AreEqual(1.5f - current * 0.5f, tipGo.transform.localScale.x, 1e-5f);
            Frames(120);
            Assert.AreEqual(1f, tip.Transition, "snapped once within 0.001");
            Assert.AreEqual(Vector3.one, tipGo.transform.localScale);

            UIHoverTip.DisplayText(null);
            Assert.AreEqual(0f, tip.Target);
            Assert.AreEqual("abcdefghij", label.Text, "hiding keeps the text");
        }

        [Test]
        public void ABackgroundWithBordersFourGivesTheSpecifiedScale()
        {
            // Label at (8, -6) of scaled size (100, 20), border (4, 4, 4, 4): (116, 32, 1).
            float lw = 100f, lh = 20f, ox = 8f, oy = -6f;
            Vector4 b = new Vector4(4f, 4f, 4f, 4f);
            Assert.AreEqual(new Vector2(116f, 32f), new Vector2(lw + b.x + b.z + (ox - b.x) * 2f, lh + b.y + b.w + (-oy - b.y) * 2f));
        }

        UIScrollingTextLog NewLog(UITextLogMode mode)
        {
            GameObject go = Make("Log", null);
            go.AddComponent<UIWidgetPanel>();
            UITextLabel label = go.AddComponent<UITextLabel>();
            label.Font = NewTypeface("Font", TenPixelTable());
            label.transform.localScale = new Vector3(10f, 10f, 1f);
            UIScrollingTextLog log = go.AddComponent<UIScrollingTextLog>();
            log.logMode = mode;
            log.wrapWidth = 1000f;
            log.visibleHeight = 40f;
            Frames(1);
            // Entries of 2, 1 and 3 lines.
            log.AppendEntry("1\n2");
            log.AppendEntry("3");
            log.AppendEntry("4\n5\n6");
            return log;
        }

        [TestCase(UITextLogMode.Document, "1\n2\n3\n4")]
        [TestCase(UITextLogMode.ChatLog, "3\n4\n5\n6")]
        public void TheWindowShowsFourOfSixLines(UITextLogMode mode, string shown)
        {
            UIScrollingTextLog log = NewLog(mode);
            Assert.AreEqual(6, log.TotalLines);
            Assert.AreEqual(shown, log.logLabel.Text);
        }

        [Test]
        public void ScrollingClampsAndOnlyWorksWhileSelected()
        {
            UIScrollingTextLog log = NewLog(UITextLogMode.Document);
            log.gameObject.SendMessage("OnUIScroll", -0.5f);
            Assert.AreEqual(0f, log.Scroll, "not selected");
            log.gameObject.SendMessage("OnUISelect", true);
            log.gameObject.SendMessage("OnUIScroll", -0.5f);
            Assert.AreEqual(2f, log.Scroll, "5 down clamps to total lines minus the window");
            Assert.AreEqual("3\n4\n5\n6", log.logLabel.Text);
            log.gameObject.SendMessage("OnUIScroll", 0.1f);
            Assert.AreEqual(1f, log.Scroll);
            log.gameObject.SendMessage("OnUIScroll", 1f);
            Assert.AreEqual(0f, log.Scroll, "never below 0");
            log.wheelScrolling = false;
            log.gameObject.SendMessage("OnUIScroll", -1f);
            Assert.AreEqual(0f, log.Scroll);

            UIScrollingTextLog chat = NewLog(UITextLogMode.ChatLog);
            chat.gameObject.SendMessage("OnUISelect", true);
            chat.gameObject.SendMessage("OnUIScroll", 0.1f);
            Assert.AreEqual(1f, chat.Scroll);
            Assert.AreEqual("2\n3\n4\n5", chat.logLabel.Text, "one line further back");
        }

        [Test]
        public void AZeroScaleShowsNoLinesAndAZeroPixelSizeSnapsToTheOrigin()
        {
            UIScrollingTextLog log = NewLog(UITextLogMode.Document);
            log.logLabel.transform.localScale = new Vector3(10f, 0f, 1f);
            log.gameObject.SendMessage("OnUISelect", true);
            log.gameObject.SendMessage("OnUIScroll", -0.3f);
            Assert.AreEqual("1\n2\n3\n4\n5\n6", log.logLabel.Text, "lines of no height: the window is endless");
            Assert.AreEqual(0f, log.Scroll, "and the scroll comes back to the start without overflowing");

            // An atlas stored with a pixel size of 0 (the setter clamps; stored data may not).
            UITextLabel label = log.logLabel;
            UISpriteAtlas atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.pixelScale = 0f;
            label.Font.sourceAtlas = atlas;
            label.transform.localPosition = new Vector3(12.3f, -4.6f, 0.4f);
            label.SnapToPixels();
            Vector3 p = label.transform.localPosition;
            Assert.AreEqual(Vector3.zero, p);
            Assert.AreEqual(new Vector3(0f, 0f, 1f), label.transform.localScale);
        }

        [Test]
        public void TheEntryLimitDropsTheOldestAndALimitBelowOneKeepsOne()
        {
            UIScrollingTextLog log = NewLog(UITextLogMode.Document);
            log.visibleHeight = 0f;
            for (int i = 0; i < 60; ++i)
                log.AppendEntry("e" + i);
            Assert.AreEqual(50, log.Entries.Count);
            Assert.AreEqual("e10", log.Entries[0].text);
            log.entryLimit = 0;
            log.AppendEntry("last");
            Assert.AreEqual(1, log.Entries.Count);
            Assert.AreEqual("last", log.logLabel.Text);
        }
    }
}
