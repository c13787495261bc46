using System.Collections;
using VireoEngine;

// The life of a tween after its launch: delay, passes, frame steps, completion, loops and the
// callback messages.
public partial class TweenEngine
{
    void Awake()
    {
        GameObject self = gameObject;
        CountOnHost(self);
        ReadArgs(self);
        lastRealTime = Time.realtimeSinceStartup;
    }

    // Also runs right after Awake, where there is nothing to resume.
    void OnEnable()
    {
        lastRealTime = Time.realtimeSinceStartup;
        if (!isPaused)
            return;
        isPaused = false;
        if (ended)
            return;
        if (delay > 0f || waitingRestart)
        {
            resumeAfterDelay = true;
            RestartDelay();
        }
    }

    // The delay waits in DelayRoutine, which starts the pass itself; without one the pass
    // starts here, before the first update.
    void Start()
    {
        // A component without a table stays idle.
        if (args == null)
            return;
        if (delay > 0f)
        {
            resumeAfterDelay = true;
            StartCoroutine("DelayRoutine");
            return;
        }
        StartPass();
    }

    IEnumerator DelayRoutine()
    {
        delayStartTime = Time.time;
        if (delay > 0f)
            yield return new WaitForSeconds(delay);
        if (resumeAfterDelay)
        {
            resumeAfterDelay = false;
            if (waitingRestart)
            {
                waitingRestart = false;
                hasLooped = true;
            }
            // Real time counts from the end of the wait, not from before it.
            lastRealTime = Time.realtimeSinceStartup;
            StartPass();
        }
    }

    IEnumerator RestartRoutine()
    {
        if (delay > 0f)
        {
            delayStartTime = Time.time;
            yield return new WaitForSeconds(delay);
        }
        waitingRestart = false;
        hasLooped = true;
        lastRealTime = Time.realtimeSinceStartup;
        StartPass();
    }

    public void RestartDelay()
    {
        StartCoroutine("DelayRoutine");
    }

    public void StartPass()
    {
        // Once per pass; a tween that ended or is paused starts nothing.
        if (ended || isRunning || isPaused || args == null)
            return;
        SendCallback(KeyStartMessage);
        if (ended)
            return;
        if (!hasLooped)
        {
            ResolveConflicts();
            if (ended)
                return;
            try
            {
                SetUpOperations();
            }
            catch (System.Exception error)
            {
                Debug.LogError("The tween on " + name + " could not be set up: " + error.Message);
                applyStep = null;
                return;
            }
            if (ended)
                return;
        }
        if (kind == KindSoundShot && audioSource != null && audioSource.clip != null)
            audioSource.PlayOneShot(audioSource.clip);
        isRunning = true;
    }

    void Update()
    {
        if (!isRunning || usesPhysics)
            return;
        // The usual frame of a running forward pass, without the calls between.
        if (!reverse && percentage < 1f)
        {
            if (applyStep != null)
                applyStep();
            if (hasUpdate || args.Count != callbackCount)
                SendCallback(KeyUpdateMessage);
            if (!realTime)
            {
                elapsed += Time.deltaTime;
                percentage = elapsed / duration;
            }
            else
                AdvancePercentage();
            return;
        }
        Step();
    }

    void FixedUpdate()
    {
        if (isRunning && usesPhysics)
            Step();
    }

    void Step()
    {
        if (!reverse)
        {
            if (percentage < 1f)
                StepFrame();
            else
                FinishPass();
        }
        else if (percentage > 0f)
            StepFrame();
        else
            FinishPass();
    }

    void LateUpdate()
    {
        if (isRunning && (kind == KindMoving || kind == KindShaking || kind == KindPunching) && args.ContainsKey(KeyFaceTowards))
            FacingFollow(gameObject, args);
    }

    public void StepFrame()
    {
        if (applyStep != null)
            applyStep();
        SendCallback(KeyUpdateMessage);
        AdvancePercentage();
    }

    public void AdvancePercentage()
    {
        if (realTime)
        {
            float now = Time.realtimeSinceStartup;
            elapsed += now - lastRealTime;
            lastRealTime = now;
        }
        else
        {
            elapsed += Time.deltaTime;
        }
        // Game-time tweens read no real time: their clock is reset where a wait ends.
        percentage = reverse ? 1f - elapsed / duration : elapsed / duration;
    }

    public void FinishPass()
    {
        isRunning = false;
        percentage = percentage > 0.5f ? 1f : 0f;
        if (applyStep != null)
            applyStep();
        if (kind == KindValue)
            SendCallback(KeyUpdateMessage);
        if (loopMode == TweenLoopMode.none)
            Dispose();
        else
            LoopPass();
        SendCallback(KeyFinishMessage);
    }

    public void LoopPass()
    {
        switch (loopMode)
        {
            case TweenLoopMode.loop:
                percentage = 0f;
                elapsed = 0f;
                if (applyStep != null)
                    applyStep();
                waitingRestart = true;
                StartCoroutine("RestartRoutine");
                break;
            case TweenLoopMode.pingPong:
                reverse = !reverse;
                elapsed = 0f;
                waitingRestart = true;
                StartCoroutine("RestartRoutine");
                break;
        }
    }

    public void SendCallback(string key)
    {
        if (callbackFailed || !HasCallback(key) || args.ContainsKey(KeyChildCopy))
            return;
        object method = args[key];
        GameObject receiver = args[key + KeyHost] as GameObject;
        if ((object)receiver == null)
            receiver = gameObject;
        string methodName = method as string;
        if (methodName != null)
        {
            receiver.SendMessage(methodName, args[key + "arg"], SendMessageOptions.DontRequireReceiver);
            return;
        }
        Debug.LogError("Tween callbacks must be method names: " + key + " holds " + method);
        callbackFailed = true;
        ended = true;
        isRunning = false;
        Destroy(this);
    }

    // A callback that was no method name ended the tween: no further messages.
    bool callbackFailed;

    // Which callback keys the table holds, looked up again whenever its size changes.
    int callbackCount = -1;
    bool hasStart, hasUpdate, hasFinish;

    bool HasCallback(string key)
    {
        if (args.Count != callbackCount)
        {
            callbackCount = args.Count;
            hasStart = args.ContainsKey(KeyStartMessage);
            hasUpdate = args.ContainsKey(KeyUpdateMessage);
            hasFinish = args.ContainsKey(KeyFinishMessage);
        }
        if ((object)key == (object)KeyUpdateMessage) return hasUpdate;
        if ((object)key == (object)KeyStartMessage) return hasStart;
        if ((object)key == (object)KeyFinishMessage) return hasFinish;
        return args.ContainsKey(key);
    }
}
