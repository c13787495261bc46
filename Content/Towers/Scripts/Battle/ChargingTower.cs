using VireoEngine;

// A tower that shows its next projectile at the muzzle and grows it while it reloads; that
// projectile is the one launched.
public class ChargingTower : BaseTower
{
    ParticleProjectile loadedProjectile;

    public ParticleProjectile LoadedProjectile { get { return loadedProjectile; } }

    public override void ResetForReuse()
    {
        base.ResetForReuse();
        if (loadedProjectile == null)
            loadedProjectile = TakeProjectile();
        if (loadedProjectile != null)
        {
            loadedProjectile.SetCharge(1.0f);
            HoldAtMuzzle();
        }
    }

    ParticleProjectile TakeProjectile()
    {
        Projectile shot = ObjectPool.SpawnProjectile(projectileType);
        ParticleProjectile charged = shot as ParticleProjectile;
        if (shot != null && charged == null)
            ObjectPool.DespawnProjectile(shot);
        return charged;
    }

    void HoldAtMuzzle()
    {
        loadedProjectile.CachedTransform.parent = muzzle != null ? muzzle : CachedTransform;
        loadedProjectile.CachedTransform.localPosition = Vector3.zero;
    }

    protected override void Reload()
    {
        reloadTimer += Time.deltaTime;
        if (reloadTimer >= reloadTime)
        {
            reloadTimer = reloadTime;
            loaded = true;
        }
        if (loadedProjectile != null)
            loadedProjectile.SetCharge(Attributes != null ? reloadTimer * Attributes.FireRate : 1f);
    }

    protected override void Fire()
    {
        for (int i = 0; i < targets.Count; ++i)
        {
            if (loadedProjectile == null)
                continue;
            loadedProjectile.SetCharge(1.0f);
            // Off the muzzle first: a tower given back mid-flight would take the shot with it.
            ObjectPool.ParentToProjectileRoot(loadedProjectile);
            loadedProjectile.Launch(targets[i], Attributes, MuzzlePosition);
            loadedProjectile = TakeProjectile();
        }
        if (loadedProjectile != null)
        {
            loadedProjectile.SetCharge(0.0f);
            HoldAtMuzzle();
        }
        reloadTimer = 0f;
        loaded = false;
    }

    public override void OnDespawn()
    {
        if (loadedProjectile != null)
        {
            ObjectPool.DespawnProjectile(loadedProjectile);
            loadedProjectile = null;
        }
        base.OnDespawn();
    }
}
