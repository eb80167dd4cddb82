// The limits of a FormCalc run, each with its reason, and the messages that
// report them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vl::js::formcalc {

// Form scripts are short; the parser's work grows with the text.
inline constexpr std::size_t kMaxSourceBytes = 262'144;
// Literals and built-in texts: copies cost memory and steps.
inline constexpr std::size_t kMaxTextBytes = 1'048'576;
// The parser recurses per level; the script thread's stack must hold it.
inline constexpr unsigned kMaxParseNesting = 64;
inline constexpr unsigned kMaxExpressionOperations = 1'000;
// Bounds a run whatever its loops and its budget.
inline constexpr std::uint64_t kMaxSteps = 5'000'000;
// The clock is read when the step count passes a multiple of this.
inline constexpr std::uint64_t kStepsPerClockRead = 256;
inline constexpr std::uint64_t kMinDepthLimit = 8;
inline constexpr std::uint64_t kMaxDepthLimit = 128;
inline constexpr std::size_t kMaxListLength = 100'000;
// Node rows walked per step charged.
inline constexpr std::uint64_t kRowsPerStep = 256;

inline constexpr std::string_view kRanTooLong = "the script ran too long";
inline constexpr std::string_view kNestedTooDeeply = "the script is nested too deeply";
inline constexpr std::string_view kFunctionsTooDeep = "functions are nested too deeply";
inline constexpr std::string_view kLoopedTooMuch = "the script looped too many times";
inline constexpr std::string_view kListTooLong = "a list is too long";
inline constexpr std::string_view kStringTooLong = "a string is too long";

// One of the six limit messages, matched whole.
bool is_limit_error(std::string_view message);

}  // namespace vl::js::formcalc
