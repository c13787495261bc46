using System;
using System.Collections.Generic;
using System.Globalization;

namespace VireoEngine
{
    // The editing state of one text control and every editing operation on it: caret and
    // selection, focus, the scroll offset of the text, a drop position, unit drags, a one-step
    // undo snapshot, the key bindings and the drawing of the text with its selection.
    public class TextEditor
    {
        public enum TextEditOp
        {
            CaretLeft = 0,
            CaretRight = 1,
            CaretUp = 2,
            CaretDown = 3,
            CaretLineStart = 4,
            CaretLineEnd = 5,
            CaretTextStart = 6,
            CaretTextEnd = 7,
            CaretPageUp = 8,
            CaretPageDown = 9,
            CaretVisualLineStart = 10,
            CaretVisualLineEnd = 11,
            CaretPrevWordStart = 12,
            CaretNextWordEnd = 13,
            CaretParagraphForward = 14,
            CaretParagraphBackward = 15,
            CaretWordRight = 16,
            CaretWordLeft = 17,
            ExtendLeft = 18,
            ExtendRight = 19,
            ExtendUp = 20,
            ExtendDown = 21,
            ExtendTextStart = 22,
            ExtendTextEnd = 23,
            ExtendPageUp = 24,
            ExtendPageDown = 25,
            GrowToVisualLineStart = 26,
            GrowToVisualLineEnd = 27,
            ExtendVisualLineStart = 28,
            ExtendVisualLineEnd = 29,
            ExtendPrevWordStart = 30,
            ExtendNextWordEnd = 31,
            ExtendWordLeft = 32,
            ExtendWordRight = 33,
            ExtendParagraphBackward = 34,
            ExtendParagraphForward = 35,
            DeleteForward = 36,
            DeleteBack = 37,
            DeleteWordBack = 38,
            DeleteWordForward = 39,
            DeleteLineBack = 40,
            CutText = 41,
            CopyText = 42,
            PasteText = 43,
            SelectEverything = 44,
            Deselect = 45
        }

        public enum DragUnit : byte
        {
            Words = 0,
            Paragraphs = 1
        }

        public enum CharClass
        {
            Word,
            Blank,
            Other
        }

        public TouchScreenKeyboard screenKeyboard;
        public GUIContent content = new GUIContent();
        public GUIStyle style = GUIStyle.none;
        string undoText;
        public int cursorIndex;
        public int selectIndex;
        public int controlId;
        public Rect bounds;
        public bool isMultiLine;
        public bool isPassword;
        public bool focused;
        public Vector2 scroll;
        public Vector2 caretPixel;
        public Vector2 selectPixel;
        public bool dragByUnits;
        public int dragAnchor;
        public DragUnit dragUnit = DragUnit.Words;
        public bool unitJustSelected;
        public int dropIndex = -1;
        int undoCursor;
        int undoSelect;

        static Dictionary<Event, TextEditOp> keyBindings;

        string text { get { return content.text ?? string.Empty; } set { content.text = value; } }
        int len { get { return text.Length; } }
        int min { get { return Math.Min(cursorIndex, selectIndex); } }
        int max { get { return Math.Max(cursorIndex, selectIndex); } }

        void Both(int index)
        {
            cursorIndex = selectIndex = index;
        }

        public void ClearDrop()
        {
            dropIndex = -1;
        }

        public bool HasRange()
        {
            return cursorIndex != selectIndex;
        }

        // ---- Focus

        public void GainFocus()
        {
            if (isMultiLine)
                Both(0);
            else
                SelectEverything();
            focused = true;
        }

        public void LoseFocus()
        {
            focused = false;
            scroll = Vector2.zero;
        }

        public void SyncFocusAndClamp()
        {
            if (focused && controlId != GUIUtility.keyboardControl)
            {
                focused = false;
                scroll = Vector2.zero;
            }
            if (!focused && controlId == GUIUtility.keyboardControl)
                GainFocus();
            cursorIndex = Clamp(cursorIndex);
            selectIndex = Clamp(selectIndex);
            if (dropIndex > len)
                dropIndex = len;
        }

        int Clamp(int index)
        {
            return index < 0 ? 0 : index > len ? len : index;
        }

        // ---- Positions through the style

        int IndexAt(Vector2 point)
        {
            return style.GetCursorStringIndex(bounds, content, point);
        }

        Vector2 PixelOf(int index)
        {
            return style.GetCursorPixelPosition(bounds, content, index);
        }

        public void UpdateCaretPixels()
        {
            caretPixel = PixelOf(cursorIndex);
            selectPixel = PixelOf(selectIndex);
        }

        // ---- Word logic

        public static CharClass CharClassOf(char c)
        {
            if (char.IsLetterOrDigit(c) || c == '\'')
                return CharClass.Word;
            if (char.IsWhiteSpace(c))
                return CharClass.Blank;
            return CharClass.Other;
        }

        public static bool IsWordChar(char c)
        {
            return CharClassOf(c) == CharClass.Word;
        }

        public int NextWordEnd(int p)
        {
            string t = text;
            while (p < t.Length && !IsWordChar(t[p]))
                ++p;
            while (p < t.Length && IsWordChar(t[p]))
                ++p;
            return p;
        }

        public int PrevWordStart(int p)
        {
            string t = text;
            if (p <= 0)
                return 0;
            int q = Math.Min(p, t.Length) - 1;
            while (q > 0 && !IsWordChar(t[q]))
                --q;
            while (q >= 0 && IsWordChar(t[q]))
                --q;
            return q + 1;
        }

        public int NextRunStart(int p)
        {
            string t = text;
            if (p >= t.Length)
                return t.Length;
            if (p < 0)
                p = 0;
            char c = t[p];
            CharClass k = CharClassOf(c);
            if (k != CharClass.Blank)
            {
                ++p;
                while (p < t.Length && CharClassOf(t[p]) == k)
                    ++p;
            }
            else if (c == '\t' || c == '\n')
            {
                return p + 1;
            }
            if (p == t.Length)
                return p;
            if (t[p] == ' ')
                while (p < t.Length && char.IsWhiteSpace(t[p]))
                    ++p;
            return p;
        }

        public int PrevRunStart(int p)
        {
            string t = text;
            if (p <= 0)
                return 0;
            p = Math.Min(p, t.Length) - 1;
            while (p > 0 && t[p] == ' ')
                --p;
            CharClass k = CharClassOf(t[p]);
            if (k != CharClass.Blank)
                while (p > 0 && CharClassOf(t[p - 1]) == k)
                    --p;
            return p;
        }

        public int ClassRunEnd(int p, int dir)
        {
            string t = text;
            if (p >= t.Length || p < 0)
                return p;
            CharClass k = CharClassOf(t[p]);
            while (true)
            {
                p += dir;
                if (p < 0)
                    return 0;
                if (p >= t.Length)
                    return t.Length;
                if (CharClassOf(t[p]) != k)
                    return dir == 1 ? p : p + 1;
            }
        }

        public int VisualLineStart(int p)
        {
            Vector2 pixel = PixelOf(p);
            pixel.x = 0f;
            return IndexAt(pixel);
        }

        public int VisualLineEnd(int p)
        {
            Vector2 pixel = PixelOf(p);
            pixel.x += 5000f;
            return IndexAt(pixel);
        }

        // The last line feed at or before i, -1 for none (also for i before the text).
        int LastLineFeedAtOrBefore(int i)
        {
            string t = text;
            if (i < 0 || t.Length == 0)
                return -1;
            return t.LastIndexOf('\n', Math.Min(i, t.Length - 1));
        }

        // The first line feed at or after i, -1 for none.
        int FirstLineFeedAtOrAfter(int i)
        {
            string t = text;
            if (i >= t.Length)
                return -1;
            return t.IndexOf('\n', Math.Max(i, 0));
        }

        // ---- Caret moves

        public void CaretLeft()
        {
            if (HasRange())
                Both(min);
            else
                Both(Math.Max(cursorIndex - 1, 0));
            ClearDrop();
        }

        public void CaretRight()
        {
            ClearDrop();
            if (HasRange())
            {
                Both(max);
                return;
            }
            ++cursorIndex;
            SyncFocusAndClamp();
            selectIndex = cursorIndex;
        }

        public void CaretUp()
        {
            Both(max);
            UpdateCaretPixels();
            caretPixel.y -= 1f;
            Both(IndexAt(caretPixel));
            if (cursorIndex <= 0)
                ClearDrop();
        }

        public void CaretDown()
        {
            Both(min);
            UpdateCaretPixels();
            caretPixel.y += style.lineHeight + 5f;
            Both(IndexAt(caretPixel));
            if (cursorIndex == len)
                ClearDrop();
        }

        public void CaretLineStart()
        {
            Both(LastLineFeedAtOrBefore(min - 1) + 1);
        }

        public void CaretLineEnd()
        {
            int i = FirstLineFeedAtOrAfter(max);
            Both(i < 0 ? len : i);
        }

        public void CaretTextStart() { Both(0); }
        public void CaretTextEnd() { Both(len); }
        public void CaretVisualLineStart() { Both(VisualLineStart(min)); }
        public void CaretVisualLineEnd() { Both(VisualLineEnd(max)); }
        public void CaretPrevWordStart() { Both(PrevWordStart(min)); }

        public void CaretNextWordEnd()
        {
            cursorIndex = max;
            Both(NextWordEnd(cursorIndex));
            ClearDrop();
        }

        public void CaretParagraphForward()
        {
            cursorIndex = max;
            if (cursorIndex < len)
            {
                int i = FirstLineFeedAtOrAfter(cursorIndex + 1);
                Both(i < 0 ? len : i);
            }
        }

        public void CaretParagraphBackward()
        {
            cursorIndex = min;
            if (cursorIndex > 1)
                Both(LastLineFeedAtOrBefore(cursorIndex - 2) + 1);
            else
                Both(0);
        }

        public void CaretWordRight()
        {
            ClearDrop();
            if (HasRange())
                CaretRight();
            else
                Both(NextRunStart(cursorIndex));
        }

        public void CaretWordLeft()
        {
            ClearDrop();
            if (HasRange())
                CaretLeft();
            else
                Both(PrevRunStart(cursorIndex));
        }

        // ---- Selections

        void SwapEnds()
        {
            int c = cursorIndex;
            cursorIndex = selectIndex;
            selectIndex = c;
        }

        public void ExtendLeft()
        {
            if (unitJustSelected && cursorIndex > selectIndex)
                SwapEnds();
            unitJustSelected = false;
            cursorIndex = Math.Max(cursorIndex - 1, 0);
        }

        public void ExtendRight()
        {
            if (unitJustSelected && cursorIndex < selectIndex)
                SwapEnds();
            unitJustSelected = false;
            cursorIndex = Math.Min(cursorIndex + 1, len);
        }

        public void ExtendUp()
        {
            UpdateCaretPixels();
            cursorIndex = IndexAt(new Vector2(caretPixel.x, caretPixel.y - 1f));
        }

        public void ExtendDown()
        {
            UpdateCaretPixels();
            cursorIndex = IndexAt(new Vector2(caretPixel.x, caretPixel.y + style.lineHeight + 5f));
        }

        public void ExtendTextStart() { cursorIndex = 0; }
        public void ExtendTextEnd() { cursorIndex = len; }

        public void GrowToVisualLineStart()
        {
            ClearDrop();
            if (cursorIndex < selectIndex)
            {
                cursorIndex = VisualLineStart(cursorIndex);
                return;
            }
            int old = cursorIndex;
            cursorIndex = VisualLineStart(selectIndex);
            selectIndex = old;
        }

        public void GrowToVisualLineEnd()
        {
            ClearDrop();
            if (cursorIndex > selectIndex)
            {
                cursorIndex = VisualLineEnd(cursorIndex);
                return;
            }
            int old = cursorIndex;
            cursorIndex = VisualLineEnd(selectIndex);
            selectIndex = old;
        }

        public void ExtendVisualLineStart()
        {
            ClearDrop();
            cursorIndex = VisualLineStart(cursorIndex);
        }

        public void ExtendVisualLineEnd()
        {
            ClearDrop();
            cursorIndex = VisualLineEnd(cursorIndex);
        }

        public void ExtendPrevWordStart()
        {
            ClearDrop();
            int s = selectIndex;
            bool after = cursorIndex > s;
            selectIndex = cursorIndex;
            CaretPrevWordStart();
            selectIndex = s;
            if (after)
                cursorIndex = Math.Max(cursorIndex, s);
        }

        public void ExtendNextWordEnd()
        {
            ClearDrop();
            int s = selectIndex;
            bool before = cursorIndex < s;
            selectIndex = cursorIndex;
            CaretNextWordEnd();
            selectIndex = s;
            if (before)
                cursorIndex = Math.Min(cursorIndex, s);
        }

        public void ExtendWordLeft()
        {
            ClearDrop();
            cursorIndex = PrevRunStart(cursorIndex);
        }

        public void ExtendWordRight()
        {
            ClearDrop();
            cursorIndex = NextRunStart(cursorIndex);
        }

        public void ExtendParagraphForward()
        {
            ClearDrop();
            bool before = cursorIndex < selectIndex;
            if (cursorIndex < len)
            {
                int i = FirstLineFeedAtOrAfter(cursorIndex + 1);
                cursorIndex = i < 0 ? len : i;
                if (before && cursorIndex > selectIndex)
                    cursorIndex = selectIndex;
            }
        }

        public void ExtendParagraphBackward()
        {
            ClearDrop();
            bool after = cursorIndex > selectIndex;
            if (cursorIndex > 1)
            {
                cursorIndex = LastLineFeedAtOrBefore(cursorIndex - 2) + 1;
                if (after && cursorIndex < selectIndex)
                    cursorIndex = selectIndex;
            }
            else
            {
                Both(0);
            }
        }

        public void SelectEverything()
        {
            cursorIndex = 0;
            selectIndex = len;
            ClearDrop();
        }

        public void Deselect()
        {
            selectIndex = cursorIndex;
            ClearDrop();
        }

        // ---- Text changes

        // Indices a script set outside the text are brought into it before the text changes.
        void ClampIndices()
        {
            cursorIndex = Clamp(cursorIndex);
            selectIndex = Clamp(selectIndex);
        }

        void LowerToLength()
        {
            if (cursorIndex > len)
                cursorIndex = len;
            if (selectIndex > len)
                selectIndex = len;
        }

        public bool RemoveSelection()
        {
            LowerToLength();
            if (cursorIndex == selectIndex)
                return false;
            int lo = min, hi = max;
            text = text.Substring(0, lo) + text.Substring(hi);
            Both(lo);
            ClearDrop();
            return true;
        }

        public void InsertText(string s)
        {
            RemoveSelection();
            ClampIndices();
            s = s ?? string.Empty;
            text = text.Insert(cursorIndex, s);
            Both(cursorIndex + s.Length);
            ClearDrop();
        }

        public void InsertChar(char c)
        {
            InsertText(c.ToString());
        }

        public string GetSelectedText()
        {
            LowerToLength();
            if (cursorIndex == selectIndex)
                return string.Empty;
            return text.Substring(min, max - min);
        }

        public bool DeleteForward()
        {
            ClampIndices();
            if (HasRange())
                return RemoveSelection();
            if (cursorIndex >= len)
                return false;
            text = text.Remove(cursorIndex, 1);
            return true;
        }

        public bool DeleteBack()
        {
            ClampIndices();
            if (HasRange())
                return RemoveSelection();
            if (cursorIndex <= 0)
                return false;
            text = text.Remove(cursorIndex - 1, 1);
            Both(cursorIndex - 1);
            ClearDrop();
            return true;
        }

        public bool DeleteWordBack()
        {
            ClampIndices();
            if (HasRange())
                return RemoveSelection();
            int p = PrevRunStart(cursorIndex);
            if (p == cursorIndex)
                return false;
            text = text.Remove(p, cursorIndex - p);
            Both(p);
            return true;
        }

        public bool DeleteWordForward()
        {
            ClampIndices();
            if (HasRange())
                return RemoveSelection();
            int n = NextRunStart(cursorIndex);
            if (cursorIndex >= len)
                return false;
            text = text.Remove(cursorIndex, n - cursorIndex);
            return true;
        }

        public bool DeleteLineBack()
        {
            ClampIndices();
            if (HasRange())
                return RemoveSelection();
            int p = LastLineFeedAtOrBefore(cursorIndex - 1) + 1;
            if (p == cursorIndex)
                return false;
            text = text.Remove(p, cursorIndex - p);
            Both(p);
            return true;
        }

        public void MoveSelectionToDrop()
        {
            if (dropIndex == -1)
                return;
            ClampIndices();
            int p = Clamp(dropIndex);
            string t = GetSelectedText();
            text = text.Insert(p, t);
            if (p < cursorIndex)
            {
                cursorIndex += t.Length;
                selectIndex += t.Length;
            }
            RemoveSelection();
            Both(p);
            ClearDrop();
        }

        // ---- Copy buffer

        public void CopyText()
        {
            if (!HasRange() || isPassword)
                return;
            GUIUtility.systemCopyBuffer = GetSelectedText();
        }

        public bool CutText()
        {
            if (isPassword)
                return false;
            CopyText();
            return RemoveSelection();
        }

        public bool PasteText()
        {
            string buffer = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(buffer))
                return false;
            InsertText(buffer);
            return true;
        }

        public bool ClipboardHasText()
        {
            string buffer = GUIUtility.systemCopyBuffer;
            return buffer != null && buffer.Length != 0;
        }

        // ---- Undo

        public void StoreUndoState()
        {
            undoText = content.text;
            undoCursor = cursorIndex;
            undoSelect = selectIndex;
        }

        public void RestoreUndoState()
        {
            content.text = undoText;
            cursorIndex = undoCursor;
            selectIndex = undoSelect;
        }

        // ---- Mouse

        public void PlaceCaretAt(Vector2 point)
        {
            selectIndex = IndexAt(point + scroll);
            Event e = Event.current;
            if (e == null || !e.shift)
                cursorIndex = selectIndex;
            SyncFocusAndClamp();
        }

        public void PlaceDropAt(Vector2 point)
        {
            dropIndex = IndexAt(point + scroll);
            SyncFocusAndClamp();
        }

        public bool HitsSelection(Vector2 point)
        {
            int i = IndexAt(point + scroll);
            return min < i && i < max;
        }

        public void SetDragByUnits(bool on)
        {
            dragByUnits = on;
            dragAnchor = cursorIndex;
        }

        public void SetDragUnit(DragUnit unit)
        {
            dragUnit = unit;
        }

        public void SelectWordAtCaret()
        {
            ClearDrop();
            selectIndex = cursorIndex;
            if (len == 0)
                return;
            if (cursorIndex >= len)
                cursorIndex = len - 1;
            if (selectIndex >= len)
                selectIndex = len - 1;
            if (cursorIndex < selectIndex)
            {
                cursorIndex = ClassRunEnd(cursorIndex, -1);
                selectIndex = ClassRunEnd(selectIndex, 1);
            }
            else
            {
                cursorIndex = ClassRunEnd(cursorIndex, 1);
                selectIndex = ClassRunEnd(selectIndex, -1);
            }
            unitJustSelected = true;
        }

        public void SelectParagraphAtCaret()
        {
            ClearDrop();
            if (cursorIndex < len)
            {
                int i = FirstLineFeedAtOrAfter(cursorIndex);
                cursorIndex = i < 0 ? len : i + 1;
            }
            if (selectIndex != 0)
                selectIndex = LastLineFeedAtOrBefore(selectIndex - 1) + 1;
        }

        // A drag from the anchor by words or paragraphs. The point and the anchor are first
        // brought into the text, and so is every end the run searches give back, so no index
        // outside the text reaches a text operation.
        public void DragSelectTo(Vector2 point)
        {
            int p = Clamp(IndexAt(point + scroll));
            if (!dragByUnits)
            {
                cursorIndex = p;
                return;
            }
            int a = Clamp(dragAnchor);
            if (dragUnit == DragUnit.Words)
            {
                if (p < a)
                {
                    cursorIndex = ClassRunEnd(p, -1);
                    selectIndex = ClassRunEnd(a, 1);
                }
                else
                {
                    if (p >= len)
                        p = len - 1;
                    cursorIndex = ClassRunEnd(p, 1);
                    selectIndex = ClassRunEnd(a - 1, -1);
                }
            }
            else if (p < a)
            {
                cursorIndex = p > 1 ? LastLineFeedAtOrBefore(p - 2) + 1 : 0;
                selectIndex = LastLineFeedAtOrBefore(a);
            }
            else
            {
                if (p < len)
                {
                    int i = FirstLineFeedAtOrAfter(p + 1);
                    cursorIndex = i < 0 ? len : i + 1;
                }
                else
                {
                    cursorIndex = len;
                }
                selectIndex = LastLineFeedAtOrBefore(a - 2) + 1;
            }
            cursorIndex = Clamp(cursorIndex);
            selectIndex = Clamp(selectIndex);
        }

        // ---- Drawing

        public void DrawEditor(string drawnText)
        {
            string saved = content.text;
            string comp = Input.compositionString;
            bool composing = !string.IsNullOrEmpty(comp);
            drawnText = drawnText ?? string.Empty;
            if (composing)
            {
                int c = Math.Min(Math.Max(cursorIndex, 0), drawnText.Length);
                int s = Math.Min(Math.Max(selectIndex, 0), drawnText.Length);
                content.text = drawnText.Substring(0, c) + comp + drawnText.Substring(s);
            }
            else
            {
                content.text = drawnText;
            }
            caretPixel = style.GetCursorPixelPosition(new Rect(0f, 0f, bounds.width, bounds.height), content, cursorIndex);
            Input.compositionCursorPos = caretPixel + new Vector2(bounds.x, bounds.y + style.lineHeight);
            RectOffset padding = style.padding;
            Rect inner = padding.Remove(bounds);
            Vector2 size = new Vector2(style.CalcSize(content).x, style.CalcHeight(content, bounds.width));
            float lineHeight = style.lineHeight;
            if (size.x < bounds.width)
            {
                scroll.x = 0f;
            }
            else
            {
                if (caretPixel.x + 1f > scroll.x + inner.width)
                    scroll.x = caretPixel.x - inner.width;
                if (caretPixel.x < scroll.x + padding.left)
                    scroll.x = caretPixel.x - padding.left;
            }
            if (size.y < inner.height)
            {
                scroll.y = 0f;
            }
            else
            {
                if (caretPixel.y + lineHeight > scroll.y + inner.height + padding.top)
                    scroll.y = caretPixel.y - inner.height - padding.top + lineHeight;
                if (caretPixel.y < scroll.y + padding.top)
                    scroll.y = caretPixel.y - padding.top;
            }
            if (scroll.y > 0f && size.y - scroll.y < inner.height)
                scroll.y = size.y - inner.height - padding.top - padding.bottom;
            if (scroll.y < 0f)
                scroll.y = 0f;
            Vector2 offset = style.contentOffset;
            style.contentOffset = offset - scroll;
            style.Internal_clipOffset = scroll;
            if (composing)
                style.DrawWithTextSelection(bounds, content, controlId, cursorIndex, cursorIndex + comp.Length, true);
            else
                style.DrawWithTextSelection(bounds, content, controlId, cursorIndex, selectIndex);
            if (dropIndex != -1)
                style.DrawCursor(bounds, content, controlId, dropIndex);
            style.contentOffset = offset;
            style.Internal_clipOffset = Vector2.zero;
            content.text = saved;
        }

        // ---- Keys

        public bool ProcessKey(Event e)
        {
            BuildKeyBindings();
            EventModifiers m = e.modifiers;
            e.modifiers = m & ~EventModifiers.CapsLock;
            TextEditOp op;
            bool found = keyBindings.TryGetValue(e, out op);
            if (found)
                Execute(op);
            e.modifiers = m;
            return found;
        }

        public bool Execute(TextEditOp op)
        {
            switch (op)
            {
                case TextEditOp.CaretLeft: CaretLeft(); return false;
                case TextEditOp.CaretRight: CaretRight(); return false;
                case TextEditOp.CaretUp: CaretUp(); return false;
                case TextEditOp.CaretDown: CaretDown(); return false;
                case TextEditOp.CaretLineStart: CaretLineStart(); return false;
                case TextEditOp.CaretLineEnd: CaretLineEnd(); return false;
                case TextEditOp.CaretTextStart: CaretTextStart(); return false;
                case TextEditOp.CaretTextEnd: CaretTextEnd(); return false;
                case TextEditOp.CaretVisualLineStart: CaretVisualLineStart(); return false;
                case TextEditOp.CaretVisualLineEnd: CaretVisualLineEnd(); return false;
                case TextEditOp.CaretPrevWordStart: CaretPrevWordStart(); return false;
                case TextEditOp.CaretNextWordEnd: CaretNextWordEnd(); return false;
                case TextEditOp.CaretParagraphForward: CaretParagraphForward(); return false;
                case TextEditOp.CaretParagraphBackward: CaretParagraphBackward(); return false;
                case TextEditOp.CaretWordRight: CaretWordRight(); return false;
                case TextEditOp.CaretWordLeft: CaretWordLeft(); return false;
                case TextEditOp.ExtendLeft: ExtendLeft(); return false;
                case TextEditOp.ExtendRight: ExtendRight(); return false;
                case TextEditOp.ExtendUp: ExtendUp(); return false;
                case TextEditOp.ExtendDown: ExtendDown(); return false;
                case TextEditOp.ExtendTextStart: ExtendTextStart(); return false;
                case TextEditOp.ExtendTextEnd: ExtendTextEnd(); return false;
                case TextEditOp.GrowToVisualLineStart: GrowToVisualLineStart(); return false;
                case TextEditOp.GrowToVisualLineEnd: GrowToVisualLineEnd(); return false;
                case TextEditOp.ExtendVisualLineStart: ExtendVisualLineStart(); return false;
                case TextEditOp.ExtendVisualLineEnd: ExtendVisualLineEnd(); return false;
                case TextEditOp.ExtendPrevWordStart: ExtendPrevWordStart(); return false;
                case TextEditOp.ExtendNextWordEnd: ExtendNextWordEnd(); return false;
                case TextEditOp.ExtendWordLeft: ExtendWordLeft(); return false;
                case TextEditOp.ExtendWordRight: ExtendWordRight(); return false;
                case TextEditOp.ExtendParagraphBackward: ExtendParagraphBackward(); return false;
                case TextEditOp.ExtendParagraphForward: ExtendParagraphForward(); return false;
                case TextEditOp.DeleteForward: return DeleteForward();
                case TextEditOp.DeleteBack: return DeleteBack();
                case TextEditOp.DeleteWordBack: return DeleteWordBack();
                case TextEditOp.DeleteWordForward: return DeleteWordForward();
                case TextEditOp.DeleteLineBack: return DeleteLineBack();
                case TextEditOp.CutText: return CutText();
                case TextEditOp.CopyText: CopyText(); return false;
                case TextEditOp.PasteText: return PasteText();
                case TextEditOp.SelectEverything: SelectEverything(); return false;
                case TextEditOp.Deselect: Deselect(); return false;
            }
            string name = Enum.IsDefined(typeof(TextEditOp), op) ? op.ToString() : ((int)op).ToString(CultureInfo.InvariantCulture);
            Debug.Log("Unimplemented text edit operation: " + name);
            return false;
        }

        public static void BindKey(string key, TextEditOp op)
        {
            keyBindings[Event.KeyboardEvent(key)] = op;
        }

        public void BuildKeyBindings()
        {
            if (keyBindings != null)
                return;
            keyBindings = new Dictionary<Event, TextEditOp>();
            BindKey("left", TextEditOp.CaretLeft);
            BindKey("right", TextEditOp.CaretRight);
            BindKey("up", TextEditOp.CaretUp);
            BindKey("down", TextEditOp.CaretDown);
            BindKey("#left", TextEditOp.ExtendLeft);
            BindKey("#right", TextEditOp.ExtendRight);
            BindKey("#up", TextEditOp.ExtendUp);
            BindKey("#down", TextEditOp.ExtendDown);
            BindKey("delete", TextEditOp.DeleteForward);
            BindKey("backspace", TextEditOp.DeleteBack);
            BindKey("#backspace", TextEditOp.DeleteBack);
            int platform = (int)Application.platform;
            if (platform == 1 || platform == 3 || platform == 4 || platform == 0)
                BindCommandKeys();
            else
                BindControlKeys();
        }

        // The bindings of desktops whose shortcuts use the command key.
        static void BindCommandKeys()
        {
            BindKey("^left", TextEditOp.CaretVisualLineStart);
            BindKey("^right", TextEditOp.CaretVisualLineEnd);
            BindKey("&left", TextEditOp.CaretPrevWordStart);
            BindKey("&right", TextEditOp.CaretNextWordEnd);
            BindKey("&up", TextEditOp.CaretParagraphBackward);
            BindKey("&down", TextEditOp.CaretParagraphForward);
            BindKey("%left", TextEditOp.CaretVisualLineStart);
            BindKey("%right", TextEditOp.CaretVisualLineEnd);
            BindKey("%up", TextEditOp.CaretTextStart);
            BindKey("%down", TextEditOp.CaretTextEnd);
            BindKey("#home", TextEditOp.ExtendTextStart);
            BindKey("#end", TextEditOp.ExtendTextEnd);
            BindKey("#^left", TextEditOp.GrowToVisualLineStart);
            BindKey("#^right", TextEditOp.GrowToVisualLineEnd);
            BindKey("#^up", TextEditOp.ExtendParagraphBackward);
            BindKey("#^down", TextEditOp.ExtendParagraphForward);
            BindKey("#&left", TextEditOp.ExtendPrevWordStart);
            BindKey("#&right", TextEditOp.ExtendNextWordEnd);
            BindKey("#&up", TextEditOp.ExtendParagraphBackward);
            BindKey("#&down", TextEditOp.ExtendParagraphForward);
            BindKey("#%left", TextEditOp.GrowToVisualLineStart);
            BindKey("#%right", TextEditOp.GrowToVisualLineEnd);
            BindKey("#%up", TextEditOp.ExtendTextStart);
            BindKey("#%down", TextEditOp.ExtendTextEnd);
            BindKey("%a", TextEditOp.SelectEverything);
            BindKey("%x", TextEditOp.CutText);
            BindKey("%c", TextEditOp.CopyText);
            BindKey("%v", TextEditOp.PasteText);
            BindKey("^d", TextEditOp.DeleteForward);
            BindKey("^h", TextEditOp.DeleteBack);
            BindKey("^b", TextEditOp.CaretLeft);
            BindKey("^f", TextEditOp.CaretRight);
            BindKey("^a", TextEditOp.CaretLineStart);
            BindKey("^e", TextEditOp.CaretLineEnd);
            BindKey("&delete", TextEditOp.DeleteWordForward);
            BindKey("&backspace", TextEditOp.DeleteWordBack);
            BindKey("%backspace", TextEditOp.DeleteLineBack);
        }

        // The bindings of every other platform, this one among them.
        static void BindControlKeys()
        {
            BindKey("home", TextEditOp.CaretVisualLineStart);
            BindKey("end", TextEditOp.CaretVisualLineEnd);
            BindKey("%left", TextEditOp.CaretPrevWordStart);
            BindKey("%right", TextEditOp.CaretNextWordEnd);
            BindKey("%up", TextEditOp.CaretParagraphBackward);
            BindKey("%down", TextEditOp.CaretParagraphForward);
            BindKey("^left", TextEditOp.CaretWordLeft);
            BindKey("^right", TextEditOp.CaretWordRight);
            BindKey("^up", TextEditOp.CaretParagraphBackward);
            BindKey("^down", TextEditOp.CaretParagraphForward);
            BindKey("#^left", TextEditOp.ExtendWordLeft);
            BindKey("#^right", TextEditOp.ExtendWordRight);
            BindKey("#^up", TextEditOp.ExtendParagraphBackward);
            BindKey("#^down", TextEditOp.ExtendParagraphForward);
            BindKey("#home", TextEditOp.ExtendVisualLineStart);
            BindKey("#end", TextEditOp.ExtendVisualLineEnd);
            BindKey("^delete", TextEditOp.DeleteWordForward);
            BindKey("^backspace", TextEditOp.DeleteWordBack);
            BindKey("%backspace", TextEditOp.DeleteLineBack);
            BindKey("^a", TextEditOp.SelectEverything);
            BindKey("^x", TextEditOp.CutText);
            BindKey("^c", TextEditOp.CopyText);
            BindKey("^v", TextEditOp.PasteText);
            BindKey("#delete", TextEditOp.CutText);
            BindKey("^insert", TextEditOp.CopyText);
            BindKey("#insert", TextEditOp.PasteText);
        }
    }
}
