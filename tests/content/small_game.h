// A small game to make slips in, for the content check's tests: a menu whose
// hint hides when a timer runs out, a level with a player, a gun, bullets and
// an enemy, and a win scene. Its tables are vectors, so that a case can add
// a rule, a template or a scene; tables() lays them out as a content.
#pragma once

#include "content_check.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

inline Template makeTemplate(const std::string& name, uint8_t collides, float x, float y,
                             int32_t sprite, uint8_t initial) {
    Template t{};
    name.copy(t.name, sizeof t.name - 1);
    t.collides = collides;
    t.x = x;
    t.y = y;
    t.sprite = sprite;
    t.initial = initial;
    return t;
}

struct SmallGame {
    std::vector<const char*> when = {
        /*  0 */ "mouse clicked on Start",
        /*  1 */ "scene started",
        /*  2 */ "scene started",
        /*  3 */ "timer tip fires",
        /*  4 */ "key down w",
        /*  5 */ "mouse clicked",
        /*  6 */ "every frame",
        /*  7 */ "actor created",
        /*  8 */ "every frame",
        /*  9 */ "collision with Enemy",
        /* 10 */ "collision with Bullet",
        /* 11 */ "every frame",
        /* 12 */ "scene started",
        /* 13 */ "variable enemiesLeft == 0",
        /* 14 */ "mouse clicked",
        /* 15 */ "scene update",
        /* 16 */ "key down s",
    };
    std::vector<const char*> then = {
        /*  0 */ "go to scene Level",
        /*  1 */ "show text Hint at 90 110 1 CLICK TO PLAY",
        /*  2 */ "start timer tip 3000",
        /*  3 */ "hide text Hint",
        /*  4 */ "move actor self by 0 -4",
        /*  5 */ "create actor Bullet at Gun",
        /*  6 */ "move actor self to actor Player",
        /*  7 */ "rotate actor self to mouse",
        /*  8 */ "step actor self 6",
        /*  9 */ "remove self",
        /* 10 */ "set variable enemiesLeft to enemiesLeft - 1",
        /* 11 */ "step actor self 1",
        /* 12 */ "show text Left at 8 4 1 LEFT: $enemiesLeft",
        /* 13 */ "go to scene Win",
        /* 14 */ "reset scene Level",
        /* 15 */ "set text Left to LEFT: $enemiesLeft",
        /* 16 */ "move actor self by 0 4",
    };
    std::vector<uint8_t> enabled = std::vector<uint8_t>(when.size(), 1);

    // The lists, by the name of the template or scene they belong to.
    std::vector<int32_t> start = {0}, player = {4, 5, 16}, gun = {6}, bullet = {7, 8, 9},
                         enemy = {10, 11}, menu = {1, 2, 3}, level = {12, 13, 15}, win = {14};

    std::vector<Template> menuTemplates = {makeTemplate("Start", 1, 120, 150, SPRITE_BUTTON, 1)};
    std::vector<Template> levelTemplates = {
        makeTemplate("Player", 1, 160, 120, SPRITE_PLAYER, 1),
        makeTemplate("Gun", 0, 160, 120, SPRITE_GUN, 1),
        makeTemplate("Bullet", 1, 160, 120, SPRITE_BULLET, 0),
        makeTemplate("Enemy", 1, 160, 24, SPRITE_ENEMY, 1),
    };
    std::vector<SceneContent> scenes = {
        {"Menu", nullptr, 0, nullptr, 0, {}},
        {"Level", nullptr, 0, "enemiesLeft", 1, {}},
        {"Win", nullptr, 0, nullptr, 0, {}},
    };
    std::vector<Deliberate> deliberate;
    // Lists of scenes and templates a case adds: scene, template (-1 for the
    // scene's own) and the list.
    struct ExtraList {
        size_t scene;
        int32_t templateIndex;
        std::vector<int32_t> rules;
    };
    std::deque<ExtraList> extraLists;
    std::deque<std::vector<Template>> extraTemplates;
    std::deque<std::string> texts; // phrases and names made by a case

    SmallGame() = default;
    SmallGame(const SmallGame&) = delete;

    const char* keep(std::string text) { return texts.emplace_back(std::move(text)).c_str(); }

    // A new rule at the end of the tables, in `list`; its number.
    int32_t addRule(std::vector<int32_t>& list, std::string condition, std::string action) {
        when.push_back(keep(std::move(condition)));
        then.push_back(keep(std::move(action)));
        enabled.push_back(1);
        list.push_back(int32_t(when.size() - 1));
        return int32_t(when.size() - 1);
    }

    Template& levelTemplate(const char* name) {
        for (Template& t : levelTemplates)
            if (std::string(t.name) == name) return t;
        throw std::runtime_error(name);
    }

    // A scene of its own templates and rules, at the end of the scenes.
    std::vector<int32_t>& addScene(const char* name, std::vector<Template> templates = {}) {
        std::vector<Template>& kept = extraTemplates.emplace_back(std::move(templates));
        scenes.push_back({name, kept.data(), int32_t(kept.size()), nullptr, 0, {}});
        return extraLists.emplace_back(ExtraList{scenes.size() - 1, -1, {}}).rules;
    }

    // The list of template `index` of the scene added last.
    std::vector<int32_t>& addTemplateList(int32_t index) {
        return extraLists.emplace_back(ExtraList{scenes.size() - 1, index, {}}).rules;
    }

    ContentTables tables() {
        static auto listOf = [](const std::vector<int32_t>& rules) {
            return RuleList{rules.data(), int32_t(rules.size())};
        };
        std::vector<int32_t>* levelLists[] = {&player, &gun, &bullet, &enemy};
        menuTemplates[0].actions = listOf(start);
        for (size_t i = 0; i < levelTemplates.size() && i < std::size(levelLists); i++)
            levelTemplates[i].actions = listOf(*levelLists[i]);
        scenes[0].templates = menuTemplates.data();
        scenes[0].templateCount = int32_t(menuTemplates.size());
        scenes[1].templates = levelTemplates.data();
        scenes[1].templateCount = int32_t(levelTemplates.size());
        scenes[0].actions = listOf(menu);
        scenes[1].actions = listOf(level);
        scenes[2].actions = listOf(win);
        for (const ExtraList& extra : extraLists) {
            if (extra.templateIndex < 0) {
                scenes[extra.scene].actions = listOf(extra.rules);
                continue;
            }
            for (std::vector<Template>& kept : extraTemplates)
                if (kept.data() == scenes[extra.scene].templates)
                    kept[size_t(extra.templateIndex)].actions = listOf(extra.rules);
        }
        return {scenes, when, then, enabled, IMAGES, deliberate};
    }
};
