using TweenKit;
using VireoEngine;

// A small animated marker on the map, pooled per kind. Every helper listens for its dismiss
// event while it is active, so that whatever placed it with one (area markers, the tutorial's
// pointers and rings) sees it go when that event is raised.
public abstract class GameHelper : CachedBehaviour
{
    [System.NonSerialized] public GameEvent dismissEvent;

    public virtual void Despawn()
    {
        ObjectPool.DespawnGameHelper(this);
    }

    // The show-helper action's placement: its position and its dismiss event (which may be
    // none). A missing position stands for a missing action.
    public virtual void Place(SerialVector position, GameEvent dismiss)
    {
        if (position == null)
            return;
        CachedTransform.position = position.ToVector3();
        dismissEvent = dismiss;
    }

    public virtual void ResetForReuse()
    {
        dismissEvent = null;
    }

    public abstract GameHelperTypes HelperType();

    protected virtual void OnEnable()
    {
        EventRegistry.EventRaised += OnEventRaised;
    }

    protected virtual void OnDisable()
    {
        EventRegistry.EventRaised -= OnEventRaised;
    }

    void OnEventRaised(GameEvent raised)
    {
        if (raised != null && dismissEvent != null && raised.Equals(dismissEvent))
            Despawn();
    }

    // An endless tween on the real-time clock: helpers keep moving while the game is paused.
    protected static void Loop(Transform ring, float seconds, string property, Vector3 value, bool relative,
                               LoopKind kind, int ease)
    {
        if (ring == null || seconds <= 0f)
            return;
        Tweens.To(ring, seconds, new TweenSettings().Property(property, value, relative)
                  .Loops(-1, kind).Ease((EaseCurve)ease).Mode(TimeMode.RealTime));
    }

    protected static Material RingMaterial(Transform ring)
    {
        if (ring == null)
            return null;
        Renderer renderer = ring.GetComponent<Renderer>();
        return renderer != null ? renderer.material : null;
    }
}

// The sizing and colouring the range ring, area marker and pulsing marker share.
public abstract class SizedHelper : GameHelper
{
    public Transform ring;
    public float size = 1.0f;

    public float Size { get { return size; } }

    public void SetSize(float value)
    {
        size = value;
        if (ring != null)
            ring.localScale = new Vector3(2f * value, 0f, 2f * value);
    }

    public Color Colour
    {
        get
        {
            Material material = RingMaterial(ring);
            return material != null ? material.color : Color.white;
        }
    }

    public void SetColour(Color colour)
    {
        Material material = RingMaterial(ring);
        if (material != null)
            material.color = colour;
    }

    public override void ResetForReuse()
    {
        dismissEvent = null;
        CachedTransform.localPosition = Vector3.zero;
        if (ring != null)
            ring.localScale = Vector3.one;
    }
}
