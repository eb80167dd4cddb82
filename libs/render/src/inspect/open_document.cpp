#include "render/inspect/open_document.hpp"

#include <cctype>
#include <exception>

#include "cos/limits.hpp"
#include "inspect/inspect_structure.hpp"
#include "inspect/open_scoped.hpp"
#include "inspect/page_table.hpp"

namespace vl::render::inspect {

namespace {

// The text of a caught failure.
std::string failure_text(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown panic";
  }
}

OpenError unreadable(std::string message) { return OpenError::Unreadable{std::move(message)}; }

}  // namespace

base::Result<OpenedView, OpenError> open_scoped(FileBytes bytes, std::optional<std::string_view> password,
                                                const cos::Document* file, Scope scope) {
  if (file && (file->data() != bytes || file->decode_limit() != cos::kDecodeLimit)) file = nullptr;
  std::shared_ptr<const interp::Document> parsed;
  try {
    auto result = parse_for_pages(bytes, password, file);
    if (!result.ok()) return base::err(std::move(result).error());
    parsed = std::move(result).value();
  } catch (...) {
    return base::err(unreadable("the parser crashed: " + failure_text(std::current_exception())));
  }

  OpenedDocument doc;
  doc.file_size = bytes ? bytes->size() : 0;
  doc.pdf_version = pdf_version(*parsed);
  try {
    doc.pages = page_table(*parsed, scope.framed_pages, scope.listed_pages);
  } catch (...) {
    return base::err(unreadable("the page tree could not be read: " + failure_text(std::current_exception())));
  }

  // A table shorter than it may be was cut short by a frame that could not
  // be read and holds every page there is; a full one leaves the count to
  // the parse.
  const std::size_t page_count = doc.pages.size() < scope.listed_pages ? doc.pages.size() : parsed->page_count();
  try {
    // The structure is read from the parse's own load of the file, page
    // for page as the page table found them, with the annotations the
    // walk took on its way.
    structure::WalkedPages walked{{}, &parsed->page_annotations()};
    walked.ids.reserve(page_count);
    for (std::size_t i = 0; i < page_count; ++i) {
      const std::optional<cos::ObjectId> id = parsed->page_id(i);
      if (!id) {
        walked.ids.clear();
        break;
      }
      walked.ids.push_back(*id);
    }
    auto inspected =
        inspect_structure(doc.pages, bytes, password, &parsed->file(), std::move(walked), scope.fonts, page_count);
    if (inspected.ok()) {
      std::string version = std::move(doc.pdf_version);
      const std::uint64_t size = doc.file_size;
      doc = std::move(inspected).value();
      doc.pdf_version = std::move(version);
      doc.file_size = size;
    } else {
      doc.warnings.push_back("Some document structure (bookmarks, comments, fields) could not be read: " +
                             inspected.error());
    }
  } catch (...) {
    doc.warnings.push_back("Document structure inspection crashed and was skipped: " +
                           failure_text(std::current_exception()));
  }

  // After the inspection, whose document replaces this one.
  for (std::string warning : parsed->page_tree_warnings()) {
    if (!warning.empty()) warning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(warning[0])));
    doc.warnings.push_back(warning + ".");
  }
  if (page_count == 0) return base::err(unreadable("the document has no pages"));
  return OpenedView{std::move(doc), std::move(parsed)};
}

base::Result<OpenedView, OpenError> open_view(FileBytes bytes, std::optional<std::string_view> password,
                                              const cos::Document* file, bool fonts) {
  Scope scope;
  scope.fonts = fonts;
  return open_scoped(std::move(bytes), password, file, scope);
}

base::Result<OpenedDocument, OpenError> open_document(FileBytes bytes, std::optional<std::string_view> password) {
  VL_TRY(OpenedView view, open_view(std::move(bytes), password));
  return std::move(view.document);
}

}  // namespace vl::render::inspect
