/*
 * Tells whether a font writes vertically by following its encoding through a chain of CMaps. A
 * name answers by its ending; a stream answers by its dictionary or its program, or else hands
 * over to the CMap it builds on. `next` carries that link from one round of the loop to the next.
 * The walk is bounded by the number of steps, by the references already seen and by a limit on
 * decoded bytes. Broken encodings give an error, while a chain that simply ends means horizontal.
 */
#include "edit/text/writing_mode.hpp"

#include <set>

#include "content/content.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/limits.hpp"

namespace vl::edit::text {
namespace {

namespace cn = cos::names;

constexpr std::string_view kUseCMap = "UseCMap";

Error message(const char* text) { return Error::message(text); }

// 0 or 1 (a whole real counts), else none.
std::optional<bool> writing_mode(const cos::Object& value) {
  const std::optional<std::int64_t> mode = value.as_i64();
  if (!mode || (*mode != 0 && *mode != 1)) return std::nullopt;
  return *mode == 1;
}

}  // namespace

base::Result<bool, Error> is_vertical_font(const cos::Document& document, const cos::Dictionary& font) {
  const cos::Object* subtype = font.get(cn::kSubtype);
  // Only a composite font takes its writing mode from an encoding CMap.
  if (!subtype || !subtype->is_name(cn::kType0)) return false;
  std::optional<cos::Object> next;
  if (const cos::Object* encoding = font.get(cn::kEncoding)) next = *encoding;
  std::set<cos::ObjectId> followed;
  for (int step = 0; step < kMaxEncodingSteps; ++step) {
    if (!next || next->is_null()) return false;
    cos::Object object = std::move(*next);
    // Emptied here so that it holds a value again only if this step finds a further CMap.
    next.reset();
    if (const std::optional<cos::ObjectId> id = object.as_reference()) {
      // Direct objects have no id, so only references are recorded; meeting one twice means the
      // chain loops.
      if (!followed.insert(*id).second) return base::err(message("the text encoding is cyclic"));
      object = *cos::resolve(document, cos::Resolved<cos::Object>(object));
    }
    // Predefined CMaps carry the mode in their name: Identity-V is vertical, Identity-H is not.
    if (const base::ByteVec* name = object.as_name()) return base::as_chars(*name).ends_with("-V");
    const cos::Stream* stream = object.as_stream();
    if (!stream) return base::err(message("the text encoding is invalid"));
    if (const cos::Object* mode = stream->dict.get(cn::kWMode)) {
      const std::optional<bool> vertical = writing_mode(*mode);
      if (!vertical) return base::err(message("the text writing mode is invalid"));
      // Only a 1 settles the matter here. After a 0 the program is still read, and 0 in the
      // dictionary with "/WMode 1 def" in the program gives vertical.
      if (*vertical) return true;
    }
    auto decoded = stream->decoded_content_limited(kMaxCMapBytes);
    if (!decoded.ok()) return base::err(message("the text encoding cannot be decoded within its size limit"));
    const content::Content program = content::parse(*decoded);
    std::optional<cos::Object> uses;
    for (const content::OperationView op : program.operations) {
      if (op.is("def") && op.operands().size() >= 2 && op.operands()[0].object().is_name(cn::kWMode)) {
        const std::optional<bool> vertical = writing_mode(op.operands()[1].object());
        if (!vertical) return base::err(message("the text writing mode is invalid"));
        // The first WMode definition in the program decides, whether 0 or 1, and any used CMap is
        // then ignored.
        return *vertical;
      }
      // Remembered without stopping, as a WMode definition may still follow.
      if (!uses && op.is("usecmap") && !op.operands().empty()) uses = op.operands()[0].object();
    }
    // The dictionary's entry wins over the program's usecmap.
    if (const cos::Object* use = stream->dict.get(kUseCMap)) {
      next = *use;
    } else {
      next = std::move(uses);
    }
  }
  // Even a ninth step that would find nothing is one too many.
  return base::err(message("the text encoding is nested too deeply"));
}

}  // namespace vl::edit::text
