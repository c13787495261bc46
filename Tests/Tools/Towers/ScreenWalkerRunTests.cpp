// The screen walker: from the title, and from levels whose outcome comes at once (a victory,
// a defeat), it opens every screen it can reach and presses every live button of each screen
// once, reading only the probe's state lines (the screen, its live buttons and where they are,
// the battle's state) and answering with taps through the headless shell's touch events. A
// run that can go no further ends; the next starts from the title with what the walk knows.
// After each press: the game's state changed (or the press is a named inert one, or asks for
// what already shows), the settled screen drawn is not one flat colour, and a battle that
// nothing holds is not frozen. After the walk: from every screen walked, a few presses lead
// back to the menu or a running battle; a screen out of which no press leads is a dead end;
// and the controls that matter (a running battle's, the battle menu's and its help's, the
// pause's, the end screens', the level select's region tabs, the menus' closes) were reached
// and pressed, or the walk names those it missed. A run that goes round without pressing
// anything new ends early.
//
// The screen sizes walk side by side, four at a time; only the screenshot frames are drawn. The
// first battle of each run that plays on (not one whose outcome comes at once) shows a tutorial
// dialog and hint, which the walk closes. On each settled screen the layout check
// (ScreenWalkerLayout.h) measures where the live buttons, the HUD's groups and the tutorial's
// panels are drawn.
// SCREEN_WALKER_SIZES="w h w h ..." walks those sizes; unset, the three devices (480 x 320,
// 960 x 640, 1024 x 768) and the two screens the interface once failed on (800 x 600 cut it,
// 2048 x 1536 left it small in the middle). SCREEN_WALKER_TRACE=1 prints each size's presses
// (2: every state line too); SCREEN_WALKER_SHOTS_TO=<folder> copies each press's screenshot
// there, for a look.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/ScreenWalkerLayout.h"
#include "Tests/Tools/Towers/ScreenWalkerProbe.h"
#include "Tests/Tools/Towers/TapScript.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // The frames a screen holds still before the probe shoots it and the walker judges the
    // press, and the most it waits (the battle's clock runs at 1/30 s a frame).
    const int kSettleMost = 150;
    const char* const kSettleText = "12";
    const char* const kSettleMostText = "150";
    // Where a press that ends the game leads.
    const char* const kQuit = "(the game quit)";
    // The press that quits the game (the slot screen's back), kept for last.
    const char* const kQuitButton = "Menu/Back";
    // A screen whose commonest colour covers more than this share of it is blank.
    const double kBlankShare = 0.999;
    // The presses from any screen to the menu or a running battle that count as "a few".
    const int kFewPresses = 4;
    // A run's moves towards screens with buttons left: the most in a row that press nothing
    // new, and the most times one press is made from one screen to go on.
    const int kMovesWithoutNews = 12;
    const int kSameMoves = 5;

    // The presses that change nothing the screen shows: the button, what the settings show
    // when it is so ("" always) and why.
    struct InertPress
    {
        const char* settings;
        const char* why;
    };
    const std::map<std::string, InertPress> kInertPresses = {
        {"Menu/More_Games", {"", "opens the store's page outside the game"}},
        {"Menu/Chosen/Easy", {"difficulty 0", "the difficulty chosen already"}},
        {"Menu/Chosen/Normal", {"difficulty 1", "the difficulty chosen already"}},
        {"Menu/Chosen/Hard", {"difficulty 2", "the difficulty chosen already"}},
        {"Level_Select/Difficulty/Easy", {"difficulty 0", "the difficulty chosen already"}},
        {"Level_Select/Difficulty/Normal", {"difficulty 1", "the difficulty chosen already"}},
        {"Level_Select/Difficulty/Hard", {"difficulty 2", "the difficulty chosen already"}},
    };

    // The dialogs that ask a question: while one shows, only its own buttons can be pressed.
    const char* const kQuestionPanels[] = {"Confirm"};

    // The controls a walk must have reached and pressed at each size, and where: "running"
    // in a running battle, "held" on a battle's held screens (its menu, pause, help and end
    // screens), "" anywhere.
    struct NeededPress
    {
        const char* button;
        const char* where;
    };
    const NeededPress kNeededPresses[] = {
        {"Battle/MenuButton", "running"},   {"Battle/PauseButton", "running"},  {"Battle/FastButton", "running"},
        {"Battle/NormalButton", "running"}, {"Battle/NextWaveButton", "running"}, {"Menu/HelpButton", "held"},
        {"Menu/Help/Close", "held"},        {"Menu/Close", "held"},             {"Pause/Resume", "held"},
        {"Victory/Retry", "held"},          {"Victory/MenuButton", "held"},     {"Victory/Continue", "held"},
        {"Defeat/Retry", "held"},           {"Defeat/MenuButton", "held"},      {"Level_Select/Regions/Meadow", ""},
        {"Level_Select/Regions/Canyon", ""}, {"Level_Select/Regions/Tundra", ""}, {"Level_Select/Regions/Citadel", ""},
        {"Options/Close", ""},              {"Almanac/Close", ""},              {"Upgrades/Close", ""},
    };

    bool PressedWhere(const std::set<std::pair<std::string, std::string>>& pressed, const NeededPress& needed)
    {
        const std::string where = needed.where;
        for (const auto& [context, button] : pressed)
        {
            if (button != needed.button)
                continue;
            const bool running = context.size() > 8 && context.compare(context.size() - 8, 8, " running") == 0;
            const bool held = context.compare(0, 7, "battle ") == 0;
            if (where.empty() || (where == "running" && running) || (where == "held" && held))
                return true;
        }
        return false;
    }

    bool Inert(const std::string& button, const std::string& settings)
    {
        const auto found = kInertPresses.find(button);
        return found != kInertPresses.end() && settings.find(found->second.settings) != std::string::npos;
    }

    // The panels of a list, without the marks of those holding live buttons.
    std::set<std::string> PanelSet(const std::string& panels)
    {
        std::set<std::string> names;
        std::istringstream list(panels);
        for (std::string panel; std::getline(list, panel, ',');)
            names.insert(panel.back() == '*' ? panel.substr(0, panel.size() - 1) : panel);
        return names;
    }

    // Whether each panel of the list is in the other.
    bool Within(const std::string& panels, const std::string& in)
    {
        const std::set<std::string> all = PanelSet(in);
        for (const std::string& panel : PanelSet(panels))
            if (all.count(panel) == 0)
                return false;
        return true;
    }

    struct Point
    {
        float x = 0, y = 0;
    };

    // What one state line shows.
    struct Screen
    {
        int frame = -1;
        std::string scene, panels, battle, end, settings, look;
        float timeScale = 1, time = 0;
        bool mainMenu = false;
        std::map<std::string, Point> buttons;

        // What the screen is: its scene, the panels that draw and the battle's hold.
        std::string Key() const
        {
            return scene + " [" + panels + "]" + (end != "-" ? " " + end : "") + (Held() ? " held" : "");
        }
        // Where a button is pressed once: each level's running battle, the battles' held
        // states (their menu, pause, help and end screens, alike in every level) and each
        // other scene.
        std::string Context() const
        {
            if (!InBattle())
                return scene;
            return Held() ? "battle " + battle.substr(0, battle.find(' ')) : scene + " running";
        }
        bool InBattle() const { return battle != "-"; }
        bool Held() const { return InBattle() && battle.compare(0, 7, "running") != 0; }
        bool Home() const { return mainMenu || (InBattle() && !Held() && timeScale > 0); }
        std::string Buttons() const
        {
            std::string names;
            for (const auto& b : buttons)
                names += b.first + ";";
            return names;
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

    std::string Bracket(const std::string& line, const std::string& name)
    {
        const size_t at = line.find(" " + name + " [");
        if (at == std::string::npos)
            return "";
        const size_t start = at + name.size() + 3;
        return line.substr(start, line.find(']', start) - start);
    }

    Screen Parse(const std::string& line)
    {
        Screen s;
        std::sscanf(line.c_str(), "probe %d", &s.frame);
        s.scene = Field(line, "scene");
        s.timeScale = std::strtof(Field(line, "ts").c_str(), nullptr);
        s.time = std::strtof(Field(line, "time").c_str(), nullptr);
        s.battle = Bracket(line, "battle");
        s.end = Field(line, "end");
        s.mainMenu = Field(line, "mainmenu") == "1";
        s.settings = Bracket(line, "settings");
        s.panels = Bracket(line, "panels");
        s.look = Field(line, "look");
        std::istringstream list(Bracket(line, "buttons"));
        for (std::string entry; std::getline(list, entry, ';');)
        {
            const size_t at = entry.rfind('@');
            if (at == std::string::npos)
                continue;
            Point p;
            std::sscanf(entry.c_str() + at + 1, "%f,%f", &p.x, &p.y);
            s.buttons[entry.substr(0, at)] = p;
        }
        return s;
    }

    // One press the walker made and what it saw after it.
    struct Press
    {
        std::string from, button, to;
        int shotFrame = -1;
        // What the press changed: the settings and panels it left.
        bool changed = false;
        std::string settings, panels, fromPanels, fromSettings;
    };

    // What a size's walk learnt: the screens, their buttons, the presses and where each led.
    struct Walk
    {
        int width = 0, height = 0;
        std::map<std::string, std::set<std::string>> buttons;
        std::map<std::string, std::string> contexts;
        // The screen each button was first met on.
        std::map<std::string, std::string> metAt;
        // The buttons pressed, by context.
        std::set<std::pair<std::string, std::string>> pressed;
        std::map<std::string, std::map<std::string, std::set<std::string>>> edges;
        // Where each press led the last time: the way the walker goes by.
        std::map<std::string, std::map<std::string, std::string>> latest;
        std::set<std::string> homes;
        std::vector<std::string> failures;
        std::vector<Press> presses;
        // The presses that changed nothing, by their place in presses.
        std::vector<size_t> unexplained;
        std::vector<std::string> trace;
        // Where each settled screen drew its buttons, the HUD and the tutorial's panels.
        std::vector<towers_test::LaidOutScreen> layouts;
        int runs = 0, frames = 0;

        std::string Size() const { return std::to_string(width) + "x" + std::to_string(height); }

        // The needed presses not made yet, with where they are needed.
        std::vector<std::string> Missed(const char* where = nullptr) const
        {
            std::vector<std::string> missed;
            for (const NeededPress& needed : kNeededPresses)
                if ((where == nullptr || std::string(where) == needed.where) && !PressedWhere(pressed, needed))
                    missed.push_back(std::string(needed.button) + (needed.where[0] != 0 ? std::string(" (") + needed.where + ")" : ""));
            return missed;
        }

        void Fail(const std::string& text)
        {
            failures.push_back(Size() + ": " + text);
        }

        bool Walked(const std::string& key) const
        {
            auto out = edges.find(key);
            for (const std::string& b : buttons.at(key))
                if (out == edges.end() || out->second.count(b) == 0)
                    return false;
            return true;
        }

        bool Unpressed(const std::string& key) const
        {
            auto known = buttons.find(key);
            if (known == buttons.end())
                return false;
            const std::string context = contexts.at(key);
            for (const std::string& b : known->second)
                if (pressed.count({context, b}) == 0)
                    return true;
            return false;
        }

        // The presses of the shortest known way from the screen to one the test accepts.
        template <typename Accept>
        std::vector<std::string> Way(const std::string& from, Accept accept, int limit, bool lastOnly = false) const
        {
            std::map<std::string, std::pair<std::string, std::string>> came;
            std::deque<std::pair<std::string, int>> queue = {{from, 0}};
            came[from] = {"", ""};
            while (!queue.empty())
            {
                const auto [key, depth] = queue.front();
                queue.pop_front();
                if (accept(key) && key != from)
                {
                    std::vector<std::string> way;
                    for (std::string at = key; at != from; at = came[at].first)
                        way.insert(way.begin(), came[at].second);
                    return way;
                }
                if (depth >= limit)
                    continue;
                auto out = edges.find(key);
                if (out == edges.end())
                    continue;
                for (const auto& [button, ends] : out->second)
                    for (const std::string& to : ends)
                        if ((!lastOnly || latest.at(key).at(button) == to) && came.emplace(to, std::make_pair(key, button)).second)
                            queue.push_back({to, depth + 1});
            }
            return {};
        }
    };

    // The walker of one run: one decision a frame from the last state line.
    class Walker
    {
    public:
        // backwards: the buttons of a rank taken from the last name to the first (an end
        // screen's Retry before its Menu, so the retried level's end comes back for the rest).
        Walker(Walk& walk, bool backwards) : m_Walk(walk), m_Backwards(backwards) {}

        std::string Decide(const Screen& s, int shotFrame)
        {
            if (m_Up)
            {
                m_Up = false;
                m_UpFrame = s.frame;
                return "up";
            }
            if (m_Waiting)
            {
                // The verdict on the settled screen the probe shot.
                if (shotFrame < 0 && s.frame < m_UpFrame + kSettleMost + 30)
                    return "-";
                m_Waiting = false;
                m_Walk.presses.back().shotFrame = shotFrame;
                Judge(s);
            }
            return Choose(s);
        }

        // The player's output ended on the last press: the press quits the game.
        void Quit()
        {
            if (!m_Waiting)
                return;
            m_Waiting = false;
            Press& press = m_Walk.presses.back();
            press.to = kQuit;
            press.changed = true;
            press.shotFrame = -2;
            m_Walk.edges[press.from][press.button].insert(kQuit);
            m_Walk.latest[press.from][press.button] = kQuit;
            m_Walk.trace.push_back("  the game quit");
        }

        bool finished = false;
        std::string stuckAt;

    private:
        void Judge(const Screen& after)
        {
            Press& press = m_Walk.presses.back();
            const std::string key = after.Key();
            press.to = key;
            m_Walk.edges[press.from][press.button].insert(key);
            m_Walk.latest[press.from][press.button] = key;
            press.changed = key != m_Before.Key() || after.Buttons() != m_Before.Buttons() || after.settings != m_Before.settings ||
                            after.battle != m_Before.battle || after.look != m_Before.look;
            press.settings = after.settings;
            press.panels = after.panels;
            // A press that changed nothing may have asked for what the screen already showed:
            // judged once the walk is over, against all the presses of that button.
            if (!press.changed && !Inert(press.button, m_Before.settings))
                m_Walk.unexplained.push_back(m_Walk.presses.size() - 1);
            // A battle nothing holds runs: its clock moved since the finger lifted.
            if (after.InBattle() && !after.Held() && (after.timeScale <= 0 || after.time <= m_UpTime))
                m_Walk.Fail("the battle is frozen after the press of " + press.button + " on " + press.from + " (time scale " +
                            std::to_string(after.timeScale) + ", clock " + std::to_string(after.time) + ")");
        }

        std::string Tap(const Screen& s, const std::string& button)
        {
            const Point at = s.buttons.at(button);
            m_Before = s;
            m_UpTime = s.time;
            m_Walk.pressed.insert({s.Context(), button});
            m_Walk.presses.push_back({s.Key(), button, "", -1, false, "", "", s.panels, s.settings});
            m_Walk.trace.push_back(std::to_string(s.frame) + " " + s.Key() + " -> " + button);
            m_Up = true;
            m_Waiting = true;
            char text[64];
            std::snprintf(text, sizeof(text), "down %.0f %.0f", at.x, at.y);
            return text;
        }

        std::string Choose(const Screen& s)
        {
            const std::string key = s.Key();
            if (s.Home())
                m_Walk.homes.insert(key);
            if (s.buttons.empty())
            {
                // A screen without a button: given a while to offer one (a load shows none),
                // then left as it is.
                if (++m_Idle > kSettleMost)
                {
                    m_Walk.buttons[key];
                    m_Walk.contexts[key] = s.Context();
                    stuckAt = key;
                    finished = true;
                }
                return "-";
            }
            m_Idle = 0;
            // A person presses what holds still: the screen and its buttons as they were for
            // a few frames.
            std::string still = key + " " + s.Buttons();
            for (const auto& b : s.buttons)
                still += " " + std::to_string(int(b.second.x)) + "," + std::to_string(int(b.second.y));
            if (still != m_Still)
            {
                m_Still = still;
                m_StillFrames = 0;
            }
            if (++m_StillFrames < 6)
                return "-";
            for (const auto& b : s.buttons)
                m_Walk.buttons[key].insert(b.first);
            m_Walk.contexts[key] = s.Context();
            for (const std::string question : kQuestionPanels)
            {
                if (PanelSet(s.panels).count(question) == 0)
                    continue;
                for (const auto& b : s.buttons)
                    if (b.first.compare(0, question.size() + 1, question + "/") != 0)
                        m_Walk.Fail("the question " + question + " leaves " + b.first + " pressable under it on " + key);
            }
            // The buttons the walk meets here first (an opened dialog's or end screen's own),
            // then those the last press brought, then the rest; among them those that stayed
            // on their screen when pressed elsewhere, then the ones not pressed yet, then those
            // that left theirs (a dialog's close).
            std::string next;
            int best = 99;
            std::vector<std::pair<std::string, Point>> order(s.buttons.begin(), s.buttons.end());
            if (m_Backwards)
                std::reverse(order.begin(), order.end());
            for (const auto& b : order)
            {
                if (m_Walk.pressed.count({s.Context(), b.first}) != 0)
                    continue;
                const int met = m_Walk.metAt.count(b.first) == 0 || m_Walk.metAt.at(b.first) == key ? 0 : m_Before.buttons.count(b.first) == 0 ? 3 : 6;
                const int rank = met + Leaves(b.first);
                if (rank < best)
                    best = rank, next = b.first;
            }
            for (const auto& b : s.buttons)
                m_Walk.metAt.emplace(b.first, key);
            if (!next.empty())
            {
                m_MovesSinceNew = 0;
                return Tap(s, next);
            }
            // Everything here is pressed: on towards the nearest screen with a button left; a
            // screen not known yet, by a press not tried from it. A way that keeps leading
            // round (the same press from the same screen again and again, or many moves with
            // no new press) is given up: the run ends and the next starts afresh.
            if (++m_Moves < 30 && ++m_MovesSinceNew <= kMovesWithoutNews)
            {
                const auto fresh = [this, &key](const std::string& button) { return m_MovesMade[{key, button}] < kSameMoves; };
                const auto move = [this, &s, &key](const std::string& button) {
                    ++m_MovesMade[{key, button}];
                    return Tap(s, button);
                };
                // By where each press led last, else by anywhere it led once.
                auto unpressed = [this](const std::string& k) { return m_Walk.Unpressed(k); };
                for (bool lastOnly : {true, false})
                {
                    const std::vector<std::string> way = m_Walk.Way(key, unpressed, 12, lastOnly);
                    if (!way.empty() && s.buttons.count(way.front()) != 0 && fresh(way.front()))
                        return move(way.front());
                }
                const auto known = m_Walk.edges.find(key);
                for (const auto& b : s.buttons)
                    if (known == m_Walk.edges.end() || known->second.count(b.first) == 0)
                        return move(b.first);
            }
            stuckAt = key;
            finished = true;
            return "-";
        }

        // 0 when the button's presses so far kept their screen's panels, 2 when one left them, 1
        // when it was not pressed yet.
        int Leaves(const std::string& button) const
        {
            // The slot screen's back quits the game: pressed once the rest is walked.
            if (button == kQuitButton)
                return 2;
            int rank = 1;
            for (const Press& p : m_Walk.presses)
                if (p.button == button && !p.to.empty())
                {
                    if (p.to == kQuit || PanelSet(p.fromPanels) != PanelSet(p.panels))
                        return 2;
                    rank = 0;
                }
            return rank;
        }

        Walk& m_Walk;
        const bool m_Backwards;
        Screen m_Before;
        float m_UpTime = 0;
        bool m_Up = false, m_Waiting = false;
        int m_UpFrame = -1, m_Idle = 0, m_Moves = 0, m_MovesSinceNew = 0, m_StillFrames = 0;
        std::string m_Still;
        // How often the run made each press to go on towards another screen, by screen and
        // button.
        std::map<std::pair<std::string, std::string>, int> m_MovesMade;
    };

    class ScreenWalkerRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            // The battles play without the tutorial's steps, which hold the waves and the buttons.
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/ScreenWalkerProbe.cs", towers_test::kScreenWalkerProbe}}),
                                   {R"({"name": "Screen Walker Probe", "components": [{"script": "ScreenWalkerProbe"}]})"}, "Scenes/Menu.scene");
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

        // One run of the walker from its entry, with the walk's knowledge so far.
        static void Run(Walk& walk, const EnvironmentChanges& entry, int maxFrames)
        {
            const std::string home = "walk" + walk.Size() + "-" + std::to_string(++walk.runs);
            const std::string homePath = s_Copy->folder->Path() + "/" + home;
            towers_test::fs::create_directories(homePath);
            const std::vector<std::string> arguments = {VIREO_HEADLESS_PLAYER, "run", s_Copy->bundle, "--frames", std::to_string(maxFrames),
                                                        "--touch-stdin", "1", "--settle-loads", "1", "--random-seed", "1",
                                                        "--fixed-step", "0.0333333333", "--render", "1", "--draw-shots-only", "1",
                                                        "--screen-size", std::to_string(walk.width), std::to_string(walk.height)};
            EnvironmentChanges changes = {{"SDL_AUDIODRIVER", "dummy"}, {"WALKER_OPEN", "1"}, {"WALKER_SETTLE", kSettleText},
                                          {"WALKER_SETTLE_MOST", kSettleMostText}, {"WALKER_TUTORIAL", "1"}};
            changes.insert(changes.end(), entry.begin(), entry.end());
            for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                changes.push_back({name, homePath.c_str()});
            towers_test::PipedPlayer player(arguments, changes, homePath + "/stderr.txt");
            if (!player.Started())
            {
                walk.Fail("the player did not start");
                return;
            }
            const size_t firstPress = walk.presses.size();
            bool outcome = false;
            for (const auto& change : entry)
                outcome = outcome || change.first == "WALKER_OUTCOME";
            Walker walker(walk, outcome);
            std::string line, state;
            int shot = -1, frames = 0;
            while (player.ReadLine(line, 60))
            {
                if (line.compare(0, 6, "probe ") == 0)
                {
                    state = line;
                    if (s_Trace)
                        walk.trace.push_back(line.substr(0, 700));
                    if (line.find(" rects [") != std::string::npos)
                        walk.layouts.push_back(LaidOut(walk, line));
                }
                else if (line.compare(0, 10, "walk-shot ") == 0)
                    shot = std::atoi(line.c_str() + 10);
                else if (line.compare(0, 11, "touch-wait ") == 0)
                {
                    ++walk.frames;
                    ++frames;
                    const std::string touches = state.empty() ? "-" : walker.Decide(Parse(state), shot);
                    shot = -1;
                    player.Write(walker.finished ? "end" : touches);
                }
            }
            if (!walker.finished && frames < maxFrames)
                walker.Quit();
            if (frames >= maxFrames)
                walk.trace.push_back("the run's frames ran out");
            const int status = player.Finish();
            if (status != 0)
                walk.Fail("the player ended with status " + std::to_string(status) + " in run " + home + "; last state: " + state.substr(0, 400));
            // Each press's screenshot: a screen of one flat colour is a blank one.
            const std::string documents = towers_test::Documents(*s_Copy, home);
            for (size_t i = firstPress; i < walk.presses.size(); ++i)
            {
                const Press& press = walk.presses[i];
                if (press.shotFrame == -2)
                    continue;
                if (press.shotFrame < 0)
                {
                    walk.Fail("no screenshot after the press of " + press.button + " on " + press.from);
                    continue;
                }
                const std::string file = documents + "/walk" + std::to_string(press.shotFrame) + ".png";
                vireo_test::ScreenshotImage image;
                if (!vireo_test::ReadPNG(file, image))
                {
                    walk.Fail("no screenshot after the press of " + press.button + " on " + press.from);
                    continue;
                }
                const double flat = FlatShare(image);
                walk.trace.push_back("shot " + std::to_string(i) + " " + press.button + " flat " + std::to_string(flat));
                if (flat > kBlankShare)
                    walk.Fail("a blank screen after the press of " + press.button + " on " + press.from + ": " +
                              std::to_string(int(flat * 100)) + "% of its pixels are one colour, showing " + press.to);
                if (const char* to = std::getenv("SCREEN_WALKER_SHOTS_TO"))
                {
                    std::string name = walk.Size() + "-" + std::to_string(i) + "-" + press.button.substr(press.button.rfind('/') + 1) + ".png";
                    towers_test::fs::copy_file(file, std::string(to) + "/" + name, towers_test::fs::copy_options::overwrite_existing);
                }
            }
            if (!walker.stuckAt.empty())
                walk.trace.push_back("stopped on " + walker.stuckAt);
        }

        // Where a settled screen's state line says its things are drawn.
        static towers_test::LaidOutScreen LaidOut(const Walk& walk, const std::string& line)
        {
            towers_test::LaidOutScreen s;
            s.screen = Parse(line).Key();
            s.width = walk.width;
            s.height = walk.height;
            s.hudPixels = std::strtod(Field(line, "hudpx").c_str(), nullptr);
            s.controls = towers_test::ReadRects(Bracket(line, "rects"));
            s.hud = towers_test::ReadRects(Bracket(line, "hud"));
            s.tutorial = towers_test::ReadTutorial(Bracket(line, "tutorial"));
            return s;
        }

        // The share of the pixels inside the screen's edges (a tenth of it on each side, where a
        // vignette or frame may lie) that are of their commonest colour, to 16 levels a
        // channel: 1 for a blank screen.
        static double FlatShare(const vireo_test::ScreenshotImage& image)
        {
            if (image.width < 10 || image.height < 10)
                return 1;
            std::vector<int> counts(4096, 0);
            int sampled = 0;
            for (int y = image.height / 10; y < image.height - image.height / 10; y += 2)
                for (int x = image.width / 10; x < image.width - image.width / 10; x += 2, ++sampled)
                {
                    const unsigned char* p = image.At(x, y);
                    ++counts[size_t((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4))];
                }
            return double(*std::max_element(counts.begin(), counts.end())) / double(sampled);
        }

        // The whole walk of one size: from the title, then the two outcomes of a level; a run
        // that stops early leaves the rest to a run from the title again.
        static void WalkSize(Walk& walk)
        {
            Run(walk, {}, 9000);
            Run(walk, {{"WALKER_START", "1"}, {"WALKER_OUTCOME", "defeat"}}, 3000);
            Run(walk, {{"WALKER_START", "1"}, {"WALKER_OUTCOME", "victory"}}, 3000);
            for (int again = 0; again < 6; ++again)
            {
                const size_t before = walk.pressed.size();
                bool left = false;
                for (const auto& screen : walk.buttons)
                    left = left || walk.Unpressed(screen.first);
                if (!left)
                    break;
                Run(walk, {}, 6000);
                if (walk.pressed.size() == before)
                    break;
            }
            // A walk that pressed none of a running battle's controls (its ways from the title
            // led elsewhere) plays a level from its start.
            if (!walk.Missed("running").empty())
                Run(walk, {{"WALKER_START", "1"}}, 3000);
            // An end screen whose buttons were not all pressed comes once more.
            for (const char* outcome : {"defeat", "victory"})
            {
                const std::string screen = std::string(outcome) == "defeat" ? "Defeat/" : "Victory/";
                bool left = false;
                for (const std::string& m : walk.Missed())
                    left = left || m.compare(0, screen.size(), screen) == 0;
                if (left)
                    Run(walk, {{"WALKER_START", "1"}, {"WALKER_OUTCOME", outcome}}, 3000);
            }
            const std::vector<std::string> missed = walk.Missed();
            if (!missed.empty())
            {
                std::string names;
                for (const std::string& m : missed)
                    names += (names.empty() ? "" : ", ") + m;
                walk.Fail("the walk did not reach and press " + names);
            }
            // A press that changed nothing asked for what was showing when the same button
            // opened those panels (and made those settings, if it changes any) another time.
            for (size_t i : walk.unexplained)
            {
                const Press& press = walk.presses[i];
                bool asked = false;
                for (const Press& other : walk.presses)
                    asked = asked || (&other != &press && other.button == press.button && other.changed && Within(other.panels, press.fromPanels) &&
                                      (other.settings == other.fromSettings || other.settings == press.fromSettings));
                if (!asked)
                    walk.Fail("the press of " + press.button + " on " + press.from + " changed nothing the screen shows");
            }
            for (const auto& screen : walk.buttons)
                for (const std::string& b : screen.second)
                    if (walk.pressed.count({walk.contexts.at(screen.first), b}) == 0)
                        walk.trace.push_back("left unpressed: " + b + " on " + screen.first);
            // From every screen reached and walked (each of its buttons pressed from it), a few
            // presses lead back to the menu or a battle.
            for (const auto& screen : walk.buttons)
                if (walk.homes.count(screen.first) == 0 && walk.Walked(screen.first))
                {
                    std::vector<std::string> way =
                        walk.Way(screen.first, [&walk](const std::string& k) { return walk.homes.count(k) != 0; }, kFewPresses);
                    if (!way.empty())
                        continue;
                    bool leaves = false;
                    for (const auto& out : walk.edges[screen.first])
                        for (const std::string& to : out.second)
                            leaves = leaves || to != screen.first;
                    std::string into = "(none: where the run began)";
                    for (const Press& p : walk.presses)
                        if (p.to == screen.first && p.from != screen.first)
                        {
                            into = p.button + " on " + p.from;
                            break;
                        }
                    walk.Fail(std::string(leaves ? "a dead end: no way back to the menu or the battle within " + std::to_string(kFewPresses) + " presses"
                                                 : "a dead end: no press leads on") +
                              " from " + screen.first + ", reached by the press of " + into);
                }
        }

        static ProjectCopy* s_Copy;
        static bool s_Trace;
    };
    ProjectCopy* ScreenWalkerRun::s_Copy = nullptr;
    // SCREEN_WALKER_TRACE=2: every state line goes into the printed trace too.
    bool ScreenWalkerRun::s_Trace = std::getenv("SCREEN_WALKER_TRACE") != nullptr && std::getenv("SCREEN_WALKER_TRACE")[0] == '2';

    // A mob's card opened from its notice on a level loaded from the menu, at the battle's own
    // speed and at double speed, at each size: once it has slid in, its close button is live
    // where the probe sees it (nothing lies over it), the battle is held; a tap there closes
    // it and the battle runs again at the speed it had.
    TEST_F(ScreenWalkerRun, TheMobCardClosesByItsOwnButtonAtBothSpeeds)
    {
        const char* const notice = "Tooltips/Notices/MobNotice(Clone)";
        const char* const hide = "Tooltips/Dialogs/MobInfoDialog(Clone)/Hide";
        const char* const kGoOn = "Controls/Continue";
        const int sizes[3][2] = {{480, 320}, {960, 640}, {1024, 768}};
        for (const auto& size : sizes)
            for (const char* speed : {"normal", "fast"})
            {
                const std::string run = std::to_string(size[0]) + "x" + std::to_string(size[1]) + " " + speed;
                const std::string homePath = s_Copy->folder->Path() + "/card-" + std::to_string(size[0]) + "-" + speed;
                towers_test::fs::create_directories(homePath);
                EnvironmentChanges changes = {{"SDL_AUDIODRIVER", "dummy"}, {"WALKER_OPEN", "1"}, {"WALKER_START", "1"}, {"WALKER_NOTICE", speed}};
                for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                    changes.push_back({name, homePath.c_str()});
                towers_test::PipedPlayer player({VIREO_HEADLESS_PLAYER, "run", s_Copy->bundle, "--frames", "900", "--touch-stdin", "1", "--settle-loads", "1",
                                      "--random-seed", "1", "--fixed-step", "0.0333333333", "--screen-size", std::to_string(size[0]),
                                      std::to_string(size[1])},
                                     changes, homePath + "/stderr.txt");
                ASSERT_TRUE(player.Started()) << run;
                // 0: waiting for the notice (6: the loading screen's way on pressed); 1: the
                // notice pressed; 2: waiting for the card's close button; 3: it is pressed; 5:
                // waiting for the battle to run again; 4: done.
                int step = 0, heldFrames = 0;
                std::string line, state, seen;
                Screen cardUp;
                while (step != 4 && player.ReadLine(line, 60))
                {
                    if (line.compare(0, 6, "probe ") == 0)
                    {
                        state = line;
                        continue;
                    }
                    if (line.compare(0, 11, "touch-wait ") != 0)
                        continue;
                    const Screen s = Parse(state);
                    std::string touch = "-";
                    if (step == 0 && s.buttons.count(kGoOn) != 0)
                    {
                        // The loading screen's way on, first.
                        const Point at = s.buttons.at(kGoOn);
                        touch = "down " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y));
                        step = 6;
                    }
                    else if (step == 6)
                        touch = "up", step = 0;
                    else if (step == 0 && s.buttons.count(notice) != 0)
                    {
                        const Point at = s.buttons.at(notice);
                        touch = "down " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y));
                        step = 1;
                    }
                    else if (step == 1)
                        touch = "up", step = 2;
                    else if (step == 2 && s.Held() && s.buttons.count(hide) != 0)
                    {
                        cardUp = s;
                        const Point at = s.buttons.at(hide);
                        touch = "down " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y));
                        step = 3;
                        seen = state.substr(0, 600);
                    }
                    else if (step == 2 && ++heldFrames > 90)
                    {
                        ADD_FAILURE() << run << ": the card's close button is not live 90 frames after its notice was tapped: " << state.substr(0, 900);
                        break;
                    }
                    else if (step == 3)
                    {
                        touch = "up";
                        step = 5;
                    }
                    else if (step == 5 && !s.Held() && s.panels.find("MobInfoDialog") == std::string::npos)
                    {
                        EXPECT_FLOAT_EQ(std::string(speed) == "fast" ? 2.0f : 1.0f, s.timeScale) << run << ": " << state.substr(0, 600);
                        step = 4;
                    }
                    else if (step == 5 && ++heldFrames > 200)
                    {
                        ADD_FAILURE() << run << ": the card did not close after the tap on its close button; before: " << seen << "\nnow: " << state.substr(0, 600);
                        break;
                    }
                    player.Write(step == 4 ? "end" : touch);
                }
                if (step != 4)
                {
                    const std::string err = ReadFile(homePath + "/stderr.txt");
                    ADD_FAILURE() << run << ": last state " << state.substr(0, 600) << "\n" << err.substr(0, 3000);
                }
                EXPECT_NE(std::string::npos, cardUp.panels.find("MobInfoDialog")) << run << ": " << seen;
                player.Finish();
            }
    }

    // The sizes walked: SCREEN_WALKER_SIZES's pairs, or the three devices and the two screens
    // the interface once failed on, the largest (the slowest walk) first.
    std::vector<std::pair<int, int>> WalkedSizes()
    {
        std::vector<std::pair<int, int>> sizes;
        if (const char* text = std::getenv("SCREEN_WALKER_SIZES"))
        {
            std::istringstream words(text);
            for (int w = 0, h = 0; words >> w >> h;)
                sizes.push_back({w, h});
        }
        if (sizes.empty())
            sizes = {{2048, 1536}, {480, 320}, {960, 640}, {1024, 768}, {800, 600}};
        return sizes;
    }

    // The most sizes walked at once (each walk plays one player at a time).
    const int kWalksAtOnce = 4;

    TEST_F(ScreenWalkerRun, EveryButtonOfEveryScreenLeadsOnAtEachSize)
    {
        const std::vector<std::pair<int, int>> sizes = WalkedSizes();
        std::vector<Walk> walks(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            walks[i].width = sizes[i].first;
            walks[i].height = sizes[i].second;
        }
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < std::min<int>(kWalksAtOnce, int(walks.size())); ++t)
            threads.emplace_back([&walks, &next]() {
                for (size_t i = next++; i < walks.size(); i = next++)
                    WalkSize(walks[i]);
            });
        for (std::thread& t : threads)
            t.join();
        std::vector<std::pair<std::string, towers_test::TutorialScales>> scales;
        for (const Walk& walk : walks)
        {
            std::string log;
            for (const std::string& t : walk.trace)
                log += "  " + t + "\n";
            if (std::getenv("SCREEN_WALKER_TRACE") != nullptr)
                std::printf("%s: %zu presses, %zu screens, %d runs, %d frames, %zu screens measured\n%s", walk.Size().c_str(), walk.presses.size(),
                            walk.buttons.size(), walk.runs, walk.frames, walk.layouts.size(), log.c_str());
            // The walk reached the screens between the title and the battles' ends.
            EXPECT_GE(walk.buttons.size(), 8u) << walk.Size() << " reached too few screens:\n" << log;
            for (const std::string& failure : std::set<std::string>(walk.failures.begin(), walk.failures.end()))
                ADD_FAILURE() << failure;
            // The layout of every settled screen, each fault once.
            std::set<std::string> faulted;
            towers_test::TutorialScales seen;
            // Each group's fewest and most units from its edges, for the trace.
            std::map<std::string, std::pair<double, double>> gaps;
            for (const towers_test::LaidOutScreen& screen : walk.layouts)
            {
                for (const auto& [key, text] : towers_test::LayoutFaults(screen))
                    if (faulted.insert(key).second)
                        ADD_FAILURE() << "layout: " << text;
                towers_test::AddTutorialScales(screen, seen);
                for (const towers_test::GroupPlace& place : towers_test::GroupPlaces(screen))
                    for (const auto& [side, across] : {std::make_pair(place.group->horizontal, true), std::make_pair(place.group->vertical, false)})
                        if (side != 0)
                        {
                            const std::string name = std::string(place.group->name) + (across ? (side < 0 ? " left" : " right") : (side < 0 ? " bottom" : " top"));
                            const double gap = place.Gap(side, across);
                            auto found = gaps.emplace(name, std::make_pair(gap, gap)).first;
                            found->second = {std::min(found->second.first, gap), std::max(found->second.second, gap)};
                        }
            }
            if (std::getenv("SCREEN_WALKER_TRACE") != nullptr)
            {
                for (const auto& [name, range] : gaps)
                    std::printf("%s: %s %.1f to %.1f HUD units\n", walk.Size().c_str(), name.c_str(), range.first, range.second);
                for (const auto& [kind, values] : seen)
                    for (double value : values)
                        std::printf("%s: the tutorial's %s at %.4f of the HUD's scale\n", walk.Size().c_str(), kind.c_str(), value);
            }
            scales.push_back({walk.Size(), seen});
        }
        // The tutorial's panels against the HUD, at the design's own size when it is walked.
        std::string reference = scales.front().first;
        for (const auto& size : scales)
            if (size.first == "960x640")
                reference = size.first;
        for (const std::string& fault : towers_test::TutorialScaleFaults(scales, reference, {"TutorialDialogPanel", "TutorialHintPanel"}))
            ADD_FAILURE() << "layout: " << fault;
    }
}
