// Every command family of the runtime, in registration order.
#include "core/commands.h"
#include "core/kiru_base.h"
#include "system/file_mix_commands.h"
#include "text/date_commands.h"
#include "system/file_commands.h"
#include "system/file_handles.h"
#include "text/japanese.h"
#include "text/layout_commands.h"
#include "text/regex_commands.h"
#include "text/string_commands.h"
#include "text/table_commands.h"

namespace kiru {

// Hands each family's command rows to TKiruBase::AddLibrary in a fixed order. main calls this
// once, before the TKiruBase is built, so every command is known before the script starts.
void RegisterLibraries() {
  TKiruBase::AddLibrary(FlowLibrary());
  TKiruBase::AddLibrary(DiagnosticLibrary());
  TKiruBase::AddLibrary(StringLibrary());
  TKiruBase::AddLibrary(WordLibrary());
  TKiruBase::AddLibrary(ArithLibrary());
  TKiruBase::AddLibrary(JapaneseLibrary());
  TKiruBase::AddLibrary(DateLibrary());
  TKiruBase::AddLibrary(LayoutLibrary());
  TKiruBase::AddLibrary(RegexLibrary());
  TKiruBase::AddLibrary(FileMixLibrary());
  TKiruBase::AddLibrary(TableLibrary());
  TKiruBase::AddLibrary(FileLibrary());
  TKiruBase::AddLibrary(FileHandleLibrary());
  // The variable and startup families come after all the command families.
  TKiruBase::AddLibrary(CoreVariableLibrary());
  TKiruBase::AddLibrary(StartupLibrary());
}

}  // namespace kiru
