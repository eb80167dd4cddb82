#include "shard_option.hpp"

#include <cstdlib>

namespace vl::cli {

base::Result<std::optional<base::Shard>, std::string> shard_option(Args args) {
  const std::optional<std::string> shard = option_value(args, "--shard");
  const std::optional<std::string> shards = option_value(args, "--shards");
  if (shard && shards) return base::err(std::string("give either --shard I/N or --shards N"));
  if (shard) {
    VL_TRY(const base::Shard parsed, base::Shard::parse(*shard));
    return std::optional(parsed);
  }
  if (!shards) return std::optional<base::Shard>();
  const std::optional<std::uint64_t> count = parse_unsigned(*shards);
  if (!count || *count == 0 || *count > UINT32_MAX) return base::err(std::string("bad --shards"));
  const char* index_text = std::getenv(std::string(kJobIndexVariable).c_str());
  const std::optional<std::uint64_t> index = index_text ? parse_unsigned(index_text) : std::nullopt;
  if (!index || *index >= *count) {
    return base::err(std::string("--shards needs ") + std::string(kJobIndexVariable) + " (0 to N-1)");
  }
  return std::optional(base::Shard{static_cast<std::uint32_t>(*index + 1), static_cast<std::uint32_t>(*count)});
}

}  // namespace vl::cli
