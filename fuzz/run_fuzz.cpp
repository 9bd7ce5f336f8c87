// Fuzz target: the input is a whole program, run as the console runs it,
// by a fresh interpreter with bounds on steps, nesting and memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/commands.h"
#include "core/kiru_base.h"
#include "fuzz/fuzz_world.h"
#include "text/date_commands.h"
#include "text/japanese.h"
#include "text/layout_commands.h"
#include "text/regex_commands.h"
#include "text/string_commands.h"
#include "text/table_commands.h"

namespace {

// The families whose commands stay inside the process, in the runtime's
// order. Families that reach files, processes or the network are left out
// on purpose: a fuzzed program must not change the machine it runs on.
void RegisterInProcessFamilies() {
  using kiru::TKiruBase;
  TKiruBase::AddLibrary(kiru::FlowLibrary());
  TKiruBase::AddLibrary(kiru::DiagnosticLibrary());
  TKiruBase::AddLibrary(kiru::StringLibrary());
  TKiruBase::AddLibrary(kiru::WordLibrary());
  TKiruBase::AddLibrary(kiru::ArithLibrary());
  TKiruBase::AddLibrary(kiru::JapaneseLibrary());
  TKiruBase::AddLibrary(kiru::DateLibrary());
  TKiruBase::AddLibrary(kiru::LayoutLibrary());
  TKiruBase::AddLibrary(kiru::RegexLibrary());
  TKiruBase::AddLibrary(kiru::TableLibrary());
  TKiruBase::AddLibrary(kiru::CoreVariableLibrary());
  TKiruBase::AddLibrary(kiru::StartupLibrary());
}

// With KIRUNE_FUZZ_SHOW set, what a run showed is printed (Shift_JIS), to
// look at what an input does when it is run again on its own.
bool ShowOutput() {
  static const bool show = std::getenv("KIRUNE_FUZZ_SHOW") != nullptr;
  return show;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterInProcessFamilies();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiru;
  fuzz::FuzzHost host;
  fuzz::FuzzPlatform platform;
  TKiruBase k(host, platform);
  host.base = &k;
  k.stepLimit = 20000;
  k.stackBudget = 256u << 10;
  k.randomSeed = 1;  // the same input runs the same way
  k.scriptPath = "t.krn";
  k.sourceText.assign(reinterpret_cast<const char*>(data), size);
  fuzz::MemoryBound bound(k);
  try {
    k.StartRun();
    // As in console mode: a run that ends closes the main window.
    if (!host.quit && !host.closeAttempted) host.CloseMainWindow();
  } catch (const std::bad_alloc&) {
    // Out of memory while reporting a refused block: the runtime cannot go
    // on either. Anything else escaping is a fault.
    if (!bound.Refused()) throw;
  }
  if (ShowOutput()) std::fwrite(host.output.data(), 1, host.output.size(), stderr);
  return 0;
}
