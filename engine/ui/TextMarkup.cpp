/*
 * Turns rich-text markup into styled runs in one pass from left to right. SplitMarkup collects
 * plain text until a tag is accepted, appends it in the style that held before the tag, and lets
 * TagStack track what is open. Append merges neighbours of equal style. EscapeMarkup wraps text in
 * the noparse markers that SplitMarkup honours, and StripMarkup joins the text of the runs, so
 * both rely on the same parser.
 */
#include "engine/ui/TextMarkup.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/ui/Color.h"

namespace engine {

namespace {

constexpr std::string_view NoParseOpen = "<noparse>";
constexpr std::string_view NoParseClose = "</noparse>";

// The attributes a run can have; equality decides whether two neighbouring runs merge. A size of 0
// means that no size tag is open.
struct Style {
    glm::vec4 color;
    bool bold = false;
    bool italic = false;
    float size = 0;
    bool operator==(const Style&) const = default;
};

// The open tags; each kind closes on its own, as the markup nests them.
class TagStack {
public:
    explicit TagStack(const glm::vec4& baseColor) : _base(baseColor) {}

    Style Current() const {
        return {_colors.empty() ? _base : _colors.back(), _bold > 0, _italic > 0,
                _sizes.empty() ? 0 : _sizes.back()};
    }
    // Applies one tag body (between '<' and '>'); false when it is not a tag of ours.
    bool Apply(std::string_view tag) {
        // Names match exactly, so an upper-case B or a trailing space makes the tag unknown. State
        // changes only on success, which lets the caller leave a refused tag in the text.
        if (tag == "b") {
            ++_bold;
        } else if (tag == "i") {
            ++_italic;
        } else if (tag == "/b") {
            return Close(_bold);
        } else if (tag == "/i") {
            return Close(_italic);
        } else if (tag == "/color") {
            return Pop(_colors);
        } else if (tag == "/size") {
            return Pop(_sizes);
        } else if (tag.starts_with("color=")) {
            const auto color = ParseHtmlColor(Unquote(tag.substr(6)));
            if (!color) {
                return false;
            }
            _colors.push_back(*color);
        } else if (tag.starts_with("size=")) {
            const auto size = ParseSize(Unquote(tag.substr(5)));
            if (!size) {
                return false;
            }
            _sizes.push_back(*size);
        } else {
            return false;
        }
        return true;
    }

private:
    static std::string_view Unquote(std::string_view value) {
        // Both ends must carry the same quote character; otherwise the value is passed on
        // unchanged.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            return value.substr(1, value.size() - 2);
        }
        return value;
    }
    static std::optional<float> ParseSize(std::string_view value) {
        float size = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a number, so 20px is refused, and the negated comparison also
        // refuses NaN.
        if (error != std::errc() || end != value.data() + value.size() || !(size > 0)) {
            return std::nullopt;
        }
        return size;
    }
    static bool Close(int& depth) {
        if (depth == 0) {
            return false;
        }
        --depth;
        return true;
    }
    template <typename T>
    static bool Pop(std::vector<T>& stack) {
        if (stack.empty()) {
            return false;
        }
        stack.pop_back();
        return true;
    }

    // Colours and sizes stack, the last being the innermost, so closing one brings back the one
    // around it; bold and italic only need a depth.
    glm::vec4 _base;
    std::vector<glm::vec4> _colors;
    std::vector<float> _sizes;
    int _bold = 0;
    int _italic = 0;
};

void Append(std::vector<TextRun>& runs, std::string_view text, const Style& style) {
    if (text.empty()) {
        return;
    }
    if (!runs.empty()) {
        TextRun& last = runs.back();
        if (Style{last.color, last.bold, last.italic, last.size} == style) {
            last.text += text;
            return;
        }
    }
    runs.push_back({std::string(text), style.color, style.bold, style.italic, style.size});
}

}  // namespace

std::vector<TextRun> SplitMarkup(std::string_view markup, const glm::vec4& baseColor) {
    std::vector<TextRun> runs;
    TagStack tags(baseColor);
    std::size_t textStart = 0;
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup.substr(i).starts_with(NoParseOpen)) {
            Append(runs, markup.substr(textStart, i - textStart), tags.Current());
            const std::size_t literal = i + NoParseOpen.size();
            // A missing closing marker gives npos, which min turns into the end of the markup.
            const std::size_t end = std::min(markup.find(NoParseClose, literal), markup.size());
            Append(runs, markup.substr(literal, end - literal), tags.Current());
            i = std::min(end + NoParseClose.size(), markup.size());
            textStart = i;
            continue;
        }
        const std::size_t close = markup[i] == '<' ? markup.find('>', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            ++i;
            continue;
        }
        // Taken before Apply changes the stacks, because the pending text lies ahead of the tag.
        const Style before = tags.Current();
        if (!tags.Apply(markup.substr(i + 1, close - i - 1))) {
            // Only the '<' is stepped over, since an understood tag may start before the next '>';
            // textStart stays, so the refused characters join the pending text.
            ++i;
            continue;
        }
        Append(runs, markup.substr(textStart, i - textStart), before);
        i = close + 1;
        textStart = i;
    }
    Append(runs, markup.substr(textStart), tags.Current());
    return runs;
}

// A "</noparse>" inside the text would end the literal stretch: it is left between two stretches,
// where, closing nothing, it shows as typed.
std::string EscapeMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + NoParseOpen.size() + NoParseClose.size());
    std::size_t start = 0;
    // Each round wraps the text before a closing marker and copies the marker bare; the guard
    // avoids an empty stretch when two markers touch or one comes first.
    for (std::size_t at = text.find(NoParseClose); at != std::string_view::npos;
         at = text.find(NoParseClose, start)) {
        if (at > start) {
            (escaped += NoParseOpen) += text.substr(start, at - start);
            escaped += NoParseClose;
        }
        escaped += NoParseClose;
        start = at + NoParseClose.size();
    }
    if (start < text.size()) {
        (escaped += NoParseOpen) += text.substr(start);
        escaped += NoParseClose;
    }
    return escaped;
}

std::string StripMarkup(std::string_view markup) {
    std::string plain;
    for (const TextRun& run : SplitMarkup(markup, glm::vec4(1.0f))) {
        plain += run.text;
    }
    return plain;
}

}  // namespace engine
