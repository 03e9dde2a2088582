#include "text/xml_document.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <random>
#include <utility>

#include "base/byte_search.h"
#include "text/encoding.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";
constexpr int kMarkerAttempts = 100;
constexpr int kMarkerLetters = 5;

bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What a byte does in a tag: a blank or "=" splits a start tag into name and attributes; a
// blank, "/" or ">" is dropped from an end tag before it is compared with a name.
constexpr std::uint8_t kSplits = 1;
constexpr std::uint8_t kDropped = 2;
constexpr std::array<std::uint8_t, 256> kTagBytes = [] {
  std::array<std::uint8_t, 256> bytes{};
  bytes[' '] = kSplits | kDropped;
  bytes['='] = kSplits;
  for (const char c : {'\t', '\r', '\n', '/', '>'}) bytes[static_cast<unsigned char>(c)] = kDropped;
  return bytes;
}();

std::uint8_t TagByte(char c) { return kTagBytes[static_cast<unsigned char>(c)]; }

// The kinds of TagByte found in the text.
std::uint8_t TagBytesIn(std::string_view text) {
  std::uint8_t seen = 0;
  for (const char c : text) seen |= TagByte(c);
  return seen;
}

bool IsBlank(std::string_view text) {
  for (const char c : text) {
    if (!IsLineSpace(c)) return false;
  }
  return true;
}

// Whether the "<" at `at` opens a CDATA section; most are followed by a name, which the second
// byte tells at once.
inline bool StartsCdata(std::string_view data, std::size_t at) {
  return at + 1 < data.size() && data[at + 1] == '!' &&
         data.compare(at, kCdataOpen.size(), kCdataOpen) == 0;
}

// FindBytes rather than std::string::find, which compares at every first character of the needle.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from = 0) {
  if (from > text.size()) return std::string_view::npos;
  const char* found =
      FindBytes(text.data() + from, text.size() - from, needle.data(), needle.size());
  return found == nullptr ? std::string_view::npos : static_cast<std::size_t>(found - text.data());
}

// The first `c` in [from, to), or `to`. An end tag is mostly followed by the next tag at once,
// so the first byte is looked at before memchr is called.
std::size_t FindByte(std::string_view text, char c, std::size_t from, std::size_t to) {
  if (from == to || text[from] == c) return from;
  const void* found = memchr(text.data() + from, c, to - from);
  return found == nullptr ? to
                          : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

// The last `c` in [from, to), or npos. An end tag mostly ends in it, so the last byte is looked
// at before the search is called.
std::size_t FindLastByte(std::string_view text, char c, std::size_t from, std::size_t to) {
  if (from == to) return std::string_view::npos;
  if (text[to - 1] == c) return to - 1;
  const char* found = FindLastByteIn(text.data() + from, to - 1 - from, c);
  return found == nullptr ? std::string_view::npos : static_cast<std::size_t>(found - text.data());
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
  std::string text(body);
  for (char space : {' ', '\t', '\r', '\n'}) text = RemoveBeforeEquals(text, space);
  for (char space : {' ', '\t', '\r', '\n'}) text = RemoveAfterEquals(text, space);
  return text;
}

// Whether the end tag, with every blank, "/" and ">" removed, spells `name`, which holds none
// of them (a name that does can never be closed).
bool EndTagNames(std::string_view piece, std::string_view name) {
  // Most end tags are "/" + name + ">", perhaps with blanks after. Names are short: a byte loop
  // is cheaper than a call to memcmp.
  const auto spelled_at_once = [&] {
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (piece[i + 1] != name[i]) return false;
    }
    return true;
  };
  if (piece.size() > name.size() && spelled_at_once() &&
      std::all_of(piece.begin() + static_cast<std::ptrdiff_t>(name.size() + 1), piece.end(),
                  [](char c) { return (TagByte(c) & kDropped) != 0; })) {
    return true;
  }
  std::size_t at = 0;
  for (char c : piece) {
    if ((TagByte(c) & kDropped) != 0) continue;
    if (at == name.size() || name[at] != c) return false;
    ++at;
  }
  return at == name.size();
}

}  // namespace

void XmlDocument::Clear() {
  texts_.clear();
  nodes_.clear();
  closed_.clear();
  children_.clear();
  attributes_.clear();
}

std::string_view XmlDocument::Keep(std::string text) {
  return texts_.emplace_back(std::move(text));
}

bool XmlDocument::Load(const Bytes& data, const XmlLoadOptions& options) {
  Clear();
  texts_.push_back(DecodeDocument(data, options.force_conversion));
  if (!Build(options.quote_aware_split)) {
    Clear();
    return false;
  }
  return true;
}

// One pass splits the text at "<" and notes the CDATA sections on the way: a "<" inside a section
// splits nothing, and a section's quotes do not count for the quote-aware split.
bool XmlDocument::Build(bool quote_aware) {
  data_ = texts_.front();
  const std::string_view data = data_;
  // The bottom of the stack stands for "outside every element"; it collects the top-level
  // elements and never becomes a node.
  open_.assign(1, OpenElement{});
  pending_.clear();
  sections_.clear();
  cdata_marker_.clear();
  marker_chosen_ = false;

  // The section opening at `at`; returns where the scan goes on.
  const auto skip_section = [&](std::size_t at) {
    const std::size_t close =
        std::min(Find(data, kCdataClose, at + kCdataOpen.size()), data.size());
    sections_.push_back({at, close});
    return std::min(close + kCdataClose.size(), data.size());
  };
  std::size_t start = 0;
  std::size_t first_section = 0;
  const auto split_at = [&](std::size_t at) {
    const bool handled = HandlePiece(start, at, first_section);
    start = at + 1;
    first_section = sections_.size();
    return handled;
  };

  if (quote_aware) {
    bool quoted = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (data[i] == '<') {
        if (StartsCdata(data, i)) {
          i = skip_section(i) - 1;
        } else if (!quoted && !split_at(i)) {
          return false;
        }
      } else if (data[i] == '"') {
        quoted = !quoted;
      }
    }
  } else {
    for (std::size_t i = FindByte(data, '<', 0, data.size()); i != data.size();) {
      std::size_t next = i + 1;
      if (StartsCdata(data, i)) {
        next = skip_section(i);
      } else if (!split_at(i)) {
        return false;
      }
      i = FindByte(data, '<', next, data.size());
    }
  }
  // Elements still open never become nodes.
  return HandlePiece(start, data.size(), first_section);
}

// A piece is the text from just after one "<" to the next; the sections from first_section on
// lie in it.
bool XmlDocument::HandlePiece(std::size_t begin, std::size_t end, std::size_t first_section) {
  if (begin == end) return true;
  const std::string_view piece = data_.substr(begin, end - begin);
  const bool has_sections = first_section < sections_.size();
  // Declarations, comments and blank runs between tags say nothing.
  if (piece[0] == '?' || piece[0] == '!' || (!has_sections && IsBlank(piece))) return true;
  const std::size_t last_gt = has_sections
                                  ? LastGreaterThanOutsideSections(begin, end, first_section)
                                  : FindLastByte(data_, '>', begin, end);
  if (last_gt == std::string_view::npos) return false;
  // A section ends in ">", so the character before the last ">" is never a section's.
  const bool slash_before_gt = last_gt > begin && data_[last_gt - 1] == '/';
  if (piece[0] == '/') return !slash_before_gt && CloseElement(piece);
  return StartElement(begin, last_gt, end, slash_before_gt, first_section);
}

std::size_t XmlDocument::LastGreaterThanOutsideSections(std::size_t begin, std::size_t end,
                                                        std::size_t first_section) const {
  // From the end, between the sections backwards.
  for (std::size_t s = sections_.size(), to = end;; to = sections_[--s].open) {
    const std::size_t from =
        s > first_section ? std::min(sections_[s - 1].close + kCdataClose.size(), data_.size())
                          : begin;
    const std::size_t found =
        from < to ? FindLastByte(data_, '>', from, to) : std::string_view::npos;
    if (found != std::string_view::npos || s == first_section) return found;
  }
}

// A section in an end tag spells what no name holds, so the raw piece gives the right answer.
bool XmlDocument::CloseElement(std::string_view piece) {
  if (open_.size() < 2) return false;
  const OpenElement element = open_.back();
  Node& node = nodes_[element.node];
  if (!element.closable || !EndTagNames(piece, node.name)) return false;
  node.first_child = static_cast<std::uint32_t>(children_.size());
  node.child_count = static_cast<std::uint32_t>(pending_.size() - element.first_pending);
  if (node.child_count > 0) {
    children_.insert(children_.end(),
                     pending_.begin() + static_cast<std::ptrdiff_t>(element.first_pending),
                     pending_.end());
    pending_.resize(element.first_pending);
  }
  open_.pop_back();
  if (IsBlank(node.text)) node.text = {};
  closed_.push_back(element.node);
  pending_.push_back(element.node);
  return true;
}

bool XmlDocument::StartElement(std::size_t begin, std::size_t last_gt, std::size_t end,
                               bool self_closing, std::size_t first_section) {
  std::size_t s = first_section;
  while (s < sections_.size() && sections_[s].open < last_gt) ++s;
  const std::string_view body = s == first_section ? data_.substr(begin, last_gt - begin)
                                                   : RewriteSections(begin, last_gt, first_section);
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  Node& node = nodes_.emplace_back();
  bool closable = false;
  if (!ParseTagBody(body, node, closable)) return false;
  if (self_closing) {
    closed_.push_back(index);
    pending_.push_back(index);
    return true;
  }
  open_.push_back({index, static_cast<std::uint32_t>(pending_.size()), closable});
  if (s < sections_.size()) {
    // A CDATA section in the run replaces the whole run, text on either side of it included.
    const std::size_t content = sections_[s].open + kCdataOpen.size();
    node.text = data_.substr(content, sections_[s].close - content);
  } else {
    node.text = data_.substr(last_gt + 1, end - last_gt - 1);
  }
  return true;
}

// A section inside a tag takes the place of a marker that occurs nowhere in the data, so it can
// neither close the tag nor give a name an end tag could spell: marker + "," + its number + ".".
std::string_view XmlDocument::RewriteSections(std::size_t begin, std::size_t end,
                                              std::size_t first_section) {
  const std::string_view data = data_;
  if (!marker_chosen_) {
    cdata_marker_ = ChooseCdataMarker(data);
    marker_chosen_ = true;
  }
  std::string body;
  std::size_t copied = begin;
  for (std::size_t s = first_section; s < sections_.size() && sections_[s].open < end; ++s) {
    body.append(data.substr(copied, sections_[s].open - copied));
    body += cdata_marker_;
    body += ',';
    body += std::to_string(s + 1);
    body += '.';
    copied = std::min(sections_[s].close + kCdataClose.size(), data.size());
  }
  body.append(data.substr(copied, end - copied));
  return Keep(std::move(body));
}

// The name, then attributes: name=value tokens split at spaces outside double quotes, with the
// blanks around "=" removed first and every double quote of a value dropped.
bool XmlDocument::ParseTagBody(std::string_view body, Node& node, bool& closable) {
  if (body.ends_with('/')) body.remove_suffix(1);
  node.first_attribute = static_cast<std::uint32_t>(attributes_.size());
  const std::uint8_t seen = TagBytesIn(body);
  // Most tags are a bare name: nothing to collapse, nothing to split.
  if ((seen & kSplits) == 0) {
    node.name = body;
    closable = (seen & kDropped) == 0;
    return true;
  }
  if (body.find('=') != std::string_view::npos) body = Keep(CollapseAroundEquals(body));
  bool named = false;
  const auto take = [&](std::string_view token) {
    if (!named) {
      node.name = token;
      named = true;
      return true;
    }
    if (IsBlank(token) || token == "/") return true;
    const std::size_t equals = token.find('=');
    if (equals == std::string_view::npos) return false;
    std::string_view value = token.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.find('"') != std::string_view::npos) {
      std::string unquoted;
      std::copy_if(value.begin(), value.end(), std::back_inserter(unquoted),
                   [](char c) { return c != '"'; });
      value = Keep(std::move(unquoted));
    }
    attributes_.push_back({token.substr(0, equals), value});
    return true;
  };
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '"') {
      quoted = !quoted;
    } else if (body[i] == ' ' && !quoted) {
      if (!take(body.substr(start, i - start))) return false;
      start = i + 1;
    }
  }
  if (!take(body.substr(start))) return false;
  node.attribute_count = static_cast<std::uint32_t>(attributes_.size()) - node.first_attribute;
  closable = (TagBytesIn(node.name) & kDropped) == 0;
  return true;
}

const XmlDocument::Node* XmlDocument::NodeById(long long id) const {
  if (id == 0) id = static_cast<long long>(closed_.size());
  if (id < 1 || id > static_cast<long long>(closed_.size())) return nullptr;
  return &nodes_[closed_[static_cast<std::size_t>(id - 1)]];
}

const XmlDocument::Node& XmlDocument::Child(const Node& node, std::size_t index) const {
  return nodes_[children_[node.first_child + index]];
}

const XmlDocument::Node* XmlDocument::Resolve(std::string_view path) const {
  if (closed_.empty()) return nullptr;
  const Node& root = nodes_[closed_.back()];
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
          if (number == 1) next = &root;
        } else if (number >= 1 && number <= current->child_count) {
          next = &Child(*current, static_cast<std::size_t>(number - 1));
        }
      }
    } else if (first) {
      if (root.name == step) next = &root;
    } else {
      for (std::size_t i = 0; i < current->child_count; ++i) {
        if (Child(*current, i).name == step) {
          next = &Child(*current, i);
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
  return node == nullptr ? std::string() : std::string(node->text);
}

int XmlDocument::ChildCount(const std::string& path) const {
  const Node* node = Resolve(path);
  return node == nullptr ? 0 : static_cast<int>(node->child_count);
}

std::string XmlDocument::GetAttribute(const std::string& path, const std::string& name) const {
  const Node* node = Resolve(path);
  if (node == nullptr) return {};
  for (std::size_t i = node->first_attribute; i < node->first_attribute + node->attribute_count;
       ++i) {
    if (attributes_[i].name == name) return std::string(attributes_[i].value);
  }
  return {};
}

bool XmlDocument::Resolves(const std::string& path) const { return Resolve(path) != nullptr; }

}  // namespace pelmora
