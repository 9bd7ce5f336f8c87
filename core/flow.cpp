// Control flow: ending and waiting, jumps and calls, もし and the question
// form, 条件分岐 and case lines, the loops with 抜ける and 続ける, running a
// program text (きるねする), including a file (取り込む), and 言う.
#include "kiru_base.h"
#include "numeric_expr.h"
#include "sjtext.h"

namespace kiru {

// The runaway guard's flag is the executor's own.
class TFlow {
 public:
  // Sets the executor's private runaway_ flag through the friend declaration before raising, so
  // Runaway() still reports the stop after the error has unwound; Raise never returns.
  [[noreturn]] static void Runaway(TKiruBase& k) {
    k.runaway_ = true;
    k.Raise("実行が無限ループしている可能性があるので終了します。"_sj);
  }
};

namespace {

bool IsCondTerminator(const Cur& c) {
  // な and で start with 0x82, 違 with 0x88
  unsigned char b = static_cast<unsigned char>(c.ch());
  // Only one byte compare is made for most characters; なら also matches the start of ならば, so both
  // spellings end a condition.
  if (b != 0x82 && b != 0x88) return false;
  return c.startsWith("なら"_sj) || c.startsWith("違えば"_sj) || c.startsWith("でなければ"_sj);
}

// A condition of one segment needs no translation.
bool NeedsTranslation(std::string_view cond) {
  // A space, a comma or a 0xA4 byte splits the condition into segments, and a leading かつ or または or
  // a trailing が marks a connective form; anything else goes to the evaluator as written.
  for (char ch : cond)
    if (ch == ' ' || ch == ',' || ch == '\xA4') return true;
  return StartsWith(cond, "かつ"_sj) || StartsWith(cond, "または"_sj) || EndsWithChars(cond, "が"_sj);
}

// The conditional types are the records that 抜ける and 続ける pass over while looking for their frame;
// IsLoop decides whether 抜ける resumes after the block or at the record's start.
bool IsConditional(std::uint8_t t) { return t == kThenBlock || t == kElseBlock || t == kCaseBlock; }
bool IsLoop(std::uint8_t t) { return t == kCountedLoop || t == kRepeatLoop || t == kIterLoop || t == kCondLoop; }

const std::string& Undefined() {
  // One shared string used as a marker: once a case line matches, CaseLine stores it in
  // caseSubject, so the later lines of the same 条件分岐 do nothing.
  static const std::string s("\\~未定義"_sj);
  return s;
}

// "A が , 5以上" and the like, turned into an expression.
std::string TranslateCondition(TKiruBase& k, std::string_view cond) {
  // The first pass splits the text into segments. Quoted literals and parenthesised groups are
  // read whole, so separators inside them do not split, and a failure in reading them is raised
  // again with a prefix.
  std::vector<std::string> segs;
  Cur c = CurOf(cond);
  while (!c.atEnd()) {
    while (!c.atEnd() && (*c.p == ' ' || *c.p == ',' || *c.p == '\xA4')) ++c.p;
    if (c.atEnd()) break;
    const char* s = c.p;
    while (!c.atEnd() && *c.p != ' ' && *c.p != ',' && *c.p != '\xA4') {
      char ch = *c.p;
      if (ch == '"' || ch == '`') {
        try {
          k.ReadLiteral(c);
        } catch (const std::exception& e) {
          k.Raise(std::string("条件分岐で文字列の取得に失敗。"_sj) + e.what());
        }
        continue;
      }
      if (ch == '(') {
        try {
          k.ReadGroup(c);
        } catch (const std::exception& e) {
          k.Raise(std::string("条件分岐で括弧の取得に失敗。"_sj) + e.what());
        }
        continue;
      }
      // Steps a whole character, so the second byte of a two-byte character is never tested as a
      // separator.
      c.p += CharLen(c.p, c.e);
    }
    segs.emplace_back(s, c.p);
  }
  std::string out;
  // The second pass joins segments with no space between them. For "A が , 5以上" the segments are A,
  // が and 5以上: A is copied, が takes the next segment, and 5以上 gives ">=5", so the result is
  // "A>=5". A が with nothing after it is copied unchanged.
  for (std::size_t i = 0; i < segs.size(); ++i) {
    std::string_view s = segs[i];
    if (StartsWith(s, "かつ"_sj)) {
      out += " && ";
      out += s.substr("かつ"_sj.size());
    } else if (StartsWith(s, "または"_sj)) {
      out += " || ";
      out += s.substr("または"_sj.size());
    } else if (EndsWithChars(s, "が"_sj) && i + 1 < segs.size()) {
      out += s.substr(0, s.size() - "が"_sj.size());
      std::string_view y = segs[++i];
      if (EndsWithChars(y, "以上"_sj)) {
        out += ">=";
        out += y.substr(0, y.size() - "以上"_sj.size());
      } else if (EndsWithChars(y, "以下"_sj)) {
        out += "<=";
        out += y.substr(0, y.size() - "以下"_sj.size());
      } else if (EndsWithChars(y, "と等しい"_sj)) {
        out += "=";
        out += y.substr(0, y.size() - "と等しい"_sj.size());
      } else {
        out += "=";
        out += y;
      }
    } else {
      out += s;
    }
  }
  return out;
}

// start and block both point at the block's first character, and after is where execution goes on
// once the block is left. The path tag lets 抜ける, 続ける and 戻る restore scriptPath.
TRunControl BlockRecord(TKiruBase& k, Cur block, Cur after, std::uint8_t type) {
  TRunControl r;
  r.start = block;
  r.block = block;
  r.after = after;
  r.type = type;
  r.scriptPath = k.PathTag();
  return r;
}

// ------------------------------------------------------------- commands

void CmdEnd(TKiruBase& k, THashNode*) {
  // Drops the current level's records and empties pos, so Running() is false. The host may still
  // refuse the close through QueryClose.
  k.rc.ClearLevel();
  k.pos = Cur();
  k.host.CloseMainWindow();
}

void CmdWait(TKiruBase& k, THashNode*) {
  // Stops the run in the same way as おわり, but leaves the main window open.
  k.rc.ClearLevel();
  k.pos = Cur();
}

// The label name is taken as written, not evaluated.
void CmdJump(TKiruBase& k, THashNode*) { k.Jump(k.PopWritten()); }

void CmdCall(TKiruBase& k, THashNode* cmd) {
  THashNode* n = k.PopNode(false);
  // Only a label node is accepted; any other word is the command's argument error.
  if (n->kind != kLabel) k.ArgError(cmd);
  k.CallLabel(n);
}

void CmdReturn(TKiruBase& k, THashNode*) { k.Return(); }

// How many records stay when the then-, else- and case blocks above the
// innermost loop, call or event frame are left; 0 when there is none.
std::size_t DepthOfInnermostFrame(TKiruBase& k) {
  // Walks down from the top. For records [loop, then, else] it skips i=2 and i=1 and returns 1 at
  // the loop, so one record stays.
  for (std::size_t i = k.rc.Depth(); i-- > 0;)
    if (!IsConditional(k.rc.At(i).type)) return i + 1;
  return 0;
}

// Leaves every conditional block around it and then the innermost loop (or
// returns from the call); without a loop or call around it, nothing changes.
void CmdLeave(TKiruBase& k, THashNode*) {
  std::size_t depth = DepthOfInnermostFrame(k);
  // At the top level, or with only conditional records, 抜ける does nothing.
  if (depth == 0) return;
  while (k.rc.Depth() > depth) k.rc.DropTop();
  TRunControl r;
  k.rc.Pop(r);
  // A loop resumes past its block. A call or event frame resumes at its start with its script
  // path, as Return does.
  if (IsLoop(r.type)) {
    k.pos = r.after;
  } else {
    k.pos = r.start;
    k.scriptPath = *r.scriptPath;
  }
}

// Without a loop or call around it, 続ける ends the run as at the top level.
void CmdContinue(TKiruBase& k, THashNode*) {
  std::size_t depth = DepthOfInnermostFrame(k);
  if (depth == 0) {
    k.rc.ClearLevel();
    k.pos = Cur();
    return;
  }
  while (k.rc.Depth() > depth) k.rc.DropTop();
  k.scriptPath = *k.rc.Top()->scriptPath;
  k.CheckRunControl();
}

// もし reads its condition and its branch from the text; at a position of
// the program text it has read before, it takes both from what it learned
// there, as long as evaluating the condition left the position alone.
void CmdIf(TKiruBase& k, THashNode*) {
  // c aliases the execution position, so reading the condition moves pos. Evaluating the condition
  // may also move pos, which the checks below detect.
  Cur& c = k.pos;
  k.SkipSeparators(c);
  const Cur at = c;
  if (const IfShape* s = k.IfShapeAt(at)) {
    c.p = s->condEnd;
    std::string_view cond = s->translated ? std::string_view(s->expression)
                                          : std::string_view(at.p, static_cast<std::size_t>(s->condEnd - at.p));
    // Only exactly 1 counts as true. For example, 2 or -1 gives 0 and takes the else branch.
    k.condResult = ToInt64(k.EvaluateCondition(CurOf(cond))) == 1 ? 1 : 0;
    if (k.pos.p == s->condEnd && k.pos.e == at.e) {
      k.pos = s->branch.after;
      // The learned branch skips text it does not read again, so the line number is restored from
      // what was learned.
      if (s->branch.passedBreak) k.lineNo = s->branch.lineAfter;
      k.RunBranch(s->branch);
      return;
    }
    // Evaluation moved pos, so the branch is read again from where it now stands.
    k.Branch(k.pos, true);
    return;
  }
  // Counts the line breaks passed, so a condition that spans a break is not remembered.
  std::uint64_t breaks = k.breaksPassed;
  while (true) {
    // Text that ends before なら or 違えば raises. A line break is allowed only when the terminator
    // opens the next line, and literals are passed whole so a terminator inside quotes does not
    // count.
    if (c.atEnd()) k.Raise("条件分岐の終端文字を認識できませんでした。"_sj);
    if (IsCondTerminator(c)) break;
    char ch = *c.p;
    if (ch == '\r' || ch == '\n') {
      k.PassLineBreak(c);
      k.SkipSeparators(c);
      if (!IsCondTerminator(c)) k.Raise("条件分岐の終端文字を認識できませんでした。"_sj);
      break;
    }
    if (ch == '"' || ch == '`') {
      k.ReadLiteral(c);
      continue;
    }
    c.p += CharLen(c.p, c.e);
  }
  IfShape shape;
  shape.condEnd = c.p;
  // The cached path is taken only when the evaluation leaves pos at condEnd. That is checked
  // before ReadBranch continues from k.pos.
  bool learnable = k.breaksPassed == breaks;
  std::string_view cond(at.p, static_cast<std::size_t>(c.p - at.p));
  if (NeedsTranslation(cond)) {
    shape.translated = true;
    shape.expression = TranslateCondition(k, cond);
    cond = shape.expression;
  }
  k.condResult = ToInt64(k.EvaluateCondition(CurOf(cond))) == 1 ? 1 : 0;
  learnable = learnable && k.pos.p == shape.condEnd && k.pos.e == at.e;
  k.ReadBranch(k.pos, true, shape.branch);
  k.RunBranch(shape.branch);
  // The shape is stored after RunBranch has pushed its record. The key is the condition's start,
  // with its end pointer kept beside it.
  if (learnable) k.RememberIfShape(at, std::move(shape));
}

void CmdNothing(TKiruBase&, THashNode*) {}

// なら reached as a statement of its own raises, while the ならば, 違えば and でなければ rows do nothing.
void CmdNara(TKiruBase& k, THashNode*) { k.Raise("条件文は、「もし～ならば」と対で使わなければなりません。"_sj); }

// The subject is kept as text for the following case lines, which compare against it.
void CmdCase(TKiruBase& k, THashNode*) { k.caseSubject = k.PopEvaluated().s; }

void CmdFor(TKiruBase& k, THashNode* cmd) {
  Num endN, startN;
  // Arguments pop in reverse, end first and then start. Both must be strict decimals; the counter
  // name comes off last.
  if (!ReadStrictDecimal(k.PopEvaluated().s, endN) || !ReadStrictDecimal(k.PopEvaluated().s, startN))
    k.Raise("\"%s\"には、数値を指定してください。"_sj, {cmd->name});
  long long last = ToInt64(endN), first = ToInt64(startN);
  std::string name = k.PopWritten();
  THashNode* v = k.words.FindExact(name);
  // A missing counter is created with tag E, and an existing word that is not a variable raises.
  if (!v) {
    auto n = MakeVariable(name, false, 0, std::string());
    n->tag = kTagE;
    v = k.words.Add(std::move(n));
  } else if (v->kind != kVariable) {
    k.Raise("\"%s\"の実行回数カウンターには、変数を指定してください。"_sj, {cmd->name});
  }
  k.SkipSeparators(k.pos);
  // The block is read before the range check, so pos passes it even when no round runs, as with 5
  // から 1 まで.
  Cur block = k.ReadBlock(k.pos);
  if (last < first) return;
  // Here last >= first, so checking first's lower bound and last's upper bound keeps both within
  // int.
  if (first < -2147483647 || last > 2147483647) k.Raise("\"%s\"には、数値を指定してください。"_sj, {cmd->name});
  v->SetNumber(static_cast<Num>(first));
  TRunControl r = BlockRecord(k, block, k.pos, kCountedLoop);
  r.counter = static_cast<int>(first);
  r.limit = static_cast<int>(last);
  r.counterVar = name;
  k.RunBlock(std::move(r));
}

void CmdIterate(TKiruBase& k, THashNode*) {
  std::string word = k.PopWritten();
  std::string list;
  // The list comes from a dictionary's keys, a variable's raw value, or else the evaluated word.
  if (THashNode* n = k.words.FindExact(word)) {
    if (n->kind == kDictionary)
      list = n->dict ? n->dict->Keys() : std::string();
    else if (n->kind == kVariable)
      list = n->Value();
    else
      list = k.EvaluateWord(word).s;
  } else {
    list = k.EvaluateWord(word).s;
  }
  Cur block = k.ReadBlock(k.pos);
  auto lines = std::make_shared<std::vector<std::string>>();
  ForEachLine(list, [&](std::string_view l) { lines->emplace_back(l); });
  // An empty list runs no round, but the block has already been passed.
  if (lines->empty()) return;
  TRunControl r = BlockRecord(k, block, k.pos, kIterLoop);
  r.counter = 1;
  // Each line is one round. それ gets the first line and 回数 gets 1 now; the shared line list travels
  // in the record for later rounds.
  r.limit = static_cast<int>(lines->size() > 0x7FFFFFFF ? 0x7FFFFFFF : lines->size());
  k.sore->Set((*lines)[0], kTagS);
  k.lastTag = kTagS;
  k.kaisu->SetNumber(1);
  r.lines = std::move(lines);
  k.RunBlock(std::move(r));
}

void CmdLoop(TKiruBase& k, THashNode*) {
  std::string cond = k.Convert(k.PopWritten());
  Cur block = k.ReadBlock(k.pos);
  // The condition stays text and is stored in the record to be evaluated again. An empty or ``
  // condition, or one evaluating to 0, runs nothing, and a back-quoted condition is unwrapped
  // first.
  if (cond.empty() || cond == "``") return;
  if (cond.size() >= 2 && cond.front() == '`' && cond.back() == '`') cond = k.StringLiteralValue(cond);
  Cur cc = CurOf(cond);
  Val r = k.EvaluateExpression(cc);
  if (ToInt64(r.Number()) == 0) return;
  k.kaisu->SetNumber(1);
  TRunControl rec = BlockRecord(k, block, k.pos, kCondLoop);
  rec.counter = 1;
  rec.limit = -1;
  rec.condition = std::move(cond);
  k.RunBlock(std::move(rec));
}

std::unique_ptr<std::string> GuardedText(std::string text) {
  // A NUL byte is put before the text and WholeText starts after it, so the byte before the first
  // character is always inside the string. The reserve avoids a second allocation.
  auto s = std::make_unique<std::string>();
  s->reserve(text.size() + 1);
  s->push_back('\0');
  s->append(text);
  return s;
}

Cur WholeText(const std::string& guarded) { return {guarded.data() + 1, guarded.data() + guarded.size()}; }

// Restores the script path, the line number and the execution position
// when a command that ran another text ends, also when it failed first.
struct RunTextScope {
  // The default initialisers copy the state when RunTextScope{k} is built; k is declared first, so
  // it is bound before they read it.
  TKiruBase& k;
  std::string path = k.scriptPath;
  Cur pos = k.pos;
  int line = k.lineNo;
  ~RunTextScope() {
    k.scriptPath = std::move(path);
    k.lineNo = line;
    k.pos = pos;
  }
};

// Every きるねする inside another lengthens the script name, so a text that
// runs itself would use memory in the square of its depth long before the
// stack guard stopped it; its depth is bounded on its own.
constexpr int kMaxKiruneNesting = 1000;
// One count for the whole process, shared by every interpreter in it.
int kiruneNesting = 0;

struct KiruneLevel {
  explicit KiruneLevel(TKiruBase& k) {
    // The check comes before the increment, and a throwing constructor runs no destructor, so the
    // count stays balanced.
    if (kiruneNesting >= kMaxKiruneNesting) TFlow::Runaway(k);
    ++kiruneNesting;
  }
  ~KiruneLevel() { --kiruneNesting; }
  KiruneLevel(const KiruneLevel&) = delete;
  KiruneLevel& operator=(const KiruneLevel&) = delete;
};

void CmdKirune(TKiruBase& k, THashNode*) {
  std::string text = k.PopEvaluated().s;
  // Built before the scope, so it is destroyed after it: the state is restored first and then the
  // nesting count drops.
  KiruneLevel level(k);
  RunTextScope scope{k};
  k.scriptPath += "の"_sj;
  k.scriptPath += std::to_string(k.LineForMessage());
  k.scriptPath += "行目のきるね"_sj;
  k.lineNo = 0;
  k.Normalise(text);
  auto guarded = GuardedText(std::move(text));
  k.RunNested(WholeText(*guarded));
  // the text is freed now: a later エラーから復帰 must not return into it
  const std::string& t = *guarded;
  if (k.errorReturn.p >= t.data() && k.errorReturn.p <= t.data() + t.size()) k.errorReturn = Cur();
}

// The included text is kept before its labels are defined: they point into
// it for the rest of the run, even when a later label of it fails. A file
// packed into the program's executable is taken from its temporary copy.
void CmdInclude(TKiruBase& k, THashNode*) {
  std::string name = k.PopEvaluated().s;
  // A packed file is looked up by the trimmed name first; otherwise the name is resolved beside
  // the script.
  std::string path = k.platform.ExtractPackedFile(Trim(name));
  if (path.empty()) path = Trim(k.platform.ResolveFilePath(name, k.scriptFolder));
  std::string text;
  if (!k.LoadTextFile(path, text)) k.Raise("ファイル\"%s\"が、ありません。"_sj, {path});
  RunTextScope scope{k};
  k.scriptPath = path;
  k.lineNo = 0;
  k.Normalise(text);
  // The text lives in sources until the interpreter ends. substr(1) skips the NUL, so DefineLabels
  // sees the same bytes that WholeText runs.
  k.sources.push_back(GuardedText(std::move(text)));
  const std::string& kept = *k.sources.back();
  k.DefineLabels(std::string_view(kept).substr(1), path);
  k.RunNested(WholeText(kept));
}

// Cuts, expands tabs and normalises line breaks as the message dialog
// shows a text.
std::string PrepareMessage(TKiruBase& k, std::string msg) {
  // The text is cut at a character boundary to at most 4095 bytes and then marked with "...". If a
  // two-byte character starts at byte 4094, the cut stays at 4094.
  if (msg.size() > 4095) {
    std::size_t cut = 0;
    while (cut < msg.size()) {
      std::size_t n = CharLen(msg.data() + cut, msg.data() + msg.size());
      if (cut + n > 4095) break;
      cut += n;
    }
    msg.resize(cut);
    msg += "...";
  }
  int tab = 8;
  // タブ文字の個数 is read on each call, and 0 or a negative value counts as 1.
  if (THashNode* t = k.words.FindExact("タブ文字の個数"_sj)) tab = ToInt(t->Number());
  if (tab <= 0) tab = 1;
  std::string out;
  out.reserve(msg.size());
  int col = 0;
  const char* p = msg.data();
  const char* e = p + msg.size();
  while (p < e) {
    char ch = *p;
    if (ch == '\r' || ch == '\n') {
      ++p;
      // CR LF and LF CR each become one break, while CR CR gives two.
      if (p < e && (*p == '\r' || *p == '\n') && *p != ch) ++p;
      out += "\r\n";
      col = 0;
      continue;
    }
    if (ch == '\t') {
      // Columns count bytes. For example, with tab 8 at column 3, five spaces are added.
      int spaces = tab - col % tab;
      out.append(static_cast<std::size_t>(spaces), ' ');
      col += spaces;
      ++p;
      continue;
    }
    std::size_t n = CharLen(p, e);
    out.append(p, n);
    col += static_cast<int>(n);
    p += n;
  }
  return out;
}

void CmdSay(TKiruBase& k, THashNode*) {
  std::string msg = PrepareMessage(k, k.PopEvaluated().s);
  k.host.ShowMessage(msg);
}

// そして's row names this initialiser, which sets nothing.
void InitSoshite(TKiruBase&, THashNode*) {}

// Rows with kWritable or kReadOnly are system variables; 回数 starts as "0" and is read-only.
const TRow kFlowRows[] = {
    {"おわり"_sj, "", 2, CmdEnd},
    {"終わり"_sj, "", 2, CmdEnd},
    {"おわる"_sj, "", 2, CmdEnd},
    {"飛ぶ"_sj, "?へ"_sj, 5, CmdJump},
    {"呼ぶ"_sj, "?を"_sj, 6, CmdCall},
    {"戻る"_sj, "", 3, CmdReturn},
    {"待機"_sj, "", 13, CmdWait},
    {"抜ける"_sj, "", 215, CmdLeave},
    {"続ける"_sj, "", 398, CmdContinue},
    {"きるねする"_sj, "?を"_sj, 74, CmdKirune},
    {"取り込む"_sj, "?を"_sj, 55, CmdInclude},
    {"言う"_sj, "?と"_sj, 12, CmdSay},
    {"もし"_sj, "", 102, CmdIf},
    {"ならば"_sj, "", 19, CmdNothing},
    {"なら"_sj, "", 200, CmdNara},
    {"違えば"_sj, "", 20, CmdNothing},
    {"でなければ"_sj, "", 20, CmdNothing},
    {"条件分岐"_sj, "?で"_sj, 369, CmdCase},
    {"繰り返す"_sj, "?を,?から,?まで"_sj, 56, CmdFor},
    {"反復"_sj, "?を"_sj, 71, CmdIterate},
    {"ループ"_sj, "?で"_sj, 414, CmdLoop},
    {"そして"_sj, "", kWritable, InitSoshite,
     "日本語らしい表記をするための接続詞。一度文を区切り,構文チェックをする。"_sj},
    {"回数"_sj, "0", kReadOnly, nullptr, "回、反復、命令において、繰り返した回数をカウントしている変数e"_sj},
};

}  // namespace

std::span<const TRow> FlowLibrary() { return kFlowRows; }

// ------------------------------------------------- statement-level forms

void TKiruBase::RunBlock(TRunControl r) {
  // The block is copied before r is moved into the stack.
  Cur block = r.block;
  rc.Push(std::move(r));
  pos = block;
}

void TKiruBase::Branch(Cur& c, bool thenKeyword) {
  BranchShape shape;
  ReadBranch(c, thenKeyword, shape);
  RunBranch(shape);
}

void TKiruBase::ReadBranch(Cur& c, bool thenKeyword, BranchShape& s) {
  std::uint64_t breaks = breaksPassed;
  SkipSeparators(c);
  // the words of a branch may be indented on their lines
  if (PassLineBreakIfAny(c)) SkipSeparators(c);
  // Without thenKeyword, the block is taken as the then-block directly; otherwise ならば or なら must
  // come first.
  if (!thenKeyword) {
    s.thenBlock = ReadBlock(c);
    s.hasThen = true;
  } else if (c.startsWith("なら"_sj)) {
    c.p += c.startsWith("ならば"_sj) ? "ならば"_sj.size() : "なら"_sj.size();
    SkipSeparators(c);
    s.thenBlock = ReadBlock(c);
    s.hasThen = true;
  }
  if (s.hasThen) {
    SkipSeparators(c);
    // After a then-block, an optional ';' and any line breaks are passed, so 違えば may open a later
    // line.
    if (c.ch() == ';' && !c.atEnd()) ++c.p;
    SkipSeparators(c);
    while (!c.atEnd() && (*c.p == '\r' || *c.p == '\n')) {
      PassLineBreak(c);
      SkipSeparators(c);
    }
  }
  bool elseWord = c.startsWith("違えば"_sj) || c.startsWith("でなければ"_sj);
  if (elseWord) {
    c.p += c.startsWith("違えば"_sj) ? "違えば"_sj.size() : "でなければ"_sj.size();
    SkipSeparators(c);
    // A もし right after 違えば must be put in parentheses.
    if (c.startsWith("もし"_sj)) Raise("もしを多重構造にするときは、()で範囲を括ってください。"_sj);
    s.elseBlock = ReadBlock(c);
    s.hasElse = true;
  }
  s.after = c;
  // passedBreak and lineAfter let the cached path restore lineNo.
  s.passedBreak = breaksPassed != breaks;
  s.lineAfter = lineNo;
}

void TKiruBase::RunBranch(const BranchShape& s) {
  int result = condResult;
  // The result is used once. With -1, neither block runs.
  condResult = -1;
  if (result == 1 && s.hasThen) RunBlock(BlockRecord(*this, s.thenBlock, s.after, kThenBlock));
  if (result == 0 && s.hasElse) RunBlock(BlockRecord(*this, s.elseBlock, s.after, kElseBlock));
}

const IfShape* TKiruBase::IfShapeAt(const Cur& c) {
  if (!positionCache_) return nullptr;
  auto it = positionCache_->ifs.find(c.p);
  // A match also needs the same end pointer, so a cursor at the same address over a different span
  // misses.
  return it != positionCache_->ifs.end() && it->second.end == c.e ? &it->second : nullptr;
}

void TKiruBase::RememberIfShape(const Cur& c, IfShape shape) {
  // Positions outside the program text are not remembered.
  if (!InProgramText(c.p)) return;
  if (!positionCache_) positionCache_ = std::make_unique<PositionCache>();
  shape.end = c.e;
  positionCache_->ifs[c.p] = std::move(shape);
}

void TKiruBase::StartRepeat(Cur& c, int count) {
  // The block is always passed, even for a count of 0 or less.
  Cur block = ReadBlock(c);
  if (count <= 0) return;
  kaisu->SetNumber(1);
  TRunControl r = BlockRecord(*this, block, c, kRepeatLoop);
  r.counter = 1;
  r.limit = count;
  RunBlock(std::move(r));
}

void TKiruBase::CaseLine(Cur& c, std::string_view x) {
  std::string xs(x);
  Cur block = ReadBlock(c);
  // After a match, the remaining lines only pass their blocks, so その他 matches only when no earlier
  // line did. For example, subject "5" with "3以上" gives 5 >= 3, a match; a plain line compares the
  // text.
  if (caseSubject == Undefined()) return;
  bool match;
  if (xs == "その他"_sj) {
    match = true;
  } else if (EndsWithChars(xs, "以上"_sj)) {
    match = ReadNumber(caseSubject) >= EvaluateWord(xs.substr(0, xs.size() - "以上"_sj.size())).Number();
  } else if (EndsWithChars(xs, "以下"_sj)) {
    match = ReadNumber(caseSubject) <= EvaluateWord(xs.substr(0, xs.size() - "以下"_sj.size())).Number();
  } else {
    match = caseSubject == EvaluateWord(xs).s;
  }
  if (!match) return;
  caseSubject = Undefined();
  RunBlock(BlockRecord(*this, block, c, kCaseBlock));
}

void TKiruBase::Jump(std::string_view name) {
  // A global label also sets the script path from its tag.
  auto plain = [&] {
    THashNode* n = words.FindExact(name);
    if (!n || n->kind != kLabel) Raise("未定義のラベル\"%s\"に、ジャンプしようとしました。"_sj, {name});
    pos = n->target;
    scriptPath = *n->tag;
  };
  if (rc.Depth() == 0) {
    plain();
    return;
  }
  // Inside blocks, the text "*name" followed by CR is looked for in each record's remaining text,
  // innermost first. A hit keeps that record and jumps within it.
  std::string search = "*";
  search += name;
  search += '\r';
  TRunControl r;
  while (rc.Pop(r)) {
    // A record without a block stops the search and goes to the global label.
    if (r.block.none()) {
      rc.Push(std::move(r));
      plain();
      return;
    }
    std::string_view text(r.block.p, r.block.left());
    std::size_t at = text.find(search);
    if (at != std::string_view::npos) {
      Cur to{r.block.p + at, r.block.e};
      rc.Push(std::move(r));
      pos = to;
      return;
    }
  }
  plain();
}

void TKiruBase::Return() {
  // At the top level, 戻る only ends the run.
  if (rc.Depth() == 0) {
    pos = Cur();
    return;
  }
  TRunControl r;
  // Records are popped until a call or event frame is found. If there is none, the stack is left
  // empty and the error raised.
  while (rc.Pop(r)) {
    if (r.type == kCallFrame || r.type == kEventFrame) {
      pos = r.start;
      scriptPath = *r.scriptPath;
      return;
    }
  }
  Raise("「戻る」べき場所がありません。"_sj);
}

}  // namespace kiru
