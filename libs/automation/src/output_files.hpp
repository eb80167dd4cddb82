// Writing the files tools produce and reading the files they take, with the
// messages every tool gives for them: "{path}: {error}".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "automation/session.hpp"
#include "automation/tool_error.hpp"
#include "base/bytes.hpp"
#include "base/result.hpp"
#include "engine/engine.hpp"
#include "platform/file_error.hpp"
#include "platform/staging.hpp"

namespace vl::automation {

// Failed "{path}: {error}" with the path as text.
ToolError path_error(const std::filesystem::path& path, std::string_view error);
// A file error as "{path}: {reason}" for the path it concerns.
ToolError file_error(const platform::FileError& error);

// Writes through a temporary file created beside the target, synced and
// renamed over it, so a reader sees the old file or the whole new one and a
// failure leaves the target untouched. Missing folders are created first.
// A folder as target fails with "{path}: is a folder, not a file", a path
// without a file name with "{path}: not a file path". With a root, every
// folder and file is reached from the root without following a link, so a
// name swapped for one after the path was resolved cannot lead out.
// `checks` adds what staging::WriteChecks holds beside the root.
base::Status<ToolError> write_output_file(const Session& session, const std::filesystem::path& path,
                                          base::ByteSpan bytes,
                                          platform::staging::Access access = platform::staging::Access::AsTarget,
                                          platform::staging::WriteChecks checks = {});
// The same, the file's bytes being the parts one after the other.
base::Status<ToolError> write_output_file(const Session& session, const std::filesystem::path& path,
                                          std::span<const base::ByteSpan> parts,
                                          platform::staging::Access access = platform::staging::Access::AsTarget,
                                          platform::staging::WriteChecks checks = {});

// An output path argument resolved as Session::resolve_path does. A file
// (or link) already there is refused with "{path} already exists; give
// another path or overwrite: true" unless the call's `overwrite` argument
// is true, so no call replaces a file it was not asked to. A folder is left
// to write_output_file, which refuses it with its own message.
ToolRead<std::filesystem::path> new_output_path(const Session& session, const nlohmann::json& args,
                                                std::string_view text);
// The same refusal for a path already resolved (a file a tool names itself
// in a folder the caller gave).
base::Status<ToolError> may_write(const nlohmann::json& args, const std::filesystem::path& path);

// The folder a path argument names, made with any missing parents, for a
// tool that writes several files into it; Failed "{path}: {error}".
ToolRead<std::filesystem::path> output_folder(const Session& session, std::string_view text);
// The same for a folder already resolved.
base::Status<ToolError> make_output_folder(const Session& session, const std::filesystem::path& folder);

// What one call writes into a folder, so that a call asked to stop part
// way leaves nothing of itself: its caller never learns the names of the
// files made so far. Made before the folder is.
class CallOutputs {
 public:
  CallOutputs(const Session& session, const std::filesystem::path& folder);
  void made(std::filesystem::path file) { files_.push_back(std::move(file)); }
  // Removes the files made, then the folders that were missing before
  // (beneath the session's root as the writes were).
  void take_back() const;

 private:
  const Session& session_;
  std::vector<std::filesystem::path> missing_;  // the folder first, then its missing parents
  std::vector<std::filesystem::path> files_;
};

// The whole file, shared, beneath the session's root as write_output_file
// writes; only a regular file is read ("{path}: not a regular file", found
// without waiting on a pipe); Failed "{path}: {error}". `identity`, when
// given, is filled with the file's identity as read.
ToolRead<engine::FileBytes> read_input_file(const Session& session, const std::filesystem::path& path,
                                            platform::FileIdentity* identity = nullptr);

// A file read whole that must be a regular file of at most max_mib MiB:
// "{path}: no such file", "{path}: not a regular file", "{path}: larger
// than {max_mib} MiB".
ToolRead<engine::FileBytes> read_bounded_file(const Session& session, const std::filesystem::path& path,
                                              std::uintmax_t max_mib);

// Picture files: at most 64 MiB.
inline constexpr std::uintmax_t kMaxPictureMiB = 64;
inline constexpr std::uintmax_t kMaxPictureBytes = kMaxPictureMiB << 20;
ToolRead<engine::FileBytes> read_picture_file(const Session& session, const std::filesystem::path& path);

// A picture file named by a tool argument: resolved with the session's
// path rules, read as above; its file name for the engine's messages.
struct PictureFile {
  std::string name;
  engine::FileBytes bytes;
};
ToolRead<PictureFile> picture_argument(const Session& session, std::string_view path_text);

}  // namespace vl::automation
