using System;
using VireoEngine;
using Serialization;

namespace ScriptUtilities
{
    // A condition a routine waits on, polled once a frame; cancelling it stops the routine's job.
    public class WaitCondition
    {
        bool isDone;
        bool isCancelled;

        public virtual bool IsDone
        {
            get { return isDone; }
            set { isDone = value; }
        }

        public virtual bool IsCancelled
        {
            get { return isCancelled; }
            set { isCancelled = value; }
        }
    }

    // Waits for a legacy animation state to reach a normalized time or a weight, or to stop.
    public class AnimationWait : WaitCondition
    {
        GameObject owner;
        string animationName;
        float targetTime;
        float targetWeight;
        int startFrame;

        public AnimationWait(GameObject owner, string name) : this(owner, name, 1f, -1f) { }
        public AnimationWait(GameObject owner, string name, float time) : this(owner, name, time, -1f) { }

        public AnimationWait(GameObject owner, string name, float time, float weight)
        {
            this.owner = owner;
            animationName = name;
            targetTime = Mathf.Clamp01(time);
            targetWeight = weight;
            startFrame = Time.frameCount;
        }

        public static AnimationWait ForEnd(GameObject owner, string name) { return new AnimationWait(owner, name, 1f, -1f); }
        public static AnimationWait ForTime(GameObject owner, string name, float time) { return new AnimationWait(owner, name, time, -1f); }
        public static AnimationWait ForFadeOut(GameObject owner, string name) { return new AnimationWait(owner, name, 0f, 0f); }
        public static AnimationWait ForWeight(GameObject owner, string name, float weight) { return new AnimationWait(owner, name, 0f, weight); }

        public override bool IsDone
        {
            get
            {
                if (LevelSerializer.IsRestoring)
                    return false;
                if (Time.frameCount <= startFrame + 4)
                    return false;
                Animation animation = owner.GetComponent<Animation>();
                AnimationState state = animation[animationName];
                bool done = true;
                if (state.enabled)
                {
                    if (targetWeight == -1f)
                        done = state.normalizedTime >= targetTime;
                    else if (targetWeight < 0.5f)
                        done = state.weight <= Mathf.Clamp01(targetWeight + 0.001f);
                    else
                        done = state.weight >= Mathf.Clamp01(targetWeight - 0.001f);
                }
                if (!animation.IsPlaying(animationName))
                    done = true;
                if (done && (state.weight == 0f || state.normalizedTime == 1f))
                    state.enabled = false;
                return done;
            }
            set { base.IsDone = value; }
        }
    }

    // Gives the routine runner the engine instruction to wait on.
    public interface IYieldSource
    {
        YieldInstruction GetYieldInstruction();
    }

    // A delay measured from its creation: a routine resumed later waits only for what remains.
    public class TimedWait : IYieldSource
    {
        float startTime;
        float duration;

        public TimedWait() { }

        public TimedWait(float duration)
        {
            Restart(duration);
        }

        public void Restart(float duration)
        {
            startTime = Time.time;
            this.duration = duration;
        }

        public float Remaining
        {
            get { return Mathf.Clamp(startTime + duration - Time.time, 0f, 10000000f); }
        }

        public YieldInstruction GetYieldInstruction()
        {
            return new WaitForSeconds(Remaining);
        }
    }
}
