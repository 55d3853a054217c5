// recarg.h -- the values of plovdemo-capture's options, read one strict way
// for the options of the program and of its outputs alike: digits only, no
// space, no plus sign, no exponent or hexadecimal, nothing after.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A whole number in [low, high], with a minus sign only where low is negative.
bool RECARG_int(const std::string &text, int64_t low, int64_t high, int64_t *out);
// The same into an option's 32-bit value (low and high within int32_t): ""
// or the line that refuses it.
std::string RECARG_int32(const char *option, const std::string &text, int64_t low, int64_t high, int32_t *out);
// Digits with at most one point among them, in [low, high], with a minus sign
// only where low is negative.
bool RECARG_decimal(const std::string &text, double low, double high, double *out);
// Virtual seconds (a fraction allowed) as whole milliseconds, at most about 46 days.
bool RECARG_seconds(const std::string &text, int64_t *millis);
// The parts between the separators, empty ones included: "" is one empty part.
std::vector<std::string> RECARG_split(const std::string &text, char separator);
// The line that refuses `text` as the value of `option` ("--fps").
std::string RECARG_bad(const char *option, const std::string &text);
