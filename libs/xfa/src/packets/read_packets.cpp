/*
 * Collects the XFA data of a PDF form into one text, together with the packet names and two facts
 * about the form. The entry may be a single stream or an array that mixes names and streams; read
 * walks either and passes each candidate to read_stream, which decodes it and adds to a running
 * total shared by the calls. No form or a null entry gives no packets at all, while data without a
 * template gives packets with empty text.
 */
#include <limits>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "pdf/acroform.hpp"
#include "xfa/limits.hpp"
#include "xfa/packets.hpp"

namespace vl::xfa::packets {

namespace names = cos::names;

std::optional<bool> flag_value(const cos::Document& document, const cos::Object* value) {
  if (value == nullptr) return std::nullopt;
  return cos::boolean(document, cos::Resolved<cos::Object>(*value));
}

// An element that is not a stream gives an empty optional, not an error. The limit is applied
// twice: to each stream while it is decoded, and to the sum over all calls that share total.
base::Result<std::optional<std::string>, Error> read_stream(const cos::Document& document, std::uint64_t& total,
                                                            const cos::Object& element) {
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(element));
  if (!stream) return std::optional<std::string>();
  auto bytes = stream->decoded_content_limited(kMaxPacketBytes);
  if (!bytes.ok()) return base::err(Error(std::move(bytes).error()));
  const std::uint64_t size = bytes->size();
  // The sum saturates, because a wrapped total would look small and pass the limit test below.
  total = total > std::numeric_limits<std::uint64_t>::max() - size ? std::numeric_limits<std::uint64_t>::max()
                                                                   : total + size;
  if (total > kMaxPacketBytes) return base::err(Error::message("the XFA packets are larger than 64 MB"));
  return std::optional<std::string>(decode_text(*bytes));
}

base::Result<std::optional<Packets>, Error> read(const cos::Document& document) {
  const auto found = pdf::acroform_of(document);
  if (!found) return std::optional<Packets>();
  const cos::Resolved<cos::Dictionary>& catalog = found->catalog;
  const cos::Resolved<cos::Dictionary>& form = found->form;
  const cos::Resolved<cos::Object> xfa = cos::resolve(document, form, names::kXFA);
  if (xfa->is_null()) return std::optional<Packets>();

  Packets packets;
  std::optional<bool> needs = flag_value(document, catalog->get(names::kNeedsRendering));
  // Tests whether the catalog gave an answer, not what it was: an explicit false there is final
  // and the form's entry is not consulted.
  if (!needs) needs = flag_value(document, form->get(names::kNeedsRendering));
  packets.needs_rendering = needs.value_or(false);
  const cos::Resolved<cos::Object::Array> fields = cos::array(document, form, names::kFields);
  packets.has_fields = fields && !fields->empty();

  std::uint64_t total = 0;
  if (const cos::Object::Array* items = xfa->as_array()) {
    for (std::size_t i = 0; i < items->size();) {
      // A direct string names the stream after it; a reference is not a name.
      const cos::PdfString* name = (*items)[i].as_string();
      const bool named = name != nullptr;
      if (named) packets.names.push_back(name->to_text());
      const std::size_t at = named ? i + 1 : i;
      if (at < items->size()) {
        VL_TRY(std::optional<std::string> text, read_stream(document, total, (*items)[at]));
        if (text) {
          packets.text += *text;
          packets.text += '\n';
        }
      }
      // A name is consumed together with the element after it, a lone stream by itself. A name in
      // last place has nothing to read, and the step past the end stops the loop.
      i += named ? 2 : 1;
    }
  } else if (xfa->as_stream() != nullptr) {
    VL_TRY(std::optional<std::string> text, read_stream(document, total, *xfa));
    packets.text = std::move(text).value_or(std::string());
  }
  // The names and flags gathered above survive; only the text is emptied.
  if (packets.text.find("<template") == std::string::npos) packets.text.clear();
  return std::optional<Packets>(std::move(packets));
}

}  // namespace vl::xfa::packets
