using System.Collections;
using VireoEngine;

// Script classes the script cache is built from: the kinds of script, and one signature rule
// per class.
namespace VireoTests
{
    public class CachePlayer : MonoBehaviour { }
    public class CacheSettings : ScriptableObject { }
    public class CacheHelper { }
    public abstract class CacheBase : MonoBehaviour { }
    public class CacheGeneric<T> : MonoBehaviour { }

    public class CacheMover : MonoBehaviour
    {
        void Update() { }
        void Awake() { }
        IEnumerator Start() { yield return null; }
        void Main() { }
        void OnGUI() { }
    }

    public class CacheBroken : MonoBehaviour
    {
        IEnumerator Update() { yield return null; }
        void LateUpdate(int frame) { }
        void Start(int value) { }
        void FixedUpdate() { }
    }

    public class CacheBaseMover : MonoBehaviour
    {
        void Update() { }
        void Awake() { }
    }

    public class CacheFastMover : CacheBaseMover
    {
        void Update() { }
    }

    public class CacheSpecialTexture : RenderTexture { }

    public class CacheImageBoth : MonoBehaviour { void OnRenderImage(RenderTexture source, RenderTexture destination) { } }
    public class CacheImageObject : MonoBehaviour { void OnRenderImage(object source, RenderTexture destination) { } }
    public class CacheImageOne : MonoBehaviour { void OnRenderImage(RenderTexture source) { } }
    public class CacheImageDerived : MonoBehaviour { void OnRenderImage(CacheSpecialTexture source, RenderTexture destination) { } }
    public class CacheSerializeNone : MonoBehaviour { void OnSerializeNetworkView() { } }
    public class CacheAudioFilter : MonoBehaviour { void OnAudioFilterRead(float[] data, int channels) { } }

    public class CacheCollisionNone : MonoBehaviour { void OnCollisionEnter() { } }
    public class CachePauseBool : MonoBehaviour { void OnApplicationPause(bool paused) { } }
    public class CachePauseInt : MonoBehaviour { void OnApplicationPause(int paused) { } }
    public class CacheLevelObject : MonoBehaviour { void OnLevelWasLoaded(object level) { } }
    public class CacheLevelInt : MonoBehaviour { void OnLevelWasLoaded(int level) { } }
    public class CacheJointBreak : MonoBehaviour { void OnJointBreak(float force) { } }
    public class CacheVisibleInt : MonoBehaviour { void OnBecameVisible(int wrong) { } }
    public class CacheTriggerTwo : MonoBehaviour { void OnTriggerStay(Component first, Component second) { } }
    public class CacheLayers : MonoBehaviour { void OnLayersChanged() { } }
    public class CacheNetworked : MonoBehaviour
    {
        void Fire() { }
        void Update() { }
    }
}
