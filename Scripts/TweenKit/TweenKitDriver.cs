using VireoEngine;

namespace TweenKit
{
    // The kit's one component, made with the first tween on a game object of its own: it
    // advances every running tween once a frame. Scripts never add it.
    public sealed class TweenKitDriver : MonoBehaviour
    {
        void Update() { Tweens.Step(this); }
    }
}
