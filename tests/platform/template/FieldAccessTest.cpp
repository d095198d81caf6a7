/*
 * Sets, reads and lists component fields by name, with JSON text as the form in which values go in
 * and come out. The fixture builds a small tree of objects with a Gadget on its root, and Set
 * writes to that Gadget, resolving references from the root. Two tables cover the values: one of
 * inputs that are accepted and read back in a normal form, one of inputs that are refused with a
 * reason. The remaining tests deal with unknown fields, partly bad reference lists, direct access
 * to reference fields and references whose object is destroyed.
 */
#include "platform/template/FieldAccess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/scene/Math.h"
#include "platform/template/FieldJson.h"
#include "platform/template/TestComponents.h"

namespace tw {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;
using test::Gadget;
using test::Marker;

class FieldAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Done before anything else because the reference texts name component types, as in
        // "arm/hand:Marker".
        test::RegisterTestComponents();
        // root ─ arm ─ hand (Marker)
        //      └ leg (Gadget)
        root = app.CreateTemplate("root");
        gadget = root->AddComponent<Gadget>();
        arm = app.CreateObject("arm", root);
        hand = app.CreateObject("hand", arm);
        handMarker = hand->AddComponent<Marker>();
        leg = app.CreateObject("leg", root);
        // A second Gadget on an object without a Marker, for the refusals: "leg:Marker" finds no
        // such component, and "leg:Gadget" finds one of the wrong type for the marker field.
        leg->AddComponent<Gadget>();
    }

    FieldSet Set(std::string_view field, std::string_view text, FieldSetProblem* problem = nullptr) {
        // Paths start at the root, so "." is the root itself and "arm/hand" is the hand. Without
        // the resolver argument a reference text is refused, as a later test shows.
        return SetFieldFromJsonText(*gadget, field, text, problem, TreeResolver(*root));
    }

    App app;
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    GameObject* leg = nullptr;
    Gadget* gadget = nullptr;
    Marker* handMarker = nullptr;
};

TEST_F(FieldAccessTest, NamesAndKindsFollowTheComponentsOwnList) {
    EXPECT_EQ(FieldNames(*gadget), (std::vector<std::string>{"flag", "count", "speed", "label", "size", "offset", "turn",
                                                             "tint", "mode", "words", "target", "marker", "stops",
                                                             "markers"}));
    EXPECT_EQ(FieldKindOf(*gadget, "mode"), FieldKind::enumeration);
    EXPECT_EQ(FieldKindOf(*gadget, "stops"), FieldKind::refList);
    EXPECT_EQ(FieldKindOf(*gadget, "turn"), FieldKind::quat);
    EXPECT_EQ(FieldKindOf(*gadget, "nope"), std::nullopt);
    // An unknown field gives no value at all, which keeps it apart from a reference that is empty
    // and reads as "null".
    EXPECT_EQ(ReadFieldJson(*gadget, "nope"), std::nullopt);
}

struct RoundTrip {
    const char* field;
    const char* input;
    // The normal form, which may differ from the input: -3.0 in a whole-number field reads "-3", 4
    // in a float field reads "4.0", and an angle of -90 comes back as 270.
    const char* readBack;
};

class FieldRoundTripTest : public FieldAccessTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(FieldRoundTripTest, SetValueReadsBackAsJson) {
    const RoundTrip& c = GetParam();
    FieldSetProblem problem;
    // Has to be an assertion that stops the test, or a refused value would go on to compare the
    // field's old content.
    ASSERT_EQ(Set(c.field, c.input, &problem), FieldSet::ok) << problem.message;
    EXPECT_EQ(ReadFieldJson(*gadget, c.field), c.readBack);
}

// Colours always read back as eight upper-case digits: a missing alpha becomes FF, and 0.5 becomes
// 80, as 127.5 rounds up to 128. Enumerations accept a number but read back as the member's name,
// so 1 gives "walk". References read back as the target's own name rather than the path, so
// "arm/hand" gives "hand".
INSTANTIATE_TEST_SUITE_P(
    EveryKind, FieldRoundTripTest,
    ::testing::Values(RoundTrip{"flag", "true", "true"}, RoundTrip{"count", "7", "7"}, RoundTrip{"count", "-3.0", "-3"},
                      RoundTrip{"speed", "2.5", "2.5"}, RoundTrip{"speed", "0.1", "0.1"},
                      RoundTrip{"speed", "4", "4.0"}, RoundTrip{"label", R"("say \"hi\"")", R"("say \"hi\"")"},
                      RoundTrip{"size", "[1, 2.5]", "[1.0,2.5]"}, RoundTrip{"offset", "[1, -2, 0.3]", "[1.0,-2.0,0.3]"},
                      RoundTrip{"turn", "[0, 90, 0]", "[0.0,90.0,0.0]"},
                      RoundTrip{"turn", "[30, 0, 0]", "[30.0,0.0,0.0]"},
                      RoundTrip{"turn", "[0, -90, 0]", "[0.0,270.0,0.0]"},
                      RoundTrip{"tint", R"("#FF8000")", R"("#FF8000FF")"},
                      RoundTrip{"tint", R"("#ff800040")", R"("#FF800040")"},
                      RoundTrip{"tint", "[1, 0, 0, 0.5]", R"("#FF000080")"},
                      RoundTrip{"tint", "[0, 1, 0]", R"("#00FF00FF")"}, RoundTrip{"mode", R"("jump")", R"("jump")"},
                      RoundTrip{"mode", "1", R"("walk")"}, RoundTrip{"words", R"(["a", "b"])", R"(["a","b"])"},
                      RoundTrip{"words", "[]", "[]"}, RoundTrip{"target", R"("arm/hand")", R"("hand")"},
                      RoundTrip{"target", R"(".")", R"("root")"}, RoundTrip{"marker", R"("arm/hand")", R"("hand")"},
                      RoundTrip{"stops", R"(["arm", null, "./arm/hand"])", R"(["arm",null,"hand"])"}));

TEST_F(FieldAccessTest, ValuesLandInTheRealFields) {
    ASSERT_EQ(Set("turn", "[10, 20, 30]"), FieldSet::ok);
    // Compared as an angle within a tolerance, because converting from Euler degrees rounds and
    // two different quaternions can stand for the same rotation.
    EXPECT_LT(AngleBetween(gadget->turn, Euler(10, 20, 30)), 0.01f);
    ASSERT_EQ(Set("tint", R"("#336699CC")"), FieldSet::ok);
    EXPECT_EQ(gadget->tint, Color::FromBytes(0x33, 0x66, 0x99, 0xCC));
    ASSERT_EQ(Set("mode", R"("walk")"), FieldSet::ok);
    EXPECT_EQ(gadget->mode, test::Mode::walk);
    ASSERT_EQ(Set("marker", R"("arm/hand:Marker")"), FieldSet::ok);
    EXPECT_EQ(gadget->marker.Get(), handMarker);
    ASSERT_EQ(Set("markers", R"(["arm/hand", null])"), FieldSet::ok);
    ASSERT_EQ(gadget->markers.size(), 2u);
    EXPECT_EQ(gadget->markers[0].Get(), handMarker);
    // A null element keeps its place as an empty reference, so the list has two entries and not
    // one.
    EXPECT_FALSE(gadget->markers[1]);
}

struct BadValue {
    const char* field;
    const char* input;
    const char* message;  // part of the reported problem
};

class FieldBadValueTest : public FieldAccessTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(FieldBadValueTest, IsRefusedWithAReasonAndLeavesTheFieldAlone) {
    const BadValue& c = GetParam();
    // Taking value() throws if a table row misspells its field, so such a row fails instead of
    // comparing nothing with nothing.
    const std::string before = ReadFieldJson(*gadget, c.field).value();
    FieldSetProblem problem;
    EXPECT_EQ(Set(c.field, c.input, &problem), FieldSet::badValue);
    EXPECT_THAT(problem.message, HasSubstr(c.message));
    EXPECT_EQ(ReadFieldJson(*gadget, c.field), before);
}

// The numbers are chosen at the limits of the field types: 1e12 does not fit a 32-bit integer, and
// 1e39 fits a double but not a float, whose largest value is about 3.4e38. The members of mode run
// from 0 to 2, so both 3 and -1 have none. Some references do resolve and are still refused, such
// as "arm/hand:Marker" for a field that holds an object.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, FieldBadValueTest,
    ::testing::Values(
        BadValue{"flag", "1", "expected true or false, got a number"},
        BadValue{"count", "2.5", "expected a whole number, got 2.5"},
        BadValue{"count", R"("3")", "expected a whole number, got a string"},
        BadValue{"count", "1e12", "out of range"}, BadValue{"speed", R"("fast")", "expected a number, got a string"},
        BadValue{"speed", "1e300", "out of range"}, BadValue{"label", "null", "expected a string, got null"},
        BadValue{"size", "[1]", "expected [x, y], got an array of 1"},
        BadValue{"offset", R"([1, "2", 3])", "expected [x, y, z]"},
        BadValue{"offset", "[1, 1e39, 3]", "number out of range: 1e+39"},
        BadValue{"turn", "[0, 0, 0, 1]", "Euler degrees"}, BadValue{"tint", R"("#12345")", "bad colour \"#12345\""},
        BadValue{"tint", R"("red")", "bad colour"}, BadValue{"tint", "[2, 0, 0]", "from 0 to 1"},
        BadValue{"tint", "5", "expected a colour"},
        BadValue{"mode", R"("run")", "unknown member \"run\" (one of: idle, walk, jump)"},
        BadValue{"mode", "3", "no member with value 3"}, BadValue{"mode", "-1", "no member with value -1"},
        BadValue{"mode", "true", "expected a member name"}, BadValue{"words", R"("a")", "expected an array"},
        BadValue{"words", R"(["a", 1])", "expected a string"}, BadValue{"target", "5", "expected a reference text"},
        BadValue{"target", R"("missing")", "bad reference \"missing\": no object at \"missing\""},
        BadValue{"target", R"("arm/hand:Marker")", "Marker does not fit this field"},
        BadValue{"target", R"("arm:")", "no component type"}, BadValue{"target", R"("")", "empty reference"},
        BadValue{"marker", R"("arm")", "\"arm\" has no component this field can hold"},
        BadValue{"marker", R"("leg:Marker")", "\"leg\" has no Marker"},
        BadValue{"marker", R"("leg:Gadget")", "Gadget does not fit"}, BadValue{"stops", R"("arm")", "expected an array"},
        BadValue{"count", "{oops", "not valid JSON"}));

TEST_F(FieldAccessTest, UnknownFieldIsToldApartFromABadValue) {
    FieldSetProblem problem;
    EXPECT_EQ(Set("nope", "1", &problem), FieldSet::unknownField);
    EXPECT_THAT(problem.message, HasSubstr("unknown field \"nope\" on Gadget"));
    // The field name is judged before the text: broken JSON for an unknown field reports the
    // field, while the same text for "count" is a bad value.
    EXPECT_EQ(Set("nope", "{oops", &problem), FieldSet::unknownField);
}

TEST_F(FieldAccessTest, BadElementOfAReferenceListIsLeftEmptyAndTheRestKept) {
    FieldSetProblem problem;
    // Unlike other bad values, this one does change the field. The elements at 1 and 3 both fail
    // and stay empty, the good ones are stored at their own positions, and the problem names the
    // first failure, [1].
    EXPECT_EQ(Set("stops", R"(["arm", "nowhere", ".", 4])", &problem), FieldSet::badValue);
    EXPECT_EQ(problem.where, "[1]");
    EXPECT_THAT(problem.message, HasSubstr("\"nowhere\""));
    ASSERT_EQ(gadget->stops.size(), 4u);
    EXPECT_EQ(gadget->stops[0].Get(), arm);
    EXPECT_FALSE(gadget->stops[1]);
    EXPECT_EQ(gadget->stops[2].Get(), root);
    EXPECT_FALSE(gadget->stops[3]);
}

TEST_F(FieldAccessTest, ReferencesNeedAResolverAndNullClears) {
    gadget->target = hand;
    FieldSetProblem problem;
    // No resolver is passed, so the text cannot be turned into an object and the old target stays.
    // Null needs no lookup and is accepted without one.
    EXPECT_EQ(SetFieldFromJsonText(*gadget, "target", R"("arm")", &problem), FieldSet::badValue);
    EXPECT_THAT(problem.message, HasSubstr("cannot be set here"));
    EXPECT_EQ(gadget->target.Get(), hand);
    EXPECT_EQ(SetFieldFromJsonText(*gadget, "target", "null"), FieldSet::ok);
    EXPECT_FALSE(gadget->target);
    EXPECT_EQ(ReadFieldJson(*gadget, "target"), "null");
}

TEST_F(FieldAccessTest, FindRefFieldReachesSingleReferencesAndListElements) {
    gadget->stops = {arm, hand};
    // The addresses are compared: the result is the component's own field or list element, not a
    // copy.
    EXPECT_EQ(FindRefField(*gadget, "target"), &gadget->target);
    EXPECT_EQ(FindRefField(*gadget, "stops[1]"), &gadget->stops[1]);
    EXPECT_EQ(FindRefField(*gadget, "stops[1]")->GetObject(), hand);
    // With two stops, index 2 is just past the end. A list needs an index and a single reference
    // must not have one, so "stops" and "target[0]" both miss, as does a field that holds no
    // reference.
    for (const char* miss : {"stops[2]", "stops", "target[0]", "count", "nope", "stops[]", "stops[x]", "[1]"})
        EXPECT_EQ(FindRefField(*gadget, miss), nullptr) << miss;
}

TEST_F(FieldAccessTest, ReferenceListsAreReachableThroughTheirView) {
    gadget->stops = {arm, nullptr};
    // Empty entries are returned as null pointers, so positions match the list. A field that is
    // not a reference list gives no value, which differs from an empty list.
    EXPECT_EQ(RefListTargets(*gadget, "stops"), (std::vector<Object*>{arm, nullptr}));
    EXPECT_EQ(RefListTargets(*gadget, "target"), std::nullopt);
    // The callback works on the real list through its view, so resizing from 2 to 3 shows in the
    // vector afterwards. For a field of another kind the callback must not run at all.
    EXPECT_TRUE(WithRefListField(*gadget, "stops", [](RefListBase& list) { list.Resize(3); }));
    EXPECT_EQ(gadget->stops.size(), 3u);
    EXPECT_FALSE(WithRefListField(*gadget, "count", [](RefListBase&) { FAIL(); }));
}

TEST_F(FieldAccessTest, FieldsJsonDumpsEveryFieldInOrder) {
    gadget->count = 4;
    gadget->mode = test::Mode::jump;
    gadget->marker = handMarker;
    gadget->markers = {handMarker, nullptr};
    gadget->tint = Color::Black();
    const json dump = json::parse(FieldsJson(*gadget));
    ASSERT_TRUE(dump.is_object());
    // The count matches FieldNames, so fields left at their defaults are dumped too; the unset
    // target appears as null.
    EXPECT_EQ(dump.size(), FieldNames(*gadget).size());
    EXPECT_EQ(dump["count"], 4);
    EXPECT_EQ(dump["mode"], "jump");
    EXPECT_EQ(dump["marker"], "hand");
    EXPECT_EQ(dump["markers"], json::parse(R"(["hand", null])"));
    EXPECT_EQ(dump["tint"], "#000000FF");
    EXPECT_EQ(dump["target"], nullptr);
}

TEST_F(FieldAccessTest, ReadingAReferenceToADestroyedObjectGivesNull) {
    GameObject* live = app.CreateObject("live");
    gadget->target = live;
    // Read once while the object lives, so that the null afterwards can only come from its
    // destruction; nobody clears the field in between.
    EXPECT_EQ(ReadFieldJson(*gadget, "target"), R"("live")");
    app.DestroyImmediate(live);
    EXPECT_EQ(ReadFieldJson(*gadget, "target"), "null");
}

}  // namespace
}  // namespace tw
