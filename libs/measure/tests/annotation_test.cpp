/*
 * Tests measurement annotations from creation through listing to CSV export. The in-memory tests
 * either add annotations with build_measurement_annot or write raw dictionaries into a page, then
 * compare what the page or list_measurements gives back. Two CSV tests need no document, and the
 * last test saves a real file, reloads it and lets qpdf inspect the result. Indexes count the
 * entries of a page's Annots array from 0, while the CSV counts pages and annotations from 1.
 */
#include "measure/annotation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "annot/create.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/resolve.hpp"
#include "cos/save_options.hpp"
#include "measure/csv.hpp"
#include "measure/measure_dict.hpp"
#include "test_pages.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::measure {
namespace {

// 72 points make one inch, so coordinates that differ by multiples of 72 give whole inches. Labels
// show two decimals.
const Scale kInches = Scale::per_point(1.0 / 72, "in", 2).value();

// Fills in a fixed scale, author and label, so a test changes only the field it is about.
MeasureRequest request(Kind kind, std::vector<Point> points, std::uint64_t page = 0) {
  MeasureRequest r;
  r.points = std::move(points);
  r.scale = kInches;
  r.kind = kind;
  r.page = page;
  r.author = "Ann";
  r.label = "Wall";
  return r;
}

cos::Dictionary annotation_at(const cos::Document& doc, std::uint64_t page, std::uint64_t index) {
  return find_annotation(doc, page, index).value().dictionary;
}

std::vector<double> rect_of(const cos::Dictionary& d) {
  std::vector<double> out;
  if (const cos::Object::Array* a = d.get_array("Rect")) {
    // A value that is not a number becomes NaN, which keeps the later positions in place and fails
    // the comparisons made on it.
    for (const cos::Object& o : *a) out.push_back(o.as_f64().value_or(std::nan("")));
  }
  return out;
}

std::string text_of(const cos::Dictionary& d, const char* key) { return text_entry(d, key); }

TEST(MeasurementAnnotations, ADistanceIsALineWithCaptionAndScale) {
  cos::Document doc = test::one_page();
  // Copied before anything is added, so the bare line created below starts from the same page and
  // shows the rectangle without the measurement's changes.
  cos::Document plain = doc;
  const auto index = build_measurement_annot(doc, request(Kind::Distance, {{100, 100}, {172, 100}}), {});
  ASSERT_TRUE(index.ok()) << index.error().fmt();
  EXPECT_EQ(*index, 0u);
  const cos::Dictionary d = annotation_at(doc, 0, 0);
  EXPECT_TRUE(d.get("Subtype")->is_name("Line"));
  EXPECT_TRUE(d.get("IT")->is_name("LineDimension"));
  EXPECT_EQ(text_of(d, "Subj"), "distance");
  EXPECT_EQ(text_of(d, "VLMeasureValue"), "1.00 in");
  EXPECT_EQ(text_of(d, "VLMeasureLabel"), "Wall");
  EXPECT_EQ(text_of(d, "Contents"), "1.00 in");
  const auto* le = d.get("LE")->as_array();
  ASSERT_TRUE(le && le->size() == 2);
  EXPECT_TRUE((*le)[0].is_name("OpenArrow") && (*le)[1].is_name("OpenArrow"));
  EXPECT_EQ(d.get("Cap")->as_bool(), true);
  EXPECT_TRUE(d.get("CP")->is_name("Top"));
  // The scale must survive being written as a Measure dictionary and read back.
  EXPECT_EQ(read_scale(doc, *d.get("Measure")).value(), kInches);

  // The rectangle is widened around the line's centre (136) to at least
  // 42 units and raised 16 units above what the annotation layer made.
  annot::NewAnnotation bare{
      {}, "1.00 in", "Ann", annot::AnnotKind::Line{{}, annot::LineEnding::OpenArrow, {100, 100}, {172, 100}}, 0};
  ASSERT_TRUE(annot::create_annotation(plain, bare, {}).ok());
  const std::vector<double> before = rect_of(annotation_at(plain, 0, 0));
  const std::vector<double> after = rect_of(d);
  ASSERT_EQ(after.size(), 4u);
  // Half of 42 on each side of 136 gives 115 and 157. min and max then demand whichever reaches
  // further, that span or the plain rectangle.
  EXPECT_LE(after[0], std::min(before[0], 136 - 21.0));
  EXPECT_GE(after[2], std::max(before[2], 136 + 21.0));
  EXPECT_DOUBLE_EQ(after[1], before[1]);
  EXPECT_DOUBLE_EQ(after[3], before[3] + 16);
}

TEST(MeasurementAnnotations, PerimetersAndAreasCarryNoCaptionKeys) {
  for (Kind kind : {Kind::Perimeter, Kind::Area}) {
    cos::Document doc = test::one_page();
    ASSERT_TRUE(build_measurement_annot(doc, request(kind, {{10, 10}, {110, 10}, {110, 60}}), {}).ok());
    const cos::Dictionary d = annotation_at(doc, 0, 0);
    EXPECT_TRUE(d.get("Subtype")->is_name(kind == Kind::Area ? "Polygon" : "PolyLine"));
    EXPECT_TRUE(d.get("IT")->is_name(kind_intent(kind)));
    EXPECT_FALSE(d.contains_key("Cap"));
    EXPECT_FALSE(d.contains_key("CP"));
    // Line endings are ruled out for areas only; a perimeter may carry LE.
    EXPECT_FALSE(d.contains_key("LE") && kind == Kind::Area);
    const std::vector<double> r = rect_of(d);
    // The highest vertex lies at y = 60, and the top is raised 16 above it.
    EXPECT_GE(r[3], 60 + 16);
  }
}

TEST(MeasurementAnnotations, RefusalsLeaveTheDocumentAsItWas) {
  struct Case {
    MeasureRequest request;
    std::string error;
  };
  MeasureRequest long_label = request(Kind::Distance, {{0, 0}, {10, 0}});
  long_label.label = std::string(513, 'x');
  MeasureRequest long_author = request(Kind::Distance, {{0, 0}, {10, 0}});
  long_author.author = std::string(513, 'x');
  MeasureRequest bad_scale = request(Kind::Distance, {{0, 0}, {10, 0}});
  bad_scale.scale.precision = 9;
  // Each case breaks one rule. The three area points lie on one line and enclose nothing, and page
  // index 3 is reported as page 4 because the message counts from 1.
  const Case cases[] = {
      {request(Kind::Area, {{0, 0}, {10, 0}, {20, 0}}), "measurement must have a positive length or area"},
      {long_label, "measurement label and author must be at most 512 bytes"},
      {long_author, "measurement label and author must be at most 512 bytes"},
      {request(Kind::Distance, {{0, 0}, {1, 0}, {2, 0}}), "distance needs exactly two points"},
      {bad_scale, "precision must be between 0 and 6 decimal places"},
      {request(Kind::Distance, {{0, 0}, {10, 0}}, 3), "page 4 does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    cos::Document doc = test::one_page();
    // Compared again after the call: an equal count shows that the refused request recorded no
    // change.
    const std::size_t changes = doc.changes().size();
    const auto r = build_measurement_annot(doc, c.request, {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().fmt(), c.error);
    EXPECT_EQ(doc.changes().size(), changes);
  }
  // 512 bytes is the longest label accepted, one less than in the refused case above.
  MeasureRequest exact = request(Kind::Distance, {{0, 0}, {10, 0}});
  exact.label = std::string(512, 'x');
  cos::Document doc = test::one_page();
  EXPECT_TRUE(build_measurement_annot(doc, exact, {}).ok());
}

// Annotations written straight into a page, to read back what others wrote.
cos::Document with_annots(const std::vector<std::string>& annots) {
  cos::Document doc = test::one_page();
  cos::Object::Array list;
  // Each annotation becomes an indirect object of its own, in the order given, so a position in
  // annots is also the annotation's index on page 0.
  for (const std::string& a : annots) list.emplace_back(doc.add_object(testkit::object_of(a)).value());
  const cos::ObjectId page = page_at(doc, 0)->id;
  (void)doc.update_dictionary(page.number, page.generation,
                              [&](cos::Dictionary& d) { d.set("Annots", cos::Object(list)); });
  return doc;
}

// X turns one page unit into 0.5 in, and D and A then multiply by 1. A length of 4 units reads as
// 2 in, and an area of 50 square units as 50 * 0.25 = 12.5.
const std::string kScale =
    "/Measure << /X [<< /U (in) /C 0.5 >>] /D [<< /U (in) /C 1 >>] /A [<< /U (in^2) /C 1 >>] /R (1 pt = 0.5 in) >>";

TEST(MeasurementListing, ReadsMeasurementsAndReportsTheRest) {
  // The numbers in the notes are indexes in Annots. Entry 0 must appear in neither result, while
  // each of the others is either read or reported with a reason.
  const cos::Document doc = with_annots({
      "<< /Subtype /Line /L [0 0 10 0] >>",                     // no intent: not a measurement
      "<< /Subtype /Line /IT /LineDimension /L [0 0 10 0] >>",  // 1: no scale
      "<< /Subtype /Square /IT /LineDimension /L [0 0 0 4] /T (Bo) /NM (n1) /VLMeasureLabel (Door) "
      "/VLMeasureValue (999 in) " +
          kScale + " >>",                                                          // 2: read, subtype not consulted
      "<< /IT /PolyLineDimension /Vertices [0 0 10 0 10 10 0] " + kScale + " >>",  // 3: odd count
      "<< /IT /PolygonDimension /Vertices [0 0 10 0 10 (x)] " + kScale + " >>",    // 4: not a number
      "<< /IT /PolygonDimension /Vertices [0 0 10 0 10 10] /Measure << /X [<< /U (ft) /C 1 >> << /U (in) /C 12 >>] "
      "/D [<< /U (ft) /C 1 >>] /A [<< /U (a) /C 1 >>] >> >>",                        // 5: compound units
      "<< /IT /PolygonDimension /L [0 0 10 0] " + kScale + " >>",                    // 6: no vertices
      "<< /IT /PolygonDimension /Vertices 5 " + kScale + " >>",                      // 7: not an array
      "<< /IT /PolygonDimension /Vertices [0 0 10 0 10 10] " + kScale + " >>",       // 8: read
      "<< /IT /PolygonDimension /Vertices [0 0 10 10 10 0 0 10] " + kScale + " >>",  // 9: crosses itself
  });
  const MeasurementList list = list_measurements(doc);
  EXPECT_FALSE(list.truncated);
  ASSERT_EQ(list.measurements.size(), 2u);
  const Measurement& door = list.measurements[0];
  // A measurement keeps its index in Annots, not its place among the results, so the first one
  // listed has index 2.
  EXPECT_EQ(door.index, 2u);
  EXPECT_EQ(door.author, "Bo");
  EXPECT_EQ(door.id, "n1");
  EXPECT_EQ(door.label, "Door");
  EXPECT_EQ(door.reading.kind, Kind::Distance);
  // Recomputed from the vertices: the stored value is never read.
  EXPECT_EQ(door.reading.label, "2.00 in");
  // The triangle (0,0), (10,0), (10,10) covers 50 square units, and the factor 0.5 applies once
  // along each axis.
  EXPECT_EQ(list.measurements[1].reading.value, 50 * 0.25);
  // Page, index and reason, in Annots order. In entry 9 the edges (0,0)-(10,10) and (10,0)-(0,10)
  // cross at (5,5).
  const std::vector<Unsupported> expected = {
      {0, 1, "measurement has no scale"},
      {0, 3, "invalid measurement vertex count"},
      {0, 4, "invalid vertex"},
      {0, 5, "compound measurement units are not supported yet"},
      {0, 6, "measurement has no vertices"},
      {0, 7, "invalid measurement vertices"},
      {0, 9, "area boundary must not intersect itself"},
  };
  EXPECT_EQ(list.unsupported, expected);
}

TEST(MeasurementListing, VertexCountLimits) {
  auto vertices = [](std::size_t numbers) {
    std::string v = "[";
    // Even positions hold x = i and odd ones y = i * i, so the points run (0,1), (2,9), (4,25) and
    // no two coincide.
    for (std::size_t i = 0; i < numbers; ++i) v += std::to_string(i % 2 == 0 ? i : i * i) + " ";
    return v + "]";
  };
  // 4096 numbers make 2048 points, which is accepted; 4098 make one point more and are refused;
  // five numbers leave an x without its y.
  const cos::Document doc = with_annots({
      "<< /IT /PolyLineDimension /Vertices " + vertices(4096) + kScale + " >>",
      "<< /IT /PolyLineDimension /Vertices " + vertices(4098) + kScale + " >>",
      "<< /IT /PolyLineDimension /Vertices [1 2 3 4 5] " + kScale + " >>",
  });
  const MeasurementList list = list_measurements(doc);
  ASSERT_EQ(list.measurements.size(), 1u);
  EXPECT_EQ(list.measurements[0].points.size(), 2048u);
  ASSERT_EQ(list.unsupported.size(), 2u);
  EXPECT_EQ(list.unsupported[0].reason, "invalid measurement vertex count");
  EXPECT_EQ(list.unsupported[1].reason, "invalid measurement vertex count");
}

TEST(MeasurementListing, StopsAfterOneHundredThousandEntries) {
  cos::Document doc = test::pages_document({{""}, {""}});
  const cos::ObjectId note = doc.add_object(testkit::object_of("<< /Subtype /Text >>")).value();
  const cos::ObjectId measurement =
      doc.add_object(testkit::object_of("<< /IT /LineDimension /L [0 0 72 0] " + kScale + " >>")).value();
  auto fill = [&](std::uint64_t page, std::size_t notes) {
    // The same note object is referenced over and over, which makes the array long but adds no
    // objects. The measurement goes last, so it is the first to be lost at the limit.
    cos::Object::Array list(notes, cos::Object(note));
    list.emplace_back(measurement);
    const cos::ObjectId id = page_at(doc, page)->id;
    (void)doc.update_dictionary(id.number, id.generation,
                                [&](cos::Dictionary& d) { d.set("Annots", cos::Object(list)); });
  };
  fill(0, 49999);  // 50,000 entries
  fill(1, 49999);
  // Two pages of 50,000 entries make exactly 100,000, which must still be read in full.
  MeasurementList whole = list_measurements(doc);
  EXPECT_FALSE(whole.truncated);
  EXPECT_EQ(whole.measurements.size(), 2u);
  // fill replaces the array of page 1 rather than adding to it. Neither page is over the limit
  // alone, so the count must run across pages.
  fill(1, 50000);  // 100,001 entries: the last measurement is past the limit
  MeasurementList cut = list_measurements(doc);
  EXPECT_TRUE(cut.truncated);
  EXPECT_EQ(cut.measurements.size(), 1u);
}

TEST(MeasurementCsv, QuotesAndGuardsTextCells) {
  struct Case {
    std::string text;
    std::string cell;
  };
  // An apostrophe is expected when the first character after blanks is =, +, - or @, which a
  // spreadsheet may take for a formula, and when the text starts with a tab or carriage return. A
  // leading newline alone does not call for one, but a newline before = does. Inner quotes are
  // doubled, and a minus inside the text is left alone.
  const Case cases[] = {
      {"Wall", "\"Wall\""},
      {"", "\"\""},
      {"=SUM(A1)", "\"'=SUM(A1)\""},
      {"  -5", "\"'  -5\""},
      {"+1", "\"'+1\""},
      {"@x", "\"'@x\""},
      {"\tplain", "\"'\tplain\""},
      {"\rplain", "\"'\rplain\""},
      {"\nplain", "\"\nplain\""},
      {"\n=1", "\"'\n=1\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a-b", "\"a-b\""},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_cell(c.text), c.cell) << c.text;
}

TEST(MeasurementCsv, OneLinePerMeasurement) {
  // An empty list still gives the header line.
  EXPECT_EQ(export_csv({}), "Page,Index,Type,Value,Unit,Label,Author,Scale\r\n");
  Measurement m;
  m.page = 0;
  m.index = 2;
  m.label = "Wall";
  m.author = "Ann";
  m.scale = kInches;
  // 108 points are 1.5 in. The row below expects 1.5 and not 1.50, so the CSV holds the number
  // rather than the label's two-decimal text.
  m.reading = compute_reading(Kind::Distance, std::vector<Point>{{0, 0}, {108, 0}}, kInches).value();
  Measurement area = m;
  area.page = 4;
  area.index = 0;
  area.author = "";
  // Half of 72 * 72 square points is half a square inch.
  area.reading = compute_reading(Kind::Area, std::vector<Point>{{0, 0}, {72, 0}, {72, 72}}, kInches).value();
  const Measurement list[] = {m, area};
  // Page 0 with index 2 is written as 1,3. An empty author still gives a quoted cell, which keeps
  // the columns aligned.
  EXPECT_EQ(export_csv(list),
            "Page,Index,Type,Value,Unit,Label,Author,Scale\r\n"
            "1,3,distance,1.5,\"in\",\"Wall\",\"Ann\",\"1 pt = 0.013888888888888888 in\"\r\n"
            "5,1,area,0.5,\"in^2\",\"Wall\",\"\",\"1 pt = 0.013888888888888888 in\"\r\n");
}

// Measurements added to a real file, saved and checked by qpdf, then read
// back from the saved bytes: the listing, the CSV and qpdf's own view of
// the keys agree.
TEST(MeasurementAnnotations, RoundTripThroughARealFile) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto path = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
  ASSERT_TRUE(loaded.ok());
  cos::Document doc = std::move(loaded).value();
  ASSERT_TRUE(build_measurement_annot(doc, request(Kind::Distance, {{100, 100}, {172, 100}}, 0), {}).ok());
  // The path stays open: 72 + 72 points give 2.00 in, and the diagonal back to the start is not
  // counted.
  ASSERT_TRUE(build_measurement_annot(doc, request(Kind::Perimeter, {{100, 200}, {172, 200}, {172, 272}}, 2), {}).ok());
  // 144 * 72 / 2 is 5184 square points, one square inch at 72 * 72.
  ASSERT_TRUE(build_measurement_annot(doc, request(Kind::Area, {{0, 0}, {144, 0}, {144, 72}}, 2), {}).ok());
  const auto saved = doc.save(cos::SaveOptions());
  ASSERT_TRUE(saved.ok()) << saved.error().fmt();
  testkit::ScratchDir dir;
  const auto out = dir / "measured.pdf";
  ASSERT_TRUE(testkit::write_file(out, saved->bytes));

  // Loaded afresh from the saved bytes, so state held only in doc cannot make the listing pass.
  auto reread = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(saved->bytes));
  ASSERT_TRUE(reread.ok());
  const MeasurementList list = list_measurements(*reread);
  ASSERT_EQ(list.measurements.size(), 3u);
  EXPECT_TRUE(list.unsupported.empty());
  EXPECT_EQ(list.measurements[0].reading.label, "1.00 in");
  EXPECT_EQ(list.measurements[1].page, 2u);
  EXPECT_EQ(list.measurements[1].reading.label, "2.00 in");
  EXPECT_EQ(list.measurements[2].reading.label, "1.00 in^2");
  EXPECT_EQ(export_csv(list.measurements),
            "Page,Index,Type,Value,Unit,Label,Author,Scale\r\n"
            "1,1,distance,1,\"in\",\"Wall\",\"Ann\",\"1 pt = 0.013888888888888888 in\"\r\n"
            "3,1,perimeter,2,\"in\",\"Wall\",\"Ann\",\"1 pt = 0.013888888888888888 in\"\r\n"
            "3,2,area,1,\"in^2\",\"Wall\",\"Ann\",\"1 pt = 0.013888888888888888 in\"\r\n");

  // The listing and CSV checks have run by now, so without qpdf only its outside view is left out.
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  // qpdf exits with 0 only when it reports neither errors nor warnings.
  const auto check = testkit::run_tool({"qpdf", "--check", out.string()});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  const auto json = testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", out.string()});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  // The keys are searched for as plain text, so a hit shows that the entry is somewhere in the
  // file, not which annotation holds it.
  for (const char* key : {"\"/IT\": \"/LineDimension\"", "\"/IT\": \"/PolyLineDimension\"",
                          "\"/IT\": \"/PolygonDimension\"", "\"/Subtype\": \"/RL\"", "\"/Type\": \"/NumberFormat\""}) {
    EXPECT_NE(json.out.find(key), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace vl::measure
