using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;
using NUnit.Framework;
using ScriptUtilities;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // The utility library's dispatcher, routines, waits and eased values on real player-loop
    // frames at 60 frames a second.
    public class UtilityFrameFixture
    {
        protected const double Step = 1.0 / 60.0;
        protected double clock;
        protected readonly List<GameObject> made = new List<GameObject>();

        [SetUp]
        public void StartFrames()
        {
            clock = 300.0;
            Native.ResetFrames(clock);
            Time.timeScale = 1f;
            foreach (Type script in new[] { typeof(Loom), typeof(RoutineRunner), typeof(RoutineOwner), typeof(SaveGameManager),
                                            typeof(UniqueIdentifier), typeof(StoreInformation), typeof(PrefabOrigin), typeof(EmptyBehaviour),
                                            typeof(ExtendedStoreInformation), typeof(SaveNotifyMarker), typeof(ForceStoreMarker) })
                Native.RegisterScript(script);
            LevelSerializer.IsRestoring = false;
            Loom.Initialize();
            Frames(3);
        }

        [TearDown]
        public void StopFrames()
        {
            Time.timeScale = 1f;
            LevelSerializer.IsRestoring = false;
            foreach (GameObject go in made)
                if (go != null)
                    Object.DestroyImmediate(go);
            made.Clear();
            Frames(1);
        }

        protected void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                clock += Step;
                Native.PlayFrame(clock);
            }
        }

        protected GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            made.Add(go);
            return go;
        }
    }

    public class RoutineOwner : RoutineBehaviour
    {
        public List<string> log = new List<string>();

        IEnumerator Counted()
        {
            for (int i = 0; i < 3; ++i)
            {
                log.Add("step " + Time.frameCount);
                yield return null;
            }
        }

        void NotARoutine() { log.Add("called"); }
    }

    class NotifyingRoutine : IEnumerator, IRoutineNotify
    {
        public int started, stopped, steps;
        public int length = 2;
        public object Current { get { return null; } }
        public bool MoveNext() { return ++steps <= length; }
        public void Reset() { }
        public void RoutineStarted() { ++started; }
        public void RoutineStopped() { ++stopped; }
    }

    [TestFixture]
    public class UtilityLoomTests : UtilityFrameFixture
    {
        [Test]
        public void DelaysOfZeroMinusOneAndNotANumberPickTheirQueues()
        {
            List<string> ran = new List<string>();
            Loom loom = Loom.Current;
            int before = loom.Pending;
            Loom.QueueAction(() => ran.Add("delayed -1"), -1f);
            Loom.QueueAction(() => ran.Add("never"), float.NaN);
            Loom.QueueAction(() => ran.Add("immediate"), 0f);
            Loom.QueueAction(() => ran.Add("tiny"), 1e-6f);
            Frames(1);
            Assert.AreEqual(new[] { "immediate", "delayed -1", "tiny" }, ran.ToArray(), "the immediate batch runs first");
            Frames(30);
            Assert.AreEqual(3, ran.Count, "a due time that is no number never comes");
            Assert.AreEqual(before + 1, loom.Pending, "and stays queued");
        }

        [Test]
        public void ADelayRunsAtTheFirstDrainThatReachesItsDueTime()
        {
            float queuedAt = Time.time;
            float ranAt = -1f;
            int twice = 0;
            Action counted = () => ++twice;
            Loom.QueueAction(() => ranAt = Time.time, 0.25f);
            Loom.QueueAction(counted);
            Loom.QueueAction(counted);
            Frames(14);
            Assert.AreEqual(-1f, ranAt);
            Frames(2);
            Assert.GreaterOrEqual(ranAt, (float)((double)queuedAt + 0.25f));
            Assert.Less(ranAt, queuedAt + 0.25f + 1.5f / 60f);
            Assert.AreEqual(2, twice, "the same action queued twice runs twice");
        }

        [Test]
        public void AnActionQueuedByAnActionRunsTheNextFrame()
        {
            List<int> frames = new List<int>();
            Loom.QueueAction(() =>
            {
                frames.Add(Time.frameCount);
                Loom.QueueAction(() => frames.Add(Time.frameCount));
            });
            Frames(1);
            Assert.AreEqual(1, frames.Count);
            Frames(1);
            Assert.AreEqual(2, frames.Count);
            Assert.AreEqual(frames[0] + 1, frames[1]);
        }

        [Test]
        public void WorkersHandTheirActionsToTheMainThreadAlsoBeforeTheDispatcherExists()
        {
            int main = Thread.CurrentThread.ManagedThreadId;
            // Without a dispatcher (the old one torn down) a worker's action waits for the main
            // thread to make one; no engine object is made off the main thread.
            Loom old = Loom.Current;
            Object.DestroyImmediate(old.gameObject);
            List<int> threads = new List<int>();
            Thread early = new Thread(() => Loom.QueueAction(() => { lock (threads) threads.Add(Thread.CurrentThread.ManagedThreadId); }));
            early.Start();
            Assert.IsTrue(early.Join(5000));
            Assert.AreEqual(0, threads.Count);
            Loom.Initialize();
            Assert.AreNotEqual(old, Loom.Current, "the main thread made a second dispatcher");
            Thread[] workers = new Thread[3];
            for (int i = 0; i < workers.Length; ++i)
            {
                workers[i] = new Thread(() =>
                {
                    for (int n = 0; n < 10; ++n)
                        Loom.QueueAction(() => { lock (threads) threads.Add(Thread.CurrentThread.ManagedThreadId); });
                });
                workers[i].Start();
            }
            foreach (Thread worker in workers)
                Assert.IsTrue(worker.Join(5000));
            Frames(1);
            Assert.AreEqual(31, threads.Count);
            foreach (int id in threads)
                Assert.AreEqual(main, id);
        }

        [Test]
        public void AfterTheTearDownAnotherThreadSeesTheOldDispatcher()
        {
            Loom old = Loom.Current;
            Object.DestroyImmediate(old.gameObject);
            Loom seen = null;
            Thread other = new Thread(() => seen = Loom.Current);
            other.Start();
            Assert.IsTrue(other.Join(5000));
            Assert.IsTrue(ReferenceEquals(old, seen));
            Loom second = Loom.Current;
            Assert.IsFalse(ReferenceEquals(old, second));
            Assert.IsTrue(second != null);
            Assert.AreEqual(Loom.ObjectName, second.gameObject.name);
        }

        [Test]
        public void AThrowingActionIsLoggedAndTheNextOneStillRuns()
        {
            List<string> ran = new List<string>();
            Loom.QueueAction(() => { throw new InvalidOperationException("broken upload"); });
            Loom.QueueAction(() => ran.Add("next"));
            Loom.QueueAction(() => { throw new InvalidOperationException("broken delayed"); }, -1f);
            Loom.QueueAction(() => ran.Add("delayed"), -1f);
            Native.BeginLogCapture();
            string log;
            try
            {
                Frames(1);
            }
            finally
            {
                log = Native.TakeLog();
            }
            Assert.AreEqual(new[] { "next", "delayed" }, ran.ToArray());
            StringAssert.Contains("broken upload", log);
            StringAssert.Contains("broken delayed", log);
        }

        [Test]
        public void AnActionWaitingForAQueueingWorkerDoesNotDeadlock()
        {
            bool joined = false, workerRan = false;
            Loom.QueueAction(() =>
            {
                Thread worker = new Thread(() => Loom.QueueAction(() => workerRan = true));
                worker.Start();
                joined = worker.Join(2000);
            });
            Frames(2);
            Assert.IsTrue(joined, "the worker queued while the batch ran");
            Assert.IsTrue(workerRan);
        }

        [Test]
        public void RunAsyncRunsOnItsOwnThreadAndLogsAThrow()
        {
            int main = Thread.CurrentThread.ManagedThreadId;
            ManualResetEvent done = new ManualResetEvent(false);
            int seen = main;
            Loom.RunAsync(() => { seen = Thread.CurrentThread.ManagedThreadId; done.Set(); });
            Assert.IsTrue(done.WaitOne(5000));
            Assert.AreNotEqual(main, seen);
            ManualResetEvent thrown = new ManualResetEvent(false);
            Loom.RunAsync(() => { thrown.Set(); throw new InvalidOperationException("background failure"); });
            Assert.IsTrue(thrown.WaitOne(5000));

            // The thread's start routine, run here to read its log.
            MethodInfo start = typeof(Loom).GetMethod("RunAction", BindingFlags.NonPublic | BindingFlags.Static);
            Native.BeginLogCapture();
            string log;
            try
            {
                start.Invoke(null, new object[] { (Action)(() => { throw new InvalidOperationException("caught in the background"); }) });
            }
            finally
            {
                log = Native.TakeLog();
            }
            StringAssert.Contains("A queued action failed: System.InvalidOperationException: caught in the background", log);
        }
    }

    [TestFixture]
    public class UtilityRoutineTests : UtilityFrameFixture
    {
        static IEnumerator Nested(List<string> log, string name, IEnumerator inner)
        {
            log.Add(name + " begins " + Time.frameCount);
            if (inner != null)
                yield return inner;
            log.Add(name + " ends " + Time.frameCount);
            yield return null;
        }

        [Test]
        public void NestedRoutinesRunToTheirEndsInOneJob()
        {
            List<string> log = new List<string>();
            RoutineJob job = RoutineJob.Start(Nested(log, "outer", Nested(log, "middle", Nested(log, "inner", null))));
            int start = Time.frameCount;
            Frames(5);
            Assert.IsTrue(job.IsFinished);
            Assert.AreEqual(6, log.Count);
            Assert.AreEqual("outer begins", log[0].Substring(0, 12));
            int innerEnd = int.Parse(log[3].Split(' ')[2]);
            int middleEnd = int.Parse(log[4].Split(' ')[2]);
            int outerEnd = int.Parse(log[5].Split(' ')[2]);
            Assert.AreEqual("inner ends", log[3].Substring(0, 10));
            Assert.AreEqual(innerEnd + 1, middleEnd, "the parent resumes in the step after the nested one ends");
            Assert.AreEqual(middleEnd + 1, outerEnd);
            Assert.GreaterOrEqual(int.Parse(log[0].Split(' ')[2]), start);
        }

        static IEnumerator WaitForJob(List<string> log, RoutineJob other)
        {
            log.Add("waiting " + Time.frameCount + " " + other.IsFinished);
            yield return other;
            log.Add("resumed " + Time.frameCount + " " + other.IsFinished);
        }

        static IEnumerator Frames3(List<string> log)
        {
            for (int i = 0; i < 3; ++i)
                yield return null;
            log.Add("other done " + Time.frameCount);
        }

        [Test]
        public void AYieldedJobIsWaitedOnAndAFinishedOneIsNot()
        {
            List<string> log = new List<string>();
            RoutineJob other = RoutineJob.Start(Frames3(log));
            RoutineJob.Start(WaitForJob(log, other));
            Frames(8);
            Assert.AreEqual(3, log.Count, string.Join("|", log.ToArray()));
            int doneFrame = int.Parse(log[1].Split(' ')[2]);
            string[] resumed = log[2].Split(' ');
            Assert.AreEqual("True", resumed[2]);
            Assert.Greater(int.Parse(resumed[1]), doneFrame, "in a frame after the job finished");

            log.Clear();
            RoutineJob.Start(WaitForJob(log, other));
            Assert.AreEqual(2, log.Count, "a finished job continues in the same step");
            Assert.AreEqual(log[0].Split(' ')[1], log[1].Split(' ')[1]);
        }

        static IEnumerator Cancelled(List<string> log, WaitCondition condition)
        {
            log.Add("before");
            yield return condition;
            log.Add("after");
        }

        [Test]
        public void ACancelledConditionStopsTheWholeJob()
        {
            List<string> log = new List<string>();
            WaitCondition condition = new WaitCondition { IsCancelled = true };
            int stopped = 0, finished = 0;
            RoutineJob job = RoutineJob.Create(Nested(log, "outer", Cancelled(log, condition)));
            job.Stopped += () => ++stopped;
            job.Finished += () => ++finished;
            job.Begin();
            Frames(3);
            Assert.AreEqual(new[] { log[0], "before" }, log.ToArray(), "neither routine goes on");
            Assert.IsTrue(job.IsFinished && job.IsStopped);
            Assert.AreEqual(1, stopped);
            Assert.AreEqual(1, finished);

            log.Clear();
            WaitCondition later = new WaitCondition();
            RoutineJob waiting = RoutineJob.Start(Cancelled(log, later));
            Frames(3);
            Assert.IsFalse(waiting.IsFinished, "polled each frame");
            later.IsCancelled = true;
            Frames(2);
            Assert.IsTrue(waiting.IsFinished);
            Assert.AreEqual(new[] { "before" }, log.ToArray());

            log.Clear();
            WaitCondition done = new WaitCondition();
            RoutineJob.Start(Cancelled(log, done));
            Frames(2);
            done.IsDone = true;
            Frames(3);
            Assert.AreEqual(new[] { "before", "after" }, log.ToArray());
        }

        static IEnumerator Counting(int[] steps)
        {
            while (true)
            {
                ++steps[0];
                yield return null;
            }
        }

        [Test]
        public void BodiesStandStillWhileALevelIsRestored()
        {
            int[] steps = { 0 };
            RoutineJob job = RoutineJob.Start(Counting(steps));
            Frames(3);
            int before = steps[0];
            Assert.Greater(before, 0);
            LevelSerializer.IsRestoring = true;
            Frames(5);
            Assert.AreEqual(before, steps[0]);
            LevelSerializer.IsRestoring = false;
            Frames(2);
            Assert.Greater(steps[0], before);
            job.Stop();
            Frames(2);
            Assert.IsTrue(job.IsFinished);
        }

        [Test]
        public void ADisabledOwnerEndsItsJob()
        {
            RoutineOwner owner = Make("Owner").AddComponent<RoutineOwner>();
            int[] steps = { 0 };
            int finished = 0;
            RoutineJob job = owner.StartRoutine(Counting(steps));
            job.Finished += () => ++finished;
            Frames(2);
            Assert.IsFalse(job.IsFinished);
            owner.enabled = false;
            Frames(2);
            Assert.IsTrue(job.IsFinished);
            Assert.AreEqual(1, finished);
            Assert.IsTrue(owner.GetComponent<RoutineRunner>() != null, "the owner's object hosts the job");
            Assert.AreEqual(0, owner.GetComponent<RoutineRunner>().jobs.Count, "finished jobs leave the list");
        }

        [Test]
        public void StartingByNameTakesOnlyRoutineMethods()
        {
            RoutineOwner owner = Make("Named").AddComponent<RoutineOwner>();
            Assert.IsNull(owner.StartRoutine("NotARoutine"));
            Assert.AreEqual(0, owner.log.Count, "not invoked");
            RoutineJob job = owner.StartRoutine("Counted");
            Frames(4);
            Assert.IsTrue(job.IsFinished);
            Assert.AreEqual(3, owner.log.Count);
            Assert.Throws<NullReferenceException>(() => owner.StartRoutine("Missing"));
        }

        [Test]
        public void NotifyCountsAndTheCallbackOfAFinishedJob()
        {
            NotifyingRoutine plain = new NotifyingRoutine();
            RoutineJob job = RoutineJob.Start(plain, "Called", this);
            Assert.AreEqual(1, plain.started);
            Frames(4);
            Assert.IsTrue(job.IsFinished);
            Assert.AreEqual(1, plain.stopped);
            Assert.AreEqual(1, called, "the finished job is reported to its runner, which calls the callback");
            Assert.IsFalse(RoutineRunner.Instance.jobs.Contains(job));

            NotifyingRoutine stoppedEarly = new NotifyingRoutine { length = 100 };
            RoutineJob second = RoutineJob.Start(stoppedEarly);
            Frames(2);
            second.Stop();
            Frames(2);
            Assert.IsTrue(second.IsFinished);
            Assert.AreEqual(1, stoppedEarly.started);
            Assert.AreEqual(2, stoppedEarly.stopped, "once by Stop, once at the end");
        }

        int called;
        void Called() { ++called; }

        [Test]
        public void ARestartDoesNotStepALiveRoutineTwice()
        {
            int[] steps = { 0 };
            RoutineJob job = RoutineJob.Start(Counting(steps));
            Frames(2);
            RoutineRunner.Instance.ScheduleRestart();
            RoutineRunner.Instance.RestartJobs();
            Frames(10);
            int before = steps[0];
            Frames(10);
            Assert.AreEqual(before + 10, steps[0], "one step a frame");
            job.Stop();
            Frames(2);
        }

        [Test]
        public void WaitObjectsTimeAndAnimationStates()
        {
            TimedWait wait = new TimedWait(2f);
            Assert.AreEqual(2f, wait.Remaining, 1e-4f);
            Frames(300);
            Assert.AreEqual(0f, wait.Remaining, "never a negative wait");
            Assert.AreEqual(0f, new TimedWait().Remaining);
            wait.Restart(1f);
            Assert.AreEqual(1f, wait.Remaining, 1e-4f);
            Assert.IsInstanceOf<WaitForSeconds>(wait.GetYieldInstruction());

            GameObject go = Make("Animated");
            go.AddComponent<Animation>();
            AnimationWait animationWait = AnimationWait.ForEnd(go, "missing");
            for (int i = 0; i < 5; ++i)
            {
                Assert.IsFalse(animationWait.IsDone, "frame " + i);
                Frames(1);
            }
            LevelSerializer.IsRestoring = true;
            Assert.IsFalse(animationWait.IsDone, "not while a level is restored");
            LevelSerializer.IsRestoring = false;
            Assert.Throws<NullReferenceException>(() => { bool done = animationWait.IsDone; }, "no state of that name");

            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 0, 2, 4));
            Animation animation = go.GetComponent<Animation>();
            animation.AddClip(clip, "slide");
            Assert.IsTrue(animation.Play("slide"));
            AnimationState state = animation["slide"];
            AnimationWait fade = AnimationWait.ForFadeOut(go, "slide");
            AnimationWait end = AnimationWait.ForTime(go, "slide", 3f);
            Frames(5);
            Assert.IsFalse(fade.IsDone, "full weight");
            state.weight = 0.001f;
            Assert.IsTrue(fade.IsDone, "faded to 0.001");
            Assert.IsTrue(state.enabled, "a weight above 0 leaves the state on");
            state.weight = 0f;
            Assert.IsTrue(fade.IsDone);
            Assert.IsFalse(state.enabled, "a weight of 0 turns it off");

            state.enabled = true;
            state.weight = 1f;
            state.time = 1.98f;
            Assert.IsFalse(end.IsDone, "a time above 1 waits for the end");
            state.time = 2f;
            Assert.IsTrue(end.IsDone);
            Assert.IsFalse(state.enabled);

            AnimationWait stopped = AnimationWait.ForWeight(go, "slide", 1f);
            state.enabled = true;
            state.weight = 0.5f;
            state.time = 1f;
            Frames(5);
            Assert.IsFalse(stopped.IsDone);
            animation.Stop("slide");
            Assert.IsTrue(stopped.IsDone, "a stopped animation is done");
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void AFadeTakesAFrameAndEndsOnItsTarget()
        {
            Native.RegisterScript(typeof(AudioSource));
            GameObject go = Make("Fading");
            AudioSource source = go.AddComponent<AudioSource>();
            source.volume = 1f;
            RoutineJob job = ScriptHelpers.FadeVolume(go, 0.25f, 0.1f);
            Assert.Less(source.volume, 1f, "the first step runs when the fade starts");
            Assert.Greater(source.volume, 0.25f);
            Frames(10);
            Assert.IsTrue(job.IsFinished);
            Assert.AreEqual(0.25f, source.volume, "the last step sets the target exactly");
            RoutineJob quick = ScriptHelpers.FadeVolume(go, 0.75f, 0.0001f);
            Assert.AreEqual(0.75f, source.volume);
            Assert.IsFalse(quick.IsFinished, "a fade takes at least one frame");
            Frames(1);
            Assert.IsTrue(quick.IsFinished);
        }
    }

    [TestFixture]
    public class UtilityEasedValueTests : UtilityFrameFixture
    {
        [Test]
        public void AFloatMovesFromWhatItShowsToItsTarget()
        {
            EasedFloat value = new EasedFloat(3f);
            value.Target = 5f;
            Frames(15);
            Assert.AreEqual(4f, value.Value, 1e-4f);
            value.Target = 5f;
            Frames(15);
            Assert.AreEqual(5f, value.Value, 1e-6f, "the same target does not restart it");
            Frames(10);
            Assert.AreEqual(5f, value.Value);
            Assert.IsTrue(value.IsComplete);
            value.Target = 1f;
            Frames(15);
            Assert.AreEqual(3f, value.Value, 1e-4f, "from the value shown when the target changed");
        }

        [Test]
        public void ComponentWritesChangeOnlyThatComponentOfTheTarget()
        {
            EasedVector3 v = new EasedVector3(1, 2, 3);
            v.y = 7f;
            Assert.AreEqual(new Vector3(1, 7, 3), v.Target);
            EasedRotation r = new EasedRotation(new Quaternion(0.1f, 0.2f, 0.3f, 0.9f));
            r.y = 0.5f;
            Frames(30);
            Assert.AreEqual(0.2f, r.y, "the components are those of the last evaluated value");
            Quaternion now = r.Value;
            Assert.AreEqual(now.y, r.y);
            // The transition has ended on the target (0.1, 0.5, 0.3, 0.9), up to its length.
            Assert.AreEqual(0.1f / 0.9f, now.x / now.w, 1e-4f);
            Assert.AreEqual(0.5f / 0.9f, now.y / now.w, 1e-4f, "only y changed");
            Assert.AreEqual(0.3f / 0.9f, now.z / now.w, 1e-4f);

            EasedVector3 pinned = new EasedVector3(0, 2, 0) { pinUnchanged = true, duration = 0.5f, easing = EasingType.Sine,
                                                             mode = EaseMode.Slerp };
            pinned.Target = new Vector3(1, 2, 0);
            for (int i = 0; i < 40; ++i)
            {
                Vector3 read = pinned.Value;
                Assert.AreEqual(2f, read.y);
                Assert.AreEqual(0f, read.z);
                Frames(1);
            }
        }

        [Test]
        public void TheTimeBaseOfAnEmptyHolderIsItsFirstRead()
        {
            EasedFloat value = new EasedFloat();
            Frames(20);
            value.Target = 2f;
            Frames(15);
            Assert.AreEqual(1f, value.Value, 1e-4f);
            EasedRotation rotation = new EasedRotation(Quaternion.identity) { duration = 0f };
            rotation.Target = Quaternion.Euler(0, 90, 0);
            Frames(6);
            Quaternion read = rotation.Value;
            Assert.AreEqual(0.1f, rotation.duration, "a duration of 0 reads as 0.1 s");
            Assert.Greater(read.y, 0.6f);
            Assert.Throws<ArgumentOutOfRangeException>(() => { float f = new EasedFloat(1f) { easing = (EasingType)9 }.Value; });
        }

        [Test]
        public void MoveOnPathAdvancesItsLookAheadPoint()
        {
            // One frame of half a second of game time: a quarter second twice as fast, as the
            // time manager holds a longer frame to its maximum step.
            Time.timeScale = 2f;
            clock += 0.25;
            Native.PlayFrame(clock);
            Assert.AreEqual(0.5f, Time.deltaTime);
            Spline line = new Spline(new[] { Vector3.zero, new Vector3(10, 0, 0) });
            float path = 0f;
            Vector3 moved = line.MoveOnPath(Vector3.zero, ref path, 1f);
            Assert.AreEqual(new Vector3(0.5f, 0, 0).x, moved.x);
            Assert.AreEqual(0.060000002f, path);
            path = 1f;
            Quaternion rotation = new Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
            Vector3 end = line.MoveOnPath(new Vector3(10, 0, 0), ref path, ref rotation);
            Assert.AreEqual(10f, end.x);
            Assert.AreEqual(1f, path);
            Assert.AreEqual(Quaternion.identity, rotation);
            path = 0f;
            Vector3 backwards = line.MoveOnPath(Vector3.zero, ref path, 1f, -100f);
            Assert.AreEqual(0.5f, backwards.x, "a negative smoothness counts by its magnitude");
        }
    }
}
