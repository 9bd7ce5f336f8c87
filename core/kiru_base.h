// TKiruBase: the interpreter state and the interpreter itself. Its member
// functions are spread over the core's files by subject: start-up,
// normaliser, parser, evaluator, registry, executor, control flow, errors.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "errors.h"
#include "host.h"
#include "value.h"
#include "words.h"

namespace kiru {

class TKiruBase;

// State that a command family outside the core keeps per interpreter (open
// file handles, ...): made on first use, released with the interpreter.
class TFamilyState {
 public:
  virtual ~TFamilyState() = default;
};

using CommandFn = void (*)(TKiruBase& k, THashNode* command);

// One registry row. A command row has a number of 0 or more; a system
// variable row has kWritable or kReadOnly as its number, its default value
// in place of the pattern, and optionally an initialiser in place of the
// function that computes its default.
struct TRow {
  std::string_view name;
  std::string_view pattern;
  int number;
  CommandFn fn = nullptr;
  std::string_view description = {};
};
constexpr int kWritable = -1;
constexpr int kReadOnly = -2;

// A value with its tag, and its numeric reading when already known.
struct Val {
  std::string s;
  Tag tag = kTagS;
  bool hasNum = false;
  Num num = 0;
  Num Number() const { return hasNum ? num : ReadNumber(s); }
};

// Wraps a value as a back-quote literal, doubling back quotes inside.
std::string Quote(std::string_view value);

// Table items (name#row or name#row#column) are read and written by the
// table engine of the text library, which installs these functions when its
// commands are registered; until then "#" is a grammar error.
struct TTableItems {
  // The item of a table text: the cell, or without a column the row (its
  // only cell, or the row as a CSV line).
  std::string (*read)(std::string_view table, int row, int column, bool hasColumn);
  // The table text after the row or cell was set to value.
  std::string (*write)(TKiruBase& k, std::string_view table, int row, int column, bool hasColumn,
                       std::string_view value);
};

// State a command family keeps for one interpreter (the table search).
struct TLibraryState {
  virtual ~TLibraryState() = default;
};

class TKiruBase {
 public:
  TKiruBase(IHost& host, IPlatform& platform);
  ~TKiruBase();
  TKiruBase(const TKiruBase&) = delete;
  TKiruBase& operator=(const TKiruBase&) = delete;

  IHost& host;
  IPlatform& platform;

  // ---- start-up facts
  std::string scriptPath;  // current script; changes while labels of included files run
  std::string sourceText;
  bool runtimeMode = false, packedScript = false, besideRuntime = false;
  bool debugMode = false, lineStop = false;
  std::string scriptFolder, scriptPathAtStart, runtimePath;
  std::vector<std::string> args;  // command-line arguments, Shift_JIS
  int argBase = 1;                // position of the program among args
  int securityLevel = 1;
  bool firstRun = true;

  // ---- packed files
  // The archive files are taken from: the one packed into the program's
  // executable, or the file named with -resource; none otherwise.
  std::unique_ptr<IPackedArchive> resourceArchive;
  // Files extracted from it during the run, removed when the state ends.
  std::vector<std::string> tempFiles;

  // ---- run state
  Cur pos;  // execution position; none when nothing is to run
  int lineNo = 0;
  bool centreText = false;
  int textX = 10, textY = 10;
  THash words;
  TStack stack;
  TRunControlStack rc;
  int condResult = -1;
  bool stopRequested = false;
  bool positional = false;
  bool soreImplicit = false;
  std::string caseSubject;
  bool warnOnError = true;
  std::string errorLabel;  // label name; empty when none
  Cur errorReturn;
  std::string exitLabel;
  TStack funcArgs;
  std::vector<std::unique_ptr<std::string>> sources;
  std::string errorLog;
  Tag lastTag = kTagS;
  int exitCode = 0;
  std::uint32_t randomSeed = 0;  // the shared random generator's state

  // ---- cached system-variable nodes
  THashNode* sore = nullptr;   // それ
  THashNode* so = nullptr;     // そ
  THashNode* kaisu = nullptr;  // 回数
  THashNode* soshite = nullptr;
  THashNode* errorMessage = nullptr;
  THashNode* cannotExit = nullptr;
  THashNode* eventObject = nullptr;
  THashNode* tabCount = nullptr;

  // Bound on nested runs and expression nesting: the C++ stack may grow by
  // this many bytes below the point where the interpreter was entered.
  std::size_t stackBudget = 4u << 20;
  // When not 0, the run stops quietly after this many steps (fuzzing and
  // other bounded runs).
  std::uint64_t stepLimit = 0;
  std::uint64_t steps = 0;

  // ---- registry (registry.cpp)
  static void AddLibrary(std::span<const TRow> rows);
  static inline const TTableItems* tableItems = nullptr;
  std::unique_ptr<TLibraryState> tableSearch;  // created by the table commands
  THashNode* RegisterCommand(std::string_view name, std::string_view pattern, int number);
  THashNode* RegisterVariable(std::string_view name, std::string_view value, std::string_view description,
                              bool readOnly);
  void RegisterAll();
  void Bind(THashNode* command);

  // Taking arguments inside a command implementation.
  Val PopEvaluated();
  Num PopNumber();
  std::string PopWritten();
  THashNode* PopNode(bool create);
  void SetSore(Val v);
  void SetSoreText(std::string s);
  void SetSoreNumber(Num n);
  // The common bad-argument failure of a command.
  [[noreturn]] void ArgError(const THashNode* command);

  // ---- start-up (startup.cpp)
  void StartUp(std::vector<std::string> arguments, std::string_view runtimeExe);
  void ReadProgramFile(std::string_view path);
  bool LoadTextFile(std::string_view path, std::string& text);
  void PrepareProgramText(std::string_view bytes, std::string_view path, std::string& text);
  bool OpenPackedProgram(std::string_view exe, std::string& error);
  void OpenResourceArchive(std::string_view path);
  void ReleasePackedFiles();

  // ---- normaliser (normaliser.cpp)
  void Normalise(std::string& text);
  std::string Convert(std::string_view text);

  // ---- parser (parser.cpp)
  void Step(Cur& c);
  void ExecuteStatement();
  void DefineLabels(std::string_view text, std::string_view path);
  void SkipSeparators(Cur& c);
  void SkipBlanks(Cur& c);
  std::string_view ReadWord(Cur& c);
  std::string_view ReadGroup(Cur& c);
  std::string_view ReadLiteral(Cur& c);
  std::string ReadNumberText(Cur& c);
  std::string_view ReadRestOfStatement(Cur& c);
  std::string ReadChain(Cur& c);
  void PassLineBreak(Cur& c);
  bool PassLineBreakIfAny(Cur& c);
  Cur ReadBlock(Cur& c);

  // ---- evaluator (evaluator.cpp)
  Val EvaluateWord(std::string_view word);
  Val EvaluateTerm(Cur& c);
  Val EvaluateExpression(Cur& c);
  // A condition's number: the expression's value read as a number.
  Num EvaluateCondition(Cur c);
  std::string StringLiteralValue(std::string_view literal);
  bool Call(std::string_view name, Cur& c, bool push, Val* out);
  bool Resolve(std::string_view word, Val& out);

  // ---- executor (executor.cpp)
  void StartRun();
  void PrepareRun();
  void RunLoop();
  void CheckRunControl();
  void Dispatch(THashNode* command);
  void CallLabel(THashNode* label);
  void RunNested(Cur at);
  void RunHandler(Cur handler, std::uint8_t type);
  bool Running() const { return !pos.none() && !pos.atEnd(); }
  Tag PathTag() const { return Intern(scriptPath); }
  // Raises the runaway error when the stack has grown past its budget less
  // reserve. Label calls and nested runs keep a reserve larger than one
  // round of any recursion, so a recursion through them always ends at the
  // call, whatever the size of the frames in between.
  void CheckStack(std::size_t reserve = 0);

  // ---- errors (errors_lib.cpp)
  std::string MakeErrorMessage(std::string_view text);
  [[noreturn]] void Raise(std::string_view fmt, std::initializer_list<std::string_view> args = {});
  void MakeWarning(std::string_view text);
  void HandleRunError(const std::exception& e, bool isKiru);
  void ShowErrorDialog();
  bool QueryClose();
  int LineForMessage();
  std::string ScriptFileName() const;

  // The level of a variable created now.
  int Level() const { return static_cast<int>(rc.Depth()); }
  THashNode* CreateVariable(std::string_view name, std::string value, Tag tag);

  // The family state of type T (derived from TFamilyState), made on first use.
  template <class T>
  T& FamilyState() {
    static const char key = 0;
    std::unique_ptr<TFamilyState>& slot = familyStates_[&key];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }

 private:
  bool TakeArgumentsInPlace(const std::vector<std::string>& parts, bool byPosition);
  std::size_t CallReserve() const;
  // Emptied value stacks kept for reuse by label calls.
  std::vector<std::vector<std::string>> spareStacks_;
  void WordHandling(Cur& c, std::string word, bool callCheck, const char* afterWord);
  void Assign(Cur& c, const std::string& target);
  bool AssignNumber(std::string_view target, std::string_view expr);
  bool AppendInPlace(const std::string& target, std::string_view rest);
  void ItemAssign(Cur& c, const std::string& target);
  void QuestionForm(Cur& c);
  void TableWord(Cur& c);
  std::string TableIndexText(Cur& c);
  void NumberWord(Cur& c);
  void StatementLiteral(Cur& c);
  void ReadArgumentList(std::string_view inner);
  Val ItemAccess(THashNode* x, Cur& c);
  Val TableAccess(const std::string& name, Cur& c);
  int TableIndex(Cur& c);
  bool AssignTableItem(const std::string& target, Val& v);
  void AssignTable(Cur& c, const std::string& target);
  Val ParseExpression(Cur& c, struct Token& t, const Val* left);
  void CompileNumeric(Cur c, bool afterOperand, struct NumericExpr& out);
  const struct NumericExpr* NumericAt(const Cur& c, bool afterOperand);
  bool EvaluateNumeric(const Cur& c, const Num* first, bool firstIsNumber, Val& out);
  bool EvaluateNumericValue(const Cur& c, const Num* first, bool firstIsNumber, Num& result);
  bool InProgramText(const char* p) const;
  Val ParseLogical(Cur& c, struct Token& t);
  Val ParseComparison(Cur& c, struct Token& t);
  Val ParseAdditive(Cur& c, struct Token& t);
  Val ParseMultiplicative(Cur& c, struct Token& t);
  Val ParsePrimary(Cur& c, struct Token& t);
  void NextToken(Cur& c, struct Token& t);

  std::uintptr_t stackBase_ = 0;
  // A statement executed at its line break: the position after the break
  // and the line it ended, so messages name that statement's line.
  const char* stmtAtBreak_ = nullptr;
  int stmtLine_ = 0;
  int exprDepth_ = 0;
  std::unique_ptr<struct PositionCache> positionCache_;
  int errorJumps_ = 0;
  int dispatchDepth_ = 0;
  int runDepth_ = 0;

 public:
  bool Runaway() const { return runaway_; }

 private:
  bool runaway_ = false;
  // Released before the word store when the interpreter goes.
  std::unordered_map<const void*, std::unique_ptr<TFamilyState>> familyStates_;
  friend class TFlow;

 public:
  // The flow commands need these.
  void Branch(Cur& c, bool thenKeyword);
  void ReadBranch(Cur& c, bool thenKeyword, struct BranchShape& shape);
  void RunBranch(const struct BranchShape& shape);
  // もし's shape at a position of the program text, or null.
  const struct IfShape* IfShapeAt(const Cur& c);
  void RememberIfShape(const Cur& c, struct IfShape shape);
  std::uint64_t breaksPassed = 0;  // line breaks passed so far
  void StartRepeat(Cur& c, int count);
  void CaseLine(Cur& c, std::string_view x);
  void RunBlock(TRunControl r);
  void Jump(std::string_view name);
  void Return();
  void MarkStackBase();
};

// The core's own command families and system variables, registered in
// this order around the other families: flow and diagnostics first, the
// core and start-up variables last.
std::span<const TRow> FlowLibrary();
std::span<const TRow> DiagnosticLibrary();
std::span<const TRow> CoreVariableLibrary();
std::span<const TRow> StartupLibrary();
void RegisterCoreLibraries();

// Character classes of the statement parser.
bool IsSeparator(char c);
bool IsWordDelimiter(char c);
bool IsOperatorChar(char c);

}  // namespace kiru
