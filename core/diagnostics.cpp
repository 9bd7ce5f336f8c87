// Failures with file name and line, the run-time error handler, the error
// dialog's outcome, the exit handler, warnings, and the error and
// diagnostic commands.
#include <charconv>

#include "kiru_base.h"
#include "sjtext.h"

namespace kiru {

std::string TKiruBase::ScriptFileName() const { return scriptPath.substr(FolderEnd(scriptPath)); }

int TKiruBase::LineForMessage() {
  if (pos.none()) return lineNo;
  if (stmtAtBreak_ && pos.p == stmtAtBreak_) return stmtLine_;
  // Runnable texts are NUL-terminated strings and blocks lie inside them,
  // so the scan may look past a block's end for the line's number.
  const char* p = pos.p;
  while (*p && *p != '\r' && *p != '\n') ++p;
  if (!*p) return lineNo + 1;
  while (*p == '\r' || *p == '\n') ++p;
  const char* s = p;
  while (*p >= '0' && *p <= '9') ++p;
  int n = 0;
  if (*p == ':' && p > s && std::from_chars(s, p, n).ec == std::errc()) return n;
  return lineNo + 1;
}

std::string TKiruBase::MakeErrorMessage(std::string_view text) {
  std::string out = "[エラー] "_sj.data();
  out += ScriptFileName();
  out += '(';
  out += std::to_string(LineForMessage());
  out += "行目): "_sj;
  out += text;
  return out;
}

// The text is filled before the file name is put in front of it, so that a
// "%s" in a file name stays as it is.
void TKiruBase::Raise(std::string_view fmt, std::initializer_list<std::string_view> args) {
  throw EKiru(MakeErrorMessage(Format(fmt, args)));
}

void TKiruBase::MakeWarning(std::string_view text) {
  errorLog += "[注　意] "_sj;
  errorLog += ScriptFileName();
  errorLog += '(';
  errorLog += std::to_string(LineForMessage());
  errorLog += "行目): "_sj;
  errorLog += text;
  errorLog += "\r\n";
  if (debugMode) ShowErrorDialog();
}

namespace {
// A loop that keeps failing with errors ignored would grow the log without
// end: past this size its older half is dropped, at a line end.
constexpr std::size_t kMaxErrorLog = 256 * 1024;

void TrimErrorLog(std::string& log) {
  if (log.size() <= kMaxErrorLog) return;
  std::size_t from = log.size() - kMaxErrorLog / 2;
  std::size_t cut = log.find("\r\n", from);
  log.erase(0, cut == std::string::npos ? from : cut + 2);
}
}  // namespace

void TKiruBase::HandleRunError(const std::exception& e, bool isKiru) {
  TrimErrorLog(errorLog);
  std::string message = e.what();
  if (errorMessage) errorMessage->Set(message, errorMessage->tag);
  // Words of the failed statement would make the next one fail as well.
  stack.Clear();
  positional = false;
  // The run is ending (the user chose to stop, or the window closed): a
  // statement that was still finishing shows no second dialog.
  if (stopRequested) return;
  bool terminal = runaway_;
  // An error label whose handler keeps failing before any statement
  // succeeds would jump back forever.
  if (!terminal && !errorLabel.empty() && errorJumps_ < 100) {
    THashNode* label = words.FindExact(errorLabel);
    if (label && label->kind == kLabel) {
      ++errorJumps_;
      errorReturn = pos;
      pos = label->target;
      scriptPath = *label->tag;
      return;
    }
  }
  if (warnOnError || terminal) {
    if (!isKiru) {
      errorLog += MakeErrorMessage(message);
      errorLog += "\r\n";
      errorLog += "特定できないシステムエラーです(ToT)"_sj;
      errorLog += "\r\n";
    }
    ShowErrorDialog();
  }
  if (terminal) {
    stopRequested = true;
    pos = Cur();
  }
}

void TKiruBase::ShowErrorDialog() {
  switch (host.ShowErrorDialog(errorLog, debugMode)) {
    case IHost::ErrorChoice::Continue: return;
    case IHost::ErrorChoice::Debug:
      if (host.ShowDebugDialog({})) host.CloseMainWindow();
      return;
    case IHost::ErrorChoice::Stop:
      stopRequested = true;
      pos = Cur();
      exitCode = 1;
      host.CloseMainWindow();
      return;
  }
}

bool TKiruBase::QueryClose() {
  Cur saved = pos;
  bool ran = false;
  if (!exitLabel.empty()) {
    THashNode* label = words.FindExact(exitLabel);
    exitLabel.clear();
    if (cannotExit) cannotExit->Set("0", cannotExit->tag);
    if (label && label->kind == kLabel) {
      ran = true;
      std::string savedPath = scriptPath;
      scriptPath = *label->tag;
      RunNested(label->target);
      scriptPath = savedPath;
    }
  }
  if (cannotExit && cannotExit->Value() == "1") {
    if (ran) pos = saved;
    return false;
  }
  pos = Cur();
  stopRequested = true;
  return true;
}

namespace {

void CmdIgnoreErrors(TKiruBase& k, THashNode*) {
  k.warnOnError = false;
  k.errorLabel.clear();
}

void CmdWarnErrors(TKiruBase& k, THashNode*) {
  k.warnOnError = true;
  k.errorLabel.clear();
}

void CmdSetErrorLabel(TKiruBase& k, THashNode*) {
  std::string name = k.PopWritten();
  if (!k.words.FindExact(name)) k.Raise("未定義のラベル\"%s\"に、ジャンプしようとしました。"_sj, {name});
  k.errorLabel = name;
}

void CmdResumeFromError(TKiruBase& k, THashNode*) { k.pos = k.errorReturn; }

void CmdSetExitLabel(TKiruBase& k, THashNode*) {
  std::string name = k.PopWritten();
  if (k.words.FindExact(name)) {
    k.exitLabel = name;
    k.cannotExit->Set("1", k.cannotExit->tag);
    return;
  }
  if (!k.EvaluateWord(name).s.empty()) k.Raise("未定義のラベル\"%s\"に、ジャンプしようとしました。"_sj, {name});
  k.exitLabel.clear();
  k.cannotExit->Set("0", k.cannotExit->tag);
}

// A word is shown in the debug dialog with the whole variable list; any
// other text is evaluated and its value shown in a message.
void CmdShow(TKiruBase& k, THashNode*) {
  std::string word = k.PopWritten();
  if (k.words.FindExact(word) && k.host.HasDebugDialog()) {
    if (k.host.ShowDebugDialog(word)) k.host.CloseMainWindow();
    return;
  }
  std::string value = k.EvaluateWord(word).s;
  std::string msg = "「"_sj.data() + word + "」の内容は、"_sj.data() + value;
  k.host.ShowPlainMessage(msg);
}

void CmdBinaryDump(TKiruBase& k, THashNode*) {
  std::string bytes = k.PopEvaluated().s;
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3 + bytes.size() / 16 * 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
    if ((i + 1) % 16 == 0)
      out += "\r\n";
    else
      out.push_back(',');
  }
  k.SetSoreText(std::move(out));
}

const TRow kDiagnosticRows[] = {
    {"エラーを無視"_sj, "", 118, CmdIgnoreErrors},
    {"エラー処理設定"_sj, "?に"_sj, 119, CmdSetErrorLabel},
    {"エラーを警告"_sj, "", 120, CmdWarnErrors},
    {"エラーから復帰"_sj, "", 121, CmdResumeFromError},
    {"終了処理設定"_sj, "?に"_sj, 161, CmdSetExitLabel},
    {"_P", "?", 193, CmdShow},
    {"SHOW", "?", 193, CmdShow},
    {"バイナリダンプ"_sj, "?を"_sj, 375, CmdBinaryDump},
};

}  // namespace

std::span<const TRow> DiagnosticLibrary() { return kDiagnosticRows; }

}  // namespace kiru
