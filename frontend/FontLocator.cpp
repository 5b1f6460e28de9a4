/*
 * Asks fontconfig for the installed font nearest to a style and accepts it only if it has the
 * letters the interface needs. FindFontFace builds a query, has fontconfig complete and match it,
 * then checks the match's letters before copying out its family and path. A failed step yields no
 * face, which leaves the fallback to the caller.
 */
#include "frontend/FontLocator.h"

#include <fontconfig/fontconfig.h>
#include <memory>

namespace frontend {

namespace {

// Letters every language of the localisation table needs: Latin and Cyrillic.
constexpr FcChar32 RequiredLetters[] = {U'A', U'z', U'é', U'ã', U'Ж', U'я'};

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

bool CoversRequiredLetters(FcPattern* font) {
    FcCharSet* letters = nullptr;
    // The set stays owned by the font's pattern, so it must not be freed here.
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &letters) != FcResultMatch) {
        return false;
    }
    for (FcChar32 letter : RequiredLetters) {
        if (!FcCharSetHasChar(letters, letter)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> StringOf(FcPattern* font, const char* property) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, property, 0, &value) != FcResultMatch || value == nullptr) {
        return std::nullopt;
    }
    // Copied because the characters belong to the pattern, which FindFontFace frees before it
    // returns.
    return std::string(reinterpret_cast<const char*>(value));
}

}  // namespace

std::optional<FontFace> FindFontFace(const std::string& style) {
    // The preferred family first; fontconfig substitutes the nearest installed sans face.
    const std::string query = "DejaVu Sans,sans-serif:lang=ru:" + style;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return std::nullopt;
    }
    std::optional<FontFace> face;
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str())));
    if (pattern != nullptr && FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) {
        // Both substitutions must precede the match, which expects a completed pattern.
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        Pattern match(FcFontMatch(config, pattern.get(), &result));
        // A match is the nearest face, not an exact one, so a Latin-only font can come back; it
        // fails at U'Ж'.
        if (match != nullptr && result == FcResultMatch && CoversRequiredLetters(match.get())) {
            auto family = StringOf(match.get(), FC_FAMILY);
            auto file = StringOf(match.get(), FC_FILE);
            if (family && file) {
                face = FontFace{*family, *file};
            }
        }
    }
    // Reached whether or not a face was found; the face holds its own copies of the strings.
    FcConfigDestroy(config);
    return face;
}

}  // namespace frontend
