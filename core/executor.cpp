// The executor: preparing and starting a run, the run loop with its two
// runaway guards, the run-control stack's block ends, dispatch by command
// number, label calls, nested runs and event entry.
#include <algorithm>
#include <chrono>

#include "kiru_base.h"
#include "numeric_expr.h"
#include "sjtext.h"

namespace kiru {

CommandFn CommandFunction(int number);

namespace {
// Counts how deeply a function is entered while it runs.
struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};
}  // namespace

TKiruBase::TKiruBase(IHost& h, IPlatform& p) : host(h), platform(p) {
  platform.base = this;
  SetErrorLog(&errorLog);
  caseSubject = std::string("\\~未定義"_sj);
  randomSeed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  MarkStackBase();
  words.SetDeferFree(true);
  words.SetKeepAlive(
      [](const THashNode* n, void* ctx) {
        auto* k = static_cast<TKiruBase*>(ctx);
        return n == k->sore || n == k->so || n == k->kaisu || n == k->soshite || n == k->errorMessage ||
               n == k->cannotExit || n == k->eventObject || n == k->tabCount;
      },
      this);
}

TKiruBase::~TKiruBase() {
  ReleasePackedFiles();
  if (ErrorLog() == &errorLog) SetErrorLog(nullptr);
}

bool TKiruBase::InProgramText(const char* p) const {
  for (const auto& s : sources)
    if (p >= s->data() && p < s->data() + s->size()) return true;
  return false;
}

std::uintptr_t StackPosition() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

void TKiruBase::MarkStackBase() { stackBase_ = StackPosition(); }

std::size_t TKiruBase::CallReserve() const { return std::min<std::size_t>(256 * 1024, stackBudget / 4); }

void TKiruBase::CheckStack(std::size_t reserve) {
  std::uintptr_t here = StackPosition();
  std::size_t used = stackBase_ > here ? static_cast<std::size_t>(stackBase_ - here) : 0;
  if (used + reserve > stackBudget) {
    runaway_ = true;
    Raise("実行が無限ループしている可能性があるので終了します。"_sj);
  }
}

// ------------------------------------------------------------ start and prepare

void TKiruBase::StartRun() {
  if (!firstRun) return;
  firstRun = false;
  host.ProcessEvents();
  if (scriptPath.empty()) {
    host.CloseMainWindow();
    return;
  }
  try {
    PrepareRun();
    pos = Cur{sources[0]->data() + 1, sources[0]->data() + sources[0]->size()};
  } catch (const std::exception&) {
    host.ShowErrorDialog(errorLog, debugMode);
    exitCode = 1;
    stopRequested = true;
    host.CloseMainWindow();
    return;
  }
  try {
    RunLoop();
  } catch (const std::exception& e) {
    if (errorLog.empty()) host.ShowPlainMessage(MakeErrorMessage("システムエラー:"_sj) + e.what());
  }
}

namespace {
// A runnable text: a guard byte, so the character before any position is
// inside the string.
std::unique_ptr<std::string> Runnable(std::string text) {
  auto s = std::make_unique<std::string>();
  s->reserve(text.size() + 1);
  s->push_back('\0');
  s->append(text);
  return s;
}
}  // namespace

void TKiruBase::PrepareRun() {
  errorLog.clear();
  pos = Cur();
  lineNo = 0;
  textX = textY = 10;
  sore = so = kaisu = soshite = errorMessage = cannotExit = eventObject = tabCount = nullptr;
  words.Clear();
  condResult = -1;
  RegisterAll();
  std::string text = sourceText;
  Normalise(text);
  sources.clear();
  positionCache_.reset();
  sources.push_back(Runnable(std::move(text)));
  const std::string& src = *sources[0];
  DefineLabels(std::string_view(src).substr(1), scriptPath);
  if (sourceText.find("母艦浮上"_sj) == std::string::npos) host.ShowMainWindow();
}

// ------------------------------------------------------------------ run loop

namespace {
// Where a Step began, with the innermost record's place in its loop: a
// loop that starts its next round, or 続ける, brings the position back to
// where an earlier Step began without that being a lack of progress.
struct StepMark {
  const char* p = nullptr;
  std::size_t depth = 0;
  int counter = 0;
  bool operator==(const StepMark&) const = default;
};

StepMark MarkOf(TKiruBase& k) {
  const TRunControl* top = k.rc.Top();
  return {k.pos.p, k.rc.Depth(), top ? top->counter : 0};
}
}  // namespace

namespace {
// Hands a failure to the run-time error handler; an invalid floating-point
// operation is reported as the program's invalid operation.
void HandleFailure(TKiruBase& k, const std::exception& e) {
  if (dynamic_cast<const EInvalidOp*>(&e)) {
    EKiru invalid(k.MakeErrorMessage("プログラムで不正な操作がありました。"_sj));
    k.HandleRunError(invalid, true);
    return;
  }
  k.HandleRunError(e, dynamic_cast<const EKiru*>(&e) != nullptr);
}
}  // namespace

void TKiruBase::RunLoop() {
  CheckStack();
  DepthGuard depth(runDepth_);
  StepMark prevStep;
  while (true) {
    // Between two statements of the outermost run nothing holds a word,
    // so words removed meanwhile can be freed.
    if (runDepth_ == 1 && dispatchDepth_ == 0 && words.HasRemoved()) words.FreeRemoved();
    if (pos.none()) return;
    if (pos.atEnd()) {
      while (!pos.none() && pos.atEnd()) {
        if (rc.Depth() == 0) return;
        try {
          CheckRunControl();
        } catch (const std::exception& e) {
          HandleFailure(*this, e);
          if (stopRequested) return;
        }
      }
      continue;
    }
    const char* stepAt = pos.p;
    try {
      if (rc.Depth() > 0xFFFF) {
        runaway_ = true;
        Raise("実行が無限ループしている可能性があるので終了します。"_sj);
      }
      if (stopRequested) return;
      StepMark mark = MarkOf(*this);
      if (mark == prevStep) Raise("特定できないシステムエラーです(ToT)"_sj);
      prevStep = mark;
      if (stepLimit && ++steps > stepLimit) {
        stopRequested = true;
        pos = Cur();
        return;
      }
      Step(pos);
    } catch (const std::exception& e) {
      HandleFailure(*this, e);
      if (stopRequested) return;
      // A failure that left the position where the step began would fail
      // again at once: step over one character.
      if (!pos.none() && pos.p == stepAt && !pos.atEnd()) pos.p += CharLen(pos.p, pos.e);
      prevStep = StepMark();
    }
  }
}

// A nested run starts with an empty value stack: the words of the
// statement that started it (say, the other arguments of a command whose
// argument is a label's value) are not its business, and would otherwise be
// executed at the first line break it passes. They, the position and the
// statement's line come back when the nested run ends.
void TKiruBase::RunNested(Cur at) {
  CheckStack(CallReserve());
  struct Saved {
    TKiruBase& k;
    Cur pos = k.pos;
    std::vector<std::string> words = std::move(k.stack.Items());
    const char* stmtAtBreak = k.stmtAtBreak_;
    int stmtLine = k.stmtLine_;
    bool soreImplicit = k.soreImplicit;
    ~Saved() {
      k.rc.RestoreLevel();
      k.pos = pos;
      k.stack.Items() = std::move(words);
      k.stmtAtBreak_ = stmtAtBreak;
      k.stmtLine_ = stmtLine;
      k.soreImplicit = soreImplicit;
    }
  } saved{*this};
  stack.Clear();
  pos = at;
  rc.SaveLevel();
  RunLoop();
}

void TKiruBase::RunHandler(Cur handler, std::uint8_t type) {
  TRunControl r;
  r.start = pos;
  r.after = handler;
  r.type = type;
  r.scriptPath = PathTag();
  if (Running()) {
    rc.Push(std::move(r));
    pos = handler;
    return;
  }
  rc.Push(std::move(r));
  pos = handler;
  RunLoop();
}

// ------------------------------------------------------------ block ends

void TKiruBase::CheckRunControl() {
  TRunControl* top = rc.Top();
  if (!top) return;
  // Drops the top record and continues after its block.
  auto leave = [this] {
    Cur after = rc.Top()->after;
    rc.DropTop();
    pos = after;
  };
  try {
    switch (top->type) {
      case kThenBlock:
      case kElseBlock:
      case kCaseBlock: leave(); return;
      case kCountedLoop:
      case kRepeatLoop: {
        if (top->counter >= top->limit) return leave();
        ++top->counter;
        if (top->type == kCountedLoop) {
          // the counter's node is looked up again only when words were
          // removed since the last round
          THashNode* v = top->counterGeneration == words.Generation() ? top->counterNode : nullptr;
          if (!v) v = words.FindExact(top->counterVar);
          if (!v) v = CreateVariable(top->counterVar, std::string(), kTagE);
          top->counterNode = v;
          top->counterGeneration = words.Generation();
          v->SetNumber(top->counter);
        } else {
          kaisu->SetNumber(top->counter);
        }
        pos = top->block;
        return;
      }
      case kCallFrame:
      case kEventFrame: {
        Cur back = top->start;
        scriptPath = *top->scriptPath;
        rc.DropTop();
        pos = back;
        return;
      }
      case kIterLoop:
        if (top->counter >= top->limit) return leave();
        ++top->counter;
        sore->Set((*top->lines)[static_cast<std::size_t>(top->counter - 1)], kTagS);
        lastTag = kTagS;
        kaisu->SetNumber(top->counter);
        pos = top->block;
        return;
      case kCondLoop: {
        std::string cond = top->condition;
        Cur cc = CurOf(cond);
        Val r;
        try {
          r = EvaluateExpression(cc);
        } catch (...) {
          // a condition that fails ends its loop; kept, it would fail again
          // at once, for ever when errors are ignored
          leave();
          throw;
        }
        if (ToInt64(r.Number()) == 0) return leave();
        top = rc.Top();
        ++top->counter;
        kaisu->SetNumber(top->counter);
        pos = top->block;
        return;
      }
      default: leave(); Raise("特定できないシステムエラーです(ToT)\"CheckRunControl\"で未定義の構文があります。"_sj);
    }
  } catch (const std::exception& e) {
    std::string msg = MakeErrorMessage("実行制御でエラー。"_sj);
    msg += e.what();
    msg += ".制御スタック："_sj;
    msg += std::to_string(rc.Depth());
    throw EKiru(msg);
  }
}

// ----------------------------------------------------------------- dispatch

void TKiruBase::Dispatch(THashNode* command) {
  Bind(command);
  CommandFn fn = CommandFunction(command->number);
  if (!fn) Raise("\"%s\":きるね命令のリンク切れ。作者へ報告を！"_sj, {command->name});
  DepthGuard depth(dispatchDepth_);
  fn(*this, command);
  errorJumps_ = 0;
}

void TKiruBase::CallLabel(THashNode* label) {
  CheckStack(CallReserve());
  if (!label->pattern.empty()) {
    Bind(label);
    std::size_t n = static_cast<std::size_t>(std::count(label->pattern.begin(), label->pattern.end(), '?'));
    n = std::min(n, stack.Count());
    // The words leave the stack before they are evaluated: evaluating one
    // may run a call that uses the stack.
    auto& items = stack.Items();
    if (n == 1) {
      std::string a = std::move(items.back());
      items.pop_back();
      funcArgs.Push(EvaluateWord(a).s);
    } else {
      std::vector<std::string> args(std::make_move_iterator(items.end() - static_cast<std::ptrdiff_t>(n)),
                                    std::make_move_iterator(items.end()));
      items.resize(items.size() - n);
      for (auto& a : args) funcArgs.Push(EvaluateWord(a).s);
    }
  } else {
    positional = false;
  }
  TRunControl r;
  r.start = pos;
  r.after = label->target;
  r.type = kCallFrame;
  r.scriptPath = PathTag();
  rc.Push(std::move(r));
  scriptPath = *label->tag;
  pos = label->target;
}

}  // namespace kiru
