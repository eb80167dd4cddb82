// Opening a file through the engine as one whole process, for timing and
// peak memory, and a plain-text listing of what the opening found:
//   engine_open IN                open IN, then exit
//   engine_open --first-page IN   open IN and draw its first page at 72 dpi
//                                 through the session's render service
//   engine_open --dump IN         open IN and print the page table and
//                                 every inspection list, one line per record
// The listing is written so that two builds can be compared with diff.
// Exit status: 0 opened, 2 the engine refused the file, 1 bad arguments or
// a file that could not be read.
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "engine/engine.hpp"
#include "platform/whole_file.hpp"
#include "render/raster/render_service.hpp"

namespace {

namespace inspect = vl::render::inspect;

// Joins several lambdas into one callable by taking over their call operators, so that std::visit
// picks one by the type the variant holds. There is no catch-all lambda at the places of use: a
// variant that gains an alternative stops compiling here until the listing has words for it.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Takes the lambda types from the braces, since they have no names that could be written out.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// The quotes keep an empty string ("") apart from an absent one (a bare dash), and a text that is
// itself a dash from both.
std::string opt(const std::optional<std::string>& value) { return value ? "\"" + *value + "\"" : "-"; }

// Takes whatever type a stream can print. Zero prints as 0, so it stays distinct from an absent
// value, which prints as a dash.
template <typename T>
std::string num(const std::optional<T>& value) {
  if (!value) return "-";
  std::ostringstream out;
  out << *value;
  return out.str();
}

std::string rect(const inspect::Rect& r) {
  std::ostringstream out;
  out << "[" << r.x0 << " " << r.y0 << " " << r.x1 << " " << r.y1 << "]";
  return out.str();
}

// Coordinates the destination leaves open print as dashes in their place, so the columns keep
// their meaning: an XYZ view on page 3 with just a top of 700 gives "page 3 XYZ - 700 -".
std::string destination(const std::optional<inspect::Destination>& d) {
  if (!d) return "-";
  std::ostringstream out;
  out << "page " << d->page << " ";
  std::visit(
      Overloaded{
          [&](const inspect::view::Xyz& v) { out << "XYZ " << num(v.left) << " " << num(v.top) << " " << num(v.zoom); },
          [&](const inspect::view::Fit&) { out << "Fit"; },
          [&](const inspect::view::FitH& v) { out << "FitH " << num(v.top); },
          [&](const inspect::view::FitV& v) { out << "FitV " << num(v.left); },
          [&](const inspect::view::FitR& v) {
            out << "FitR " << v.left << " " << v.bottom << " " << v.right << " " << v.top;
          },
          [&](const inspect::view::PageOnly&) { out << "page only"; },
      },
      d->view);
  return out.str();
}

// Writes each item before its children, two spaces deeper per level, so the tree can be read back
// from the indentation: an item at depth 2 has four extra spaces before its title.
void print_outline(std::ostream& out, const std::vector<inspect::OutlineItem>& items, int depth) {
  for (const inspect::OutlineItem& item : items) {
    out << "outline " << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "\"" << item.title << "\" "
        << destination(item.destination) << (item.open ? " open" : "") << "\n";
    // Children are listed whether or not their parent is marked open.
    print_outline(out, item.children, depth + 1);
  }
}

// The sections come in a fixed order and each list in the order the document holds it. Nothing is
// sorted, so a change of order between two builds shows up in diff as well. The stream is left
// without boolalpha: a bool prints as 0 or 1.
void dump(std::ostream& out, const inspect::OpenedDocument& doc) {
  out << "version " << doc.pdf_version << "\nfile_size " << doc.file_size << "\nencrypted " << doc.encrypted
      << "\ntagged " << doc.tagged << "\njavascript " << doc.has_javascript << "\nxfa " << num(doc.xfa) << "\n";
  out << "title " << opt(doc.title) << "\nauthor " << opt(doc.author) << "\nsubject " << opt(doc.subject)
      << "\nkeywords " << opt(doc.keywords) << "\ncreator " << opt(doc.creator) << "\nproducer " << opt(doc.producer)
      << "\n";
  for (const inspect::PageGeometry& page : doc.pages) {
    out << "page \"" << page.label << "\" " << rect(page.page_box) << " " << page.width << "x" << page.height << " r"
        << page.rotation << "\n";
  }
  print_outline(out, doc.outline, 0);
  out << "outline_truncated " << doc.outline_truncated << "\n";
  for (const inspect::AnnotationInfo& a : doc.annotations) {
    out << "comment p" << a.page << " #" << a.index << " " << a.subtype << " " << rect(a.rect) << " author "
        << opt(a.author) << " contents " << opt(a.contents) << " modified " << opt(a.modified) << " name "
        << opt(a.name) << " irt " << opt(a.in_reply_to) << " state " << opt(a.state) << " intent " << opt(a.intent)
        << " locked " << a.locked << " mark " << a.fill_sign_mark << " colour";
    // Without a colour the word "colour" still stands, followed directly by "quads", so the two
    // runs of numbers can't be confused.
    if (a.color) out << " " << (*a.color)[0] << " " << (*a.color)[1] << " " << (*a.color)[2];
    out << " quads";
    for (const auto& quad : a.quad_points) {
      // Floats print with the stream's default six significant digits: 100.00012 comes out as 100,
      // and differences smaller than that don't reach the listing.
      for (const float v : quad) out << " " << v;
    }
    out << "\n";
  }
  for (const inspect::LinkInfo& link : doc.links) {
    out << "link p" << link.page << " " << rect(link.rect) << " ";
    std::visit(Overloaded{
                   [&](const inspect::link::GoTo& a) { out << "goto " << destination(a.destination); },
                   [&](const inspect::link::Uri& a) { out << "uri \"" << a.uri << "\""; },
                   [&](const inspect::link::SetLayerState& a) {
                     out << "layers" << (a.preserve_radio_groups ? " keep-radio" : "");
                     for (const auto& [mode, id] : a.changes) {
                       // The mode prints as its enumerator's number, or -1 when there is none: a
                       // change without a mode for object 12 0 reads "-1:12/0". Renumbering the
                       // enumerators would change the listing.
                       out << " " << (mode ? static_cast<int>(*mode) : -1) << ":" << id.number << "/" << id.generation;
                     }
                   },
                   [&](const inspect::link::Other& a) { out << "other " << a.name; },
               },
               link.action);
    out << "\n";
  }
  for (const inspect::FieldInfo& f : doc.fields) {
    // The kind, too, is an enumerator's number and depends on the order of the enumeration.
    out << "field \"" << f.name << "\" kind " << static_cast<int>(f.kind) << " value " << opt(f.value) << " page "
        << num(f.page) << " rect " << (f.rect ? rect(*f.rect) : "-") << " actions " << f.has_actions << " tooltip "
        << opt(f.tooltip) << "\n";
  }
  for (const inspect::LayerInfo& layer : doc.layers) {
    out << "layer " << layer.id.number << "/" << layer.id.generation << " \"" << layer.name << "\" visible "
        << layer.visible << "\n";
  }
  for (const auto& group : doc.layer_radio_groups) {
    out << "radio_group";
    // Members are written as number/generation, the same form as in the layer lines above, so they
    // can be matched to them.
    for (const auto& id : group) out << " " << id.number << "/" << id.generation;
    out << "\n";
  }
  for (const inspect::FontInfo& font : doc.fonts) {
    out << "font \"" << font.name << "\" " << font.subtype << " encoding " << opt(font.encoding) << " embedded "
        << font.embedded << " subset " << font.subset << "\n";
  }
  for (const inspect::AttachmentInfo& a : doc.attachments) {
    out << "attachment \"" << a.file_name << "\" size " << num(a.size) << " description " << opt(a.description) << " ";
    std::visit(Overloaded{
                   [&](const inspect::origin::NameTree& o) { out << "name-tree \"" << o.key << "\""; },
                   [&](const inspect::origin::Annotation& o) { out << "annotation p" << o.page << " #" << o.position; },
               },
               a.origin);
    out << "\n";
  }
  for (const std::string& warning : doc.warnings) out << "warning " << warning << "\n";
}

// Waits for the one answer; false when the page could not be drawn.
bool draw_first_page(vl::engine::Document& session) {
  const auto service = session.render_service();
  // Nothing is set in the request: which page is drawn, and at what resolution, rests on the
  // defaults of RenderRequest.
  service->submit({vl::render::raster::RenderRequest{}});
  // Stays empty until poll returns an answer. The loop has no time limit and ends on a failed
  // drawing too, as that also arrives as an image, whose ok() is then false.
  std::optional<vl::render::raster::PageImage> image;
  while (!(image = service->poll())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The workers are joined here so that none still runs when main destroys the engine.
  for (auto& worker : service->shutdown()) worker.join();
  return image->ok();
}

}  // namespace

int main(int argc, char** argv) {
  // A mode is looked for just when there are two arguments; a single argument is taken as IN. Any
  // other count leaves the mode empty and ends in the usage text, as does an unknown first word.
  const std::string_view mode = argc == 3 ? argv[1] : "";
  const bool listing = mode == "--dump";
  const bool drawing = mode == "--first-page";
  if (argc != 2 && !listing && !drawing) {
    std::fprintf(stderr, "usage: engine_open [--dump | --first-page] IN\n");
    return 1;
  }
  // IN comes last in every accepted form, at index 1 or 2.
  const char* in = argv[argc - 1];
  // Reading happens apart from opening, which keeps an unreadable file (status 1) distinct from
  // one the engine refuses (status 2).
  auto bytes = vl::platform::read_whole_file(in);
  if (!bytes) {
    std::fprintf(stderr, "engine_open: %s: %s\n", in, bytes.error().c_str());
    return 1;
  }
  vl::engine::Engine engine;
  auto opened = engine.open(in, std::nullopt, std::move(bytes).value(), std::nullopt);
  if (!opened) {
    // The refusal goes to standard output as part of the listing, so diff can compare it. In the
    // other modes the exit status alone tells of it.
    if (listing) std::printf("refused: %s\n", opened.error().message().c_str());
    return 2;
  }
  // A first page that can't be drawn gives the same status as a refused file.
  if (drawing && !draw_first_page(*engine.document_mut(opened.value()).value())) return 2;
  if (listing) {
    const vl::engine::Document& session = *engine.document(opened.value());
    std::ostringstream out;
    dump(out, session.view());
    // Prints 1 when the session holds a parsed document, else 0. The parentheses are needed
    // because << binds tighter than !=.
    out << "editable " << (session.parsed() != nullptr) << "\n";
    std::fputs(out.str().c_str(), stdout);
  }
  return 0;
}
