// Start-up: where the program comes from, the command-line options, reading
// the program file, and the system variables of the command line and the
// program's location; also the core system variables.
#include "kiru_base.h"
#include "sjtext.h"

namespace kiru {

namespace {

// Folds only the ASCII letters A to Z and keeps every other byte; it is used on option values and
// file extensions.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The dot counts only when it lies after the folder part, so a dot in a folder name gives no
// extension; the result keeps its dot and is lowercased, e.g. C:\App\Run.EXE gives ".exe".
std::string Extension(std::string_view path) {
  std::size_t folder = FolderEnd(path);
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < folder) return {};
  return LowerAscii(std::string(path.substr(dot)));
}

// Cuts at the last dot of the file name, or appends when the name has none: "a/run.exe" with
// ".krn" gives "a/run.krn", and "a.d/run" gives "a.d/run.krn".
std::string ReplaceExtension(std::string_view path, std::string_view ext) {
  std::size_t folder = FolderEnd(path);
  std::size_t dot = path.rfind('.');
  std::string out(dot == std::string_view::npos || dot < folder ? path : path.substr(0, dot));
  out += ext;
  return out;
}

}  // namespace

// False only when the bytes cannot be read; a text that cannot be converted throws EKiru from
// PrepareProgramText instead.
bool TKiruBase::LoadTextFile(std::string_view path, std::string& text) {
  std::string bytes;
  if (!platform.ReadFileBytes(path, bytes)) return false;
  PrepareProgramText(bytes, path, text);
  return true;
}

// Program text as the normaliser expects it: Shift_JIS (a text that starts
// with the UTF-8 byte order mark is converted), every line ended by CR LF.
void TKiruBase::PrepareProgramText(std::string_view body, std::string_view path, std::string& text) {
  std::string converted;
  if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") {
    std::size_t bad = 0;
    // bad is taken as a byte offset into the text after the mark; counting LF bytes before it
    // gives a 1-based line, e.g. a bad character on the third line gives 3.
    if (!platform.Utf8ToSjis(body.substr(3), converted, bad)) {
      int line = 1;
      for (std::size_t i = 3; i < 3 + bad && i < body.size(); ++i)
        if (body[i] == '\n') ++line;
      // pos, lineNo and a temporary scriptPath let MakeErrorMessage name this file and line;
      // scriptPath is restored before the throw so the caller's own path stays set.
      pos = Cur();
      lineNo = line;
      std::string saved = scriptPath;
      scriptPath = std::string(path);
      std::string msg = MakeErrorMessage("Shift_JISで表せない文字があります。"_sj);
      scriptPath = saved;
      throw EKiru(msg);
    }
    // body now views converted, which lives until the end of this function, past its last use.
    body = converted;
  }
  text.clear();
  text.reserve(body.size() + 2);
  // Each line gets CR LF, including a last line without a break, while a trailing break adds no
  // empty line; empty input leaves text empty.
  ForEachLine(body, [&](std::string_view line) {
    text.append(line);
    text += "\r\n";
  });
}

// Looks for a program packed into an executable: the archive appended to it
// becomes the resource archive, and its entry "kirune.krn" the program. An
// archive without that entry stays open as the resource archive. error
// tells why a damaged archive could not be read.
bool TKiruBase::OpenPackedProgram(std::string_view exe, std::string& error) {
  error.clear();
  // With "-run" as the first argument no appended archive is looked for; returning false with an
  // empty error is the same result as finding none.
  if (args.size() > 1 && args[1] == "-run") return false;
  std::unique_ptr<IPackedArchive> archive = platform.OpenAppendedArchive(exe, error);
  if (!archive) return false;
  // The archive is kept before the entry is read, so it stays the resource archive even when the
  // entry is missing or its text fails to convert.
  resourceArchive = std::move(archive);
  std::string bytes;
  if (!resourceArchive->ReadEntry("kirune.krn", bytes)) return false;
  try {
    PrepareProgramText(bytes, "kirune.krn", sourceText);
  } catch (const EKiru& e) {
    error = e.Message();
    return false;
  }
  scriptPath = "kirune.krn";
  packedScript = true;
  return true;
}

// The platform's error text is dropped; any failure throws the same fixed message.
void TKiruBase::OpenResourceArchive(std::string_view path) {
  std::string error;
  std::unique_ptr<IPackedArchive> archive = platform.OpenArchive(path, error);
  if (!archive) throw EKiru(std::string("リソースファイルの取り込みに失敗しました。"_sj));
  resourceArchive = std::move(archive);
}

// platform.base is cleared only when it still points to this object; a different pointer is left
// in place.
void TKiruBase::ReleasePackedFiles() {
  resourceArchive.reset();
  for (const std::string& path : tempFiles) platform.RemoveTempFile(path);
  tempFiles.clear();
  if (platform.base == this) platform.base = nullptr;
}

// Failures are shown and reported through exitCode 1 with an empty sourceText rather than thrown;
// a conversion error leaves scriptPath as it was, while a read failure sets it.
void TKiruBase::ReadProgramFile(std::string_view path) {
  bool ok = false;
  try {
    ok = LoadTextFile(path, sourceText);
  } catch (const EKiru& e) {
    host.ShowPlainMessage(e.Message());
    sourceText.clear();
    exitCode = 1;
    return;
  }
  scriptPath = std::string(path);
  if (!ok) {
    host.ShowPlainMessage("起動ファイル「"_sj.data() + std::string(path) + "」が読込めません。"_sj.data());
    sourceText.clear();
    exitCode = 1;
    return;
  }
  // The current folder moves to the program's folder so relative paths resolve there; StartUp has
  // already fixed scriptFolder from the start folder.
  std::size_t folder = FolderEnd(path);
  if (folder > 0) platform.SetCurrentFolder(path.substr(0, folder));
}

// An archive appended to the runtime wins; otherwise options are parsed, and the first non-option
// argument, or a .krn file beside the runtime, names the program.
void TKiruBase::StartUp(std::vector<std::string> arguments, std::string_view runtimeExe) {
  args = std::move(arguments);
  // An empty list gets the runtime as args[0], so option parsing from index 1 never sees it.
  if (args.empty()) args.emplace_back(runtimeExe);
  runtimePath = std::string(runtimeExe);
  // Taken before ReadProgramFile can change the current folder.
  std::string startFolder = platform.CurrentFolder();
  auto setProgramPath = [&](const std::string& program) {
    std::string absolute = program;
    // Only a path starting with "/" or "\" counts as absolute; e.g. start folder "/home/u/" and
    // "a/p.krn" give scriptFolder "/home/u/a/".
    if (absolute[0] != '/' && absolute[0] != '\\') absolute = startFolder + program;
    scriptPathAtStart = absolute;
    scriptFolder = absolute.substr(0, FolderEnd(absolute));
  };
  std::string error;
  if (OpenPackedProgram(runtimeExe, error)) {
    argBase = 0;
    setProgramPath(runtimePath);
    return;
  }
  // An appended archive that is present but damaged stops start-up.
  if (!error.empty()) throw EKiru("ファイルの展開に失敗しました。"_sj.data() + error);
  std::string program;
  auto besideRuntime = [&] {
    std::string beside = ReplaceExtension(runtimeExe, ".krn");
    if (platform.FileExists(beside)) {
      program = beside;
      // this-> reaches the member, which the lambda's own name hides.
      this->besideRuntime = true;
      argBase = 0;
    }
  };
  if (args.size() <= 1) {
    besideRuntime();
  } else {
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      // The first non-option argument is the program; later ones stay only in args, for the
      // command-line variable.
      if (a.empty() || a[0] != '-') {
        if (program.empty()) program = a;
        continue;
      }
      // Options that take a value consume the next argument by advancing i.
      bool hasNext = i + 1 < args.size();
      if (a == "-debug") {
        debugMode = true;
      } else if (a == "-linestop") {
        lineStop = true;
      } else if (a == "-runtime") {
        runtimeMode = true;
        argBase = 2;
        program = hasNext ? args[++i] : std::string();
        // -runtime needs a packed program at the given path; otherwise a message is shown,
        // exitCode becomes 1 and start-up ends with no program.
        if (program.empty() || !OpenPackedProgram(program, error)) {
          host.ShowPlainMessage("指定されたプログラムファイルは壊れています。"_sj, "プログラムの実行エラー"_sj);
          exitCode = 1;
          scriptPath.clear();
          sourceText.clear();
          return;
        }
      } else if (a == "-resource") {
        // A trailing -resource passes an empty path to OpenResourceArchive.
        OpenResourceArchive(hasNext ? std::string_view(args[++i]) : std::string_view());
      } else if (a == "-security") {
        if (hasNext) {
          // The level is matched case-insensitively; an unknown word leaves securityLevel
          // unchanged but is still consumed.
          std::string level = LowerAscii(args[++i]);
          if (level == "low") securityLevel = 0;
          if (level == "mid") securityLevel = 1;
          if (level == "high") securityLevel = 2;
        }
      }
    }
    // Options alone still fall back to the program beside the runtime.
    if (program.empty()) besideRuntime();
  }
  // With no program, sourceText stays as it was.
  if (program.empty()) return;
  setProgramPath(program);
  // A program loaded by -runtime is already in sourceText.
  if (packedScript) return;
  std::string ext = Extension(program);
  // A program named .exe or .scr is not read as text.
  if (ext != ".exe" && ext != ".scr") ReadProgramFile(program);
}

namespace {

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, FolderEnd(path))); }

void InitCommandLine(TKiruBase& k, THashNode* v) {
  std::string out;
  // Joins args from argBase with CR LF, e.g. argBase 0 and {"run", "a.krn", "x"} give
  // "run\r\na.krn\r\nx"; the value gets the empty tag.
  for (std::size_t i = static_cast<std::size_t>(k.argBase); i < k.args.size(); ++i) {
    if (i > static_cast<std::size_t>(k.argBase)) out += "\r\n";
    out += k.args[i];
  }
  v->Set(std::move(out), kTagEmpty);
}

void InitMotherPath(TKiruBase& k, THashNode* v) { v->Set(k.scriptFolder, v->tag); }

void InitRuntimePath(TKiruBase& k, THashNode* v) {
  std::string folder = FolderOf(k.runtimePath);
  // A relative or empty runtime folder is joined to the current folder as it is when this runs,
  // which ReadProgramFile may have moved to the program's folder.
  if (folder.empty() || (folder[0] != '/' && folder[0] != '\\')) folder = k.platform.CurrentFolder() + folder;
  v->Set(std::move(folder), v->tag);
}

// オン and はい read 1, オフ and いいえ read 0, and キャンセル reads 2; all of these are writable.
const TRow kCoreVariableRows[] = {
    {"オン"_sj, "1", kWritable, nullptr, "e"},
    {"オフ"_sj, "0", kWritable, nullptr, "e"},
    {"はい"_sj, "1", kWritable, nullptr, "e"},
    {"いいえ"_sj, "0", kWritable, nullptr, "e"},
    {"キャンセル"_sj, "2", kWritable, nullptr, "e"},
    {"それ"_sj, "", kWritable, nullptr, "命令の返却値として利用"_sj},
    {"そ"_sj, "", kWritable, nullptr, "「その」前回利用したオブジェクトを覚えておく"_sj},
    {"エラーメッセージ"_sj, "", kReadOnly, nullptr, "直前のエラーメッセージを記憶しているs"_sj},
    {"終了不可能"_sj, "0", kReadOnly, nullptr, "プログラムが終了できるかどうか調べるのに使う"_sj},
};

// The first three take their values from init functions that read args, argBase, scriptFolder and
// runtimePath, so those values are right only after StartUp has set these fields.
const TRow kStartupRows[] = {
    {"コマンドライン引数"_sj, "", kReadOnly, InitCommandLine, "s"},
    {"母艦のパス"_sj, "", kReadOnly, InitMotherPath, "s"},
    {"ランタイムのパス"_sj, "", kReadOnly, InitRuntimePath, "s"},
    {"きるねバージョン"_sj, "1.00a", kWritable, nullptr, "s"},
    {"きるね最終更新日"_sj, "2026/12/16", kWritable, nullptr, "s"},
};

}  // namespace

std::span<const TRow> CoreVariableLibrary() { return kCoreVariableRows; }
std::span<const TRow> StartupLibrary() { return kStartupRows; }

std::span<const TRow> FlowLibrary();
std::span<const TRow> DiagnosticLibrary();

void RegisterCoreLibraries() {
  TKiruBase::AddLibrary(FlowLibrary());
  TKiruBase::AddLibrary(DiagnosticLibrary());
  TKiruBase::AddLibrary(CoreVariableLibrary());
  TKiruBase::AddLibrary(StartupLibrary());
}

}  // namespace kiru
