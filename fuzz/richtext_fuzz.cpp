// The rich-text markup of every text widget (<size=40>, <color=#FFC600>, ...).
#include "FuzzSupport.h"
#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tw::fuzz::Text(data, size);
    const auto runs = tw::ParseRichText(text, 40.0f, tw::Color::White());
    std::size_t length = 0;
    for (const auto& run : runs) length += run.text.size();
    if (length > text.size()) std::abort();  // markup never adds characters
    (void)tw::StripRichText(text);
    tw::Color c;
    (void)tw::ParseRichTextColor(text, c);
    return 0;
}
