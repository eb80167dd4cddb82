// New documents from blank pages, images and text through the creating
// library, and inputs of any kind turned into PDFs; no session changes.
#include "base/utf8.hpp"
#include "create/images.hpp"
#include "create/text.hpp"
#include "detail/failure.hpp"
#include "engine/comment_summary.hpp"
#include "engine/engine.hpp"
#include "engine/source_document.hpp"
#include "engine/upright_image.hpp"

namespace vl::engine {
namespace {

// Last step for blank and image documents: a creation error is reduced to its text, and a finished
// document is moved into the engine to be written out. Text documents do not pass here, because
// their warnings must be returned too.
base::Result<FileBytes, EngineError> bytes_of(const Engine& engine, base::Result<cos::Document, create::Error> made) {
  if (!made.ok()) return base::err(EngineError(EngineError::Message{made.error().fmt()}));
  return engine.new_document_bytes(std::move(made).value(), {});
}

// The image files as the creating library reads them, photographs turned
// upright first; `turned` holds what was rewritten.
std::vector<create::InputFile> input_files(std::span<const DocumentInput> images,
                                           std::vector<upright_image::Upright>& turned) {
  turned.clear();
  // Room for all images is made up front, so adding one never moves the earlier entries while
  // files already refers to their bytes.
  turned.reserve(images.size());
  std::vector<create::InputFile> files;
  files.reserve(images.size());
  for (const DocumentInput& image : images) {
    // An input without bytes goes on as empty content and is not skipped, so files keeps one entry
    // for each image in the order given.
    turned.push_back(upright_image::upright(image.bytes ? base::ByteSpan(*image.bytes) : base::ByteSpan()));
    files.push_back({image.name, turned.back().bytes()});
  }
  return files;
}

// The name without its last extension.
std::string_view stem_of(std::string_view name) {
  // Cuts at the last dot only: "notes.v2.txt" gives "notes.v2", a name without a dot comes back
  // whole, and ".txt" gives an empty stem. The result is a view into name and lasts no longer than
  // it.
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

EngineError cant_use(std::string_view name, std::string_view reason) {
  return EngineError::CantUse{std::string(name) + ": " + std::string(reason)};
}

}  // namespace

base::Result<FileBytes, EngineError> Engine::create_blank(double width, double height, std::uint32_t count) const {
  return bytes_of(*this, create::blank(width, height, count));
}

base::Result<FileBytes, EngineError> Engine::create_from_images(std::span<const DocumentInput> images,
                                                                std::optional<double> dpi) const {
  // Owned here and not inside input_files, since files refers to these bytes until from_images has
  // finished.
  std::vector<upright_image::Upright> turned;
  const std::vector<create::InputFile> files = input_files(images, turned);
  return bytes_of(*this, create::from_images(files, dpi));
}

base::Result<FileBytes, EngineError> Engine::create_from_image_bytes(std::span<const DocumentInput> images) const {
  return create_from_images(images, std::nullopt);
}

base::Result<NewText, EngineError> Engine::create_text(std::string_view name, std::string_view text) const {
  auto made = create::from_text(name, text, 612, 792, 11);
  if (!made.ok()) return base::err(EngineError(EngineError::Message{made.error().fmt()}));
  // Only the document is moved out at this point; the warnings stay in made until the result takes
  // them.
  VL_TRY(FileBytes bytes, new_document_bytes(std::move(made->document), {}));
  return NewText{std::move(bytes), std::move(made->warnings)};
}

base::Result<FileBytes, EngineError> Engine::create_from_bytes(std::string_view name, std::string_view text) const {
  VL_TRY(NewText made, create_text(name, text));
  // The warnings are dropped here; a caller that wants to show them has to use create_text.
  return std::move(made.bytes);
}

base::Result<FileBytes, EngineError> Engine::summarize_comments(DocumentId id, SummaryOrder order) const {
  const Document* session = document(id);
  if (session == nullptr) return base::err(EngineError(EngineError::NoSuchDocument{}));
  // The summary is set as plain text by the same path as a text file, with the title passed as its
  // name. The session is only read.
  return create_from_bytes("Summary of Comments on " + session->name(),
                           comment_summary_text(session->name(), session->view().annotations, order));
}

base::Result<ConvertedInput, EngineError> convert_to_pdf(const Engine& engine, std::string_view name, FileBytes bytes) {
  const base::ByteSpan content = bytes ? base::ByteSpan(*bytes) : base::ByteSpan();
  // The kind is decided before any conversion starts, and an unknown one is refused with its own
  // reason.
  const auto kind = create::input_kind(name, content);
  if (!kind) return base::err(cant_use(name, "this file type can't be converted; use a PDF, an image or a .txt file"));
  // Two results are nested here: the outer one fails only when something throws, the inner one
  // carries the ordinary refusals of each conversion.
  auto converted = detail::capture_failure([&]() -> base::Result<ConvertedInput, EngineError> {
    switch (*kind) {
      case create::InputKind::Pdf: {
        // A PDF is loaded only to see that it opens; the bytes handed in are returned unchanged.
        VL_CHECK(load_named_source(name, bytes, std::nullopt));
        return ConvertedInput{InputKind::Pdf, bytes, {}};
      }
      case create::InputKind::Image: {
        const DocumentInput image[] = {{std::string(name), bytes, std::nullopt}};
        VL_TRY(FileBytes pdf, engine.create_from_image_bytes(image));
        return ConvertedInput{InputKind::Image, std::move(pdf), {}};
      }
      case create::InputKind::Text: {
        const std::string text = create::text::decode_bytes(content);
        // Only text gets the name without its extension, so "notes.txt" is created as "notes".
        VL_TRY(NewText made, engine.create_text(stem_of(name), text));
        return ConvertedInput{InputKind::Text, std::move(made.bytes), std::move(made.warnings)};
      }
    }
    // Reached only if kind holds none of the values handled above.
    return base::err(cant_use(name, "the file could not be read"));
  });
  // Something was thrown: its message is replaced by a fixed reason with the file's name.
  if (!converted.ok()) return base::err(cant_use(name, "the file could not be read"));
  // This may still be an error, the inner one, which keeps its own reason.
  return std::move(converted).value();
}

}  // namespace vl::engine
