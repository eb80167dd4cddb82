// Hand-written PDFs as readable templates whose offsets are filled in.
//
// An object is a line "N G obj" at the start of a line. Markers:
//   {{xref}}           a classic table of the objects whose headers appear
//                      since the previous section (the first one also lists
//                      the free object 0), starting with "xref"
//   {{xref_stream N entries}}  object N as an uncompressed cross-reference
//                      stream (/W [1 4 2]) of the objects since the previous
//                      section and itself; "entries" are extra dictionary
//                      entries such as "/Root 1 0 R /Prev {{section 0}}".
//                      Members of object streams made by object_stream()
//                      get type-2 rows.
//   {{section_start}}  marks a hand-written section starting here
//   {{startxref}}      "startxref", a line break and the newest section's
//                      offset
//   {{section K}}      the offset of the K-th section (0 = first)
//   {{offset N}}       the offset of the last header of object N
//   {{len}}            the data length of the next stream
// Offsets and lengths are written as ten zero-padded digits, so filling them
// in never moves any byte.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"

namespace vl::testkit {

namespace template_detail {

inline std::string pad10(std::uint64_t v) {
  std::string s = std::to_string(v);
  return std::string(s.size() < 10 ? 10 - s.size() : 0, '0') + s;
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "N G obj" at the start of a line at pos: the number.
inline bool header_at(const std::string& s, std::size_t pos, std::uint32_t& number) {
  if (pos > 0 && s[pos - 1] != '\n' && s[pos - 1] != '\r') return false;
  std::size_t i = pos;
  std::uint64_t n = 0;
  if (i >= s.size() || !is_digit(s[i])) return false;
  while (i < s.size() && is_digit(s[i])) n = n * 10 + static_cast<std::uint64_t>(s[i++] - '0');
  if (i >= s.size() || s[i++] != ' ') return false;
  if (i >= s.size() || !is_digit(s[i])) return false;
  while (i < s.size() && is_digit(s[i])) ++i;
  if (s.compare(i, 4, " obj") != 0) return false;
  number = static_cast<std::uint32_t>(n);
  return true;
}

struct Row {
  int type = 1;
  std::uint64_t field2 = 0;
  std::uint64_t field3 = 0;
};

class Filler {
 public:
  std::string run(std::string_view tmpl) {
    std::size_t i = 0;
    while (i < tmpl.size()) {
      const std::size_t open = tmpl.find("{{", i);
      if (open == std::string_view::npos) {
        out_ += tmpl.substr(i);
        break;
      }
      out_ += tmpl.substr(i, open - i);
      const std::size_t close = tmpl.find("}}", open);
      if (close == std::string_view::npos) throw std::invalid_argument("unclosed marker");
      std::string marker(tmpl.substr(open + 2, close - open - 2));
      i = close + 2;
      // A marker may hold markers ({{xref_stream ... {{section 0}}}}).
      if (marker.find("{{") != std::string::npos) {
        const std::size_t inner_close = tmpl.find("}}", i);
        marker = std::string(tmpl.substr(open + 2, inner_close - open - 2));
        i = inner_close + 2;
      }
      expand(marker);
    }
    for (const auto& [pos, what] : patches_) out_.replace(pos, 10, pad10(resolve(what, pos)));
    return out_;
  }

 private:
  void expand(const std::string& marker) {
    if (marker == "xref") {
      table();
    } else if (marker.rfind("xref_stream ", 0) == 0) {
      stream_section(marker.substr(12));
    } else if (marker == "section_start") {
      sections_.push_back(out_.size());
      scanned_ = out_.size();
    } else if (marker == "startxref") {
      if (sections_.empty()) throw std::invalid_argument("startxref before any section");
      out_ += "startxref\n" + std::to_string(sections_.back());
    } else {
      patches_.emplace_back(out_.size(), marker);
      out_ += std::string(10, '0');
    }
  }

  std::uint64_t resolve(const std::string& what, std::size_t at) {
    if (what.rfind("section ", 0) == 0) return sections_.at(std::stoul(what.substr(8)));
    if (what.rfind("offset ", 0) == 0) {
      const auto n = static_cast<std::uint32_t>(std::stoul(what.substr(7)));
      std::uint64_t found = 0;
      bool any = false;
      for (std::size_t p = 0; p < out_.size(); ++p) {
        std::uint32_t h = 0;
        if (header_at(out_, p, h) && h == n) found = p, any = true;
      }
      if (!any) throw std::invalid_argument("no object for " + what);
      return found;
    }
    if (what == "len") {
      std::size_t s = out_.find("stream", at);
      s = out_.find('\n', s) + 1;
      const std::size_t e = out_.find("endstream", s);
      std::size_t end = e;
      if (end > s && out_[end - 1] == '\n') --end;
      if (end > s && out_[end - 1] == '\r') --end;
      return end - s;
    }
    throw std::invalid_argument("unknown marker " + what);
  }

  // Objects (and object-stream members) since the previous section.
  std::map<std::uint32_t, Row> revision_rows() {
    std::map<std::uint32_t, Row> rows;
    for (std::size_t p = scanned_; p < out_.size(); ++p) {
      std::uint32_t n = 0;
      if (header_at(out_, p, n)) rows[n] = Row{1, p, 0};
      if (out_.compare(p, 8, "%objstm ") == 0) {
        // "%objstm S: m1 m2 ..." written by object_stream().
        std::size_t q = p + 8;
        const std::uint32_t s = static_cast<std::uint32_t>(std::stoul(out_.substr(q, 12)));
        q = out_.find(':', q) + 1;
        const std::size_t eol = out_.find('\n', q);
        std::uint64_t index = 0;
        std::size_t r = q;
        while (r < eol) {
          while (r < eol && out_[r] == ' ') ++r;
          if (r >= eol) break;
          const std::uint32_t m = static_cast<std::uint32_t>(std::stoul(out_.substr(r, 12)));
          while (r < eol && out_[r] != ' ') ++r;
          rows[m] = Row{2, s, index++};
        }
      }
    }
    return rows;
  }

  void table() {
    auto rows = revision_rows();
    const std::size_t at = out_.size();
    std::string t = "xref\n";
    if (sections_.empty()) rows.emplace(0, Row{0, 0, 65535});
    auto it = rows.begin();
    while (it != rows.end()) {
      auto end = it;
      std::uint32_t next = it->first;
      while (end != rows.end() && end->first == next) ++end, ++next;
      t += std::to_string(it->first) + " " + std::to_string(next - it->first) + "\n";
      for (; it != end; ++it) {
        if (it->second.type == 2) throw std::invalid_argument("object-stream members need {{xref_stream}}");
        if (it->second.type == 0) {
          t += "0000000000 65535 f\r\n";
        } else {
          t += pad10(it->second.field2) + " 00000 n\r\n";
        }
      }
    }
    out_ += t;
    sections_.push_back(at);
    scanned_ = out_.size();
  }

  void stream_section(const std::string& spec) {
    const std::uint32_t self = static_cast<std::uint32_t>(std::stoul(spec));
    const std::string entries = spec.substr(spec.find(' ') == std::string::npos ? spec.size() : spec.find(' '));
    auto rows = revision_rows();
    const std::size_t at = out_.size();
    rows[self] = Row{1, at, 0};
    if (sections_.empty()) rows.emplace(0, Row{0, 0, 65535});
    std::string index;
    std::string data;
    auto it = rows.begin();
    while (it != rows.end()) {
      auto end = it;
      std::uint32_t next = it->first;
      while (end != rows.end() && end->first == next) ++end, ++next;
      index += std::to_string(it->first) + " " + std::to_string(next - it->first) + " ";
      for (; it != end; ++it) {
        const Row& r = it->second;
        data += static_cast<char>(r.type);
        for (int b = 3; b >= 0; --b) data += static_cast<char>((r.field2 >> (8 * b)) & 0xFF);
        for (int b = 1; b >= 0; --b) data += static_cast<char>((r.field3 >> (8 * b)) & 0xFF);
      }
    }
    out_ += std::to_string(self) + " 0 obj\n<< /Type /XRef /W [1 4 2] /Index [" + index + "] /Size " +
            std::to_string(rows.rbegin()->first + 1) + " /Length " + std::to_string(data.size());
    // Markers inside the entries ({{section K}}) are filled like others.
    std::size_t i = 0;
    while (i < entries.size()) {
      const std::size_t open = entries.find("{{", i);
      if (open == std::string::npos) {
        out_ += entries.substr(i);
        break;
      }
      out_ += entries.substr(i, open - i);
      const std::size_t close = entries.find("}}", open);
      expand(entries.substr(open + 2, close - open - 2));
      i = close + 2;
    }
    out_ += " >>\nstream\n" + data + "\nendstream\nendobj\n";
    sections_.push_back(at);
    scanned_ = out_.size();
  }

  std::string out_;
  std::vector<std::size_t> sections_;
  std::size_t scanned_ = 0;
  std::vector<std::pair<std::size_t, std::string>> patches_;
};

}  // namespace template_detail

// The template with its markers filled in.
inline std::string fill_pdf(std::string_view tmpl) { return template_detail::Filler().run(tmpl); }

inline base::SharedBytes pdf_bytes(std::string_view tmpl) {
  return std::make_shared<const base::ReadOnlyBytes>(base::to_vec(fill_pdf(tmpl)));
}

inline base::SharedBytes raw_bytes(std::string_view text) {
  return std::make_shared<const base::ReadOnlyBytes>(base::to_vec(text));
}

// Object `number` as an uncompressed object stream holding the members
// (number, object text) in order, preceded by the comment line that lets
// {{xref_stream}} list the members.
inline std::string object_stream(std::uint32_t number,
                                 const std::vector<std::pair<std::uint32_t, std::string>>& members,
                                 std::string_view extra_entries = "") {
  std::string header;
  std::string body;
  std::string listed;
  for (const auto& [n, text] : members) {
    header += std::to_string(n) + " " + std::to_string(body.size()) + " ";
    body += text + "\n";
    listed += " " + std::to_string(n);
  }
  const std::string data = header + body;
  return "%objstm " + std::to_string(number) + ":" + listed + "\n" + std::to_string(number) +
         " 0 obj\n<< /Type /ObjStm /N " + std::to_string(members.size()) + " /First " + std::to_string(header.size()) +
         " /Length " + std::to_string(data.size()) + std::string(extra_entries) + " >>\nstream\n" + data +
         "\nendstream\nendobj\n";
}

}  // namespace vl::testkit
