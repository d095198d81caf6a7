// A script names a widget as Class.field, or Class.field[i] for an element of a list, the
// index written as a plain number; anything else names no widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/runner/WidgetAccess.h"

namespace tw {
namespace {

class LampPanel : public ComponentT<LampPanel> {
public:
    Ref<Animator> anim_lamp;
    // VisitFields reports this field just like anim_lamp, and the test fills it with a live lamp.
    // "LampPanel._lampCache" must still find nothing, so being visited is not enough to make a
    // field nameable.
    Ref<Animator> _lampCache;
    void VisitFields(FieldVisitor& v) override {
        v.Field("anim_lamp", anim_lamp);
        v.Field("_lampCache", _lampCache);
    }
};

class LampMenu : public ComponentT<LampMenu> {
public:
    std::vector<Ref<Animator>> anim_lamps;
    // Shares its first letters with anim_lamps, so a lookup has to compare the whole list name:
    // "anim_lamps_spare[0]" is lamp 3, "anim_lamps[0]" is lamp 1, and "anim_lamps_[0]" matches
    // neither list.
    std::vector<Ref<Animator>> anim_lamps_spare;
    void VisitFields(FieldVisitor& v) override {
        v.List("anim_lamps", anim_lamps);
        v.List("anim_lamps_spare", anim_lamps_spare);
    }
};

struct NameCase {
    const char* name;
    int lamp;  // index into the lamps below; -1: names no widget
};

TEST(WidgetAccess, AWidgetIsFoundByItsFieldNameAndListIndex) {
    App app;
    std::vector<Animator*> lamps;
    for (const char* name : {"a", "b", "c", "d"}) lamps.push_back(app.CreateObject(name)->AddComponent<Animator>());
    auto* panel = app.CreateObject("panel")->AddComponent<LampPanel>();
    panel->anim_lamp = lamps[0];
    panel->_lampCache = lamps[3];
    auto* menu = app.CreateObject("menu")->AddComponent<LampMenu>();
    menu->anim_lamps = {Ref<Animator>(lamps[1]), Ref<Animator>(lamps[2])};
    menu->anim_lamps_spare = {Ref<Animator>(lamps[3])};

    // The malformed indices are near misses of valid ones: a lenient number parser would read
    // [01], [+1] and [ 1] as 1 and wrongly return lamp 2. The index [2] is well formed but past
    // the end of a list of two.
    const NameCase cases[] = {
        {"LampPanel.anim_lamp", 0},        {"LampMenu.anim_lamps[0]", 1},     {"LampMenu.anim_lamps[1]", 2},
        {"LampMenu.anim_lamps_spare[0]", 3}, {"LampMenu.anim_lamps[2]", -1},  {"LampMenu.anim_lamps[01]", -1},
        {"LampMenu.anim_lamps[+1]", -1},   {"LampMenu.anim_lamps[-1]", -1},   {"LampMenu.anim_lamps[ 1]", -1},
        {"LampMenu.anim_lamps[1", -1},     {"LampMenu.anim_lamps[1]]", -1},   {"LampMenu.anim_lamps[]", -1},
        {"LampMenu.anim_lamps", -1},       {"LampMenu.anim_lamps_[0]", -1},   {"LampPanel.anim_lamp[0]", -1},
        {"LampPanel.anim_lam", -1},        {"LampPanel._lampCache", -1},      {"LampMenu.anim_lamp", -1},
        {"Lamp.anim_lamp", -1},
    };
    for (const NameCase& c : cases) {
        std::string problem;
        Object* found = ResolveWidget(app, c.name, problem);
        EXPECT_EQ(found, c.lamp < 0 ? nullptr : lamps[static_cast<std::size_t>(c.lamp)]) << c.name;
        // A name with a class and a field that finds nothing is an ordinary miss: null and no
        // problem text. The text is kept for names of the wrong form, as with "anim_lamp" below.
        EXPECT_TRUE(problem.empty()) << c.name;
    }
    std::string problem;
    EXPECT_EQ(ResolveWidget(app, "anim_lamp", problem), nullptr);
    EXPECT_FALSE(problem.empty()) << "a name without its class is a mistake of the script";
}

TEST(WidgetAccess, TheActiveOfTwoHoldersWins) {
    App app;
    Animator* hidden = app.CreateObject("hidden")->AddComponent<Animator>();
    Animator* shown = app.CreateObject("shown")->AddComponent<Animator>();
    GameObject* first = app.CreateObject("first");
    first->AddComponent<LampPanel>()->anim_lamp = hidden;
    // The inactive holder was created before the active one, so picking simply the first holder
    // would return the hidden lamp.
    first->SetActive(false);
    app.CreateObject("second")->AddComponent<LampPanel>()->anim_lamp = shown;
    std::string problem;
    EXPECT_EQ(ResolveWidget(app, "LampPanel.anim_lamp", problem), shown);
    app.CreateObject("third")->AddComponent<LampPanel>()->anim_lamp = hidden;
    EXPECT_EQ(ResolveWidget(app, "LampPanel.anim_lamp", problem), shown) << "the first active one";
}

}  // namespace
}  // namespace tw
