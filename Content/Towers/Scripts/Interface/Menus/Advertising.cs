// The interstitial advertising of the menus has no counterpart here: each request is written to
// the game log and answers nothing. Nothing waits for it and nothing goes online.
public static class Advertising
{
    public static void CacheInterstitial()
    {
        GameLog.Info("advertising: cache interstitial");
    }

    public static void RequestInterstitial(string location)
    {
        GameLog.Info("advertising: interstitial at " + location);
    }

    public static void ShowMoreApps()
    {
        GameLog.Info("advertising: more-apps page");
    }
}
