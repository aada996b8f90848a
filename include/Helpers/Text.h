#pragma once

// Words of console commands and other texts turned into numbers, booleans and
// word lists; lists joined for log lines; the local time stamp of report file
// names. None of these touches the game.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Base-10 integer of a text made only of "-0123456789"; false (out unchanged)
// when it does not convert.
bool StringToInt(std::string text, std::int32_t* out);
// Float of a text made only of "-.0123456789"; false (out unchanged) when it
// does not convert.
bool StringToFloat(std::string text, float* out);
// A hexadecimal form ID ("1A2B3", "0x1A2B3"); 0 when the text is empty or does
// not denote a 32-bit unsigned value.
std::uint32_t GetHexFormIDAsUInt(std::string text);
// "true"/"1" and "false"/"0", in any case; false (out unchanged) otherwise.
bool StringToBool(std::string text, bool* out);
// Only the letters A to Z change.
std::string ToLowerCopy(std::string text);
// The white-space separated words, in order.
std::vector<std::string> GetWordsInStringAsVector(std::string text);
// The texts joined with ", ".
std::string JoinStrings(std::vector<std::string> texts);
// Local time as 2026-12-23_19-21-05.00042 (milliseconds in five digits).
std::string GetTimeStampString();
std::string GetTimeStampString(std::chrono::system_clock::time_point when);
