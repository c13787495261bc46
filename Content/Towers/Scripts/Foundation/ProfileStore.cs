// The profile slots; the current profile is null until a slot is selected.
public static class ProfileStore
{
    static Profile currentProfile;

    public static Profile CurrentProfile
    {
        get { return currentProfile; }
    }
}
