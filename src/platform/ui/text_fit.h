#pragma once
// How a Text is fitted into its rectangle: wrapped at word breaks (explicit newlines kept) and, when it
// is still too wide or too tall, or a word had to be cut, made a little smaller at a time down to the
// least size allowed (WidgetStyle::minTextShrink of the size asked for). The painter draws text so, and
// TextMeasure gives the same sizes without drawing (the driver's `screen`).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace qs {

class FontBank;
class GameObject;

struct TextLine {
    const char* begin;
    const char* end;
    float width;  // pixels at the fitted size
};

struct FittedText {
    float pixels = 0.0f;  // the height the text is drawn at, window pixels
    std::vector<TextLine> lines;
};

// `text` (kept alive by the caller: the lines point into it) asked for at `pixels` in a box of
// `boxWidth` x `boxHeight` window pixels, measured with `font` (any baked size of the face).
FittedText FitText(const ImFont& font, float pixels, const std::string& text, float boxWidth, float boxHeight,
                   float minShrink);

// Whether the painter draws a widget's text in the bold face: titles (30 px and up), buttons and their
// captions.
bool DrawsBold(const GameObject& object);

// The faces the painter uses, for measuring without a window: one per run that asks (the driver), baked
// at the sizes asked for.
class TextMeasure {
public:
    explicit TextMeasure(const std::filesystem::path& assetsDir);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // The height in window pixels that `text` asked for at `pixels` is drawn at in a box of that size.
    float DrawnPixels(bool bold, float pixels, const std::string& text, float boxWidth, float boxHeight,
                      float minShrink);

private:
    std::unique_ptr<FontBank> m_fonts;
    std::unique_ptr<ImFontAtlas> m_atlas;
    long m_frame = 0;
};

}  // namespace qs
