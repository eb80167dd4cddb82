/*
 * Runs optimize_document on whole documents and checks both what it returns and what it leaves in
 * the document. Most tests build a small PDF with PdfBuilder, put extra catalog entries in with
 * edit_catalog, reload it and only then optimize it, so the optimizer works on a parsed file.
 * Options start either from the defaults or from all_switches_off, which lets one step be tested
 * without the others. The progress callback decides whether a run continues, and failures are told
 * apart by their error text or kind. The last test saves optimized real files and has qpdf judge
 * them.
 */
#include "optimize/optimize.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annot/addressing.hpp"
#include "base/read_only_bytes.hpp"
#include "fixtures.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::optimize {
namespace {

// Returning true lets the run continue; a callback that returns false ends it with the Cancelled
// error.
const ProgressFn kGoOn = [](const OptimizeProgress&) { return true; };

// Only the switches are cleared. The image settings keep their initial values, because the image
// step has no switch here, so a test using these options can still see images examined.
OptimizeOptions all_switches_off() {
  OptimizeOptions options;
  options.discard_thumbnails = options.discard_alternate_images = options.discard_tags = false;
  options.discard_print_settings = options.flate_encode_streams = false;
  options.remove_invalid_links = options.remove_unused_dests = false;
  return options;
}

// Works on a copy of the catalog and then replaces object 2 with it, so repeated calls add up:
// each starts from the result of the one before. The builder must hold its catalog as object 2,
// generation 0. The value is PDF syntax, so a reference is passed as text such as "7 0 R".
void edit_catalog(testkit::PdfBuilder& builder, const std::string& key, const std::string& value) {
  cos::Dictionary catalog = *builder.file().object(2)->as_dict();
  catalog.set(key, testkit::cos_object(value));
  builder.set(cos::ObjectId{2, 0}, cos::Object(std::move(catalog)));
}

// Finds the catalog through the document's root id instead of assuming number 2 as edit_catalog
// does. The result refers into the document, so the document must outlive it, and a missing root
// or a root that is no dictionary is not handled.
const cos::Dictionary& catalog_of(const cos::Document& document) {
  return *document.object(document.root_id()->number)->as_dict();
}

// Pins the defaults that the other tests lean on: thumbnails, alternates, Flate encoding, invalid
// links and unused destinations are on, while tags and print settings are off and must be switched
// on by a test that needs them.
TEST(OptimizerRecordsTest, DefaultsAndErrorTexts) {
  const OptimizeOptions options = OptimizeOptions::defaults();
  const ImageSettings expected{150.0, 225.0, ImageCompression::Jpeg, 60, true};
  EXPECT_EQ(options.color_images, expected);
  EXPECT_EQ(options.gray_images, expected);
  // Comparing the switches as one list reports them all in a single failure; the two lists must
  // keep the same order.
  EXPECT_EQ((std::vector<bool>{options.discard_thumbnails, options.discard_alternate_images, options.discard_tags,
                               options.discard_print_settings, options.flate_encode_streams,
                               options.remove_invalid_links, options.remove_unused_dests}),
            (std::vector<bool>{true, true, false, false, true, true, true}));
  EXPECT_EQ(OptimizeError(OptimizeError::NoPageTree{}).fmt(), "the document has no page tree");
  EXPECT_EQ(OptimizeError(OptimizeError::Cancelled{}).fmt(), "the optimization was cancelled");
}

TEST(OptimizerTest, NoPageTreeFailsBeforeAnythingChanges) {
  cos::Document document = cos::Document::new_document();
  // Without /Root in the trailer there is no catalog, and so no way to reach a page tree.
  document.trailer_mut().remove("Root");
  const auto result = optimize_document(document, OptimizeOptions::defaults(), kGoOn);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().fmt(), "the document has no page tree");
}

// Cancelling is not a rollback. The image step has finished when the callback refuses CleaningUp,
// so its result stays, while the thumbnail and the unused XObject that later steps would remove
// are still there.
TEST(OptimizerTest, CancelAtCleaningUpKeepsTheImageStepAndNothingElse) {
  testkit::PdfBuilder builder;
  const cos::ObjectId image = test::add_image(builder, 2400, 1200, 3);
  const cos::ObjectId unused = test::add_image(builder, 4, 4, 1);
  // The matrix draws the image 288 by 144 points, that is 4 by 2 inches, so 2400 by 1200 pixels
  // come to 600 per inch. /Unused is listed in the resources but never drawn.
  builder.add_page("q 288 0 0 144 0 0 cm /Im1 Do Q", "/MediaBox [0 0 288 144] /Thumb " + std::to_string(unused.number) +
                                                         " 0 R " +
                                                         test::xobject_resources({{"Im1", image}, {"Unused", unused}}));
  cos::Document document = test::reload(builder);
  // The id is looked up by page and resource name in the reloaded document, and before the run, so
  // that the same object can be examined afterwards.
  const cos::ObjectId drawn = test::xobject_id(document, 0, "Im1");
  std::vector<OptimizeProgress> seen;
  const auto result = optimize_document(document, OptimizeOptions::defaults(), [&](const OptimizeProgress& p) {
    seen.push_back(p);
    // Each progress value is recorded before the answer is given, so the refused CleaningUp is
    // also the last one in the list.
    return !std::holds_alternative<progress::CleaningUp>(p);
  });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().fmt(), "the optimization was cancelled");
  // The total is 1 although the file holds two images, since only /Im1 is drawn. Nothing may
  // follow CleaningUp once it has been refused.
  EXPECT_EQ(seen,
            (std::vector<OptimizeProgress>{progress::Images{0, 1}, progress::Images{1, 1}, progress::CleaningUp{}}));
  // At the default 150 pixels per inch, 4 inches need 4 * 150 = 600 pixels, down from 2400.
  EXPECT_EQ(document.object(drawn.number)->as_dict()->get_i64("Width"), 600);
  const auto pages = annot::page_ids(document).value();
  EXPECT_TRUE(document.object(pages[0].number)->as_dict()->contains_key("Thumb"));
  // The returned id is dropped; the check is that looking up /Unused raises no fatal failure,
  // which means the entry is still listed.
  EXPECT_NO_FATAL_FAILURE(test::xobject_id(document, 0, "Unused"));
}

// Runs the same document twice, first with the switches off and then with the discard steps on, so
// that a change in the second run can be put down to the switches.
TEST(OptimizerTest, DiscardStepsFollowTheirSwitches) {
  testkit::PdfBuilder builder;
  const cos::ObjectId thumb = test::add_image(builder, 4, 4, 1);
  const cos::ObjectId alternate = test::add_image(builder, 4, 4, 1);
  const cos::ObjectId image =
      test::add_image(builder, 4, 4, 1, "/Alternates [<< /Image " + std::to_string(alternate.number) + " 0 R >>]");
  // Gives the page one entry for each page-level step: /Thumb for thumbnails, /StructParents for
  // tags, and through /Im1 an image with /Alternates.
  builder.add_page("/Im1 Do", "/StructParents 0 /Thumb " + std::to_string(thumb.number) + " 0 R " +
                                  test::xobject_resources({{"Im1", image}}));
  edit_catalog(builder, "StructTreeRoot", "<< /Type /StructTreeRoot >>");
  edit_catalog(builder, "MarkInfo", "<< /Marked true >>");
  edit_catalog(builder, "ViewerPreferences", "<< /Duplex /Simplex /HideToolbar true >>");
  const cos::Document original = test::reload(builder);

  // Each run gets its own copy, since optimize_document changes the document it is given.
  cos::Document untouched = original;
  const auto off = optimize_document(untouched, all_switches_off(), kGoOn);
  ASSERT_TRUE(off.ok());
  // The whole report is compared, so a counter raised by any step that should be off fails the
  // test. One image is expected, not three: the thumbnail and the alternate are not drawn by the
  // page.
  OptimizeReport only_examined;  // the image step runs whatever the switches
  only_examined.images_examined = 1;
  EXPECT_EQ(*off, only_examined);

  OptimizeOptions options = OptimizeOptions::defaults();
  // These two are off by default, so the defaults alone would leave the structure tree and /Duplex
  // in place.
  options.discard_tags = options.discard_print_settings = true;
  cos::Document document = original;
  const auto report = optimize_document(document, options, kGoOn);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->thumbnails_removed, 1u);
  EXPECT_EQ(report->alternates_removed, 1u);
  EXPECT_TRUE(report->tags_removed);
  EXPECT_EQ(report->print_settings_removed, 1u);
  const cos::Dictionary& catalog = catalog_of(document);
  EXPECT_FALSE(catalog.contains_key("StructTreeRoot"));
  EXPECT_FALSE(catalog.contains_key("MarkInfo"));
  // /Duplex counts as a print setting and goes; /HideToolbar concerns the viewer window and stays,
  // which leaves one entry of two.
  EXPECT_EQ(catalog.get_dict("ViewerPreferences")->len(), 1u);
  const auto pages = annot::page_ids(document).value();
  // Discarding tags must also clear the page's key into the structure tree, which would otherwise
  // point at nothing.
  EXPECT_FALSE(document.object(pages[0].number)->as_dict()->contains_key("StructParents"));
}

// The tag step depends on /StructTreeRoot. Without one there are no tags to discard, so /MarkInfo
// stays and the report says that no tags were removed.
TEST(OptimizerTest, MarkInfoWithoutStructureTreeStays) {
  testkit::PdfBuilder builder;
  builder.add_page("", "/StructParents 0");
  edit_catalog(builder, "MarkInfo", "<< /Marked true >>");
  cos::Document document = test::reload(builder);
  OptimizeOptions options = all_switches_off();
  options.discard_tags = true;
  const auto report = optimize_document(document, options, kGoOn);
  ASSERT_TRUE(report.ok());
  EXPECT_FALSE(report->tags_removed);
  EXPECT_TRUE(catalog_of(document).contains_key("MarkInfo"));
}

// Discarding tags would make a PDF/UA or PDF/A level A claim false, so the call fails instead of
// quietly skipping the step. Level B does not require tags, so there they may go. The PDF/A cases
// write the properties once as elements and once as attributes, and both forms must be understood.
TEST(OptimizerTest, TagsPromisedByTheMetadataAreNotDiscarded) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {R"(<rdf:Description rdf:about="" pdfuaid:part="1"/>)", true},
      {R"(<rdf:Description rdf:about=""><pdfaid:part>2</pdfaid:part><pdfaid:conformance>A</pdfaid:conformance></rdf:Description>)",
       true},
      {R"(<rdf:Description rdf:about="" pdfaid:part="2" pdfaid:conformance="B"/>)", false},
  };
  for (const auto& [packet, refused] : cases) {
    SCOPED_TRACE(packet);
    testkit::PdfBuilder builder;
    builder.add_page("");
    // The wrapper declares the namespace prefixes that the packets use; without it they would not
    // be well-formed XML.
    const cos::ObjectId metadata = builder.add_stream("<< /Type /Metadata /Subtype /XML >>",
                                                      R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF )"
                                                      R"(xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" )"
                                                      R"(xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" )"
                                                      R"(xmlns:pdfuaid="http://www.aiim.org/pdfua/ns/id/">)" +
                                                          packet + "</rdf:RDF></x:xmpmeta>");
    edit_catalog(builder, "Metadata", std::to_string(metadata.number) + " 0 R");
    edit_catalog(builder, "StructTreeRoot", "<< /Type /StructTreeRoot >>");
    cos::Document document = test::reload(builder);
    OptimizeOptions options = OptimizeOptions::defaults();
    options.discard_tags = true;
    const auto result = optimize_document(document, options, kGoOn);
    EXPECT_EQ(!result.ok(), refused);
    if (refused) {
      EXPECT_EQ(result.error().fmt(), "the document claims PDF/UA or PDF/A level A, so its tags can't be discarded");
    }
    // The tree must survive exactly when the request was refused, so one comparison covers both
    // outcomes.
    EXPECT_EQ(catalog_of(document).contains_key("StructTreeRoot"), refused);
  }
}

// A /ViewerPreferences reference that leads to the number 42 is an error of the document itself,
// so it surfaces as a cos::Error and is not treated as having no settings.
TEST(OptimizerTest, PrintSettingsByReferenceMustBeADictionary) {
  testkit::PdfBuilder builder;
  builder.add_page("");
  const cos::ObjectId number = builder.add("42");
  edit_catalog(builder, "ViewerPreferences", std::to_string(number.number) + " 0 R");
  cos::Document document = test::reload(builder);
  OptimizeOptions options = all_switches_off();
  options.discard_print_settings = true;
  const auto result = optimize_document(document, options, kGoOn);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().is<cos::Error>());
}

TEST(OptimizerTest, FlateOnlyForUnfilteredStreamsOfSixtyFourBytesThatShrink) {
  struct Case {
    const char* what;
    std::string dict;
    std::size_t length;
    bool encoded;
  };
  // Runs of one letter compress very well, so failure to shrink can't explain a stream left alone.
  // The first two cases sit on either side of the 64-byte limit; the others are well above it, so
  // only their dictionary can hold them back.
  const std::vector<Case> cases = {
      {"63 bytes", "<< >>", 63, false},
      {"64 bytes", "<< >>", 64, true},
      {"metadata", "<< /Type /Metadata /Subtype /XML >>", 200, false},
      {"an empty filter array counts as a filter", "<< /Filter [] >>", 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::PdfBuilder builder;
    builder.add_page("");
    const cos::ObjectId stream = builder.add_stream(c.dict, std::string(c.length, 'a'));
    // Hanging the stream on a catalog key lets the test find it again after the reload without
    // knowing its number.
    edit_catalog(builder, "Extra", std::to_string(stream.number) + " 0 R");
    cos::Document document = test::reload(builder);
    const auto report = optimize_document(document, OptimizeOptions::defaults(), kGoOn);
    ASSERT_TRUE(report.ok());
    const auto ref = catalog_of(document).get_reference("Extra");
    const cos::Stream* after = document.object(ref->number)->as_stream();
    const cos::Object* filter = after->dict.get("Filter");
    // An empty /Filter array is present but is not the name FlateDecode, so it counts as not
    // encoded.
    EXPECT_EQ(filter != nullptr && filter->is_name("FlateDecode"), c.encoded);
    // Encoded or not, the decoded bytes must be the same as before.
    EXPECT_EQ(after->decoded_content().value(), base::ByteVec(c.length, 'a'));
  }
}

// Real files: the optimised and saved copy must still be a sound PDF.
TEST(OptimizerTest, OptimisedCorpusFilesPassQpdfCheck) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir dir;
  for (const char* name : {"opf__veraPDFHiRes.pdf", "pdfjs__freeculture.pdf"}) {
    SCOPED_TRACE(name);
    const auto path = testkit::corpus_dir() / name;
    // A file absent from the corpus is passed over, so the other one is still tested.
    if (!std::filesystem::exists(path)) continue;
    cos::Document document =
        testkit::load_or_fail<cos::Document>(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
    const auto report = optimize_document(document, OptimizeOptions::defaults(), kGoOn);
    ASSERT_TRUE(report.ok()) << report.error().fmt();
    const auto saved = document.save(cos::SaveOptions{});
    ASSERT_TRUE(saved.ok());
    const auto out = dir / name;
    ASSERT_TRUE(testkit::write_file(out, saved->bytes));
    const auto check = testkit::run_tool({"qpdf", "--check", out.string()});
    // Only exit code 0 passes. qpdf exits with 3 when it has warnings, so a file that is merely
    // odd fails here too.
    EXPECT_TRUE(check.exited_with(0)) << check.out << check.err;
  }
}

}  // namespace
}  // namespace vl::optimize
