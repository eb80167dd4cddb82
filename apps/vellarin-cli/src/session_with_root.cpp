#include "session_with_root.hpp"

namespace vl::cli {

base::Status<Error> confine_to_root(automation::Session& session, Args args) {
  const std::optional<std::string> root = option_value(args, "--root");
  if (!root) return base::Unit{};
  if (auto confined = session.with_root(*root); !confined.ok())
    return fail("--root " + *root + ": " + confined.error());
  return base::Unit{};
}

}  // namespace vl::cli
