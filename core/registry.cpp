// Registration of commands and system variables from the family tables,
// argument binding by particle, and the command implementation contract.
#include <vector>

#include "kiru_base.h"
#include "sjtext.h"

namespace kiru {

namespace {

// Command numbers below zero or at or above this bound get no dispatch entry, and CommandFunction
// returns null for them.
constexpr int kMaxCommand = 1024;

// Process-wide state that AddLibrary fills: the row tables in the order they were added, and a
// function table indexed by command number.
struct Registry {
  std::vector<std::span<const TRow>> libraries;
  CommandFn dispatch[kMaxCommand] = {};
};

// The function-local static is built on first use, so AddLibrary works whatever order its callers
// run in.
Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

void TKiruBase::AddLibrary(std::span<const TRow> rows) {
  Registry& r = TheRegistry();
  // A table that was already added (same data pointer) is ignored, so adding it twice neither
  // duplicates its rows nor registers them twice in RegisterAll.
  for (auto& l : r.libraries)
    if (l.data() == rows.data()) return;
  r.libraries.push_back(rows);
  // Only rows numbered in [0, kMaxCommand) fill the dispatch table, and a later table with the
  // same number overwrites the earlier function.
  for (const TRow& row : rows)
    if (row.number >= 0 && row.number < kMaxCommand) r.dispatch[row.number] = row.fn;
}

// Returns null for an out-of-range number and for a number that no row supplied.
CommandFn CommandFunction(int number) {
  return number >= 0 && number < kMaxCommand ? TheRegistry().dispatch[number] : nullptr;
}

THashNode* TKiruBase::RegisterCommand(std::string_view name, std::string_view pattern, int number) {
  auto n = std::make_unique<THashNode>();
  n->name = Fold(name);
  n->pattern = std::string(pattern);
  n->kind = kCommand;
  n->number = number;
  n->readOnly = true;
  return words.Add(std::move(n));
}

THashNode* TKiruBase::RegisterVariable(std::string_view name, std::string_view value, std::string_view description,
                                       bool readOnly) {
  auto n = MakeVariable(name, readOnly, -1, std::string(value));
  n->tag = Intern(description);
  return words.Add(std::move(n));
}

// Walks each added table in order. Rows with a non-negative number become commands. The other rows
// become variables: their pattern column is the initial value, and they are read-only when the
// number equals kReadOnly. If the row has a fn, it is then called with the new node. After the
// tables, one fixed object node is added.
void TKiruBase::RegisterAll() {
  for (auto rows : TheRegistry().libraries) {
    for (const TRow& row : rows) {
      if (row.number >= 0) {
        RegisterCommand(row.name, row.pattern, row.number);
        continue;
      }
      THashNode* v = RegisterVariable(row.name, row.pattern, row.description, row.number == kReadOnly);
      if (row.fn) row.fn(*this, v);
    }
  }
  auto mother = std::make_unique<THashNode>();
  mother->name = std::string("母艦"_sj);
  mother->kind = kObject;
  mother->number = 0;
  mother->tag = Intern("メインフォーム"_sj);
  mother->readOnly = true;
  words.Add(std::move(mother));

  // These lookups need the tables' variables to be registered first, and each cached pointer stays
  // null when no table defined that name.
  sore = words.FindExact("それ"_sj);
  so = words.FindExact("そ"_sj);
  kaisu = words.FindExact("回数"_sj);
  soshite = words.FindExact("そして"_sj);
  errorMessage = words.FindExact("エラーメッセージ"_sj);
  cannotExit = words.FindExact("終了不可能"_sj);
  eventObject = words.FindExact("イベントオブジェクト"_sj);
  tabCount = words.FindExact("タブ文字の個数"_sj);
  // The guard is needed because the lookup above may have found nothing.
  if (so) so->number = -1;
}

// ---------------------------------------------------------------- binding

namespace {

// Whether word ends with the slot's particle or one it accepts; returns the
// length of the ending that matched.
std::size_t MatchParticle(std::string_view word, std::string_view particle) {
  // An empty particle matches any word and strips nothing.
  if (particle.empty()) return 0;
  if (EndsWithChars(word, particle)) return particle.size();
  // Each particle also accepts its listed alternatives. For example, a を slot takes a word ending
  // in と or の. npos means nothing matched.
  std::string_view alt1, alt2;
  if (particle == "と"_sj) {
    alt1 = "を"_sj;
  } else if (particle == "の"_sj) {
    alt1 = "を"_sj;
  } else if (particle == "を"_sj) {
    alt1 = "と"_sj;
    alt2 = "の"_sj;
  } else if (particle == "に"_sj) {
    alt1 = "へ"_sj;
  } else if (particle == "へ"_sj) {
    alt1 = "に"_sj;
  }
  if (!alt1.empty() && EndsWithChars(word, alt1)) return alt1.size();
  if (!alt2.empty() && EndsWithChars(word, alt2)) return alt2.size();
  return std::string_view::npos;
}

}  // namespace

// The usual case: the top words of the stack carry the command's particles
// in its order, so each slot keeps its word and only loses the particle.
bool TKiruBase::TakeArgumentsInPlace(const std::vector<std::string>& parts, bool byPosition) {
  // Returns false with the stack untouched when there are more than eight slots or too few items;
  // Bind then falls back to searching.
  constexpr std::size_t kMaxSlots = 8;
  std::size_t slots = parts.size();
  auto& items = stack.Items();
  if (slots > kMaxSlots || items.size() < slots) return false;
  std::size_t base = items.size() - slots;
  std::size_t lens[kMaxSlots];
  // Every slot is matched before any word is trimmed, so a failure changes nothing. In positional
  // mode a mismatched slot keeps its whole word.
  for (std::size_t k = 0; k < slots; ++k) {
    std::size_t m = MatchParticle(items[base + k], parts[k]);
    if (m == std::string_view::npos) {
      if (!byPosition) return false;
      m = 0;
    }
    lens[k] = m;
  }
  for (std::size_t k = 0; k < slots; ++k) items[base + k].resize(items[base + k].size() - lens[k]);
  return true;
}

void TKiruBase::Bind(THashNode* command) {
  // positional is a one-shot flag: it is read and then cleared, so only this binding sees it.
  bool byPosition = positional;
  positional = false;
  const std::vector<std::string>& parts = command->Particles();
  std::size_t slots = parts.size();
  // When exactly one word is missing, an implicit subject is inserted at the bottom. Unless
  // binding is positional, the first slot's particle is appended to it. Example: with two slots
  // and one stack word, the subject fills slot 0.
  if (slots == stack.Count() + 1) {
    std::string s(byPosition ? "それ"_sj : "それ"_sj);
    if (!byPosition) s += parts[0];
    stack.InsertBottom(std::move(s));
    soreImplicit = true;
  } else {
    soreImplicit = false;
  }
  // Still too few words even after the insertion, so an error names the command and its pattern.
  if (stack.Count() < slots) {
    std::string msg = Format("\"%s\"命令の引数に誤りがあります。"_sj, {command->name});
    msg += "\"" + command->pattern;
    msg += "\"の形式で指定してください。引数が少ないです。"_sj;
    Raise(msg);
  }
  auto& items = stack.Items();
  if (TakeArgumentsInPlace(parts, byPosition)) {
    // The 5000-item check raises when the stack has grown too deep.
    if (stack.Count() > 5000) Raise("スタックが一杯になりました。ラベルなどに再帰呼び出しがないか確認！"_sj);
    return;
  }
  // Slots are filled from last to first. Each slot removes the topmost word ending in its
  // particle, or simply the top word when binding by position. Example: slots [を, に] with stack
  // [Aに, Bを]. The に slot skips Bを and takes Aに, then the を slot takes Bを, so taken is [B, A].
  std::vector<std::string> taken(slots);
  for (std::size_t k = slots; k-- > 0;) {
    std::size_t found = std::string::npos, len = 0;
    if (byPosition) {
      found = items.size() - 1;
      std::size_t m = MatchParticle(items[found], parts[k]);
      len = m == std::string_view::npos ? 0 : m;
    } else {
      for (std::size_t i = items.size(); i-- > 0;) {
        std::size_t m = MatchParticle(items[i], parts[k]);
        if (m != std::string_view::npos) {
          found = i;
          len = m;
          break;
        }
      }
    }
    if (found == std::string::npos) {
      std::string msg = Format("\"%s\"命令の引数に誤りがあります。"_sj, {command->name});
      msg += "\"" + command->pattern;
      msg += Format("\"の形式で指定してください。\"%s\""_sj, {parts[k]});
      Raise(msg);
    }
    std::string w = std::move(items[found]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(found));
    w.resize(w.size() - len);
    taken[k] = std::move(w);
  }
  // Pushing in slot order leaves the last slot on top, the same layout the in-place path produces.
  for (auto& w : taken) stack.Push(std::move(w));
  if (stack.Count() > 5000) Raise("スタックが一杯になりました。ラベルなどに再帰呼び出しがないか確認！"_sj);
}

// ------------------------------------------------------ taking arguments

Val TKiruBase::PopEvaluated() {
  std::string w = stack.Pop();
  return EvaluateWord(w);
}

Num TKiruBase::PopNumber() { return PopEvaluated().Number(); }

std::string TKiruBase::PopWritten() { return stack.Pop(); }

// A word wrapped in backquotes is looked up without them. An unknown name becomes an empty
// variable when create is set; otherwise it raises.
THashNode* TKiruBase::PopNode(bool create) {
  std::string w = stack.Pop();
  if (w.size() >= 2 && w.front() == '`' && w.back() == '`') w = w.substr(1, w.size() - 2);
  THashNode* n = words.FindExact(w);
  if (n) return n;
  if (create) return CreateVariable(w, std::string(), kTagEmpty);
  Raise("オブジェクト\"%s\"が特定できません。"_sj, {w});
}

// Each setter also keeps lastTag in step with the tag just stored in sore.
void TKiruBase::SetSore(Val v) {
  sore->Set(std::move(v.s), v.tag);
  lastTag = v.tag;
}

void TKiruBase::SetSoreText(std::string s) {
  sore->Set(std::move(s), kTagS);
  lastTag = kTagS;
}

void TKiruBase::SetSoreNumber(Num n) {
  sore->SetNumber(n);
  lastTag = kTagE;
}

void TKiruBase::ArgError(const THashNode* command) { Raise("\"%s\"命令の引数に誤りがあります。"_sj, {command->name}); }

}  // namespace kiru
