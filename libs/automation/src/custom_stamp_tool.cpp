// stamp_custom: a picture (an image file or a page of a PDF file) stamped
// centred on a point at its natural size, at most 200 points a side; one
// undo step, "Add stamp".
#include "automation/args.hpp"
#include "comment_args.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {

JsonResult stamp_custom(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const std::size_t page = doc_page.second;
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const render::inspect::PageGeometry geometry = document->view().pages.at(page);
  VL_TRY(const std::string_view path, args::req_str(args, "path"));
  // A regular file of bounded size, never a pipe or a device.
  VL_TRY(PictureFile file, picture_argument(session, path));
  VL_TRY(const std::optional<std::string_view> name, args::opt_str(args, "name"));
  // The file name without its last extension: a.b.pdf is a.b, .png empty.
  std::string stamp_name = name ? std::string(*name) : file.name.substr(0, file.name.rfind('.'));
  VL_TRY(const conventions::Point at_tool, comments::req_point(args, "at", "a stamp (its centre)"));
  const annot::Point at = comments::pdf_point(geometry, at_tool);
  VL_TRY(const std::optional<std::int64_t> file_page, args::opt_int(args, "file_page"));
  const auto picture_page = static_cast<std::uint64_t>(std::max<std::int64_t>(file_page.value_or(1), 1) - 1);
  VL_TRY(std::string author, comments::author_arg(args));
  return session.apply_edit(
      args, engine::AddPictureStamp{std::move(stamp_name),
                                    engine::PictureSource{file.name, std::move(file.bytes), picture_page},
                                    "",
                                    page,
                                    {at.x, at.y, at.x, at.y},
                                    std::move(author)});
}

}  // namespace vl::automation
