// combine, extract and split: new PDF files made from whole files, each by a
// fresh engine for one operation. Every output goes through a temporary file
// (an output may name an input); combine prints only a note on standard
// error when a protected file was read, extract prints nothing, split
// prints each file it wrote and fails unless it wrote them all. Combine and
// split show their progress (progress_display.hpp).
#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "commands/commands.hpp"
#include "engine/engine.hpp"
#include "engine/streamed_combine.hpp"
#include "files.hpp"
#include "output.hpp"
#include "process_end.hpp"
#include "progress_display.hpp"

namespace vl::cli {
namespace {

// A document of the engine, read from the first positional argument with
// the --password value; named by the path as given, with no file path.
base::Result<engine::DocumentId, Error> open_input(engine::Engine& engine, const std::string& file, Args args) {
  VL_TRY(const FileBytes bytes, read_input(file));
  auto opened = engine.open(file, std::nullopt, bytes, option_value(args, "--password"));
  if (!opened.ok()) return base::err(Error(file + ": " + opened.error().message()));
  return opened.value();
}

Status write_file(const std::string& path, base::ByteSpan bytes) {
  if (auto written = write_output(path, bytes); !written.ok()) return fail(written.error());
  return base::ok_status<Error>();
}

// "{stem}-p{first}.pdf" for one page, "{stem}-p{first}-{last}.pdf" for more.
std::string part_name(const std::string& stem, const engine::SplitPiece& part) {
  std::string name = stem + "-p" + std::to_string(part.first);
  if (part.last != part.first) name += "-" + std::to_string(part.last);
  return name + ".pdf";
}

}  // namespace

Status cmd_combine(Args args) {
  constexpr OptionSpec kOptions[] = {{"--out"}, {"--quiet", false}, {"--progress=json", false}};
  VL_CHECK(check_options("combine", args, kOptions));
  const std::optional<std::string> out = option_value(args, "--out");
  if (!out) return fail("combine: missing --out");
  const std::vector<std::string> files = positionals(args, kOptions);
  if (files.size() < 2) return fail("combine: give at least two input files");
  // A file named more than once is read once: its inputs share the bytes.
  // The first that cannot be read, in order, is the failure. Files are
  // mapped, not read, so there is too little work here for threads to pay
  // for their start on a busy machine.
  std::map<std::string, std::size_t, std::less<>> read_of;
  std::vector<const std::string*> distinct;
  for (const std::string& file : files) {
    if (read_of.try_emplace(file, distinct.size()).second) distinct.push_back(&file);
  }
  std::vector<FileBytes> reads;
  reads.reserve(distinct.size());
  for (const std::string* file : distinct) {
    VL_TRY(FileBytes bytes, read_input(*file));
    reads.push_back(std::move(bytes));
  }
  std::vector<engine::DocumentInput> inputs;
  for (const std::string& file : files) {
    inputs.push_back({file_stem_name(file), reads[read_of.find(file)->second], std::nullopt});
  }
  engine::Engine engine;
  // What combining read and built goes with the process (process_end.hpp).
  engine.set_leave_finished(leave_to_process_end);
  ProgressDisplay display(progress_form(args), "files");
  // The file goes out as it is written. A combining failure is the
  // command's own message; one of writing the file is the path's.
  std::optional<std::string> failure;
  std::size_t unlocked = 0;
  const auto fill = [&](const platform::staging::PieceWriter& write) -> base::Status<platform::FileError> {
    std::optional<platform::FileError> unwritten;
    const cos::SaveSink sink = [&](base::ByteSpan bytes) {
      auto written = write(bytes);
      if (!written.ok()) unwritten = std::move(written).error();
      return written.ok();
    };
    auto combined = engine::merge_inputs_to(engine, inputs, {}, sink, display.progress());
    if (unwritten) return base::err(std::move(*unwritten));
    if (combined.ok()) {
      unlocked = combined.value();
      return base::ok_status<platform::FileError>();
    }
    failure = combined.error().message();
    return base::err(platform::FileError{std::make_error_code(std::errc::operation_canceled), *out, *failure});
  };
  auto written = write_output_filled(*out, fill);
  if (failure) return fail(*failure);
  if (!written.ok()) return fail(written.error());
  // Inputs that open with an empty password are read; their protection is
  // not the combined file's.
  if (const std::optional<std::string> notice = engine::unlocked_notice(unlocked)) print_diagnostic(*notice);
  return base::ok_status<Error>();
}

Status cmd_extract(Args args) {
  constexpr OptionSpec kOptions[] = {{"--out"}, {"--pages"}, {"--password"}};
  VL_CHECK(check_options("extract", args, kOptions));
  const std::vector<std::string> files = positionals(args);
  if (files.empty()) return fail("extract: missing file");
  VL_CHECK(at_most_positionals("extract", files, 1));
  const std::optional<std::string> out = option_value(args, "--out");
  if (!out) return fail("extract: missing --out");
  const std::optional<std::string> page_text = option_value(args, "--pages");
  if (!page_text) return fail("extract: missing --pages");
  auto pages = parse_page_list(*page_text);
  if (!pages.ok()) return fail(pages.error());
  engine::Engine engine;
  VL_TRY(const engine::DocumentId id, open_input(engine, files[0], args));
  const std::vector<std::uint64_t> indices(pages.value().begin(), pages.value().end());
  auto extracted = engine.extract_pages(id, indices);
  if (!extracted.ok()) return fail(extracted.error().message());
  return write_file(*out, *extracted.value());
}

Status cmd_split(Args args) {
  constexpr OptionSpec kOptions[] = {{"--every"},    {"--before"},       {"--out-dir"},
                                     {"--password"}, {"--quiet", false}, {"--progress=json", false}};
  VL_CHECK(check_options("split", args, kOptions));
  const std::vector<std::string> files = positionals(args, kOptions);
  if (files.empty()) return fail("split: missing file");
  VL_CHECK(at_most_positionals("split", files, 1));
  const std::optional<std::string> every = option_value(args, "--every");
  const std::optional<std::string> before = option_value(args, "--before");
  if (every.has_value() == before.has_value()) return fail("split: give either --every N or --before PAGES");
  engine::SplitPlan plan;
  if (every) {
    const auto pages = parse_unsigned(*every);
    if (!pages) return fail("bad --every");
    plan = engine::SplitEvery{*pages};
  } else {
    auto cuts = parse_page_list(*before);
    if (!cuts.ok()) return fail(cuts.error());
    plan = engine::SplitBefore{{cuts.value().begin(), cuts.value().end()}};
  }
  const std::string folder = option_value(args, "--out-dir").value_or(".");
  engine::Engine engine;
  VL_TRY(const engine::DocumentId id, open_input(engine, files[0], args));
  const std::string stem = file_stem_name(files[0]);
  // Each part is written as it is made, so that only a few are held at a
  // time; the folder is made for the first. Every part is tried: the
  // failures are all named in the one error, so a partial set never reads
  // as done. A split that fails on the way takes back the files it made, and
  // its error comes before the folder's, as when no part was written.
  std::optional<std::string> folder_error;
  bool folder_ready = false;
  bool folder_made = false;
  const auto make_folder = [&] {
    folder_ready = true;
    std::error_code ec;
    folder_made = !std::filesystem::exists(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
      if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
      folder_error = "split: --out-dir " + folder + ": " + ec.message();
    }
  };
  // Each part is synced to disk, and a sync waits on the device: a few
  // parts are written at once so that their syncs overlap one another and
  // the making of the next parts, while at most that many are held, and
  // no more of their bytes than a quarter of the file's size (or 64 MiB):
  // a part larger than that is written before the next is made, so that
  // the file and the parts in hand stay near one and a half times its size.
  constexpr std::size_t kWritesAtOnce = 4;
  std::error_code size_error;
  const std::uintmax_t file_size = std::filesystem::file_size(files[0], size_error);
  const std::uint64_t held_limit = std::max<std::uint64_t>(std::uint64_t{64} << 20, size_error ? 0 : file_size / 4);
  struct PartWrite {
    std::string path;
    bool existed = false;
    std::optional<std::string> failure;
  };
  // In part order; a deque keeps each at its address while it is written.
  std::deque<PartWrite> outcomes;
  // Each write with the size of the part it holds.
  std::deque<std::pair<std::future<void>, std::uint64_t>> writing;
  std::uint64_t held = 0;
  const auto finish_oldest = [&writing, &held] {
    writing.front().first.get();
    held -= writing.front().second;
    writing.pop_front();
  };
  std::size_t parts = 0;
  // Ended before the parts are listed on standard output.
  std::optional<ProgressDisplay> display(std::in_place, progress_form(args), "parts");
  const auto split = engine.split_each(
      id, plan,
      [&](engine::SplitPiece part) {
        ++parts;
        if (!folder_ready) make_folder();
        if (folder_error) return;
        PartWrite& outcome = outcomes.emplace_back();
        outcome.path = folder + "/" + part_name(stem, part);
        if (writing.size() == kWritesAtOnce) finish_oldest();
        const std::uint64_t size = part.bytes ? part.bytes->size() : 0;
        held += size;
        writing.emplace_back(std::async(std::launch::async,
                                        [&outcome, bytes = std::move(part.bytes)]() mutable {
                                          std::error_code ec;
                                          outcome.existed = std::filesystem::exists(outcome.path, ec);
                                          if (auto wrote = write_output(outcome.path, *bytes); !wrote.ok()) {
                                            outcome.failure = wrote.error();
                                          }
                                          // Let go as soon as written, not when the write is collected.
                                          bytes.reset();
                                        }),
                             size);
        while (held > held_limit && !writing.empty()) finish_oldest();
      },
      display->progress());
  while (!writing.empty()) finish_oldest();
  display.reset();
  std::vector<std::string> written;
  std::vector<std::string> made;
  std::vector<std::string> failures;
  for (PartWrite& outcome : outcomes) {
    if (outcome.failure) {
      failures.push_back(std::move(*outcome.failure));
      continue;
    }
    if (!outcome.existed) made.push_back(outcome.path);
    written.push_back(std::move(outcome.path));
  }
  if (!split.ok()) {
    // Only what this split made is taken back: a file it replaced holds
    // its new part, not nothing.
    std::error_code ec;
    for (const std::string& path : made) std::filesystem::remove(path, ec);
    if (folder_made) std::filesystem::remove(folder, ec);
    return fail(split.error().message());
  }
  if (!folder_ready) make_folder();
  if (folder_error) return fail(*folder_error);
  for (const std::string& path : written) VL_CHECK(print_line(path));
  if (failures.empty()) return base::ok_status<Error>();
  std::string message =
      "split: " + std::to_string(failures.size()) + " of " + std::to_string(parts) + " parts not written: ";
  for (std::size_t i = 0; i < failures.size(); ++i) message += (i == 0 ? "" : "; ") + failures[i];
  return fail(message);
}

}  // namespace vl::cli
