/*
 * Turns the paths tools receive into files read or written, and failures into errors that tools
 * can return. An output path goes through the session's resolver, then may_write, then
 * write_output_file, which makes the folders before handing the bytes to the staging layer. Input
 * narrows step by step: picture_argument resolves, read_bounded_file checks kind and size,
 * read_input_file does the read. The session's file_root goes along with the platform calls that
 * create, write, read or remove, while the plain filesystem queries serve to choose an early
 * message. CallOutputs has to be constructed before its folder is created, since it records what
 * is missing at that moment.
 */
#include "output_files.hpp"

#include <system_error>

#include "automation/args.hpp"
#include "base/utf8.hpp"
#include "platform/staging.hpp"
#include "platform/whole_file.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

std::string path_text(const fs::path& path) { return base::utf8::lossy(path.string()); }

// The system's text for an error code, as the file layer writes it: lower
// case first letter.
std::string system_text(const std::error_code& code) {
  std::string text = code.message();
  // Just ASCII capitals are lowered, so "Permission denied" becomes "permission denied" and text
  // starting with any other byte stays as it is.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

ToolError path_error(const fs::path& path, std::string_view error) {
  return ToolError::msg(path_text(path) + ": " + std::string(error));
}

ToolError file_error(const platform::FileError& error) {
  // The platform's texts end with ": {path}"; here the path leads. A
  // refusal of its own is a whole sentence already.
  std::string reason = error.message;
  const std::string suffix = ": " + error.path.string();
  // "access denied: /x/a.pdf" for /x/a.pdf loses its tail and comes out as "/x/a.pdf: access
  // denied". A message that is nothing but the suffix is passed on whole, because cutting it would
  // leave an empty reason.
  if (!reason.ends_with(suffix) || reason.size() == suffix.size()) return ToolError::msg(reason);
  reason.resize(reason.size() - suffix.size());
  return path_error(error.path, reason);
}

base::Status<ToolError> write_output_file(const Session& session, const fs::path& path, base::ByteSpan bytes,
                                          platform::staging::Access access, platform::staging::WriteChecks checks) {
  // Views the one span as an array of length one; `bytes` is this call's own parameter, so it
  // outlives the inner call.
  return write_output_file(session, path, std::span<const base::ByteSpan>(&bytes, 1), access, checks);
}

base::Status<ToolError> write_output_file(const Session& session, const fs::path& path,
                                          std::span<const base::ByteSpan> parts, platform::staging::Access access,
                                          platform::staging::WriteChecks checks) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return base::err(path_error(path, "is a folder, not a file"));
  // Catches paths that name no existing folder yet still lack a file name, such as "new/", whose
  // filename() is empty. It runs before make_folders, so a refused path creates nothing.
  if (path.filename().empty() || path.filename() == "." || path.filename() == "..") {
    return base::err(path_error(path, "not a file path"));
  }
  // A bare "a.pdf" has an empty parent, which stands for the current folder.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (auto made = platform::make_folders(folder, session.file_root()); !made.ok()) {
    return base::err(path_error(folder, system_text(made.error().code)));
  }
  // `checks` is a by-value copy, so setting the root here overrides whatever root the caller put
  // in without touching the caller's object.
  checks.root = session.file_root();
  auto written = platform::staging::replace_file(path, parts, platform::staging::NameForm::Automation, access, checks);
  if (!written.ok()) return base::err(file_error(written.error()));
  return base::ok_status<ToolError>();
}

base::Status<ToolError> may_write(const nlohmann::json& args, const fs::path& path) {
  VL_TRY(const auto overwrite, args::opt_bool(args, "overwrite"));
  if (overwrite.value_or(false)) return base::ok_status<ToolError>();
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link, or a link to a folder, counts as
  // something already there and is refused.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (fs::exists(status) && !fs::is_directory(status)) {
    return base::err(
        ToolError::invalid_argument(path_text(path) + " already exists; give another path or overwrite: true"));
  }
  return base::ok_status<ToolError>();
}

ToolRead<fs::path> new_output_path(const Session& session, const nlohmann::json& args, std::string_view text) {
  VL_TRY(fs::path path, session.resolve_path(text, true));
  // Checks the resolved path, not the raw text, so the file tested is the one handed back for
  // writing.
  VL_CHECK(may_write(args, path));
  return path;
}

base::Status<ToolError> make_output_folder(const Session& session, const fs::path& folder) {
  auto made = platform::make_folders(folder, session.file_root());
  if (!made.ok()) return base::err(path_error(folder, made.error().code.message()));
  return base::ok_status<ToolError>();
}

ToolRead<fs::path> output_folder(const Session& session, std::string_view text) {
  VL_TRY(fs::path folder, session.resolve_path(text, true));
  VL_CHECK(make_output_folder(session, folder));
  return folder;
}

CallOutputs::CallOutputs(const Session& session, const fs::path& folder) : session_(session) {
  std::error_code ec;
  // Walks upwards until something exists. With only /a present, /a/b/c records /a/b/c and then
  // /a/b. A relative path ends when its parent becomes empty; a filesystem root is its own parent,
  // hence the break below.
  for (fs::path at = folder; !at.empty() && !fs::exists(at, ec); at = at.parent_path()) {
    missing_.push_back(at);
    if (at == at.parent_path()) break;
  }
}

void CallOutputs::take_back() const {
  // Files go first so their folders can become empty, and the deepest-first order of missing_ does
  // the same for nested folders. Results are dropped so that one failed removal doesn't stop the
  // others.
  for (const fs::path& file : files_) (void)platform::remove_entry(file, session_.file_root());
  // Only an empty folder goes: anything else in it is not this call's.
  for (const fs::path& folder : missing_) (void)platform::remove_entry(folder, session_.file_root());
}

ToolRead<engine::FileBytes> read_input_file(const Session& session, const fs::path& path,
                                            platform::FileIdentity* identity) {
  auto bytes =
      platform::read_whole_file(path, {.regular_only = true, .root = session.file_root(), .identity = identity});
  if (!bytes.ok()) return base::err(path_error(path, bytes.error()));
  return std::move(bytes).value();
}

ToolRead<engine::FileBytes> read_bounded_file(const Session& session, const fs::path& path, std::uintmax_t max_mib) {
  // A shift by 20 multiplies by 1,048,576: 64 MiB gives 67,108,864 bytes, and a file of exactly
  // that size still passes.
  const std::uintmax_t max_bytes = max_mib << 20;
  const std::string too_large = "larger than " + std::to_string(max_mib) + " MiB";
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return base::err(path_error(path, "no such file"));
  if (!fs::is_regular_file(status)) return base::err(path_error(path, "not a regular file"));
  const std::uintmax_t size = fs::file_size(path, ec);
  // Refuses a large file before it is loaded into memory. If the size can't be determined, the
  // decision falls to the read and the check after it.
  if (!ec && size > max_bytes) return base::err(path_error(path, too_large));
  VL_TRY(engine::FileBytes bytes, read_input_file(session, path));
  // The file may have grown between the two looks.
  if (bytes->size() > max_bytes) return base::err(path_error(path, too_large));
  return bytes;
}

ToolRead<engine::FileBytes> read_picture_file(const Session& session, const fs::path& path) {
  return read_bounded_file(session, path, kMaxPictureMiB);
}

ToolRead<PictureFile> picture_argument(const Session& session, std::string_view path_text) {
  VL_TRY(const fs::path path, session.resolve_path(path_text, false));
  VL_TRY(engine::FileBytes bytes, read_picture_file(session, path));
  return PictureFile{base::utf8::lossy(path.filename().string()), std::move(bytes)};
}

}  // namespace vl::automation
