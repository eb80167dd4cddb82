/*
 * Builds small PDF documents in memory and checks how read turns the form's XFA entry into packet
 * text, packet names and two flags. Three outcomes are kept apart: an error, a success without
 * packets, and a success holding Packets. Tests expecting the third go through read_ok, and the
 * others call read directly. In each document the streams are added before the catalog, because
 * the catalog text is put together from their references.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"
#include "xfa/limits.hpp"
#include "xfa/packets.hpp"

namespace vl::xfa::packets {
namespace {

using test::FormDocument;
using test::ref;

// The checks use EXPECT because ASSERT needs a function returning void. After a failure the caller
// gets an empty Packets, so its own comparisons fail instead of an absent value being
// dereferenced. The double star goes through the result first and the optional second.
Packets read_ok(const cos::Document& document) {
  auto read_result = read(document);
  EXPECT_TRUE(read_result.ok()) << (read_result.ok() ? "" : read_result.error().fmt());
  EXPECT_TRUE(read_result.ok() && read_result->has_value());
  return read_result.ok() && read_result->has_value() ? **read_result : Packets();
}

TEST(Packets, JoinsTheArraysStreamsInOrderEachFollowedByALineFeed) {
  FormDocument f;
  const std::string s1 = ref(f.stream("<xdp:xdp>")), s2 = ref(f.stream("<template/>"));
  const std::string s3 = ref(f.stream("<xfa:datasets/>")), s4 = ref(f.stream("</xdp:xdp>"));
  const Packets p = read_ok(f.with_catalog("/AcroForm << /XFA [(preamble) " + s1 + " (template) " + s2 +
                                           " (datasets) " + s3 + " (postamble) " + s4 + "] >>"));
  EXPECT_EQ(p.text, "<xdp:xdp>\n<template/>\n<xfa:datasets/>\n</xdp:xdp>\n");
  EXPECT_EQ(p.names, (std::vector<std::string>{"preamble", "template", "datasets", "postamble"}));
  EXPECT_FALSE(p.needs_rendering);
  EXPECT_FALSE(p.has_fields);
}

TEST(Packets, WalksNamesAndStreamsAsTheyCome) {
  struct Case {
    const char* what;
    std::string xfa;  // with S1, S2 for the two streams, N for a reference to a string
    std::string text;
  };
  const Case cases[] = {
      {"bare streams, one element at a time", "[S1 S2]", "<template>\n<b/>\n"},
      {"a last name without a stream", "[(template) S1 (datasets)]", "<template>\n"},
      // A referenced name adds nothing, and the stream after it is read unnamed.
      {"a name by reference", "[N S1 (x) S2]", "<template>\n<b/>\n"},
      {"a name before something not a stream", "[(a) 12 (b) S1]", "<template>\n"},
      {"one stream, no line feed added", "S1", "<template>"},
      {"neither array nor stream", "(text)", ""},
      {"no template in the text", "[S2]", ""},
  };
  for (const Case& c : cases) {
    FormDocument f;
    std::string xfa = c.xfa;
    // Replaces the first occurrence of a placeholder and does nothing when the case doesn't use
    // it, so all three objects can be added for every case.
    const auto put = [&](std::string_view key, const std::string& value) {
      if (const auto at = xfa.find(key); at != std::string::npos) xfa.replace(at, key.size(), value);
    };
    put("S1", ref(f.stream("<template>")));
    put("S2", ref(f.stream("<b/>")));
    put("N", ref(f.add_parsed("(template)")));
    // read_ok also demands a Packets value. An XFA entry that yields nothing usable therefore
    // gives empty text, while a missing entry gives no Packets.
    EXPECT_EQ(read_ok(f.with_catalog("/AcroForm << /XFA " + xfa + " >>")).text, c.text) << c.what;
  }
}

TEST(Packets, FindsNoPacketsWithoutAnAcroFormOrXfa) {
  // The three catalogs have no AcroForm, an AcroForm that is not a dictionary, and one without an
  // XFA entry. Each is a success without packets, not an error.
  for (const char* entries : {"", "/AcroForm 5", "/AcroForm << /Fields [] >>"}) {
    FormDocument f;
    auto p = read(f.with_catalog(entries));
    ASSERT_TRUE(p.ok());
    EXPECT_FALSE(p->has_value()) << entries;
  }
}

TEST(Packets, ReadsTheFlags) {
  struct Case {
    const char* catalog;
    const char* form;
    bool needs_rendering;
    bool has_fields;
  };
  // has_fields depends on the Fields array having an element: one reference gives true, an empty
  // or missing array gives false.
  const Case cases[] = {
      {"", "", false, false},
      {"/NeedsRendering true", "", true, false},
      {"", "/NeedsRendering true /Fields [1 0 R]", true, true},
      // The catalog's boolean wins whenever it is there.
      {"/NeedsRendering false", "/NeedsRendering true", false, false},
      // A value that is not a boolean counts as absent.
      {"/NeedsRendering 1", "/NeedsRendering true", true, false},
      {"", "/Fields []", false, false},
  };
  for (const Case& c : cases) {
    FormDocument f;
    const std::string s = ref(f.stream("<template/>"));
    const Packets p =
        read_ok(f.with_catalog(std::string(c.catalog) + " /AcroForm << /XFA " + s + " " + c.form + " >>"));
    EXPECT_EQ(p.needs_rendering, c.needs_rendering) << c.catalog << " | " << c.form;
    EXPECT_EQ(p.has_fields, c.has_fields) << c.catalog << " | " << c.form;
  }
}

TEST(Packets, HoldsAllStreamsOfOneReadingTo64MiB) {
  // The buffer is exactly as long as the limit. The tag overwrites its first ten spaces without
  // changing the length, and is needed because text without a template comes back empty.
  base::ByteVec full(kMaxPacketBytes, ' ');
  const std::string lead = "<template>";
  std::copy(lead.begin(), lead.end(), full.begin());
  {
    FormDocument f;
    const std::string s = ref(f.stream(full));
    // A single stream gets no line feed added, so the text can reach the limit exactly.
    EXPECT_EQ(read_ok(f.with_catalog("/AcroForm << /XFA " + s + " >>")).text.size(), kMaxPacketBytes);
  }
  FormDocument f;
  const std::string s1 = ref(f.stream(std::move(full))), s2 = ref(f.stream("x"));
  // Each stream is within the limit on its own; it is their sum that is refused.
  auto p = read(f.with_catalog("/AcroForm << /XFA [" + s1 + " " + s2 + "] >>"));
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.error().fmt(), "the XFA packets are larger than 64 MB");
  EXPECT_TRUE(p.error().is<Error::Message>());
}

TEST(Packets, PassesOnTheFileLayersErrorForAStreamDecodingPastTheLimit) {
  FormDocument f;
  const base::ByteVec big(kMaxPacketBytes + 1, ' ');
  // The spaces compress to a small stream, but decoding gives one byte more than the limit. The
  // error then comes from the file layer and keeps its type, unlike the Message error for a sum
  // that is too large.
  const std::string s = ref(f.add(cos::Object(cos::Stream::new_compressed(cos::Dictionary(), big))));
  auto p = read(f.with_catalog("/AcroForm << /XFA [(template) " + s + "] >>"));
  ASSERT_FALSE(p.ok());
  EXPECT_TRUE(p.error().is<cos::Error>()) << p.error().fmt();
}

}  // namespace
}  // namespace vl::xfa::packets
