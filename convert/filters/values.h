// Values of the filter library: day numbers (the Julian day number less one)
// with the time of day as fraction, format-flag predicates, the display text
// of a cell, grouped number texts, parsers of number, date and time texts,
// and the 10-byte extended real.
#pragma once

#include "convert/filters/dfile_types.h"

#include <cstdint>
#include <string>

namespace zolm::filters {

// Added to a spreadsheet serial date to give the day number.
constexpr double kSerialDateOffset = 2415018.0;

bool FormatHasDate(std::uint32_t flags);       // 0x40, 0x80, 0x100 or 0x200
bool FormatHasTime(std::uint32_t flags);       // 0x200 or 0x400
bool FormatIsDateOrTime(std::uint32_t flags);  // either

// Day number of a date: Julian calendar before 14 September 1752,
// Gregorian from then on.
std::int32_t DateToDay(int day, int month, int year);
// Date of a day number: Gregorian from 15 October 1582 (day number 2299160).
void DayToDate(std::int32_t dayNumber, int* day, int* month, int* year);
// Replace or read the integer part of a value, keeping the fraction.
void DateSetDay(double* value, int day, int month, int year);
void DateGetDay(double value, int* day, int* month, int* year);
// Replace or read the fraction (time of day) of a value.
void TimeSetSeconds(double* value, int seconds, int minutes, int hours);
void TimeGetSeconds(double value, int* seconds, int* minutes, int* hours);
int DateIsValid(int day, int month, int year);
int DayOfWeek(std::int32_t dayNumber);  // (n + 2) mod 7 + 1
int TimeIsAfternoon(std::int32_t seconds);
int TimeIsValid(std::int32_t seconds);

// Display text of a cell (at most 1023 characters).
std::string CellToText(const DFileCell& cell);
// "$" and CommaText.
std::string CurrencyText(double value, int decimals);
// The value rounded to decimals, digits grouped by "," (1234567 -> 1,234,567).
std::string CommaText(double value, int decimals);

// Number texts; 0.0 when nothing can be read. The variants first remove
// "$" and "," (currency), "," (comma) or "%" (percent).
int ParseNumber(const char* text, double* value);
int ParseCurrency(double* value, const char* text);
int ParseComma(double* value, const char* text);
int ParsePercentText(double* value, const char* text);
int ParsePlain(double* value, const char* text);
// "m/d/y" or "m/y" (years below 100 are 19xx); 0 for other texts.
int ParseDate(double* value, const char* text);
// "h:m:s" or "h:m"; 0 for other texts.
int ParseTime(double* value, const char* text);
// A date and a time separated by a blank.
int ParseDateTime(double* value, const char* text);
// A text beginning with a double quote loses it and a closing one.
std::string StripQuotes(const char* text);

// The 10-byte extended real: 64-bit mantissa in bytes 0..7 (most significant
// bit in byte 7), sign and exponent (bias 16383) in bytes 8..9.
// Gives 0 (failure) for the special values 0xFFFF with top byte 0xC0 or 0xD0.
int Extended10ToDouble(const std::uint8_t bytes[10], double* value);
void DoubleToExtended10(double value, std::uint8_t bytes[10]);

}  // namespace zolm::filters
