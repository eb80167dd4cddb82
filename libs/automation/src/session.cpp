#include "automation/session.hpp"

#include <system_error>

namespace vl::automation {

base::Status<std::string> Session::with_root(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
  if (ec) return base::err(ec.message());
  if (!std::filesystem::is_directory(canonical, ec)) return base::err(std::string("the root must be a folder"));
  root_ = std::move(canonical);
  return base::Unit{};
}

}  // namespace vl::automation
