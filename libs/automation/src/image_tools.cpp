// page_images, image_save and image_edit: the raster images and form
// artwork a page's content draws, numbered from 1 in drawing order, one of
// them saved as a file, and the change of one of them (one undo step).
// Boxes are points from the top-left of the page as displayed.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/utf8.hpp"
#include "conventions.hpp"
#include "edit/images.hpp"
#include "handlers.hpp"
#include "inspection_records.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

namespace inspect = render::inspect;
using edit::images::ImageObject;

// The document, page and 0-based image index named by doc, page and image.
struct ImageAt {
  const engine::Document* document = nullptr;
  std::size_t page = 0;
  std::uint64_t index = 0;
};

ToolRead<ImageAt> image_at(const Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  const std::size_t count = document->page_images(page).size();
  VL_TRY(const std::int64_t number, args::req_int(args, "image"));
  if (number < 1 || static_cast<std::uint64_t>(number) > count) {
    return base::err(ToolError::invalid_argument("image " + std::to_string(number) + " is out of range: page " +
                                                 std::to_string(page + 1) + " has " + std::to_string(count) +
                                                 " images"));
  }
  return ImageAt{document, page, static_cast<std::uint64_t>(number - 1)};
}

// A dot after the first character of the last component.
bool has_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return name.size() > 1 && name.find('.', 1) != std::string::npos;
}

}  // namespace

JsonResult page_images(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  const std::vector<ImageObject> images = document->page_images(page);
  const inspect::PageGeometry& geometry = document->view().pages[page];
  Json records = Json::array();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const ImageObject& image = images[i];
    records.push_back(Json{{"image", i + 1},
                           {"kind", image.is_form ? "form" : "image"},
                           {"name", image.name},
                           {"pixels", Json::array({image.width, image.height})},
                           {"rect", conventions::listed_rect(geometry, image.rect)}});
  }
  return Json{{"count", images.size()}, {"images", std::move(records)}, {"page", page + 1}};
}

JsonResult image_save(Session& session, const Json& args) {
  VL_TRY(const ImageAt at, image_at(session, args));
  auto exported = at.document->export_image(at.page, at.index);
  if (!exported.ok()) return base::err(ToolError::msg(std::move(exported).error()));
  VL_TRY(const std::string_view text, args::req_str(args, "path"));
  VL_TRY(std::filesystem::path path, session.resolve_path(text, true));
  const engine::ExportedImage& image = exported.value();
  // A name without an extension gets the format's; one with an extension
  // keeps it, and the answer's format tells what the bytes are.
  if (!has_extension(path)) path += "." + image.extension;
  VL_CHECK(may_write(args, path));
  VL_CHECK(write_output_file(session, path, image.bytes));
  return Json{{"bytes", image.bytes.size()}, {"format", image.extension}, {"path", base::utf8::lossy(path.string())}};
}

JsonResult image_edit(Session& session, const Json& args) {
  VL_TRY(const ImageAt at, image_at(session, args));
  const auto [document, page, index] = at;
  VL_TRY(const std::string_view action, args::req_str(args, "action"));
  engine::ImageAction change;
  if (action == "move") {
    const Json* rect = args::get(args, "rect");
    std::vector<double> numbers;
    if (rect != nullptr && rect->is_array()) {
      for (const Json& item : *rect) {
        if (item.is_number()) numbers.push_back(item.get<double>());
      }
    }
    if (numbers.size() != 4) return base::err(ToolError::invalid_argument("move needs rect: 4 numbers"));
    const auto box =
        conventions::to_pdf_rect(document->view().pages[page], {numbers[0], numbers[1], numbers[2], numbers[3]});
    change.value = engine::ImageAction::Move{box};
  } else if (action == "rotate") {
    VL_TRY(const std::optional<std::int64_t> quarters, args::opt_int(args, "quarters"));
    // Only the turn modulo 4 counts.
    change.value = engine::ImageAction::Rotate{static_cast<std::int32_t>(quarters.value_or(1) % 4)};
  } else if (action == "flip_horizontal" || action == "flip_vertical") {
    change.value = engine::ImageAction::Flip{action == "flip_horizontal"};
  } else if (action == "delete") {
    change.value = engine::ImageAction::Delete{};
  } else if (action == "replace") {
    VL_TRY(const std::string_view path, args::req_str(args, "path"));
    VL_TRY(PictureFile picture, picture_argument(session, path));
    change.value = engine::ImageAction::Replace{std::move(picture.name), std::move(picture.bytes)};
  } else {
    return base::err(ToolError::invalid_argument("unknown action " + quoted(action)));
  }
  return session.apply_edit(args, engine::EditImage{std::move(change), page, index});
}

}  // namespace vl::automation
