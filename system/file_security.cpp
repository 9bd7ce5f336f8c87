#include "system/file_security.h"

#include <sys/stat.h>

#include "core/sjtext.h"
#include "system/file_paths.h"
#include "system/posix_platform.h"

namespace kiru {

namespace {

constexpr std::string_view kIniName = "security.ini";

bool SameAsciiText(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

// The value of key in section of an INI text, names compared without case;
// false when there is none.
bool IniValue(std::string_view text, std::string_view section, std::string_view key, std::string& out) {
  bool inSection = false;
  bool found = false;
  ForEachLine(text, [&](std::string_view raw) {
    std::string_view line = Trim(raw);
    if (found || line.empty() || line[0] == ';') return;
    if (line[0] == '[') {
      std::size_t close = line.find(']');
      inSection = close != std::string_view::npos && SameAsciiText(Trim(line.substr(1, close - 1)), section);
      return;
    }
    std::size_t eq = line.find('=');
    if (inSection && eq != std::string_view::npos && SameAsciiText(Trim(line.substr(0, eq)), key)) {
      out = std::string(Trim(line.substr(eq + 1)));
      found = true;
    }
  });
  return found;
}

// The script's folder as the system reaches it.
std::string RealScriptFolder(const TKiruBase& k) {
  return k.scriptFolder.empty() ? std::string() : RealPath(k.scriptFolder, true);
}

bool NamesSecurityIni(const std::string& real) {
  return SameAsciiText(std::string_view(real).substr(real.rfind('/') + 1), kIniName);
}

// A place that is the script's folder or one above it: an entry made there
// would bring a new "security.ini" with it.
bool ReplacesScriptFolder(const TGuardTarget& t, const std::string& base) {
  return t.use == TGuardUse::kPlace && !base.empty() && PathWithin(base, t.real);
}

// What the comparison looks at: the path when it names an existing entry
// other than a folder, else the folder the path lies in.
std::string ComparedFolder(const std::string& real) {
  struct stat st;
  if (lstat(real.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return real;
  std::size_t slash = real.rfind('/');
  return slash == 0 ? "/" : real.substr(0, slash);
}

void WarnSecurityIni(TKiruBase& k) {
  k.host.ShowWarning("このプログラムは、\"security.ini\"を、操作出来ません！"_sj, "セキュリティの警告"_sj);
}

}  // namespace

int SecurityIniLevel(const TKiruBase& k) {
  if (k.scriptFolder.empty()) return -1;
  std::string text, value;
  if (!ReadWholeFile(NativePathForReading(k.scriptFolder + std::string(kIniName)), text)) return -1;
  std::string_view script = FileNamePart(k.scriptPathAtStart);
  if (!IniValue(text, script, "security", value) || value.empty()) return -1;
  char first = UpperAscii(value)[0];
  return first == 'H' ? 2 : first == 'L' ? 0 : 1;
}

bool CheckFileSecurity(TKiruBase& k, std::span<TGuardTarget> targets, std::string_view question) {
  if (int level = SecurityIniLevel(k); level >= 0) k.securityLevel = level;
  if (k.securityLevel >= 2) return false;
  std::string base = RealScriptFolder(k);
  bool inside = true;
  for (TGuardTarget& t : targets) {
    t.real = RealPath(t.path, t.use == TGuardUse::kContents);
    if (NamesSecurityIni(t.real) || SameAsciiText(FileNamePart(t.path), kIniName) || ReplacesScriptFolder(t, base)) {
      WarnSecurityIni(k);
      return false;
    }
    if (t.path.find('*') != std::string_view::npos) inside = false;
    if (base.empty() || !PathWithin(ComparedFolder(t.real), base)) inside = false;
  }
  if (inside || k.securityLevel != 1) return true;
  std::string answer = k.host.SelectButton(question, "はい\r\nいいえ\r\n全てはい\r\n全ていいえ"_sj);
  if (answer == "全てはい"_sj) k.securityLevel = 0;
  if (answer == "全ていいえ"_sj) k.securityLevel = 2;
  return answer == "はい"_sj || answer == "全てはい"_sj;
}

bool CheckFileSecurity(TKiruBase& k, std::string_view path, std::string_view question, TGuardUse use,
                       std::string* real) {
  TGuardTarget t{path, use, {}};
  if (!CheckFileSecurity(k, std::span<TGuardTarget>(&t, 1), question)) return false;
  if (real) *real = std::move(t.real);
  return true;
}

}  // namespace kiru
