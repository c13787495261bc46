using System;

// A candidate target and its measure of the way left; the smaller measure sorts first.
public struct MobSearchPair : IComparable
{
    public float distance;
    public Mob mob;

    public MobSearchPair(float distance, Mob mob)
    {
        this.distance = distance;
        this.mob = mob;
    }

    public int CompareTo(object other)
    {
        MobSearchPair pair = (MobSearchPair)other;
        if (distance < pair.distance)
            return -1;
        if (distance > pair.distance)
            return 1;
        return 0;
    }
}
