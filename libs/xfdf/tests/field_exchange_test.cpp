/*
 * Covers form field values in both directions: written as XFDF, FDF and plain tables, and read
 * back from each of these. Most tests build a small form in memory as raw PDF objects, import a
 * file into it and compare the values that read_fields then reports. Others call
 * read_field_values, which lists the values found in a file without any form to fill. The cap on
 * entries, the depth of field trees and the place of the PDF header are tested at their exact
 * limits.
 */
#include <gtest/gtest.h>

#include "forms/read_fields.hpp"
#include "test_support.hpp"
#include "testkit/load_or_fail.hpp"
#include "testkit/small_pdfs.hpp"
#include "xfdf/export.hpp"
#include "xfdf/import.hpp"

namespace vl::xfdf {
namespace {

// A form of a text field "Address 1", an unset check box, a parent "a"
// with text kids "b" and "c", a multiple-selection list, a push button and
// a read-only text field.
std::string form_objects() {
  const std::string widget = " /Subtype /Widget /Rect [10 10 100 30] /P 3 0 R";
  // The order of /Fields is the order in which the exports list the values; 15 and 16 are reached
  // through their parent 12. The /Ff numbers are single bits: 2097152 is bit 22 (multiple
  // selection), 65536 is bit 17 (push button) and 1 is read-only. The check box has the states Yes
  // and Off from its /AP and no /V, so it starts unset.
  return testkit::obj(1,
                      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R "
                      "17 0 R] /DA (/Helv 10 Tf 0 g) >> >>") +
         testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
         testkit::obj(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [10 0 R 11 0 R 15 0 R 16 0 R "
                      "13 0 R 14 0 R 17 0 R] >>") +
         testkit::obj(10, "<< /FT /Tx /T (Address 1) /V (A & B)" + widget + " >>") +
         testkit::obj(11, "<< /FT /Btn /T (agree) /AP << /N << /Yes 30 0 R /Off 30 0 R >> >>" + widget + " >>") +
         testkit::obj(12, "<< /T (a) /Kids [15 0 R 16 0 R] >>") +
         testkit::obj(15, "<< /FT /Tx /T (b) /V (1) /Parent 12 0 R" + widget + " >>") +
         testkit::obj(16, "<< /FT /Tx /T (c) /V (2) /Parent 12 0 R" + widget + " >>") +
         testkit::obj(13, "<< /FT /Ch /Ff 2097152 /T (colors) /Opt [(x) (y) (z)] /V [(x) (y)]" + widget + " >>") +
         testkit::obj(14, "<< /FT /Btn /Ff 65536 /T (push)" + widget + " >>") +
         testkit::obj(17, "<< /FT /Tx /Ff 1 /T (locked) /V (old)" + widget + " >>") +
         testkit::obj(30, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream");
}

// Builds a new document on every call, so a test can change its form without affecting another.
cos::Document form() { return testkit::load_or_fail<cos::Document>(testkit::pdf(form_objects())); }

// Keyed by name, so two documents compare equal whatever order their fields are read in.
std::map<std::string, std::vector<std::string>> values_of(const cos::Document& document) {
  std::map<std::string, std::vector<std::string>> out;
  for (const forms::Field& field : forms::read_fields(document)) out[field.name] = field.value;
  return out;
}

// Kids are nested inside their parent's element, a multiple selection gives one value element per
// choice, the unset check box is written as Off, and the push button is left out because it holds
// no value.
TEST(FieldExport, XfdfTreeOfValues) {
  const std::string xfdf = export_xfdf(form(), false, true, "f.pdf");
  // Cuts out the part from <fields> up to the file reference that follows it; the second argument
  // of substr is a length, hence the subtraction.
  const std::string fields = xfdf.substr(xfdf.find("<fields>"), xfdf.find("<f href") - xfdf.find("<fields>"));
  EXPECT_EQ(fields,
            "<fields>\n"
            "<field name=\"Address 1\"><value>A &amp; B</value></field>\n"
            "<field name=\"agree\"><value>Off</value></field>\n"
            "<field name=\"a\"><field name=\"b\"><value>1</value></field>\n"
            "<field name=\"c\"><value>2</value></field>\n"
            "</field>\n"
            "<field name=\"colors\"><value>x</value><value>y</value></field>\n"
            "<field name=\"locked\"><value>old</value></field>\n"
            "</fields>\n");
}

// Unlike the XFDF tree, this list is flat and spells out whole names such as a.b. The check box
// state is a PDF name (/Off), while texts are strings and the multiple selection is an array.
TEST(FieldExport, FdfValuesByKind) {
  const std::string fdf = test::text_of(export_fdf(form(), false, true, "f.pdf"));
  EXPECT_NE(fdf.find("<< /FDF << /Fields [<< /T (Address 1) /V (A & B) >> << /T (agree) /V /Off >> "
                     "<< /T (a.b) /V (1) >> << /T (a.c) /V (2) >> << /T (colors) /V [(x) (y)] >> "
                     "<< /T (locked) /V (old) >> ] /F (f.pdf) >> >>"),
            std::string::npos)
      << fdf;
}

TEST(FieldExport, PlainTables) {
  const cos::Document document = form();
  // An XML element name can't contain a blank, so the field appears as Address_1 and keeps its
  // real name in the original attribute, by which an import finds it again.
  EXPECT_EQ(export_field_table(document, ExportFormat::Xml),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<fields xmlns:xfdf=\"http://ns.adobe.com/xfdf-transition/\">\n"
            "<Address_1 xfdf:original=\"Address 1\">A &amp; B</Address_1>\n"
            "<agree>Off</agree>\n<a.b>1</a.b>\n<a.c>2</a.c>\n<colors>x, y</colors>\n<locked>old</locked>\n"
            "</fields>\n");
  EXPECT_EQ(export_field_table(document, ExportFormat::Csv),
            "Address 1,agree,a.b,a.c,colors,locked\nA & B,Off,1,2,\"x, y\",old\n");
  // Tab-separated text is written without quotes, so x, y stands bare here, while the CSV above
  // has to quote it for its comma.
  EXPECT_EQ(export_field_table(document, ExportFormat::Text),
            "Address 1\tagree\ta.b\ta.c\tcolors\tlocked\nA & B\tOff\t1\t2\tx, y\told\n");
}

TEST(FieldExport, NamesAndExtensions) {
  // A character that a name can't contain becomes an underscore, and a name that can't begin as it
  // does gets one in front: 2nd becomes _2nd. A lone blank shows both and gives two underscores.
  // Letters outside ASCII stay as they are, and an empty name still yields a usable element.
  EXPECT_EQ(xml_element_name("Address 1"), "Address_1");
  EXPECT_EQ(xml_element_name("a.b"), "a.b");
  EXPECT_EQ(xml_element_name("2nd"), "_2nd");
  EXPECT_EQ(xml_element_name(" "), "__");
  EXPECT_EQ(xml_element_name(""), "_");
  EXPECT_EQ(xml_element_name("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
  // Extensions are matched without regard to case and without their dot, so ".csv" is unknown. TSV
  // and TXT both mean the tab-separated table.
  EXPECT_EQ(format_from_extension("XFDF"), ExportFormat::Xfdf);
  EXPECT_EQ(format_from_extension("Fdf"), ExportFormat::Fdf);
  EXPECT_EQ(format_from_extension("TSV"), ExportFormat::Text);
  EXPECT_EQ(format_from_extension("Txt"), ExportFormat::Text);
  EXPECT_EQ(format_from_extension("json"), std::nullopt);
  EXPECT_EQ(format_from_extension(".csv"), std::nullopt);
}

// Fills one form from XFDF and takes its values as the reference. That form is then exported in
// each of the five formats, and each file is imported into a new form that must end up with the
// same values.
TEST(FieldImport, EveryExportFormatFillsTheFormBack) {
  cos::Document filled = form();
  const std::string changes =
      "<xfdf><fields><field name=\"Address 1\"><value>New, \"street\"</value></field>"
      "<field name=\"agree\"><value>Yes</value></field>"
      "<field name=\"a\"><field name=\"c\"><value>3</value></field></field>"
      "<field name=\"colors\"><value>y</value><value>z</value></field>"
      "<field name=\"locked\"><value>new</value></field></fields></xfdf>";
  auto set = import_data(filled, base::as_bytes(changes));
  ASSERT_TRUE(set.ok()) << set.error().fmt();
  // The file names five fields. a.b is not among them and so is not counted, and the read-only
  // field is set like the others.
  EXPECT_EQ(set->fields_set, 5u);
  const auto expected = values_of(filled);
  EXPECT_EQ(expected.at("locked"), std::vector<std::string>{"new"});
  EXPECT_EQ(expected.at("agree"), std::vector<std::string>{"Yes"});
  // Still read-only after the import.
  for (const forms::Field& field : forms::read_fields(filled)) {
    if (field.name == "locked") {
      EXPECT_TRUE(field.is_read_only());
    }
  }
  for (ExportFormat format :
       {ExportFormat::Xfdf, ExportFormat::Fdf, ExportFormat::Xml, ExportFormat::Csv, ExportFormat::Text}) {
    SCOPED_TRACE(static_cast<int>(format));
    base::ByteVec file;
    if (format == ExportFormat::Xfdf) file = base::to_vec(export_xfdf(filled, true, true, "f.pdf"));
    if (format == ExportFormat::Fdf) file = export_fdf(filled, true, true, "f.pdf");
    // Relies on Xml, Csv and Text being declared after Xfdf and Fdf in the enum; reordering it
    // would change which exporter supplies the file.
    if (format >= ExportFormat::Xml) file = base::to_vec(export_field_table(filled, format));
    cos::Document target = form();
    auto result = import_data(target, file);
    ASSERT_TRUE(result.ok()) << result.error().fmt();
    EXPECT_TRUE(result->failed_fields.empty());
    auto got = values_of(target);
    // The value contains double quotes, which the unquoted text table can't carry through a read.
    // Putting in the expected value exempts this one field and keeps the comparison strict for the
    // others.
    if (format == ExportFormat::Text) got.at("Address 1") = expected.at("Address 1");  // no quoting there
    EXPECT_EQ(got, expected);
    EXPECT_EQ(test::qpdf_check(target), "");
  }
}

TEST(FieldImport, RecognisesAndRefuses) {
  // Three outcomes are told apart: the format isn't recognised, the format is known but no entry
  // fits the form, or the file is of a known kind but broken, in which case the parser's reason is
  // added. The byte order mark and blank lines before <xfdf> don't hinder recognition, as that
  // case gets the second message and not the first.
  const std::pair<std::string, std::string> cases[] = {
      {"", "this file isn't XFDF, FDF, XML or text form data"},
      {"\xEF\xBB\xBF\n\n<xfdf><fields><field name=\"nothing\"><value>1</value></field></fields></xfdf>",
       "nothing in the file matches this document"},
      {"a\tb\n", "this file isn't XFDF, FDF, XML or text form data"},  // a header line alone
      {"<xfdf><fields>", "the file can't be read: line 1: Premature end of data in tag fields line 1"},
      {"%FDF-1.2\n1 0 obj\n<< /X 1 >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n",
       "this file isn't XFDF, FDF, XML or text form data"},
  };
  for (const auto& [file, message] : cases) {
    cos::Document document = form();
    auto result = import_data(document, base::as_bytes(file));
    ASSERT_FALSE(result.ok()) << file;
    EXPECT_EQ(result.error().fmt(), message) << file;
  }
}

TEST(FieldImport, TextTablesAndChecks) {
  // Only the first row after the header is used: if the third were applied too, Address 1 would
  // end up as "ignored". In the tab-separated case the comma in v,w is plain data, so the value
  // stays whole.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      // Quoted commas, line feeds and quotes; blank lines skipped.
      {"\n\"Address 1\",agree\n\n\"x,\n\"\"y\"\"\",off\nignored\n", {"x,\n\"y\""}},
      // A tab in the first line makes the file tab-separated.
      {"Address 1\tagree\nv,w\tOff\n", {"v,w"}},
      // Form-data XML by the original name.
      {"<fields><Address_1 original=\"Address 1\">z</Address_1><agree/></fields>", {"z"}},
  };
  for (const auto& [file, address] : cases) {
    cos::Document document = form();
    auto result = import_data(document, base::as_bytes(file));
    ASSERT_TRUE(result.ok()) << result.error().fmt();
    const auto values = values_of(document);
    EXPECT_EQ(values.at("Address 1"), address) << file;
  }
  cos::Document document = form();
  ASSERT_TRUE(import_data(document, base::as_bytes(std::string_view("agree\noff\n"))).ok());
  EXPECT_EQ(values_of(document).at("agree"), std::vector<std::string>{"Yes"});  // "off" is not "Off"
  // The same document is used again, so the box is on at this point and "Off" really has something
  // to clear.
  ASSERT_TRUE(import_data(document, base::as_bytes(std::string_view("agree\nOff\n"))).ok());
  EXPECT_TRUE(values_of(document).at("agree").empty());
  // Splits the cell at the comma, the reverse of how the table export joins several choices.
  ASSERT_TRUE(import_data(document, base::as_bytes(std::string_view("colors\n\"x, z\"\n"))).ok());
  EXPECT_EQ(values_of(document).at("colors"), (std::vector<std::string>{"x", "z"}));
}

// count entries in each kind of data file, the last one naming the only
// field of the form: a file over the cap is refused as a whole, never
// partly read and then said to match nothing.
TEST(FieldImport, EntriesPastTheCapAreNeverDropped) {
  const auto file_of = [](std::string_view kind, std::size_t count) {
    // With a count of 100,000 the names run from n0 to n99998 and end with "only". The matching
    // entry comes last, so a reader that quietly stopped early would miss it.
    const auto name = [&](std::size_t i) { return i + 1 == count ? std::string("only") : "n" + std::to_string(i); };
    std::string out;
    if (kind == "xfdf") {
      out = "<xfdf><fields>";
      for (std::size_t i = 0; i < count; ++i) out += "<field name=\"" + name(i) + "\"><value>v</value></field>";
      out += "</fields></xfdf>";
    } else if (kind == "fdf") {
      out = "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [";
      for (std::size_t i = 0; i < count; ++i) out += "<< /T (" + name(i) + ") /V (v) >>";
      out += "] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    } else if (kind == "xml") {
      out = "<fields>";
      for (std::size_t i = 0; i < count; ++i) out += "<" + name(i) + ">v</" + name(i) + ">";
      out += "</fields>";
    } else {
      // In a table each column is an entry, so the count goes into the header cells, with a single
      // row of values below.
      const char separator = kind == "csv" ? ',' : '\t';
      std::string values;
      for (std::size_t i = 0; i < count; ++i) {
        out += (i ? std::string(1, separator) : "") + name(i);
        values += (i ? std::string(1, separator) : "") + "v";
      }
      out += "\n" + values + "\n";
    }
    return out;
  };
  const std::string form_bytes =
      testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>") +
      testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R] >>") +
      testkit::obj(4, "<< /FT /Tx /T (only) /Subtype /Widget /Rect [10 10 100 30] /P 3 0 R >>");
  for (const char* kind : {"xfdf", "fdf", "xml", "csv", "tsv"}) {
    for (const std::size_t count : {std::size_t{100'000}, std::size_t{100'001}}) {
      const std::string file = file_of(kind, count);
      cos::Document document = testkit::load_or_fail<cos::Document>(testkit::pdf(form_bytes));
      auto result = import_data(document, base::as_bytes(file));
      if (count == 100'000) {
        ASSERT_TRUE(result.ok()) << kind << ": " << result.error().fmt();
        // The other 99,999 names fit no field and are passed over without failing the import.
        EXPECT_EQ(result->fields_set, 1u) << kind;
        EXPECT_EQ(values_of(document).at("only"), std::vector<std::string>{"v"}) << kind;
        continue;
      }
      ASSERT_FALSE(result.ok()) << kind;
      EXPECT_EQ(result.error().fmt(), "the file has more than 100,000 entries; nothing was imported") << kind;
      EXPECT_TRUE(values_of(document).at("only").empty()) << kind;
      // For these two formats the limit is also checked in read_field_values, which has no form to
      // compare with and so must refuse on the count alone.
      if (std::string_view(kind) == "xfdf" || std::string_view(kind) == "fdf") {
        auto values = read_field_values(base::as_bytes(file));
        ASSERT_FALSE(values.ok()) << kind;
        EXPECT_EQ(values.error().fmt(), "the file has more than 100,000 entries; nothing was imported") << kind;
      }
    }
  }
}

TEST(FieldImport, FdfFieldTreesAreWalkedOnce) {
  // 40 levels, each listing the next twice: read once per object, levels
  // past 32 not at all.
  std::string objects = "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [2 0 R] >> >>\nendobj\n";
  for (int level = 0; level < 40; ++level) {
    // Level 0 is object 2, so level n is object n + 2 and lists object n + 3 twice. The last level
    // has no /Kids, which ends the chain.
    const int n = 2 + level;
    const std::string kids =
        level + 1 < 40 ? " /Kids [" + std::to_string(n + 1) + " 0 R " + std::to_string(n + 1) + " 0 R]" : "";
    objects += std::to_string(n) + " 0 obj\n<< /T (l" + std::to_string(level) + ") /V (v)" + kids + " >>\nendobj\n";
  }
  objects += "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  auto values = read_field_values(base::as_bytes(objects));
  ASSERT_TRUE(values.ok()) << values.error().fmt();
  // Levels 0 to 32 give 33 values. If every path were followed, level n would be read 2^n times,
  // 2^33 - 1 or about 8.6 billion reads in total.
  ASSERT_EQ(values->size(), 33u);
  // The last entry is the deepest one, so parents are listed before their kids, and its name is
  // the dotted path down to it.
  EXPECT_EQ(values->back().name.substr(values->back().name.size() - 4), ".l32");
}

TEST(FieldImport, PdfHeaderWithinTheFirst1024Bytes) {
  const base::ByteVec pdf = testkit::pdf(form_objects())->to_vec();
  // After 1023 blanks the header begins at byte 1024 and is still found; one more blank puts it at
  // byte 1025, and the file is no longer recognised as a PDF.
  for (std::size_t padding : {1023u, 1024u}) {
    base::ByteVec bytes(padding, ' ');
    bytes.insert(bytes.end(), pdf.begin(), pdf.end());
    auto values = read_field_values(bytes);
    if (padding == 1023) {
      ASSERT_TRUE(values.ok()) << values.error().fmt();
      // The form has seven fields without kids, and the push button is left out because it has no
      // value.
      EXPECT_EQ(values->size(), 6u);
    } else {
      ASSERT_FALSE(values.ok());
      EXPECT_EQ(values.error().fmt(), "this file isn't XFDF, FDF, XML or text form data");
    }
  }
}

}  // namespace
}  // namespace vl::xfdf
