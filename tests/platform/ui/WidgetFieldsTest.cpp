/*
 * Exercises the lookup of widget references inside a component, which works through the
 * component's own VisitFields. Two panels declare fields of mixed types and names, the tests fill
 * some of them, and the results are compared as lists of names, as single entries found by name,
 * or as a walk over slots. A field counts as a widget either by the type it holds or by the start
 * of its name, and the second panel has fields on which these two rules disagree. The last test
 * registers a further component type as a widget and sees the same panel's listing change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/WidgetFields.h"

namespace tw {
namespace {

// A component type that is never registered as a widget kind, so the typed rule must leave its
// references out even when they have a target.
class Stranger : public ComponentT<Stranger> {};

// A panel the way the game writes them.
class GiftPanel : public ComponentT<GiftPanel> {
public:
    // Plain values are visited along with the references, and the listing has to pass over them:
    // looking up "count" finds nothing.
    int count = 3;
    std::string title;
    Ref<Button> button_close;
    // Visited as a list, so it contributes one entry for each element, empty elements included,
    // and no entry under its bare name.
    std::vector<Ref<Button>> button_choice;
    Ref<Text> text_coin;
    Ref<Image> image_icon;
    Ref<Slider> slider_volume;
    Ref<InputField> input_coupon;
    Ref<GameObject> wrapper_more;
    Ref<CanvasGroup> group_menu;
    Ref<Animator> animator_menu;
    Ref<Graphic> graphic_any;     // typed loosely: classified by its target
    Ref<Component> animator;      // the same, for an animation controller
    Ref<Stranger> stranger;       // not a widget at all

    // The order of these calls is the order of the listing. The tests compare whole lists and use
    // fixed positions, so moving a line here changes what they must expect.
    void VisitFields(FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("title", title);
        v.Field("button_close", button_close);
        v.List("button_choice", button_choice);
        v.Field("text_coin", text_coin);
        v.Field("image_icon", image_icon);
        v.Field("slider_volume", slider_volume);
        v.Field("input_coupon", input_coupon);
        v.Field("wrapper_more", wrapper_more);
        v.Field("group_menu", group_menu);
        v.Field("animator_menu", animator_menu);
        v.Field("graphic_any", graphic_any);
        v.Field("animator", animator);
        v.Field("stranger", stranger);
    }
};

// Joins each entry to "name:kind", so that one vector comparison checks names, kinds and order
// together.
std::vector<std::string> Names(const std::vector<WidgetField>& fields) {
    std::vector<std::string> out;
    for (const WidgetField& f : fields) out.push_back(f.name + ":" + std::string(WidgetKindName(f.kind)));
    return out;
}

TEST(WidgetFieldsTest, ListsWidgetReferencesByNameWithListElementsIndexed) {
    App app;
    GameObject* root = app.CreateObject("GiftPanel");
    auto* panel = root->AddComponent<GiftPanel>();
    for (int i = 0; i < 3; ++i)
        panel->button_choice.emplace_back(app.CreateObject("choice", root)->AddComponent<Button>());
    panel->button_choice[1] = nullptr;  // an empty slot is still a slot

    // Loosely typed references with nothing behind them have no kind yet.
    EXPECT_EQ(Names(ListWidgetFields(*panel)),
              (std::vector<std::string>{"button_close:button", "button_choice[0]:button", "button_choice[1]:button",
                                        "button_choice[2]:button", "text_coin:text", "image_icon:image",
                                        "slider_volume:slider", "input_coupon:inputField", "wrapper_more:gameObject",
                                        "group_menu:canvasGroup", "animator_menu:animator"}));

    // With a target behind them the loosely typed references get a kind from that target: the
    // Graphic turns out to be a text, the Component an animator.
    panel->graphic_any = root->AddComponent<Text>();
    panel->animator = app.CreateObject("anim", root)->AddComponent<Animator>();
    panel->stranger = root->AddComponent<Stranger>();
    const std::vector<WidgetField> fields = ListWidgetFields(*panel);
    const std::vector<std::string> names = Names(fields);
    // Position 11 follows from one close button, three choices and the seven single fields from
    // text_coin to animator_menu.
    EXPECT_EQ(names[11], "graphic_any:text");
    EXPECT_EQ(names[12], "animator:animator");
    // Eleven entries from before plus the two loose references. The stranger has a target by now
    // as well and still adds nothing.
    EXPECT_EQ(names.size(), 13u);
}

TEST(WidgetFieldsTest, EntriesLeadToTheTargetAndItsObject) {
    App app;
    GameObject* root = app.CreateObject("GiftPanel");
    auto* panel = root->AddComponent<GiftPanel>();
    GameObject* second = app.CreateObject("choice 2", root);
    // Slot 0 stays empty on purpose, to tell an empty slot from an index past the end further
    // down.
    panel->button_choice = {nullptr, second->AddComponent<Button>()};
    panel->wrapper_more = second;

    const std::optional<WidgetField> choice = FindWidgetField(*panel, "button_choice[1]");
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->target(), panel->button_choice[1].Get());
    EXPECT_EQ(choice->object(), second);
    // Here the reference holds a GameObject itself and not a component, so the object is the
    // target.
    EXPECT_EQ(FindWidgetField(*panel, "wrapper_more")->object(), second);
    // An empty slot is found, with no object behind it, while index 2 of this two-element list
    // gives no entry at all.
    EXPECT_EQ(FindWidgetField(*panel, "button_choice[0]")->object(), nullptr);
    EXPECT_FALSE(FindWidgetField(*panel, "button_choice[2]").has_value());
    EXPECT_FALSE(FindWidgetField(*panel, "count").has_value());

    // The entry's reference is the field itself: the runner can follow later changes.
    GameObject* third = app.CreateObject("choice 3", root);
    auto* replacement = third->AddComponent<Button>();
    // Assigning to the element leaves the vector's storage where it is, so the entry taken earlier
    // still refers to this slot. Growing the vector could move its elements away from under such
    // an entry.
    panel->button_choice[1] = replacement;
    EXPECT_EQ(choice->target(), replacement);
}

// A panel whose names start alike, to catch a lookup that takes a prefix for the name.
class ShelfPanel : public ComponentT<ShelfPanel> {
public:
    Ref<Button> button_buy;
    Ref<Button> button_buy_all;
    std::vector<Ref<Button>> button_row;
    std::vector<Ref<Button>> button_rows;
    Ref<Stranger> stranger_note;  // a kind prefix, but not a widget type
    Ref<Button> _buttonCache;     // a private cache: no kind prefix
    Ref<Component> animator;      // a widget type, but no kind prefix
    void VisitFields(FieldVisitor& v) override {
        v.Field("button_buy", button_buy);
        v.Field("button_buy_all", button_buy_all);
        v.List("button_row", button_row);
        v.List("button_rows", button_rows);
        v.Field("stranger_note", stranger_note);
        v.Field("_buttonCache", _buttonCache);
        v.Field("animator", animator);
    }
};

// One name to look up and what it must lead to under each of the two rules. Objects are told apart
// by their names, so the expected values are object names and not field names.
struct LookupCase {
    const char* name;
    const char* typed;  // the object the field holds under each rule; null: no such widget
    const char* named;
};

TEST(WidgetFieldsTest, NamesFindExactlyTheirFieldUnderEitherRule) {
    App app;
    GameObject* root = app.CreateObject("ShelfPanel");
    auto* shelf = root->AddComponent<ShelfPanel>();
    // Puts each button on a child object of its own, since the object's name is what the cases
    // compare.
    auto button = [&](const char* name) { return app.CreateObject(name, root)->AddComponent<Button>(); };
    shelf->button_buy = button("buy");
    shelf->button_buy_all = button("buy all");
    shelf->button_row = {Ref<Button>(button("row 0")), Ref<Button>(button("row 1"))};
    shelf->button_rows = {Ref<Button>(button("rows 0"))};
    shelf->stranger_note = app.CreateObject("note", root)->AddComponent<Stranger>();
    shelf->_buttonCache = button("cache");
    shelf->animator = app.CreateObject("anim", root)->AddComponent<Animator>();

    // Every field of the panel is filled, so a wrong match would show up as the wrong object's
    // name or as a reference where none is expected. The last three rows are those where the rules
    // differ.
    const LookupCase cases[] = {
        {"button_buy", "buy", "buy"},
        {"button_buy_all", "buy all", "buy all"},
        {"button_row[0]", "row 0", "row 0"},
        {"button_row[1]", "row 1", "row 1"},
        {"button_rows[0]", "rows 0", "rows 0"},
        {"button_row[2]", nullptr, nullptr},      // past the end
        {"button_rows[1]", nullptr, nullptr},
        {"button_row", nullptr, nullptr},         // a list is reached by its elements
        {"button_buy[0]", nullptr, nullptr},      // a single field has no elements
        {"button_bu", nullptr, nullptr},          // the start of a name
        {"button_buy_", nullptr, nullptr},
        {"button_row[01]", nullptr, nullptr},     // the index as Name() writes it, nothing else
        {"button_row[+1]", nullptr, nullptr},
        {"button_row[-1]", nullptr, nullptr},
        {"button_row[ 1]", nullptr, nullptr},
        {"button_row[1", nullptr, nullptr},
        {"button_row[1]]", nullptr, nullptr},
        {"button_row[]", nullptr, nullptr},
        {"button_row[99999999999999999999999]", nullptr, nullptr},
        {"button_rows_[0]", nullptr, nullptr},
        {"button_sell", nullptr, nullptr},        // unknown
        {"", nullptr, nullptr},
        {"stranger_note", nullptr, "note"},
        {"_buttonCache", "cache", nullptr},
        {"animator", "anim", nullptr},
    };
    for (const LookupCase& c : cases) {
        for (const WidgetRule rule : {WidgetRule::typed, WidgetRule::named}) {
            const char* expected = rule == WidgetRule::typed ? c.typed : c.named;
            // A null result means that the name leads to no widget. It is not the same as a
            // reference that was found but is empty.
            const RefBase* ref = FindWidgetRef(*shelf, c.name, rule);
            // Steps from the held component to the object that owns it, and gives null if there is
            // no reference or no target. Only components need handling because this panel has no
            // reference to a GameObject.
            const auto* object = [&]() -> const GameObject* {
                if (!ref || !ref->GetObject()) return nullptr;
                if (auto* o = dynamic_cast<const Component*>(ref->GetObject())) return &o->gameObject();
                return nullptr;
            }();
            const std::string rule_name = rule == WidgetRule::typed ? "typed" : "named";
            if (!expected) {
                // Tests the reference and not the object, so that a field found by mistake fails
                // even if it holds nothing.
                EXPECT_EQ(ref, nullptr) << c.name << " " << rule_name;
            } else {
                // Stops the test here on a miss, because the next check reads the object's name.
                ASSERT_NE(object, nullptr) << c.name << " " << rule_name;
                EXPECT_EQ(object->name, expected) << c.name << " " << rule_name;
            }
        }
        // The listing's lookup agrees with the typed rule.
        EXPECT_EQ(FindWidgetField(*shelf, c.name).has_value(), c.typed != nullptr) << c.name;
    }
}

TEST(WidgetFieldsTest, AWalkNamesListElementsByIndexAndCanStopEarly) {
    App app;
    GameObject* root = app.CreateObject("ShelfPanel");
    auto* shelf = root->AddComponent<ShelfPanel>();
    // Gives indices 0 to 10, all with empty slots. The walk must name them all the same.
    shelf->button_row.resize(11);  // two-digit indices

    std::vector<std::string> names;
    ForEachWidgetField(*shelf, WidgetRule::named, [&](const WidgetSlot& slot) { names.push_back(slot.Name()); });
    // Two single buttons, eleven elements of button_row and stranger_note make 14. The empty
    // button_rows adds none, and _buttonCache and animator do not match the named rule.
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names[0], "button_buy");
    EXPECT_EQ(names[2], "button_row[0]");
    EXPECT_EQ(names[12], "button_row[10]");
    EXPECT_EQ(names[13], "stranger_note") << "an empty list gives nothing";
    // Each name the walk produces must be accepted by the lookup, two-digit indices included.
    for (const std::string& name : names) EXPECT_NE(FindWidgetRef(*shelf, name, WidgetRule::named), nullptr) << name;

    int visited = 0;
    // This visitor returns a bool, whereas the one above returns nothing and so sees every slot.
    // Here the walk passes the two single buttons and ends at button_row[0], the third visit,
    // because slot.field is the list's name without the index.
    ForEachWidgetField(*shelf, WidgetRule::named, [&](const WidgetSlot& slot) {
        ++visited;
        return slot.field != "button_row";
    });
    EXPECT_EQ(visited, 3) << "a visit returning false ends the walk, inside a list too";
}

// Unknown as a widget until the test below registers it.
class Dial : public ComponentT<Dial> {};
class DialPanel : public ComponentT<DialPanel> {
public:
    Ref<Dial> dial_speed;
    void VisitFields(FieldVisitor& v) override { v.Field("dial_speed", dial_speed); }
};

TEST(WidgetFieldsTest, OtherLayersCanTeachNewWidgetKinds) {
    App app;
    auto* panel = app.CreateObject("DialPanel")->AddComponent<DialPanel>();
    EXPECT_TRUE(ListWidgetFields(*panel).empty());
    // The reference dial_speed is never given a target, so the kind reported afterwards comes from
    // the declared type Dial alone.
    RegisterWidgetKind<Dial>(WidgetKind::animator);
    EXPECT_EQ(Names(ListWidgetFields(*panel)), std::vector<std::string>{"dial_speed:animator"});
}

}  // namespace
}  // namespace tw
