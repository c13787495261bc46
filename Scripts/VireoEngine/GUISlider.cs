using System;

namespace VireoEngine
{
    // The drag of one slider, kept per control ID between events.
    internal sealed class SliderDragState
    {
        public float dragStartPosition;
        public float dragStartValue;
        public bool isDragging;
    }

    // One slider call: reads the current event, moves the value, drives the hot control and
    // draws the track and the thumb. Built afresh for every call.
    internal struct SliderHandler
    {
        const double kFirstRepeatDelay = 0.25;
        const double kRepeatInterval = 0.03;
        const float kMinThumbHit = 12f;

        readonly Rect position;
        readonly float currentValue;
        readonly float size;
        readonly float start;
        readonly float end;
        readonly GUIStyle sliderStyle;
        readonly GUIStyle thumbStyle;
        readonly bool horizontal;
        readonly int controlId;

        public SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle sliderStyle,
                             GUIStyle thumbStyle, bool horizontal, int controlId)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.sliderStyle = sliderStyle;
            this.thumbStyle = thumbStyle;
            this.horizontal = horizontal;
            this.controlId = controlId;
        }

        public float Handle()
        {
            if (sliderStyle == null || thumbStyle == null)
                return currentValue;
            switch (CurrentEvent().GetTypeForControl(controlId))
            {
                case EventType.MouseDown: return HandlePress();
                case EventType.MouseDrag: return HandleDrag();
                case EventType.MouseUp: return HandleRelease();
                case EventType.Repaint: return HandleRepaint();
            }
            return currentValue;
        }

        static Event CurrentEvent() { return Event.current; }

        // An empty range has no pixels per unit: input is ignored and the thumb rests at the
        // track's start.
        bool EmptyRange { get { return start == end; } }

        float HandlePress()
        {
            if (!position.Contains(CurrentEvent().mousePosition) || EmptyRange)
                return currentValue;
            GUI.pageScrollSide = 0;
            GUIUtility.hotControl = controlId;
            CurrentEvent().Use();
            if (ThumbHitRect().Contains(CurrentEvent().mousePosition))
            {
                BeginDrag(ClampedValue());
                return currentValue;
            }
            GUI.changed = true;
            if (UsesPageScrolling())
            {
                DragState().isDragging = false;
                GUI.nextRepeatTime = GUIRepeatClock.Now() + kFirstRepeatDelay;
                GUI.pageScrollSide = MouseSideOfThumb();
                return PageStepValue();
            }
            float v = ValueAtMouse();
            BeginDrag(v);
            return ClampToRange(v);
        }

        float HandleDrag()
        {
            if (GUIUtility.hotControl != controlId || EmptyRange)
                return currentValue;
            SliderDragState drag = DragState();
            if (!drag.isDragging)
                return currentValue;
            GUI.changed = true;
            CurrentEvent().Use();
            return ClampToRange(drag.dragStartValue + (MouseAlongAxis() - drag.dragStartPosition) / PixelsPerUnit());
        }

        float HandleRelease()
        {
            if (GUIUtility.hotControl == controlId)
            {
                CurrentEvent().Use();
                GUIUtility.hotControl = 0;
            }
            return currentValue;
        }

        float HandleRepaint()
        {
            sliderStyle.Draw(position, GUIContent.none, controlId);
            Rect thumb = ThumbRect();
            thumbStyle.Draw(thumb, GUIContent.none, controlId);
            Vector2 mouse = CurrentEvent().mousePosition;
            if (GUIUtility.hotControl != controlId || !position.Contains(mouse) || EmptyRange)
                return currentValue;
            if (thumb.Contains(mouse))
            {
                // A page scroll that has reached the finger ends and does not resume.
                if (GUI.pageScrollSide != 0)
                    GUIUtility.hotControl = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            double now = GUIRepeatClock.Now();
            if (now < GUI.nextRepeatTime)
                return currentValue;
            if (MouseSideOfThumb() != GUI.pageScrollSide)
                return currentValue;
            GUI.nextRepeatTime = now + kRepeatInterval;
            if (UsesPageScrolling())
            {
                DragState().isDragging = false;
                GUI.changed = true;
                return PageStepValue();
            }
            return ClampedValue();
        }

        SliderDragState DragState()
        {
            return (SliderDragState)GUIUtility.GetStateObject(typeof(SliderDragState), controlId);
        }

        void BeginDrag(float value)
        {
            SliderDragState drag = DragState();
            drag.dragStartPosition = MouseAlongAxis();
            drag.dragStartValue = value;
            drag.isDragging = true;
        }

        float RangeMin() { return Math.Min(start, end); }
        float RangeMax() { return Math.Max(start, end) - size; }
        float ClampToRange(float v) { return Mathf.Clamp(v, RangeMin(), RangeMax()); }
        float ClampedValue() { return ClampToRange(currentValue); }

        float ThumbExtent()
        {
            if (horizontal)
                return thumbStyle.fixedWidth != 0f ? thumbStyle.fixedWidth : thumbStyle.padding.horizontal;
            return thumbStyle.fixedHeight != 0f ? thumbStyle.fixedHeight : thumbStyle.padding.vertical;
        }

        internal float PixelsPerUnit()
        {
            if (EmptyRange)
                return 0f;
            RectOffset pad = sliderStyle.padding;
            float track = horizontal ? position.width - pad.horizontal : position.height - pad.vertical;
            return (track - ThumbExtent()) / (end - start);
        }

        float MouseAlongAxis()
        {
            Vector2 mouse = CurrentEvent().mousePosition;
            return horizontal ? mouse.x - position.x : mouse.y - position.y;
        }

        bool UsesPageScrolling() { return size != 0f && GUI.usePageScrollbars; }

        internal Rect ThumbRect()
        {
            float ppv = PixelsPerUnit();
            float extent = ThumbExtent();
            RectOffset pad = sliderStyle.padding;
            float value = ClampedValue();
            if (horizontal)
            {
                if (start < end)
                    return new Rect(position.x + pad.left + (value - start) * ppv, position.y + pad.top, size * ppv + extent,
                                    position.height - pad.vertical);
                return new Rect(position.x + pad.left + (value + size - start) * ppv, position.y, size * -ppv + extent,
                                position.height);
            }
            if (start < end)
                return new Rect(position.x + pad.left, position.y + pad.top + (value - start) * ppv, position.width - pad.horizontal,
                                size * ppv + extent);
            return new Rect(position.x + pad.left, position.y + pad.top + (value + size - start) * ppv,
                            position.width - pad.horizontal, size * -ppv + extent);
        }

        Rect ThumbHitRect()
        {
            Rect r = ThumbRect();
            if (r.width < kMinThumbHit)
            {
                r.x -= (kMinThumbHit - r.width) * 0.5f;
                r.width = kMinThumbHit;
            }
            if (r.height < kMinThumbHit)
            {
                r.y -= (kMinThumbHit - r.height) * 0.5f;
                r.height = kMinThumbHit;
            }
            return r;
        }

        float ValueAtMouse()
        {
            Rect thumb = ThumbRect();
            float t = horizontal ? thumb.width : thumb.height;
            return (MouseAlongAxis() - t * 0.5f) / PixelsPerUnit() + start - size * 0.5f;
        }

        int MouseSideOfThumb()
        {
            Vector2 mouse = CurrentEvent().mousePosition;
            Rect thumb = ThumbRect();
            float along = horizontal ? mouse.x : mouse.y;
            float edge = horizontal ? thumb.x : thumb.y;
            return along > edge ? 1 : -1;
        }

        float PageBoundary()
        {
            Rect thumb = ThumbRect();
            return horizontal ? thumb.xMax - position.x : thumb.yMax - position.y;
        }

        float PageStepValue()
        {
            float sign = start > end ? -1f : 1f;
            const float kPage = 0.9f;
            if (MouseAlongAxis() > PageBoundary())
                return ClampToRange(currentValue + size * sign * kPage);
            return ClampToRange(currentValue - size * sign * kPage);
        }
    }

    public partial class GUI
    {
        // The earliest time of the next repeat step of an arrow button or a page scroll, on
        // the repeat clock; shared by every slider and scrollbar, only the hot one uses it.
        // Every press sets it before a repeat reads it.
        internal static double nextRepeatTime;
        // The side of the thumb (1 or -1) on which the current page scroll started; 0 none.
        internal static int pageScrollSide;

        // A style of the current skin, after the check for a GUI pass; none without a skin.
        static GUIStyle CheckedSkinStyle(Func<GUISkin, GUIStyle> pick)
        {
            GUISkin s = CurrentSkin();
            return s != null ? pick(s) : GUIStyle.none;
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, CheckedSkinStyle(s => s.horizontalSlider),
                                    CheckedSkinStyle(s => s.horizontalSliderThumb));
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider,
                                             GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(sliderHint, FocusType.Native, position);
            return DoSlider(position, value, 0f, leftValue, rightValue, slider, thumb, true, id);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, CheckedSkinStyle(s => s.verticalSlider),
                                  CheckedSkinStyle(s => s.verticalSliderThumb));
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider,
                                           GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(sliderHint, FocusType.Native, position);
            return DoSlider(position, value, 0f, topValue, bottomValue, slider, thumb, false, id);
        }

        internal static float DoSlider(Rect position, float value, float size, float start, float end, GUIStyle slider,
                                       GUIStyle thumb, bool horizontal, int id)
        {
            GUIUtility.CheckOnGUI();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horizontal, id).Handle();
        }
    }
}
