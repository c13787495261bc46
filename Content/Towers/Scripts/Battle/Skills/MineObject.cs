using VireoEngine;

// A laid mine: unarmed while it previews the aim, armed by the cast, and detonating at the
// first live mob within its trigger radius.
public class MineObject : BaseSkill
{
    public GameObject armedVisual;
    public AudioClip detonationSound;
    [System.NonSerialized] public MineAttributes attributes;
    public float triggerRadius = 1.0f;
    public float soundVolume = 1.0f;
    float sqrTriggerRadius = -1f;

    void Awake()
    {
        attributes = SkillDatabase.Get(SkillTypes.Mine) as MineAttributes;
        ResetForReuse();
    }

    public override SkillTypes SkillType() { return SkillTypes.Mine; }

    public override void ResetForReuse()
    {
        base.ResetForReuse();
        attributes = SkillDatabase.Get(SkillTypes.Mine) as MineAttributes;
        if (armedVisual != null)
            armedVisual.SetActive(true);
    }

    float SqrTriggerRadius
    {
        get
        {
            if (sqrTriggerRadius < 0f)
                sqrTriggerRadius = triggerRadius * triggerRadius;
            return sqrTriggerRadius;
        }
    }

    void Update()
    {
        if (!IsActive())
            return;
        LevelController controller = GameContext.LevelController;
        if (controller == null)
            return;
        Vector3 position = CachedTransform.position;
        for (var node = controller.mobs.First; node != null; node = node.Next)
        {
            Mob mob = node.Value;
            if (mob != null && !mob.IsDead && mob.HorizontalSqrDistance(position) <= SqrTriggerRadius)
            {
                Detonate(position);
                return;
            }
        }
    }

    void Detonate(Vector3 position)
    {
        if (detonationSound != null)
            SoundPlayer.PlayOneShot(detonationSound, soundVolume);
        DamageArea(position, attributes != null ? attributes.SqrRadius : 0f, attributes != null ? attributes.damage : 0f);
        Effect blast = ObjectPool.SpawnEffect(EffectTypes.MineBlast);
        if (blast != null)
            blast.CachedTransform.position = armedVisual != null ? armedVisual.transform.position : position;
        if (armedVisual != null)
            armedVisual.SetActive(false);
        Finish();
    }
}
