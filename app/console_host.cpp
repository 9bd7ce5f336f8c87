/*
 * Serves a console run by sending messages to standard output, and errors, plain messages and
 * warnings to standard error, while questions are asked on the terminal. Window and part requests
 * go to an offscreen Qt host that Windows loads on first need and attaches to the runtime.
 */
#include "app/console_host.h"

#include <cstdio>

#include "app/qt_loader.h"
#include "system/console_prompt.h"
#include "system/encoding.h"

namespace kiru {
namespace {

// Flushing after every write keeps standard output and standard error in the order they were
// written.
void Write(FILE* f, std::string s) {
  std::fwrite(s.data(), 1, s.size(), f);
  std::fflush(f);
}

}  // namespace

void TConsoleHost::ShowMessage(std::string_view text) { Write(stdout, ConsoleText(text) + "\n"); }

IHost::ErrorChoice TConsoleHost::ShowErrorDialog(std::string_view log, bool /*debugButton*/) {
  Write(stderr, ConsoleText(log));
  // The console offers no choice, so every error stops the run.
  return ErrorChoice::Stop;
}

void TConsoleHost::ShowPlainMessage(std::string_view text, std::string_view /*caption*/) {
  Write(stderr, ConsoleText(text) + "\n");
}

std::string TConsoleHost::SelectButton(std::string_view message, std::string_view captions) {
  std::vector<std::string> choices = SplitChoices(captions);
  int k = AskOnConsole(message, choices, stdin, stdout);
  // A negative index gives the empty string instead of indexing the choices.
  return k < 0 ? std::string() : choices[static_cast<std::size_t>(k)];
}

void TConsoleHost::ShowWarning(std::string_view text, std::string_view /*caption*/) {
  Write(stderr, ConsoleText(text) + "\n");
}

void TConsoleHost::ProcessEvents() {
  if (windows_) windows_->ProcessEvents();
}

void TConsoleHost::CloseMainWindow() {
  NoteCloseAttempt();
  if (!QuitRequested()) OnCloseRequest();
}

IAppHost* TConsoleHost::Windows() {
  if (windowsTried_) return windows_.get();
  // Set before loading, so a failed load is never retried and its reason is written once.
  windowsTried_ = true;
  std::string error;
  // Static, so the argument array outlives this call for the loaded host.
  static char name[] = "kirune";
  static char* argv[] = {name, nullptr};
  windows_ = LoadQtHost(true, 1, argv, error);
  if (!windows_) {
    Write(stderr, "ウィンドウを使えません: " + error + "\n");
    return nullptr;
  }
  if (base_) windows_->Attach(*base_);
  return windows_.get();
}

bool TConsoleHost::ReadPartProperty(std::string_view part, std::string_view prop, std::string& value) {
  IAppHost* w = Windows();
  // Without a window host, every part property read or write reports failure.
  return w && w->ReadPartProperty(part, prop, value);
}

bool TConsoleHost::WritePartProperty(std::string_view part, std::string_view prop, std::string_view value) {
  IAppHost* w = Windows();
  return w && w->WritePartProperty(part, prop, value);
}

std::string TConsoleHost::PartDefaultValue(std::string_view part) {
  IAppHost* w = Windows();
  return w ? w->PartDefaultValue(part) : std::string();
}

void TConsoleHost::SetPartDefaultValue(std::string_view part, std::string_view value) {
  if (IAppHost* w = Windows()) w->SetPartDefaultValue(part, value);
}

}  // namespace kiru
