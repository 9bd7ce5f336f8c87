// The host of the interpreter: the main window and the dialogs, or, in
// console mode, standard input and output in place of the dialogs.
#pragma once

#include <memory>
#include <string>

#include "core/kiru_base.h"

namespace kiru {

class TfrmKiru;
class TfrmMsgBox;
class TfrmError;

class TKiruHost : public IHost {
 public:
  explicit TKiruHost(bool console);
  ~TKiruHost() override;

  // Binds the host to the interpreter; in window mode the main window and
  // the dialog forms are created at once.
  void Attach(TKiruBase& base);
  // Creates the main window and the forms if not yet done. The console
  // mode runs without Qt until something needs a window; then the
  // application is created on the offscreen platform.
  void EnsureWindows();
  TKiruBase* Base() { return base_; }
  bool Console() const { return console_; }
  // Set once the main window's close has gone ahead.
  bool QuitRequested() const { return quit_; }
  // Whether the main window was asked to close at all.
  bool CloseAttempted() const { return closeAttempted_; }
  // Whether anything is left that could deliver an event.
  bool HasEventSources() const { return false; }

  void ShowMessage(std::string_view text) override;
  ErrorChoice ShowErrorDialog(std::string_view log, bool debugButton) override;
  void ShowPlainMessage(std::string_view text, std::string_view caption) override;
  void ProcessEvents() override;
  void CloseMainWindow() override;
  void ShowMainWindow() override;

  // Called by the main window when it is asked to close.
  bool OnCloseRequest();

  TfrmKiru* MainWindow() { return main_.get(); }
  TfrmMsgBox* MessageBox() { return msgBox_.get(); }
  TfrmError* ErrorForm() { return error_.get(); }

 private:
  bool console_;
  bool quit_ = false;
  bool closing_ = false;
  bool closeAttempted_ = false;
  TKiruBase* base_ = nullptr;
  std::unique_ptr<TfrmKiru> main_;
  std::unique_ptr<TfrmMsgBox> msgBox_;
  std::unique_ptr<TfrmError> error_;
};

}  // namespace kiru
