using System;
using System.Globalization;
using System.Text;
using VireoEngine;

// The numbers of the tutorial's texts come from the tables, at what the player meets now: a
// text names them by placeholder and its panel fills them in as it shows it.
//   {Cost:Tower}         the price the ring asks for the tower (upgrades applied)
//   {SpawnCount:Mob}     how many mobs the kind leaves when it falls
//   {WaveCount}          the waves of the level played
//   {WavesCleared}       its waves cleared so far
// An unknown or broken placeholder stays as written.
public static class TutorialTexts
{
    public static string Fill(string text)
    {
        if (string.IsNullOrEmpty(text) || text.IndexOf('{') < 0)
            return text;
        StringBuilder filled = new StringBuilder(text.Length);
        int at = 0;
        while (at < text.Length)
        {
            int open = text.IndexOf('{', at);
            int close = open >= 0 ? text.IndexOf('}', open + 1) : -1;
            if (open < 0 || close < 0)
            {
                filled.Append(text, at, text.Length - at);
                break;
            }
            filled.Append(text, at, open - at);
            string name = text.Substring(open + 1, close - open - 1);
            string value = Value(name);
            filled.Append(value ?? text.Substring(open, close - open + 1));
            at = close + 1;
        }
        return filled.ToString();
    }

    static string Value(string name)
    {
        int colon = name.IndexOf(':');
        string kind = colon < 0 ? name : name.Substring(0, colon);
        string of = colon < 0 ? string.Empty : name.Substring(colon + 1);
        switch (kind)
        {
            case "Cost":
                TowerTypes tower;
                if (!TryParse(of, out tower))
                    return null;
                TowerAttributes attributes = TowerDatabase.Get(tower);
                return attributes != null ? Number(attributes.Cost) : null;
            case "SpawnCount":
                MobTypes mob;
                if (!TryParse(of, out mob))
                    return null;
                MobAttributes mobAttributes = MobDatabase.Get(mob);
                SpawnOnKillAbility spawn = mobAttributes != null ? mobAttributes.GetAbility(MobAbilityTypes.SpawnOnKill) as SpawnOnKillAbility : null;
                return spawn != null ? Number(spawn.spawnCount) : null;
            case "WaveCount":
            case "WavesCleared":
                LevelController level = GameContext.LevelController;
                if (level == null || level.waves == null)
                    return null;
                if (kind == "WaveCount")
                    return level.waves.TotalWaveCount >= 0 ? Number(level.waves.TotalWaveCount) : null;
                int cleared = 0;
                for (int i = 0; i < level.waves.StartedWaveCount; ++i)
                    if (level.waves.Remaining(i) <= 0)
                        ++cleared;
                return Number(cleared);
        }
        return null;
    }

    static bool TryParse<T>(string name, out T value) where T : struct
    {
        value = default(T);
        if (string.IsNullOrEmpty(name) || !Enum.IsDefined(typeof(T), name))
            return false;
        value = (T)Enum.Parse(typeof(T), name);
        return true;
    }

    static string Number(int value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }
}
