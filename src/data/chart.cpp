// SPDX-License-Identifier: MIT
// The chart of a history: a column per stretch of days, its height the value
// on the last date at or before it (values hold until the next save), the
// lowest value a sliver and the highest the full height.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/history_report.h"

namespace {

constexpr int PlotRows = 10;
constexpr int EighthsPerRow = 8;
constexpr int NarrowestPlot = 10;

struct Glyphs {
    const char* Levels[EighthsPerRow + 1];   // a cell filled 0 to 8 eighths from below
    const char* Axis;
    const char* Corner;
    const char* Rule;
};

constexpr Glyphs UnicodeGlyphs = {
    {" ", "\u2581", "\u2582", "\u2583", "\u2584", "\u2585", "\u2586", "\u2587", "\u2588"}, "\u2502", "\u2514", "\u2500"};
constexpr Glyphs AsciiGlyphs = {{" ", "_", "_", "_", "=", "=", "=", "#", "#"}, "|", "+", "-"};

// Days since 1970-01-01 of a YYYY-MM-DD date (the civil calendar), and back.
long DayNumber(const std::string& date) {
    long year = std::atol(date.substr(0, 4).c_str());
    long month = std::atol(date.substr(5, 2).c_str());
    long day = std::atol(date.substr(8, 2).c_str());
    year -= month <= 2;
    long era = (year >= 0 ? year : year - 399) / 400;
    long yearOfEra = year - era * 400;
    long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::string DateOfDay(long days) {
    days += 719468;
    long era = (days >= 0 ? days : days - 146096) / 146097;
    long dayOfEra = days - era * 146097;
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long shifted = (5 * dayOfYear + 2) / 153;
    long day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    long month = shifted < 10 ? shifted + 3 : shifted - 9;
    long year = yearOfEra + era * 400 + (month <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year, month, day);
    return text;
}

// The value in force on the day: the last point dated at or before it.
double ValueOnDay(const std::vector<HistoryPoint>& points, long day) {
    double value = Real48ToDouble(points.front().Value);
    for (const HistoryPoint& point : points) {
        if (DayNumber(point.Date) > day) break;
        value = Real48ToDouble(point.Value);
    }
    return value;
}

std::string Repeated(const char* glyph, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += glyph;
    return text;
}

// The dates under the plot: the first at its left end, the last at its right
// end and the middle one between when they fit.
std::string DateLine(long firstDay, long lastDay, int plotWidth) {
    std::string line = DateOfDay(firstDay);
    if (lastDay == firstDay) return line;
    const int dateWidth = static_cast<int>(line.size());
    if (plotWidth >= 3 * dateWidth + 4) {
        int middle = plotWidth / 2 - dateWidth / 2;
        long middleDay = firstDay + (lastDay - firstDay) * (plotWidth / 2) / (plotWidth - 1);
        line += std::string(static_cast<size_t>(middle - dateWidth), ' ') + DateOfDay(middleDay);
    }
    if (plotWidth >= static_cast<int>(line.size()) + dateWidth + 2)
        line += std::string(static_cast<size_t>(plotWidth - static_cast<int>(line.size()) - dateWidth), ' ') +
                DateOfDay(lastDay);
    return line;
}

}   // namespace

std::string ChartText(const std::vector<HistoryPoint>& points, int width, bool unicode) {
    if (points.empty()) return "";
    const Glyphs& glyphs = unicode ? UnicodeGlyphs : AsciiGlyphs;
    Real48 lowest = points.front().Value, highest = points.front().Value;
    for (const HistoryPoint& point : points) {
        if (Real48ToDouble(point.Value) < Real48ToDouble(lowest)) lowest = point.Value;
        if (Real48ToDouble(point.Value) > Real48ToDouble(highest)) highest = point.Value;
    }
    std::string top = FormatFixed(highest, 0, 2), bottom = FormatFixed(lowest, 0, 2);
    const int labelWidth = static_cast<int>(std::max(top.size(), bottom.size()));
    const int plotWidth = std::max(NarrowestPlot, width - labelWidth - 2);
    const long firstDay = DayNumber(points.front().Date), lastDay = DayNumber(points.back().Date);
    const double low = Real48ToDouble(lowest), span = Real48ToDouble(highest) - low;
    const int fullHeight = PlotRows * EighthsPerRow;

    std::vector<int> heights;   // in eighths of a row, 1 to fullHeight
    for (int column = 0; column < plotWidth; ++column) {
        long day = firstDay + (lastDay - firstDay) * column / std::max(1, plotWidth - 1);
        double share = span > 0 ? (ValueOnDay(points, day) - low) / span : 1.0;
        heights.push_back(1 + static_cast<int>(share * (fullHeight - 1) + 0.5));
    }
    std::string out;
    for (int row = 0; row < PlotRows; ++row) {
        std::string label = row == 0 ? top : row == PlotRows - 1 ? bottom : "";
        out += std::string(static_cast<size_t>(labelWidth) - label.size(), ' ') + label + " " + glyphs.Axis;
        int below = (PlotRows - 1 - row) * EighthsPerRow;
        std::string cells;
        for (int height : heights) cells += glyphs.Levels[std::clamp(height - below, 0, EighthsPerRow)];
        while (!cells.empty() && cells.back() == ' ') cells.pop_back();
        out += cells + "\n";
    }
    out += std::string(static_cast<size_t>(labelWidth) + 1, ' ') + glyphs.Corner + Repeated(glyphs.Rule, plotWidth) + "\n";
    out += std::string(static_cast<size_t>(labelWidth) + 2, ' ') + DateLine(firstDay, lastDay, plotWidth) + "\n";
    return out;
}
