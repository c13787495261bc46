using System.Threading;
using VireoEngine;

// Uses the animation, physics, navigation, audio and particle API as game scripts do and logs
// one "api ..." line per result; quits after quitAfterFrames frames once the walker has finished.
public class ScriptAPIDirector : MonoBehaviour
{
    public GameObject box;
    public GameObject slider;
    public GameObject speaker;
    public GameObject effects;
    public int quitAfterFrames = 12;

    int frame;
    Animation sliding;
    static int s_ReaderCalls;
    static int s_LargestRead;

    static void Log(string line) { Debug.Log("api " + line); }

    // Runs on the audio kit's thread.
    static void Read(float[] data)
    {
        Interlocked.Increment(ref s_ReaderCalls);
        if (data.Length > s_LargestRead)
            s_LargestRead = data.Length;
        for (int i = 0; i < data.Length; ++i)
            data[i] = 0.25f;
    }

    void Start()
    {
        // A clip made here: x follows the time, one unit a second.
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 0, 100, 100));
        sliding = slider.AddComponent<Animation>();
        sliding.AddClip(clip, "slide");
        Log("animation " + sliding.Play("slide") + " states " + sliding.GetStateCount() + " playing " + sliding.isPlaying);

        AudioSource source = speaker.GetComponent<AudioSource>();
        source.clip = AudioClip.MakeClip("Script Tone", 4 * 44100, 1, 44100, false, true, Read);
        source.Play();

        ParticleSystem root = effects.GetComponent<ParticleSystem>();
        ParticleSystem child = effects.transform.GetChild(0).GetComponent<ParticleSystem>();
        Log("particles before " + root.isPlaying + " " + child.isPlaying);
        root.Play();
        Log("particles after " + root.isPlaying + " " + child.isPlaying);
    }

    void Update()
    {
        ++frame;
        if (frame == 2)
        {
            Vector3 from = transform.position;
            Ray ray = new Ray(from, box.transform.position - from);
            RaycastHit hit;
            bool found = Physics.Raycast(ray, out hit, 100.0f, -1);
            Log("ray " + found + " " + (found ? hit.collider.name + " " + hit.distance.ToString("0.###") : "-") +
                " all " + Physics.RaycastAll(ray, 100.0f, -1).Length);
            found = Physics.Raycast(ray, out hit, 100.0f, ~(1 << box.layer));
            Log("ray masked " + found + " " + (hit.collider == null) + " all " + Physics.RaycastAll(ray, 100.0f, ~(1 << box.layer)).Length);

            NavMeshPath path = new NavMeshPath();
            Log("path through the door " + NavMesh.CalculatePath(new Vector3(2.5f, 0, 2.5f), new Vector3(12.5f, 0, 2.5f), -1, path));
            Log("path off the mesh " + NavMesh.CalculatePath(new Vector3(2.5f, 0, 2.5f), new Vector3(40, 0, 40), -1, path));
            Log("path masked " + NavMesh.CalculatePath(new Vector3(2.5f, 0, 2.5f), new Vector3(12.5f, 0, 2.5f), 0, path));
        }
        // The walker's agent needs more frames than the rest; the walker gives up on its own.
        if (frame >= quitAfterFrames && ScriptAPIWalker.s_Finished)
        {
            Log("reader calls " + (s_ReaderCalls > 0) + " largest " + s_LargestRead + " playing " + speaker.GetComponent<AudioSource>().isPlaying);
            Application.Quit();
        }
    }

    // After the frame's animation step: the object sits at the curve's value at the state's time.
    void LateUpdate()
    {
        if (frame == 5)
        {
            AnimationState state = sliding["slide"];
            float x = slider.transform.localPosition.x;
            Log("slide time " + state.time.ToString("0.#####") + " x " + x.ToString("0.#####") + " normalized " + state.normalizedTime.ToString("0.#######"));
        }
    }
}
