#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace pelmora {

// A small, forgiving reader for the item-detail answers. It is not a conforming XML parser and
// callers rely on that: only the first text run of an element is kept, entity references are
// never decoded, and CDATA sections stand in for the text run they appear in.
//
// A path is a list of steps separated by "/": a plain name (the root, or the first child of that
// name), "@N" (the root for N = 1 as the first step, else the N-th child, 1-based), "@#N" (the
// node with id N, ids given in closing order; "@#0" is the root). Absent paths give "" or 0.
struct XmlLoadOptions {
  // Read the data as UTF-8 whatever it declares, unless it declares gb2312.
  bool force_conversion = false;
  // A "<" between double quotes does not start a new tag.
  bool quote_aware_split = false;
};

class XmlDocument {
 public:
  XmlDocument() = default;
  // The nodes point into the document's own texts, so a copy would point into the original.
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  XmlDocument(XmlDocument&&) = default;
  XmlDocument& operator=(XmlDocument&&) = default;

  // Parses data; on a parse error the document is empty and the result is false.
  bool Load(const Bytes& data, const XmlLoadOptions& options = {});

  std::string GetText(const std::string& path) const;  // "" when absent
  int ChildCount(const std::string& path) const;       // 0 when absent
  bool Resolves(const std::string& path) const;        // tells an absent node from an empty one
  // The value of the node's first attribute of that name, quotes removed; "" when absent.
  std::string GetAttribute(const std::string& path, const std::string& name) const;
  bool empty() const { return closed_.empty(); }

 private:
  // Names, texts and attributes are views into texts_: the converted answer, then the few tag
  // bodies that had to be rewritten. Each node's children lie together in children_, its
  // attributes in attributes_. The last node closed is the root; the nodes of elements never
  // closed are not part of the document.
  struct Node {
    std::string_view name;
    std::string_view text;
    std::uint32_t first_child = 0;
    std::uint32_t child_count = 0;
    std::uint32_t first_attribute = 0;
    std::uint32_t attribute_count = 0;
  };
  struct Attribute {
    std::string_view name;
    std::string_view value;
  };
  // A CDATA section: "<![CDATA[" at `open`, its content up to `close` (where "]]>" begins, or the
  // end of the data when it is never closed).
  struct Section {
    std::size_t open;
    std::size_t close;
  };
  struct OpenElement {
    std::uint32_t node;
    std::uint32_t first_pending;  // where its children begin in pending_
    bool closable;                // its name holds nothing an end tag drops
  };

  void Clear();
  bool Build(bool quote_aware);
  bool HandlePiece(std::size_t begin, std::size_t end, std::size_t first_section);
  std::size_t LastGreaterThanOutsideSections(std::size_t begin, std::size_t end,
                                             std::size_t first_section) const;
  bool CloseElement(std::string_view piece);
  bool StartElement(std::size_t begin, std::size_t last_gt, std::size_t end, bool self_closing,
                    std::size_t first_section);
  bool ParseTagBody(std::string_view body, Node& node, bool& closable);
  std::string_view RewriteSections(std::size_t begin, std::size_t end, std::size_t first_section);
  std::string_view Keep(std::string text);
  const Node* Resolve(std::string_view path) const;
  const Node* NodeById(long long id) const;
  const Node& Child(const Node& node, std::size_t index) const;

  // A deque: the views stay valid while it grows and when the document is moved.
  std::deque<std::string> texts_;
  std::vector<Node> nodes_;              // in opening order
  std::vector<std::uint32_t> closed_;    // the nodes by id - 1, ids in closing order
  std::vector<std::uint32_t> children_;  // node indices
  std::vector<Attribute> attributes_;

  // The working state of a load, kept between loads for its capacity.
  std::string_view data_;  // texts_.front(), the converted answer
  std::vector<OpenElement> open_;
  std::vector<std::uint32_t> pending_;  // the closed children of every open element
  std::vector<Section> sections_;
  std::string cdata_marker_;
  bool marker_chosen_ = false;
};

}  // namespace pelmora
