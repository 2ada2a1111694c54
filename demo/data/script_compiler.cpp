/*
 * Translates the script line by line into commands while simulating what each does to text memory,
 * pen and tick count. CompileScript hands a line's words to Statement, or gathers a Picture until
 * its "end"; both draw through Model, which appends a command and applies its effect in the same
 * call. The simulation is needed because the pen moves only by drawing, so a walk has to know what
 * each cell shows to redraw it. Errors go through Parser, and `out` is written only after the
 * whole source has compiled.
 */
#include "demo/data/script_compiler.h"

#include <array>
#include <map>
#include <optional>
#include <sstream>

#include "demo/present/cp437.h"

namespace demo::data {

namespace {

using show::ScriptCommand;

constexpr int kColumns = 80;
constexpr int kRows = 25;
// 16384 cells, well beyond the 2000 visible ones, because edits and falling characters also write
// below row 24.
constexpr size_t kTextCells = 0x8000 / 2;
// A real cell is character | attribute << 8, at most 0xFFFF, so this value cannot be mistaken for
// one.
constexpr int32_t kPenMarker = 0x10000;  // the pen glyph: some character above space
constexpr uint8_t kSpace = 0x20;
// A flash (5 x 50 ms) that starts on a tick sees four ticks pass and leaves the tick flag set,
// so the next wait for a tick returns at once.
constexpr int kFlashTicks = 4;

// Box drawing characters in code page 437: corners top-left, top-right, bottom-right,
// bottom-left, then horizontal and vertical.
constexpr std::array<uint8_t, 6> kSingleBox = {0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xB3};
constexpr std::array<uint8_t, 6> kDoubleBox = {0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xBA};

// The text memory and pen as the show will have them, command by command.
class Model {
  public:
    Model() : cells_(kTextCells, 0) {}

    std::vector<ScriptCommand> commands;
    uint64_t ticks = 0;

    // The pen stays where it is. Its marker is wiped with the rest, so the cell under it reads as
    // 0 until the next draw.
    void Clear() {
        Emit(show::kOpEffect, show::kEffectClear);
        for (int i = 0; i < kColumns * kRows; ++i) cells_[i] = 0;
    }
    void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
    uint8_t Attribute() const { return attribute_; }

    // Draws `character` in `attribute` at (x, y), leaving the pen one step further in `direction`.
    void Put(int x, int y, uint8_t character, uint8_t attribute, uint8_t direction) {
        WalkTo(x, y);
        Draw(character, attribute, direction);
    }
    // Draws at the pen.
    void Draw(uint8_t character, uint8_t attribute, uint8_t direction) {
        // Direction and attribute persist between draws, so a command is emitted only when one
        // changes. A run of equal cells then costs one command each.
        if (direction != pen_direction_) {
            Emit(show::kOpDirection, direction);
            pen_direction_ = direction;
        }
        if (attribute != pen_attribute_) {
            Emit(show::kOpAttribute, attribute);
            pen_attribute_ = attribute;
        }
        Emit(show::kOpDraw, character);
        // The order matters: the new character replaces the marker, the pen steps, and the cell it
        // lands on is saved before the marker covers it. Saving later would store the marker and
        // lose the picture there.
        cells_[Address(pen_column_, pen_row_)] = character | attribute << 8;
        Step();
        under_pen_ = cells_[Address(pen_column_, pen_row_)];
        cells_[Address(pen_column_, pen_row_)] = kPenMarker;
        // Each drawn cell costs a tick, so long walks lengthen the script as much as drawing does.
        TakeTicks(1);
    }
    // Walks the pen to (x, y), redrawing every cell it leaves.
    void WalkTo(int x, int y) {
        while (pen_column_ != x) Restore(pen_column_ < x ? show::kRight : show::kLeft);
        while (pen_row_ != y) Restore(pen_row_ < y ? show::kDown : show::kUp);
    }
    void Wait() {
        Emit(show::kOpWait, 0);
        TakeTicks(show::kWaitTicks);
    }
    // Blanks the screen as Clear does, then leaves the tick flag set, which makes the next
    // TakeTicks one tick cheaper.
    void Flash() {
        Emit(show::kOpEffect, show::kEffectFlash);
        for (int i = 0; i < kColumns * kRows; ++i) cells_[i] = 0;
        ticks += kFlashTicks;
        tick_flag_ = true;
    }
    void Insert();
    void Delete();
    void Drop();

    int PenColumn() const { return pen_column_; }
    int PenRow() const { return pen_row_; }
    std::vector<uint16_t> Screen() const {
        std::vector<uint16_t> screen(kColumns * kRows);
        for (int i = 0; i < kColumns * kRows; ++i) screen[i] = static_cast<uint16_t>(Shown(i));
        return screen;
    }

  private:
    // Computes a 16-bit byte offset, then halves it to a cell index: column 5, row 2 is 330 bytes,
    // cell 165. Column 80 is the same cell as column 0 of the next row, which the pen and the
    // edits rely on at the right edge.
    static size_t Address(int column, int row) {
        return static_cast<uint16_t>(row * kColumns * 2 + column * 2) / 2;
    }
    // Reads through the pen: where the marker stands, the covered cell is returned instead.
    int32_t Shown(size_t address) const {
        return cells_[address] == kPenMarker ? under_pen_ : cells_[address];
    }
    // `waits` waits for the tick flag; a flag already set answers the first at once.
    void TakeTicks(uint64_t waits) {
        if (waits == 0) return;
        // After a flash the first wait is free: a single draw then adds 0 ticks and a 31-tick wait
        // adds 30.
        ticks += tick_flag_ ? waits - 1 : waits;
        tick_flag_ = false;
    }
    void Emit(uint8_t opcode, uint8_t operand) {
        commands.push_back(ScriptCommand{opcode, operand});
    }
    // Draws the pen's cell again with its own character and attribute, so the pen moves on and the
    // picture stays the same. The low byte is the character, the high byte the attribute; the
    // script's current attribute plays no part.
    void Restore(uint8_t direction) {
        const int32_t cell = Shown(Address(pen_column_, pen_row_));
        Draw(static_cast<uint8_t>(cell), static_cast<uint8_t>(cell >> 8), direction);
    }
    // Does not wrap at the right edge: after a draw at column 79 the pen is at column 80, and
    // WalkTo brings it back leftwards.
    void Step() {
        switch (pen_direction_) {
            case show::kUp:
                --pen_row_;
                break;
            case show::kDown:
                ++pen_row_;
                break;
            case show::kLeft:
                --pen_column_;
                break;
            default:
                ++pen_column_;
                break;
        }
    }
    int32_t& Cell(int column, int row) { return cells_[Address(column, row)]; }

    std::vector<int32_t> cells_;
    // What the pen covers; meaningful only while the marker is in the pen's cell.
    int32_t under_pen_ = 0;
    bool tick_flag_ = false;
    uint8_t pen_column_ = 0;
    uint8_t pen_row_ = 0;
    // Draw omits commands for values already held here, so the starting direction and attribute
    // must match those the show begins with.
    uint8_t pen_direction_ = show::kRight;
    uint8_t pen_attribute_ = show::kInitialPenAttribute;
    // What the script last asked for with attr. It reaches the show only when a draw uses it,
    // while pen_attribute_ is what the last emitted command set.
    uint8_t attribute_ = show::kInitialPenAttribute;
};

// Opens an empty cell just right of the pen. The rest of the row moves right, and its last cell
// overwrites the first cell of the next row. With the pen at column 78, k is 79: that cell moves
// down and the loop does nothing.
void Model::Insert() {
    Emit(show::kOpEdit, show::kEditInsert);
    const int row = pen_row_;
    const int k = pen_column_ + 1;
    Cell(0, row + 1) = Cell(kColumns - 1, row);
    // Runs from right to left so each cell is copied before its neighbour overwrites it.
    for (int column = kColumns - 2; column >= k; --column)
        Cell(column + 1, row) = Cell(column, row);
    Cell(std::min(k, kColumns - 1), row) = 0;
}

// Removes the cell right of the pen by pulling the rest of the row left; column 79 keeps its value
// in that case. The first cell of the next row is cleared first.
void Model::Delete() {
    Emit(show::kOpEdit, show::kEditDelete);
    const int row = pen_row_;
    const int k = pen_column_ + 1;
    Cell(0, row + 1) = 0;
    if (k < kColumns - 1) {
        for (int column = k + 1; column < kColumns; ++column)
            Cell(column - 1, row) = Cell(column, row);
    } else {
        // With k at 79, k + 1 addresses the next row's first cell, which was just cleared, so the
        // last column becomes 0.
        Cell(k, row) = Cell(k + 1, row);
    }
}

// Replays the fall of every character in rows 2 to 22, one at a time, to learn the final screen
// and the ticks spent.
void Model::Drop() {
    Emit(show::kOpEffect, show::kEffectDrop);
    // The marker counts as a character, so the pen's glyph falls too. Only the low byte is tested:
    // a space in any attribute stays.
    auto above_space = [](int32_t cell) { return cell == kPenMarker || (cell & 0xFF) > kSpace; };
    for (int row = 2; row < 23; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            int32_t& cell = Cell(column, row);
            if (!above_space(cell)) continue;
            // It falls from row + 3 two rows a tick and is removed once at row 25 or below.
            cell = 0;
            int fall_row = row + 1;
            for (;;) {
                // From row 22 the fall goes 23, 25 and takes 1 tick; from row 2 it goes 3, 5 and
                // so on to 25 and takes 11. The cell cleared at the end is in row 25 or 26, below
                // the screen.
                if (fall_row >= 25) {
                    Cell(column, fall_row) = 0;
                    break;
                }
                fall_row += 2;
                TakeTicks(1);
            }
            // The search starts over from the top: what it finds first is what remains above.
            row = 1;
            // Leaves only the column loop; the outer ++row then turns 1 into 2. Each restart
            // follows the clearing of a cell, so the search comes to an end.
            break;
        }
    }
}

// ---- parsing ----

struct Parser {
    // Refers to the caller's object, so a failure at any depth is reported without being passed
    // up.
    CompileError& error;
    int line = 0;

    // Returns false so that callers can report and leave in one statement.
    bool Fail(const std::string& message) {
        error.line = line;
        error.message = message;
        return false;
    }
};

// Takes one or two digits in either case, so "7" is 0x07 and "2e" is 0x2E. `out` is untouched on
// failure.
bool ParseHexByte(std::string_view word, uint8_t& out) {
    if (word.empty() || word.size() > 2) return false;
    unsigned value = 0;
    for (char c : word) {
        value <<= 4;
        if (c >= '0' && c <= '9') {
            value |= static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            value |= static_cast<unsigned>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            value |= static_cast<unsigned>(c - 'a' + 10);
        } else {
            return false;
        }
    }
    out = static_cast<uint8_t>(value);
    return true;
}

// Accepts digits only, no sign, with both bounds included. The limit of four digits keeps the
// value at 9999 or less, so it cannot overflow; `out` is set only on success.
bool ParseNumber(std::string_view word, int lo, int hi, int& out) {
    if (word.empty() || word.size() > 4) return false;
    int value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < lo || value > hi) return false;
    out = value;
    return true;
}

// A text cell: a code page 437 character in an attribute.
struct TextCell {
    uint8_t character;
    uint8_t attribute;
};

// Splits a statement into words; a quoted string is one word (quotes kept).
bool SplitWords(std::string_view line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            // The opening quote is kept so that DecodeText can tell a quoted text from a bare
            // word.
            word += line[i++];
            bool closed = false;
            while (i < line.size()) {
                // A backslash is copied together with the character after it, so \" does not close
                // the string. Decoding is left to DecodeText.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i++];
                    word += line[i++];
                    continue;
                }
                word += line[i];
                if (line[i++] == '"') {
                    closed = true;
                    break;
                }
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

// Turns a quoted text into cells, following {HH} attribute changes.
bool DecodeText(Parser& parser, const std::string& quoted, uint8_t& attribute,
                std::vector<TextCell>& cells) {
    // The size test keeps a lone quote from passing as both the opening and the closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        return parser.Fail("expected a quoted text");
    }
    const std::string_view text(quoted.data() + 1, quoted.size() - 2);
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            const size_t close = text.find('}', i);
            uint8_t value = 0;
            // Empty braces fail as well, since ParseHexByte needs a digit. A literal brace is
            // written \{, which the backslash branch below takes as it is.
            if (close == std::string_view::npos ||
                !ParseHexByte(text.substr(i + 1, close - i - 1), value)) {
                return parser.Fail("bad {HH} attribute in text");
            }
            attribute = value;
            i = close + 1;
            continue;
        }
        if (text[i] == '\\') {
            if (i + 1 >= text.size()) return parser.Fail("text ends in a backslash");
            if (text[i + 1] == 'x') {
                uint8_t code = 0;
                // At the very end of a text one digit is enough: substr is cut short there and i
                // steps past the end, which stops the loop.
                if (!ParseHexByte(text.substr(i + 2, 2), code)) return parser.Fail("bad \\xHH");
                cells.push_back({code, attribute});
                i += 4;
            } else {
                cells.push_back({static_cast<uint8_t>(text[i + 1]), attribute});
                i += 2;
            }
            continue;
        }
        // Advances i past the character it reads, which may be several bytes long.
        const int code = present::NextCp437(text, i);
        if (code < 0) return parser.Fail("character not in code page 437");
        cells.push_back({static_cast<uint8_t>(code), attribute});
    }
    return true;
}

// Collected until "end" and drawn only then, so a colour line applies to the whole picture,
// including rows above it.
struct Picture {
    int x = 0;
    int y = 0;
    std::vector<std::string> rows;
    std::map<int, uint8_t> colours;  // code page 437 code -> attribute
};

// Draws the rows top down, each checked just before it is drawn. A later row may fail after
// earlier ones have emitted commands; that does no harm, because CompileScript then drops the
// model.
bool DrawPicture(Parser& parser, Model& model, const Picture& picture) {
    for (size_t r = 0; r < picture.rows.size(); ++r) {
        std::vector<int> codes;
        const std::string& row = picture.rows[r];
        // Decoded before the width check because a row is measured in characters: a full block is
        // three bytes of UTF-8 but one cell.
        for (size_t i = 0; i < row.size();) {
            const int code = present::NextCp437(row, i);
            if (code < 0) return parser.Fail("picture character not in code page 437");
            codes.push_back(code);
        }
        const int y = picture.y + static_cast<int>(r);
        if (y >= kRows || picture.x + static_cast<int>(codes.size()) > kColumns) {
            return parser.Fail("picture does not fit the screen");
        }
        // Rows alternate direction so the pen sweeps like a plotter.
        const bool rightwards = r % 2 == 0;
        for (size_t n = 0; n < codes.size(); ++n) {
            // With four characters, row 0 visits 0, 1, 2, 3 and row 1 visits 3, 2, 1, 0.
            const size_t i = rightwards ? n : codes.size() - 1 - n;
            const int code = codes[i];
            // Skipped cells keep what the screen already shows; the next Put walks across them.
            if (code == ' ') continue;
            const auto found = picture.colours.find(code);
            const uint8_t attribute =
                found != picture.colours.end() ? found->second : model.Attribute();
            model.Put(picture.x + static_cast<int>(i), y, static_cast<uint8_t>(code), attribute,
                      rightwards ? show::kRight : show::kLeft);
        }
    }
    return true;
}

// Each corner is drawn in the direction of the side that follows, so after the first Put the pen
// never has to walk. A 20 x 5 frame takes 46 draws and leaves the pen on its top left corner.
// Needs w and h of at least 2, which Statement checks.
bool DrawFrame(Model& model, int x, int y, int w, int h, const std::array<uint8_t, 6>& box) {
    const uint8_t a = model.Attribute();
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    model.Put(x, y, box[0], a, show::kRight);
    for (int c = x + 1; c < right; ++c) model.Draw(box[4], a, show::kRight);
    model.Draw(box[1], a, show::kDown);
    for (int r = y + 1; r < bottom; ++r) model.Draw(box[5], a, show::kDown);
    model.Draw(box[2], a, show::kLeft);
    for (int c = right - 1; c > x; --c) model.Draw(box[4], a, show::kLeft);
    model.Draw(box[3], a, show::kUp);
    for (int r = bottom - 1; r > y; --r) model.Draw(box[5], a, show::kUp);
    return true;
}

// Sweeps back and forth to keep the walks between rows short. For a fill of 6 x 2 at column 5, the
// pen ends row 0 at column 11, redraws one cell leftwards and one downwards, then fills row 1 from
// column 10: 14 draws in all.
void Fill(Model& model, int x, int y, int w, int h) {
    for (int r = 0; r < h; ++r) {
        const bool rightwards = r % 2 == 0;
        for (int n = 0; n < w; ++n) {
            const int c = rightwards ? x + n : x + w - 1 - n;
            model.Put(c, y + r, kSpace, model.Attribute(), rightwards ? show::kRight : show::kLeft);
        }
    }
}

// Reads the four numbers after the verb. Further words are allowed, since a frame has its style
// there. Column 70 with width 10 just fits, as x + w may equal 80.
bool Rectangle(Parser& parser, const std::vector<std::string>& words, int& x, int& y, int& w,
               int& h) {
    if (words.size() < 5 || !ParseNumber(words[1], 0, kColumns - 1, x) ||
        !ParseNumber(words[2], 0, kRows - 1, y) || !ParseNumber(words[3], 1, kColumns, w) ||
        !ParseNumber(words[4], 1, kRows, h) || x + w > kColumns || y + h > kRows) {
        return parser.Fail("expected X Y W H inside the screen");
    }
    return true;
}

// Checks only the first two arguments, so the text and picture statements can use it too; the
// number of words is left to the caller.
bool Position(Parser& parser, const std::vector<std::string>& words, int& x, int& y) {
    if (words.size() < 3 || !ParseNumber(words[1], 0, kColumns - 1, x) ||
        !ParseNumber(words[2], 0, kRows - 1, y)) {
        return parser.Fail("expected a column 0..79 and a row 0..24");
    }
    return true;
}

// Runs one statement against the model. `words` must not be empty; CompileScript skips blank lines
// before calling.
bool Statement(Parser& parser, Model& model, const std::vector<std::string>& words) {
    const std::string& verb = words[0];
    // n leaves out the verb, hence the + 1.
    auto arguments = [&](size_t n) {
        return words.size() == n + 1 ? true : parser.Fail(verb + ": wrong number of arguments");
    };
    if (verb == "clear") {
        if (!arguments(0)) return false;
        model.Clear();
    } else if (verb == "attr") {
        uint8_t value = 0;
        if (!arguments(1) || !ParseHexByte(words[1], value)) return parser.Fail("attr HH");
        model.SetAttribute(value);
    } else if (verb == "text" || verb == "type") {
        const bool at = verb == "text";
        if (!arguments(at ? 3 : 1)) return false;
        // These defaults serve "type", which starts at the pen; Position overwrites them for
        // "text".
        int x = model.PenColumn(), y = model.PenRow();
        if (at && !Position(parser, words, x, y)) return false;
        // A copy, so an attribute change inside the text ends with it and the next statement uses
        // the attr value again.
        uint8_t attribute = model.Attribute();
        std::vector<TextCell> cells;
        if (!DecodeText(parser, words.back(), attribute, cells)) return false;
        // Checked before anything is drawn: three characters at column 78 would need column 80 and
        // are refused.
        if (x + static_cast<int>(cells.size()) > kColumns)
            return parser.Fail("text runs off the row");
        model.WalkTo(x, y);
        for (const TextCell& cell : cells) model.Draw(cell.character, cell.attribute, show::kRight);
    } else if (verb == "pen") {
        int x = 0, y = 0;
        if (!arguments(2) || !Position(parser, words, x, y)) return false;
        model.WalkTo(x, y);
    } else if (verb == "frame") {
        int x = 0, y = 0, w = 0, h = 0;
        if (!arguments(5) || !Rectangle(parser, words, x, y, w, h)) return false;
        if (w < 2 || h < 2) return parser.Fail("a frame is at least 2 x 2");
        if (words[5] != "single" && words[5] != "double") return parser.Fail("single or double");
        DrawFrame(model, x, y, w, h, words[5] == "single" ? kSingleBox : kDoubleBox);
    } else if (verb == "fill") {
        int x = 0, y = 0, w = 0, h = 0;
        if (!arguments(4) || !Rectangle(parser, words, x, y, w, h)) return false;
        Fill(model, x, y, w, h);
    } else if (verb == "wait") {
        int times = 1;
        if (words.size() > 2 || (words.size() == 2 && !ParseNumber(words[1], 1, 99, times))) {
            return parser.Fail("wait [N]");
        }
        for (int i = 0; i < times; ++i) model.Wait();
    } else if (verb == "drop") {
        if (!arguments(0)) return false;
        model.Drop();
    } else if (verb == "flash") {
        if (!arguments(0)) return false;
        model.Flash();
    } else if (verb == "insert") {
        if (!arguments(0)) return false;
        model.Insert();
    } else if (verb == "delete") {
        if (!arguments(0)) return false;
        model.Delete();
    } else {
        return parser.Fail("unknown statement '" + verb + "'");
    }
    return true;
}

}  // namespace

bool CompileScript(std::string_view source, CompiledScript& out, CompileError& error) {
    Parser parser{error};
    Model model;
    std::optional<Picture> picture;
    std::istringstream lines{std::string(source)};
    std::string line;
    while (std::getline(lines, line)) {
        // Counted before the line is handled, so errors carry numbers starting at 1.
        ++parser.line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (picture) {
            // Only the bar is removed. In "| ab" the space after it is column X of the picture and
            // "a" lands on X + 1.
            if (line.rfind("|", 0) == 0) {
                picture->rows.push_back(line.substr(1));
                continue;
            }
            std::vector<std::string> words;
            SplitWords(line, words);
            if (words.size() == 1 && words[0] == "end") {
                // The art is decoded and checked here, so a bad row is reported at the line of
                // "end".
                if (!DrawPicture(parser, model, *picture)) return false;
                picture.reset();
                continue;
            }
            if (words.size() == 3 && words[0] == "colour") {
                size_t i = 0;
                int code = present::NextCp437(words[1], i);
                // The word must be a single character; anything left over makes the code invalid.
                if (i != words[1].size()) code = -1;
                uint8_t attribute = 0;
                if (code < 0 || !ParseHexByte(words[2], attribute)) {
                    return parser.Fail("colour C HH");
                }
                picture->colours[code] = attribute;
                continue;
            }
            return parser.Fail("inside a picture: '| art', 'colour C HH' or 'end'");
        }
        std::vector<std::string> words;
        if (!SplitWords(line, words)) return parser.Fail("unclosed quote");
        if (words.empty() || words[0][0] == '#') continue;
        if (words[0] == "picture") {
            Picture p;
            if (words.size() != 3 || !Position(parser, words, p.x, p.y)) return false;
            picture = p;
            continue;
        }
        if (!Statement(parser, model, words)) return false;
    }
    // parser.line is still at the last line read, so that is where the missing "end" is reported.
    if (picture) return parser.Fail("picture without end");
    // Only the command list is moved out; the model's cells, pen and ticks are still valid for the
    // lines below.
    out.commands = std::move(model.commands);
    // Screen replaces the pen marker by the cell it covers, so the marker value never reaches the
    // result.
    out.screen = model.Screen();
    out.pen_column = static_cast<uint8_t>(model.PenColumn());
    out.pen_row = static_cast<uint8_t>(model.PenRow());
    out.ticks = model.ticks;
    return true;
}

}  // namespace demo::data
