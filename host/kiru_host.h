// The window host of the interpreter: the main window and the dialogs. In
// console mode the console host creates one on the offscreen platform when
// a program needs windows; its forms are then never shown.
#pragma once

#include <memory>
#include <string>

#include "host/app_host.h"

namespace kiru {

class TfrmKiru;
class TfrmMsgBox;
class TfrmError;
class TfrmSelectButton;

class TKiruHost : public IAppHost {
 public:
  explicit TKiruHost(bool console);
  ~TKiruHost() override;

  // Binds the host to the interpreter; in window mode the main window and
  // the dialog forms are created at once.
  void Attach(TKiruBase& base) override;
  // Creates the main window and the forms if not yet done. The console
  // mode runs without Qt until something needs a window; then the
  // application is created on the offscreen platform.
  void EnsureWindows();
  TKiruBase* Base() { return base_; }
  bool Console() const { return console_; }
  void Exec() override;

  void ShowMessage(std::string_view text) override;
  ErrorChoice ShowErrorDialog(std::string_view log, bool debugButton) override;
  void ShowPlainMessage(std::string_view text, std::string_view caption) override;
  void ProcessEvents() override;
  void CloseMainWindow() override;
  void ShowMainWindow() override;
  std::string SelectButton(std::string_view message, std::string_view captions) override;
  void ShowWarning(std::string_view text, std::string_view caption) override;
  std::string ClipboardText() override;
  void SetClipboardText(std::string_view text) override;

  TfrmKiru* MainWindow() { return main_.get(); }
  TfrmMsgBox* MessageBox() { return msgBox_.get(); }
  TfrmError* ErrorForm() { return error_.get(); }
  TfrmSelectButton* SelectButtonForm() { return selectButton_.get(); }

 protected:
  void OnQuit() override;

 private:
  bool console_;
  std::unique_ptr<TfrmKiru> main_;
  std::unique_ptr<TfrmMsgBox> msgBox_;
  std::unique_ptr<TfrmError> error_;
  std::unique_ptr<TfrmSelectButton> selectButton_;
};

}  // namespace kiru
