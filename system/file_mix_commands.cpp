// The packed-file commands. 暗号化して保存 and 暗号解除して読込 scramble with
// a key built into the runtime: this hides a file's text from a casual
// look, it does not protect it from anyone who has the runtime.
#include "system/file_mix_commands.h"

#include "core/sjtext.h"
#include "system/file_mix.h"
#include "system/file_security.h"
#include "system/posix_platform.h"
#include "system/replacing_file.h"
#include "system/scramble.h"

namespace kiru {

namespace {

constexpr std::string_view kReadWriteFailed = "ファイル\"%s\"の、読み込みか書き込みに、失敗しました。"_sj;

// A scrambled file: the text's byte length (32 bits, little-endian) and the
// text, scrambled with the file key; an empty text is an empty file.
std::string ScrambledFile(std::string_view text) {
  TCipher cipher;
  if (text.empty()) return {};
  cipher.bytes.reserve(text.size() + 4);
  for (int i = 0; i < 4; ++i) cipher.bytes += static_cast<char>(text.size() >> (8 * i));
  cipher.bytes += text;
  cipher.Scramble(FileScrambleKey());
  return std::move(cipher.bytes);
}

// The text of a scrambled file; false when the file is damaged.
bool UnscrambledText(std::string bytes, std::string& text) {
  text.clear();
  if (bytes.empty()) return true;
  if (bytes.size() < 4) return false;
  TCipher cipher(std::move(bytes));
  cipher.Scramble(FileScrambleKey());
  std::uint64_t n = 0;
  for (int i = 0; i < 4; ++i) n |= std::uint64_t{static_cast<unsigned char>(cipher.bytes[i])} << (8 * i);
  if (n > cipher.bytes.size() - 4) return false;
  text = cipher.bytes.substr(4, n);
  return true;
}

void CmdScrambleSave(TKiruBase& k, THashNode* cmd) {
  std::string path = k.PopEvaluated().s;
  std::string text = k.PopEvaluated().s;
  std::string real;
  if (!CheckFileSecurity(k, path, "\""_sj.data() + path + "\"へ保存しますか？"_sj.data(), TGuardUse::kContents, &real))
    return;
  if (text.size() > 0xFFFFFFFFu) k.Raise("\"%s\"で、暗号化に失敗"_sj, {cmd->name});
  if (!ReplaceFileContent(real, ScrambledFile(text))) k.Raise(kReadWriteFailed, {path});
}

void CmdUnscrambleLoad(TKiruBase& k, THashNode* cmd) {
  std::string path = k.PopEvaluated().s;
  THashNode* target = k.PopNode(true);
  if (target->readOnly) k.Raise("\"%s\"は、読取専用です。"_sj, {target->name});
  if (target->kind != kVariable && target->kind != kDictionary) k.ArgError(cmd);
  std::string bytes, text;
  if (!k.platform.ReadFileBytes(k.platform.ResolveFilePath(path, k.scriptFolder), bytes) ||
      !UnscrambledText(std::move(bytes), text))
    k.Raise(kReadWriteFailed, {path});
  if (target == k.sore)
    k.SetSoreText(std::move(text));
  else
    target->Set(std::move(text), kTagS);
}

// Without any "=" in the list, every line is a file packed under its own
// file name, unscrambled; otherwise lines are "source=entry name=flag".
std::vector<std::string> MixFileList(std::string_view list) {
  bool named = list.find('=') != std::string_view::npos;
  std::vector<std::string> lines;
  ForEachLine(list, [&](std::string_view line) {
    if (Trim(line).empty()) return;
    std::string l(line);
    if (!named) l += "=" + std::string(line.substr(FolderEnd(line))) + "=0";
    lines.push_back(std::move(l));
  });
  return lines;
}

void CmdMix(TKiruBase& k, THashNode*) {
  std::string destination(Trim(k.PopEvaluated().s));
  std::string list(Trim(k.PopEvaluated().s));
  std::string real;
  if (!CheckFileSecurity(k, destination, "\""_sj.data() + destination + "\"へ保存します。"_sj.data(),
                         TGuardUse::kContents, &real))
    return;
  TFileMixWriter writer;
  writer.FileList = MixFileList(list);
  TMixWriteResult r = writer.WriteMix(real);
  if (r.kind == TMixWriteResult::kTooManyEntries) k.Raise("Range check error");
  if (!r.ok()) k.Raise(kReadWriteFailed, {r.subject.empty() ? destination : r.subject});
}

void CmdMixExtract(TKiruBase& k, THashNode*) {
  std::string name = k.PopEvaluated().s;
  std::string archivePath = k.PopEvaluated().s;
  TFileMixReader reader;
  std::string error, text;
  if (!reader.Open(k.platform.ResolveFilePath(archivePath, k.scriptFolder), error)) k.Raise("%s", {error});
  if (!reader.ReadEntryText(name, text)) k.Raise("ファイル\"%s\"が、ありません。"_sj, {name});
  k.SetSoreText(std::move(text));
}

const TRow kFileMixRows[] = {
    {"暗号化して保存"_sj, "?を,?へ"_sj, 90, CmdScrambleSave},
    {"暗号解除して読込"_sj, "?に,?を"_sj, 91, CmdUnscrambleLoad},
    {"ファイル合成"_sj, "?を, ?へ"_sj, 206, CmdMix},
    {"合成ファイル取り出す"_sj, "?から,?を"_sj, 207, CmdMixExtract},
};

}  // namespace

std::span<const TRow> FileMixLibrary() { return kFileMixRows; }

}  // namespace kiru
