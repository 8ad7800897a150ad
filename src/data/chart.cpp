// SPDX-License-Identifier: MIT
// The chart of a history: a column per stretch of days, its height the value
// on the last date at or before it (values hold until the next save), the
// lowest value one whole row above the axis and the highest the full height.
// The newest value holds for the mean time between saves, so that a change
// on the last save is as wide as any other.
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

// The days the plot spans: from the first date to the day after the newest
// value's stretch.
struct DaySpan {
    long First, End;
    long DayOf(int column, int plotWidth) const { return First + (End - First) * column / plotWidth; }
};

DaySpan SpanOf(const std::vector<HistoryPoint>& points) {
    long first = DayNumber(points.front().Date), last = DayNumber(points.back().Date);
    long dates = static_cast<long>(points.size());
    long stretch = dates > 1 ? std::max(1L, (last - first + dates - 2) / (dates - 1)) : 1;
    return {first, last + stretch};
}

// The dates under the plot: the first at its left end, the last at its right
// end and the middle one between when they fit.
std::string DateLine(const DaySpan& span, long lastDay, int plotWidth) {
    const long firstDay = span.First;
    std::string line = DateOfDay(firstDay);
    if (lastDay == firstDay) return line;
    const int dateWidth = static_cast<int>(line.size());
    if (plotWidth >= 3 * dateWidth + 4) {
        int middle = plotWidth / 2 - dateWidth / 2;
        long middleDay = span.DayOf(plotWidth / 2, plotWidth);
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
    const DaySpan days = SpanOf(points);
    const double low = Real48ToDouble(lowest), range = Real48ToDouble(highest) - low;
    const int fullHeight = PlotRows * EighthsPerRow, lowHeight = EighthsPerRow;

    std::vector<int> heights;   // in eighths of a row, lowHeight to fullHeight
    for (int column = 0; column < plotWidth; ++column) {
        double share = range > 0 ? (ValueOnDay(points, days.DayOf(column, plotWidth)) - low) / range : 1.0;
        heights.push_back(lowHeight + static_cast<int>(share * (fullHeight - lowHeight) + 0.5));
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
    out += std::string(static_cast<size_t>(labelWidth) + 2, ' ') + DateLine(days, DayNumber(points.back().Date), plotWidth) + "\n";
    return out;
}
