/*
 * Breaks styled runs into lines. LayOutText cuts each run into newlines and words with their
 * trailing spaces, and LineBreaker places the words from left to right, starting a new line when
 * one does not fit. All widths come from the caller's measuring function. The open line's state
 * carries over from run to run, so a word may change style midway without being split. Finish
 * comes last, as it closes the open line and moves the result out.
 */
#include "frontend/TextLayout.h"

#include <algorithm>

namespace frontend {

namespace {

class LineBreaker {
public:
    // Keeps only a reference to the measuring function, which must outlive the breaker.
    LineBreaker(float maxWidth, const MeasureText& measure) : _maxWidth(maxWidth), _measure(measure) {}

    // A word with its trailing spaces; the spaces may hang past the edge.
    void AddWord(std::string_view word, const TextPiece& style) {
        // A word of spaces alone has no visible part, so it never starts a new line.
        const std::size_t end = word.find_last_not_of(' ');
        const std::string_view visible =
            end == std::string_view::npos ? std::string_view{} : word.substr(0, end + 1);
        const float visibleWidth = _measure(visible, style.bold, style.italic, style.size);
        // Only a space is a place to break: a word glued to the last one ("Bob" + ":") stays with it.
        if (_afterSpace && !_current.pieces.empty() && !visible.empty() && _x + visibleWidth > _maxWidth) {
            NewLine();
        }
        // Set after the test above, because it speaks for the next word, which may come from
        // another run.
        _afterSpace = !word.empty() && word.back() == ' ';
        // With maxWidth 100, a word at 60 that is 40 wide, or 45 with its space, stays on the
        // line. The next word then starts at 105 and wraps.
        const float width = _measure(word, style.bold, style.italic, style.size);
        TextPiece piece = style;
        piece.text = word;
        piece.x = _x;
        piece.width = width;
        Append(std::move(piece));
        _x += width;
        _current.width = std::max(_current.width, _x);
        _current.height = std::max(_current.height, style.size * LineSpacing);
    }

    // emptyHeight counts only for a line that got no height from a word, such as the one between
    // two newlines.
    void NewLine(float emptyHeight = 0) {
        if (_current.height == 0) {
            _current.height = emptyHeight;
        }
        // A line ends without the spaces that hang over its edge.
        if (!_current.pieces.empty()) {
            const TextPiece& last = _current.pieces.back();
            const std::size_t end = last.text.find_last_not_of(' ');
            const std::string_view visible = end == std::string::npos
                                                 ? std::string_view{}
                                                 : std::string_view(last.text).substr(0, end + 1);
            // Until here the width included the trailing spaces. It is measured again from the
            // start of the last piece, whose own width stays as it was.
            _current.width = last.x + _measure(visible, last.bold, last.italic, last.size);
        }
        _lines.push_back(std::move(_current));
        // The moved-from line must be reset before it is used again. With no pieces in it, the
        // next word is placed however wide it is.
        _current = {};
        _x = 0;
        _afterSpace = false;
    }

    // A newline at the very end adds no empty line: "a\n" gives one line and "a\n\n" gives two.
    std::vector<TextLine> Finish() {
        if (!_current.pieces.empty()) {
            NewLine();
        }
        return std::move(_lines);
    }

private:
    // Pieces of one style that follow each other on a line are drawn as one.
    void Append(TextPiece piece) {
        if (!_current.pieces.empty()) {
            TextPiece& last = _current.pieces.back();
            if (last.color == piece.color && last.bold == piece.bold && last.italic == piece.italic &&
                last.size == piece.size) {
                // The joined piece keeps the x of its first word.
                last.text += piece.text;
                last.width += piece.width;
                return;
            }
        }
        _current.pieces.push_back(std::move(piece));
    }

    float _maxWidth;
    const MeasureText& _measure;
    std::vector<TextLine> _lines;
    TextLine _current;
    float _x = 0;
    bool _afterSpace = false;
};

}  // namespace

std::vector<TextLine> LayOutText(const std::vector<engine::TextRun>& runs, float baseSize, float scale,
                                 float maxWidth, const MeasureText& measure) {
    LineBreaker breaker(maxWidth, measure);
    for (const engine::TextRun& run : runs) {
        TextPiece style;
        style.color = run.color;
        style.bold = run.bold;
        style.italic = run.italic;
        // A run of size 20 at scale 1.5 is laid out at 30.
        style.size = (run.size > 0 ? run.size : baseSize) * scale;
        std::string_view rest = run.text;
        while (!rest.empty()) {
            const std::size_t newline = rest.find('\n');
            // Handled first, so the segment below is never empty and each turn of the loop takes
            // at least one character.
            if (newline == 0) {
                breaker.NewLine(style.size * LineSpacing);
                rest.remove_prefix(1);
                continue;
            }
            const std::string_view segment = rest.substr(0, newline);
            // The word runs to the end of the spaces that follow it.
            std::size_t wordEnd = segment.find(' ');
            // In "ab  cd" the first space is at 2 and the next word at 4, so the word taken is
            // "ab" with both its spaces.
            wordEnd =
                wordEnd == std::string_view::npos ? segment.size() : segment.find_first_not_of(' ', wordEnd);
            // Spaces that run to the segment's end leave no next word to find.
            wordEnd = wordEnd == std::string_view::npos ? segment.size() : wordEnd;
            breaker.AddWord(segment.substr(0, wordEnd), style);
            rest.remove_prefix(wordEnd);
        }
    }
    return breaker.Finish();
}

}  // namespace frontend
