#include "words.h"

#include <atomic>

#include "errors.h"

namespace kiru {

std::size_t SvHash::operator()(std::string_view s) const noexcept {
  // FNV-1a: names are short, and this is the hot path of every lookup.
  std::size_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

Num THashNode::Number() const {
  if (!numValid_) {
    num_ = ReadNumber(value_);
    numValid_ = true;
  }
  return num_;
}

void THashNode::SetNumber(Num n) {
  tag = kTagE;
  num_ = n;
  // A number whose text reads back as itself is written out on demand;
  // any other keeps the reading of its written text, as if set as text.
  textStale_ = numValid_ = WritesExactly(n);
  if (!textStale_) {
    value_.clear();
    AppendNumber(value_, n);
  }
}

void THashNode::WriteNumberText() const {
  value_.clear();
  AppendNumber(value_, num_);
  textStale_ = false;
}

void THashNode::CopyAttributes(const THashNode& from) {
  pattern = from.pattern;
  value_ = from.Value();
  textStale_ = false;
  tag = from.tag;
  kind = from.kind;
  number = from.number;
  target = from.target;
  dict = from.dict;
  readOnly = from.readOnly;
  numValid_ = false;
  splitValid_ = false;
}

const std::vector<std::string>& THashNode::Particles() const {
  if (!splitValid_ || splitOf_ != pattern) {
    particles_.clear();
    splitOf_ = pattern;
    splitValid_ = true;
    if (!pattern.empty()) {
      std::size_t start = 0;
      while (true) {
        std::size_t comma = pattern.find(',', start);
        std::string_view slot =
            std::string_view(pattern).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!slot.empty() && static_cast<unsigned char>(slot.front()) <= ' ') slot.remove_prefix(1);
        if (!slot.empty() && slot[0] == '?') slot.remove_prefix(1);
        while (!slot.empty() && static_cast<unsigned char>(slot.front()) <= ' ') slot.remove_prefix(1);
        while (!slot.empty() && static_cast<unsigned char>(slot.back()) <= ' ') slot.remove_suffix(1);
        particles_.emplace_back(slot);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
  }
  return particles_;
}

std::unique_ptr<THashNode> MakeVariable(std::string_view name, bool readOnly, int level, std::string value) {
  auto n = std::make_unique<THashNode>();
  n->name = std::string(name);
  n->readOnly = readOnly;
  n->number = level;
  n->Set(std::move(value), n->tag);
  n->kind = kVariable;
  return n;
}

std::string Fold(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  bool mark = false;
  std::size_t i = 0;
  while (i < name.size()) {
    unsigned char c = name[i];
    if (!IsLead(c) || i + 1 >= name.size()) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    unsigned code = (c << 8) | static_cast<unsigned char>(name[i + 1]);
    bool hiragana = code >= 0x82A0 && code <= 0x833E;
    if (!hiragana) {
      out.append(name.substr(i, 2));
      mark = true;
      i += 2;
    } else if (!mark) {
      out.append(name.substr(i, 2));
      i += 2;
    } else {
      // drop the whole run of hiragana
      while (i + 1 < name.size()) {
        unsigned k = (static_cast<unsigned char>(name[i]) << 8) | static_cast<unsigned char>(name[i + 1]);
        if (!IsLead(static_cast<unsigned char>(name[i])) || k < 0x82A0 || k > 0x833E) break;
        i += 2;
      }
      mark = false;
    }
  }
  if (out.empty()) return std::string(name);
  return out;
}

namespace {
int BucketOf(std::string_view name) {
  unsigned sum = 0;
  for (unsigned char c : name) sum += c;
  return static_cast<int>(sum & 0xFF);
}

}  // namespace

// Folded forms of recently looked-up names, so the parser's repeated lookups
// of the same words do not fold them again.
namespace {
// A name's folded form, and the node a folded lookup found for it in the
// store whose generation is recorded (generations are unique across stores,
// so the node is valid exactly while that store keeps the generation).
struct FoldEntry {
  std::string folded;
  std::uint64_t generation = 0;
  THashNode* node = nullptr;
};

FoldEntry& FoldEntryOf(std::string_view name) {
  static thread_local std::unordered_map<std::string, FoldEntry, SvHash, std::equal_to<>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  if (cache.size() > 65536) cache.clear();
  return cache.emplace(std::string(name), FoldEntry{Fold(name)}).first->second;
}

std::atomic<std::uint64_t> g_generations{0};
}  // namespace

const std::string& FoldCached(std::string_view name) { return FoldEntryOf(name).folded; }

THash::THash() {
  for (int i = 0; i < 256; ++i) head_[i] = tail_[i] = nullptr;
  NextGeneration();
}

void THash::NextGeneration() { generation_ = ++g_generations; }

THash::~THash() { Clear(); }

THashNode* THash::Add(std::unique_ptr<THashNode> node) {
  auto it = index_.find(std::string_view(node->name));
  if (it != index_.end()) {
    THashNode* old = it->second;
    if (old->readOnly) throw EKiru(Format("\"%s\"は予約語なので、登録できません。"_sj, {node->name}));
    // Replace in place: the node keeps its place and every reference to it.
    old->CopyAttributes(*node);
    return old;
  }
  THashNode* n = node.release();
  int b = BucketOf(n->name);
  n->bucket_ = b;
  n->prev_ = tail_[b];
  n->next_ = nullptr;
  if (tail_[b])
    tail_[b]->next_ = n;
  else
    head_[b] = n;
  tail_[b] = n;
  index_.emplace(std::string_view(n->name), n);
  if (count_ == 0x7FFFFFFF) throw EKiru("Integer overflow");
  ++count_;
  return n;
}

THashNode* THash::Find(std::string_view name, bool fold) const {
  if (fold) {
    FoldEntry& e = FoldEntryOf(name);
    if (e.generation == generation_) return e.node;
    if (THashNode* n = FindExact(e.folded)) {
      // Adding words cannot change what a folded lookup finds: an added
      // node of the same name replaces the found one in place.
      e.generation = generation_;
      e.node = n;
      return n;
    }
  }
  return FindExact(name);
}

void THash::Unlink(THashNode* n) {
  int b = n->bucket_;
  if (n->prev_)
    n->prev_->next_ = n->next_;
  else
    head_[b] = n->next_;
  if (n->next_)
    n->next_->prev_ = n->prev_;
  else
    tail_[b] = n->prev_;
  n->prev_ = n->next_ = nullptr;
}

void THash::RemoveExact(std::string_view name) {
  auto it = index_.find(name);
  if (it == index_.end()) return;
  THashNode* n = it->second;
  index_.erase(it);
  Unlink(n);
  --count_;
  NextGeneration();
  if (keep_ && keep_(n, keepCtx_))
    parked_.emplace_back(n);
  else if (deferFree_)
    removed_.emplace_back(n);
  else
    delete n;
}

void THash::Remove(std::string_view name, bool fold) {
  if (fold) {
    std::string f = Fold(name);
    RemoveExact(f);
  }
  RemoveExact(name);
}

void THash::Clear() {
  for (int b = 0; b < 256; ++b) {
    THashNode* n = head_[b];
    while (n) {
      THashNode* next = n->next_;
      delete n;
      n = next;
    }
    head_[b] = tail_[b] = nullptr;
  }
  index_.clear();
  NextGeneration();
  parked_.clear();
  removed_.clear();
  count_ = 0;
}

std::vector<THashNode*> THash::ToArray() const {
  std::vector<THashNode*> out;
  out.reserve(static_cast<std::size_t>(count_));
  for (int b = 0; b < 256; ++b)
    for (THashNode* n = head_[b]; n; n = n->next_) out.push_back(n);
  return out;
}

namespace {
std::string TrimCrLf(std::string s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}
}  // namespace

std::string THash::Keys() const {
  std::string out;
  for (int b = 0; b < 256; ++b)
    for (THashNode* n = head_[b]; n; n = n->next_) {
      out += n->name;
      out += "\r\n";
    }
  return TrimCrLf(std::move(out));
}

std::string THash::Lines() const {
  std::string out;
  for (int b = 0; b < 256; ++b)
    for (THashNode* n = head_[b]; n; n = n->next_) {
      out += n->name;
      out += '=';
      out += n->Value();
      out += "\r\n";
    }
  return TrimCrLf(std::move(out));
}

void THash::LoadLines(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t e = i;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    std::string_view line = text.substr(i, e - i);
    std::size_t eq = line.find('=');
    std::string_view name = line.substr(0, eq);
    while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.remove_prefix(1);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
    // A blank line is no item: it would make a key with an empty name.
    if (!name.empty() || eq != std::string_view::npos) {
      std::string value = eq == std::string_view::npos ? std::string() : std::string(line.substr(eq + 1));
      Add(MakeVariable(name, false, 0, std::move(value)));
    }
    // one line break: CR LF, LF or CR
    if (e < text.size() && text[e] == '\r') ++e;
    if (e < text.size() && text[e] == '\n') ++e;
    i = e;
  }
}

std::string THash::ValueOf(std::string_view name) const {
  THashNode* n = FindExact(name);
  return n ? n->Value() : std::string();
}

}  // namespace kiru
