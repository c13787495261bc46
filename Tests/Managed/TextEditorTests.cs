using System;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // The text editor's word logic, caret and selection moves, text changes, copy buffer and
    // key bindings.
    [TestFixture]
    public class TextEditorTests
    {
        static TextEditor Editor(string text, int cursor, int select)
        {
            TextEditor e = new TextEditor();
            e.content.text = text;
            e.cursorIndex = cursor;
            e.selectIndex = select;
            return e;
        }

        static void AssertState(TextEditor e, string text, int cursor, int select, string what)
        {
            Assert.AreEqual(text, e.content.text, what);
            Assert.AreEqual(cursor, e.cursorIndex, what + ": caret");
            Assert.AreEqual(select, e.selectIndex, what + ": selection end");
        }

        [Test]
        public void RunsAndWordsFollowTheCharacterClasses()
        {
            TextEditor e = Editor("foo  bar", 0, 0);
            Assert.AreEqual(5, e.NextRunStart(0));
            Assert.AreEqual(0, e.PrevRunStart(5));
            Assert.AreEqual(8, e.NextWordEnd(3));
            Assert.AreEqual(5, e.PrevWordStart(8));
            TextEditor apostrophe = Editor("don't stop", 0, 0);
            Assert.AreEqual(6, apostrophe.NextRunStart(0), "the apostrophe is a word character");
            Assert.AreEqual(5, apostrophe.NextWordEnd(0));
            TextEditor blanks = Editor("a\nb\tc\rd", 0, 0);
            Assert.AreEqual(2, blanks.NextRunStart(1), "a line feed is passed by itself");
            Assert.AreEqual(4, blanks.NextRunStart(3), "so is a tab");
            Assert.AreEqual(5, blanks.NextRunStart(5), "a carriage return stays");
            Assert.AreEqual(7, blanks.NextRunStart(7), "at the end");
        }

        [Test]
        public void CaretAndSelectionMoves()
        {
            TextEditor e = Editor("abcdef", 0, 0);
            e.CaretLeft();
            AssertState(e, "abcdef", 0, 0, "left at 0");
            foreach (int[] ends in new[] { new[] { 2, 5 }, new[] { 5, 2 } })
            {
                e = Editor("abcdef", ends[0], ends[1]);
                e.CaretLeft();
                AssertState(e, "abcdef", 2, 2, "left over a selection");
                e = Editor("abcdef", ends[0], ends[1]);
                e.CaretRight();
                AssertState(e, "abcdef", 5, 5, "right over a selection");
            }

            e = Editor("hello world", 8, 8);
            e.SelectWordAtCaret();
            AssertState(e, "hello world", 11, 6, "the word under the caret");
            e.ExtendLeft();
            AssertState(e, "hello world", 5, 11, "the ends swap, then the caret moves");

            e = Editor("abc", 1, 1);
            e.CaretParagraphBackward();
            AssertState(e, "abc", 0, 0, "paragraph back from 1");
            e = Editor("abc", 1, 2);
            e.ExtendParagraphBackward();
            AssertState(e, "abc", 0, 0, "extending back from 1 drops the selection");
            e = Editor("ab\ncd", 0, 0);
            e.CaretParagraphForward();
            AssertState(e, "ab\ncd", 2, 2, "paragraph forward stops before the line feed");
        }

        [Test]
        public void DeletionsAndInsertions()
        {
            TextEditor e = Editor("ab\ncd", 5, 5);
            Assert.IsTrue(e.DeleteLineBack());
            AssertState(e, "ab\n", 3, 3, "delete to the line start");
            Assert.IsFalse(e.DeleteLineBack(), "at a line start");
            AssertState(e, "ab\n", 3, 3, "nothing changed");

            e = Editor("one two", 0, 0);
            Assert.IsTrue(e.DeleteWordForward());
            AssertState(e, "two", 0, 0, "the word and its spaces go, the caret stays");
            Assert.IsFalse(e.DeleteBack(), "back at 0");

            e = Editor("abcd", 1, 3);
            e.InsertText("XY");
            AssertState(e, "aXYd", 3, 3, "insert over a selection");

            e = Editor("abcd", 0, 1);
            e.dropIndex = 3;
            e.MoveSelectionToDrop();
            AssertState(e, "bcad", 3, 3, "moved forward");
            Assert.AreEqual(-1, e.dropIndex);
            e = Editor("abcd", 2, 3);
            e.dropIndex = 0;
            e.MoveSelectionToDrop();
            AssertState(e, "cabd", 0, 0, "moved back");

            // Indices a script left past the text are brought into it first.
            e = Editor("abc", 9, 9);
            Assert.IsTrue(e.DeleteBack());
            AssertState(e, "ab", 2, 2, "from beyond the end");
        }

        [Test]
        public void CutCopyAndPasteGoThroughTheCopyBuffer()
        {
            GUIUtility.systemCopyBuffer = "";
            TextEditor e = Editor("abcd", 1, 1);
            Assert.IsFalse(e.PasteText(), "an empty buffer pastes nothing");
            AssertState(e, "abcd", 1, 1, "unchanged");
            Assert.IsFalse(e.ClipboardHasText());

            e = Editor("abcd", 1, 3);
            e.CopyText();
            Assert.AreEqual("bc", GUIUtility.systemCopyBuffer);
            Assert.IsTrue(e.CutText());
            AssertState(e, "ad", 1, 1, "cut");
            e.cursorIndex = e.selectIndex = 2;
            Assert.IsTrue(e.PasteText());
            AssertState(e, "adbc", 4, 4, "pasted what was copied");

            e = Editor("secret", 0, 6);
            e.isPassword = true;
            GUIUtility.systemCopyBuffer = "kept";
            e.CopyText();
            Assert.IsFalse(e.CutText());
            Assert.AreEqual("kept", GUIUtility.systemCopyBuffer, "a password never reaches the buffer");
            AssertState(e, "secret", 0, 6, "nothing cut");
        }

        [Test]
        public void KeysFindTheirBindingsWhateverTheCapsLock()
        {
            TextEditor e = Editor("one two", 7, 7);
            Event key = Event.KeyboardEvent("^left");
            key.capsLock = true;
            Assert.IsTrue(e.ProcessKey(key));
            Assert.AreEqual(EventModifiers.Control | EventModifiers.FunctionKey | EventModifiers.CapsLock, key.modifiers,
                            "the event's modifiers are left as they were");
            AssertState(e, "one two", 4, 4, "control left moves a word left here");
            Assert.IsFalse(e.ProcessKey(Event.KeyboardEvent("^q")), "an unbound key");
            Assert.IsTrue(e.ProcessKey(Event.KeyboardEvent("backspace")));
            AssertState(e, "onetwo", 3, 3, "backspace");
        }

        [Test]
        public void UnitDragsKeepEveryIndexInsideTheText()
        {
            // An anchor at 0 asks for the run before the text; one past the end for text that
            // is not there. Neither may reach the text.
            foreach (int anchor in new[] { 0, 1, 40 })
                foreach (TextEditor.DragUnit unit in new[] { TextEditor.DragUnit.Words, TextEditor.DragUnit.Paragraphs })
                {
                    TextEditor e = Editor("ab cd\nef", anchor, anchor);
                    e.dragUnit = unit;
                    e.dragByUnits = true;
                    e.dragAnchor = anchor;
                    e.DragSelectTo(new Vector2(0f, 0f));
                    string what = unit + " from " + anchor;
                    Assert.That(e.cursorIndex, Is.InRange(0, 8), what);
                    Assert.That(e.selectIndex, Is.InRange(0, 8), what);
                    e.DeleteBack();
                }
        }

        [Test]
        public void AParagraphDragBackToTheFirstLineStartsAtTheText()
        {
            TextEditor e = Editor("ab\ncd\nef", 6, 6);
            e.style = new GUIStyle();
            e.bounds = new Rect(0f, 0f, 200f, 100f);
            e.dragUnit = TextEditor.DragUnit.Paragraphs;
            e.dragByUnits = true;
            e.dragAnchor = 6;
            GUIPass.WithTestFont(() =>
            {
                Vector2 second = e.style.GetCursorPixelPosition(e.bounds, e.content, 1);
                Assert.Greater(second.x, 0f, "the text is measured");
                Assert.AreEqual(1, e.style.GetCursorStringIndex(e.bounds, e.content, second));
                e.DragSelectTo(second);
            });
            Assert.AreEqual(0, e.cursorIndex, "the point at 1 selects from the start of the text");
            Assert.AreEqual(5, e.selectIndex, "to the line feed before the anchor");
        }

        [Test]
        public void DrawingACaretPastTheRightEdgeScrollsItToTheInnerEdge()
        {
            GUIStyle style = new GUIStyle();
            style.padding.left = 4;
            style.padding.right = 6;
            const string text = "a text far wider than its field";
            TextEditor e = Editor(text, text.Length, text.Length);
            e.style = style;
            e.bounds = new Rect(10f, 10f, 60f, 30f);
            float caret = 0f;
            GUIPass.WithTestFont(() =>
            {
                using (GUIPass pass = new GUIPass(() =>
                {
                    caret = style.GetCursorPixelPosition(new Rect(0f, 0f, 60f, 30f), e.content, text.Length).x;
                    e.DrawEditor(text);
                }))
                {
                    pass.Repaint();
                }
            });
            Assert.Greater(caret, 60f, "the caret lies beyond the field");
            Assert.AreEqual(caret - 50f, e.scroll.x, 1e-3f, "the caret's x less the inner width");
            Assert.AreEqual(Vector2.zero, style.contentOffset);
        }

        [Test]
        public void UndoRestoresTheStoredTextAndIndices()
        {
            TextEditor e = Editor("abc", 1, 2);
            e.StoreUndoState();
            e.InsertText("zz");
            e.RestoreUndoState();
            AssertState(e, "abc", 1, 2, "restored");
        }

        [Test]
        public void ASingleLineEditorThatBecomesTheKeyboardControlSelectsItsWholeText()
        {
            TextEditor e = Editor("words", 2, 2);
            bool focused = false;
            using (GUIPass pass = new GUIPass(() =>
            {
                e.controlId = GUIUtility.GetControlID(FocusType.Keyboard);
                GUIUtility.keyboardControl = e.controlId;
                e.SyncFocusAndClamp();
                focused = e.focused;
            }))
            {
                pass.Repaint();
            }
            Assert.IsTrue(focused);
            AssertState(e, "words", 0, 5, "everything selected");
        }

        [Test]
        public void DrawingANarrowTextKeepsItUnscrolledAndLeavesTheContentAndStyleAsTheyWere()
        {
            GUIStyle style = new GUIStyle();
            style.contentOffset = new Vector2(3f, 4f);
            TextEditor e = Editor("kept", 1, 1);
            e.style = style;
            e.bounds = new Rect(10f, 10f, 200f, 30f);
            e.scroll = new Vector2(7f, 0f);
            using (GUIPass pass = new GUIPass(() => e.DrawEditor("hi")))
            {
                pass.Repaint();
            }
            Assert.AreEqual(0f, e.scroll.x);
            Assert.AreEqual("kept", e.content.text);
            Assert.AreEqual(new Vector2(3f, 4f), style.contentOffset);
        }
    }
}
