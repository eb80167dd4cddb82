// Outlines for the bookmark tests: built from a short description and
// shown back as text with every link checked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "cos/document.hpp"
#include "test_document.hpp"

namespace vl::organize::test {

// "a b+(c d) e-(f)": titles are words; "+(...)" an open item with children,
// "-(...)" a closed one. Objects: the outline root 20, the items 21, 22, ...
// in document order, each jumping to page object 3, with every link and
// count as a writer would make them.
inline std::string outline_objects(const std::string& description) {
  struct Node {
    std::string title;
    char state = 0;
    std::vector<int> kids;
    int parent = 0;
  };
  std::vector<Node> nodes(1);  // 0 is the root
  std::vector<int> open{0};
  std::size_t i = 0;
  while (i < description.size()) {
    const char c = description[i];
    if (c == ' ') {
      ++i;
    } else if (c == ')') {
      open.pop_back();
      ++i;
    } else {
      std::size_t end = description.find_first_of(" +-()", i);
      if (end == std::string::npos) end = description.size();
      Node node{description.substr(i, end - i), 0, {}, open.back()};
      i = end;
      if (i < description.size() && (description[i] == '+' || description[i] == '-')) node.state = description[i++];
      nodes.push_back(node);
      const int id = static_cast<int>(nodes.size()) - 1;
      nodes[open.back()].kids.push_back(id);
      if (i < description.size() && description[i] == '(') {
        open.push_back(id);
        ++i;
      }
    }
  }
  // Visible descendants, as the counts say.
  std::function<int(int)> visible = [&](int n) {
    int total = 0;
    for (const int k : nodes[n].kids) total += 1 + (nodes[k].state == '+' ? visible(k) : 0);
    return total;
  };
  const auto ref = [](int n) { return std::to_string(20 + n) + " 0 R"; };
  std::string out;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const Node& node = nodes[n];
    std::string dict = n == 0 ? "<< /Type /Outlines" : "<< /Title (" + node.title + ") /Parent " + ref(node.parent);
    if (n > 0) {
      const std::vector<int>& siblings = nodes[node.parent].kids;
      for (std::size_t s = 0; s < siblings.size(); ++s) {
        if (siblings[s] != static_cast<int>(n)) continue;
        if (s > 0) dict += " /Prev " + ref(siblings[s - 1]);
        if (s + 1 < siblings.size()) dict += " /Next " + ref(siblings[s + 1]);
      }
      dict += " /Dest [3 0 R /Fit]";
    }
    if (!node.kids.empty()) {
      dict += " /First " + ref(node.kids.front()) + " /Last " + ref(node.kids.back());
      const int count = visible(static_cast<int>(n));
      dict += " /Count " + std::to_string(n == 0 || node.state == '+' ? count : -count);
    }
    out += obj(static_cast<int>(20 + n), dict + " >>");
  }
  return out;
}

// A document of `pages` pages (objects 3, 4, ...) whose outline is the one
// described.
inline cos::Document outline_document(const std::string& description, int pages = 3, const std::string& more = "") {
  return load_objects(pages_objects(pages, "/Outlines 20 0 R") + outline_objects(description) + more);
}

// The outline as text: the root's count in braces, then each item's title,
// its count in braces when it has one and its children in brackets. A link
// that does not match the child lists (Parent, Prev, Next, First, Last)
// shows as "!".
inline std::string outline_shape(const cos::Document& document) {
  const cos::Dictionary* catalog = document.object(1)->as_dict();
  const std::optional<cos::ObjectId> root = catalog ? catalog->get_reference("Outlines") : std::nullopt;
  if (!root) return "none";
  std::unordered_set<std::uint32_t> seen;
  std::function<std::string(cos::ObjectId)> node_text = [&](cos::ObjectId id) {
    const cos::Dictionary* node = document.object(id.number)->as_dict();
    std::string text;
    if (const auto count = node->get_i64("Count")) text += "{" + std::to_string(*count) + "}";
    std::vector<cos::ObjectId> kids;
    for (auto kid = node->get_reference("First"); kid && seen.insert(kid->number).second;) {
      kids.push_back(*kid);
      kid = document.object(kid->number)->as_dict()->get_reference("Next");
    }
    if (kids.empty()) return node->contains_key("First") || node->contains_key("Last") ? text + "!" : text;
    if (node->get_reference("Last") != kids.back()) text += "!";
    text += "[";
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const cos::Dictionary* kid = document.object(kids[i].number)->as_dict();
      if (i > 0) text += " ";
      const cos::PdfString* title = kid->get("Title") ? kid->get("Title")->as_string() : nullptr;
      text += title ? title->to_text() : "?";
      if (kid->get_reference("Parent") != id) text += "!";
      if (kid->get_reference("Prev") != (i > 0 ? std::optional(kids[i - 1]) : std::nullopt)) text += "!";
      if (i + 1 == kids.size() && kid->contains_key("Next")) text += "!";
      text += node_text(kids[i]);
    }
    return text + "]";
  };
  seen.insert(root->number);
  return node_text(*root);
}

}  // namespace vl::organize::test
