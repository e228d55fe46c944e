#include "platform/ui/text_fit.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ui/font_bank.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

// Splits text into lines no wider than wrapWidth at `pixels` (explicit newlines kept). *brokeWord tells
// whether a word too wide for a line of its own had to be cut.
std::vector<TextLine> LayOut(const ImFont& font, float pixels, const std::string& text, float wrapWidth,
                             float* widest, bool* brokeWord) {
    std::vector<TextLine> lines;
    *widest = 0.0f;
    *brokeWord = false;
    const float fontScale = pixels / font.FontSize;
    const char* s = text.data();
    const char* const end = s + text.size();
    while (s <= end) {
        const char* paragraphEnd = std::find(s, end, '\n');
        const char* p = s;
        do {
            const char* wrap = paragraphEnd;
            if (wrapWidth > 0.0f) {
                wrap = font.CalcWordWrapPositionA(fontScale, p, paragraphEnd, wrapWidth);
                if (wrap <= p) {
                    wrap = p + 1;
                    while (wrap < paragraphEnd && (static_cast<unsigned char>(*wrap) & 0xC0) == 0x80) {
                        ++wrap;  // a whole UTF-8 character
                    }
                }
            }
            if (wrap < paragraphEnd && wrap > p && wrap[-1] != ' ' && *wrap != ' ') {
                *brokeWord = true;
            }
            const char* lineEnd = wrap;
            while (lineEnd > p && lineEnd[-1] == ' ') {
                --lineEnd;
            }
            const float w = font.CalcTextSizeA(pixels, FLT_MAX, 0.0f, p, lineEnd).x;
            lines.push_back(TextLine{p, lineEnd, w});
            *widest = std::max(*widest, w);
            p = wrap;
            while (p < paragraphEnd && *p == ' ') {
                ++p;
            }
        } while (p < paragraphEnd);
        s = paragraphEnd + 1;
    }
    return lines;
}

}  // namespace

FittedText FitText(const ImFont& font, float pixels, const std::string& text, float boxWidth, float boxHeight,
                   float minShrink) {
    const float wrapWidth = boxWidth * 0.96f;
    const float smallest = pixels * minShrink;
    float widest = 0.0f;
    bool brokeWord = false;
    FittedText fitted;
    fitted.lines = LayOut(font, pixels, text, wrapWidth, &widest, &brokeWord);
    // Too big for its rectangle, or a word cut in two: a little smaller at a time, down to the least size
    // allowed.
    while (pixels * 0.92f >= smallest &&
           (brokeWord || widest > wrapWidth + 0.5f ||
            static_cast<float>(fitted.lines.size()) * pixels > boxHeight + 0.5f)) {
        pixels *= 0.92f;
        fitted.lines = LayOut(font, pixels, text, wrapWidth, &widest, &brokeWord);
    }
    fitted.pixels = pixels;
    return fitted;
}

bool DrawsBold(const GameObject& object) {
    const auto* text = object.GetComponent<Text>();
    const GameObject* up = object.parent();
    return (text != nullptr && text->fontSize >= 30.0f) || object.GetComponent<Button>() != nullptr ||
           (up != nullptr && up->GetComponent<Button>() != nullptr);
}

TextMeasure::TextMeasure(const std::filesystem::path& assetsDir)
    : m_fonts(std::make_unique<FontBank>()), m_atlas(std::make_unique<ImFontAtlas>()) {
    m_fonts->Load(assetsDir);
}

TextMeasure::~TextMeasure() = default;

float TextMeasure::DrawnPixels(bool bold, float pixels, const std::string& text, float boxWidth,
                               float boxHeight, float minShrink) {
    if (text.empty() || !(pixels >= 1.0f)) {
        return 0.0f;
    }
    ImFont* font = m_fonts->Get(bold, pixels, m_frame);
    if (font == nullptr || static_cast<int>(std::lround(font->FontSize)) != FontBank::Quantise(pixels)) {
        // Baked now at the size asked for (and every size asked for before), as the painter's next bake
        // would.
        m_frame += 15;
        m_fonts->Bake(*m_atlas, m_frame);
        font = m_fonts->Get(bold, pixels, m_frame);
    }
    if (font == nullptr) {
        return 0.0f;
    }
    return FitText(*font, pixels, text, boxWidth, boxHeight, minShrink).pixels;
}

}  // namespace qs
