// A session draws its pages with a renderer over its render bytes and
// options; edits, undo and saving give it a new one over the new state.
#include "engine/rendering.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "cos/names.hpp"
#include "engine/engine.hpp"
#include "engine/page_warnings.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"
#include "interp/document.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "testkit/time_limit.hpp"

namespace vl::engine {
namespace {

using render::raster::PageImage;
using render::raster::RenderRequest;
using test::open;
using test::Opened;
using test::protect;
using test::text;

RenderRequest page_request(std::uint64_t page) { return RenderRequest{page, 0, std::nullopt, 0.5f, false}; }

// The service's answer to one request. The wait is only a guard against
// hanging: nothing depends on how fast the answer comes.
PageImage answer(render::raster::RenderService& service, const RenderRequest& request) {
  service.submit({request});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(testkit::scaled_seconds(120));
  while (std::chrono::steady_clock::now() < end) {
    if (std::optional<PageImage> image = service.poll()) return std::move(*image);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  PageImage none;
  none.error = "no answer";
  return none;
}

// The same page drawn straight from bytes, on this thread.
PageImage direct(const FileBytes& bytes, std::optional<std::string> password, const RenderRequest& request) {
  render::RenderOptions options;
  if (password) options.password = std::make_shared<const std::string>(*password);
  return render::raster::Renderer(bytes, options).render(request);
}

void expect_same_image(const PageImage& got, const PageImage& expected) {
  ASSERT_TRUE(got.ok()) << *got.error;
  ASSERT_TRUE(expected.ok()) << *expected.error;
  EXPECT_EQ(got.width, expected.width);
  EXPECT_EQ(got.height, expected.height);
  EXPECT_TRUE(got.pixels == expected.pixels) << "page " << got.request.page;
}

TEST(Rendering, SessionDrawsWhatItsBytesDraw) {
  Opened o;
  open(o, test::drawn_pdf());
  EXPECT_EQ(o.session().render_bytes(), o.bytes);  // nothing to draw differently: shared, not copied
  EXPECT_FALSE(o.session().comments_hidden());
  const std::size_t workers = render_worker_count();
  EXPECT_GE(workers, 1u);
  EXPECT_LE(workers, 7u);

  const auto service = o.session().render_service();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(o.session().render_service(), service);  // started once
  render::raster::Renderer renderer = o.session().page_renderer();
  for (std::uint64_t page = 0; page < 3; ++page) {
    const PageImage expected = direct(o.bytes, std::nullopt, page_request(page));
    expect_same_image(answer(*service, page_request(page)), expected);
    expect_same_image(renderer.render(page_request(page)), expected);
  }
  // The pages differ, so equal images mean the right page was drawn.
  EXPECT_FALSE(direct(o.bytes, std::nullopt, page_request(0)).pixels ==
               direct(o.bytes, std::nullopt, page_request(1)).pixels);

  // A snapshot for a worker thread draws the same with one worker.
  const ExportSnapshot snapshot = export_snapshot(o.session());
  EXPECT_EQ(snapshot.page_count(), 3u);
  EXPECT_EQ(snapshot.page_sizes[0], (std::pair<float, float>{612, 792}));
  expect_same_image(answer(*snapshot_renderer(snapshot), page_request(2)),
                    direct(o.bytes, std::nullopt, page_request(2)));
}

// A red square comment over (100, 100)-(300, 300) without an appearance.
cos::Dictionary red_square() {
  namespace names = cos::names;
  cos::Dictionary square;
  square.set(names::kType, cos::Object::name("Annot"));
  square.set(names::kSubtype, cos::Object::name("Square"));
  square.set(names::kRect,
             cos::Object(cos::Object::Array{cos::Object(100), cos::Object(100), cos::Object(300), cos::Object(300)}));
  square.set(names::kC, cos::Object(cos::Object::Array{cos::Object(1), cos::Object(0), cos::Object(0)}));
  square.set(names::kIC, cos::Object(cos::Object::Array{cos::Object(1), cos::Object(0), cos::Object(0)}));
  return square;
}

constexpr std::array<std::uint8_t, 4> kRed{255, 0, 0, 255};
constexpr std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};

// A comment stored without an appearance is drawn from a generated one;
// hiding comments leaves it out.
TEST(Rendering, CommentsWithoutAppearanceAreDrawn) {
  Opened o;
  open(o, test::pages_pdf({""}, "Comments", {red_square()}));
  EXPECT_NE(o.session().render_bytes(), o.bytes);
  // Half scale: the square's middle (200, 200) is at (100, 296) on the page image.
  const PageImage drawn = answer(*o.session().render_service(), page_request(0));
  ASSERT_TRUE(drawn.ok());
  EXPECT_EQ(drawn.rgba(100, 296), kRed);
  EXPECT_EQ(direct(o.bytes, std::nullopt, page_request(0)).rgba(100, 296), kWhite);

  const auto before = o.session().render_service();
  EXPECT_TRUE(o.engine.set_comments_hidden(o.id, true));
  EXPECT_NE(o.session().render_service(), before);
  EXPECT_EQ(answer(*o.session().render_service(), page_request(0)).rgba(100, 296), kWhite);
}

// One page of a file drawn alone, as vellarin-cli render draws it, looks as
// the session draws it, though only that page's comments and form values
// got appearances: a comment on the second page, the values a form leaves
// to the viewer.
TEST(Rendering, APageDrawnAloneLooksAsTheSessionDrawsIt) {
  const FileBytes commented = test::pages_pdf({"", "", ""}, "Comments", {red_square()}, 1);
  std::vector<FileBytes> files{commented};
  if (testkit::corpus_available()) {
    for (const char* name : {"pypdf__libreoffice-form.pdf", "qpdf__field-types.pdf"}) {
      files.push_back(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name)));
    }
  }
  for (const FileBytes& file : files) {
    const cos::Document document = cos::Document::load(file).value();
    render::raster::Renderer session(render_bytes(document, file), {});
    for (std::uint64_t page = 0; page < session.page_count(); ++page) {
      PageDrawing drawing = page_drawing(file, std::nullopt, page);
      render::raster::Renderer alone(drawing.bytes, {}, drawing.parse);
      expect_same_image(alone.render(page_request(page)), session.render(page_request(page)));
    }
  }
  // Nothing to make for the first page: the file itself; the second shows
  // its comment.
  const PageDrawing first = page_drawing(commented, std::nullopt, 0);
  EXPECT_EQ(first.bytes, commented);
  ASSERT_NE(first.parse, nullptr);
  EXPECT_EQ(first.parse->file().data(), commented);
  const PageDrawing second = page_drawing(commented, std::nullopt, 1);
  EXPECT_EQ(second.parse, nullptr);
  EXPECT_EQ(direct(second.bytes, std::nullopt, page_request(1)).rgba(100, 296), kRed);
  EXPECT_EQ(page_drawing(commented, std::nullopt, 3).bytes, commented);
}

TEST(Rendering, SecurityChangesGiveARendererWithTheNewPassword) {
  Opened o;
  open(o, test::drawn_pdf());
  const PageImage plain = direct(o.bytes, std::nullopt, page_request(1));
  const auto before = o.session().render_service();

  ASSERT_EQ(o.apply(protect("pw")), "ok");
  ASSERT_NE(o.session().render_options().password, nullptr);
  EXPECT_EQ(*o.session().render_options().password, "pw");
  EXPECT_NE(o.session().render_bytes(), o.bytes);  // the encrypted state
  const auto protected_service = o.session().render_service();
  EXPECT_NE(protected_service, before);
  // Drawn from the encrypted bytes with the password: the page is unchanged.
  expect_same_image(answer(*protected_service, page_request(1)), plain);
  EXPECT_FALSE(direct(o.session().render_bytes(), std::nullopt, page_request(1)).ok());

  ASSERT_EQ(text(o.engine.undo(o.id)), "Protect with password");
  EXPECT_EQ(o.session().render_options().password, nullptr);
  expect_same_image(answer(*o.session().render_service(), page_request(1)), plain);
}

TEST(Rendering, PageEditsShowInTheNextRender) {
  Opened o;
  open(o, test::drawn_pdf());
  const PageImage third = direct(o.bytes, std::nullopt, page_request(2));
  const auto opened = o.session().render_service();
  EXPECT_EQ(answer(*opened, page_request(0)).width, 306u);

  // The third page moved to the front is drawn first.
  ASSERT_EQ(o.apply(MovePages{{2}, 0}), "ok");
  const auto moved = o.session().render_service();
  EXPECT_NE(moved, opened);
  expect_same_image(answer(*moved, page_request(0)), third);

  // Turned a quarter: drawn landscape, as the saved bytes draw it.
  ASSERT_EQ(o.apply(RotatePages{{0}, 90}), "ok");
  const PageImage turned = answer(*o.session().render_service(), page_request(0));
  EXPECT_EQ(turned.width, 396u);
  EXPECT_EQ(turned.height, 306u);
  expect_same_image(turned, direct(o.engine.save_incremental_bytes(o.id).value(), std::nullopt, page_request(0)));

  // A new title changes no page: the renderer stays, also on undo.
  const auto before_title = o.session().render_service();
  ASSERT_EQ(o.apply(SetInfo{"Title", "New"}), "ok");
  EXPECT_EQ(o.session().view().title, "New");
  EXPECT_EQ(o.session().view().file_size, o.session().source_bytes()->size());
  EXPECT_EQ(o.session().render_service(), before_title);
  ASSERT_EQ(text(o.engine.undo(o.id)), "Change Title");
  EXPECT_EQ(o.session().view().title, "Quarterly report");
  EXPECT_EQ(o.session().render_service(), before_title);

  // Undoing the turn draws the page upright again.
  ASSERT_EQ(text(o.engine.undo(o.id)), "Rotate page");
  expect_same_image(answer(*o.session().render_service(), page_request(0)), third);
}

// Renderers' workers read the file through libraries that the process's
// exit tears down (OpenSSL for an encrypted file), so none may outlive the
// engine: neither those of a closed session, nor of a replaced renderer,
// nor of the sessions open when it goes. Every worker holds the render
// bytes; once all have ended the test's are the only ones.
TEST(Rendering, NoRenderWorkerOutlivesTheEngine) {
  const FileBytes bytes = test::drawn_pdf();
  {
    Engine engine;
    for (int round = 0; round < 18; ++round) {
      const DocumentId id = engine.open("a.pdf", std::nullopt, bytes, std::nullopt).value();
      Document& session = *engine.document_mut(id).value();
      ASSERT_EQ(session.render_bytes(), bytes);  // drawn from these very bytes
      const std::vector<RenderRequest> pages{page_request(0), page_request(1), page_request(2)};
      session.render_service()->submit(pages);
      if (round % 3 == 0) {
        engine.close(id);  // while its workers draw
      } else if (round % 3 == 1) {
        session.rebuild_renderer();  // the same, and a new renderer draws
        session.render_service()->submit(pages);
      }
    }
    ASSERT_EQ(engine.documents().size(), 12u);
  }
  EXPECT_EQ(bytes.use_count(), 1);
}

TEST(Rendering, RebuildingTakesTheViewsLayerChoices) {
  Opened o;
  open(o, test::drawn_pdf());
  Document& session = o.session();
  EXPECT_EQ(session.render_options().layers, nullptr);  // the document's own configuration
  const auto before = session.render_service();
  session.rebuild_renderer();
  ASSERT_NE(session.render_options().layers, nullptr);
  EXPECT_TRUE(session.render_options().layers->empty());  // the file has no layers
  EXPECT_NE(session.render_service(), before);
}

// Form values left to the viewer to draw.

using Rect = std::array<double, 4>;  // x0 y0 x1 y1 in page space, y up

// Pixels darker than mid-grey inside the rectangle less 1.5 points at each
// side (the widget's border left out), for a picture of one pixel a point
// whose rows run down from the top of a page of that height.
template <typename Darkness>
std::size_t ink_inside(const Rect& rect, double page_height, Darkness&& darkness) {
  std::size_t ink = 0;
  for (auto y = static_cast<std::uint32_t>(page_height - rect[3] + 1.5); y < page_height - rect[1] - 1.5; ++y) {
    for (auto x = static_cast<std::uint32_t>(rect[0] + 1.5); x < rect[2] - 1.5; ++x) ink += darkness(x, y) < 128;
  }
  return ink;
}

std::size_t ink_inside(const PageImage& image, const Rect& rect, double page_height) {
  return ink_inside(rect, page_height, [&](std::uint32_t x, std::uint32_t y) {
    const auto rgba = image.rgba(x, y).value();
    return std::min({rgba[0], rgba[1], rgba[2]});
  });
}

// pdftoppm's grey picture of the first page at 72 dpi, as the P5 file's
// pixel bytes and width; none when it fails.
struct Grey {
  std::string pixels;
  std::uint32_t width = 0;
};
std::optional<Grey> poppler_grey(const testkit::ScratchDir& dir, const FileBytes& pdf) {
  const auto path = dir / "drawn.pdf";
  if (!testkit::write_file(path, *pdf)) return std::nullopt;
  const auto prefix = (dir / "poppler").string();
  if (!testkit::run_tool({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-gray", "-singlefile", path.string(), prefix})
           .ok()) {
    return std::nullopt;
  }
  std::ifstream in(prefix + ".pgm", std::ios::binary);
  std::string magic;
  Grey grey;
  std::uint32_t height = 0;
  int maxval = 0;
  in >> magic >> grey.width >> height >> maxval;
  in.get();
  std::ostringstream rest;
  rest << in.rdbuf();
  grey.pixels = rest.str();
  if (magic != "P5" || grey.pixels.size() != std::size_t{grey.width} * height) return std::nullopt;
  return grey;
}

std::size_t ink_inside(const Grey& grey, const Rect& rect, double page_height) {
  return ink_inside(rect, page_height, [&](std::uint32_t x, std::uint32_t y) {
    return static_cast<std::uint8_t>(grey.pixels[std::size_t{y} * grey.width + x]);
  });
}

FileBytes corpus_file(const char* name) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
}

Rect widget_rect(const Document& session, std::string_view field) {
  for (const forms::Field& f : session.fields()) {
    if (f.name == field) return f.widgets.at(0).rect;
  }
  ADD_FAILURE() << "no field " << field;
  return {};
}

const RenderRequest kFullPage{0, 0, std::nullopt, 1.0f, false};

// LibreOffice left its text widgets empty appearances and asks viewers for
// new ones: the canvas shows the values, the stored pages do not, and the
// session stays as opened.
TEST(Rendering, FormValuesTheFormLeavesToTheViewerAreDrawn) {
  VL_SKIP_WITHOUT_CORPUS();
  Opened o;
  open(o, corpus_file("pypdf__libreoffice-form.pdf"));
  const Document& session = o.session();
  const double height = session.view().pages.at(0).height;
  const PageImage drawn = answer(*o.session().render_service(), kFullPage);
  const PageImage stored = direct(o.bytes, std::nullopt, kFullPage);
  ASSERT_TRUE(drawn.ok() && stored.ok());
  for (const char* field : {"First Name", "First Name_2"}) {
    const Rect rect = widget_rect(session, field);
    EXPECT_GT(ink_inside(drawn, rect, height), 10u) << field;
    EXPECT_EQ(ink_inside(stored, rect, height), 0u) << field;
  }
  // Nothing to save, undo or ask about on closing.
  EXPECT_FALSE(session.changed());
  EXPECT_FALSE(session.undo_label().has_value());
  EXPECT_FALSE(session.parsed()->document.has_changes());
  EXPECT_EQ(session.source_bytes(), o.bytes);
  EXPECT_EQ(o.engine.save_incremental_bytes(o.id).value(), o.bytes);

  // pdftoppm shows the value there too.
  if (!testkit::tool_available("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  testkit::ScratchDir dir;
  const std::optional<Grey> poppler = poppler_grey(dir, o.bytes);
  ASSERT_TRUE(poppler.has_value());
  EXPECT_GT(ink_inside(*poppler, widget_rect(session, "First Name"), height), 10u);
}

// A text value and a list box's items, both drawn only from generated
// appearances.
TEST(Rendering, TextAndListFieldsShowTheirValues) {
  VL_SKIP_WITHOUT_CORPUS();
  Opened o;
  open(o, corpus_file("qpdf__field-types.pdf"));
  const double height = o.session().view().pages.at(0).height;
  const PageImage drawn = o.session().page_renderer().render(kFullPage);
  const PageImage stored = direct(o.bytes, std::nullopt, kFullPage);
  ASSERT_TRUE(drawn.ok() && stored.ok());
  for (const char* field : {"text2", "list1"}) {
    const Rect rect = widget_rect(o.session(), field);
    EXPECT_GT(ink_inside(drawn, rect, height), 10u) << field;
    EXPECT_EQ(ink_inside(stored, rect, height), 0u) << field;
  }
}

// Saved after another edit: the file keeps its request for new
// appearances and its widgets as they were, passes qpdf's check, and shows
// the value in pdftoppm and when opened again.
TEST(Rendering, FormSavedAfterAnEditStillShowsItsValues) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* tool : {"qpdf", "pdftoppm"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  Opened o;
  open(o, corpus_file("pypdf__libreoffice-form.pdf"));
  ASSERT_EQ(o.apply(SetInfo{"Title", "Filled in"}), "ok");
  const FileBytes saved = o.engine.save_incremental_bytes(o.id).value();
  testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "saved.pdf", *saved));
  EXPECT_EQ(testkit::run_tool({"qpdf", "--check", (dir / "saved.pdf").string()}).exit_code, 0);
  const cos::Document reread = cos::Document::load(saved).value();
  const auto acroform = forms::acroform_dict(reread);
  ASSERT_TRUE(acroform);
  const cos::Object* need = acroform->get(cos::names::kNeedAppearances);
  ASSERT_NE(need, nullptr);
  EXPECT_EQ(need->as_bool(), std::optional<bool>(true));
  const cos::Document stored = cos::Document::load(o.bytes).value();
  for (const forms::Field& field : forms::read_fields(stored)) {
    for (const forms::Widget& widget : field.widgets) {
      EXPECT_TRUE(*reread.object(widget.id.number) == *stored.object(widget.id.number)) << field.name;
    }
  }

  Opened again;
  open(again, saved);
  const Rect rect = widget_rect(again.session(), "First Name");
  const double height = again.session().view().pages.at(0).height;
  EXPECT_GT(ink_inside(again.session().page_renderer().render(kFullPage), rect, height), 10u);
  const std::optional<Grey> poppler = poppler_grey(dir, saved);
  ASSERT_TRUE(poppler.has_value());
  EXPECT_GT(ink_inside(*poppler, rect, height), 10u);
}

// A /DA naming a font the form lacks, a /DA that is no default appearance
// and an /AP whose /N is no stream: the values are drawn all the same.
TEST(Rendering, UnusableFormAppearancesLeaveThePageDrawable) {
  Opened o;
  open(o, testkit::pdf(testkit::document("/AcroForm << /Fields [10 0 R 11 0 R] /NeedAppearances true >>", 1,
                                         "/Annots [10 0 R 11 0 R]") +
                       testkit::obj(10,
                                    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /Rect [100 600 300 640] "
                                    "/DA (/Missing 20 Tf 0 g) /V (Alpha) /P 3 0 R >>") +
                       testkit::obj(11,
                                    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (b) /Rect [100 500 300 540] "
                                    "/DA (20 Tf \\( /) /V (Beta) /AP << /N 12 0 R >> /P 3 0 R >>") +
                       testkit::obj(12, "7")));
  const PageImage drawn = o.session().page_renderer().render(kFullPage);
  ASSERT_TRUE(drawn.ok()) << *drawn.error;
  EXPECT_GT(ink_inside(drawn, {100, 600, 300, 640}, 792), 10u);
  EXPECT_GT(ink_inside(drawn, {100, 500, 300, 540}, 792), 10u);
  EXPECT_FALSE(o.session().changed());
}

// Pages that show text in a font nothing can draw as meant (unembedded,
// codes mapped to no text, or to text the stand-in has no glyph for) say
// so, each page once per font, also when an earlier page left the font in
// the renderer's cache; text a ToUnicode map reads, or that is not
// painted, says nothing.
TEST(Rendering, EveryPageDrawnWithStandInGlyphsSaysSoOncePerFont) {
  const std::string to_unicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Mapped def 1 begincodespacerange "
      "<0000> <FFFF> endcodespacerange 1 beginbfrange <0024> <0026> <0041> endbfrange endcmap CMapName currentdict "
      "/CMap defineresource pop end end";
  const std::string mapped = testkit::obj(
      24, "<< /Length " + std::to_string(to_unicode.size()) + " >>\nstream\n" + to_unicode + "\nendstream");
  // The same codes read as characters of the private use area, which no
  // stand-in has glyphs for.
  const std::string private_use =
      testkit::obj(24, "<< /Length " + std::to_string(to_unicode.size()) + " >>\nstream\n" +
                           std::string(to_unicode).replace(to_unicode.find("<0041>"), 6, "<E000>") + "\nendstream");
  const std::string warned =
      " uses the font Unmapped, which is not embedded and has no usable substitute; its text is drawn with stand-in "
      "glyphs";
  const render::raster::RenderWarning stand_in{render::raster::RenderWarning::Kind::StandInGlyphs, "Unmapped"};
  const struct {
    const char* what;
    std::string content;
    std::string font_entries;
    std::string more;
    bool warns;
  } cases[] = {
      {"shown once", "BT /F1 24 Tf 72 700 Td <002400250026> Tj ET", "", "", true},
      {"shown twice", "BT /F1 24 Tf 72 700 Td <0024> Tj 0 -40 Td [<0025> -50 <0026>] TJ ET", "", "", true},
      {"stroked", "BT 1 Tr /F1 24 Tf 72 700 Td <0024> Tj ET", "", "", true},
      {"read by ToUnicode", "BT /F1 24 Tf 72 700 Td <002400250026> Tj ET", "/ToUnicode 24 0 R", mapped, false},
      {"read by ToUnicode as characters the stand-in lacks", "BT /F1 24 Tf 72 700 Td <002400250026> Tj ET",
       "/ToUnicode 24 0 R", private_use, true},
      {"a code ToUnicode leaves out", "BT /F1 24 Tf 72 700 Td <00240030> Tj ET", "/ToUnicode 24 0 R", mapped, true},
      {"invisible", "BT 3 Tr /F1 24 Tf 72 700 Td <002400250026> Tj ET", "", "", false},
  };
  for (const auto& c : cases) {
    Opened o;
    open(o,
         std::make_shared<const base::ReadOnlyBytes>(testkit::unmapped_font_pdf(2, c.content, c.font_entries, c.more)));
    const std::vector<render::raster::RenderWarning> expected =
        c.warns ? std::vector<render::raster::RenderWarning>{stand_in} : std::vector<render::raster::RenderWarning>{};
    // The session's own renderer and the window's service, each drawing
    // both pages through one cache.
    render::raster::Renderer renderer = o.session().page_renderer();
    const auto service = o.session().render_service();
    ASSERT_NE(service, nullptr);
    for (std::uint64_t page = 0; page < 2; ++page) {
      const PageImage drawn = renderer.render(page_request(page));
      ASSERT_TRUE(drawn.ok()) << *drawn.error;
      EXPECT_EQ(drawn.warnings, expected) << c.what << ", page " << page + 1;
      EXPECT_FALSE(drawn.limited()) << c.what;
      EXPECT_EQ(answer(*service, page_request(page)).warnings, expected) << c.what << ", page " << page + 1;
    }
    const std::vector<std::string> texts =
        c.warns ? std::vector<std::string>{"page 1" + warned, "page 2" + warned} : std::vector<std::string>{};
    EXPECT_EQ(page_warnings(o.bytes, std::nullopt, 2), texts) << c.what;
    // The same drawn from a parse the caller made.
    auto parse = interp::Document::parse(o.bytes, std::nullopt);
    ASSERT_TRUE(parse.ok()) << c.what;
    EXPECT_EQ(page_warnings(o.bytes, std::nullopt, 2, parse.value()), texts) << c.what;
    // A reading of the first page only tells that page's.
    EXPECT_EQ(page_warnings(o.bytes, std::nullopt, 1),
              c.warns ? std::vector<std::string>{"page 1" + warned} : std::vector<std::string>{})
        << c.what;
  }
}

}  // namespace
}  // namespace vl::engine
