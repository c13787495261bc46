using System;

namespace VireoEngine
{
    // The state of one scroll view, kept per control ID between events.
    internal sealed class ScrollViewRecord
    {
        public Rect position;
        public Rect visibleRect;
        public Rect viewRect;
        public Vector2 scrollPosition;
        public bool apply;
        public bool hasScrollTarget;
        public Rect scrollTarget;
        // Where the content's origin lies on the screen while the view is open: ScrollTo's
        // target, given in any clip inside the view, is brought into the content's space.
        public Vector2 contentOrigin;

        // The smallest scroll that shows the target's far edge and, when the target is larger
        // than the view, its near edge; it takes effect at the view's next BeginScrollView.
        public void ScrollTo(Rect target)
        {
            hasScrollTarget = true;
            scrollTarget = target;
            Rect r = visibleRect;
            r.x += scrollPosition.x;
            r.y += scrollPosition.y;
            if (r.xMax < target.xMax)
                scrollPosition.x += target.xMax - r.xMax;
            if (target.x < r.x)
                scrollPosition.x -= r.x - target.x;
            if (r.yMax < target.yMax)
                scrollPosition.y += target.yMax - r.yMax;
            if (target.y < r.y)
                scrollPosition.y -= r.y - target.y;
            apply = true;
            hasScrollTarget = false;
        }
    }

    public partial class GUI
    {
        const double kArrowFirstRepeatDelay = 0.25;
        const double kArrowRepeatInterval = 0.03;
        const float kScrollWheelStep = 20f;

        // The open scroll views, innermost on top.
        static ManagedStack scrollViewStack = new ManagedStack();

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            GUISkin s = CurrentSkin();
            if (s == null)
                return value;
            return DoScroller(position, value, size, leftValue, rightValue, s.horizontalScrollbar, s.horizontalScrollbarThumb,
                              s.horizontalScrollbarLeftButton, s.horizontalScrollbarRightButton, true);
        }

        // The thumb and the buttons are the skin's styles named after the track's style.
        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                                GUIStyle style)
        {
            GUISkin s = CurrentSkin();
            if (s == null)
                return value;
            return DoScroller(position, value, size, leftValue, rightValue, style, s.GetStyle(style.name + "Thumb"),
                              s.GetStyle(style.name + "LeftButton"), s.GetStyle(style.name + "RightButton"), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            GUISkin s = CurrentSkin();
            if (s == null)
                return value;
            return DoScroller(position, value, size, topValue, bottomValue, s.verticalScrollbar, s.verticalScrollbarThumb,
                              s.verticalScrollbarUpButton, s.verticalScrollbarDownButton, false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                              GUIStyle style)
        {
            GUISkin s = CurrentSkin();
            if (s == null)
                return value;
            return DoScroller(position, value, size, topValue, bottomValue, style, s.GetStyle(style.name + "Thumb"),
                              s.GetStyle(style.name + "UpButton"), s.GetStyle(style.name + "DownButton"), false);
        }

        internal static float DoScroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle slider,
                                         GUIStyle thumb, GUIStyle leftButton, GUIStyle rightButton, bool horizontal)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(sliderHint, FocusType.Passive, position);
            Rect track, minButton, maxButton;
            if (horizontal)
            {
                track = new Rect(position.x + leftButton.fixedWidth, position.y,
                                 position.width - leftButton.fixedWidth - rightButton.fixedWidth, position.height);
                minButton = new Rect(position.x, position.y, leftButton.fixedWidth, position.height);
                maxButton = new Rect(position.xMax - rightButton.fixedWidth, position.y, rightButton.fixedWidth, position.height);
            }
            else
            {
                track = new Rect(position.x, position.y + leftButton.fixedHeight, position.width,
                                 position.height - leftButton.fixedHeight - rightButton.fixedHeight);
                minButton = new Rect(position.x, position.y, position.width, leftButton.fixedHeight);
                maxButton = new Rect(position.x, position.yMax - rightButton.fixedHeight, position.width, rightButton.fixedHeight);
            }
            value = DoSlider(track, value, size, leftValue, rightValue, slider, thumb, horizontal, id);
            // Read after the track ran: a release the track consumed already reads as used.
            bool wasMouseUp = Event.current.type == EventType.MouseUp;
            float sign = leftValue < rightValue ? 1f : -1f;
            if (ScrollerArrowButton(id, minButton, leftButton))
                value -= scrollButtonStep * sign;
            if (ScrollerArrowButton(id, maxButton, rightButton))
                value += scrollButtonStep * sign;
            if (wasMouseUp && Event.current.type == EventType.Used)
                activeScrollerId = 0;
            if (leftValue < rightValue)
                return Mathf.Clamp(value, leftValue, rightValue - size);
            return Mathf.Clamp(value, rightValue, leftValue - size);
        }

        // True when a held arrow steps now: at once, again after 250 ms, then at most every
        // 30 ms, once per repaint.
        internal static bool ScrollerArrowButton(int scrollerId, Rect rect, GUIStyle style)
        {
            if (!ScrollerButtonHeld(rect, style))
                return false;
            bool newPress = activeScrollerId != scrollerId;
            activeScrollerId = scrollerId;
            bool step = false;
            double now = GUIRepeatClock.Now();
            if (newPress)
            {
                step = true;
                nextRepeatTime = now + kArrowFirstRepeatDelay;
            }
            else if (now > nextRepeatTime)
            {
                step = true;
                nextRepeatTime = now + kArrowRepeatInterval;
            }
            if (Event.current.type == EventType.Repaint)
                InternalRepaintEditorWindow();
            return step;
        }

        // The press and release of a scrollbar arrow, as a repeat button with passive focus:
        // true in a repaint while it is held with the finger over it.
        static bool ScrollerButtonHeld(Rect position, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(repeatButtonHint, FocusType.Passive, position);
            Event e = Event.current;
            switch (e.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(e.mousePosition))
                    {
                        GUIUtility.hotControl = id;
                        e.Use();
                    }
                    return false;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return false;
                    GUIUtility.hotControl = 0;
                    e.Use();
                    return position.Contains(e.mousePosition);
                case EventType.Repaint:
                    style.Draw(position, GUIContent.none, id);
                    return GUIUtility.hotControl == id && position.Contains(e.mousePosition);
            }
            return false;
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical)
        {
            GUISkin s = CurrentSkin();
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   s != null ? s.horizontalScrollbar : GUIStyle.none, s != null ? s.verticalScrollbar : GUIStyle.none,
                                   s != null ? s.scrollView : GUIStyle.none);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            GUISkin s = CurrentSkin();
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar,
                                   verticalScrollbar, s != null ? s.scrollView : GUIStyle.none);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                              GUIStyle background)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(scrollViewHint, FocusType.Passive);
            ScrollViewRecord record = (ScrollViewRecord)GUIUtility.GetStateObject(typeof(ScrollViewRecord), id);
            if (record.apply)
            {
                scrollPosition = record.scrollPosition;
                record.apply = false;
            }
            record.position = position;
            record.scrollPosition = scrollPosition;
            record.viewRect = viewRect;
            record.visibleRect = new Rect(viewRect.x, viewRect.y, position.width, position.height);
            scrollViewStack.Push(record);
            Rect screenRect = position;
            EventType type = Event.current.type;
            if (type == EventType.Layout)
            {
                TakeScrollbarIds();
                TakeScrollbarIds();
            }
            else if (type != EventType.Used)
            {
                bool needVertical = alwaysShowVertical;
                bool needHorizontal = alwaysShowHorizontal;
                if (needHorizontal || viewRect.width > screenRect.width)
                {
                    record.visibleRect.height = position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                    screenRect.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                    needHorizontal = true;
                }
                if (needVertical || viewRect.height > screenRect.height)
                {
                    record.visibleRect.width = position.width - verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                    screenRect.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                    needVertical = true;
                    // The vertical bar narrowed the view: the content may need a horizontal bar now.
                    if (!needHorizontal && viewRect.width > screenRect.width)
                    {
                        record.visibleRect.height = position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                        screenRect.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                        needHorizontal = true;
                    }
                }
                if (type == EventType.Repaint && background != GUIStyle.none)
                    background.Draw(position, position.Contains(Event.current.mousePosition), false, needHorizontal && needVertical, false);
                if (needHorizontal && horizontalScrollbar != GUIStyle.none)
                {
                    scrollPosition.x = HorizontalScrollbar(new Rect(position.x, position.yMax - horizontalScrollbar.fixedHeight,
                                                                    screenRect.width, horizontalScrollbar.fixedHeight),
                                                           scrollPosition.x, screenRect.width, 0f, viewRect.width, horizontalScrollbar);
                }
                else
                {
                    TakeScrollbarIds();
                    scrollPosition.x = horizontalScrollbar != GUIStyle.none
                        ? 0f
                        : Mathf.Clamp(scrollPosition.x, 0f, Math.Max(viewRect.width - position.width, 0f));
                }
                if (needVertical && verticalScrollbar != GUIStyle.none)
                {
                    scrollPosition.y = VerticalScrollbar(new Rect(screenRect.xMax + verticalScrollbar.margin.left, screenRect.y,
                                                                  verticalScrollbar.fixedWidth, screenRect.height),
                                                         scrollPosition.y, screenRect.height, 0f, viewRect.height, verticalScrollbar);
                }
                else
                {
                    TakeScrollbarIds();
                    scrollPosition.y = verticalScrollbar != GUIStyle.none
                        ? 0f
                        : Mathf.Clamp(scrollPosition.y, 0f, Math.Max(viewRect.height - position.height, 0f));
                }
            }
            GUIClip.Push(screenRect,
                         new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)),
                         Vector2.zero, false);
            record.contentOrigin = GUIClip.Unclip(Vector2.zero);
            return scrollPosition;
        }

        // The passive IDs of a scrollbar that is not shown, so the IDs after it stay stable.
        static void TakeScrollbarIds()
        {
            GUIUtility.GetControlID(sliderHint, FocusType.Passive);
            GUIUtility.GetControlID(repeatButtonHint, FocusType.Passive);
            GUIUtility.GetControlID(repeatButtonHint, FocusType.Passive);
        }

        public static void EndScrollView()
        {
            EndScrollView(true);
        }

        public static void EndScrollView(bool handleScrollWheel)
        {
            ScrollViewRecord record = (ScrollViewRecord)scrollViewStack.Peek();
            GUIUtility.CheckOnGUI();
            GUIClip.Pop();
            scrollViewStack.Pop();
            Event e = Event.current;
            if (handleScrollWheel && e.type == EventType.ScrollWheel && record.position.Contains(e.mousePosition))
            {
                Vector2 delta = e.delta;
                record.scrollPosition.x = Mathf.Clamp(record.scrollPosition.x + delta.x * kScrollWheelStep, 0f,
                                                      record.viewRect.width - record.visibleRect.width);
                record.scrollPosition.y = Mathf.Clamp(record.scrollPosition.y + delta.y * kScrollWheelStep, 0f,
                                                      record.viewRect.height - record.visibleRect.height);
                record.apply = true;
                e.Use();
            }
        }

        // Scrolls the innermost open view so that the rectangle (in the current clip) becomes
        // visible; with no open view there is nothing to scroll and the call is ignored. The
        // rectangle is compared with the visible part of the content in the content's own space,
        // so the view's place on the screen and its scroll do not shift the target.
        public static void ScrollTo(Rect position)
        {
            ScrollViewRecord record = TopScrollView();
            if (record == null)
                return;
            Rect target = GUIClip.Unclip(position);
            target.x -= record.contentOrigin.x;
            target.y -= record.contentOrigin.y;
            record.ScrollTo(target);
        }

        internal static ScrollViewRecord TopScrollView()
        {
            return scrollViewStack.Count != 0 ? (ScrollViewRecord)scrollViewStack.Peek() : null;
        }
    }
}
