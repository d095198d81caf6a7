/*
 * Pins down how marked-up label text becomes a list of runs, each with its text, size, colour and
 * line number. A run ends where the style or the line changes, and neighbouring pieces of one
 * style on one line are joined. A tag is honoured only if it can be read and is closed in proper
 * nesting; otherwise its characters stay in the text. The last tests cover the plain-text form and
 * parsing into a list that already holds runs.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tw {

// Lets GoogleTest print runs readably when a comparison fails. It is found by argument-dependent
// lookup in TextRun's namespace, so it has to stay in tw and outside the unnamed namespace below.
void PrintTo(const TextRun& run, std::ostream* os) {
    *os << "{\"" << run.text << "\", size " << run.size << ", rgba(" << run.color.r << ", " << run.color.g
        << ", " << run.color.b << ", " << run.color.a << "), line " << run.line << "}";
}

namespace {

constexpr float kBase = 30;
constexpr Color kWhite = Color::White();

// Fixes the base style at size 30 in white, so a 30 or kWhite in an expected run means that no tag
// is in force there.
std::vector<TextRun> Parse(std::string_view text) { return ParseRichText(text, kBase, kWhite); }

TEST(RichTextTest, PlainTextIsOneRunInTheBaseStyle) {
    EXPECT_EQ(Parse("Ticket 3/5"), (std::vector<TextRun>{{"Ticket 3/5", kBase, kWhite, 0}}));
}

TEST(RichTextTest, EmptyTextHasNoRuns) { EXPECT_TRUE(Parse("").empty()); }

TEST(RichTextTest, PlayButtonLabel) {
    const Color gold = Color::FromBytes(0xFF, 0xC6, 0x00);
    EXPECT_EQ(Parse("Play\n<color=#FFC600><size=40>USE 1 Ticket</size></color>"),
              (std::vector<TextRun>{{"Play", kBase, kWhite, 0}, {"USE 1 Ticket", 40, gold, 1}}));
}

TEST(RichTextTest, NestedTagsRestoreTheOuterStyleWhenClosed) {
    const Color red = Color::FromBytes(255, 0, 0);
    // A closing tag goes back to the enclosing style and not to the base: "e" is 50 again after
    // the 10 ends, and "f" keeps 50 after the red ends.
    EXPECT_EQ(Parse("a<size=50>b<color=red>c<size=10>d</size>e</color>f</size>g"),
              (std::vector<TextRun>{{"a", kBase, kWhite, 0},
                                    {"b", 50, kWhite, 0},
                                    {"c", 50, red, 0},
                                    {"d", 10, red, 0},
                                    {"e", 50, red, 0},
                                    {"f", 50, kWhite, 0},
                                    {"g", kBase, kWhite, 0}}));
}

TEST(RichTextTest, SameTagNestedInItself) {
    // The first </size> closes the inner 20, so "c" returns to 10.
    EXPECT_EQ(Parse("<size=10>a<size=20>b</size>c</size>"),
              (std::vector<TextRun>{{"a", 10, kWhite, 0}, {"b", 20, kWhite, 0}, {"c", 10, kWhite, 0}}));
}

TEST(RichTextTest, NeighbouringTextOfOneStyleIsMerged) {
    EXPECT_EQ(Parse("<size=50>TOP</size><size=50> 12</size>"), (std::vector<TextRun>{{"TOP 12", 50, kWhite, 0}}));
}

TEST(RichTextTest, ColourValues) {
    struct Case {
        const char* value;
        Color expected;
    };
    // Six digits give an opaque colour, and eight carry alpha in the last two. Hex digits and
    // names are accepted in either case. Note that "green" is the half-bright 128, while "lime" is
    // the full 255.
    const Case cases[] = {
        {"#FFC600", Color::FromBytes(0xFF, 0xC6, 0x00)},
        {"#ffc600", Color::FromBytes(0xFF, 0xC6, 0x00)},
        {"#00FF0080", Color::FromBytes(0, 255, 0, 0x80)},
        {"#12345600", Color::FromBytes(0x12, 0x34, 0x56, 0)},
        {"red", Color::FromBytes(255, 0, 0)},
        {"White", Color::FromBytes(255, 255, 255)},
        {"black", Color::FromBytes(0, 0, 0)},
        {"yellow", Color::FromBytes(255, 255, 0)},
        {"aqua", Color::FromBytes(0, 255, 255)},
        {"cyan", Color::FromBytes(0, 255, 255)},
        {"fuchsia", Color::FromBytes(255, 0, 255)},
        {"grey", Color::FromBytes(128, 128, 128)},
        {"gray", Color::FromBytes(128, 128, 128)},
        {"green", Color::FromBytes(0, 128, 0)},
        {"lime", Color::FromBytes(0, 255, 0)},
        {"orange", Color::FromBytes(255, 165, 0)},
        {"lightblue", Color::FromBytes(0xAD, 0xD8, 0xE6)},
        {"darkblue", Color::FromBytes(0, 0, 0xA0)},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<color=") + c.value + ">x</color>";
        EXPECT_EQ(Parse(text), (std::vector<TextRun>{{"x", kBase, c.expected, 0}})) << c.value;
    }
}

TEST(RichTextTest, FractionalSizes) {
    // 12.5 has an exact float value, so the exact comparison of runs is dependable here.
    EXPECT_EQ(Parse("<size=12.5>x</size>"), (std::vector<TextRun>{{"x", 12.5f, kWhite, 0}}));
}

// Tags the markup does not know, or cannot read, stay in the text as typed.
TEST(RichTextTest, MalformedTagsAreLiteral) {
    // Each text must come back whole as one run, which includes a closing tag whose opening tag
    // was refused. Forms such as 1e3 and nan, which C number parsing accepts, are refused as
    // sizes. "<<size=40>" and "<size=4>>" hold a readable tag, but it is never closed, so it stays
    // text as well.
    const char* cases[] = {
        "<size=>x</size>",     "<size=abc>x</size>",    "<size=-4>x</size>",       "<size=1e3>x</size>",
        "<size=nan>x</size>",  "<color=#FFF>x</color>", "<color=#GGGGGG>x</color>", "<color=pink>x</color>",
        "<color>x</color>",    "<b>x</b>",              "<size=40 x",              "a < b > c",
        "<<size=40>",          "<>",                    "<size=4>>",               "<color=#FFC600FF0>x</color>",
    };
    for (const char* text : cases) {
        EXPECT_EQ(Parse(text), (std::vector<TextRun>{{text, kBase, kWhite, 0}})) << text;
    }
}

TEST(RichTextTest, ATagCannotSpanALineBreak) {
    EXPECT_EQ(Parse("<size\n=40>x</size>"),
              (std::vector<TextRun>{{"<size", kBase, kWhite, 0}, {"=40>x</size>", kBase, kWhite, 1}}));
}

TEST(RichTextTest, AStrayBracketBeforeAGoodTagLeavesTheTagWorking) {
    EXPECT_EQ(Parse("1 < 2 <size=50>big</size>"),
              (std::vector<TextRun>{{"1 < 2 ", kBase, kWhite, 0}, {"big", 50, kWhite, 0}}));
}

TEST(RichTextTest, UnmatchedClosingTagIsLiteral) {
    EXPECT_EQ(Parse("a</size>b</color>"), (std::vector<TextRun>{{"a</size>b</color>", kBase, kWhite, 0}}));
    // The first </size> uses up the only open tag. The second is plain text in the base style, and
    // so a run of its own.
    EXPECT_EQ(Parse("<size=10>a</size></size>"),
              (std::vector<TextRun>{{"a", 10, kWhite, 0}, {"</size>", kBase, kWhite, 0}}));
}

TEST(RichTextTest, UnclosedOpeningTagIsLiteral) {
    // Whether an opening tag counts depends on text that comes after it, so the parser cannot
    // apply the size on reading the tag alone.
    EXPECT_EQ(Parse("<size=50>+12"), (std::vector<TextRun>{{"<size=50>+12", kBase, kWhite, 0}}));
}

TEST(RichTextTest, ATagLeftOpenInsideAPairIsLiteral) {
    const Color red = Color::FromBytes(255, 0, 0);
    // </color> closes the red over the unclosed <size=5>. That tag becomes text in the surrounding
    // style, so "a<size=5>b" is one red run of size 30 and not 5.
    EXPECT_EQ(Parse("<color=red>a<size=5>b</color>c"),
              (std::vector<TextRun>{{"a<size=5>b", kBase, red, 0}, {"c", kBase, kWhite, 0}}));
    // Crossed pairs: </color> closes the colour, which leaves <size=4> open and </size> unmatched.
    EXPECT_EQ(Parse("<color=red><size=4>x</color></size>"),
              (std::vector<TextRun>{{"<size=4>x", kBase, red, 0}, {"</size>", kBase, kWhite, 0}}));
}

TEST(RichTextTest, LineBreaksStartNewLinesAndKeepTheStyle) {
    const Color red = Color::FromBytes(255, 0, 0);
    EXPECT_EQ(Parse("Gacha Box\n<color=red>(5 Coin\nTo Go)</color>"),
              (std::vector<TextRun>{{"Gacha Box", kBase, kWhite, 0}, {"(5 Coin", kBase, red, 1}, {"To Go)", kBase, red, 2}}));
}

TEST(RichTextTest, EmptyLinesGetAnEmptyRunInTheCurrentStyle) {
    EXPECT_EQ(Parse("a\n<size=50>\n</size>"),
              (std::vector<TextRun>{{"a", kBase, kWhite, 0}, {"", 50, kWhite, 1}, {"", kBase, kWhite, 2}}));
    // One break makes two lines, both with an empty run, whereas an empty text gives no runs.
    EXPECT_EQ(Parse("\n"), (std::vector<TextRun>{{"", kBase, kWhite, 0}, {"", kBase, kWhite, 1}}));
}

TEST(RichTextTest, CarriageReturnNewlineIsOneBreak) {
    EXPECT_EQ(Parse("a\r\nb"), (std::vector<TextRun>{{"a", kBase, kWhite, 0}, {"b", kBase, kWhite, 1}}));
}

TEST(StripRichTextTest, RemovesHonouredTagsOnly) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // Line breaks survive stripping, and so do the tags that parsing would leave as text: the
    // unknown <b> and the unclosed <size=50>.
    const Case cases[] = {
        {"Play\n<color=#FFC600><size=40>USE 1 Ticket</size></color>", "Play\nUSE 1 Ticket"},
        {"<size=50>TOP</size> <size=70>12</size>", "TOP 12"},
        {"<color=white>Top Score 3</color>", "Top Score 3"},
        {"<b>bold</b> <size=50>+3", "<b>bold</b> <size=50>+3"},
        {"a\n\nb", "a\n\nb"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StripRichText(c.text), c.plain) << c.text;
}

// A label parsed again writes over its old runs: whatever it held before, the list ends as a
// fresh parse of the new text (no run of the old text left over, none missing).
TEST(RichTextTest, ParsingIntoAUsedListGivesWhatAFreshParseGives) {
    // The texts give between zero and three runs, so the 49 ordered pairs cover lists that grow,
    // shrink, empty out and keep their length. "12" and "13" differ only in their characters.
    const char* texts[] = {"12", "<color=red>a</color>b\n<size=20>c</size>", "", "one\ntwo\nthree",
                           "<b>x", "13", "line\n\nafter a gap"};
    // Declared outside both loops, so the list also carries over what earlier pairs left in it.
    std::vector<TextRun> reused;
    for (const char* before : texts)
        for (const char* after : texts) {
            ParseRichText(before, 10.0f, Color::White(), reused);
            ParseRichText(after, 10.0f, Color::White(), reused);
            EXPECT_EQ(reused, ParseRichText(after, 10.0f, Color::White())) << before << " then " << after;
        }
}

}  // namespace
}  // namespace tw
