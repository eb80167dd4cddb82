// The bounds of one XFA script run, each with its reason.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::js::xfa {

// The node table: forms larger or deeper than this are cut at build.
inline constexpr std::size_t kMaxNodes = 200'000;
inline constexpr std::uint64_t kMaxNodeDepth = 64;
// SOM expressions: steps taken, ancestors searched for the first step.
inline constexpr std::uint64_t kMaxSomSteps = 64;
inline constexpr std::uint64_t kMaxScopeAncestors = 64;
// A storm of addInstance calls cannot grow the table without end.
inline constexpr std::uint64_t kMaxAddedInstances = 1'000;
// What one run hands back to the engine.
inline constexpr std::size_t kMaxChanges = 10'000;
inline constexpr std::uint64_t kMaxXfaMessages = 100;
inline constexpr std::size_t kMaxXfaConsoleLines = 1'000;
inline constexpr std::size_t kMaxValueChars = 65'536;
inline constexpr std::size_t kMaxXfaMessageChars = 4'096;
// Host work with long loops looks at the run's deadline this often.
inline constexpr std::uint32_t kRowsBetweenChecks = 4'096;

}  // namespace vl::js::xfa
