using System.Collections.Generic;
using VireoEngine;

namespace TweenKit
{
    // Tweens placed on one timeline and played as one: appended one after another or inserted
    // at a time. The sequence drives its tweens itself, so a tween in it no longer runs on its
    // own. It does nothing until Play. Incremental loops of a sequence restart.
    public sealed class TweenSequence : TweenBase
    {
        struct Item
        {
            public double at;
            public Tween tween;
        }

        // By start time; tweens that start together keep the order they came in, so the later
        // one wins a property both set.
        readonly List<Item> items = new List<Item>();
        int loops = 1;
        LoopKind loopKind = LoopKind.Restart;

        public TweenSequence() : this(1, LoopKind.Restart, TimeMode.GameTime) { }

        public TweenSequence(int loops, LoopKind kind) : this(loops, kind, TimeMode.GameTime) { }

        public TweenSequence(int loops, LoopKind kind, TimeMode mode) : base(mode) { Loops(loops, kind); }

        // As TweenSettings.Loops.
        public TweenSequence Loops(int count, LoopKind kind)
        {
            loops = count < 0 ? -1 : count == 0 ? 1 : count;
            loopKind = kind == LoopKind.BackAndForth ? kind : LoopKind.Restart;
            return this;
        }

        // The end of the last tween.
        public override float Duration
        {
            get
            {
                double end = 0.0;
                foreach (Item item in items)
                    if (item.at + item.tween.Span > end)
                        end = item.at + item.tween.Span;
                return (float)end;
            }
        }

        public TweenSequence Append(Tween tween) { return Insert(Duration, tween); }

        public TweenSequence Insert(float time, Tween tween)
        {
            if (tween == null)
            {
                Debug.LogError("Tween kit: a sequence was given no tween");
                return this;
            }
            if (tween.inSequence)
            {
                Debug.LogError("Tween kit: a tween joins one sequence only");
                return this;
            }
            tween.inSequence = true;
            Tweens.Unlist(tween);
            Item item = new Item { at = time > 0f ? time : 0f, tween = tween };
            int index = items.Count;
            while (index > 0 && items[index - 1].at > item.at)
                --index;
            items.Insert(index, item);
            return this;
        }

        // Starts the sequence on its clock; a second Play changes nothing.
        public TweenSequence Play()
        {
            if (!listed && !complete)
                Tweens.List(this);
            return this;
        }

        internal override bool Alive()
        {
            foreach (Item item in items)
                if (item.tween.Alive())
                    return true;
            return false;
        }

        internal override void Seek(double time)
        {
            if (complete)
                return;
            float duration = Duration;
            bool finished;
            // Linear: the sequence's time maps straight onto its tweens' own times.
            double at = Amount(time, duration, loops < 0 ? int.MaxValue : loops, loopKind, EaseCurve.Linear, out finished) * duration;
            finished = finished && loops >= 0;
            // Tweens the time has gone back before go back to their starts first, the latest
            // first, so that the earliest start is what they leave; then the tweens the time has
            // reached pose in order, and the latest to start has the last word.
            for (int i = items.Count - 1; i >= 0; --i)
                if (at < items[i].at && items[i].tween.Alive())
                    items[i].tween.Pose(at - items[i].at);
            foreach (Item item in items)
                if (at >= item.at && item.tween.Alive())
                    item.tween.Pose(at - item.at);
            if (finished)
                complete = true;
        }
    }
}
