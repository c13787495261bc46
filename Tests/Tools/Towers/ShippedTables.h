#pragma once
// Values of the game's shipped content that tests compare against, read from the files under
// Content/Towers as they ship, so that a change of balance moves the expectation with it. Each
// failure message should name the file and value it follows.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <regex>
#include <string>
#include "Tests/Support/ChildProcess.h"

namespace towers_test
{
    inline std::string ShippedFile(const std::string& path)
    {
        return ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/" + path);
    }

    // The number after `attribute="` in the first element that follows `after` in the file;
    // -1 when there is none.
    inline double ShippedNumber(const std::string& path, const std::string& after, const std::string& attribute)
    {
        const std::string text = ShippedFile(path);
        const size_t start = text.find(after);
        if (start == std::string::npos)
            return -1;
        const size_t at = text.find(attribute + "=\"", start);
        return at == std::string::npos ? -1 : std::atof(text.c_str() + at + attribute.size() + 2);
    }

    // A shipped value with the place it comes from, for a failure message to name.
    struct Shipped
    {
        int value;
        std::string where;
    };

    // "\n(the expectation follows <where> <value>, ...)": what a check on shipped values says
    // when it fails.
    inline std::string Follows(std::initializer_list<Shipped> values)
    {
        std::string text = "\n(the expectation follows ";
        for (const Shipped& v : values)
            text += (&v == values.begin() ? "" : ", ") + v.where + " " + std::to_string(v.value);
        return text + ")";
    }

    // A tower kind's cost in Resources/Data/towers.xml.
    inline Shipped ShippedTowerCost(const std::string& kind)
    {
        return {int(ShippedNumber("Resources/Data/towers.xml", "<tower type=\"" + kind + "\">", "cost")),
                "the " + kind + "'s cost in Resources/Data/towers.xml"};
    }

    // A mob kind's bounty in Resources/Data/mobs.xml.
    inline Shipped ShippedMobBounty(const std::string& kind)
    {
        return {int(ShippedNumber("Resources/Data/mobs.xml", "<mob type=\"" + kind + "\">", "bounty")),
                "the " + kind + "'s bounty in Resources/Data/mobs.xml"};
    }

    // A level scene's start money on a difficulty (0 easy, 1 normal, 2 hard) from the level
    // controller's startMoneyByDifficulty in Scenes/<scene>.scene.
    inline Shipped ShippedStartMoney(const std::string& scene, int difficulty)
    {
        static const char* const kNames[] = {"Easy", "Normal", "Hard"};
        const std::string text = ShippedFile("Scenes/" + scene + ".scene");
        std::smatch m;
        int value = -1;
        if (std::regex_search(text, m, std::regex(R"re("startMoneyByDifficulty": \[\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+))re")))
            value = std::stoi(m[difficulty + 1].str());
        return {value, std::string("the ") + kNames[difficulty] + " start money of Scenes/" + scene + ".scene"};
    }

    // A level scene's lives from its level controller in Scenes/<scene>.scene.
    inline Shipped ShippedLives(const std::string& scene)
    {
        const std::string text = ShippedFile("Scenes/" + scene + ".scene");
        std::smatch m;
        const int value = std::regex_search(text, m, std::regex(R"re("startMoneyByDifficulty": [^\]]*\], "lives": (\d+))re")) ? std::stoi(m[1].str()) : -1;
        return {value, "the lives of Scenes/" + scene + ".scene"};
    }

    // The number of waves a level's layout Levels/<scene>.xml lists.
    inline Shipped ShippedWaveCount(const std::string& scene)
    {
        const std::string layout = ShippedFile("Levels/" + scene + ".xml");
        int count = 0;
        for (size_t at = layout.find("<wave "); at != std::string::npos; at = layout.find("<wave ", at + 1))
            ++count;
        return {count, "the waves of Levels/" + scene + ".xml"};
    }

    // A level scene's full early-call bonus from its level controller in Scenes/<scene>.scene.
    inline Shipped ShippedEarlyCallBonus(const std::string& scene)
    {
        const std::string text = ShippedFile("Scenes/" + scene + ".scene");
        std::smatch m;
        const int value = std::regex_search(text, m, std::regex(R"re("earlyCallBonus": (\d+))re")) ? std::stoi(m[1].str()) : -1;
        return {value, "the early-call bonus of Scenes/" + scene + ".scene"};
    }

    // What a scripted play's timing rests on, for its failure messages: the towers' cost,
    // damage, fire rate and range in Resources/Data/towers.xml and the mobs' hit points and
    // speed in Resources/Data/mobs.xml. A change there moves when a tower can be bought and when
    // mobs fall or slip through.
    inline std::string ShippedBalance(std::initializer_list<const char*> towers, std::initializer_list<const char*> mobs)
    {
        auto number = [](const std::string& path, const std::string& after, const char* attribute) {
            char text[32];
            std::snprintf(text, sizeof(text), "%g", ShippedNumber(path, after, attribute));
            return std::string(text);
        };
        std::string text = "\n(the play's timing follows the shipped balance:";
        for (const char* kind : towers)
        {
            const std::string after = std::string("<tower type=\"") + kind + "\">";
            text += std::string(" the ") + kind + "'s cost " + number("Resources/Data/towers.xml", after, "cost") + ", damage " +
                    number("Resources/Data/towers.xml", after, "damage") + ", fire rate " + number("Resources/Data/towers.xml", after, "fireRate") +
                    " and range " + number("Resources/Data/towers.xml", after, "range") + ",";
        }
        text += " in Resources/Data/towers.xml;";
        for (const char* kind : mobs)
        {
            const std::string after = std::string("<mob type=\"") + kind + "\">";
            text += std::string(" the ") + kind + "'s hitPoints " + number("Resources/Data/mobs.xml", after, "hitPoints") + " and speed " +
                    number("Resources/Data/mobs.xml", after, "speed") + ",";
        }
        return text + " in Resources/Data/mobs.xml)";
    }

    // A mob kind's hit points in Resources/Data/mobs.xml.
    inline int ShippedMobHitPoints(const std::string& kind)
    {
        return int(ShippedNumber("Resources/Data/mobs.xml", "<mob type=\"" + kind + "\">", "hitPoints"));
    }

    // What a level's waves pay when every mob is stopped on a difficulty, as its shipped layout
    // Levels/<scene>.xml lists them: each spawning mob's bounty (mobs.xml) and each wave's
    // reward, leaving out the waves and groups whose minDifficulty is above the difficulty.
    inline int ShippedLevelEarnings(const std::string& scene, int difficulty)
    {
        const std::string layout = ShippedFile("Levels/" + scene + ".xml");
        auto minimum = [](const std::string& tag) {
            std::smatch m;
            return std::regex_search(tag, m, std::regex(R"re(minDifficulty="(\d+)")re")) ? std::atoi(m[1].str().c_str()) : 0;
        };
        int earned = 0;
        const std::regex wave(R"(<wave ([^>]*)>([\s\S]*?)</wave>)"), group(R"(<group ([^>]*)>([\s\S]*?)</group>)"),
            mob(R"re(<mob kind="(\w+)"(?: count="(\d+)")?/>)re");
        for (std::sregex_iterator w(layout.begin(), layout.end(), wave); w != std::sregex_iterator(); ++w)
        {
            const std::string tag = (*w)[1].str(), body = (*w)[2].str();
            if (minimum(tag) > difficulty)
                continue;
            std::smatch reward;
            if (std::regex_search(tag, reward, std::regex(R"re(reward="(\d+)")re")))
                earned += std::atoi(reward[1].str().c_str());
            for (std::sregex_iterator g(body.begin(), body.end(), group); g != std::sregex_iterator(); ++g)
            {
                if (minimum((*g)[1].str()) > difficulty)
                    continue;
                const std::string mobs = (*g)[2].str();
                for (std::sregex_iterator m(mobs.begin(), mobs.end(), mob); m != std::sregex_iterator(); ++m)
                    earned += ((*m)[2].matched ? std::atoi((*m)[2].str().c_str()) : 1) *
                              int(ShippedNumber("Resources/Data/mobs.xml", "<mob type=\"" + (*m)[1].str() + "\">", "bounty"));
            }
        }
        return earned;
    }
}
