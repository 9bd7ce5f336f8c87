// The host as the program's entry drives it: the console host of app/ and
// the window host of the Qt module share this interface. It includes no Qt,
// so the runtime starts without loading Qt until a window is needed.
#pragma once

#include "core/kiru_base.h"

namespace kiru {

class IAppHost : public IHost {
 public:
  // Binds the host to the interpreter (a window host creates its forms).
  virtual void Attach(TKiruBase& base) = 0;
  // Set once the main window's close has gone ahead.
  bool QuitRequested() const { return quit_; }
  // Whether the main window was asked to close at all.
  bool CloseAttempted() const { return closeAttempted_; }
  // Whether anything is left that could deliver an event.
  virtual bool HasEventSources() const { return false; }
  // Runs the event loop until the main window closes.
  virtual void Exec() {}

  // The main window's close: runs the program's exit handler, which may
  // refuse; a close asked for while the handler runs is refused.
  bool OnCloseRequest() {
    if (quit_) return true;
    if (closing_) return false;
    closing_ = true;
    bool ok = true;
    try {
      ok = base_ ? base_->QueryClose() : true;
    } catch (...) {
      ok = true;
    }
    closing_ = false;
    if (ok) {
      quit_ = true;
      OnQuit();
    }
    return ok;
  }

 protected:
  virtual void OnQuit() {}
  void NoteCloseAttempt() { closeAttempted_ = true; }

  TKiruBase* base_ = nullptr;

 private:
  bool quit_ = false;
  bool closing_ = false;
  bool closeAttempted_ = false;
};

// The Qt module's entry, looked up by name after loading it: creates the
// window host (console = windows on the offscreen platform, never shown)
// and, for the window mode, the application with the program's arguments.
using CreateQtHostFn = IAppHost* (*)(bool console, int argc, char** argv);
inline constexpr const char* kCreateQtHostSymbol = "KiruneCreateQtHost";

}  // namespace kiru
