#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/bytes.h"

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
  // Parses data; on a parse error the document is empty and the result is false.
  bool Load(const Bytes& data, const XmlLoadOptions& options = {});

  std::string GetText(const std::string& path) const;  // "" when absent
  int ChildCount(const std::string& path) const;       // 0 when absent
  bool Resolves(const std::string& path) const;        // tells an absent node from an empty one
  // The value of the node's first attribute of that name, quotes removed; "" when absent.
  std::string GetAttribute(const std::string& path, const std::string& name) const;
  bool empty() const { return root_id_ == 0; }

 private:
  struct Node {
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<int> children;
    int parent_id = 0;
    int id = 0;
  };

  void Clear();
  bool Build(std::string_view data, bool quote_aware);
  bool ParseStartTag(std::string_view piece, std::size_t last_gt, bool with_text, Node& node) const;
  const Node* Resolve(std::string_view path) const;
  const Node* NodeById(long long id) const;

  std::vector<Node> nodes_;
  std::vector<std::string> cdata_sections_;
  std::string cdata_marker_;
  int root_id_ = 0;
};

}  // namespace pelmora
