// Fill & Sign: typed text, marks, dates and signatures land where `at`
// says, sized as the Fill & Sign tool sizes them, one undo step each, readable by
// pdftotext (and the pictures listed by pdfimages) once saved; the date
// settings change only together and only when valid.
#include <gtest/gtest.h>

#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// 2026-01-05 12:00 UTC, a Monday.
constexpr std::int64_t kMonday = 1767614400;

// Each test builds its own, so no test sees another's comments or date settings. The folder is
// declared before the session and so outlives it. It is also the session's root, which lets tests
// pass plain names such as "filled.pdf".
struct Fixture {
  testkit::ScratchDir folder;
  Session session;
  Json doc;
  Fixture() {
    EXPECT_TRUE(session.with_root(folder.path()).ok());
    // With the clock pinned to kMonday, dates come out the same on every run, for instance
    // "05.01.2026" for dd.mm.yyyy.
    session.engine().set_fixed_clock([] { return kMonday; });
    doc = test::open_pdf(session, test::numbered_pdf(1));
  }
  // The argument is taken by value, so a case table stays untouched when the document and page are
  // filled in. Items go on page 1 of whatever `doc` holds at the time of the call.
  Json add(Json extra) {
    extra["doc"] = doc;
    extra["page"] = 1;
    return call(session, "fill_sign_add", extra);
  }
  // Takes the same route as `add` for calls that must fail, and yields the refusal's message.
  std::string refused(Json extra) {
    extra["doc"] = doc;
    extra["page"] = 1;
    return refusal(session, "fill_sign_add", extra);
  }
  Json listed() { return call(session, "comment_list", {{"doc", doc}})["comments"]; }
  // The comment at that 1-based index of page 1.
  Json entry(std::size_t index) {
    // The search goes by the listed index and not by array position, so callers need not know the
    // order in which comments are listed.
    for (const Json& e : listed()) {
      if (e["index"] == index) return e;
    }
    return nullptr;
  }
};

TEST(FillSign, ItemsAreSizedAndPlacedAtTheirAnchor) {
  Fixture f;
  // The cases keep a pointer from wide.c_str(), so this string has to live as long as the table.
  const std::string wide(200, 'W');
  // A rect reads left, top, right, bottom with y growing downwards. Text boxes are 18 high and 20
  // to 600 wide. Marks are centred on `at`: a check at (200, 200) is 12 × 12 and spans 194 to 206,
  // while a line at (200, 350) is 36 × 4 and spans 182 to 218 and 348 to 352.
  const struct {
    Json args;
    const char* undo;
    const char* contents;
    Json rect;
  } cases[] = {
      // Text hangs from its top-left corner; an empty text gets the
      // narrowest box, a very wide one the widest.
      {{{"type", "text"}, {"at", {100, 100}}, {"text", ""}}, "Add text", "", {100, 100, 120, 118}},
      {{{"type", "text"}, {"at", {0, 300}}, {"text", wide}}, "Add text", wide.c_str(), {0, 300, 600, 318}},
      {{{"type", "check"}, {"at", {200, 200}}}, "Add checkmark", "", {194, 194, 206, 206}},
      {{{"type", "cross"}, {"at", {200, 250}}}, "Add cross", "", {194, 244, 206, 256}},
      {{{"type", "dot"}, {"at", {200, 300}}}, "Add dot", "", {194, 294, 206, 306}},
      {{{"type", "line"}, {"at", {200, 350}}}, "Add line", "", {182, 348, 218, 352}},
      {{{"type", "date"}, {"at", {300, 400}}, {"format", "dd.mm.yyyy"}}, "Add text", "05.01.2026", nullptr},
  };
  // Counts the comments so far and doubles as the index expected for the newest one, since indexes
  // start at 1.
  std::size_t added = 0;
  for (const auto& c : cases) {
    // The cut at 80 characters keeps the 200-letter case from flooding a failure message.
    SCOPED_TRACE(c.args.dump().substr(0, 80));
    EXPECT_EQ(f.add(c.args)["undo"], c.undo);
    const Json listed = f.listed();
    // Asserting the size inside the loop shows that each call adds exactly one comment. It stops
    // the test at the first miscount, because later lookups rely on `added`.
    ASSERT_EQ(listed.size(), ++added);
    Json got;
    for (const Json& entry : listed) {
      if (entry["index"] == added) got = entry;
    }
    // If no comment had the expected index, `got` is still null here, and the checks below would
    // have nothing to compare.
    ASSERT_TRUE(got.is_object());
    // An empty text is listed as none.
    EXPECT_EQ(got["contents"], *c.contents ? Json(c.contents) : Json(nullptr));
    // None of the cases passes an author, so this is the default name.
    EXPECT_EQ(got["author"], "Vellarin");
    // The date's box is as wide as its text, so its case leaves the rect null and checks only the
    // contents.
    if (!c.rect.is_null()) {
      EXPECT_EQ(got["rect"], c.rect);
    }
  }
  // An empty author stays empty: none is written.
  f.add({{"type", "text"}, {"at", {10, 500}}, {"text", "Hello Fill"}, {"author", ""}});
  for (const Json& entry : f.listed()) {
    // `added` was not advanced for the extra text, so its index is one higher.
    if (entry["index"] == added + 1) {
      EXPECT_EQ(entry["author"], nullptr);
    }
  }

  call(f.session, "doc_save", {{"doc", f.doc}, {"path", "filled.pdf"}});
  // The tool is optional: on a machine without it the text check is skipped and the test still
  // passes. The "-" sends the extracted text to standard output.
  if (testkit::tool_available("pdftotext")) {
    const auto text = testkit::run_tool({"pdftotext", (f.folder / "filled.pdf").string(), "-"});
    EXPECT_NE(text.out.find("Hello Fill"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("05.01.2026"), std::string::npos) << text.out;
  }
}

TEST(FillSign, RefusalsChangeNothing) {
  Fixture f;
  // Type names are case-sensitive, so "Check" is unknown. Leaving out `text` is an error, although
  // an empty text is accepted. The value 1e39 is finite as a double but exceeds the largest float,
  // about 3.4e38. In the last case pattern and language are both valid, and only the resulting 月
  // stops the call.
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {{{"type", "Check"}, {"at", {1, 1}}}, "unknown type Check"},
      {{{"type", "text"}, {"at", {1, 1}}}, "missing argument text"},
      {{{"type", "text"}, {"at", {1}}, {"text", "a"}}, "at must be an array of 2 numbers"},
      {{{"type", "text"}, {"at", {1e39, 1}}, {"text", "a"}}, "at must be finite and within 10,000,000 points"},
      {{{"type", "date"}, {"at", {1, 1}}, {"language", "AUTO"}},
       "unknown date language AUTO (see fill_sign_date_format)"},
      {{{"type", "date"}, {"at", {1, 1}}, {"format", "yyyy-mmmmm"}},
       "`mmmmm` is not a date code; use m, mm, mmm or mmmm"},
      {{{"type", "date"}, {"at", {1, 1}}, {"format", "d mmmm yyyy"}, {"language", "ja"}},
       "\"5 1月 2026\" can't be written into the PDF yet: Fill & Sign text is Western European only (月); pick a "
       "numeric format such as dd.mm.yyyy"},
  };
  for (const auto& c : cases) EXPECT_EQ(f.refused(c.args), c.message) << c.args;
  EXPECT_TRUE(f.listed().empty());
  // An empty comment list could also come from an add that was taken back. A null undo label shows
  // that no step was recorded at all.
  EXPECT_EQ(call(f.session, "doc_info", {{"doc", f.doc}})["undo"], nullptr);
}

// Signatures sit with their left edge on `at`, centred on it vertically,
// in a box that follows the page as displayed; pictures fit 150 × 32
// (initials 150 × 24), enlarged when small.
TEST(FillSign, SignaturesFitTheirBoxAlongTheDisplayedPage) {
  // The same rects are expected at both rotations, because `at` and the listed rects are in the
  // coordinates of the page as displayed.
  for (const int rotate : {0, 90}) {
    SCOPED_TRACE(rotate);
    Fixture f;
    // Replaces the fixture's document, so `add` and `listed` work on this page from here on.
    f.doc = test::open_pdf(f.session, testkit::sized_page_pdf(612, 792, "", rotate));
    test::write_png(f.folder.path() / "small.png", 75, 16);
    test::write_png(f.folder.path() / "square.png", 300, 300);
    test::write_png(f.folder.path() / "wide.png", 600, 200);
    // A JPEG is stored as PNG like the others.
    const base::ByteVec grey(std::size_t{150} * 64 * 4, 0x80);
    ASSERT_TRUE(testkit::write_file(f.folder.path() / "photo.jpg",
                                    imaging::encode_image(150, 64, grey, imaging::ImageFormat::Jpeg, 90).value()));
    // A picture is scaled by the smaller of the two ratios to its box. small.png (75 × 16) doubles
    // to 150 × 32. wide.png (600 × 200) is held by its height: 32 / 200 = 0.16 gives 96 × 32 as a
    // signature, and 24 / 200 = 0.12 gives 72 × 24 as initials. With `at` y = 100 and height 32,
    // the box runs from 84 to 116.
    const struct {
      Json args;
      const char* undo;
      Json rect;  // none: only the height and the left edge are known
    } cases[] = {
        {{{"type", "signature"}, {"at", {100, 100}}, {"path", "small.png"}}, "Add signature", {100, 84, 250, 116}},
        {{{"type", "initials"}, {"at", {100, 200}}, {"path", "square.png"}}, "Add initials", {100, 188, 124, 212}},
        {{{"type", "signature"}, {"at", {100, 300}}, {"path", "wide.png"}}, "Add signature", {100, 284, 196, 316}},
        {{{"type", "initials"}, {"at", {100, 350}}, {"path", "wide.png"}}, "Add initials", {100, 338, 172, 362}},
        {{{"type", "signature"}, {"at", {300, 100}}, {"path", "photo.jpg"}}, "Add signature", {300, 84, 375, 116}},
        {{{"type", "signature"}, {"at", {100, 400}}, {"text", "Ann Smith"}}, "Add signature", {100, 384, 0, 416}},
        {{{"type", "initials"}, {"at", {100, 500}}, {"text", "AS"}}, "Add signature", {100, 488, 0, 512}},
    };
    std::size_t added = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.args.dump());
      // Typed initials are labelled "Add signature"; only picture initials get "Add initials".
      EXPECT_EQ(f.add(c.args)["undo"], c.undo);
      ASSERT_EQ(f.listed().size(), ++added);
      const Json got = f.entry(added);
      EXPECT_EQ(got["type"], "Stamp");
      EXPECT_EQ(got["author"], "Vellarin");
      const Json& r = got["rect"];
      // A right edge of 0 marks the typed cases. Their width depends on the drawn text, so they
      // are only required to be more than 20 points wide, while the other three edges stay exact.
      if (c.rect[2] != 0) {
        EXPECT_EQ(r, c.rect);
      } else {
        EXPECT_EQ(r[0], c.rect[0]);
        EXPECT_EQ(r[1], c.rect[1]);
        EXPECT_EQ(r[3], c.rect[3]);
        EXPECT_GT(r[2].get<double>(), r[0].get<double>() + 20);
      }
    }
    // A line mark keeps to the PDF axes: on the turned page it stands
    // upright as displayed.
    f.add({{"type", "line"}, {"at", {300, 300}}});
    // The line comes after the counted cases, hence `added + 1`.
    const Json line = f.entry(added + 1)["rect"];
    // The mark is 36 × 4 around (300, 300). Unrotated it spans 282 to 318 across and 298 to 302
    // down; on the page turned by 90 the two spans swap.
    const Json upright = rotate == 0 ? Json{282, 298, 318, 302} : Json{298, 282, 302, 318};
    EXPECT_EQ(line, upright);

    call(f.session, "doc_save", {{"doc", f.doc}, {"path", "signed.pdf"}});
    const std::string saved = (f.folder.path() / "signed.pdf").string();
    if (testkit::tool_available("qpdf")) {
      const auto checked = testkit::run_tool({"qpdf", "--check", saved});
      // qpdf exits with 0 only when it finds neither errors nor warnings, so a file that merely
      // needs repair fails too.
      EXPECT_TRUE(checked.exited_with(0)) << checked.out << checked.err;
    }
    if (testkit::tool_available("pdfimages")) {
      // The pictures at their pixel sizes.
      const auto images = testkit::run_tool({"pdfimages", "-list", saved});
      // The padding follows the width and height columns of the listing, and the blanks around
      // each number stop 75 from matching inside 175 or 750. The sizes are those of the source
      // files, which shows that scaling to the box does not resample the stored picture.
      for (const char* size : {"   75    16 ", "  300   300 ", "  600   200 ", "  150    64 "}) {
        EXPECT_NE(images.out.find(size), std::string::npos) << size << images.out;
      }
    }
  }
}

TEST(FillSign, SignatureRefusalsChangeNothing) {
  Fixture f;
  const std::filesystem::path folder = f.folder.path();
  // Each picture breaks one limit only. This one has few pixels but is one over 4096 on its long
  // side. The next has 2100 × 2100 = 4,410,000 pixels, over 4 megapixels, with both sides well
  // under 4096.
  test::write_png(folder / "tall.png", 10, 4097);
  test::write_png(folder / "big.png", 2100, 2100);
  // One byte over 4 MiB. The filler is no picture either, so getting the size message shows that
  // the size is checked before decoding.
  ASSERT_TRUE(testkit::write_file(folder / "huge.png", base::ByteVec((std::size_t{4} << 20) + 1, 0x89)));
  // The name ends in .png but the content does not match, so this file gets as far as the decoder
  // and fails there.
  ASSERT_TRUE(testkit::write_file(folder / "note.png", base::ByteVec{'h', 'e', 'l', 'l', 'o'}));
  ASSERT_TRUE(testkit::write_file(folder / "anim.gif", base::ByteVec{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}));
  std::filesystem::create_directory(folder / "dir.png");
  // missing.png does not exist, yet those cases expect the message about `path` itself, which
  // proves the order of the checks. Text that is empty, all blanks or 257 characters long gets one
  // shared message.
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      // The path is refused before the text is read or the file touched.
      {{{"type", "text"}, {"path", "missing.png"}},
       "path is only for an image signature or initials; pass either path or text"},
      {{{"type", "Check"}, {"path", "missing.png"}},
       "path is only for an image signature or initials; pass either path or text"},
      {{{"type", "signature"}, {"path", "missing.png"}, {"text", "Ann"}},
       "path is only for an image signature or initials; pass either path or text"},
      {{{"type", "signature"}, {"path", 7}}, "path must be a string"},
      {{{"type", "signature"}}, "missing argument text"},
      {{{"type", "signature"}, {"text", ""}}, "text has nothing to draw"},
      {{{"type", "initials"}, {"text", std::string(257, 'a')}}, "text has nothing to draw"},
      {{{"type", "initials"}, {"text", "   "}}, "text has nothing to draw"},
      {{{"type", "signature"}, {"path", "dir.png"}}, "/dir.png: not a regular file"},
      {{{"type", "signature"}, {"path", "huge.png"}}, "/huge.png: larger than 4 MiB"},
      {{{"type", "signature"}, {"path", "anim.gif"}}, "Choose a PNG or JPEG image."},
      {{{"type", "signature"}, {"path", "note.png"}}, "Couldn't decode the signature image: not a picture"},
      {{{"type", "initials"}, {"path", "big.png"}},
       "Choose an image smaller than 4 MiB and 4 megapixels (at most 4096 pixels per side)."},
      {{{"type", "initials"}, {"path", "tall.png"}},
       "Couldn't decode the signature image: more than 4096 pixels a side"},
  };
  for (const auto& c : cases) {
    Json args = c.args;
    // Every case gets a valid anchor here, so a missing `at` can't be what causes the refusal.
    args["at"] = {10, 10};
    const std::string message = f.refused(args);
    // A file's message starts with its resolved path.
    if (c.message.starts_with("/")) {
      // The scratch folder's location is not known in advance, so only the end of the message is
      // compared.
      EXPECT_TRUE(message.ends_with(c.message)) << message;
    } else {
      EXPECT_EQ(message, c.message) << c.args.dump().substr(0, 120);
    }
  }
  EXPECT_TRUE(f.listed().empty());
  EXPECT_EQ(call(f.session, "doc_info", {{"doc", f.doc}})["undo"], nullptr);
}

// The two parts of a preview: the placement, then the picture.
std::pair<Json, ImageContent> preview(Fixture& f, Json extra) {
  // The reply carries two items of different kinds, so this goes through `dispatch` and unpacks
  // them by type. A refused call is recorded as a failure and gives an empty pair, because gtest's
  // ASSERT macros can't be used in a function that returns a value.
  extra["doc"] = f.doc;
  auto items = dispatch(f.session, "comment_image_preview", extra);
  if (!items.ok()) {
    ADD_FAILURE() << items.error().message();
    return {};
  }
  EXPECT_EQ(items.value().size(), 2u);
  return {std::get<Json>(items.value().at(0)), std::get<ImageContent>(items.value().at(1))};
}

TEST(FillSign, PicturePreviewShowsBothLayersAndChangesNothing) {
  Fixture f;
  test::write_png(f.folder.path() / "small.png", 75, 16);
  // Renders the page as it stands at the moment of the call. A failed render gives an empty
  // picture, which then fails the comparisons below.
  const auto page_png = [&] {
    auto items = dispatch(f.session, "page_render", {{"doc", f.doc}, {"page", 1}, {"dpi", 48}});
    return items.ok() ? std::get<ImageContent>(items.value().at(0)) : ImageContent{};
  };
  // These typed initials become index 1 and serve twice: they must still appear in the signature's
  // background, and as a comment without a picture file they must be refused a preview.
  f.add({{"type", "initials"}, {"at", {100, 300}}, {"text", "AS"}});
  const ImageContent bare = page_png();
  f.add({{"type", "signature"}, {"at", {100, 100}}, {"path", "small.png"}});
  // Taken after both adds, so any change made by the previews or the refused calls below would
  // show up against it.
  const std::uint64_t revision = f.session.engine().document(f.doc.get<engine::DocumentId>())->revision();

  const auto [image_place, image] = preview(f, {{"page", 1}, {"index", 2}, {"layer", "image"}});
  // Comparing the whole dump also catches extra or missing keys. That works because nlohmann::json
  // keeps object keys sorted. No dpi was passed, so 96 is the default.
  EXPECT_EQ(image_place.dump(), R"({"dpi":96.0,"image_rotation":0,"index":2,"layer":"image","opacity":1.0,"page":1,)"
                                R"("rect":[100.0,84.0,250.0,116.0],"rotation":0})");
  // The image layer comes at the picture's own 75 × 16 pixels, not at the 150 × 32 points it
  // covers on the page.
  EXPECT_EQ(std::pair(image.width, image.height), std::pair(75u, 16u));
  EXPECT_TRUE(image.png.size() > 8 && image.png[1] == 'P' && image.png[2] == 'N' && image.png[3] == 'G');

  // The background is the page as it was before the signature.
  const auto [back_place, back] = preview(f, {{"page", 1}, {"index", 2}, {"dpi", 48}});
  // No layer was passed, so background is the default.
  EXPECT_EQ(back_place["layer"], "background");
  EXPECT_EQ(back_place["dpi"], 48.0);
  // The page is 612 × 792 points: 612 × 48 / 72 = 408 and 792 × 48 / 72 = 528.
  EXPECT_EQ(std::pair(back.width, back.height), std::pair(408u, 528u));
  // The PNG bytes are equal only when both renders use the same dpi, which is why the preview asks
  // for 48 like `page_png`.
  EXPECT_EQ(back.png, bare.png);
  // The counter-check: with the signature the page does render differently, so the equality above
  // is not trivially true.
  EXPECT_NE(page_png().png, bare.png);

  const struct {
    Json args;
    std::string message;
  } refusals[] = {
      {{{"page", 1}, {"index", 2}, {"dpi", 0.5}}, "dpi must be between 1 and 600"},
      {{{"page", 1}, {"index", 2}, {"dpi", 601}}, "dpi must be between 1 and 600"},
      {{{"page", 1}, {"index", 2}, {"layer", "Image"}}, "layer must be background or image"},
      {{{"page", 1}, {"index", 1}}, "choose an image signature or initials"},
      {Json::object(), "pass the comment's id, or page and index"},
  };
  for (const auto& r : refusals) {
    Json args = r.args;
    args["doc"] = f.doc;
    EXPECT_EQ(refusal(f.session, "comment_image_preview", args), r.message) << r.args;
  }
  const engine::Document* document = f.session.engine().document(f.doc.get<engine::DocumentId>());
  // The revision shows that nothing was changed, and the undo label that no step was put on top of
  // the signature's.
  EXPECT_EQ(document->revision(), revision);
  EXPECT_EQ(document->undo_label(), "Add signature");

  // Turning the page afterwards turns the picture as shown.
  call(f.session, "page_rotate", {{"doc", f.doc}, {"degrees", 90}});
  const auto [turned, unused] = preview(f, {{"page", 1}, {"index", 2}, {"layer", "image"}});
  // Both angles were 0 in the first preview. The stored comment was not edited, only the page was
  // turned.
  EXPECT_EQ(turned["rotation"], 90);
  EXPECT_EQ(turned["image_rotation"], 90);
}

TEST(FillSign, PreviewReportsTheResolutionRendered) {
  Fixture f;
  // 200 inches wide: 600 dpi would be 120,000 pixels, past the renderer's
  // 8192 a side.
  f.doc = test::open_pdf(f.session, testkit::sized_page_pdf(14400, 100, ""));
  test::write_png(f.folder.path() / "small.png", 75, 16);
  f.add({{"type", "signature"}, {"at", {100, 50}}, {"path", "small.png"}});
  const auto [place, picture] = preview(f, {{"page", 1}, {"index", 1}, {"dpi", 600}});
  // The dpi check below would also hold for a picture of width 0 reported as 0 dpi, so that is
  // ruled out first.
  ASSERT_GT(picture.width, 0u);
  EXPECT_LE(picture.width, 8192u);
  // The reported dpi has to match the pixels delivered and not the 600 asked for. A picture 8192
  // pixels wide, for example, would be 8192 × 72 / 14400 = 40.96 dpi.
  EXPECT_DOUBLE_EQ(place["dpi"].get<double>(), picture.width * 72.0 / 14400);
}

TEST(FillSign, DateSettingsChangeTogetherOrNotAtAll) {
  Fixture f;
  // Without arguments the tool only reports the settings, so the later calls with an empty object
  // are plain reads.
  const Json fresh = call(f.session, "fill_sign_date_format", Json::object());
  EXPECT_EQ(fresh["format"], "m/d/yyyy");
  EXPECT_EQ(fresh["language"], "auto");
  EXPECT_EQ(fresh["today"], "1/5/2026");
  EXPECT_EQ(fresh["unwritable"], "");
  EXPECT_EQ(fresh["presets"].size(), 12u);
  EXPECT_EQ(fresh["presets"][11], "dddd, mmmm d, yyyy");
  ASSERT_EQ(fresh["languages"].size(), 17u);
  EXPECT_EQ(fresh["languages"][6], Json::parse(R"({"code":"de","name":"Deutsch"})"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : fresh.items()) keys.push_back(key);
  // The exact list fails as soon as a key is added or dropped. Iteration is in sorted order, so
  // the expected names are alphabetical.
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "language", "languages", "presets", "today", "unwritable"}));

  // A bad pattern leaves the language as it was too.
  EXPECT_EQ(refusal(f.session, "fill_sign_date_format", {{"format", "yyyy-mmmmm"}, {"language", "de"}}),
            "`mmmmm` is not a date code; use m, mm, mmm or mmmm");
  EXPECT_EQ(call(f.session, "fill_sign_date_format", Json::object())["language"], "auto");
  EXPECT_EQ(refusal(f.session, "fill_sign_date_format", {{"language", "xx"}}),
            "unknown date language xx (use one of en, ja, zh-hans, zh-hant, cs, pt-br, de, es, fr, ru, bg, te, hu, "
            "uk, it, ar, pl)");

  // Surrounding blanks are trimmed from both values and the language code is matched without
  // regard to case, so " De " is stored as "de".
  const Json german = call(f.session, "fill_sign_date_format", {{"format", " d mmmm yyyy "}, {"language", " De "}});
  EXPECT_EQ(german["format"], "d mmmm yyyy");
  EXPECT_EQ(german["language"], "de");
  EXPECT_EQ(german["today"], "5 Januar 2026");
  // The settings hold for later dates of the session.
  f.add({{"type", "date"}, {"at", {10, 10}}});
  EXPECT_EQ(f.listed()[0]["contents"], "5 Januar 2026");

  const Json japanese = call(f.session, "fill_sign_date_format", {{"language", "ja"}});
  // Only the language was passed, so the pattern is still "d mmmm yyyy" and today reads "5 1月
  // 2026". The setting is accepted, and the character that can't be written is reported instead.
  EXPECT_EQ(japanese["unwritable"], "月");
  // The language is still Japanese here, but a numeric pattern has no month name, so nothing
  // unwritable is left.
  EXPECT_EQ(call(f.session, "fill_sign_date_format", {{"format", "dd.mm.yyyy"}})["unwritable"], "");
  EXPECT_EQ(call(f.session, "fill_sign_date_format", {{"language", "auto"}})["language"], "auto");
}

}  // namespace
}  // namespace vl::automation
