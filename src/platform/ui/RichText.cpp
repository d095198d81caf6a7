/*
 * Turns text with size and color tags into runs of equally styled text, each with its line number.
 * Tokenize cuts the input into text, line breaks and well-formed tags, MatchTags decides which
 * tags count, and ParseRichText then walks the tokens with a stack of styles and hands the pieces
 * to RunBuilder. Tags that are malformed or unpaired are never dropped: their characters come out
 * as ordinary text. Tokens are views into the input, so it has to stay unchanged until the parse
 * is done.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tw {

namespace {

enum class TagKind { size, color };

// One piece of the input. MatchTags sets matched on both tags of a pair; size and color carry a
// value only on an opening tag of that kind.
struct Token {
    enum Type { text, lineBreak, open, close } type = text;
    std::string_view source;  // the characters it came from, shown when a tag is not honoured
    TagKind kind = TagKind::size;
    float size = 0;
    Color color;
    bool matched = false;
};

// Folds ASCII letters only, so tag and color names compare the same under every locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads two characters unchecked, so the caller must pass exactly two; ParseRichTextColor does so
// by accepting only 6 or 8 digits.
std::optional<std::uint8_t> HexByte(std::string_view two) {
    const int hi = HexDigit(two[0]);
    const int lo = HexDigit(two[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    return static_cast<std::uint8_t>(hi * 16 + lo);
}

struct NamedColor {
    std::string_view name;
    std::uint8_t r, g, b;
};

constexpr std::array<NamedColor, 23> kNamedColors{{
    {"black", 0x00, 0x00, 0x00},     {"blue", 0x00, 0x00, 0xff},    {"green", 0x00, 0x80, 0x00},
    {"red", 0xff, 0x00, 0x00},       {"white", 0xff, 0xff, 0xff},   {"yellow", 0xff, 0xff, 0x00},
    {"cyan", 0x00, 0xff, 0xff},      {"aqua", 0x00, 0xff, 0xff},    {"magenta", 0xff, 0x00, 0xff},
    {"fuchsia", 0xff, 0x00, 0xff},   {"grey", 0x80, 0x80, 0x80},    {"gray", 0x80, 0x80, 0x80},
    {"orange", 0xff, 0xa5, 0x00},    {"purple", 0x80, 0x00, 0x80},  {"brown", 0xa5, 0x2a, 0x2a},
    {"lime", 0x00, 0xff, 0x00},      {"navy", 0x00, 0x00, 0x80},    {"teal", 0x00, 0x80, 0x80},
    {"olive", 0x80, 0x80, 0x00},     {"maroon", 0x80, 0x00, 0x00},  {"silver", 0xc0, 0xc0, 0xc0},
    {"lightblue", 0xad, 0xd8, 0xe6}, {"darkblue", 0x00, 0x00, 0xa0},
}};

std::optional<float> ParseSize(std::string_view value) {
    // Plain decimals only: no sign, exponent, inf or nan.
    if (value.empty() || value[0] < '0' || value[0] > '9') return std::nullopt;
    for (char c : value) {
        if (!(c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    }
    float size = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The end check catches what the character check lets through: in 1.2.3 the number stops at
    // the second dot, leaving characters over, and the tag is refused.
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(size)) return std::nullopt;
    return size;
}

// Reads the tag that starts at text[0] == '<'. Returns its token, or nothing when the
// characters do not form a known, well-formed tag.
std::optional<Token> ReadTag(std::string_view text) {
    // A second '<' or a line break ends the search without a tag. In "<b <size=20>" the first '<'
    // therefore becomes text, and the size tag after it is still recognised.
    const std::size_t end = text.find_first_of(">\n<", 1);
    if (end == std::string_view::npos || text[end] != '>') return std::nullopt;
    const std::string_view body = text.substr(1, end - 1);
    Token token;
    token.source = text.substr(0, end + 1);
    if (EqualsIgnoreCase(body, "/size") || EqualsIgnoreCase(body, "/color")) {
        token.type = Token::close;
        // Only the two names tested above get here, and "/size" is the one with five characters.
        token.kind = body.size() == 5 ? TagKind::size : TagKind::color;
        return token;
    }
    const std::size_t eq = body.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view name = body.substr(0, eq);
    const std::string_view value = body.substr(eq + 1);
    token.type = Token::open;
    if (EqualsIgnoreCase(name, "size")) {
        const auto size = ParseSize(value);
        if (!size) return std::nullopt;
        token.kind = TagKind::size;
        token.size = *size;
        return token;
    }
    if (EqualsIgnoreCase(name, "color")) {
        token.kind = TagKind::color;
        if (!ParseRichTextColor(value, token.color)) return std::nullopt;
        return token;
    }
    return std::nullopt;
}

void Tokenize(std::string_view text, std::vector<Token>& tokens) {
    tokens.clear();
    auto addText = [&tokens](std::string_view piece) {
        // A '<' that starts no tag begins a new piece, so "a<b" arrives as "a" and "<b". Joining
        // works by lengthening the view, which is valid only because the pieces lie next to each
        // other in the input.
        if (!tokens.empty() && tokens.back().type == Token::text &&
            tokens.back().source.data() + tokens.back().source.size() == piece.data()) {
            tokens.back().source = std::string_view(tokens.back().source.data(),
                                                    tokens.back().source.size() + piece.size());
        } else {
            Token token;
            token.source = piece;
            tokens.push_back(token);
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        // A carriage return followed by a line feed counts as one break; a lone carriage return
        // stays in the text.
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            const std::size_t length = text[i] == '\r' ? 2 : 1;
            Token token;
            token.type = Token::lineBreak;
            token.source = text.substr(i, length);
            tokens.push_back(token);
            i += length;
            continue;
        }
        if (text[i] == '<') {
            if (auto tag = ReadTag(text.substr(i))) {
                i += tag->source.size();
                tokens.push_back(*tag);
                continue;
            }
        }
        // Searching from i + 1 takes in the current character whatever it is, so a '<' or carriage
        // return that was refused above cannot stall the loop.
        const std::size_t next = text.find_first_of("<\r\n", i + 1);
        const std::size_t stop = next == std::string_view::npos ? text.size() : next;
        addText(text.substr(i, stop - i));
        i = stop;
    }
}

// Pairs each closing tag with the innermost open tag of its kind. Tags opened inside that
// pair and still open then stay unmatched, like tags never closed and closing tags with
// nothing to close; unmatched tags are shown as text.
void MatchTags(std::vector<Token>& tokens, std::vector<std::size_t>& open) {
    open.clear();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (token.type == Token::open) {
            open.push_back(i);
            continue;
        }
        if (token.type != Token::close) continue;
        // With size opened, then color opened, then size closed, the size pair matches and the
        // resize drops the color tag from the stack, so a later color close finds nothing. Matched
        // pairs therefore always nest, which the style stack in ParseRichText relies on. A close
        // with no opener leaves the stack as it was.
        for (std::size_t depth = open.size(); depth > 0; --depth) {
            Token& opener = tokens[open[depth - 1]];
            if (opener.kind == token.kind) {
                opener.matched = true;
                token.matched = true;
                open.resize(depth - 1);
                break;
            }
        }
    }
}

struct Style {
    float size;
    Color color;
};

// Writes over the runs already in the list (their strings keep their storage), so a label
// whose text changes every frame parses without heap calls once it has been this long.
class RunBuilder {
public:
    explicit RunBuilder(std::vector<TextRun>& runs) : runs_(runs) {}

    void Add(std::string_view text, const Style& style) {
        // lineHasRun_ implies at least one run has been written, so count_ - 1 is a valid index.
        if (!text.empty() && lineHasRun_ && Same(runs_[count_ - 1], style)) {
            runs_[count_ - 1].text += text;
            return;
        }
        // An empty run is stored only as the first on its line, where it keeps the size and color
        // of a line that would otherwise have no run.
        if (text.empty() && lineHasRun_) return;
        if (count_ < runs_.size()) {
            TextRun& run = runs_[count_];
            run.text.assign(text);
            run.size = style.size;
            run.color = style.color;
            run.line = line_;
        } else {
            runs_.push_back(TextRun{std::string(text), style.size, style.color, line_});
        }
        ++count_;
        lineHasRun_ = true;
    }

    void Break(const Style& style) {
        Add({}, style);
        ++line_;
        lineHasRun_ = false;
    }

    // After a break, the last line gets a run even if it is empty, while empty input yields no
    // runs at all. Runs beyond count_ are left over from an earlier, longer text and are removed.
    void Finish(const Style& style) {
        if (line_ > 0) Add({}, style);
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(count_), runs_.end());
    }

private:
    bool Same(const TextRun& run, const Style& style) const {
        return run.line == line_ && run.size == style.size && run.color == style.color;
    }

    std::vector<TextRun>& runs_;
    // Runs written so far in this parse; entries from here on in runs_ still hold old content.
    std::size_t count_ = 0;
    int line_ = 0;
    bool lineHasRun_ = false;
};

}  // namespace

// Writes out only on success, so a failed parse leaves the caller's color as it was.
bool ParseRichTextColor(std::string_view value, Color& out) {
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Alpha starts at 255, so six digits give an opaque color and eight replace it with the
        // last pair.
        std::uint8_t bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < hex.size() / 2; ++i) {
            const auto byte = HexByte(hex.substr(i * 2, 2));
            if (!byte) return false;
            bytes[i] = *byte;
        }
        out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoreCase(value, named.name)) {
            out = Color::FromBytes(named.r, named.g, named.b);
            return true;
        }
    }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, Color baseColor) {
    std::vector<TextRun> runs;
    ParseRichText(text, baseSize, baseColor, runs);
    return runs;
}

// The text must not point into the strings of `into`, since those are overwritten while the tokens
// still refer to the text. The lists are shared by all calls on a thread and are refilled before
// use, so nothing carries over from the previous label.
void ParseRichText(std::string_view text, float baseSize, Color baseColor, std::vector<TextRun>& into) {
    // The parse's own lists, kept from one label to the next.
    thread_local std::vector<Token> tokens;
    thread_local std::vector<std::size_t> open;
    thread_local std::vector<Style> styles;
    Tokenize(text, tokens);
    MatchTags(tokens, open);
    // The base style stays at the bottom of the stack: each matched close pops just what its own
    // opener pushed, so back() is always valid.
    styles.assign(1, Style{baseSize, baseColor});
    RunBuilder runs(into);
    for (const Token& token : tokens) {
        const bool honoured = (token.type == Token::open || token.type == Token::close) && token.matched;
        if (token.type == Token::lineBreak) {
            runs.Break(styles.back());
        } else if (!honoured) {
            runs.Add(token.source, styles.back());
        } else if (token.type == Token::open) {
            // Starts from the enclosing style, so a color tag inside a size tag keeps that size. A
            // size value replaces the current size and does not scale it.
            Style style = styles.back();
            if (token.kind == TagKind::size) style.size = token.size;
            if (token.kind == TagKind::color) style.color = token.color;
            styles.push_back(style);
        } else {
            styles.pop_back();
        }
    }
    runs.Finish(styles.back());
}

// Removes only the tags that would be honoured; unmatched ones stay as written. Size and color
// passed here do not affect the result.
std::string StripRichText(std::string_view text) {
    std::string plain;
    int line = 0;
    for (const TextRun& run : ParseRichText(text, 1, Color::White())) {
        for (; line < run.line; ++line) plain += '\n';
        plain += run.text;
    }
    return plain;
}

}  // namespace tw
