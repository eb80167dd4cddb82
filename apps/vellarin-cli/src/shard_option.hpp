// The part of a batch a command works on: --shard I/N, or --shards N with
// the part taken from JOB_COMPLETION_INDEX (0-based, as a Kubernetes
// indexed Job sets it); none when neither is given.
#pragma once

#include <optional>
#include <string>

#include "arguments.hpp"
#include "base/result.hpp"
#include "base/shard.hpp"

namespace vl::cli {

inline constexpr std::string_view kJobIndexVariable = "JOB_COMPLETION_INDEX";

// Fails with the shard's parse error, "give either --shard I/N or
// --shards N", "bad --shards", or "--shards needs JOB_COMPLETION_INDEX
// (0 to N-1)".
base::Result<std::optional<base::Shard>, std::string> shard_option(Args args);

}  // namespace vl::cli
