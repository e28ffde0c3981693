/*
 * Reads the bytes of a .x file into a tree of XObject values held by XFileDocument. Parse checks
 * the 16-byte header, picks a TextLexer or BinaryLexer from the format field, and drives one
 * Parser template over it. Both lexers map their form onto the same Token kinds, so the parser
 * never sees which form it reads. The parser skips templates, builds an object for each name
 * followed by braces, and records "{ Name }" references as named children. Object names are
 * indexed only after the whole file parses, so Resolve can look references up; a failure leaves
 * the document empty.
 */
#include "platform/xfile/XFileDocument.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace xfile {

namespace {

// Objects nest a few levels in real files (frames in frames); a deeper file is refused before
// the recursion can exhaust the stack.
constexpr int kMaxDepth = 64;

// Both lexers produce these kinds. Other stands for punctuation or binary codes that carry nothing
// the parser keeps. End is returned once the input is used up and is not an error.
enum class Tok { End, Name, String, Number, NumberList, OBrace, CBrace, Guid, Separator, Template, Other };

// text and list point into the buffer being parsed, so a token is valid only while that buffer
// lives. Parser consumes each token before it asks for the next.
struct Token {
    Tok kind = Tok::End;
    std::string_view text;
    double number = 0.0;
    // A binary list: count values of 4 bytes (integers or floats) or 8 bytes (doubles).
    const uint8_t* list = nullptr;
    uint32_t count = 0;
    bool integers = false;
};

// A word starting with one of these characters is tried as a number. When the whole word does not
// parse, as with "-x" or "1.5f", it becomes a Name instead.
bool IsNumberStart(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

// Bytes at or below space, control characters included, end a word, and so does the listed
// punctuation. The comparison is unsigned, so bytes above 127 stay inside words.
bool EndsWord(char c) {
    return static_cast<unsigned char>(c) <= ' ' || std::strchr("{};,\"<>[]()", c) != nullptr;
}

// The text form: words, numbers, strings, punctuation; "//" and "#" comments run to the line end.
class TextLexer {
public:
    TextLexer(const uint8_t* data, size_t size)
        : m_begin(reinterpret_cast<const char*>(data)), m_p(m_begin), m_end(m_begin + size) {}

    // Whitespace and comments are skipped in a loop, since a comment can be followed by more
    // blanks or comments. The method returns false only for an unclosed string or GUID; at the end
    // of input it returns true with kind End.
    bool Next(Token& t, std::string& error) {
        t = Token{};
        for (;;) {
            while (m_p < m_end && static_cast<unsigned char>(*m_p) <= ' ') ++m_p;
            if (m_p == m_end) return true;
            if (*m_p == '#' || (*m_p == '/' && m_p + 1 < m_end && m_p[1] == '/')) {
                // A comment on a last line without a newline runs to the end of the input.
                const void* eol = std::memchr(m_p, '\n', static_cast<size_t>(m_end - m_p));
                m_p = eol ? static_cast<const char*>(eol) : m_end;
                continue;
            }
            break;
        }
        const char c = *m_p;
        switch (c) {
            case '{': ++m_p; t.kind = Tok::OBrace; return true;
            case '}': ++m_p; t.kind = Tok::CBrace; return true;
            case ';':
            case ',': ++m_p; t.kind = Tok::Separator; return true;
            case '[':
            case ']':
            case '(':
            case ')': ++m_p; t.kind = Tok::Other; return true;
            case '"': return Delimited('"', Tok::String, "a string", t, error);
            case '<': return Delimited('>', Tok::Guid, "a GUID", t, error);
            default: break;
        }
        const char* start = m_p;
        const bool numeric = IsNumberStart(c);
        // The run printers of some exporters write for a NaN or an infinity ("-1.#IND00") stays one word.
        while (m_p < m_end && (!EndsWord(*m_p) || (numeric && *m_p == '#'))) ++m_p;
        if (m_p == start) {  // a stray '>': a character of no token
            ++m_p;
            t.kind = Tok::Other;
            return true;
        }
        t.text = std::string_view(start, static_cast<size_t>(m_p - start));
        if (numeric && ParseNumber(t.text, t.number)) {
            t.kind = Tok::Number;
        } else if (t.text == "template") {
            t.kind = Tok::Template;
        } else {
            t.kind = Tok::Name;
        }
        return true;
    }

    // Counts the newlines before the current position, giving a 1-based line number. For an
    // unclosed string this is the line of the opening quote, because Delimited has just stepped
    // past it.
    std::string Where() const {
        return "line " + std::to_string(1 + std::count(m_begin, m_p, '\n'));
    }

private:
    // The text is what lies between the opening character and the first closing one, with both
    // delimiters excluded. No escape is recognised here, so the first closing character always
    // ends the token.
    bool Delimited(char close, Tok kind, const char* what, Token& t, std::string& error) {
        const char* start = ++m_p;
        const void* found = std::memchr(m_p, close, static_cast<size_t>(m_end - m_p));
        if (!found) {
            error = Where() + ": " + what + " is not closed";
            return false;
        }
        m_p = static_cast<const char*>(found) + 1;
        t.kind = kind;
        t.text = std::string_view(start, static_cast<size_t>(m_p - 1 - start));
        return true;
    }

    // The whole word must be consumed. "1.5" gives 1.5, and "+2" gives 2 after the plus is stepped
    // over, since from_chars accepts no leading '+'. "1e999" is out of range and gives 0, while
    // "1.5x" fails, so the word is taken as a name. Next only passes non-empty words, so reading
    // the first character is in bounds.
    static bool ParseNumber(std::string_view word, double& value) {
        if (word.find('#') != std::string_view::npos) {
            value = 0.0;  // a NaN or an infinity has no place in geometry
            return true;
        }
        const char* first = word.data();
        const char* last = first + word.size();
        if (*first == '+') ++first;
        auto [end, ec] = std::from_chars(first, last, value);
        if (ec == std::errc::result_out_of_range) {
            value = 0.0;
            return end == last;
        }
        return ec == std::errc() && end == last;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
};

// The binary form: 16-bit tokens, some followed by their data.
class BinaryLexer {
public:
    // doubles comes from the header's "0064" float size and affects only the width of float list
    // entries; integers always stay 4 bytes.
    BinaryLexer(const uint8_t* data, size_t size, bool doubles)
        : m_begin(data), m_p(data), m_end(data + size), m_doubles(doubles) {}

    // Each token is a 2-byte code in host byte order. Codes that carry data are followed by it,
    // and Take steps over the data while the token keeps pointers back into it. Every read is
    // checked against the end, so truncated input yields an error with its offset.
    bool Next(Token& t, std::string& error) {
        t = Token{};
        if (m_p == m_end) return true;
        uint16_t token = 0;
        if (!Read(&token, 2, "a token", error)) return false;
        switch (token) {
            case 1:  // name
            case 2: {  // string, then its separator token (';' or ',': 2 bytes, as every writer makes it)
                uint32_t count = 0;
                // The length counts bytes. Take checks it against what remains before text is
                // pointed back at those bytes.
                if (!Read(&count, 4, "a length", error) || !Take(count, 1, "a name or string", error)) return false;
                t.text = std::string_view(reinterpret_cast<const char*>(m_p - count), count);
                t.kind = token == 1 ? Tok::Name : Tok::String;
                if (token == 2) {
                    uint16_t separator = 0;
                    // The separator is read only to step over it; its value is not checked.
                    if (!Read(&separator, 2, "a string's separator", error)) return false;
                }
                return true;
            }
            case 3: {
                uint32_t value = 0;
                if (!Read(&value, 4, "an integer", error)) return false;
                t.kind = Tok::Number;
                // The 4 bytes are read as unsigned, so a stored -1 comes out as 4294967295.
                t.number = value;
                return true;
            }
            case 5:
                t.kind = Tok::Guid;
                // The 16 GUID bytes are stepped over and not kept. The kind is set first, so the
                // token is a Guid whenever Take succeeds.
                return Take(16, 1, "a GUID", error);
            case 6:
            case 7: {
                uint32_t count = 0;
                if (!Read(&count, 4, "a list length", error)) return false;
                t.integers = token == 6;
                // Integer lists (code 6) always use 4-byte entries, and float lists (code 7) use 8
                // bytes when the header said 0064. For example, a count of 3 with doubles covers
                // 24 bytes.
                const size_t width = (token == 7 && m_doubles) ? 8 : 4;
                if (!Take(count, width, "a list", error)) return false;
                t.kind = Tok::NumberList;
                t.list = m_p - count * width;
                t.count = count;
                return true;
            }
            case 10: t.kind = Tok::OBrace; return true;
            case 11: t.kind = Tok::CBrace; return true;
            case 19:
            case 20: t.kind = Tok::Separator; return true;
            case 31: t.kind = Tok::Template; return true;
            default:
                // These codes are accepted as tokens without data, and the parser ignores them.
                // Any other code fails and reports its offset.
                if ((token >= 12 && token <= 18) || (token >= 40 && token <= 52)) {
                    t.kind = Tok::Other;
                    return true;
                }
                error = Where() + ": unknown token " + std::to_string(token);
                return false;
        }
    }

    // Converts a list token's entries to doubles in file order, copying each with memcpy because
    // entries can sit at any alignment in the buffer. Capacity at least doubles when it must grow,
    // so many short lists in one object do not reallocate each time.
    void AppendList(const Token& t, std::vector<double>& out) const {
        const uint8_t* p = t.list;
        if (out.capacity() < out.size() + t.count) out.reserve(std::max(out.capacity() * 2, out.size() + t.count));
        for (uint32_t i = 0; i < t.count; ++i) {
            if (t.integers) {
                uint32_t v;
                std::memcpy(&v, p + 4 * i, 4);
                out.push_back(v);
            } else if (m_doubles) {
                double v;
                std::memcpy(&v, p + 8 * i, 8);
                out.push_back(v);
            } else {
                float v;
                std::memcpy(&v, p + 4 * i, 4);
                out.push_back(v);
            }
        }
    }

    // The offset counts from the start of the file by adding back the header, which the lexer
    // never sees.
    std::string Where() const { return "offset " + std::to_string(kHeaderSize + (m_p - m_begin)); }

private:
    // Bytes are copied raw, so multi-byte values take host byte order.
    bool Read(void* out, size_t bytes, const char* what, std::string& error) {
        if (!Take(1, bytes, what, error)) return false;
        std::memcpy(out, m_p - bytes, bytes);
        return true;
    }
    // Steps over count items of width bytes, when the file still holds them.
    bool Take(size_t count, size_t width, const char* what, std::string& error) {
        // Dividing the remaining bytes, instead of multiplying count by width, keeps a huge count
        // from overflowing. With 10 bytes left and width 4, a count of 3 fails because 3 > 10 / 4
        // = 2.
        if (count > static_cast<size_t>(m_end - m_p) / width) {
            error = Where() + ": the file ends inside " + what;
            return false;
        }
        m_p += count * width;
        return true;
    }

    const uint8_t* m_begin;
    const uint8_t* m_p;
    const uint8_t* m_end;
    bool m_doubles;
};

// Turns each doubled backslash into one, the reverse of the writer's String. Searching again from
// i + 1 steps past the backslash just kept, so four backslashes become two, not one.
std::string Unescape(std::string_view text) {
    std::string out(text);
    for (size_t i = out.find("\\\\"); i != std::string::npos; i = out.find("\\\\", i + 1)) out.erase(i, 1);
    return out;
}

template <class Lexer>
class Parser {
public:
    Parser(Lexer& lexer, std::string& error) : m_lexer(lexer), m_error(error) {}

    // Reads top-level items until End. Each name starts an object at depth 0, templates are
    // skipped whole, and separators and GUIDs between items are ignored; anything else fails.
    // Objects parsed before a failure stay in the vector, and XFileDocument::Parse clears them.
    bool ParseFile(std::vector<std::unique_ptr<XObject>>& objects) {
        for (;;) {
            Token t;
            if (!m_lexer.Next(t, m_error)) return false;
            switch (t.kind) {
                case Tok::End: return true;
                case Tok::Template:
                    if (!SkipTemplate()) return false;
                    break;
                case Tok::Name: {
                    auto object = std::make_unique<XObject>();
                    object->type = std::string(t.text);
                    if (!ParseObject(*object, 0)) return false;
                    objects.push_back(std::move(object));
                    break;
                }
                case Tok::Separator:
                case Tok::Guid: break;
                default: return Fail("a value outside any object");
            }
        }
    }

private:
    // Sets the error to the lexer's position plus the message and returns false, so callers can
    // write return Fail(...).
    bool Fail(const std::string& what) {
        m_error = m_lexer.Where() + ": " + what;
        return false;
    }

    // Counts braces and stops at the '}' that brings the count back to zero, so nested braces
    // inside a template go with it. A '}' met before any '{' also ends the skip.
    bool SkipTemplate() {
        int depth = 0;
        for (;;) {
            Token t;
            if (!m_lexer.Next(t, m_error)) return false;
            if (t.kind == Tok::End) return Fail("the file ends inside a template");
            if (t.kind == Tok::OBrace) ++depth;
            if (t.kind == Tok::CBrace && --depth <= 0) return true;
        }
    }

    // The object's optional name, its brace, then its content up to the closing brace.
    bool ParseObject(XObject& object, int depth) {
        // depth counts only nested objects and is 0 for top-level ones, so at most 64 levels are
        // accepted.
        if (depth >= kMaxDepth) return Fail("objects nested too deep");
        Token t;
        if (!m_lexer.Next(t, m_error)) return false;
        // A name between the type and '{' is the object's own; IndexNames later files it for
        // references.
        if (t.kind == Tok::Name) {
            object.name = std::string(t.text);
            if (!m_lexer.Next(t, m_error)) return false;
        }
        if (t.kind != Tok::OBrace) return Fail("expected '{' after " + object.type);
        for (;;) {
            if (!m_lexer.Next(t, m_error)) return false;
            switch (t.kind) {
                // Numbers from both forms go into one vector in file order, and separators vanish,
                // so whoever reads the object must know its layout.
                case Tok::Number: object.numbers.push_back(t.number); break;
                case Tok::NumberList: AppendList(t, object.numbers); break;
                case Tok::String: object.strings.push_back(Unescape(t.text)); break;
                case Tok::Separator:
                case Tok::Guid:
                case Tok::Other: break;
                // Inside an object, a name begins a nested object, which may carry a name of its
                // own. The recursion is bounded by kMaxDepth.
                case Tok::Name: {
                    XChild child;
                    child.object = std::make_unique<XObject>();
                    child.object->type = std::string(t.text);
                    if (!ParseObject(*child.object, depth + 1)) return false;
                    object.children.push_back(std::move(child));
                    break;
                }
                // A '{' with no type before it opens a reference.
                case Tok::OBrace:
                    if (!ParseReference(object)) return false;
                    break;
                case Tok::CBrace: return true;
                case Tok::End: return Fail("the file ends inside " + object.type);
                case Tok::Template: return Fail("a template inside " + object.type);
            }
        }
    }

    // "{ Name }", possibly with a GUID; a reference by GUID alone names nothing we keep.
    bool ParseReference(XObject& object) {
        XChild child;
        for (;;) {
            Token t;
            if (!m_lexer.Next(t, m_error)) return false;
            if (t.kind == Tok::CBrace) break;
            // Only the first name is kept. A second name, or any token other than a GUID or
            // separator, makes the reference malformed.
            if (t.kind == Tok::Name && child.reference.empty()) child.reference = std::string(t.text);
            else if (t.kind != Tok::Guid && t.kind != Tok::Separator) return Fail("a malformed reference in " + object.type);
        }
        if (!child.reference.empty()) object.children.push_back(std::move(child));
        return true;
    }

    // Only the binary lexer produces NumberList tokens. With the text lexer this call does
    // nothing, but it still compiles.
    void AppendList(const Token& t, std::vector<double>& out) {
        if constexpr (std::is_same_v<Lexer, BinaryLexer>) m_lexer.AppendList(t, out);
    }

    Lexer& m_lexer;
    std::string& m_error;
};

}  // namespace

// Any earlier result is cleared first, so a failure, even after an earlier success, leaves an
// empty document. Header bytes 4 to 7 are not checked. The float size must be "0032" or "0064" in
// both forms, though it changes only binary lists.
bool XFileDocument::Parse(const uint8_t* data, size_t size, std::string& error) {
    m_objects.clear();
    m_names.clear();
    if (size < kHeaderSize || std::memcmp(data, "xof ", 4) != 0) {
        error = "not a .x file (no \"xof \" header)";
        return false;
    }
    const std::string_view format(reinterpret_cast<const char*>(data) + 8, 4);
    const std::string_view floatSize(reinterpret_cast<const char*>(data) + 12, 4);
    if (floatSize != "0032" && floatSize != "0064") {
        error = "unknown float size \"" + std::string(floatSize) + "\" in the header";
        return false;
    }
    bool ok = false;
    if (format == "txt ") {
        TextLexer lexer(data + kHeaderSize, size - kHeaderSize);
        ok = Parser<TextLexer>(lexer, error).ParseFile(m_objects);
    } else if (format == "bin ") {
        BinaryLexer lexer(data + kHeaderSize, size - kHeaderSize, floatSize == "0064");
        ok = Parser<BinaryLexer>(lexer, error).ParseFile(m_objects);
    } else if (format == "tzip" || format == "bzip") {
        error = "compressed .x files are not supported";
    } else {
        error = "unknown format \"" + std::string(format) + "\" in the header";
    }
    // ok stays false for the compressed and unknown formats, whose error was set above.
    if (!ok) {
        m_objects.clear();
        return false;
    }
    // Names are indexed only after parsing succeeds. The pointers stay valid because each object
    // lives behind a unique_ptr, and the object itself does not move when the vector grows.
    for (const auto& object : m_objects) IndexNames(*object);
    return true;
}

// Walks the tree depth first in file order. emplace keeps the first object under a name, so a
// later duplicate never replaces it, and references resolve to the earliest object with that name.
void XFileDocument::IndexNames(const XObject& object) {
    if (!object.name.empty()) m_names.emplace(object.name, &object);
    for (const XChild& child : object.children)
        if (child.object) IndexNames(*child.object);
}

// A nested object takes precedence; otherwise the reference is looked up by name, giving null when
// no object carries it. Results point into this document, and the next Parse invalidates them.
const XObject* XFileDocument::Resolve(const XChild& child) const {
    if (child.object) return child.object.get();
    auto it = m_names.find(child.reference);
    return it == m_names.end() ? nullptr : it->second;
}

}  // namespace xfile
