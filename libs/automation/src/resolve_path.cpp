// Confining the files tools read and write to the session's root folder.
// The path is placed under the root lexically, then the deepest part of it
// that exists is canonicalised (every link followed) and must still lie
// under the root; the parts that do not exist yet cannot lead anywhere.
#include <system_error>
#include <vector>

#include "automation/paths.hpp"
#include "automation/session.hpp"
#include "base/utf8.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

// Whether path lies in folder, compared component by component.
bool lies_in(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (const auto& part : folder) {
    if (part.empty()) continue;  // a trailing separator
    if (p == path.end() || *p != part) return false;
    ++p;
  }
  return true;
}

// The text under the root: an absolute text as it is, a relative one
// appended name by name, "." skipped and ".." taking back one name (never
// past the file system's root).
fs::path placed_under(const fs::path& root, const fs::path& given) {
  if (given.is_absolute()) return given;
  fs::path out = root;
  for (const auto& part : given) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (out != out.root_path()) out = out.parent_path();
      continue;
    }
    out /= part;
  }
  return out;
}

}  // namespace

ToolRead<fs::path> Session::resolve_path(std::string_view text, bool allow_missing) const {
  const fs::path given{std::string(text)};
  if (!root_) return given;
  const auto outside = [&] {
    return base::err(ToolError::msg(base::utf8::lossy(text) + " is outside the allowed directory " +
                                    base::utf8::lossy(root_->string())));
  };

  const auto normalized = normalize_path(placed_under(*root_, given));
  if (!normalized) return outside();

  // The deepest part that exists, and the names below it that do not.
  fs::path existing = *normalized;
  std::vector<fs::path> missing;
  for (;;) {
    std::error_code ec;
    if (fs::exists(fs::status(existing, ec))) break;
    // A link to nothing could be made to point anywhere later.
    if (fs::is_symlink(fs::symlink_status(existing, ec))) return outside();
    const fs::path name = existing.filename();
    if (name.empty() || name == "." || name == ".." || existing == existing.root_path()) return outside();
    missing.push_back(name);
    existing = existing.parent_path();
  }
  std::error_code ec;
  fs::path canonical = fs::canonical(existing, ec);
  if (ec || !lies_in(canonical, *root_)) return outside();

  if (missing.empty() || allow_missing) {
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) canonical /= *it;
    return canonical;
  }
  // A file to read that is not there (unless it appeared meanwhile).
  fs::path appeared = fs::canonical(*normalized, ec);
  if (ec) return base::err(ToolError::msg(base::utf8::lossy(text) + ": " + ec.message()));
  if (!lies_in(appeared, *root_)) return outside();
  return appeared;
}

}  // namespace vl::automation
