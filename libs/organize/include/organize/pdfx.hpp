// A document's PDF/X identity: the catalog's output intents, the /Info
// entries GTS_PDFXVersion, GTS_PDFXConformance and Trapped, and an XMP
// packet stating them. Documents built from pages of others (extracts,
// combined documents) carry their sources' identity.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "organize/copy.hpp"
#include "organize/error.hpp"

namespace vl::organize::pdfx {

struct OutputIntentInfo {
  base::ByteVec subtype;                    // /S; empty when missing
  std::optional<base::ByteVec> identifier;  // /OutputConditionIdentifier
  // /DestOutputProfile decoded (its raw bytes when it does not decode).
  std::optional<base::ByteVec> profile;

  bool operator==(const OutputIntentInfo&) const = default;
};

struct PdfxIdentity {
  // One per /OutputIntents element; for comparing.
  std::vector<OutputIntentInfo> output_intents;
  std::optional<std::string> version;
  std::optional<std::string> conformance;
  // /OutputIntents as stored: what is written.
  std::optional<cos::Object> output_intents_value;
  // "True", "False" or "Unknown".
  std::optional<std::string> trapped;
  // The catalog has a /Metadata stream that could be read.
  bool has_metadata = false;

  // Equal intents (in order), version, conformance and trapping.
  bool same_as(const PdfxIdentity& other) const;
};

// Never fails: what cannot be read is absent.
PdfxIdentity read_identity(const cos::Document& document);

// Writes the identity into a document built from the source's pages: the
// output intents copied (objects of object_map, the page copy's, are
// reused); then, when there is a version, the /Info entries and a new XMP
// metadata stream. NoPageTree without a catalog.
base::Status<Error> write_identity(cos::Document& target, const cos::Document& source, const PdfxIdentity& identity,
                                   import::IdMap object_map);

}  // namespace vl::organize::pdfx
