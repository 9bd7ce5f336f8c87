// Commands on the word store itself: changing a word's type, copying and
// renaming words, listing variables and dictionary keys, user functions
// and their arguments, and storing それ in a variable.
#include "commands.h"
#include "sjtext.h"

namespace kiru {

namespace {

// A word named by a script: its exact name first, then, so that a command
// can be named the way it is written (足す for 足), its folded form.
THashNode* FindWord(TKiruBase& k, std::string_view name) {
  if (THashNode* n = k.words.FindExact(name)) return n;
  return k.words.Find(name, true);
}

// Adds a node to the word store; a read-only word of that name stays and
// the failure names the script's line.
void AddWord(TKiruBase& k, std::unique_ptr<THashNode> node) {
  if (THashNode* old = k.words.FindExact(node->name); old && old->readOnly)
    k.Raise("\"%s\"は予約語なので、登録できません。"_sj, {node->name});
  k.words.Add(std::move(node));
}

std::string Unquoted(std::string w) {
  if (w.size() >= 2 && w.front() == '`' && w.back() == '`') return w.substr(1, w.size() - 2);
  return w;
}

// The を word of a command that must name an existing word.
THashNode* PopExistingNode(TKiruBase& k) {
  std::string w = Unquoted(k.PopWritten());
  THashNode* n = FindWord(k, w);
  if (!n) k.Raise("オブジェクト\"%s\"が特定できません。"_sj, {w});
  return n;
}

// The word of a type-changing command; a missing word becomes a variable
// with the given value, a read-only word cannot change.
THashNode* PopTypedWord(TKiruBase& k, std::string_view initial) {
  std::string name = k.PopWritten();
  THashNode* n = k.words.FindExact(name);
  if (!n) return k.CreateVariable(name, std::string(initial), kTagEmpty);
  if (n->readOnly) k.Raise("オブジェクト\"%s\"は、既に存在するので、作成できません。"_sj, {name});
  return n;
}

// Turns a dictionary back into a variable holding its key=value lines.
void DropDictionary(THashNode* n) {
  if (n->kind != kDictionary) return;
  n->Set(n->dict ? n->dict->Lines() : std::string(), n->tag);
  n->dict.reset();
}

void CmdAsNumber(TKiruBase& k, THashNode*) {
  THashNode* n = PopTypedWord(k, "0");
  DropDictionary(n);
  n->kind = kVariable;
  n->Set(n->Value().empty() ? std::string("0") : n->TakeValue(), kTagE);
}

void CmdAsText(TKiruBase& k, THashNode*) {
  THashNode* n = PopTypedWord(k, {});
  DropDictionary(n);
  n->kind = kVariable;
  n->Set(n->TakeValue(), kTagS);
}

void CmdAsDictionary(TKiruBase& k, THashNode*) {
  THashNode* n = PopTypedWord(k, {});
  if (n->kind == kVariable) {
    auto items = std::make_shared<THash>();
    items->LoadLines(n->Value());
    n->dict = std::move(items);
  } else if (n->kind == kDictionary) {
    n->Set(std::string(), n->tag);
  } else {
    std::string msg = Format("\"%s\"は、文法が正しくないため、実行できません。"_sj, {n->name});
    k.Raise(msg + std::string("変更できません！"_sj));
  }
  n->kind = kDictionary;
  n->Set(n->TakeValue(), kTagHS);
}

// A read-only target would let a script overwrite a built-in command or a
// variable only the interpreter may change.
void CmdCopyWord(TKiruBase& k, THashNode*) {
  std::string to = k.PopWritten();
  std::string from = k.PopWritten();
  THashNode* source = FindWord(k, from);
  if (!source) k.Raise("オブジェクト\"%s\"は、作成されていません。"_sj, {from});
  THashNode* target = k.words.FindExact(to);
  if (target && target->readOnly) k.Raise("\"%s\"は予約語なので、登録できません。"_sj, {to});
  if (!target) target = k.CreateVariable(to, std::string(), kTagEmpty);
  if (target != source) target->CopyAttributes(*source);
}

// Words of a new form, split at spaces and ",".
std::vector<std::string> SplitForm(std::string_view form) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < form.size()) {
    while (i < form.size() && (form[i] == ' ' || form[i] == ',')) ++i;
    std::size_t s = i;
    while (i < form.size() && form[i] != ' ' && form[i] != ',')
      i += CharLen(form.data() + i, form.data() + form.size());
    if (i > s) out.emplace_back(form.substr(s, i - s));
  }
  return out;
}

std::size_t CountSlots(std::string_view pattern) {
  std::size_t n = 0;
  for (char ch : pattern)
    if (ch == '?') ++n;
  return n;
}

void CmdRename(TKiruBase& k, THashNode* cmd) {
  std::string written = k.PopWritten();
  std::string form;
  if (written.size() >= 2 && written.front() == '`' && written.back() == '`') {
    form = k.Convert(k.StringLiteralValue(written));
    if (!form.empty() && form.back() == ';') form.pop_back();
  }
  THashNode* n = PopExistingNode(k);
  std::vector<std::string> parts = SplitForm(form);
  if (parts.size() != CountSlots(n->pattern) + 1) k.ArgError(cmd);
  // The running command's node is still used by the statement when words
  // are left over; it may only rename itself when none are.
  if (n == cmd && !k.stack.Empty()) k.ArgError(cmd);
  std::string name = std::move(parts.back());
  parts.pop_back();
  std::string pattern;
  for (auto& p : parts) pattern += (pattern.empty() ? "" : ",") + p;
  if (name == n->name) {
    n->pattern = std::move(pattern);
    return;
  }
  auto copy = std::make_unique<THashNode>();
  copy->CopyAttributes(*n);
  copy->name = name;
  copy->pattern = std::move(pattern);
  std::string old = n->name;
  AddWord(k, std::move(copy));
  k.words.Remove(old, false);
}

void CmdListVariables(TKiruBase& k, THashNode* cmd) {
  Num raw = k.PopNumber();
  int level = 0;
  if (!k.soreImplicit) {
    if (!(raw > -2147483649.0L && raw < 2147483648.0L)) k.ArgError(cmd);
    level = static_cast<int>(raw);
  }
  std::string out;
  for (THashNode* n : k.words.ToArray()) {
    if (n->readOnly || n->number < level) continue;
    if (n->kind != kVariable && n->kind != kDictionary) continue;
    out += n->name;
    out += "\r\n";
  }
  k.SetSoreText(std::move(out));
}

// The label's pattern becomes its argument pattern; a second, read-only
// node under the folded name lets calls written with other okurigana find
// it. Defining the same function again updates that node.
void CmdDefineFunction(TKiruBase& k, THashNode*) {
  std::string pattern = k.Convert(k.PopEvaluated().s);
  THashNode* n = PopExistingNode(k);
  n->pattern = std::move(pattern);
  std::string folded = Fold(n->name);
  if (folded == n->name) return;
  THashNode* alias = k.words.FindExact(folded);
  if (alias && n->kind == kLabel && alias->kind == kLabel && alias->target.p == n->target.p) {
    alias->CopyAttributes(*n);
    return;
  }
  auto node = std::make_unique<THashNode>();
  node->CopyAttributes(*n);
  node->name = std::move(folded);
  node->readOnly = true;
  AddWord(k, std::move(node));
}

void CmdTakeArguments(TKiruBase& k, THashNode*) {
  std::string out;
  for (auto& a : k.funcArgs.Items()) {
    out += a;
    out += "\r\n";
  }
  k.funcArgs.Clear();
  k.SetSoreText(std::string(Trim(out)));
}

void CmdListKeys(TKiruBase& k, THashNode*) {
  std::string name = k.PopWritten();
  THashNode* n = k.words.FindExact(name);
  if (!n) k.Raise("オブジェクト\"%s\"は、作成されていません。"_sj, {name});
  std::string out;
  if (n->kind == kDictionary) {
    if (n->dict)
      for (THashNode* item : n->dict->ToArray()) out += item->name + "\r\n";
  } else {
    ForEachLine(n->Value(), [&](std::string_view line) {
      std::size_t eq = line.find('=');
      std::string_view key = Trim(line.substr(0, eq));
      if (key.empty() && eq == std::string_view::npos) return;
      out.append(key);
      out += "\r\n";
    });
  }
  k.SetSoreText(std::move(out));
}

void CmdStore(TKiruBase& k, THashNode*) {
  std::string name = k.PopWritten();
  THashNode* n = k.words.FindExact(name);
  if (!n) n = k.CreateVariable(name, std::string(), kTagEmpty);
  if (n != k.sore) n->Set(k.sore->Value(), k.sore->tag);
}

const TRow kWordRows[] = {
    {"数値として扱う"_sj, "?を"_sj, 194, CmdAsNumber},
    {"文字列として扱う"_sj, "?を"_sj, 195, CmdAsText},
    {"辞書として扱う"_sj, "?を"_sj, 213, CmdAsDictionary},
    {"単語コピー"_sj, "?から,?へ"_sj, 294, CmdCopyWord},
    {"名義変更"_sj, "?を,?に"_sj, 51, CmdRename},
    {"変数名列挙"_sj, "?以上の"_sj, 393, CmdListVariables},
    {"関数定義"_sj, "?を,?で"_sj, 399, CmdDefineFunction},
    {"引数取得"_sj, "", 400, CmdTakeArguments},
    {"ハッシュキー列挙"_sj, "?の"_sj, 211, CmdListKeys},
    {"辞書項目列挙"_sj, "?の"_sj, 212, CmdListKeys},
    {"入れる"_sj, "?に"_sj, 397, CmdStore},
};

}  // namespace

std::span<const TRow> WordLibrary() { return kWordRows; }

}  // namespace kiru
