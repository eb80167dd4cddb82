// The bounds of one script run, each with its reason.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vl::js {

// Longer texts are not form scripts; the parser's work grows with them.
inline constexpr std::size_t kMaxScriptBytes = 262'144;
// The engine's parser recurses per bracket and unary operator.
inline constexpr std::uint32_t kMaxBracketDepth = 64;
inline constexpr std::uint32_t kMaxUnaryRun = 64;
// Each "?" may open a conditional the parser nests.
inline constexpr std::uint32_t kMaxQuestionMarks = 4'096;
// Host functions copy arrays element by element.
inline constexpr std::uint32_t kMaxArrayLength = 1'048'576;
// util.printf fills and digit counts, and its whole output.
inline constexpr std::uint32_t kMaxPrintfWidth = 4'096;
inline constexpr std::size_t kMaxPrintfOutputBytes = 1'048'576;

// A script thread's stack: deep enough for the engine's own recursion on
// anything the pre-check lets through.
inline constexpr std::size_t kScriptStackBytes = std::size_t{1} << 30;
// What the engine may hold per run, collected heap and the memory its
// objects own together: a hostile script fails alone, the process lives.
inline constexpr std::uint32_t kHeapCapBytes = 256u << 20;
// Native stack the engine may use per allowed level of nested calls.
inline constexpr std::size_t kStackBytesPerCallLevel = 256 * 1024;

// Once the deadline has passed, the watchdog interrupts the script every
// tick until it is out.
inline constexpr std::chrono::milliseconds kWatchdogTick{10};
// Host functions with long loops look at the clock this often.
inline constexpr std::uint32_t kStepsBetweenChecks = 4'096;

// The texts, in characters, an AF format, keystroke or range call hands on
// to the form library, which reads them whole: no format argument is longer.
inline constexpr std::size_t kMaxAfArgumentChars = 4'096;

// Caps on what one run hands back.
inline constexpr std::size_t kMaxMessages = 100;
inline constexpr std::size_t kMaxConsoleLines = 1'000;
inline constexpr std::size_t kMaxActions = 1'000;
inline constexpr std::size_t kMaxMessageChars = 4'096;
inline constexpr std::size_t kMaxResultChars = 65'536;

// Threads left running after their caller stopped waiting; above this many
// no new run starts, so a stream of hostile scripts cannot pile them up.
inline constexpr int kMaxAbandonedThreads = 4;

}  // namespace vl::js
