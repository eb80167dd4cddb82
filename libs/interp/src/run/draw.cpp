#include "interp/draw.hpp"

#include "cos/names.hpp"
#include "run/painter.hpp"
#include "run/run_state.hpp"

namespace vl::interp {

namespace names = cos::names;

void draw_page(const Page& page, Context& context, Device& device) {
  detail::RunState& state = context.state();
  const cos::Document& doc = state.file;
  detail::Holder holder;
  const cos::Object* contents = detail::resolve(doc, page.dictionary.get(names::kContents), holder);
  if (!contents) return;
  // The streams of a /Contents array read as one: a separator keeps the
  // last token of one from running into the first of the next.
  base::ByteVec joined;
  const auto add = [&](const cos::Object* value) {
    detail::Holder stream_holder;
    const cos::Object* o = detail::resolve(doc, value, stream_holder);
    const cos::Stream* stream = o ? o->as_stream() : nullptr;
    if (!stream) return;
    std::optional<base::ByteVec> bytes = state.decode(*stream, "page content");
    if (!bytes) return;
    if (joined.empty()) {
      joined = std::move(*bytes);
    } else {
      joined.push_back('\n');
      joined.insert(joined.end(), bytes->begin(), bytes->end());
    }
  };
  if (const cos::Object::Array* list = contents->as_array()) {
    for (const cos::Object& element : *list) add(&element);
  } else {
    add(contents);
  }
  LayerScope scope(device);
  detail::Painter painter(state, device, detail::Resources(doc, page.dictionary.get(names::kResources)));
  painter.run(joined);
}

}  // namespace vl::interp
