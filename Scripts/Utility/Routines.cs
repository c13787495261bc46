using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using Serialization;
using VireoEngine;

namespace ScriptUtilities
{
    // A routine object told when its job starts and ends.
    public interface IRoutineNotify
    {
        void RoutineStopped();
        void RoutineStarted();
    }

    // The handle of one routine run by the routine runner: nested routines run inside the job,
    // yielded jobs and wait conditions are waited on, an owner that goes away ends it.
    public class RoutineJob
    {
        IEnumerator routine;
        IEnumerator driver;
        public string callbackName = string.Empty;
        public object callbackTarget;
        MonoBehaviour owner;
        Action stoppedHandlers = Nothing;
        Action finishedHandlers = Nothing;
        internal bool stopped;
        internal bool finished;
        int finishedFrame;
        bool hasOwner;
        internal RoutineRunner runner;
        // The run of the driver that may step it; a restart makes the earlier run end.
        int run;

        static void Nothing() { }

        public event Action Stopped
        {
            add { lock (this) stoppedHandlers += value; }
            remove { lock (this) stoppedHandlers -= value; }
        }

        public event Action Finished
        {
            add { lock (this) finishedHandlers += value; }
            remove { lock (this) finishedHandlers -= value; }
        }

        public IEnumerator Routine { get { return routine; } }
        public bool IsStopped { get { return stopped; } }
        public bool IsFinished { get { return finished; } }

        public MonoBehaviour Owner
        {
            get { return owner; }
            set
            {
                owner = value;
                hasOwner = value != null;
            }
        }

        public static RoutineJob Create(IEnumerator routine)
        {
            RoutineJob job = new RoutineJob();
            job.routine = routine;
            IRoutineNotify notify = routine as IRoutineNotify;
            if (notify != null)
                notify.RoutineStarted();
            job.driver = job.Drive();
            return job;
        }

        public static RoutineJob Start(IEnumerator routine, string callbackName = "", object callbackTarget = null)
        {
            RoutineJob job = Create(routine);
            job.callbackName = callbackName;
            job.callbackTarget = callbackTarget;
            RoutineRunner.Instance.StartJob(job);
            return job;
        }

        public RoutineJob Begin(string callbackName = "", object callbackTarget = null)
        {
            this.callbackName = callbackName;
            this.callbackTarget = callbackTarget;
            if (owner != null)
            {
                RoutineRunner host = owner.GetComponent<RoutineRunner>();
                if (host == null)
                    host = owner.gameObject.AddComponent<RoutineRunner>();
                host.StartJob(this);
            }
            else
                RoutineRunner.Instance.StartJob(this);
            return this;
        }

        public void Stop()
        {
            stopped = true;
            IRoutineNotify notify = routine as IRoutineNotify;
            if (notify != null)
                notify.RoutineStopped();
        }

        public static RoutineJob Run(MonoBehaviour owner, IEnumerator routine)
        {
            RoutineJob job = Create(routine);
            job.Owner = owner;
            job.Begin();
            return job;
        }

        public static RoutineJob RunOn<T>(GameObject go, IEnumerator routine) where T : MonoBehaviour
        {
            T owner = go.GetComponent<T>();
            if (owner == null)
                owner = go.AddComponent<T>();
            return Run(owner, routine);
        }

        public static RoutineJob RunOn<T>(Component component, IEnumerator routine) where T : MonoBehaviour
        {
            return RunOn<T>(component.gameObject, routine);
        }

        // A new run of the one driver for the engine's scheduler; any earlier run ends at its
        // next step without stepping the driver, so two runs never advance one routine.
        internal IEnumerator NewRun()
        {
            return new DriverRun(this, ++run);
        }

        sealed class DriverRun : IEnumerator
        {
            readonly RoutineJob job;
            readonly int token;
            object current;

            public DriverRun(RoutineJob job, int token)
            {
                this.job = job;
                this.token = token;
            }

            public object Current { get { return current; } }

            public bool MoveNext()
            {
                if (job.run != token || !job.driver.MoveNext())
                    return false;
                current = job.driver.Current;
                return true;
            }

            public void Reset() { }
        }

        // One engine call a step: reading a destroyed owner's flag throws.
        bool OwnerGone()
        {
            if (!hasOwner)
                return false;
            try
            {
                return !owner.enabled;
            }
            catch (NullReferenceException)
            {
                return true;
            }
        }

        IEnumerator Drive()
        {
            Stack<IEnumerator> suspended = new Stack<IEnumerator>();
            suspended.Push(routine);
            while (suspended.Count > 0)
            {
                IEnumerator current = suspended.Pop();
                while (true)
                {
                    if (stopped || current == null || OwnerGone())
                        break;
                    object value;
                    if (LevelSerializer.IsRestoring)
                        value = current.Current;
                    else
                    {
                        if (!current.MoveNext())
                            break;
                        value = current.Current;
                    }
                    WaitCondition condition = value as WaitCondition;
                    if (condition != null)
                    {
                        if (condition.IsCancelled)
                        {
                            stopped = true;
                            break;
                        }
                        while (!condition.IsDone)
                        {
                            if (condition.IsCancelled)
                            {
                                stopped = true;
                                break;
                            }
                            yield return null;
                        }
                        if (stopped)
                            break;
                    }
                    else
                    {
                        IYieldSource source = value as IYieldSource;
                        if (source != null)
                            yield return source.GetYieldInstruction();
                    }
                    IEnumerator nested = value as IEnumerator;
                    if (nested != null)
                    {
                        suspended.Push(current);
                        current = nested;
                        continue;
                    }
                    RoutineJob job = value as RoutineJob;
                    if (job != null)
                    {
                        // A job not yet finished is waited on until a frame after it finished.
                        if (!job.finished)
                        {
                            do
                                yield return null;
                            while (!job.finished || job.finishedFrame >= Time.frameCount);
                        }
                        continue;
                    }
                    yield return value;
                }
            }
            finished = true;
            finishedFrame = Time.frameCount;
            Stop();
            stoppedHandlers();
            finishedHandlers();
            if (runner != null)
                runner.JobFinished(this);
        }
    }

    // Hosts jobs without an owner and keeps the list of started jobs, whose drivers it can start
    // again on request.
    public class RoutineRunner : MonoBehaviour
    {
        public const string ObjectName = "Routine Runner";
        public const string ScheduleFailedPrefix = "The routines could not be scheduled for a restart: ";
        public const string RestartFailedPrefix = "The routines could not be restarted: ";

        public List<RoutineJob> jobs = new List<RoutineJob>();
        static RoutineRunner instance;

        static RoutineRunner()
        {
            FastInvoker.RegisterFunc<RoutineRunner, bool>();
            FastInvoker.RegisterAction<RoutineRunner>();
            FastInvoker.RegisterAction<RoutineRunner, RoutineJob>();
        }

        public static RoutineRunner Instance
        {
            get
            {
                if (instance == null)
                    instance = new GameObject(ObjectName).AddComponent<RoutineRunner>();
                return instance;
            }
        }

        public void StartJob(RoutineJob job)
        {
            jobs.Add(job);
            job.runner = this;
            MonoBehaviour host = job.Owner != null ? job.Owner : this;
            host.StartCoroutine(job.NewRun());
        }

        // Finished jobs leave the list; a callback named for the job is called on its target.
        public void JobFinished(RoutineJob job)
        {
            jobs.Remove(job);
            if (string.IsNullOrEmpty(job.callbackName) || job.callbackTarget == null)
                return;
            try
            {
                MethodInfo method = job.callbackTarget.GetType().GetMethod(job.callbackName, (BindingFlags)60, null, Type.EmptyTypes, null);
                if (method != null)
                    method.Invoke(job.callbackTarget, null);
            }
            catch (Exception)
            {
            }
        }

        public virtual void ScheduleRestart()
        {
            try
            {
                Loom.QueueAction(RestartJobs, 0.02f);
            }
            catch (Exception error)
            {
                ScriptHelpers.LogError(ScheduleFailedPrefix + error);
            }
        }

        public void RestartJobs()
        {
            try
            {
                foreach (RoutineJob job in jobs.ToArray())
                {
                    if (job.finished)
                        continue;
                    MonoBehaviour host = job.Owner != null ? job.Owner : this;
                    host.StartCoroutine(job.NewRun());
                }
            }
            catch (Exception error)
            {
                ScriptHelpers.LogError(RestartFailedPrefix + error);
            }
        }

        public void EnsureIdentifier()
        {
            UniqueIdentifier existing = null;
            foreach (UniqueIdentifier identifier in GetComponents<UniqueIdentifier>())
            {
                if (identifier.GetType() == typeof(StoreInformation))
                    return;
                if (existing == null)
                    existing = identifier;
            }
            if (existing != null)
            {
                string id = existing.ObjectId;
                DestroyImmediate(existing);
                gameObject.AddComponent<StoreInformation>().ObjectId = id;
                return;
            }
            gameObject.AddComponent<StoreInformation>();
        }

        public void ReleaseInstance()
        {
            if (instance == this)
                instance = null;
        }

        void OnDestroy()
        {
            ReleaseInstance();
        }
    }
}
