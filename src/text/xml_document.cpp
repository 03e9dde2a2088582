#include "text/xml_document.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <random>

#include "net/encoding.h"
#include "net/text.h"

namespace pelmora {
namespace {

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";
constexpr int kMarkerAttempts = 100;
constexpr int kMarkerLetters = 5;

bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), IsLineSpace); }

// memmem rather than std::string::find, which compares at every "<" of the document when looking
// for "<![CDATA[".
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from = 0) {
  if (from > text.size()) return std::string_view::npos;
  const void* found = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
  return found == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

// memrchr rather than a byte loop: a piece can hold a whole long description, whose markup is
// escaped and so has no ">".
std::size_t LastGreaterThan(std::string_view piece) {
  const void* found = memrchr(piece.data(), '>', piece.size());
  return found == nullptr
             ? std::string_view::npos
             : static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
}

// A decimal number of digits only; anything else (sign, blanks, nothing) is not one. Numbers too
// large for any index become -1, which no index equals.
bool ParseDecimal(std::string_view text, long long& value) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) value = -1;
  return true;
}

// The declared encoding decides how the bytes are read. Declared "utf-8" (or any data when forced,
// unless it says "gb2312") stays UTF-8 but keeps only what GBK can hold, so the program sees the
// same text as a trip through code page 936 would give; everything else is GBK.
std::string DecodeDocument(const Bytes& data, bool force) {
  bool utf8 = force;
  const std::size_t at = FindIgnoreCase(data, "encoding");
  if (at != std::string::npos) {
    const std::size_t value_begin = at + 8;
    const std::size_t value_end = data.find("?>", value_begin);
    std::string value;
    for (std::size_t i = value_begin; i < std::min(value_end, data.size()); ++i) {
      if (data[i] != '=' && data[i] != '"') value += data[i];
    }
    const std::size_t first = value.find_first_not_of(' ');
    value = first == std::string::npos
                ? std::string()
                : ToLowerAscii(value.substr(first, value.find_last_not_of(' ') - first + 1));
    utf8 = value != "gb2312" && (value == "utf-8" || force);
  }
  return utf8 ? KeepGbkCharacters(data) : GbkToUtf8(data);
}

// "@" and five capital letters that do not occur in the data; "" when no such token was drawn.
std::string ChooseCdataMarker(std::string_view data) {
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int> letter('A', 'Z');
  for (int attempt = 0; attempt < kMarkerAttempts; ++attempt) {
    std::string marker = "@";
    for (int i = 0; i < kMarkerLetters; ++i) marker += static_cast<char>(letter(engine));
    if (Find(data, marker) == std::string_view::npos) return marker;
  }
  return {};
}

// Every CDATA section becomes marker + "," + its number + ".", so its content, "<" included, can
// no longer disturb the split at "<". A section that is never closed runs to the end of the data.
std::string ReplaceCdataSections(std::string data, const std::string& marker,
                                 std::vector<std::string>& sections) {
  std::size_t open = Find(data, kCdataOpen);
  if (open == std::string::npos) return data;
  std::string result;
  result.reserve(data.size());
  std::size_t copied = 0;
  for (; open != std::string::npos; open = Find(data, kCdataOpen, copied)) {
    result.append(data, copied, open - copied);
    const std::size_t content = open + kCdataOpen.size();
    const std::size_t close = std::min(Find(data, kCdataClose, content), data.size());
    sections.emplace_back(data, content, close - content);
    result += marker;
    result += ',';
    result += std::to_string(sections.size());
    result += '.';
    copied = std::min(close + kCdataClose.size(), data.size());
  }
  result.append(data, copied);
  return result;
}

// Removes every `space` directly before an "=", as replacing space + "=" by "=" until none is
// left would, in one pass.
std::string RemoveBeforeEquals(std::string_view text, char space) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '=') {
      while (!result.empty() && result.back() == space) result.pop_back();
    }
    result += c;
  }
  return result;
}

// Removes every `space` directly after an "=", as replacing "=" + space by "=" until none is left.
std::string RemoveAfterEquals(std::string_view text, char space) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == space && !result.empty() && result.back() == '=') continue;
    result += c;
  }
  return result;
}

std::string CollapseAroundEquals(std::string_view body) {
  if (body.find('=') == std::string_view::npos) return std::string(body);
  std::string text(body);
  for (char space : {' ', '\t', '\r', '\n'}) text = RemoveBeforeEquals(text, space);
  for (char space : {' ', '\t', '\r', '\n'}) text = RemoveAfterEquals(text, space);
  return text;
}

// Whether the end tag, with every blank, "/" and ">" removed, spells `name`.
bool EndTagNames(std::string_view piece, std::string_view name) {
  std::size_t at = 0;
  for (char c : piece) {
    if (IsLineSpace(c) || c == '/' || c == '>') continue;
    if (at == name.size() || name[at] != c) return false;
    ++at;
  }
  return at == name.size();
}

// Splits at spaces outside double quotes; a final "/" is a token of its own.
std::vector<std::string_view> SplitTagBody(std::string_view body) {
  bool slash = !body.empty() && body.back() == '/';
  if (slash) body.remove_suffix(1);
  std::vector<std::string_view> tokens;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '"') {
      quoted = !quoted;
    } else if (body[i] == ' ' && !quoted) {
      tokens.push_back(body.substr(start, i - start));
      start = i + 1;
    }
  }
  tokens.push_back(body.substr(start));
  if (slash) tokens.push_back("/");
  return tokens;
}

}  // namespace

void XmlDocument::Clear() {
  nodes_.clear();
  cdata_sections_.clear();
  cdata_marker_.clear();
  root_id_ = 0;
}

bool XmlDocument::Load(const Bytes& data, const XmlLoadOptions& options) {
  Clear();
  std::string text = DecodeDocument(data, options.force_conversion);
  std::string marker = ChooseCdataMarker(text);
  const std::string replaced = ReplaceCdataSections(std::move(text), marker, cdata_sections_);
  cdata_marker_ = std::move(marker);
  if (!Build(replaced, options.quote_aware_split)) {
    Clear();
    return false;
  }
  return true;
}

bool XmlDocument::Build(std::string_view data, bool quote_aware) {
  // The bottom of the stack stands for "outside every element"; it collects the top-level
  // elements and is never stored.
  std::vector<Node> open(1);
  int counter = 0;

  const auto handle_piece = [&](std::string_view piece) {
    if (IsBlank(piece) || piece[0] == '?' || piece[0] == '!') return true;
    const std::size_t last_gt = LastGreaterThan(piece);
    if (last_gt == std::string_view::npos) return false;
    const bool slash_before_gt = last_gt > 0 && piece[last_gt - 1] == '/';
    if (piece[0] == '/') {
      if (slash_before_gt) return false;
      if (open.size() < 2 || !EndTagNames(piece, open.back().name)) return false;
      Node node = std::move(open.back());
      open.pop_back();
      node.id = ++counter;
      open.back().children.push_back(node.id);
      for (int child : node.children)
        nodes_[static_cast<std::size_t>(child - 1)].parent_id = node.id;
      if (IsBlank(node.text)) node.text.clear();
      nodes_.push_back(std::move(node));
      return true;
    }
    Node node;
    if (!ParseStartTag(piece, last_gt, !slash_before_gt, node)) return false;
    if (slash_before_gt) {
      node.id = ++counter;
      open.back().children.push_back(node.id);
      nodes_.push_back(std::move(node));
    } else {
      open.push_back(std::move(node));
    }
    return true;
  };

  std::size_t start = 0;
  if (quote_aware) {
    bool quoted = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (data[i] == '"') {
        quoted = !quoted;
      } else if (data[i] == '<' && !quoted) {
        if (!handle_piece(data.substr(start, i - start))) return false;
        start = i + 1;
      }
    }
  } else {
    for (std::size_t i = data.find('<'); i != std::string_view::npos; i = data.find('<', start)) {
      if (!handle_piece(data.substr(start, i - start))) return false;
      start = i + 1;
    }
  }
  if (!handle_piece(data.substr(start))) return false;
  // Elements still open never became nodes; the last one closed is the root.
  root_id_ = counter;
  return true;
}

bool XmlDocument::ParseStartTag(std::string_view piece, std::size_t last_gt, bool with_text,
                                Node& node) const {
  const std::string_view raw_body = piece.substr(0, last_gt);
  std::string body;
  std::vector<std::string_view> tokens;
  if (raw_body.find_first_of(" =") == std::string_view::npos) {
    // Most tags are a bare name: nothing to collapse, nothing to split.
    node.name = raw_body.substr(0, raw_body.size() - (raw_body.ends_with('/') ? 1 : 0));
  } else {
    body = CollapseAroundEquals(raw_body);
    tokens = SplitTagBody(body);
    node.name = tokens.front();
  }
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const std::string_view token = tokens[i];
    if (IsBlank(token) || token == "/") continue;
    const std::size_t equals = token.find('=');
    if (equals == std::string_view::npos) return false;
    std::string value;
    for (char c : token.substr(equals + 1)) {
      if (c != '"') value += c;
    }
    node.attributes.emplace_back(std::string(token.substr(0, equals)), std::move(value));
  }
  if (!with_text) return true;

  const std::string_view text = piece.substr(last_gt + 1);
  // A CDATA section in the run replaces the whole run, text on either side of it included.
  const std::size_t at = text.find(cdata_marker_ + ",");
  if (at != std::string_view::npos) {
    const std::size_t digits = at + cdata_marker_.size() + 1;
    const std::size_t dot = text.find('.', digits);
    long long number = 0;
    if (dot != std::string_view::npos && ParseDecimal(text.substr(digits, dot - digits), number) &&
        number >= 1 && number <= static_cast<long long>(cdata_sections_.size())) {
      node.text = cdata_sections_[static_cast<std::size_t>(number - 1)];
      return true;
    }
  }
  node.text = text;
  return true;
}

const XmlDocument::Node* XmlDocument::NodeById(long long id) const {
  if (id == 0) id = root_id_;
  if (id < 1 || id > static_cast<long long>(nodes_.size())) return nullptr;
  return &nodes_[static_cast<std::size_t>(id - 1)];
}

const XmlDocument::Node* XmlDocument::Resolve(std::string_view path) const {
  if (root_id_ == 0) return nullptr;
  const Node* current = nullptr;
  bool first = true;
  while (true) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    const Node* next = nullptr;
    long long number = 0;
    if (step.starts_with("@#")) {
      if (ParseDecimal(step.substr(2), number)) next = NodeById(number);
    } else if (step.starts_with("@")) {
      if (ParseDecimal(step.substr(1), number)) {
        if (first) {
          if (number == 1) next = NodeById(root_id_);
        } else if (number >= 1 && number <= static_cast<long long>(current->children.size())) {
          next = NodeById(current->children[static_cast<std::size_t>(number - 1)]);
        }
      }
    } else if (first) {
      const Node* root = NodeById(root_id_);
      if (root->name == step) next = root;
    } else {
      for (int child : current->children) {
        const Node* candidate = NodeById(child);
        if (candidate->name == step) {
          next = candidate;
          break;
        }
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    first = false;
    if (slash == std::string_view::npos) return current;
    path.remove_prefix(slash + 1);
  }
}

std::string XmlDocument::GetText(const std::string& path) const {
  const Node* node = Resolve(path);
  return node == nullptr ? std::string() : node->text;
}

int XmlDocument::ChildCount(const std::string& path) const {
  const Node* node = Resolve(path);
  return node == nullptr ? 0 : static_cast<int>(node->children.size());
}

std::string XmlDocument::GetAttribute(const std::string& path, const std::string& name) const {
  const Node* node = Resolve(path);
  if (node == nullptr) return {};
  for (const auto& [attribute, value] : node->attributes) {
    if (attribute == name) return value;
  }
  return {};
}

bool XmlDocument::Resolves(const std::string& path) const { return Resolve(path) != nullptr; }

}  // namespace pelmora
