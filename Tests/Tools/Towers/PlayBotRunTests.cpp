// The game played from its first start by a bot that plays as a person does: each frame it
// reads only the probe's state line (what the screen shows: dialogs and their buttons, the
// tutorial's pointers, build sites, towers, mobs, the ring's items and whether each is lit,
// money, lives, waves, the buttons of the screens between the levels), decides, and answers the
// headless shell with that frame's touches (taps, holds, slides) through the shell's touch
// events. Nothing is scripted by frame: every touch follows from what the bot saw. It follows
// the tutorial exactly (closes each dialog, builds what the pointer shows, calls a wave when
// told), plays level 1 with only the towers the tutorial asks for, buys an upgrade after it,
// and then builds and upgrades what it can afford. A wrong-choice bot picks another lit item,
// sells, pauses in a dialog or waits a long time at each tutorial step that waits for a build.
//
// The ctest runs a short representative set; PLAY_BOT_SWEEP=1 plays the whole sweep (each
// difficulty, both screen sizes, the three clocks, ten lane seeds) and prints its tables.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/PlayBotProbe.h"
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TapScript.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // The shipped content the bot's results are measured against.
    const char* const kLevelOneScene = "Content/Towers/Scenes/Level01.scene: LevelController lives";

    struct Point
    {
        float x = 0, y = 0;
    };

    float Distance(Point a, Point b)
    {
        return std::hypot(a.x - b.x, a.y - b.y);
    }

    // What one state line shows.
    struct Screen
    {
        int frame = -1;
        std::string scene;
        bool battle = false;
        int money = 0, lives = 0, started = 0, total = 0, difficulty = -1, points = -1;
        bool idle = false, done = false;
        int built = 0;
        struct Dialog
        {
            std::string key;
            bool hasClose = false, hasRestart = false, hasMenu = false;
            Point close, restart, menu;
        };
        std::vector<Dialog> dialogs;
        std::vector<std::string> hints;
        std::vector<Point> pointers, sitePointers, sites, mobs;
        std::vector<int> mobSerials;
        bool hasBoss = false;
        Point boss;
        struct Tower
        {
            int type;
            Point at;
        };
        std::vector<Tower> towers;
        struct Item
        {
            std::string what; // a tower type's number, or "sell"
            Point at;
            bool lit = false;
        };
        std::vector<Item> ring;
        std::string end;
        std::map<std::string, Point> targets;

        bool Target(const std::string& name, Point& at) const
        {
            auto found = targets.find(name);
            if (found == targets.end())
                return false;
            at = found->second;
            return true;
        }
    };

    std::string Field(const std::string& line, const std::string& name)
    {
        const size_t at = line.find(" " + name + " ");
        if (at == std::string::npos)
            return "";
        const size_t start = at + name.size() + 2;
        return line.substr(start, line.find(' ', start) - start);
    }

    std::vector<std::string> List(const std::string& line, const std::string& name)
    {
        std::vector<std::string> entries;
        const size_t at = line.find(" " + name + " [");
        if (at == std::string::npos)
            return entries;
        const size_t start = at + name.size() + 3;
        std::istringstream list(line.substr(start, line.find(']', start) - start));
        for (std::string entry; std::getline(list, entry, ';');)
            if (!entry.empty())
                entries.push_back(entry);
        return entries;
    }

    Point ParsePoint(const std::string& text)
    {
        Point p;
        std::sscanf(text.c_str(), "%f,%f", &p.x, &p.y);
        return p;
    }

    Screen Parse(const std::string& line)
    {
        Screen s;
        std::sscanf(line.c_str(), "probe %d", &s.frame);
        s.scene = Field(line, "scene");
        s.battle = line.find(" money ") != std::string::npos;
        if (s.battle)
        {
            s.money = std::atoi(Field(line, "money").c_str());
            s.lives = std::atoi(Field(line, "lives").c_str());
            std::sscanf(Field(line, "wave").c_str(), "%d/%d", &s.started, &s.total);
            s.idle = Field(line, "idle") == "1";
            s.done = Field(line, "done") == "1";
            s.built = std::atoi(Field(line, "built").c_str());
        }
        s.difficulty = std::atoi(Field(line, "difficulty").c_str());
        s.points = std::atoi(Field(line, "points").c_str());
        for (const std::string& entry : List(line, "dialogs"))
        {
            Screen::Dialog d;
            std::istringstream words(entry);
            words >> d.key;
            for (std::string word; words >> word;)
            {
                const Point p = ParsePoint(word.substr(word.find('@') + 1));
                if (word.compare(0, 6, "close@") == 0)
                    d.hasClose = true, d.close = p;
                else if (word.compare(0, 8, "restart@") == 0)
                    d.hasRestart = true, d.restart = p;
                else if (word.compare(0, 5, "menu@") == 0)
                    d.hasMenu = true, d.menu = p;
            }
            s.dialogs.push_back(d);
        }
        s.hints = List(line, "hints");
        // What lies off the screen is not there for a player either.
        auto onScreen = [](Point p) { return p.x >= 0 && p.x <= 320 && p.y >= 0 && p.y <= 480; };
        for (const std::string& entry : List(line, "pointers"))
        {
            if (entry.compare(0, 5, "site@") == 0)
                s.sitePointers.push_back(ParsePoint(entry.substr(5)));
            else
                s.pointers.push_back(ParsePoint(entry));
        }
        for (const std::string& entry : List(line, "sites"))
            if (onScreen(ParsePoint(entry)))
                s.sites.push_back(ParsePoint(entry));
        for (const std::string& entry : List(line, "mobs"))
        {
            if (!onScreen(ParsePoint(entry.substr(entry.find('@') + 1))))
                continue;
            s.mobSerials.push_back(std::atoi(entry.c_str()));
            s.mobs.push_back(ParsePoint(entry.substr(entry.find('@') + 1)));
            if (entry.find(":boss") != std::string::npos)
                s.hasBoss = true, s.boss = s.mobs.back();
        }
        for (const std::string& entry : List(line, "towers"))
            if (onScreen(ParsePoint(entry.substr(entry.find('@') + 1))))
                s.towers.push_back({std::atoi(entry.c_str()), ParsePoint(entry.substr(entry.find('@') + 1))});
        for (const std::string& entry : List(line, "ring"))
        {
            Screen::Item item;
            item.what = entry.substr(0, entry.find('@'));
            const std::string rest = entry.substr(entry.find('@') + 1);
            item.at = ParsePoint(rest);
            item.lit = item.what == "sell" || rest.find(":lit") != std::string::npos;
            s.ring.push_back(item);
        }
        s.end = Field(line, "end");
        // A button off the screen is not there for a player.
        for (const std::string& entry : List(line, "targets"))
        {
            if (onScreen(ParsePoint(entry.substr(entry.find('@') + 1))))
                s.targets[entry.substr(0, entry.find('@'))] = ParsePoint(entry.substr(entry.find('@') + 1));
        }
        return s;
    }

    enum class Clock
    {
        Step60,
        Step30,
        Irregular
    };

    const char* ClockName(Clock clock)
    {
        return clock == Clock::Step60 ? "1/60" : clock == Clock::Step30 ? "1/30" : "irregular";
    }

    const char* DifficultyName(int difficulty)
    {
        return difficulty == 0 ? "easy" : difficulty == 1 ? "normal" : "hard";
    }

    struct BotSetup
    {
        int difficulty = 1;
        int width = 960, height = 640;
        Clock clock = Clock::Step30;
        int seed = 1;
        bool wrong = false;
        int levels = 3;
        // From the title through the menus, or set up in level 1.
        bool fromTitle = true;
    };

    struct LevelOutcome
    {
        int level = 0;
        bool won = false;
        int lives = 0;
        int startMoney = 0;
        int frames = 0;
        int towers = 0;
        // The mobs the bot saw on the screen in the level.
        int mobsSeen = 0;
    };

    // The open ring's rectangles, view points y down: min x, min y, max x, max y.
    struct Rect
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Overlapping by more than the points' rounding.
        bool Overlaps(const Rect& o) const
        {
            const float slack = 0.15f;
            return x0 + slack < o.x1 && o.x0 + slack < x1 && y0 + slack < o.y1 && o.y0 + slack < y1;
        }
        bool OnScreen() const
        {
            return x0 >= -0.15f && y0 >= -0.15f && x1 <= 320.15f && y1 <= 480.15f;
        }
        bool Holds(Point p) const
        {
            return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
        }
    };

    Rect ParseRect(const std::string& text)
    {
        Rect r;
        std::sscanf(text.c_str(), "%f,%f,%f,%f", &r.x0, &r.y0, &r.x1, &r.y1);
        return r;
    }

    std::string Text(const Rect& r)
    {
        std::ostringstream out;
        out << r.x0 << "," << r.y0 << "-" << r.x1 << "," << r.y1;
        return out.str();
    }

    // What is wrong with the fully open ring on this frame ("" when nothing): an item's frame or
    // the panel off the screen or on the HUD, the panel on an item, the finger where it went
    // down on an item's collider.
    std::string RingFault(const std::string& line)
    {
        std::vector<Rect> frames, colliders, hud;
        std::vector<Rect> panel;
        Point down;
        bool full = false;
        for (const std::string& entry : List(line, "ringbox"))
        {
            std::istringstream words(entry);
            std::string kind, a, b;
            words >> kind >> a >> b;
            if (kind == "full")
                full = true;
            else if (kind == "down")
                down = ParsePoint(a);
            else if (kind == "item")
            {
                frames.push_back(ParseRect(a));
                colliders.push_back(ParseRect(b));
            }
            else if (kind == "panel")
                panel.push_back(ParseRect(a));
            else if (kind == "hud")
                hud.push_back(ParseRect(a));
        }
        if (!full)
            return "";
        std::ostringstream fault;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            if (!frames[i].OnScreen())
                fault << "item " << Text(frames[i]) << " off the screen; ";
            if (colliders[i].Holds(down))
                fault << "item " << Text(colliders[i]) << " under the finger at " << down.x << "," << down.y << "; ";
            for (const Rect& k : hud)
                if (frames[i].Overlaps(k))
                    fault << "item " << Text(frames[i]) << " on the HUD's " << Text(k) << "; ";
        }
        for (const Rect& p : panel)
        {
            if (!p.OnScreen())
                fault << "panel " << Text(p) << " off the screen; ";
            for (const Rect& k : hud)
                if (p.Overlaps(k))
                    fault << "panel " << Text(p) << " on the HUD's " << Text(k) << "; ";
            for (const Rect& f : frames)
                if (p.Overlaps(f))
                    fault << "panel " << Text(p) << " on the item " << Text(f) << "; ";
        }
        return fault.str();
    }

    struct BotRun
    {
        int status = -1;
        // Frames whose open ring broke its rule, and the rings checked.
        int ringFaults = 0;
        int ringFrames = 0;
        std::vector<LevelOutcome> levels;
        bool upgradeBought = false;
        int lostPresses = 0;
        std::vector<std::string> notes;
        std::string lastState;
        bool timedOut = false;
        int frames = 0;
    };

    // The bot: one decision a frame from the last state line it saw.
    class Bot
    {
    public:
        explicit Bot(const BotSetup& setup) : m_Setup(setup), m_Wrongs(setup.seed) {}

        std::string Decide(const Screen& s)
        {
            ++m_FrameCount;
            TrackLevel(s);
            std::string touches;
            if (!m_Gesture.empty())
                touches = StepGesture(s);
            else if (m_Wait > 0)
            {
                --m_Wait;
                touches = "-";
            }
            else
                touches = Choose(s);
            m_Previous = s;
            return touches;
        }

        BotRun run;
        bool finished = false;

    private:
        // A gesture's remaining steps: each a touch command, or "?ring" (hold until the ring
        // is open and still), "?pick" (slide onto the chosen item), "?wait N".
        std::vector<std::string> m_Gesture;
        const BotSetup m_Setup;
        Screen m_Previous;
        bool m_WorldMoved = false;
        unsigned m_Wrongs;
        int m_Wait = 0;
        int m_FrameCount = 0;
        int m_GestureFrames = 0;
        int m_LevelFrames = 0;
        std::string m_LevelScene;
        int m_LastLives = 0;
        int m_StartMoney = -1;
        int m_LastTowers = 0;
        Point m_Held;
        std::string m_DialogsAtHold;
        enum class Aim
        {
            TutorialItem,
            Build,
            Upgrade,
            Sell,
            WrongItem
        } m_Aim = Aim::Build;
        std::vector<Screen::Item> m_LastRing;
        int m_StableFrames = 0;
        int m_MoneyAtTry = -1;
        std::vector<Point> m_Seen;
        // A press whose effect is checked: what disappears when it acted.
        std::string m_PressedDialog;
        int m_PressCheck = 0;
        bool m_UpgradeDialogSeen = false;
        int m_PointsBefore = -1;
        int m_BuyTaps = 0;
        int m_LastStrike = -1000;
        int m_StartedAtWait = -1;
        bool m_DifficultyChosen = false;
        std::set<std::string> m_Wronged;
        std::set<int> m_SerialsSeen;
        std::string m_WrongStep;
        unsigned m_DialogsSeen = 0;
        int m_LevelNumber = 0;

        static int LevelOf(const std::string& scene)
        {
            return scene.compare(0, 5, "Level") == 0 && scene.size() == 7 ? std::atoi(scene.c_str() + 5) : 0;
        }

        void TrackLevel(const Screen& s)
        {
            const int level = LevelOf(s.scene);
            if (level > 0 && s.scene != m_LevelScene)
            {
                m_LevelScene = s.scene;
                m_LevelNumber = level;
                m_LevelFrames = 0;
                m_StartMoney = -1;
                m_Seen.clear();
                m_SerialsSeen.clear();
                m_MoneyAtTry = -1;
            }
            if (level > 0 && s.battle)
            {
                ++m_LevelFrames;
                if (m_StartMoney < 0)
                    m_StartMoney = s.money;
                m_LastLives = s.lives;
                m_LastTowers = int(s.towers.size());
                for (const Point& mob : s.mobs)
                    if (m_Seen.size() < 4000)
                        m_Seen.push_back(mob);
                m_SerialsSeen.insert(s.mobSerials.begin(), s.mobSerials.end());
                // A wave that starts while a step waits for a build: the waves went on.
                if (!s.sitePointers.empty() && s.started > m_StartedAtWait && m_StartedAtWait >= 0)
                    run.notes.push_back("frame " + std::to_string(s.frame) + ": wave " + std::to_string(s.started) +
                                        " started while the tutorial waited for a build, money " + std::to_string(s.money));
                m_StartedAtWait = s.sitePointers.empty() ? -1 : s.started;
                const bool won = s.end == "VictoryScreen";
                const bool lost = s.end == "DefeatScreen" || HasDialogWithout(s);
                if ((won || lost) && (run.levels.empty() || run.levels.back().level != level || run.levels.back().frames == 0))
                {
                    if (run.levels.empty() || run.levels.back().level != level)
                        run.levels.push_back({});
                    LevelOutcome& o = run.levels.back();
                    o = {level, won, s.lives, m_StartMoney, m_LevelFrames, s.built, int(m_SerialsSeen.size())};
                    if (lost || level >= m_Setup.levels)
                        finished = true;
                }
            }
        }

        // A dialog with no close button: the level is lost (restart or menu only).
        static bool HasDialogWithout(const Screen& s)
        {
            for (const Screen::Dialog& d : s.dialogs)
                if (!d.hasClose && (d.hasRestart || d.hasMenu))
                    return true;
            return false;
        }

        static std::string At(const char* verb, Point p)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "%s %.0f %.0f", verb, p.x, p.y);
            return text;
        }

        std::string Tap(Point p, int settle = 6)
        {
            m_Gesture = {"up", "?wait " + std::to_string(settle)};
            return At("down", p);
        }

        static std::string Keys(const Screen& s)
        {
            std::string keys;
            for (const Screen::Dialog& d : s.dialogs)
                keys += d.key + ";";
            return keys;
        }

        // Whether the world stood still at the point since the last frame (a shaking camera
        // moves what the finger aims at): a person presses what holds still.
        bool Still(Point p) const
        {
            return Still(p, m_Previous);
        }

        static bool Still(Point p, const Screen& on)
        {
            for (const Point& q : on.sites)
                if (Distance(p, q) < 2)
                    return true;
            for (const Screen::Tower& t : on.towers)
                if (Distance(p, t.at) < 2)
                    return true;
            return false;
        }

        std::string Hold(const Screen& s, Point p, Aim aim)
        {
            if (!Still(p))
                return "-";
            m_DialogsAtHold = Keys(s);
            m_WorldMoved = false;
            m_Aim = aim;
            m_Held = p;
            m_LastRing.clear();
            m_StableFrames = 0;
            m_GestureFrames = 0;
            m_Gesture = {"?ring", "?pick", "?wait 3", "up", "?wait 8"};
            return At("down", p);
        }

        std::string StepGesture(const Screen& s)
        {
            const std::string step = m_Gesture.front();
            if (step == "?ring")
            {
                ++m_GestureFrames;
                // The level ended while the finger was down: the end takes every touch, so the
                // hold opens nothing and the finger lifts.
                if (s.end != "-")
                {
                    m_Gesture = {"?wait 2"};
                    m_MoneyAtTry = -1;
                    return "up";
                }
                // A dialog that came meanwhile closed the ring (the press had acted): the
                // finger lifts and the dialog is read.
                if (Keys(s) != m_DialogsAtHold && s.dialogs.size() >= m_DialogsAtHold.size())
                {
                    m_Gesture = {"?wait 2"};
                    m_MoneyAtTry = -1;
                    return "up";
                }
                m_DialogsAtHold = Keys(s);
                bool same = s.ring.size() == m_LastRing.size() && !s.ring.empty();
                for (size_t i = 0; same && i < s.ring.size(); ++i)
                    same = Distance(s.ring[i].at, m_LastRing[i].at) < 0.5f;
                // The camera shook while the finger came down: what it aimed at moved away, so
                // a missed press is the shake's, not the game's; the bot lifts and tries again.
                if (s.ring.empty() && !Still(m_Held, s))
                    m_WorldMoved = true;
                if (m_WorldMoved && m_GestureFrames > 90)
                {
                    m_Gesture = {"?wait 10"};
                    m_MoneyAtTry = -1;
                    return "up";
                }
                m_LastRing = s.ring;
                m_StableFrames = same ? m_StableFrames + 1 : 0;
                if (m_StableFrames >= 2)
                    m_Gesture.erase(m_Gesture.begin());
                else if (m_GestureFrames > 90 && !m_WorldMoved)
                {
                    // The hold opened nothing: a lost press.
                    ++run.lostPresses;
                    run.notes.push_back("frame " + std::to_string(s.frame) + ": a hold on " + At("at", m_Held) + " opened no ring");
                    m_Gesture = {"?wait 10"};
                    return "up";
                }
                return "-";
            }
            if (step == "?pick")
            {
                m_Gesture.erase(m_Gesture.begin());
                const Screen::Item* item = Pick(s);
                if (item == nullptr)
                {
                    // Nothing to take: the finger lifts where it pressed, and the bot looks a
                    // while before it tries again.
                    m_Gesture = {"?wait 3", "up", "?wait 40"};
                    return "-";
                }
                return At("move", item->at);
            }
            if (step.compare(0, 6, "?wait ") == 0)
            {
                int left = std::atoi(step.c_str() + 6);
                if (left <= 1)
                    m_Gesture.erase(m_Gesture.begin());
                else
                    m_Gesture.front() = "?wait " + std::to_string(left - 1);
                return "-";
            }
            m_Gesture.erase(m_Gesture.begin());
            return step;
        }

        const Screen::Item* Pick(const Screen& s)
        {
            const Screen::Item* best = nullptr;
            if (m_Aim == Aim::TutorialItem)
            {
                // The item the pointer shows; without an item pointer, the lit tower item first
                // in the ring (the tutorial's step wants the one it leaves lit).
                for (const Screen::Item& item : s.ring)
                    for (const Point& p : s.pointers)
                        if (item.what != "sell" && Distance(item.at, p) < 30 && (best == nullptr || Distance(item.at, p) < Distance(best->at, p)))
                            best = &item;
                if (best == nullptr)
                    for (const Screen::Item& item : s.ring)
                        if (item.lit && item.what != "sell")
                            return &item;
                return best;
            }
            if (m_Aim == Aim::Sell)
            {
                for (const Screen::Item& item : s.ring)
                    if (item.what == "sell")
                        return &item;
                return nullptr;
            }
            if (m_Aim == Aim::WrongItem)
            {
                // Another lit item than the pointer's.
                for (const Screen::Item& item : s.ring)
                {
                    bool pointed = false;
                    for (const Point& p : s.pointers)
                        pointed = pointed || Distance(item.at, p) < 30;
                    if (item.lit && item.what != "sell" && !pointed)
                        return &item;
                }
                return nullptr;
            }
            // The wrong-choice bot spends its money on Guns alone before a step asks for
            // another tower, so that the step may find too little money left.
            if (m_Setup.wrong)
            {
                for (const Screen::Item& item : s.ring)
                    if (item.lit && item.what == "0")
                        return &item;
                return nullptr;
            }
            // Free play: the lit tower kind the bot has fewest of; upgrades likewise.
            std::map<int, int> owned;
            for (const Screen::Tower& t : s.towers)
                ++owned[t.type];
            for (const Screen::Item& item : s.ring)
                if (item.lit && item.what != "sell" && (best == nullptr || owned[std::atoi(item.what.c_str())] < owned[std::atoi(best->what.c_str())]))
                    best = &item;
            return best;
        }

        // The free site most mobs passed near, or the first while none has been seen.
        bool BestSite(const Screen& s, Point& site) const
        {
            if (s.sites.empty())
                return false;
            int bestCount = -1;
            for (const Point& p : s.sites)
            {
                int count = 0;
                for (const Point& m : m_Seen)
                    count += Distance(p, m) < 45 ? 1 : 0;
                if (count > bestCount)
                    bestCount = count, site = p;
            }
            return true;
        }

        bool NearestSite(const Screen& s, Point to, Point& site) const
        {
            bool found = false;
            for (const Point& p : s.sites)
                if (!found || Distance(p, to) < Distance(site, to))
                    site = p, found = true;
            return found;
        }

        bool TutorialWaitsForBuild(const Screen& s) const
        {
            return !s.sitePointers.empty();
        }

        std::string Choose(const Screen& s)
        {
            // A tap just made on a dialog's close: the button goes (its dialog slides out) at
            // once when the press acted; still there a few frames on, the press was lost.
            if (!m_PressedDialog.empty())
            {
                bool still = false;
                for (const Screen::Dialog& d : s.dialogs)
                    still = still || (d.key == m_PressedDialog && d.hasClose);
                if (still && --m_PressCheck > 0)
                    return "-";
                if (still)
                {
                    ++run.lostPresses;
                    run.notes.push_back("frame " + std::to_string(s.frame) + ": the close of " + m_PressedDialog + " did not act");
                }
                m_PressedDialog.clear();
            }
            Point at;
            // Dialogs first: the tutorial's, closed as soon as their button is live.
            for (const Screen::Dialog& d : s.dialogs)
                if (d.hasClose)
                {
                    if (m_Setup.wrong && m_WrongStep != d.key && (m_DialogsSeen++ + unsigned(m_Setup.seed)) % 3 == 0)
                    {
                        // Pausing in a dialog: a long look before the close.
                        m_WrongStep = d.key;
                        m_Wait = 600;
                        return "-";
                    }
                    m_PressedDialog = d.key;
                    m_PressCheck = 10;
                    return Tap(d.close, 1);
                }
            if (LevelOf(s.scene) == 0 || !s.battle)
                return Between(s);
            if ((!s.end.empty() && s.end != "-") || OverBattle(s))
                return Between(s);
            // The tutorial's pointers: a site to build on, the next-wave button, a skill.
            if (TutorialWaitsForBuild(s))
            {
                // One wrong choice at each step that waits for a build, then the tutorial's.
                const std::string step = s.scene + (s.hints.empty() ? std::string("-") : s.hints.front());
                if (m_Setup.wrong && m_Wronged.count(step) == 0)
                {
                    // Done once it touched or waits; tried again while what it aims at moves.
                    const std::string touches = Wrong(s);
                    if (touches != "-" || m_Wait > 0)
                        m_Wronged.insert(step);
                    return touches;
                }
                if (NearestSite(s, s.sitePointers.front(), at))
                    return Hold(s, at, Aim::TutorialItem);
            }
            for (const Point& p : s.pointers)
            {
                Point button;
                if (s.Target("next", button) && Distance(p, button) < 20)
                    return Tap(button);
                for (const auto& target : s.targets)
                    if (target.first.compare(0, 5, "skill") == 0 && Distance(p, target.second) < 20)
                    {
                        if (s.mobs.empty())
                            return "-";
                        // The skill's button, then the road where a mob walks.
                        m_Gesture = {"up", "?wait 6", At("down", s.mobs.front()), "up", "?wait 10"};
                        return At("down", target.second);
                    }
            }
            if (!s.hints.empty() || !s.pointers.empty())
                return "-";
            // Level 1 is played with the tutorial's towers only.
            if (LevelOf(s.scene) == 1)
                return "-";
            // Free play: spend the money on a new tower or an upgrade when it has grown since
            // the last try; then call the first wave.
            if (s.money != m_MoneyAtTry)
            {
                Point site;
                if (BestSite(s, site) && (s.towers.size() < 3 || (m_FrameCount % 2) == 0))
                {
                    const std::string touches = Hold(s, site, Aim::Build);
                    if (touches != "-")
                        m_MoneyAtTry = s.money;
                    return touches;
                }
                if (!s.towers.empty())
                {
                    const std::string touches = Hold(s, s.towers[size_t(m_FrameCount) % s.towers.size()].at, Aim::Upgrade);
                    if (touches != "-")
                        m_MoneyAtTry = s.money;
                    return touches;
                }
            }
            if (s.started == 0 && s.idle && s.Target("next", at))
                return Tap(at);
            // The strike on the mob that came first, now and then (a cooling skill takes no
            // aim, and the tap on the road then only presses the ground).
            if (!s.mobs.empty() && s.Target("skill0", at) && m_FrameCount - m_LastStrike > 300)
            {
                m_LastStrike = m_FrameCount;
                m_Gesture = {"up", "?wait 6", At("down", s.hasBoss ? s.boss : s.mobs.front()), "up", "?wait 10"};
                return At("down", at);
            }
            return "-";
        }

        // The wrong choices at a step that waits for a build, in turn: another lit item, a
        // sale, a long wait.
        std::string Wrong(const Screen& s)
        {
            Point site;
            const unsigned kind = m_Wrongs % 3;
            std::string touches;
            if (kind == 0 && NearestSite(s, s.sitePointers.front(), site))
                touches = Hold(s, site, Aim::WrongItem);
            else if (kind == 1 && !s.towers.empty())
                touches = Hold(s, s.towers.front().at, Aim::Sell);
            else
            {
                m_Wait = 400;
                touches = "-";
            }
            if (touches == "-" && m_Wait == 0)
                return touches;
            ++m_Wrongs;
            run.notes.push_back("frame " + std::to_string(s.frame) + ": wrong choice " +
                                (kind == 0 ? "another item" : kind == 1 ? "a sale" : "a long wait"));
            return touches;
        }

        // A screen over the finished battle: the victory's, the upgrades'.
        static bool OverBattle(const Screen& s)
        {
            for (const char* name : {"victory", "upcontinue", "dialogclose", "continue", "buy0"})
                if (s.targets.count(name) != 0)
                    return true;
            return false;
        }

        // The screens between the battles: title, slot, difficulty, level select, loading,
        // victory, upgrades.
        std::string Between(const Screen& s)
        {
            Point at;
            if (s.Target("start", at))
                return Tap(at, 20);
            if (s.Target("slot1", at))
                return Tap(at, 20);
            static const char* const kOptions[] = {"easy", "normal", "hard"};
            if (!m_DifficultyChosen && s.Target(kOptions[m_Setup.difficulty], at))
            {
                if (s.difficulty == m_Setup.difficulty)
                    m_DifficultyChosen = true;
                else
                    return Tap(at, 20);
            }
            const int next = run.levels.empty() ? 1 : run.levels.back().level + 1;
            if (s.Target("level" + std::to_string(next), at))
                return Tap(at, 20);
            if (s.Target("meadow", at))
                return Tap(at, 20);
            if (s.Target("levels", at) && (m_DifficultyChosen || s.difficulty == m_Setup.difficulty))
                return Tap(at, 20);
            if (s.Target("continue", at))
                return Tap(at, 20);
            if (s.Target("victory", at))
                return Tap(at, 20);
            // The upgrade screen: one level of the first line bought, when the stars pay for
            // it (a few taps on its slot; Easy's one star a level may not), then on.
            if (s.Target("buy0", at) && !run.upgradeBought && m_BuyTaps < 3)
            {
                if (m_PointsBefore < 0)
                    m_PointsBefore = s.points;
                else if (s.points < m_PointsBefore)
                {
                    run.upgradeBought = true;
                    return "-";
                }
                ++m_BuyTaps;
                return Tap(at, 20);
            }
            if (s.Target("dialogclose", at))
                return Tap(at, 20);
            if (s.Target("upgrade0", at) && !run.upgradeBought && !m_UpgradeDialogSeen)
            {
                m_UpgradeDialogSeen = true;
                m_PointsBefore = -1;
                m_BuyTaps = 0;
                return Tap(at, 20);
            }
            if (s.Target("upcontinue", at))
            {
                m_UpgradeDialogSeen = false;
                return Tap(at, 20);
            }
            if (s.Target("defeatmenu", at))
                finished = true;
            return "-";
        }
    };

    class PlayBotRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/PlayBotProbe.cs", towers_test::kPlayBotProbe}},
                                   {R"({"name": "Play Bot Probe", "components": [{"script": "PlayBotProbe"}]})"}, "Scenes/Menu.scene");
        }
        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }
        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        }

        // Plays one run of the bot to its end: the last level won or any lost, or the frames
        // run out.
        static BotRun Play(const BotSetup& setup, int maxFrames)
        {
            const std::string home = "bot" + std::to_string(++s_Runs);
            const std::string homePath = s_Copy->folder->Path() + "/" + home;
            towers_test::fs::create_directories(homePath);
            std::vector<std::string> arguments = {VIREO_HEADLESS_PLAYER, "run", s_Copy->bundle, "--frames", std::to_string(maxFrames),
                                                  "--touch-stdin", "1", "--settle-loads", "1", "--random-seed", std::to_string(setup.seed),
                                                  "--screen-size", std::to_string(setup.width), std::to_string(setup.height)};
            if (setup.clock != Clock::Irregular)
                arguments.insert(arguments.end(), {"--fixed-step", setup.clock == Clock::Step60 ? "0.0166666667" : "0.0333333333"});
            if (std::getenv("PLAY_BOT_SHOTS") != nullptr)
                arguments.insert(arguments.end(), {"--render", "1"});
            EnvironmentChanges changes = {{"SDL_AUDIODRIVER", "dummy"}};
            const std::string start = "1 " + std::to_string(setup.difficulty);
            if (!setup.fromTitle)
                changes.push_back({"PLAY_BOT_START", start.c_str()});
            for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                changes.push_back({name, homePath.c_str()});
            towers_test::PipedPlayer player(arguments, changes, homePath + "/stderr.txt");
            BotRun run;
            if (!player.Started())
                return run;
            Bot bot(setup);
            std::string line, state;
            while (player.ReadLine(line, 60))
            {
                if (line.compare(0, 6, "probe ") == 0)
                    state = line;
                else if (line.compare(0, 11, "touch-wait ") == 0)
                {
                    ++bot.run.frames;
                    if (!state.empty() && state.find("ringbox [full") != std::string::npos)
                    {
                        ++bot.run.ringFrames;
                        const std::string fault = RingFault(state);
                        if (!fault.empty() && ++bot.run.ringFaults <= 3)
                            bot.run.notes.push_back("ring: " + fault + " in " + state.substr(0, 400));
                    }
                    const std::string touches = state.empty() ? "-" : bot.Decide(Parse(state));
                    if (s_Trace && (touches != "-" || std::getenv("PLAY_BOT_TRACE")[0] == '2'))
                        std::printf("%s\n  -> %s\n", state.c_str(), touches.c_str());
                    player.Write(bot.finished ? "end" : touches);
                }
            }
            bot.run.status = player.Finish();
            // PLAY_BOT_SHOTS_TO: a folder the run's screenshots are copied to, for a look.
            if (const char* to = std::getenv("PLAY_BOT_SHOTS_TO"))
                for (const auto& entry : towers_test::fs::directory_iterator(towers_test::Documents(*s_Copy, home)))
                    if (entry.path().extension() == ".png")
                        towers_test::fs::copy_file(entry.path(), std::string(to) + "/" + entry.path().filename().string(),
                                                   towers_test::fs::copy_options::overwrite_existing);
            bot.run.lastState = state;
            bot.run.timedOut = !bot.finished;
            return bot.run;
        }

        static ProjectCopy* s_Copy;
        static int s_Runs;
        static bool s_Trace;
    };
    ProjectCopy* PlayBotRun::s_Copy = nullptr;
    bool PlayBotRun::s_Trace = std::getenv("PLAY_BOT_TRACE") != nullptr;
    int PlayBotRun::s_Runs = 0;

    std::string Describe(const BotSetup& setup)
    {
        std::ostringstream text;
        text << DifficultyName(setup.difficulty) << " " << setup.width << "x" << setup.height << " " << ClockName(setup.clock) << " seed "
             << setup.seed << (setup.wrong ? " wrong-choice" : "");
        return text.str();
    }

    std::string Report(const BotRun& run)
    {
        std::ostringstream text;
        text << "status " << run.status << ", frames " << run.frames << ", lost presses " << run.lostPresses << ", upgrade "
             << run.upgradeBought << ", ring frames " << run.ringFrames << " (" << run.ringFaults << " off the rule)\n";
        for (const LevelOutcome& o : run.levels)
            text << "  level " << o.level << (o.won ? " won" : " lost") << " lives " << o.lives << " start money " << o.startMoney
                 << " towers " << o.towers << " mobs " << o.mobsSeen << " frames " << o.frames << "\n";
        for (const std::string& note : run.notes)
            text << "  " << note << "\n";
        text << "  last state: " << run.lastState.substr(0, 600) << "\n";
        return text.str();
    }

    // The lives of level 1's scene: the shipped value the outcomes are judged against.
    int ShippedLevelOneLives()
    {
        const std::string scene = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Scenes/Level01.scene");
        const size_t at = scene.find("\"lives\":");
        return at == std::string::npos ? -1 : std::atoi(scene.c_str() + at + 8);
    }

    // A bot that follows the tutorial wins the three levels on a fresh profile, keeps at least
    // half of level 1's lives with the tutorial's two Guns, buys an upgrade, and no press of
    // its own is lost.
    void ExpectWinsAll(const BotSetup& setup, const BotRun& run)
    {
        const int lives = ShippedLevelOneLives();
        ASSERT_GT(lives, 0) << kLevelOneScene;
        ASSERT_EQ(size_t(setup.levels), run.levels.size()) << Describe(setup) << ": " << Report(run);
        for (const LevelOutcome& o : run.levels)
        {
            EXPECT_TRUE(o.won) << Describe(setup) << ": level " << o.level << "\n" << Report(run);
        }
        EXPECT_EQ(2, run.levels[0].towers) << "level 1 is played with the tutorial's towers: " << Report(run);
        EXPECT_GE(run.levels[0].lives * 2, lives) << Describe(setup) << " keeps half of " << kLevelOneScene << " " << lives << "\n"
                                                  << Report(run);
        // Easy's wins give one star each (the stars' difficulty cap), too few for an upgrade
        // before level 3.
        if (setup.levels > 2 || (setup.levels > 1 && setup.difficulty > 0))
        {
            EXPECT_TRUE(run.upgradeBought) << Report(run);
        }
        EXPECT_EQ(0, run.lostPresses) << Describe(setup) << ": " << Report(run);
        EXPECT_EQ(0, run.status) << Report(run);
        EXPECT_GT(run.ringFrames, 0) << Describe(setup) << ": no open ring was seen\n" << Report(run);
        EXPECT_EQ(0, run.ringFaults) << Describe(setup) << ": " << Report(run);
    }

    // The representative set: every difficulty, clock and screen size appears, on different
    // lane seeds; the whole sweep is the sweep test's.
    TEST_F(PlayBotRun, FollowingTheTutorialWinsEachLevel)
    {
        const BotSetup setups[] = {
            {1, 960, 640, Clock::Step30, 3, false, 3},
            {0, 960, 640, Clock::Irregular, 7, false, 1},
            {2, 960, 640, Clock::Step60, 4, false, 1},
            {1, 480, 320, Clock::Step60, 8, false, 2},
            // The 4:3 sizes, one level each: the interface a unit a pixel, 1024 x 768 and twice that.
            {1, 1024, 768, Clock::Step30, 2, false, 1},
            {2, 2048, 1536, Clock::Irregular, 6, false, 1},
        };
        for (const BotSetup& setup : setups)
        {
            const BotRun run = Play(setup, 60000);
            ExpectWinsAll(setup, run);
        }
    }

    // At each step that waits for a build the wrong-choice bot picks another lit item, sells,
    // pauses in a dialog or waits; the tutorial never stops the game: each level ends, won or
    // lost, within bounded frames. In level 2 the bot has spent its money on Guns before the
    // step that asks for the Frost: the waves go on until it can pay.
    TEST_F(PlayBotRun, WrongChoicesNeverLockTheTutorial)
    {
        // Seed 3: another item, then a sale of the first Gun, a long wait in level 2; seed 5: a
        // long wait, then another item, a sale in level 2; the dialogs' pauses come on both.
        for (int seed : {3, 5})
        {
            BotSetup setup = {1, 960, 640, Clock::Step30, seed, true, 2};
            const BotRun run = Play(setup, 40000);
            ASSERT_FALSE(run.levels.empty()) << Describe(setup) << ": level 1 did not end\n" << Report(run);
            if (run.levels[0].won)
            {
                ASSERT_EQ(2u, run.levels.size()) << Describe(setup) << ": level 2 did not end\n" << Report(run);
            }
            EXPECT_EQ(0, run.lostPresses) << Report(run);
        }
    }

    // The three difficulties differ as the content means: the same bot on levels 1 and 2 starts
    // level 2 with more money on Easy than on Normal and with less on Hard (the scenes' start
    // money by difficulty), meets more mobs the harder it is (the groups with a minimum
    // difficulty), and keeps at least as many lives the easier it is.
    TEST_F(PlayBotRun, DifficultyChangesTheBattle)
    {
        std::map<int, BotRun> runs;
        for (int difficulty : {0, 1, 2})
        {
            const BotSetup setup = {difficulty, 960, 640, Clock::Step30, 5, false, 2};
            runs[difficulty] = Play(setup, 40000);
            ASSERT_EQ(2u, runs[difficulty].levels.size()) << Describe(setup) << ": " << Report(runs[difficulty]);
        }
        // What the differences rest on, named when one fails.
        const std::string money = towers_test::Follows({towers_test::ShippedStartMoney("Level01", 0), towers_test::ShippedStartMoney("Level01", 1),
                                                        towers_test::ShippedStartMoney("Level01", 2), towers_test::ShippedStartMoney("Level02", 0),
                                                        towers_test::ShippedStartMoney("Level02", 1), towers_test::ShippedStartMoney("Level02", 2)});
        const std::string balance = money + towers_test::ShippedBalance({"Gun", "Mortar", "Frost"}, {"Grunt", "Runner", "Flyer"});
        const LevelOutcome &easy = runs[0].levels[1], &normal = runs[1].levels[1], &hard = runs[2].levels[1];
        EXPECT_GT(easy.startMoney, normal.startMoney) << "Scenes/Level02.scene startMoneyByDifficulty" << money;
        EXPECT_GT(normal.startMoney, hard.startMoney) << "Scenes/Level02.scene startMoneyByDifficulty" << money;
        for (size_t level = 0; level < 2; ++level)
        {
            EXPECT_LT(runs[0].levels[level].mobsSeen, runs[1].levels[level].mobsSeen) << "level " << level + 1;
            EXPECT_LT(runs[1].levels[level].mobsSeen, runs[2].levels[level].mobsSeen) << "level " << level + 1;
            EXPECT_GE(runs[0].levels[level].lives, runs[1].levels[level].lives) << "level " << level + 1 << balance;
            EXPECT_GE(runs[1].levels[level].lives, runs[2].levels[level].lives) << "level " << level + 1 << balance;
        }
    }

    // One run by hand, with its report: PLAY_BOT_ONE="difficulty width height clock seed wrong
    // levels" (clock 60, 30 or 0 for the irregular one); PLAY_BOT_TRACE=1 prints each touch with
    // the state it answered.
    TEST_F(PlayBotRun, One)
    {
        const char* one = std::getenv("PLAY_BOT_ONE");
        if (one == nullptr)
            GTEST_SKIP() << "PLAY_BOT_ONE names the run";
        BotSetup setup;
        int clock = 30, wrong = 0;
        std::sscanf(one, "%d %d %d %d %d %d %d", &setup.difficulty, &setup.width, &setup.height, &clock, &setup.seed, &wrong, &setup.levels);
        setup.clock = clock == 60 ? Clock::Step60 : clock == 30 ? Clock::Step30 : Clock::Irregular;
        setup.wrong = wrong != 0;
        setup.fromTitle = std::getenv("PLAY_BOT_IN_LEVEL") == nullptr;
        const BotRun run = Play(setup, 60000);
        std::printf("%s: %s", Describe(setup).c_str(), Report(run).c_str());
    }

    // The numbers of an environment variable's list, or the given ones without it.
    std::vector<int> Numbers(const char* name, std::vector<int> otherwise)
    {
        const char* text = std::getenv(name);
        if (text == nullptr)
            return otherwise;
        std::vector<int> values;
        std::istringstream words(text);
        for (int v; words >> v;)
            values.push_back(v);
        return values;
    }

    // The whole sweep, by hand: PLAY_BOT_SWEEP=1 (PLAY_BOT_SEEDS=n for fewer seeds) at 960 x 640,
    // and at 480 x 320 too with PLAY_BOT_SMALL=1; PLAY_BOT_SIZES="1024 768 2048 1536" plays those
    // sizes instead, PLAY_BOT_DIFFICULTIES="1 2" and PLAY_BOT_CLOCKS="30 0" (60, 30, 0 for the
    // irregular clock) fewer difficulties and clocks. Prints the lives per level, difficulty and
    // clock over the seeds, worst and median.
    TEST_F(PlayBotRun, Sweep)
    {
        if (std::getenv("PLAY_BOT_SWEEP") == nullptr)
            GTEST_SKIP() << "PLAY_BOT_SWEEP=1 plays the whole sweep";
        const int seeds = std::getenv("PLAY_BOT_SEEDS") != nullptr ? std::atoi(std::getenv("PLAY_BOT_SEEDS")) : 10;
        std::vector<int> sizes = Numbers("PLAY_BOT_SIZES", {});
        if (sizes.empty())
            sizes = std::getenv("PLAY_BOT_SMALL") != nullptr ? std::vector<int>{480, 320, 960, 640} : std::vector<int>{960, 640};
        std::map<std::string, std::vector<int>> lives;
        std::map<std::string, int> losses;
        int runs = 0, won = 0, ringFrames = 0, ringFaults = 0;
        for (int difficulty : Numbers("PLAY_BOT_DIFFICULTIES", {0, 1, 2}))
            for (int clockNumber : Numbers("PLAY_BOT_CLOCKS", {60, 30, 0}))
                for (size_t size = 0; size + 1 < sizes.size(); size += 2)
                    for (int seed = 1; seed <= seeds; ++seed)
                    {
                        const Clock clock = clockNumber == 60 ? Clock::Step60 : clockNumber == 30 ? Clock::Step30 : Clock::Irregular;
                        const BotSetup setup = {difficulty, sizes[size], sizes[size + 1], clock, seed, false, 3, true};
                        const BotRun run = Play(setup, 60000);
                        ExpectWinsAll(setup, run);
                        ++runs;
                        ringFrames += run.ringFrames;
                        ringFaults += run.ringFaults;
                        bool all = run.levels.size() == 3u;
                        for (const LevelOutcome& o : run.levels)
                        {
                            all = all && o.won;
                            const std::string key = "level " + std::to_string(o.level) + " " + DifficultyName(difficulty) + " " + ClockName(clock);
                            lives[key].push_back(o.won ? o.lives : -1);
                            losses[key] += o.won ? 0 : 1;
                        }
                        won += all ? 1 : 0;
                    }
        std::printf("runs %d, every level won in %d; open-ring frames checked %d, off the rule %d\n", runs, won, ringFrames, ringFaults);
        std::printf("| level | difficulty | clock | runs | worst lives | median lives | lost |\n|---|---|---|---|---|---|---|\n");
        for (auto& entry : lives)
        {
            std::vector<int>& v = entry.second;
            std::sort(v.begin(), v.end());
            std::istringstream key(entry.first);
            std::string word, level, difficulty, clock;
            key >> word >> level >> difficulty >> clock;
            std::printf("| %s | %s | %s | %zu | %d | %d | %d |\n", level.c_str(), difficulty.c_str(), clock.c_str(), v.size(), v.front(),
                        v[v.size() / 2], losses[entry.first]);
        }
    }
}
