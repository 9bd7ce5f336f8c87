// The host of the console mode: 言う writes to standard output, the error
// log and plain messages go to standard error. Windows exist only when a
// program needs them: then the Qt module is loaded and its offscreen host
// takes what concerns windows.
#pragma once

#include <memory>
#include <string>

#include "host/app_host.h"

namespace kiru {

class TConsoleHost : public IAppHost {
 public:
  void Attach(TKiruBase& base) override { base_ = &base; }

  void ShowMessage(std::string_view text) override;
  ErrorChoice ShowErrorDialog(std::string_view log, bool debugButton) override;
  void ShowPlainMessage(std::string_view text, std::string_view caption) override;
  void ProcessEvents() override;
  void CloseMainWindow() override;
  void ShowMainWindow() override {}
  // The question is asked on standard output and answered on standard
  // input; warnings go to standard error; the clipboard stays inside the
  // process.
  std::string SelectButton(std::string_view message, std::string_view captions) override;
  void ShowWarning(std::string_view text, std::string_view caption) override;
  std::string ClipboardText() override { return clipboard_; }
  void SetClipboardText(std::string_view text) override { clipboard_ = std::string(text); }

  bool ReadPartProperty(std::string_view part, std::string_view prop, std::string& value) override;
  bool WritePartProperty(std::string_view part, std::string_view prop, std::string_view value) override;
  std::string PartDefaultValue(std::string_view part) override;
  void SetPartDefaultValue(std::string_view part, std::string_view value) override;

 private:
  // The offscreen window host, loaded on first need; null if the module
  // cannot be loaded (the reason was reported once).
  IAppHost* Windows();

  std::unique_ptr<IAppHost> windows_;
  bool windowsTried_ = false;
  std::string clipboard_;
};

}  // namespace kiru
