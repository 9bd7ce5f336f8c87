// Every command family of the runtime, in registration order.
#include "core/kiru_base.h"

namespace kiru {

void RegisterLibraries() {
  TKiruBase::AddLibrary(FlowLibrary());
  TKiruBase::AddLibrary(DiagnosticLibrary());
  TKiruBase::AddLibrary(CoreVariableLibrary());
  TKiruBase::AddLibrary(StartupLibrary());
}

}  // namespace kiru
