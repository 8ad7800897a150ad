// SPDX-License-Identifier: MIT
// Comma-separated values as RFC 4180 has them: fields separated by commas,
// records ended by CR LF, a field in double quotes when it holds a comma, a
// quote or a line break (a quote inside doubled).
#pragma once
#include <string>
#include <string_view>
#include <vector>

// One record, ended with CR LF. A field is quoted when it must be, and also
// when it begins or ends with a blank, which some readers would trim.
std::string CsvRecordText(const std::vector<std::string>& fields);

struct CsvRecord {
    int Line;   // the line of the file it begins on, from 1
    std::vector<std::string> Fields;
    std::vector<bool> Quoted;   // a field each: it was in double quotes
};

struct CsvFault {
    int Line;
    std::string Reason;
};

// Splits the text into records of fields separated by the separator. Lines may
// end with CR LF, LF or CR; a UTF-8 byte order mark before the first record is
// skipped; empty lines are no records. False, with the line and the reason, at
// the first malformed record.
bool ReadCsv(std::string_view text, std::vector<CsvRecord>& records, CsvFault& fault, char separator = ',');

// A first line "sep=X" (X a comma, semicolon, tab or bar), which one
// spreadsheet writes and reads to name the separator of the lines after it.
bool SeparatorLine(std::string_view text, char& separator);

// The separator of a file as a spreadsheet saved it: the one its "sep=" line
// names; else a semicolon when the first line holds more semicolons than
// commas outside quotes (the form of spreadsheets whose decimal mark is a
// comma), else a comma.
char CsvSeparator(std::string_view text);
