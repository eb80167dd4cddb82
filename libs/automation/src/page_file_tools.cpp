// page_insert_file and page_replace: pages of another PDF file brought into
// an open document, each one engine edit.
#include "automation/args.hpp"
#include "automation/limits.hpp"
#include "automation/pages.hpp"
#include "base/utf8.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

struct SourceFile {
  std::string name;  // the last path component, for the undo label
  engine::FileBytes bytes;
};

// The "path" argument's file, read whole after path confinement.
ToolRead<SourceFile> source_file(const Session& session, const Json& args) {
  VL_TRY(const std::string_view text, args::req_str(args, "path"));
  VL_TRY(const std::filesystem::path path, session.resolve_path(text, false));
  VL_TRY(engine::FileBytes bytes, read_input_file(session, path));
  return SourceFile{base::utf8::lossy(path.filename().string()), std::move(bytes)};
}

// 1-based page numbers of the other file, unchecked against its length.
ToolRead<std::optional<engine::PageList>> source_pages(const Json& args, std::string_view name) {
  VL_TRY(const auto numbers, args::opt_int_list(args, name));
  if (!numbers) return std::optional<engine::PageList>();
  VL_TRY(const std::vector<std::size_t> pages, zero_based_pages(*numbers));
  return std::optional<engine::PageList>(engine::PageList(pages.begin(), pages.end()));
}

}  // namespace

JsonResult page_insert_file(Session& session, const Json& args) {
  VL_TRY(const std::size_t at, session.insert_position(args, "at"));
  VL_TRY(std::optional<engine::PageList> pages, source_pages(args, "pages"));
  // Repeated bulk inserts would grow a document without end: it stays
  // within the page numbers a call may name, checked before the file is read.
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const std::size_t after = document->view().pages.size() + (pages ? pages->size() : 0);
  if (after > kMaxPageNumbers) {
    return base::err(ToolError::invalid_argument("the document would have " + std::to_string(after) +
                                                 " pages, more than the " + std::to_string(kMaxPageNumbers) +
                                                 " allowed"));
  }
  VL_TRY(SourceFile source, source_file(session, args));
  return session.apply_edit(
      args, engine::InsertPagesFrom{std::move(source.name), std::move(pages), std::move(source.bytes), at});
}

JsonResult page_replace(Session& session, const Json& args) {
  VL_TRY(const std::vector<std::size_t> targets, session.doc_pages(args, "pages"));
  VL_TRY(SourceFile source, source_file(session, args));
  VL_TRY(std::optional<engine::PageList> from, source_pages(args, "from_pages"));
  // By default the other file's first pages, as many as are replaced.
  if (!from) {
    from = engine::PageList(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) (*from)[i] = i;
  }
  return session.apply_edit(
      args, engine::ReplacePages{engine::PageList(targets.begin(), targets.end()), std::move(source.name),
                                 std::move(*from), std::move(source.bytes)});
}

}  // namespace vl::automation
