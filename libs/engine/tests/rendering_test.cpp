// A session draws its pages with a renderer over its render bytes and
// options; edits, undo and saving give it a new one over the new state.
#include "engine/rendering.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cos/names.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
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

// A comment stored without an appearance is drawn from a generated one;
// hiding comments leaves it out.
TEST(Rendering, CommentsWithoutAppearanceAreDrawn) {
  namespace names = cos::names;
  cos::Dictionary square;
  square.set(names::kType, cos::Object::name("Annot"));
  square.set(names::kSubtype, cos::Object::name("Square"));
  square.set(names::kRect,
             cos::Object(cos::Object::Array{cos::Object(100), cos::Object(100), cos::Object(300), cos::Object(300)}));
  square.set(names::kC, cos::Object(cos::Object::Array{cos::Object(1), cos::Object(0), cos::Object(0)}));
  square.set(names::kIC, cos::Object(cos::Object::Array{cos::Object(1), cos::Object(0), cos::Object(0)}));
  Opened o;
  open(o, test::pages_pdf({""}, "Comments", {square}));
  EXPECT_NE(o.session().render_bytes(), o.bytes);
  // Half scale: the square's middle (200, 200) is at (100, 296) on the page image.
  const PageImage drawn = answer(*o.session().render_service(), page_request(0));
  ASSERT_TRUE(drawn.ok());
  EXPECT_EQ(drawn.rgba(100, 296), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(direct(o.bytes, std::nullopt, page_request(0)).rgba(100, 296),
            (std::array<std::uint8_t, 4>{255, 255, 255, 255}));

  const auto before = o.session().render_service();
  EXPECT_TRUE(o.engine.set_comments_hidden(o.id, true));
  EXPECT_NE(o.session().render_service(), before);
  EXPECT_EQ(answer(*o.session().render_service(), page_request(0)).rgba(100, 296),
            (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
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

}  // namespace
}  // namespace vl::engine
