#include "engine/picture.hpp"

#include <algorithm>
#include <string_view>

#include "cos/names.hpp"
#include "engine/source_document.hpp"
#include "imaging/picture.hpp"
#include "organize/import.hpp"

namespace vl::engine {
namespace {

namespace cn = cos::names;

constexpr std::string_view kDctDecode = "DCTDecode";
// A PDF file announces itself within its first kilobyte.
constexpr std::size_t kHeaderWindow = 1024;

bool is_pdf(base::ByteSpan bytes) {
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), kHeaderWindow));
  return head.find("%PDF-") != std::string_view::npos;
}

std::string_view colour_space(std::uint32_t components) {
  return components == 1 ? cn::kDeviceGray : components == 4 ? cn::kDeviceCMYK : cn::kDeviceRGB;
}

cos::Dictionary image_dictionary(std::uint32_t width, std::uint32_t height, std::string_view space) {
  cos::Dictionary dict;
  dict.set(cn::kType, cos::Object::name(cn::kXObject));
  dict.set(cn::kSubtype, cos::Object::name(cn::kImage));
  dict.set(cn::kWidth, cos::Object::integer(width));
  dict.set(cn::kHeight, cos::Object::integer(height));
  dict.set(cn::kColorSpace, cos::Object::name(space));
  dict.set(cn::kBitsPerComponent, cos::Object::integer(8));
  return dict;
}

base::Result<cos::ObjectId, EngineError> add(cos::Document& document, cos::Stream stream) {
  auto id = document.add_object(cos::Object(std::move(stream)));
  if (!id.ok()) return base::err(EngineError(edit::Error(id.error())));
  return *id;
}

}  // namespace

base::Result<edit::PlacedArtwork, EngineError> store_image(cos::Document& document, std::string_view name,
                                                           const FileBytes& bytes) {
  auto read = bytes ? imaging::read_picture(*bytes) : base::err(std::string("the file is empty"));
  if (!read.ok()) return base::err(EngineError(EngineError::CantUse{std::string(name) + ": " + read.error()}));
  imaging::Picture& picture = *read;
  cos::Dictionary dict = image_dictionary(picture.width, picture.height, colour_space(picture.components));
  if (!picture.alpha.empty()) {
    VL_TRY(const cos::ObjectId mask,
           add(document, cos::Stream::new_compressed(image_dictionary(picture.width, picture.height, cn::kDeviceGray),
                                                     picture.alpha)));
    dict.set(cn::kSMask, cos::Object(mask));
  }
  cos::Stream stream;
  if (picture.jpeg) {
    if (picture.adobe_inverted) {
      dict.set(cn::kDecode,
               cos::Object::Array{cos::Object::integer(1), cos::Object::integer(0), cos::Object::integer(1),
                                  cos::Object::integer(0), cos::Object::integer(1), cos::Object::integer(0),
                                  cos::Object::integer(1), cos::Object::integer(0)});
    }
    dict.set(cn::kFilter, cos::Object::name(kDctDecode));
    stream = cos::Stream(std::move(dict), std::move(picture.data));
  } else {
    stream = cos::Stream::new_compressed(std::move(dict), picture.data);
  }
  VL_TRY(const cos::ObjectId id, add(document, std::move(stream)));
  return edit::PlacedArtwork{id, static_cast<double>(picture.width), static_cast<double>(picture.height), true};
}

base::Result<edit::PlacedArtwork, EngineError> load_picture(cos::Document& document, const PictureSource& source) {
  if (!source.bytes || !is_pdf(*source.bytes)) return store_image(document, source.name, source.bytes);
  VL_TRY(const cos::Document pdf, load_named_source(source.name, source.bytes, std::nullopt));
  auto form = organize::import::page_as_xobject(document, pdf, source.page);
  if (!form.ok()) return base::err(EngineError(std::move(form).error()));
  return edit::PlacedArtwork{form->id, form->width, form->height, false};
}

}  // namespace vl::engine
