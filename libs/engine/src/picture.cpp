/*
 * Stores an outside picture in a document and returns the object with its size, ready to be
 * placed. A PDF source has one page imported as a form; any other source goes through store_image.
 * The last field of the result is true for images and false for forms.
 */
#include "engine/picture.hpp"

#include "create/images.hpp"
#include "create/text.hpp"
#include "engine/source_document.hpp"
#include "engine/upright_image.hpp"
#include "organize/import.hpp"

namespace vl::engine {

base::Result<edit::PlacedArtwork, EngineError> store_image(cos::Document& document, std::string_view name,
                                                           const FileBytes& bytes) {
  // Null bytes become an empty span instead of being dereferenced. The upright copy stays in a
  // local so that its bytes last through the call below.
  const upright_image::Upright turned = upright_image::upright(bytes ? base::ByteSpan(*bytes) : base::ByteSpan());
  auto placed = create::add_image_object(document, name, turned.bytes());
  if (!placed.ok()) return base::err(EngineError(EngineError::CantUse{placed.error().fmt()}));
  // Placed at one point per pixel, whatever resolution the file states.
  return edit::PlacedArtwork{placed->id, static_cast<double>(placed->pixel_width),
                             static_cast<double>(placed->pixel_height), true};
}

base::Result<edit::PlacedArtwork, EngineError> load_picture(cos::Document& document, const PictureSource& source) {
  // The null test must come first, since input_kind reads the bytes.
  if (!source.bytes || create::input_kind(source.name, *source.bytes) != create::InputKind::Pdf) {
    return store_image(document, source.name, source.bytes);
  }
  VL_TRY(const cos::Document pdf, load_named_source(source.name, source.bytes, std::nullopt));
  auto form = organize::import::page_as_xobject(document, pdf, source.page);
  if (!form.ok()) return base::err(EngineError(std::move(form).error()));
  return edit::PlacedArtwork{form->id, form->width, form->height, false};
}

}  // namespace vl::engine
