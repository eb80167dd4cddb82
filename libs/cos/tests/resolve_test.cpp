#include "cos/resolve.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cos/limits.hpp"
#include "document_fixtures.hpp"
#include "test_support.hpp"

namespace vl::cos {
namespace {

using test::load_ok;
using test::simple_pdf;

std::string obj(std::uint32_t number, const std::string& body) {
  return std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
}

// Object 3 holds one entry of each case; chains run through the objects
// after it. Objects 10 .. 10 + kMaxReferenceChain - 2 each name the next,
// the last of them names 7 direct, so "10 0 R" is a chain of exactly
// kMaxReferenceChain links and object 50 naming 10 one link more.
Document values_document() {
  std::string body(test::kCatalogAndPages);
  body += obj(3,
              "<< /Direct << /N 5 >> /Ref 4 0 R /Chain 5 0 R /Cycle 7 0 R /Missing 99 0 R"
              " /Stream 9 0 R /Name /Foo /Int 42 /Real 2.5 /Whole 3.0 /Bool true /Mixed [1 2.5 11 0 R]"
              " /Odd [1 /X]"
              " /AtLimit 10 0 R /PastLimit 50 0 R >>");
  body += obj(4, "<< /N 6 >>");
  body += obj(5, "6 0 R");
  body += obj(6, "[1 2]");
  body += obj(7, "8 0 R");
  body += obj(8, "7 0 R");
  body += obj(9, "<< /Length 3 >>\nstream\nabc\nendstream");
  const std::uint32_t last = 10 + static_cast<std::uint32_t>(kMaxReferenceChain) - 1;
  for (std::uint32_t n = 10; n < last; ++n) body += obj(n, std::to_string(n + 1) + " 0 R");
  body += obj(last, "7");
  body += obj(50, "10 0 R");
  return load_ok(simple_pdf(body, "/Size 51 /Root 1 0 R"));
}

TEST(Resolve, FollowsAChainOfReferencesToItsEnd) {
  const Document doc = values_document();
  const Resolved<Dictionary> values = dictionary(doc, *doc.object(3));
  ASSERT_TRUE(values);
  struct Case {
    const char* key;
    const char* written;
  };
  const Case cases[] = {
      {"Direct", "<</N 5>>"},  // a direct value is taken as it is
      {"Ref", "<</N 6>>"},     // one reference
      {"Chain", "[1 2]"},      // a reference to a reference
      {"AtLimit", "7"},        // the longest chain followed
      {"PastLimit", "null"},   // one link more reads as null
      {"Cycle", "null"},       // a cycle ends as a long chain does
      {"Missing", "null"},     // a missing object is null
      {"Absent", "null"},      // an absent key reads like null
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::serialize(*resolve(doc, values, c.key)), c.written) << c.key;
  }
}

// A getter's answer as text; "-" for none.
template <typename T>
std::string show(const std::optional<T>& value) {
  if (!value) return "-";
  std::ostringstream out;
  out << std::boolalpha << *value;
  return out.str();
}

std::string show(const std::optional<std::vector<double>>& value) {
  if (!value) return "-";
  std::ostringstream out;
  for (std::size_t i = 0; i < value->size(); ++i) out << (i ? " " : "") << (*value)[i];
  return out.str();
}

TEST(Resolve, GettersAnswerOnlyTheirKind) {
  const Document doc = values_document();
  const Resolved<Dictionary> values = dictionary(doc, *doc.object(3));
  ASSERT_TRUE(values);
  struct Case {
    const char* key;
    const char* number;
    const char* integer;
    const char* boolean;
    const char* name;
    const char* numbers;
    int array_size;  // -1: not an array
    bool dictionary;
    const char* stream;  // its data
  };
  const Case cases[] = {
      {"Int", "42", "42", "-", "-", "-", -1, false, "-"},       // an Integer
      {"Real", "2.5", "-", "-", "-", "-", -1, false, "-"},      // not whole: no integer
      {"Whole", "3", "3", "-", "-", "-", -1, false, "-"},       // a whole Real is an integer
      {"Bool", "-", "-", "true", "-", "-", -1, false, "-"},     // a Boolean
      {"Name", "-", "-", "-", "Foo", "-", -1, false, "-"},      // a Name
      {"Chain", "-", "-", "-", "-", "1 2", 2, false, "-"},      // an array two links away
      {"Mixed", "-", "-", "-", "-", "1 2.5 7", 3, false, "-"},  // elements read through links
      {"Odd", "-", "-", "-", "-", "-", 2, false, "-"},          // one element not a number
      {"Ref", "-", "-", "-", "-", "-", -1, true, "-"},          // a dictionary by reference
      {"Stream", "-", "-", "-", "-", "-", -1, false, "abc"},    // a stream is no dictionary
      {"Missing", "-", "-", "-", "-", "-", -1, false, "-"},     // a missing object
      {"Absent", "-", "-", "-", "-", "-", -1, false, "-"},      // an absent key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(show(number(doc, values, c.key)), c.number);
    EXPECT_EQ(show(integer(doc, values, c.key)), c.integer);
    EXPECT_EQ(show(boolean(doc, values, c.key)), c.boolean);
    const Resolved<base::ByteVec> n = name(doc, values, c.key);
    EXPECT_EQ(n ? test::str(*n) : "-", c.name);
    EXPECT_EQ(show(numbers(doc, values, c.key)), c.numbers);
    const Resolved<Object::Array> a = array(doc, values, c.key);
    EXPECT_EQ(a ? static_cast<int>(a->size()) : -1, c.array_size);
    EXPECT_EQ(static_cast<bool>(dictionary(doc, values, c.key)), c.dictionary);
    const Resolved<Stream> s = stream(doc, values, c.key);
    EXPECT_EQ(s ? test::str(s->data.bytes()) : "-", c.stream);
  }
}

TEST(Resolve, ValuesReadStayValidWhenTheDocumentReplacesTheirObject) {
  Document doc = Document::new_document();
  const auto added = doc.add_object(Object(Dictionary::from_iter(
      {{"Inner", Object(Dictionary::from_iter({{"K", Object(1)}}))}, {"List", Object(Object::Array{Object(2)})}})));
  ASSERT_TRUE(added.ok());
  const Object reference(*added);
  // Read through temporaries only: each result keeps the object alive.
  const Resolved<Dictionary> inner = dictionary(doc, dictionary(doc, reference), "Inner");
  const Resolved<Object::Array> list = array(doc, dictionary(doc, reference), "List");
  doc.set_object(added->number, 0, Object(5));
  ASSERT_TRUE(inner && list);
  EXPECT_EQ(inner->get_i64("K"), 1);
  EXPECT_EQ(list->at(0).as_i64(), 2);
  EXPECT_EQ(integer(doc, reference), 5);
}

// A rectangle from object 3's /Box; objects 60, 62 and 64 are there to be
// referred to.
std::optional<Rect> rect_of(const std::string& box) {
  const Document doc = load_ok(simple_pdf(std::string(test::kCatalogAndPages) + obj(3, "<< /Box " + box + " >>") +
                                              obj(60, "[0 0 200 100]") + obj(62, "50") + obj(64, "(text)"),
                                          "/Size 65 /Root 1 0 R"));
  return rect(doc, *doc.object(3)->as_dict(), "Box");
}

TEST(Resolve, RectNormalisesFourNumbers) {
  struct Case {
    const char* box;
    std::optional<Rect> expected;
  };
  const Case cases[] = {
      {"[0 0 612 792]", Rect{0, 0, 612, 792}},
      {"[612 792 0 0]", Rect{0, 0, 612, 792}},          // corners swapped
      {"[0 0 /X 612 792]", Rect{0, 0, 612, 792}},       // a name is skipped
      {"[0.5 -1 10 20.25]", Rect{0.5, -1, 10, 20.25}},  // reals
      {"60 0 R", Rect{0, 0, 200, 100}},                 // array by reference
      {"[0 0 62 0 R 62 0 R]", Rect{0, 0, 50, 50}},      // elements by reference
      {"[0 0 612]", std::nullopt},                      // three numbers
      {"[0 0 612 792 5]", std::nullopt},                // five numbers
      {"[0 0 612 64 0 R]", std::nullopt},               // a string is skipped
      {"(0 0 612 792)", std::nullopt},                  // not an array
      {"<< >>", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rect_of(c.box), c.expected) << c.box;

  const Document doc = Document::new_document();
  const Dictionary empty;
  EXPECT_EQ(rect(doc, empty, "Box"), std::nullopt);  // absent
  const Object infinite(
      Object::Array{Object(0), Object(0), Object(std::numeric_limits<double>::infinity()), Object(1)});
  EXPECT_EQ(rect(doc, infinite), std::nullopt);  // not finite
}

}  // namespace
}  // namespace vl::cos
