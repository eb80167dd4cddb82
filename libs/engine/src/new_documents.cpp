// Combining files, splitting a session and extracting its pages: each makes
// new documents through the page organisation library and returns their
// bytes; no session changes.
#include <map>
#include <memory>

#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "detail/new_document_file.hpp"
#include "engine/engine.hpp"
#include "engine/source_document.hpp"
#include "engine/streamed_combine.hpp"
#include "organize/import.hpp"
#include "organize/page_selection.hpp"
#include "platform/heap.hpp"
#include "print/range.hpp"

namespace vl::engine {
namespace {

const std::optional<std::string>& password_at(std::span<const std::optional<std::string>> passwords, std::size_t i) {
  static const std::optional<std::string> none;
  return i < passwords.size() ? passwords[i] : none;
}

std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

// A file read for combining, with its page count once a range needs it.
struct LoadedFile {
  std::unique_ptr<const cos::Document> document;
  std::optional<std::uint64_t> page_count;
};

// The input's page range read against its file; none (every page) when
// the text is missing or blank.
base::Result<std::optional<std::vector<std::uint64_t>>, EngineError> chosen_pages(const DocumentInput& input,
                                                                                  LoadedFile& file) {
  if (!input.pages || base::utf8::trim(*input.pages).empty()) return std::optional<std::vector<std::uint64_t>>();
  if (!file.page_count) {
    VL_TRY(file.page_count, organize::page_count(*file.document));
  }
  auto pages = print::range::parse_page_ranges(*file.page_count, *input.pages, {}, print::Subset::All, false);
  if (!pages.ok()) return base::err(EngineError(EngineError::Input{input.name + ": " + pages.error().fmt()}));
  return std::optional<std::vector<std::uint64_t>>(std::move(pages).value());
}

// The files read once per key (or once per input without keys), the
// organisation library's inputs over them, and the bytes of its join, or
// none when they go to sink. Inputs that share their bytes and password
// share one read of them, as when a file is named twice.
base::Result<CombinedFile, EngineError> join(const Engine& engine, std::span<const DocumentInput> inputs,
                                             std::optional<std::span<const std::string>> keys,
                                             std::span<const std::optional<std::string>> passwords,
                                             const base::Progress& progress, const cos::SaveSink* sink = nullptr) {
  // Shared, so that it can be handed on once the bytes are made.
  const auto loaded_files = std::make_shared<std::vector<LoadedFile>>();
  std::vector<LoadedFile>& loaded = *loaded_files;
  // The first input of each key, and the loaded file of each (bytes,
  // password).
  std::map<std::string, std::size_t, std::less<>> first_of_key;
  std::map<std::pair<const base::ReadOnlyBytes*, std::optional<std::string>>, std::size_t> loaded_of_bytes;
  std::vector<organize::import::CombineInput> joined;
  joined.reserve(inputs.size());
  std::vector<std::size_t> loaded_of_input;
  loaded_of_input.reserve(inputs.size());
  // The input each file is read for, first of its bytes and password.
  std::vector<std::size_t> input_of_loaded;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const DocumentInput& input = inputs[i];
    // Inputs of one key are one group, named by its first input; without
    // keys every input is its own.
    std::optional<std::size_t> index;
    if (keys && i < keys->size()) {
      const auto [known, added] = first_of_key.try_emplace((*keys)[i], i);
      if (!added) index = loaded_of_input[known->second];
    }
    if (!index) {
      const auto [known, added] =
          loaded_of_bytes.try_emplace({input.bytes.get(), password_at(passwords, i)}, input_of_loaded.size());
      if (added) input_of_loaded.push_back(i);
      index = known->second;
    }
    loaded_of_input.push_back(*index);
  }
  // The files are read one after another: opening a file reads little
  // more than its cross-reference table, and threads for that cost more
  // CPU time than they saved, which a busy machine pays for in time. Their
  // failures are reported in input order.
  std::vector<std::optional<base::Result<cos::Document, EngineError>>> reads(input_of_loaded.size());
  // Each file read is a step, and writing the new file the last one; a
  // stop asked meanwhile leaves the files not yet read unread.
  const std::uint64_t steps = reads.size() + 1;
  std::uint64_t done = 0;
  const auto step = [&](std::string message) { progress.step(++done, steps, std::move(message)); };
  const auto cancelled = [] { return EngineError(organize::Error(organize::Error::Cancelled{})); };
  progress.step(0, steps);
  for (std::size_t f = 0; f < reads.size(); ++f) {
    if (progress.stop_requested()) {
      reads[f] = base::err(cancelled());
      continue;
    }
    const std::size_t i = input_of_loaded[f];
    reads[f] = load_named_source(inputs[i].name, inputs[i].bytes, view_of(password_at(passwords, i)));
    step("read " + inputs[i].name);
  }
  loaded.resize(reads.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const DocumentInput& input = inputs[i];
    const std::size_t index = loaded_of_input[i];
    if (input_of_loaded[index] == i) {
      base::Result<cos::Document, EngineError>& read = *reads[index];
      if (!read.ok()) return base::err(std::move(read).error());
      loaded[index].document = std::make_unique<const cos::Document>(std::move(read).value());
    }
    const std::size_t group = keys && i < keys->size() ? first_of_key.find((*keys)[i])->second : i;
    VL_TRY(auto pages, chosen_pages(input, loaded[index]));
    joined.push_back({input.name, loaded[index].document.get(), group, std::move(pages)});
  }
  // Copying stops between files as well; its own steps are not told, the
  // reads and the writing count the job.
  const base::Progress stop_only = progress.with_sink({});
  VL_TRY(cos::Document combined,
         keys ? organize::import::combine(joined, stop_only) : organize::import::concatenate(joined, stop_only));
  // A combined file is a new document: no input's password or
  // restrictions carry over, as the unlock prompt promises.
  CombinedFile made;
  for (const LoadedFile& file : loaded) made.unlocked += file.document->security_handler() != nullptr ? 1 : 0;
  if (progress.stop_requested()) return base::err(cancelled());
  // The sources' parsed objects are gone; their pages go back before the
  // writing's threads grow the heap again.
  platform::return_free_memory();
  base::Status<EngineError> written = base::ok_status<EngineError>();
  if (sink) {
    written = detail::write_new_document(engine, std::move(combined), {}, *sink);
  } else if (auto bytes = engine.new_document_bytes(std::move(combined), {}); bytes.ok()) {
    made.bytes = std::move(bytes).value();
  } else {
    written = base::err(std::move(bytes).error());
  }
  engine.leave_finished(loaded_files);
  step("written");
  VL_CHECK(written);
  return made;
}

}  // namespace

base::Result<CombinedFile, EngineError> Engine::combine(std::span<const DocumentInput> inputs,
                                                        std::span<const std::string> keys,
                                                        std::span<const std::optional<std::string>> passwords,
                                                        const base::Progress& progress) const {
  return join(*this, inputs, keys, passwords, progress);
}

base::Result<CombinedFile, EngineError> Engine::merge_inputs(std::span<const DocumentInput> inputs,
                                                             std::span<const std::optional<std::string>> passwords,
                                                             const base::Progress& progress) const {
  return join(*this, inputs, std::nullopt, passwords, progress);
}

base::Result<std::size_t, EngineError> merge_inputs_to(const Engine& engine, std::span<const DocumentInput> inputs,
                                                       std::span<const std::optional<std::string>> passwords,
                                                       const cos::SaveSink& sink, const base::Progress& progress) {
  VL_TRY(const CombinedFile made, join(engine, inputs, std::nullopt, passwords, progress, &sink));
  return made.unlocked;
}

std::optional<std::string> unlocked_notice(std::size_t unlocked) {
  if (unlocked == 0) return std::nullopt;
  if (unlocked == 1) return std::string("1 protected file was unlocked; the combined file has no password");
  return std::to_string(unlocked) + " protected files were unlocked; the combined file has no password";
}

void Engine::leave_finished(std::shared_ptr<const void> object) const {
  if (leave_finished_) leave_finished_(std::move(object));
}

base::Result<const cos::Document*, EngineError> Engine::assembled_document(DocumentId id, const char* action) const {
  VL_TRY(const cos::Document* document, parsed_document(id));
  if (const auto perms = document->permissions(); perms && !perms->can_assemble()) {
    return base::err(EngineError(EngineError::NotPermitted{action}));
  }
  return document;
}

base::Status<EngineError> Engine::split_ranges(const cos::Document& document, const SplitPlan& plan,
                                               const SplitSink& take, const base::Progress& progress) const {
  VL_TRY(const organize::import::PageExtractor extractor, organize::import::PageExtractor::prepare(document));
  const organize::PageSelection selection = std::visit(
      base::Overloaded{
          [](const SplitEvery& every) { return organize::PageSelection(organize::PageSelection::Every{every.pages}); },
          [](const SplitBefore& before) { return organize::PageSelection(organize::PageSelection::At{before.pages}); },
      },
      plan);
  const cos::Document* const sources[] = {&document};
  std::vector<std::uint64_t> indices;
  const std::vector<organize::PageRange> ranges = selection.resolve(extractor.page_count());
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    if (progress.stop_requested()) return base::err(EngineError(organize::Error(organize::Error::Cancelled{})));
    const organize::PageRange& range = ranges[k];
    indices.clear();
    for (std::uint64_t page = range.start; page < range.end; ++page) indices.push_back(page);
    VL_TRY(cos::Document piece, extractor.extract(indices));
    VL_TRY(FileBytes bytes, new_document_bytes(std::move(piece), sources));
    take({range.start + 1, range.end, std::move(bytes)});
    progress.step(k + 1, ranges.size(), "part " + std::to_string(k + 1) + " of " + std::to_string(ranges.size()));
  }
  return base::ok_status<EngineError>();
}

base::Result<std::vector<SplitPiece>, EngineError> Engine::split_ranges(const cos::Document& document,
                                                                        const SplitPlan& plan) const {
  std::vector<SplitPiece> pieces;
  VL_CHECK(split_ranges(document, plan, [&](SplitPiece piece) { pieces.push_back(std::move(piece)); }));
  return pieces;
}

base::Result<std::vector<SplitPiece>, EngineError> Engine::split(DocumentId id, const SplitPlan& plan) const {
  VL_TRY(const cos::Document* document, assembled_document(id, "splitting the document"));
  return split_ranges(*document, plan);
}

base::Status<EngineError> Engine::split_each(DocumentId id, const SplitPlan& plan, const SplitSink& take,
                                             const base::Progress& progress) const {
  VL_TRY(const cos::Document* document, assembled_document(id, "splitting the document"));
  return split_ranges(*document, plan, take, progress);
}

base::Result<std::vector<SplitPiece>, EngineError> Engine::split_by_size(DocumentId id, std::uint64_t max_bytes) const {
  VL_TRY(const cos::Document* document, assembled_document(id, "splitting the document"));
  VL_TRY(const organize::import::PageExtractor extractor, organize::import::PageExtractor::prepare(*document));
  const cos::Document* const sources[] = {document};
  SplitBefore before;
  std::uint64_t total = 0;
  for (std::uint64_t page = 0; page < extractor.page_count(); ++page) {
    const std::uint64_t one[] = {page};
    VL_TRY(cos::Document alone, extractor.extract(one));
    VL_TRY(const FileBytes bytes, new_document_bytes(std::move(alone), sources));
    const std::uint64_t size = bytes->size();
    if (total > 0 && size > max_bytes - std::min(max_bytes, total)) {
      before.pages.push_back(page);
      total = 0;
    }
    total += size;
  }
  return split_ranges(*document, before);
}

base::Result<FileBytes, EngineError> Engine::extract_pages(DocumentId id, std::span<const std::uint64_t> pages) const {
  VL_TRY(const cos::Document* document, assembled_document(id, "extracting pages"));
  VL_TRY(cos::Document extracted, organize::import::extract_pages(*document, pages));
  const cos::Document* const sources[] = {document};
  return new_document_bytes(std::move(extracted), sources);
}

}  // namespace vl::engine
