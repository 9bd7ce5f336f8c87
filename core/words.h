// The word store (THash), its nodes, the value stack and the run-control
// records. Every name of a running script lives in the word store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "value.h"

namespace kiru {

// A position in a text: the next character and the end of the text. A
// block of a larger text is run as its own text by giving it its own end.
struct Cur {
  const char* p = nullptr;
  const char* e = nullptr;
  bool none() const { return p == nullptr; }
  bool atEnd() const { return p >= e; }
  // The byte at the cursor, or 0 at the end.
  char ch() const { return p < e ? *p : '\0'; }
  char at(std::size_t k) const { return p + k < e ? p[k] : '\0'; }
  std::size_t left() const { return p < e ? static_cast<std::size_t>(e - p) : 0; }
  std::string_view rest() const { return {p, left()}; }
  bool startsWith(std::string_view s) const { return rest().substr(0, s.size()) == s; }
};

inline Cur CurOf(std::string_view s) { return {s.data(), s.data() + s.size()}; }

enum NodeKind : std::uint8_t {
  kCommand = 0,
  kLabel = 2,
  kVariable = 3,
  kObject = 4,
  kDllFunction = 5,
  kDictionary = 6,
};

class THash;

struct THashNode {
  std::string name;
  std::string pattern;
  Tag tag = kTagEmpty;
  std::uint8_t kind = kVariable;
  std::int32_t number = 0;
  Cur target;                   // label: position just after its name
  std::shared_ptr<THash> dict;  // dictionary: its items
  bool readOnly = false;

  // The value as text. A number set by SetNumber is written out only when
  // its text is first needed: loops that only count never format it.
  const std::string& Value() const {
    if (textStale_) WriteNumberText();
    return value_;
  }
  // The text for changing in place; its numeric reading is dropped.
  std::string& MutableValue() {
    if (textStale_) WriteNumberText();
    numValid_ = false;
    return value_;
  }
  // Moves the text out, leaving the value empty.
  std::string TakeValue() {
    std::string v = std::move(MutableValue());
    value_.clear();
    return v;
  }
  // The numeric reading of the value, kept while the value is unchanged.
  Num Number() const;
  // The numeric reading when it is already known.
  bool CachedNumber(Num& out) const {
    out = num_;
    return numValid_;
  }
  void Set(std::string v, Tag t) {
    value_ = std::move(v);
    tag = t;
    numValid_ = false;
    textStale_ = false;
  }
  // The value was changed in place.
  void SetKnownNumberInvalid() { numValid_ = false; }
  // Sets a value whose numeric reading is known to be n.
  void SetKnown(std::string v, Tag t, Num n) {
    value_ = std::move(v);
    tag = t;
    num_ = n;
    numValid_ = true;
    textStale_ = false;
  }
  void SetNumber(Num n);
  // Copies every field but the name.
  void CopyAttributes(const THashNode& from);
  // The particles of pattern, split once per pattern text.
  const std::vector<std::string>& Particles() const;

 private:
  friend class THash;
  THashNode* prev_ = nullptr;
  THashNode* next_ = nullptr;
  int bucket_ = 0;
  void WriteNumberText() const;

  mutable std::string value_;
  // value_ is yet to be written from num_ (which is then valid).
  mutable bool textStale_ = false;
  mutable bool numValid_ = false;
  mutable Num num_ = 0;
  mutable std::string splitOf_;
  mutable std::vector<std::string> particles_;
  mutable bool splitValid_ = false;
};

std::unique_ptr<THashNode> MakeVariable(std::string_view name, bool readOnly, int level, std::string value);

// Okurigana folding: hiragana runs that follow kanji or katakana dropped.
std::string Fold(std::string_view name);
// The same, remembered for names seen before (the parser folds the same
// words again and again).
const std::string& FoldCached(std::string_view name);

struct SvHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept;
};

class THash {
 public:
  THash();
  ~THash();
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;

  // Adds a node; a node of the same name is replaced in place (keeping its
  // place in the enumeration order), unless it is read-only.
  THashNode* Add(std::unique_ptr<THashNode> node);
  THashNode* Find(std::string_view name, bool fold) const;
  THashNode* FindExact(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
  }
  void Remove(std::string_view name, bool fold);
  void Clear();
  int Count() const { return count_; }
  // Changes whenever a node leaves the store, so a remembered node pointer
  // can be checked cheaply. Generations are unique across all stores.
  std::uint64_t Generation() const { return generation_; }

  std::string Keys() const;
  std::string Lines() const;
  void LoadLines(std::string_view text);
  std::vector<THashNode*> ToArray() const;
  std::string ValueOf(std::string_view name) const;

  // Nodes that must outlive a removal (nodes the interpreter keeps
  // references to) are parked until the store is cleared.
  void SetKeepAlive(bool (*keep)(const THashNode*, void*), void* ctx) {
    keep_ = keep;
    keepCtx_ = ctx;
  }
  // With deferred freeing, removed nodes live on until FreeRemoved, so a
  // command that removes a word it is still using (its own name, say)
  // reads no freed memory.
  void SetDeferFree(bool on) { deferFree_ = on; }
  void FreeRemoved() { removed_.clear(); }
  bool HasRemoved() const { return !removed_.empty(); }

 private:
  void Unlink(THashNode* n);
  void RemoveExact(std::string_view name);

  THashNode* head_[256];
  THashNode* tail_[256];
  int count_ = 0;
  void NextGeneration();

  std::uint64_t generation_ = 0;
  std::unordered_map<std::string_view, THashNode*, SvHash, std::equal_to<>> index_;
  std::vector<std::unique_ptr<THashNode>> parked_;
  std::vector<std::unique_ptr<THashNode>> removed_;
  bool deferFree_ = false;
  bool (*keep_)(const THashNode*, void*) = nullptr;
  void* keepCtx_ = nullptr;
};

// The value stack: statement words, top last.
class TStack {
 public:
  void Push(std::string s) { items_.push_back(std::move(s)); }
  std::string Pop() {
    if (items_.empty()) return {};
    std::string s = std::move(items_.back());
    items_.pop_back();
    return s;
  }
  std::string PopBottom() {
    if (items_.empty()) return {};
    std::string s = std::move(items_.front());
    items_.erase(items_.begin());
    return s;
  }
  void InsertBottom(std::string s) { items_.insert(items_.begin(), std::move(s)); }
  void Delete(std::size_t i) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i)); }
  const std::string& At(std::size_t i) const { return items_[i]; }
  std::string& At(std::size_t i) { return items_[i]; }
  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }
  std::vector<std::string>& Items() { return items_; }

 private:
  std::vector<std::string> items_;
};

enum FrameType : std::uint8_t {
  kThenBlock = 0,
  kElseBlock = 1,
  kCountedLoop = 2,
  kRepeatLoop = 3,
  kCallFrame = 4,
  kEventFrame = 5,
  kIterLoop = 6,
  kCaseBlock = 8,
  kCondLoop = 9,
};

struct TRunControl {
  Cur start;  // call/event: return position; block: block start
  Cur after;  // where execution continues when the block is left
  int counter = 0;
  int limit = 0;
  std::uint8_t type = 0;
  Cur block;  // the block's text (p = none for call and event frames)
  Tag scriptPath = kTagEmpty;
  std::string condition;
  std::string counterVar;
  THashNode* counterNode = nullptr;  // valid while the store's generation is
  std::uint64_t counterGeneration = 0;
  std::shared_ptr<std::vector<std::string>> lines;
};

class TRunControlStack {
 public:
  TRunControlStack() : levels_(1) {}
  void Push(TRunControl r) { Current().push_back(std::move(r)); }
  bool Pop(TRunControl& out) {
    auto& l = Current();
    if (l.empty()) return false;
    out = std::move(l.back());
    l.pop_back();
    return true;
  }
  bool DropTop() {
    auto& l = Current();
    if (l.empty()) return false;
    l.pop_back();
    return true;
  }
  TRunControl* Top() { return Current().empty() ? nullptr : &Current().back(); }
  TRunControl& At(std::size_t i) { return Current()[i]; }
  std::size_t Depth() const { return levels_[current_].size(); }
  void ClearLevel() { Current().clear(); }
  // Saved levels keep their storage, so nested runs (every call of a label
  // used as a function) allocate nothing here.
  void SaveLevel() {
    if (++current_ == levels_.size()) levels_.emplace_back();
  }
  void RestoreLevel() {
    if (current_ == 0) return;
    Current().clear();
    --current_;
  }
  void ClearAll() {
    for (auto& l : levels_) l.clear();
    current_ = 0;
  }

 private:
  std::vector<TRunControl>& Current() { return levels_[current_]; }
  std::vector<std::vector<TRunControl>> levels_;
  std::size_t current_ = 0;
};

}  // namespace kiru
