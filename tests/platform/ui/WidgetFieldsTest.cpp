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

class Stranger : public ComponentT<Stranger> {};

// A panel the way the game writes them.
class GiftPanel : public ComponentT<GiftPanel> {
public:
    int count = 3;
    std::string title;
    Ref<Button> button_close;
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

    panel->graphic_any = root->AddComponent<Text>();
    panel->animator = app.CreateObject("anim", root)->AddComponent<Animator>();
    panel->stranger = root->AddComponent<Stranger>();
    const std::vector<WidgetField> fields = ListWidgetFields(*panel);
    const std::vector<std::string> names = Names(fields);
    EXPECT_EQ(names[11], "graphic_any:text");
    EXPECT_EQ(names[12], "animator:animator");
    EXPECT_EQ(names.size(), 13u);
}

TEST(WidgetFieldsTest, EntriesLeadToTheTargetAndItsObject) {
    App app;
    GameObject* root = app.CreateObject("GiftPanel");
    auto* panel = root->AddComponent<GiftPanel>();
    GameObject* second = app.CreateObject("choice 2", root);
    panel->button_choice = {nullptr, second->AddComponent<Button>()};
    panel->wrapper_more = second;

    const std::optional<WidgetField> choice = FindWidgetField(*panel, "button_choice[1]");
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->target(), panel->button_choice[1].Get());
    EXPECT_EQ(choice->object(), second);
    EXPECT_EQ(FindWidgetField(*panel, "wrapper_more")->object(), second);
    EXPECT_EQ(FindWidgetField(*panel, "button_choice[0]")->object(), nullptr);
    EXPECT_FALSE(FindWidgetField(*panel, "button_choice[2]").has_value());
    EXPECT_FALSE(FindWidgetField(*panel, "count").has_value());

    // The entry's reference is the field itself: the runner can follow later changes.
    GameObject* third = app.CreateObject("choice 3", root);
    auto* replacement = third->AddComponent<Button>();
    panel->button_choice[1] = replacement;
    EXPECT_EQ(choice->target(), replacement);
}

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
    RegisterWidgetKind<Dial>(WidgetKind::animator);
    EXPECT_EQ(Names(ListWidgetFields(*panel)), std::vector<std::string>{"dial_speed:animator"});
}

}  // namespace
}  // namespace tw
