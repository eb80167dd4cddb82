// The copier: what reaches the target of a copied value, and what the copy
// records for its callers.
#include "organize/copy.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "import/link_remap.hpp"
#include "import_support.hpp"

namespace vl::organize::import {
namespace {

using test::expect_no_source_numbers;
using test::inlined_text;
using test::load_objects;
using test::obj;

// Pages 3 (copied; its stand-in in the target reads << /Copied 3 >>) and 4
// (left behind); named destinations in /Dests and in a name tree.
std::string link_source(const std::string& objects) {
  // Chapter1 is defined twice on purpose: /Dests sends it to page 3 and the name tree to page 4,
  // so the result of a lookup tells which place was read first. Tree exists in the name tree
  // alone, and Gone leads to the page left behind. Objects passed in must not use the numbers 1 to
  // 4 and 30.
  return obj(1,
             "<< /Type /Catalog /Pages 2 0 R /Dests << /Chapter1 [3 0 R /Fit] /Gone [4 0 R /Fit] >> "
             "/Names << /Dests 30 0 R >> >>") +
         obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") + obj(3, "<< /Type /Page /Parent 2 0 R >>") +
         obj(4, "<< /Type /Page /Parent 2 0 R >>") +
         obj(30, "<< /Names [(Chapter1) [4 0 R /Fit] (Tree) [3 0 R /FitH 5]] >>") + objects;
}

// One source, one target and the state that ties them together. The state is built from the
// source, so `source` must stay declared before `state`: members are initialised in the order of
// declaration.
struct Copy {
  cos::Document source;
  cos::Document target = test::target_document();
  CopyState state;
  explicit Copy(const std::string& objects) : source(load_objects(link_source(objects))), state(source) {
    // Both pages are known as source pages, but only page 3 gets an entry in `pages`. The
    // difference is what marks page 4 as left behind, so references to it have nothing to point
    // at.
    auto pages = std::make_shared<IdSet>(IdSet{{3, 0}, {4, 0}});
    state.source_pages = pages;
    const cos::ObjectId stand_in = target.add_object(cos::Dictionary::from_iter({{"Copied", cos::Object(3)}})).value();
    state.pages.emplace(cos::ObjectId{3, 0}, stand_in);
  }
  // The copy of source object `number`, as text with references inlined.
  std::string of(std::uint32_t number) {
    // Copies the object on the first call and gives "none" when the copier returns no id. Inlining
    // keeps the expected texts free of target object numbers.
    const std::optional<cos::ObjectId> id = copy_reference(state, target, {number, 0});
    return id ? inlined_text(target, *id) : "none";
  }
};

TEST(Copier, NoSourceNumberReachesTheTarget) {
  struct Case {
    const char* what;
    std::string objects;  // object 9 is copied
    const char* expected;
  };
  // Destinations and other references to a lost page fare differently. An annotation's /Dest or
  // go-to action is removed whole, while a plain reference, or a jump nested in another action,
  // becomes null. A go-to also drops its /Next, but a web link keeps one. In the view case object
  // 11 is a number and arrives as 72, while object 12 is a dictionary, which no view can hold, and
  // arrives as null.
  const Case cases[] = {
      {"a link to a copied page names the copy; its view stays",
       obj(9, "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /Dest [3 0 R /XYZ 72 700 0] >>"),
       "<</Type /Annot/Subtype /Link/Rect [0 0 1 1]/Dest [<</Copied 3>> /XYZ 72 700 0]>>"},
      {"a link to a page left behind loses /Dest", obj(9, "<< /Subtype /Link /Rect [0 0 1 1] /Dest [4 0 R /Fit] >>"),
       "<</Subtype /Link/Rect [0 0 1 1]>>"},
      {"a named destination is made explicit, /Dests before the name tree",
       obj(9, "<< /Subtype /Link /Rect [0 0 1 1] /Dest (Chapter1) >>"),
       "<</Subtype /Link/Rect [0 0 1 1]/Dest [<</Copied 3>> /Fit]>>"},
      {"a name only the tree holds", obj(9, "<< /Subtype /Link /Rect [0 0 1 1] /Dest /Tree >>"),
       "<</Subtype /Link/Rect [0 0 1 1]/Dest [<</Copied 3>> /FitH 5]>>"},
      {"a view element given by reference becomes its value",
       obj(9, "<< /Subtype /Link /Rect [0 0 1 1] /Dest [3 0 R /XYZ 11 0 R 700 12 0 R] >>") + obj(11, "72") +
           obj(12, "<< /Page 4 0 R >>"),
       "<</Subtype /Link/Rect [0 0 1 1]/Dest [<</Copied 3>> /XYZ 72 700 null]>>"},
      {"a go-to keeps only its jump",
       obj(9, "<< /Subtype /Link /Rect [0 0 1 1] /A << /S /GoTo /D << /D [3 0 R /Fit] >> /Next 10 0 R >> >>") +
           obj(10, "<< /S /URI /URI (http://x) >>"),
       "<</Subtype /Link/Rect [0 0 1 1]/A <</S /GoTo/D [<</Copied 3>> /Fit]>>>>"},
      {"a go-to to a page left behind is removed",
       obj(9, "<< /Subtype /Link /Rect [0 0 1 1] /A << /S /GoTo /D (Gone) >> >>"), "<</Subtype /Link/Rect [0 0 1 1]>>"},
      {"a web link stored as an object is copied in place",
       obj(9, "<< /Subtype /Link /Rect [0 0 1 1] /A 10 0 R >>") + obj(10, "<< /S /URI /URI (http://x) >>"),
       "<</Subtype /Link/Rect [0 0 1 1]/A <</S /URI/URI (http://x)>>>>"},
      {"an action that is no dictionary is removed",
       obj(9, "<< /Subtype /Link /Rect [0 0 1 1] /A 10 0 R >>") + obj(10, "5"), "<</Subtype /Link/Rect [0 0 1 1]>>"},
      {"a jump inside another action names no page left behind",
       obj(9, "<< /Subtype /Link /Rect [0 0 1 1] /A << /S /URI /URI (u) /Next << /S /GoTo /D [4 0 R /Fit] >> >> >>"),
       "<</Subtype /Link/Rect [0 0 1 1]/A <</S /URI/URI (u)/Next <</S /GoTo/D [null /Fit]>>>>>>"},
      {"an annotation loses its page and its structure key",
       obj(9, "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /P 4 0 R /StructParent 5 /Contents (c) >>"),
       "<</Type /Annot/Subtype /Text/Rect [0 0 1 1]/Contents (c)>>"},
      {"subtype and rectangle without /Type make an annotation",
       obj(9, "<< /Subtype /Square /Rect [0 0 1 1] /StructParent 5 >>"), "<</Subtype /Square/Rect [0 0 1 1]>>"},
      {"an XObject with a rectangle is no annotation",
       obj(9, "<< /Type /XObject /Subtype /Form /Rect [0 0 1 1] /StructParent 5 >>"),
       "<</Type /XObject/Subtype /Form/Rect [0 0 1 1]/StructParent 5>>"},
      {"an annotation written in place elsewhere gets its links mended too",
       obj(9, "[<< /Subtype /Link /Rect [0 0 1 1] /Dest [4 0 R /Fit] /P 3 0 R >>]"),
       "[<</Subtype /Link/Rect [0 0 1 1]>>]"},
      {"a page reference names the copy, or null when left behind", obj(9, "<< /Here 3 0 R /There 4 0 R >>"),
       "<</Here <</Copied 3>>/There null>>"},
      {"a page-tree node, or a page outside the tree, is never copied",
       obj(9, "<< /Up 2 0 R /Stray 40 0 R >>") + obj(40, "<< /Type /Page /Contents 41 0 R >>"),
       "<</Up null/Stray null>>"},
      {"a missing object arrives as null", obj(9, "[77 0 R 1]"), "[null 1]"},
  };
  for (const Case& c : cases) {
    // A fresh source, target and state for every case, so objects recorded by one case cannot be
    // found by the next.
    Copy copy(c.objects);
    EXPECT_EQ(copy.of(9), c.expected) << c.what;
    // Looks at the whole target, and so also at objects that the text of object 9 does not reach.
    expect_no_source_numbers(copy.target);
  }
}

TEST(Copier, EachSourceObjectOnce) {
  // Objects 11 and 12 are resource dictionaries sharing font 10, and 12 also refers to itself. The
  // copier must therefore know the target id of an object before it has finished with the
  // contents.
  Copy copy(obj(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
            obj(11, "<< /Font << /F1 10 0 R >> >>") + obj(12, "<< /Font << /F9 10 0 R >> /Self 12 0 R >>"));
  const cos::ObjectId first = *copy_reference(copy.state, copy.target, {11, 0});
  const cos::ObjectId second = *copy_reference(copy.state, copy.target, {12, 0});
  const auto font_of = [&](cos::ObjectId resources, const char* name) {
    return copy.target.object(resources.number)->as_dict()->get_dict("Font")->get_reference(name);
  };
  // The second copy finds the font recorded by the first and reuses its id. The self reference
  // leads to the copy of object 12, not to another copy of it.
  EXPECT_EQ(font_of(first, "F1"), font_of(second, "F9"));
  EXPECT_EQ(copy.target.object(second.number)->as_dict()->get_reference("Self"), second);
  // Asking for the font directly gives the id it got as part of object 11. The record then holds
  // three entries: 10, 11 and 12.
  EXPECT_EQ(copy_reference(copy.state, copy.target, {10, 0}), font_of(first, "F1"));
  EXPECT_EQ(copy.state.objects.size(), 3u);
}

TEST(Copier, RecordsAnnotationsRootFieldsAndLayers) {
  // Objects 20 and 21 refer to each other through /Kids and /Parent, so copying the widget brings
  // in its field and the layer as well.
  Copy copy(obj(20, "<< /FT /Tx /T (name) /Kids [21 0 R] >>") +
            obj(21, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /Parent 20 0 R /OC 22 0 R >>") +
            obj(22, "<< /Type /OCG /Name (layer) >>") + obj(23, "<< /T (kids only) /Kids [] >>") +
            obj(24, "<< /T (no kids) >>") + obj(25, "<< /A 22 0 R /B 22 0 R >>"));
  const cos::ObjectId widget = *copy_reference(copy.state, copy.target, {21, 0});
  // The field was never asked for by itself; its target id is looked up under its source id in the
  // record of copied objects.
  const cos::ObjectId field = copy.state.objects.at({20, 0});
  EXPECT_EQ(copy.state.annots, std::vector<cos::ObjectId>{widget});
  // Only the field without a /Parent is a root. The widget is listed as an annotation and not as a
  // root field.
  EXPECT_EQ(copy.state.root_fields, std::vector<cos::ObjectId>{field});
  const cos::ObjectId kids_only = *copy_reference(copy.state, copy.target, {23, 0});
  (void)copy_reference(copy.state, copy.target, {24, 0});
  (void)copy_reference(copy.state, copy.target, {25, 0});
  // A /T with /Kids is enough for a root field, even if /Kids is empty and /FT is absent, as in
  // object 23. Object 24 has only a /T and is not counted.
  EXPECT_EQ(copy.state.root_fields, (std::vector<cos::ObjectId>{field, kids_only}));
  // The layer is met three times, once from the widget and twice from object 25, but recorded
  // once, under its source id.
  ASSERT_EQ(copy.state.layers.size(), 1u);
  EXPECT_EQ(copy.state.layers[0].first, (cos::ObjectId{22, 0}));
  // The field's /Kids names the widget's id in the target, so the cycle between the two is closed
  // again there.
  EXPECT_EQ(test::text_of(copy.target, field.number), "<</FT /Tx/T (name)/Kids [" + widget.fmt() + "]>>");
}

TEST(Copier, StreamsKeepTheirEncodedBytes) {
  // The bytes "xyz" are no valid deflate data, so a copier that decoded and encoded the stream
  // again could not deliver them unchanged. /Filter has to come along, since it tells readers how
  // to decode the bytes.
  Copy copy(obj(10, "<< /Filter /FlateDecode /Length 3 >>\nstream\nxyz\nendstream"));
  const cos::ObjectId id = *copy_reference(copy.state, copy.target, {10, 0});
  const cos::Stream* stream = copy.target.object(id.number)->as_stream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(base::as_chars(stream->data.bytes()), "xyz");
  EXPECT_TRUE(stream->dict.get("Filter")->is_name("FlateDecode"));
}

TEST(Copier, LongReferenceChainsDoNotDeepenTheStack) {
  // With one nested call per reference, a chain of this length could exhaust the stack, so the
  // copier must keep its pending work elsewhere.
  constexpr int kLength = 50'000;
  std::string objects;
  for (int i = 0; i < kLength; ++i) objects += obj(100 + i, "<< /Next " + std::to_string(101 + i) + " 0 R >>");
  Copy copy(objects);
  const cos::ObjectId first = *copy_reference(copy.state, copy.target, {100, 0});
  // The extra entry is the object after the last: object 50099 names 50100, which does not exist
  // but is recorded too and arrives as null.
  EXPECT_EQ(copy.state.objects.size(), static_cast<std::size_t>(kLength + 1));
  cos::ObjectId at = first;
  // Takes one step per object from the copy of 100, and so ends at the null that stands for object
  // 50100.
  for (int i = 0; i < kLength; ++i) at = *copy.target.object(at.number)->as_dict()->get_reference("Next");
  EXPECT_TRUE(copy.target.object(at.number)->is_null());
}

TEST(Copier, DestinationsAreFollowedFiveStepsDeep) {
  // name -> reference -> dictionary -> reference -> name -> array.
  const std::string chain = obj(1, "<< /Type /Catalog /Pages 2 0 R /Dests << /A 10 0 R /B [3 0 R /Fit] /C /A >> >>") +
                            obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") + obj(3, "<< /Type /Page >>") +
                            obj(10, "<< /D 11 0 R >>") + obj(11, "/B");
  const cos::Document source = load_objects(chain);
  cos::Document target = test::target_document();
  CopyState state(source);
  // Only the presence of an entry for page 3 matters here. The target id is never read back, so
  // any id will do.
  state.pages.emplace(cos::ObjectId{3, 0}, cos::ObjectId{1, 0});
  // /A reaches the array in exactly five steps: object 10, its dictionary, object 11, the name /B,
  // the array. /C first leads to /A, which makes it six, and so it gives nothing.
  EXPECT_TRUE(remap_destination(state, cos::Object::name("A")).has_value());
  EXPECT_FALSE(remap_destination(state, cos::Object::name("C")).has_value());
}

TEST(Copier, NameTreesAreReadOnceAndToTheirDepth) {
  // Each node lists itself and its sibling three times: walked without
  // remembering nodes that is 3^32 visits.
  const std::string looping = obj(30, "<< /Kids [30 0 R 31 0 R 30 0 R] >>") +
                              obj(31, "<< /Kids [31 0 R 30 0 R 31 0 R] /Names [(Deep) [3 0 R /Fit]] >>");
  std::string deep;
  // Objects 50 to 82 form a chain in which each node has a name of its own besides its one kid, so
  // the depth that was reached can be read from the names found. Object 50 holds At0 and object 82
  // holds At32.
  for (int level = 0; level < 33; ++level) {
    deep += obj(50 + level, "<< /Kids [" + std::to_string(51 + level) + " 0 R] /Names [(At" + std::to_string(level) +
                                ") [3 0 R /Fit]] >>");
  }
  // One level further down than the search goes: object 83 lies 33 steps below the root.
  deep += obj(83, "<< /Names [(At33) [3 0 R /Fit]] >>");
  // The catalog has no /Dests dictionary of its own, so a name can only be found through the tree.
  const auto document_with_tree = [](int root, const std::string& nodes) {
    return load_objects(
        obj(1, "<< /Type /Catalog /Pages 2 0 R /Names << /Dests " + std::to_string(root) + " 0 R >> >>") +
        obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") + obj(3, "<< /Type /Page >>") + nodes);
  };
  const cos::Document looped = document_with_tree(30, looping);
  // Finding "Deep" may stop early, but "Missing" forces a walk of the whole tree, which ends in
  // reasonable time only if visited nodes are remembered.
  EXPECT_TRUE(find_named_destination(looped, base::as_bytes("Deep")).has_value());
  EXPECT_FALSE(find_named_destination(looped, base::as_bytes("Missing")).has_value());
  const cos::Document nested = document_with_tree(50, deep);
  // At32 is on the last level that is read and At33 just beyond it, so the pair pins the limit
  // from both sides.
  EXPECT_TRUE(find_named_destination(nested, base::as_bytes("At32")).has_value());
  EXPECT_FALSE(find_named_destination(nested, base::as_bytes("At33")).has_value());
}

}  // namespace
}  // namespace vl::organize::import
