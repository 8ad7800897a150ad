// SPDX-License-Identifier: MIT
#include "data/csv.h"

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Semicolons need no quotes because CsvRecordText separates with commas. An empty field stays
// bare, and the empty test also guards front() and back().
bool NeedsQuotes(const std::string& field) {
    if (field.find_first_of(",\"\r\n") != std::string::npos) return true;
    return !field.empty() && (field.front() == ' ' || field.back() == ' ');
}

std::string Quoted(const std::string& field) {
    std::string text = "\"";
    for (char c : field) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + '"';
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Steps over one line end at `at` (CR LF counts once) and counts the line.
void SkipLineEnd(std::string_view text, size_t& at, int& line) {
    // The CR of a CR LF pair is stepped over first, so the pair adds one to the line count and not
    // two. The caller must be standing on a line end.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
    ++line;
}

// A quoted field from the opening quote at `at`; `at` ends after the closing one.
bool ReadQuotedField(std::string_view text, char separator, size_t& at, int& line, std::string& field,
                     std::string& reason) {
    ++at;
    while (at < text.size()) {
        char c = text[at];
        if (c == '"') {
            // Two quotes in a row stand for one inside the field: "a""b" in the file reads as a"b.
            // This must be tested before the quote is taken as the closing one.
            if (at + 1 < text.size() && text[at + 1] == '"') {
                field += '"';
                at += 2;
                continue;
            }
            ++at;
            // After the closing quote there may be a separator, a line end or the end of the text.
            // The separator and line end are left for ReadCsv to step over.
            if (at < text.size() && text[at] != separator && !IsLineEnd(text[at])) {
                reason = "a character after the closing quote of a field";
                return false;
            }
            return true;
        }
        if (IsLineEnd(c)) {
            size_t start = at;
            SkipLineEnd(text, at, line);
            // The line break goes into the field byte for byte, CR LF as both characters, while
            // SkipLineEnd keeps the line count right for the records that follow.
            field.append(text.substr(start, at - start));
            continue;
        }
        field += c;
        ++at;
    }
    reason = "a quoted field that is never closed";
    return false;
}

// Stops on the separator or line end without taking it. Standing on one already gives an empty
// field, which is how "a,,b" gets its middle one.
bool ReadPlainField(std::string_view text, char separator, size_t& at, std::string& field, std::string& reason) {
    while (at < text.size() && text[at] != separator && !IsLineEnd(text[at])) {
        if (text[at] == '"') {
            reason = "a quote inside a field that does not begin with one";
            return false;
        }
        field += text[at++];
    }
    return true;
}

}   // namespace

std::string CsvRecordText(const std::vector<std::string>& fields) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        text += NeedsQuotes(fields[i]) ? Quoted(fields[i]) : fields[i];
    }
    return text + "\r\n";
}

bool SeparatorLine(std::string_view text, char& separator) {
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(ByteOrderMark.size());
    constexpr std::string_view Prefix = "sep=";
    constexpr std::string_view Separators = ",;\t|";
    if (text.size() < Prefix.size() + 1 || text.substr(0, Prefix.size()) != Prefix) return false;
    char mark = text[Prefix.size()];
    if (Separators.find(mark) == std::string_view::npos) return false;
    if (text.size() > Prefix.size() + 1 && !IsLineEnd(text[Prefix.size() + 1])) return false;
    separator = mark;
    return true;
}

char CsvSeparator(std::string_view text) {
    char named;
    if (SeparatorLine(text, named)) return named;
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (IsLineEnd(c)) break;
        commas += c == ',';
        semicolons += c == ';';
    }
    return semicolons > commas ? ';' : ',';
}

bool ReadCsv(std::string_view text, std::vector<CsvRecord>& records, CsvFault& fault, char separator) {
    records.clear();
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(ByteOrderMark.size());
    size_t at = 0;
    int line = 1;
    while (at < text.size()) {
        if (IsLineEnd(text[at])) {
            SkipLineEnd(text, at, line);
            continue;
        }
        CsvRecord record{line, {}, {}};
        while (true) {
            std::string field;
            bool quoted = at < text.size() && text[at] == '"';
            bool read = quoted ? ReadQuotedField(text, separator, at, line, field, fault.Reason)
                            : ReadPlainField(text, separator, at, field, fault.Reason);
            if (!read) {
                fault.Line = record.Line;
                return false;
            }
            record.Fields.push_back(field);
            record.Quoted.push_back(quoted);
            if (at < text.size() && text[at] == separator) {
                ++at;
                continue;
            }
            break;
        }
        if (at < text.size()) SkipLineEnd(text, at, line);
        records.push_back(record);
    }
    return true;
}
