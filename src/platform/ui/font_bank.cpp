#include "platform/ui/font_bank.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/ui/builtin_face.h"
#include "platform/ui/font_check.h"

namespace qs {

namespace {

constexpr long kStaleFrames = 600;  // a size not drawn for this many frames is dropped at the next bake
constexpr long kBakeEvery = 15;     // frames between bakes: a window being resized bakes now and then
constexpr int kMaxSizes = 24;       // sizes per face; more are drawn from the nearest baked one
constexpr int kLargest = 256;       // pixels; larger text is drawn scaled up from this size
constexpr int kOverlayPixels = 16;
// Sizes baked before the first frame: the usual text sizes at the reference.
constexpr int kStartSizes[] = {18, 24, 26, 32, 40};

constexpr std::size_t kMaxFontBytes = 32u << 20;

// The file's bytes; empty when it is missing, unreadable or larger than any font.
std::vector<unsigned char> ReadFile(const std::filesystem::path& path, bool* exists) {
    std::error_code ec;
    *exists = std::filesystem::exists(path, ec);
    if (!*exists) {
        return {};
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFontBytes) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first usable copy of `file` in `folders`, checked whole; the built-in face when none will do. One
// log line when a file was passed over or none was found.
std::vector<unsigned char> FindFace(const std::vector<std::filesystem::path>& folders,
                                    const std::string& file, bool bold, bool* fromFile) {
    std::string passedOver;
    for (const auto& folder : folders) {
        const std::filesystem::path path = folder / file;
        bool exists = false;
        std::vector<unsigned char> bytes = ReadFile(path, &exists);
        if (!exists) {
            continue;
        }
        std::string why;
        if (bytes.empty()) {
            why = "it cannot be read";
        } else if (CheckTrueTypeFace(bytes, &why)) {
            if (!passedOver.empty()) {
                DebugLog("Fonts: " + passedOver + "; using " + path.string());
            }
            *fromFile = true;
            return bytes;
        }
        passedOver +=
            (passedOver.empty() ? "" : ", ") + path.string() + " is not a usable TrueType font (" + why + ")";
    }
    *fromFile = false;
    DebugLog("Fonts: " + (passedOver.empty() ? "no " + file + " found" : passedOver) +
             " (install fonts-dejavu-core); the game's built-in face stands in");
    return BuiltInFace(bold);
}

}  // namespace

int FontBank::Quantise(float pixels) {
    if (!std::isfinite(pixels) || pixels < 6.0f) {
        return 6;
    }
    const int p = static_cast<int>(std::lround(std::min(pixels, static_cast<float>(kLargest))));
    if (p <= 48) {
        return p;
    }
    if (p <= 96) {
        return (p + 1) / 2 * 2;
    }
    return (p + 2) / 4 * 4;
}

void FontBank::Load(const std::filesystem::path& assetsDir) {
    LoadFrom({assetsDir / "fonts", "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF"});
}

void FontBank::LoadFrom(const std::vector<std::filesystem::path>& folders) {
    m_faces[0] = FindFace(folders, "DejaVuSans.ttf", false, &m_fromFile[0]);
    m_faces[1] = FindFace(folders, "DejaVuSans-Bold.ttf", true, &m_fromFile[1]);
    for (int face = 0; face < 2; ++face) {
        for (int size : kStartSizes) {
            m_wanted[face].insert(size);
        }
    }
}

ImFont* FontBank::Get(bool bold, float pixels, long frame) {
    const int face = bold ? 1 : 0;
    const int size = Quantise(pixels);
    m_lastUsed[face][size] = frame;
    auto& baked = m_baked[face];
    if (auto it = baked.find(size); it != baked.end()) {
        return it->second;
    }
    if (baked.size() + m_wanted[face].size() < static_cast<std::size_t>(kMaxSizes)) {
        m_wanted[face].insert(size);
    }
    if (baked.empty()) {
        return m_overlay;
    }
    // The nearest baked size stands in until the next bake.
    auto above = baked.lower_bound(size);
    if (above == baked.end()) {
        return std::prev(above)->second;
    }
    if (above == baked.begin()) {
        return above->second;
    }
    auto below = std::prev(above);
    return (size - below->first) <= (above->first - size) ? below->second : above->second;
}

bool FontBank::Bake(ImFontAtlas& atlas, long frame) {
    if (m_everBaked && ((m_wanted[0].empty() && m_wanted[1].empty()) || frame - m_lastBake < kBakeEvery)) {
        return false;
    }
    m_lastBake = frame;
    std::set<int> sizes[2];
    for (int face = 0; face < 2; ++face) {
        sizes[face] = m_wanted[face];
        for (const auto& [size, font] : m_baked[face]) {
            auto used = m_lastUsed[face].find(size);
            const bool fresh =
                used == m_lastUsed[face].end() ? frame < kStaleFrames : frame - used->second < kStaleFrames;
            if (fresh) {
                sizes[face].insert(size);
            }
        }
        m_wanted[face].clear();
        m_baked[face].clear();
    }
    atlas.Clear();
    // Every size reads the bank's own copy of its face: told that it owns the data, the atlas takes no
    // copy of the file for each size (about 0.7 MB each); told right after that it does not, it never
    // frees the bank's copy.
    const auto addFace = [&atlas](std::vector<unsigned char>& bytes, float pixels, const ImFontConfig& cfg) {
        ImFontConfig shared = cfg;
        shared.FontDataOwnedByAtlas = true;
        ImFont* font =
            atlas.AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()), pixels, &shared);
        atlas.ConfigData.back().FontDataOwnedByAtlas = false;
        return font;
    };
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    const auto addAll = [&] {
        m_overlay = addFace(m_faces[0], kOverlayPixels, config);
        for (int face = 0; face < 2; ++face) {
            for (int size : sizes[face]) {
                m_baked[face][size] = addFace(m_faces[face], static_cast<float>(size), config);
            }
        }
    };
    addAll();
    if (!atlas.Build()) {
        // Checked faces always build; should one not, the built-in faces do, rather than no atlas at all.
        DebugLog(
            "Fonts: the font atlas could not be built from the fonts found; the game's built-in face "
            "stands in");
        atlas.Clear();
        for (int face = 0; face < 2; ++face) {
            m_faces[face] = BuiltInFace(face == 1);
            m_fromFile[face] = false;
            m_baked[face].clear();
        }
        addAll();
        atlas.Build();
    }
    m_everBaked = true;
    return true;
}

std::vector<int> FontBank::BakedSizes(bool bold) const {
    std::vector<int> out;
    for (const auto& [size, font] : m_baked[bold ? 1 : 0]) {
        out.push_back(size);
    }
    return out;
}

}  // namespace qs
