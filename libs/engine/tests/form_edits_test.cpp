// Form-field edits through the engine: labels, scope and permission of each
// kind, the library's work recorded for undo, the engine's own refusal of a
// duplication that copies nothing, and a picture shown in a button as
// pdftoppm draws it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "forms/read_fields.hpp"
#include "imaging/encode_image.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

namespace k = forms::author::new_kinds;

// Adds, changes, fills and deletes form fields through the engine and compares what the session
// then holds: the fields read anew from the parsed document, the undo label, the notes and, for a
// button's picture, a rendered pixel. Labels, scopes and permissions are asked of the edits alone,
// without a document. The other tests build their fields with AddField on blank pages, and their
// steps depend on each other in order. Refused edits return their message as text, and the tests
// then look for traces left in the document or the undo label.
std::vector<forms::Field> fields_of(const test::Opened& o) {
  return forms::read_fields(o.session().parsed()->document);
}

TEST(FormEdits, LabelsScopesAndPermissions) {
  struct Row {
    Edit edit;
    const char* label;
  };
  // None of these edits is applied, so the field a and the pages need not exist. An absent script
  // turns the document script's label into a deletion, but a field script's label stays the same.
  const Row rows[] = {
      {AddField{std::nullopt, k::Text{}, 0, {0, 0, 50, 20}}, "Add field"},
      {SetFieldProperties{"a", std::make_shared<const forms::FieldProps>()}, "Change field properties"},
      {DuplicateField{"a", {1}}, "Duplicate field"},
      {DeleteField{"a"}, "Delete field"},
      {SetTabOrder{{0}, forms::TabOrder::Row}, "Set tab order"},
      {MoveFieldInTabOrder{"a", true}, "Set tab order"},
      {SetDocumentScript{"init", std::string("var x = 1;")}, "Edit document JavaScript"},
      {SetDocumentScript{"init", std::nullopt}, "Delete document JavaScript"},
      {SetFieldScript{"Total", "calculate", std::nullopt}, "Edit script of Total"},
  };
  const crypt::Permissions fill_only{0xFFFFF0C0u | (1u << 8), false};  // bit 9 alone
  // Bit 4, changing the document, is granted here and bit 9 is not: the reverse of fill_only.
  const crypt::Permissions modify{0xFFFFF0C0u | (1u << 3), false};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.edit.label(), row.label);
    EXPECT_EQ(row.edit.scope(), EditScope::Document);
    const auto refused = row.edit.required_permission(fill_only);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(),
              "the document's security settings don't allow changes to the document; open it with the owner "
              "password to make this change");
    EXPECT_TRUE(row.edit.required_permission(modify).ok());
  }
}

TEST(FormEdits, SetFieldImageLabelScopeAndPermission) {
  // The empty bytes are no picture, which does no harm here: label, scope and permission are
  // answered without decoding them.
  const Edit edit = SetFieldImage{"Logo", "logo.png", test::bytes_of("")};
  EXPECT_EQ(edit.label(), "Set the image of Logo");
  EXPECT_EQ(edit.scope(), EditScope::Fields);
  // Filling in is enough: bit 9 alone, without bit 4.
  EXPECT_TRUE(edit.required_permission(crypt::Permissions{0xFFFFF0C0u | (1u << 8), false}).ok());
  // The two rights don't include each other: bit 4 alone, enough for the edits above, doesn't
  // allow this one.
  const auto refused = edit.required_permission(crypt::Permissions{0xFFFFF0C0u | (1u << 3), false});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "the document's security settings don't allow filling in form fields; open it with the owner "
            "password to make this change");
}

// A width × height PNG of one opaque colour.
FileBytes png(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 3> rgb) {
  base::ByteVec rgba;
  // Four bytes a pixel, the last being full alpha: a 4 x 4 picture takes 64 bytes.
  for (std::uint32_t i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 0xFF});
  return std::make_shared<const base::ReadOnlyBytes>(
      imaging::encode_image(width, height, rgba, imaging::ImageFormat::Png, 90).value());
}

// The colour pdftoppm draws at the middle of the first page.
std::array<std::uint8_t, 3> middle_pixel(const FileBytes& pdf) {
  // The directory has to outlive the rendering, since pdftoppm reads the PDF from it.
  const testkit::ScratchDir dir;
  const std::filesystem::path path = dir / "a.pdf";
  EXPECT_TRUE(testkit::write_file(path, *pdf));
  const auto pages = testkit::render_pages_at_30_dpi(path, dir.path(), "p", 60);
  if (!pages || pages->empty()) {
    ADD_FAILURE() << "pdftoppm failed";
    return {};
  }
  // P6, width, height, 255, one whitespace byte each, then the samples.
  const std::string ppm(pages->front().begin(), pages->front().end());
  std::istringstream header(ppm);
  std::string magic;
  int width = 0;
  int height = 0;
  int max = 0;
  header >> magic >> width >> height >> max;
  // Reading the number stops right after its last digit, so one more byte is the single whitespace
  // before the samples. Skipping whitespace in general could eat samples whose values happen to be
  // whitespace characters.
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  // Three bytes a pixel, row by row from the top. A Letter page at 30 dpi is 255 x 330 pixels, so
  // this is column 127 of row 165, at 3 * (165 * 255 + 127) = 126606 bytes past start.
  const std::size_t at = start + (static_cast<std::size_t>(height / 2) * width + width / 2) * 3;
  return {static_cast<std::uint8_t>(ppm[at]), static_cast<std::uint8_t>(ppm[at + 1]),
          static_cast<std::uint8_t>(ppm[at + 2])};
}

TEST(FormEdits, APictureInAButtonShowsAndRefusalsChangeNothing) {
  if (!testkit::tool_available("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  test::Opened o;
  test::open(o, test::pages_pdf({""}));
  // A square about the middle of the US Letter page, in either orientation.
  ASSERT_EQ(o.apply(AddField{std::string("Logo"), k::Button{}, 0, {206, 296, 406, 496}}), "ok");
  // A text field, for the refusal of a picture in a field of the wrong kind; adding it last also
  // makes "Add field" the newest undo label.
  ASSERT_EQ(o.apply(AddField{std::string("Name"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  const std::array<std::uint8_t, 3> red{255, 0, 0};
  // The middle must not be red beforehand, or the check after the edit would prove nothing.
  EXPECT_NE(middle_pixel(o.engine.save_full_bytes(o.id).value()), red);

  // The next free object number shows whether a refused edit left an object behind, such as a
  // picture stored before the field was found unfit.
  const auto count = [&] { return (*o.engine.parsed_document(o.id))->next_object_number(); };
  const std::uint32_t objects = count();
  // In turn: a field of the wrong kind, a field that isn't there, and a fitting field with bytes
  // that are no picture.
  const struct {
    Edit edit;
    const char* message;
  } refusals[] = {
      {SetFieldImage{"Name", "red.png", png(4, 4, red)}, "Name is not a button or image field"},
      {SetFieldImage{"Nobody", "red.png", png(4, 4, red)}, "there is no field named Nobody"},
      {SetFieldImage{"Logo", "notes.txt", test::bytes_of("just text")},
       "couldn't use notes.txt: use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image"},
  };
  for (const auto& row : refusals) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(o.apply(row.edit), row.message);
    EXPECT_EQ(count(), objects);
    EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Add field"));
  }

  ASSERT_EQ(o.apply(SetFieldImage{"Logo", "red.png", png(4, 4, red)}), "ok");
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Set the image of Logo"));
  const std::array<std::uint8_t, 3> shown = middle_pixel(o.engine.save_full_bytes(o.id).value());
  // Clearly red is enough; the exact value may shift a little on the way through the renderer.
  EXPECT_GT(shown[0], 200);
  EXPECT_LT(shown[1], 50);
  EXPECT_LT(shown[2], 50);
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Set the image of Logo");
  // The undo must reach the drawn page too, not just the undo list.
  EXPECT_NE(middle_pixel(o.engine.save_full_bytes(o.id).value()), red);
}

TEST(FormEdits, AuthoringThroughTheEngine) {
  test::Opened o;
  test::open(o, test::pages_pdf({"", ""}));
  ASSERT_EQ(o.apply(AddField{std::string("First"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Add field"));
  // Without a name the library has to find one; the count of two below shows that the field was
  // added.
  ASSERT_EQ(o.apply(AddField{std::nullopt, k::CheckBox{}, 0, {10, 40, 30, 60}}), "ok");
  EXPECT_EQ(o.apply(AddField{std::string("First"), k::Text{}, 0, {10, 10, 110, 30}}),
            "a field named First already exists");
  EXPECT_EQ(fields_of(o).size(), 2u);

  // The later flag is the library's earlier turned over.
  ASSERT_EQ(o.apply(MoveFieldInTabOrder{"First", true}), "ok");
  std::vector<forms::Field> fields = fields_of(o);
  // The two fields change places in the tab order, while the list of fields keeps its own order:
  // index 0 is still First.
  EXPECT_EQ(fields[0].widgets[0].tab_order, 1u);
  EXPECT_EQ(fields[1].widgets[0].tab_order, 0u);

  // The copy on the second page is another widget of the same field, not a new field, so deleting
  // First later leaves one field, not two.
  ASSERT_EQ(o.apply(DuplicateField{"First", {1}}), "ok");
  // Both pages hold the field by now, so there would be nothing to copy, and the engine reports
  // that instead of recording an empty step.
  EXPECT_EQ(o.apply(DuplicateField{"First", {0, 1}}), "First is already on those pages");
  auto props = std::make_shared<forms::FieldProps>();
  props->tooltip = "Hint";
  ASSERT_EQ(o.apply(SetFieldProperties{"First", props}), "ok");
  EXPECT_EQ(fields_of(o)[0].tooltip, std::optional<std::string>("Hint"));
  ASSERT_EQ(o.apply(SetTabOrder{{0, 1}, forms::TabOrder::Column}), "ok");
  // The index 5 is named from 1 in the message.
  EXPECT_EQ(o.apply(SetTabOrder{{5}, forms::TabOrder::Column}), "page 6 does not exist");
  ASSERT_EQ(o.apply(DeleteField{"First"}), "ok");
  EXPECT_EQ(fields_of(o).size(), 1u);
  EXPECT_EQ(o.apply(DeleteField{"First"}), "there is no field named First");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Delete field");
  // One undo brings back the whole field, though it had widgets on two pages.
  EXPECT_EQ(fields_of(o).size(), 2u);
}

}  // namespace
}  // namespace vl::engine

namespace vl::engine {
namespace {

TEST(FormEdits, FillingAndClearing) {
  namespace fv = forms::field_values;
  // Wrapping the value in Edit asks it directly; nothing is applied until a document is opened
  // below.
  EXPECT_EQ(Edit(FillField{"Total", fv::Text{"1"}}).label(), "Fill in Total");
  EXPECT_EQ(Edit(ClearForm{}).label(), "Clear form");
  EXPECT_EQ(Edit(FillField{"a", fv::Check{true}}).scope(), EditScope::Fields);
  // Filling needs the form-filling permission only.
  const crypt::Permissions fill_only{0xFFFFF0C0u | (1u << 8), false};
  EXPECT_TRUE(Edit(FillField{"a", fv::Check{true}}).required_permission(fill_only).ok());
  EXPECT_TRUE(Edit(ClearForm{}).required_permission(fill_only).ok());

  test::Opened o;
  test::open(o, test::pages_pdf({""}));
  ASSERT_EQ(o.apply(AddField{std::string("a"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  ASSERT_EQ(o.apply(AddField{std::string("b"), k::CheckBox{}, 0, {10, 40, 30, 60}}), "ok");
  // A batch of fills is one step.
  ASSERT_EQ(o.apply(Batch{"Fill in form", {FillField{"a", fv::Text{"2"}}, FillField{"b", fv::Check{true}}}}), "ok");
  // The step carries the batch's own label, not those of the fills inside it.
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Fill in form"));
  EXPECT_EQ(fields_of(o)[0].value, std::vector<std::string>{"2"});
  // Only that there is a value is checked, not how the box's checked state is named.
  EXPECT_FALSE(fields_of(o)[1].value.empty());
  // A batch whose second fill is refused keeps nothing of the first.
  EXPECT_EQ(o.apply(Batch{"Fill in form", {FillField{"a", fv::Text{"3"}}, FillField{"b", fv::Text{"maybe"}}}}),
            "b is a check box: use true or false");
  // Still 2, not 3: the first fill was valid, but it is taken back with the one that failed.
  EXPECT_EQ(fields_of(o)[0].value, std::vector<std::string>{"2"});
  EXPECT_EQ(o.apply(FillField{"missing", fv::Text{"1"}}), "there is no field named missing");
  // Without a list of names the clear takes in every field, the check box as well.
  ASSERT_EQ(o.apply(ClearForm{}), "ok");
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Clear form"));
  EXPECT_EQ(fields_of(o)[0].value, std::vector<std::string>{});
  EXPECT_EQ(fields_of(o)[1].value, std::vector<std::string>{});
}

// The field list is read once per revision and shared by its readers; each
// change of the document (a fill, undo, redo, a save and a revert) is read
// anew, with the values it left.
TEST(FormEdits, TheFieldListIsReadOncePerRevisionAndFollowsEveryChange) {
  namespace fv = forms::field_values;
  test::Opened o;
  test::open(o, test::pages_pdf({""}));
  ASSERT_EQ(o.apply(AddField{std::string("a"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  // Each call also checks the sharing: two requests without a change between them must give the
  // very same list, not just an equal one, and its contents must match fields(). The text "(no
  // field)" tells a deleted field from one without a value.
  const auto value_of_a = [&o]() -> std::vector<std::string> {
    const auto listed = o.session().field_list();
    EXPECT_EQ(listed.get(), o.session().field_list().get());
    EXPECT_EQ(*listed, o.session().fields());
    return listed->empty() ? std::vector<std::string>{"(no field)"} : listed->front().value;
  };
  using Values = std::vector<std::string>;
  EXPECT_EQ(value_of_a(), Values{});
  // The rows form one sequence, each starting from the state the row before left, so they can't be
  // reordered or run alone.
  const struct {
    const char* change;
    std::function<bool()> make;
    Values value;
  } rows[] = {
      {"fill",
       [&] {
         return o.apply(FillField{"a", fv::Text{"one"}}) == "ok";
       },
       {"one"}},
      {"undo", [&] { return o.engine.undo(o.id).ok(); }, {}},
      {"redo", [&] { return o.engine.redo(o.id).ok(); }, {"one"}},
      {"save",
       [&] {
         // Writing the bytes isn't enough: mark_saved makes them the saved state. The later revert
         // goes back to it, which is why it gives "one" and not the empty field.
         auto bytes = o.engine.save_incremental_bytes(o.id);
         return bytes.ok() && o.engine.mark_saved(o.id, std::move(bytes).value(), std::nullopt).ok();
       },
       {"one"}},
      {"fill again",
       [&] {
         return o.apply(FillField{"a", fv::Text{"two"}}) == "ok";
       },
       {"two"}},
      {"revert", [&] { return o.engine.revert(o.id).ok(); }, {"one"}},
      {"delete", [&] { return o.apply(DeleteField{"a"}) == "ok"; }, {"(no field)"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.change);
    // An ASSERT, because the rows after a failed change would start from the wrong state.
    ASSERT_TRUE(row.make());
    EXPECT_EQ(value_of_a(), row.value);
  }
}

// Clearing, importing and flattening each tell what they did in one
// sentence; an undo leaves nothing to tell.
TEST(FormEdits, ClearingImportingAndFlatteningTellWhatTheyDid) {
  test::Opened o;
  test::open(o, test::pages_pdf({""}));
  ASSERT_EQ(o.apply(AddField{std::string("a"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  ASSERT_EQ(o.apply(AddField{std::string("b"), k::Text{}, 0, {10, 40, 110, 60}}), "ok");
  ASSERT_EQ(o.apply(AddField{std::string("c"), k::Text{}, 0, {10, 70, 110, 90}}), "ok");
  const std::string xfdf =
      R"(<?xml version="1.0" encoding="UTF-8"?><xfdf xmlns="http://ns.adobe.com/xfdf/"><fields>)"
      R"(<field name="a"><value>one</value></field><field name="b"><value>two</value></field></fields></xfdf>)";
  // One edit object serves two rows, to fill the fields again after the first clear.
  const Edit import =
      ImportData{"data.xfdf", std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(xfdf.begin(), xfdf.end()))};
  // A clear counts the fields whose values it took back.
  const struct {
    Edit edit;
    std::vector<std::string> notes;
  } rows[] = {
      {import, {"Imported 2 values from data.xfdf"}},
      {ClearForm{}, {"Cleared 2 fields"}},
      {import, {"Imported 2 values from data.xfdf"}},
      {ClearForm{std::vector<std::string>{"a"}}, {"Cleared 1 field"}},
      {ClearForm{std::vector<std::string>{"a"}}, {"Every field already held its default value"}},
      {Flatten{false, true}, {"Flattened 3 fields; the next save writes the file anew"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edit.label());
    ASSERT_EQ(o.apply(row.edit), "ok");
    EXPECT_EQ(o.session().edit_notes(), row.notes);
  }
  ASSERT_TRUE(o.engine.undo(o.id).ok());
  EXPECT_TRUE(o.session().edit_notes().empty());
}

TEST(FormEdits, ACalculateScriptTakesEffectAtOnce) {
  namespace fv = forms::field_values;
  test::Opened o;
  test::open(o, test::pages_pdf({""}));
  ASSERT_EQ(o.apply(AddField{std::string("a"), k::Text{}, 0, {10, 10, 110, 30}}), "ok");
  ASSERT_EQ(o.apply(AddField{std::string("total"), k::Text{}, 0, {10, 40, 110, 60}}), "ok");
  // The value goes in before the script exists, so a total can only come from setting the script,
  // not from a later fill.
  ASSERT_EQ(o.apply(FillField{"a", fv::Text{"4"}}), "ok");
  ASSERT_EQ(
      o.apply(SetFieldScript{"total", "calculate", std::string("AFSimple_Calculate(\"SUM\", new Array(\"a\"));")}),
      "ok");
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Edit script of total"));
  // The sum over a alone is 4, there without any further edit.
  EXPECT_EQ(fields_of(o)[1].value, std::vector<std::string>{"4"});
  // An event name outside the known ones is refused, and the message lists those that can be used.
  EXPECT_EQ(o.apply(SetFieldScript{"total", "blur", std::string("x")}),
            "unknown field event blur (keystroke, format, validate, calculate, mouse_up)");
  EXPECT_EQ(o.session().undo_label(), std::optional<std::string>("Edit script of total"));
}

}  // namespace
}  // namespace vl::engine
