// What the interpreter needs from the world around it: the window side
// (IHost, implemented with Qt in host/ and without windows for the console
// and tests) and the operating system (IPlatform, in system/).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kiru {

class TKiruBase;

// An archive of packed files opened for reading (the resource archive of a
// packed program). Entry names are matched without regard to the case of
// their single-byte letters.
class IPackedArchive {
 public:
  virtual ~IPackedArchive() = default;
  virtual bool HasEntry(std::string_view name) const = 0;
  // The entry's bytes, unscrambled; false when there is no such entry or it
  // cannot be read.
  virtual bool ReadEntry(std::string_view name, std::string& out) const = 0;
  // Copies the whole archive to a new file (Shift_JIS path).
  virtual bool CopyMixFile(std::string_view path) const = 0;
};

class IHost {
 public:
  enum class ErrorChoice { Continue, Stop, Debug };
  virtual ~IHost() = default;

  // The message dialog of 言う; the text is already prepared (cut, tabs
  // expanded, line breaks CR LF).
  virtual void ShowMessage(std::string_view text) = 0;
  // The error dialog showing the whole error log.
  virtual ErrorChoice ShowErrorDialog(std::string_view log, bool debugButton) = 0;
  // A message box that only informs; caption is the application title
  // unless given.
  virtual void ShowPlainMessage(std::string_view text, std::string_view caption = {}) = 0;
  // Lets pending window events run.
  virtual void ProcessEvents() = 0;
  // Asks the main window to close; the host runs TKiruBase::QueryClose,
  // which may refuse.
  virtual void CloseMainWindow() = 0;
  virtual void ShowMainWindow() = 0;
  // The debug dialog; returns true when the user asked to end the program.
  virtual bool HasDebugDialog() const { return false; }
  virtual bool ShowDebugDialog(std::string_view /*word*/) { return false; }

  // GUI parts, reached by name (the part system lives in the host).
  virtual bool ReadPartProperty(std::string_view /*part*/, std::string_view /*prop*/, std::string& /*value*/) {
    return false;
  }
  virtual bool WritePartProperty(std::string_view /*part*/, std::string_view /*prop*/, std::string_view /*value*/) {
    return false;
  }
  virtual std::string PartDefaultValue(std::string_view /*part*/) { return {}; }
  virtual void SetPartDefaultValue(std::string_view /*part*/, std::string_view /*value*/) {}

  // The button-choice dialog: the message and the button captions, one per
  // line; returns the caption of the button pressed, empty when the dialog
  // was closed without one.
  virtual std::string SelectButton(std::string_view /*message*/, std::string_view /*captions*/) { return {}; }
  // A message box with the warning icon and an OK button.
  virtual void ShowWarning(std::string_view text, std::string_view caption) { ShowPlainMessage(text, caption); }
  // The clipboard's text (Shift_JIS).
  virtual std::string ClipboardText() { return {}; }
  virtual void SetClipboardText(std::string_view /*text*/) {}
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;
  // Whole file contents; paths are Shift_JIS with "/" or "\" separators.
  virtual bool ReadFileBytes(std::string_view path, std::string& out) = 0;
  virtual bool FileExists(std::string_view path) = 0;
  virtual bool SetCurrentFolder(std::string_view path) = 0;
  // The current folder with a trailing separator.
  virtual std::string CurrentFolder() = 0;
  // UTF-8 to Shift_JIS; on failure badOffset is the offset of the first
  // character that has no Shift_JIS form.
  virtual bool Utf8ToSjis(std::string_view in, std::string& out, std::size_t& badOffset) = 0;
  // Resolves a file name a script gives (as given, then beside the script).
  virtual std::string ResolveFilePath(std::string_view name, std::string_view scriptFolder) = 0;
  // The path of a temporary copy of a file packed into the running program,
  // or empty text when no packed file has that name.
  virtual std::string ExtractPackedFile(std::string_view /*name*/) { return {}; }

  // ---- packed files
  // The interpreter served, set while it lives: its resource archive is the
  // one ExtractPackedFile looks in.
  TKiruBase* base = nullptr;
  // The archive appended to an executable; null with error empty when it
  // carries none, null with the reason in error when it cannot be read.
  virtual std::unique_ptr<IPackedArchive> OpenAppendedArchive(std::string_view /*exe*/, std::string& /*error*/) {
    return nullptr;
  }
  // An archive file; null with the reason in error when it cannot be read.
  virtual std::unique_ptr<IPackedArchive> OpenArchive(std::string_view /*path*/, std::string& error) {
    error = "no archives";
    return nullptr;
  }
  // Removes a temporary file made by ExtractPackedFile.
  virtual void RemoveTempFile(std::string_view /*path*/) {}
};

}  // namespace kiru
