// The zUzo archive reader and writer, the scramble, the archive appended to
// an ELF executable, packed-file extraction and the start-up of a packed
// program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <sstream>

#include "core/sjis.h"
#include "fake_host.h"
#include "system/encoding.h"
#include "system/file_mix.h"
#include "system/packed_exe.h"
#include "system/scramble.h"
#include "system/temp_folder.h"

namespace kiru {
namespace {

// A fresh folder for one test, removed afterwards.
struct Folder {
  // Ends in "/" so that file names can be appended directly.
  std::string path;
  Folder() {
    char tmpl[] = "/tmp/kirune-mix-test-XXXXXX";
    path = mkdtemp(tmpl);
    path += "/";
  }
  // Drops the trailing "/" so that the folder entry itself is removed without following links.
  ~Folder() { RemoveTreeNoFollow(path.substr(0, path.size() - 1)); }
  std::string Write(const std::string& name, std::string_view bytes) const {
    std::string p = path + name;
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return p;
  }
};

std::string ReadAll(const std::string& path) {
  std::string out;
  ReadWholeFile(path, out);
  return out;
}

// Writes the low n bytes of v, little-endian, starting at at; s must already reach at + n.
void PutLE(std::string& s, std::size_t at, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// An archive put together byte by byte: header, records, then data.
struct Rec {
  std::string name;
  std::uint32_t offset, size;
  std::uint8_t flag;
};
// Layout: the magic "zUzo\x01", a 2-byte count at 5 and a 4-byte total size at 7, then 265-byte
// records from 11, each with a zero-padded 256-byte name, offset at +256, size at +260 and flag at
// +264. One record puts the data at 11 + 265 = 276. count is written as given, so tests can make
// it disagree with the records.
std::string HandBuilt(std::uint16_t count, const std::vector<Rec>& recs, std::string_view data) {
  std::string s(11 + 265 * recs.size(), '\0');
  s.replace(0, 5, "zUzo\x01");
  PutLE(s, 5, count, 2);
  // Total size covers header, records and data; one record holding "ok" gives 278.
  PutLE(s, 7, s.size() + data.size(), 4);
  for (std::size_t i = 0; i < recs.size(); ++i) {
    std::size_t at = 11 + 265 * i;
    s.replace(at, recs[i].name.size(), recs[i].name);
    PutLE(s, at + 256, recs[i].offset, 4);
    PutLE(s, at + 260, recs[i].size, 4);
    s[at + 264] = static_cast<char>(recs[i].flag);
  }
  return s + std::string(data);
}

// ------------------------------------------------------------ the format

TEST(FileMix, WriterMakesTheHandBuiltArchiveAndTheReaderReadsItBack) {
  Folder dir;
  dir.Write("a.src", "abc");
  dir.Write("b.src", std::string("\0\1\2", 3));
  // Two records put the data at 11 + 2*265 = 541. "abc" fills 541..543, and the second file starts
  // at 544. Names are stored upper-cased, and the line without a flag gets 0.
  std::string expected = HandBuilt(2, {{"A.TXT", 541, 3, 0}, {"DIR\\B.BIN", 544, 3, 0}}, std::string("abc\0\1\2", 6));
  TFileMixWriter writer;
  writer.FileList = {dir.path + "a.src=a.txt=0", dir.path + "b.src=dir\\b.bin"};
  ASSERT_TRUE(writer.WriteMix(dir.path + "out.zuzo").ok());
  EXPECT_EQ(ReadAll(dir.path + "out.zuzo"), expected);

  std::string handPath = dir.Write("hand.zuzo", expected), error, bytes;
  TFileMixReader reader;
  ASSERT_TRUE(reader.Open(handPath, error)) << error;
  // Lookup ignores the case of single-byte letters but needs the folder part; "b.bin" alone is not
  // found below.
  ASSERT_TRUE(reader.ReadEntry("Dir\\B.bin", bytes));
  EXPECT_EQ(bytes, std::string("\0\1\2", 3));
  ASSERT_TRUE(reader.ReadEntryText("dir\\b.bin", bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(reader.ReadEntry("b.bin", bytes));
}

TEST(FileMix, RoundTripsScrambledEntriesDuplicatesAndLongNames) {
  Folder dir;
  std::string big(100000, '\0');
  std::mt19937 random(7);
  // Random bytes, so plain data could not show up in the scrambled output by chance.
  for (char& c : big) c = static_cast<char>(random());
  dir.Write("big", big);
  dir.Write("one", "first");
  dir.Write("two", "second");
  std::string name255(255, 'n');
  TFileMixWriter writer;
  // "same" and "SAME" upper-case to one name. The 255-byte name is accepted, while 256 bytes is
  // refused in the next test.
  writer.FileList = {dir.path + "big=pic/Logo.png=1", dir.path + "one=same=0", dir.path + "two=SAME=1",
                     dir.path + "one=" + name255 + "=0"};
  ASSERT_TRUE(writer.WriteMix(dir.path + "x.zuzo").ok());
  std::string raw = ReadAll(dir.path + "x.zuzo");
  // Searches the raw archive for the first 64 plain bytes of the entry.
  EXPECT_EQ(raw.find(big.substr(0, 64)), std::string::npos) << "flag 1 stores the data scrambled";

  TFileMixReader reader;
  std::string error, bytes;
  ASSERT_TRUE(reader.Open(dir.path + "x.zuzo", error)) << error;
  ASSERT_TRUE(reader.ReadEntry("PIC/logo.PNG", bytes));
  EXPECT_EQ(bytes, big);
  ASSERT_TRUE(reader.ReadEntry("same", bytes));
  EXPECT_EQ(bytes, "second") << "the later record of a name wins";
  ASSERT_TRUE(reader.ReadEntry(name255, bytes));
  EXPECT_EQ(bytes, "first");
  std::string copy = dir.path + "copy.zuzo";
  // The copy must equal the archive file byte for byte.
  ASSERT_TRUE(reader.CopyMixFile(copy));
  EXPECT_EQ(ReadAll(copy), raw);
}

TEST(FileMix, WriterRefusesBadLinesAndLeavesTheOldFileInPlace) {
  Folder dir;
  dir.Write("src", "data");
  std::string dest = dir.Write("dest.zuzo", "old");
  struct Case {
    std::string line;
    TMixWriteResult::Kind kind;
  };
  // A 256-byte name, or a flag outside 0..255, is a bad entry, and a missing source is a bad
  // source. Each list begins with a valid line, yet the destination must still read "old" after
  // the failure.
  const Case cases[] = {
      {dir.path + "src=" + std::string(256, 'n') + "=0", TMixWriteResult::kBadEntry},
      {dir.path + "src=x=256", TMixWriteResult::kBadEntry},
      {dir.path + "src=x=-1", TMixWriteResult::kBadEntry},
      {dir.path + "missing=x=0", TMixWriteResult::kBadSource},
  };
  for (const Case& c : cases) {
    TFileMixWriter writer;
    writer.FileList = {dir.path + "src=first=0", c.line};
    EXPECT_EQ(writer.WriteMix(dest).kind, c.kind) << c.line;
    EXPECT_EQ(ReadAll(dest), "old") << c.line;
  }
  TFileMixWriter many;
  // 65536 entries cannot fit the 2-byte count field, whose largest value is 65535.
  many.FileList.assign(65536, dir.path + "src");
  EXPECT_EQ(many.WriteMix(dest).kind, TMixWriteResult::kTooManyEntries);
  TFileMixWriter unwritable;
  unwritable.FileList = {dir.path + "src=x=0"};
  EXPECT_EQ(unwritable.WriteMix(dir.path + "no/such/folder.zuzo").kind, TMixWriteResult::kBadDestination);
  TFileMixWriter notAFlag;
  notAFlag.FileList = {dir.path + "src=x=yes"};
  EXPECT_TRUE(notAFlag.WriteMix(dest).ok()) << "a flag that is not a number is 0";
  // The last byte of the new file is the final "a" of "data", so the entry was written.
  EXPECT_EQ(ReadAll(dest).back(), 'a');
}

TEST(FileMix, EveryDamagedHeaderIsTheFormatError) {
  Folder dir;
  // One record with its data at 276, holding the 2 bytes "ok".
  std::string good = HandBuilt(1, {{"A", 276, 2, 0}}, "ok");
  std::string wrongMagic = good;
  // Index 3 is the "o" of the magic.
  wrongMagic[3] = 'O';
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"short magic", "zUz"},
      {"short header", "zUzo\x01\x01\x00"},
      {"wrong magic", wrongMagic},
      {"directory past the end", HandBuilt(2, {{"A", 276, 2, 0}}, "ok")},
      {"data past the end", HandBuilt(1, {{"A", 276, 3, 0}}, "ok")},
      {"offset past the end", HandBuilt(1, {{"A", 5000, 0, 0}}, "ok")},
      {"offset and size overflow", HandBuilt(1, {{"A", 0xFFFFFFF0u, 0x20, 0}}, "ok")},
      {"huge size", HandBuilt(1, {{"A", 0, 0xFFFFFFFFu, 0}}, "ok")},
      {"huge count", HandBuilt(0xFFFF, {}, "")},
  };
  for (const auto& [what, bytes] : cases) {
    std::string path = dir.Write("bad.zuzo", bytes), error;
    TFileMixReader reader;
    EXPECT_FALSE(reader.Open(path, error)) << what;
    // Every kind of damage gives the same text, MixFormatError of the path.
    EXPECT_EQ(error, MixFormatError(path)) << what;
  }
  TFileMixReader reader;
  std::string error;
  EXPECT_FALSE(reader.Open(dir.path + "missing.zuzo", error));
  // rfind with position 0 checks that the message begins with that text.
  EXPECT_EQ(error.rfind("Cannot open file \"" + dir.path + "missing.zuzo\".", 0), 0u) << error;
  // A folder cannot be opened as an archive either.
  EXPECT_FALSE(reader.Open(dir.path, error)) << "a folder";
  std::string path = dir.Write("good.zuzo", good), bytes;
  ASSERT_TRUE(reader.Open(path, error)) << error;
  ASSERT_TRUE(reader.ReadEntry("a", bytes));
  EXPECT_EQ(bytes, "ok");
}

// Ｂ is 0x82 0x61 and 表 is 0x95 0x5C: trail bytes that look like "a" and
// "\".
TEST(FileMix, NamesAreUpperCasedInSingleByteCharactersOnly) {
  // Bytes: the double-byte Ｂ (0x82 0x61), "x/", then 表 (0x95 0x5C) and ".txt".
  std::string name = std::string("\x82\x61x/\x95\x5C.txt");
  EXPECT_EQ(UpperEntryName(name), std::string("\x82\x61X/\x95\x5C.TXT"));
  // Byte-wise upper-casing turns the trail byte 0x61 into 0x41, which UpperEntryName leaves alone;
  // 0x5C is kept by both.
  EXPECT_EQ(ByteWiseUpperName(name), std::string("\x82\x41X/\x95\x5C.TXT"));

  Folder dir;
  std::string byteWise = ByteWiseUpperName(name);
  // The archive stores the byte-wise form, and the lookup with the unchanged name must still find
  // it.
  std::string path = dir.Write("w.zuzo", HandBuilt(1, {{byteWise, 276, 2, 0}}, "bw")), error, bytes;
  TFileMixReader reader;
  ASSERT_TRUE(reader.Open(path, error));
  ASSERT_TRUE(reader.ReadEntry(name, bytes)) << "a name stored by byte-wise upper-casing is found";
  EXPECT_EQ(bytes, "bw");
}

// ------------------------------------------------------------ the scramble

// The scramble of bytes equal to the key is the keystream itself: MT19937
// from the runtime's seeding, checked against the standard engine given the
// same state.
TEST(TCipher, KeystreamIsTheTopByteOfMt19937FromTheSeededState) {
  // Recomputes the 624 seeded words exactly as TCipher's constructor does, then loads them into
  // std::mt19937 through its text form so that both generators share that state.
  std::ostringstream state;
  std::uint32_t word = kScrambleSeed & 0x7FFFFFFFu;
  for (int i = 0; i < 624; ++i) {
    state << word << ' ';
    word = (word & 0xFFu) * 69069u;
  }
  std::mt19937 reference;
  std::istringstream(state.str()) >> reference;
  std::string_view key = "k3y";
  std::string bytes;
  while (bytes.size() < 2000) bytes += key;
  TCipher cipher(bytes);
  cipher.Scramble(key);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    ASSERT_EQ(static_cast<unsigned char>(cipher.bytes[i]), reference() >> 24) << i;
}

TEST(TCipher, ANewObjectWithTheSameKeyRestoresTheBytesAndObjectsDoNotShareState) {
  std::string text("a\0b\0\xff text", 11);
  // The empty key stands for DefaultScrambleKey, as the check after the loop shows.
  for (std::string_view key : {std::string_view(), EntryScrambleKey(), FileScrambleKey()}) {
    TCipher first(text), other(text);
    first.Scramble(key);
    other.Scramble(key);  // between the two: must not move first's keystream
    // A new object starts the keystream again, so scrambling once more restores the original.
    TCipher back(first.bytes);
    back.Scramble(key);
    EXPECT_EQ(back.bytes, text);
    EXPECT_EQ(other.bytes, first.bytes);
  }
  TCipher empty(text), named(text);
  empty.Scramble();
  named.Scramble(DefaultScrambleKey());
  EXPECT_EQ(empty.bytes, named.bytes);
  // Byte lengths of the built-in keys, which Scramble repeats over the block.
  EXPECT_EQ(DefaultScrambleKey().size(), 17u);
  EXPECT_EQ(EntryScrambleKey().size(), 16u);
  EXPECT_EQ(FileScrambleKey().size(), 29u);
}

// ------------------------------------------------------------ ELF images

// A small ELF image: header, 16 data bytes, a section table with a null
// section, a section holding the data and one without file bytes that
// reaches far past the file.
std::string TinyElf(bool wide, bool big, bool tableFirst) {
  // ELF64 uses a 64-byte header and 64-byte section entries; ELF32 uses 52 and 40.
  std::size_t ehsize = wide ? 64 : 52, shentsize = wide ? 64 : 40;
  // With tableFirst the section table follows the header and the data follows the table; otherwise
  // the 16 data bytes come first.
  std::size_t tableAt = tableFirst ? ehsize : ehsize + 16;
  std::size_t dataAt = tableFirst ? ehsize + 3 * shentsize : ehsize;
  // The file ends where the later of table and data ends: 64 + 16 + 3*64 = 272 for a wide image
  // with the data first.
  std::string s(std::max(tableAt + 3 * shentsize, dataAt + 16), '\0');
  auto put = [&](std::size_t at, std::uint64_t v, int n) {
    // For big-endian images the byte order of each field is reversed.
    for (int i = 0; i < n; ++i) s[at + (big ? n - 1 - i : i)] = static_cast<char>(v >> (8 * i));
  };
  s.replace(0, 4,
            "\x7F"
            "ELF");
  // EI_CLASS 2 means 64-bit, and EI_DATA 2 means big-endian.
  s[4] = wide ? 2 : 1;
  s[5] = big ? 2 : 1;
  // Writes e_shoff, e_ehsize, e_shentsize and e_shnum (3 sections) at their offsets for each
  // class.
  put(wide ? 0x28 : 0x20, tableAt, wide ? 8 : 4);
  put(wide ? 0x34 : 0x28, ehsize, 2);
  put(wide ? 0x3A : 0x2E, shentsize, 2);
  put(wide ? 0x3C : 0x30, 3, 2);
  auto section = [&](int i, std::uint32_t type, std::uint64_t offset, std::uint64_t size) {
    std::size_t at = tableAt + i * shentsize;
    put(at + 4, type, 4);
    // The sh_offset and sh_size fields of the entry.
    put(at + (wide ? 0x18 : 0x10), offset, wide ? 8 : 4);
    put(at + (wide ? 0x20 : 0x14), size, wide ? 8 : 4);
  };
  // Section 1 has type 1 (PROGBITS) and owns the 16 data bytes; section 0 stays all zero as the
  // null section.
  section(1, 1, dataAt, 16);
  // Type 8 (NOBITS) has no file bytes, so its offset 4096 and 1 MiB size must not stretch the
  // image.
  section(2, 8, 4096, 1 << 20);
  return s;
}

int OpenRead(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

TEST(PackedExe, TheArchiveStartsWhereTheElfImageEnds) {
  Folder dir;
  std::string archive = HandBuilt(1, {{"KIRUNE.KRN", 276, 2, 0}}, "hi");
  // All eight combinations of class, byte order and table placement.
  for (bool wide : {true, false})
    for (bool big : {false, true})
      for (bool tableFirst : {false, true}) {
        std::string elf = TinyElf(wide, big, tableFirst);
        std::string exe = dir.Write("exe", elf + archive), error, bytes;
        int fd = OpenRead(exe);
        // The image ends at the size of the ELF part alone, so the archive begins exactly there.
        EXPECT_EQ(ElfImageEnd(fd), elf.size()) << wide << big << tableFirst;
        close(fd);
        auto reader = FindAppendedMix(exe, error);
        ASSERT_TRUE(reader) << wide << big << tableFirst << error;
        ASSERT_TRUE(reader->ReadEntry("kirune.krn", bytes));
        EXPECT_EQ(bytes, "hi");
      }
}

TEST(PackedExe, NoArchiveWithoutTheMagicAfterTheImageAndAnErrorWhenItIsDamaged) {
  Folder dir;
  std::string elf = TinyElf(true, false, false);
  std::string outside = elf;
  // 64 header bytes, 16 data bytes and one 64-byte entry reach section 1, whose sh_offset at +0x18
  // is set 1 MiB out.
  PutLE(outside, 64 + 16 + 64 + 0x18, 1 << 20, 8);  // the data section points past the file
  std::string headerPastTheEnd = elf;
  // An e_ehsize of 60000 runs past the file.
  PutLE(headerPastTheEnd, 0x34, 60000, 2);
  std::string archive = HandBuilt(1, {{"A", 276, 2, 0}}, "hi");
  const std::pair<const char*, std::string> none[] = {
      {"header size past the file", headerPastTheEnd + archive},
      {"no archive", elf},
      {"not ELF", "MZ" + std::string(200, '\0') + archive},
      {"archive one byte late", elf + "x" + archive},
      {"section outside the file", outside + archive},
  };
  for (const auto& [what, bytes] : none) {
    std::string error;
    EXPECT_FALSE(FindAppendedMix(dir.Write("exe", bytes), error)) << what;
    // These count as no archive rather than as an error, so the error text stays empty.
    EXPECT_EQ(error, "") << what;
  }
  int fd = OpenRead(dir.Write("exe", headerPastTheEnd));
  EXPECT_EQ(ElfImageEnd(fd), 0u) << "an image never ends past its file";
  close(fd);
  std::string error;
  // The magic sits at the image end, but a count of 3 with one record is damage, which gives the
  // format error instead of no archive.
  std::string damaged = dir.Write("exe", elf + HandBuilt(3, {{"A", 276, 2, 0}}, "hi"));
  EXPECT_FALSE(FindAppendedMix(damaged, error));
  EXPECT_EQ(error, MixFormatError(damaged));
}

TEST(PackedExe, TheRunningTestBinaryEndsWhereItsFileEnds) {
  int fd = OpenRead("/proc/self/exe");
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  // Nothing is appended to the test binary itself, so its image ends at its file size.
  EXPECT_EQ(ElfImageEnd(fd), static_cast<std::uint64_t>(st.st_size));
  close(fd);
}

// ------------------------------------------------------------ extraction

TEST(ExtractPackedFile, ExtractsOnceIntoThePrivateFolderWhateverTheName) {
  Folder dir;
  dir.Write("src", "payload");
  // Expected names in the private folder: upper-cased, with "/", "\" and ":" each written as "__",
  // a bare ".." given a leading "_", and the trail byte 0x5C of a double-byte character left as it
  // is.
  const std::pair<std::string, std::string> names[] = {
      {"sub\\data.csv", "SUB__DATA.CSV"}, {"../../evil.txt", "..__..__EVIL.TXT"},
      {"/etc/abs.txt", "__ETC__ABS.TXT"}, {"..", "_.."},
      {"c:\\x.txt", "C____X.TXT"},        {"\x95\x5Cx", "\x95\x5CX"},
  };
  TFileMixWriter writer;
  // Flag 1 stores every entry scrambled, so extraction must unscramble it.
  for (const auto& [name, file] : names) writer.FileList.push_back(dir.path + "src=" + name + "=1");
  ASSERT_TRUE(writer.WriteMix(dir.path + "a.zuzo").ok());
  std::vector<std::string> made;
  {
    test::Interpreter in;
    std::string error;
    in.k.resourceArchive = in.platform.OpenArchive(dir.path + "a.zuzo", error);
    ASSERT_TRUE(in.k.resourceArchive) << error;
    // A name that is not in the archive gives an empty path.
    EXPECT_EQ(in.platform.ExtractPackedFile("not/packed.txt"), "");
    for (const auto& [name, file] : names) {
      std::string path = in.platform.ExtractPackedFile(name);
      // The returned path is in Shift_JIS; NativePath turns it back into a path the file system
      // accepts.
      EXPECT_EQ(path, Utf8ToSjisLossy(PrivateTempFolder()) + file) << name;
      EXPECT_EQ(ReadAll(NativePath(path)), "payload") << name;
      // A second request returns the same path without extracting again.
      EXPECT_EQ(in.platform.ExtractPackedFile(name), path) << "extracted once: " << name;
      made.push_back(NativePath(path));
    }
    // One temporary file is recorded per name, with none added for the repeated requests.
    EXPECT_EQ(in.k.tempFiles.size(), std::size(names));
  }
  // Leaving the block destroys the interpreter, and the extracted files must be gone after that.
  for (const std::string& path : made) EXPECT_NE(access(path.c_str(), F_OK), 0) << "removed at the end: " << path;
}

TEST(ExtractPackedFile, AFileThatCannotBeWrittenIsTheExtractionError) {
  Folder dir;
  dir.Write("src", "payload");
  std::string longName;  // 220 bytes here, 330 in UTF-8: too long for a file name
  for (int i = 0; i < 110; ++i) longName += "\x88\x9F";
  TFileMixWriter writer;
  writer.FileList = {dir.path + "src=" + longName + "=0"};
  ASSERT_TRUE(writer.WriteMix(dir.path + "a.zuzo").ok());
  test::Interpreter in;
  std::string error;
  in.k.resourceArchive = in.platform.OpenArchive(dir.path + "a.zuzo", error);
  ASSERT_TRUE(in.k.resourceArchive);
  try {
    in.platform.ExtractPackedFile(longName);
    FAIL() << "no error";
  } catch (const EKiru& e) {
    // The message reports that extraction failed and begins with the test interpreter's error
    // prefix.
    EXPECT_NE(e.Message().find("の展開に失敗しました。"_sj), std::string::npos) << e.Message();
    EXPECT_EQ(e.Message().rfind("[エラー] t.krn("_sj, 0), 0u) << e.Message();
  }
}

// ------------------------------------------------------------ start-up

TEST(StartUpPacked, FindsTheStartScriptBehindTheExecutable) {
  Folder dir;
  std::string script = "\x81\x75x\x81\x76\r\n";  // 「x」
  // The record size 6 matches the 6 bytes of the script.
  std::string exe = dir.Write("prog", TinyElf(true, false, false) + HandBuilt(1, {{"KIRUNE.KRN", 276, 6, 0}}, script));
  {
    test::Interpreter in;
    // The archive is found behind the running executable, its start script becomes the source, and
    // scriptFolder is the folder of that executable.
    in.k.StartUp({"./prog", "arg"}, exe);
    EXPECT_TRUE(in.k.packedScript);
    EXPECT_EQ(in.k.scriptPath, "kirune.krn");
    EXPECT_EQ(in.k.sourceText, script);
    EXPECT_EQ(in.k.argBase, 0);
    EXPECT_EQ(in.k.scriptFolder, dir.path);
  }
  {
    test::Interpreter in;
    in.k.scriptPath.clear();
    in.k.StartUp({"./prog", "-run"}, exe);
    EXPECT_FALSE(in.k.packedScript) << "-run first skips the search";
    EXPECT_EQ(in.k.resourceArchive, nullptr);
  }
  {
    test::Interpreter in;
    // With -runtime the archive is searched for behind the named file rather than behind the
    // running executable, which here does not exist.
    in.k.StartUp({"kirune", "-runtime", exe, "x"}, "/nonexistent/kirune");
    EXPECT_TRUE(in.k.packedScript && in.k.runtimeMode);
    EXPECT_EQ(in.k.sourceText, script);
    EXPECT_EQ(in.k.argBase, 2);
  }
}

TEST(StartUpPacked, DamagedOrMissingArchivesGiveTheirMessages) {
  Folder dir;
  std::string elf = TinyElf(true, false, false);
  // A count of 2 with no records, so the appended archive is damaged.
  std::string damaged = dir.Write("damaged", elf + HandBuilt(2, {}, ""));
  std::string noScript = dir.Write("noscript", elf + HandBuilt(1, {{"DATA", 276, 2, 0}}, "hi"));
  {
    test::Interpreter in;
    try {
      in.k.StartUp({"damaged"}, damaged);
      FAIL() << "no error";
    } catch (const EKiru& e) {
      // The extraction message is followed by the archive's format error.
      EXPECT_EQ(e.Message(), std::string("ファイルの展開に失敗しました。"_sj) + MixFormatError(damaged));
    }
  }
  // Under -runtime, a damaged archive and a plain image with none both give a single plain message
  // and leave no script to run.
  for (const std::string& exe : {damaged, dir.Write("plain", elf)}) {
    test::Interpreter in;
    in.k.StartUp({"kirune", "-runtime", exe}, "/nonexistent/kirune");
    ASSERT_EQ(in.host.plainMessages.size(), 1u) << exe;
    EXPECT_EQ(in.host.plainMessages[0], "指定されたプログラムファイルは壊れています。"_sj);
    EXPECT_TRUE(in.k.scriptPath.empty());
  }
  {
    test::Interpreter in;
    in.k.scriptPath.clear();
    in.k.StartUp({"noscript"}, noScript);
    EXPECT_FALSE(in.k.packedScript);
    EXPECT_NE(in.k.resourceArchive, nullptr) << "an archive without the start script stays open";
  }
  for (const std::string& resource : {dir.path + "missing", damaged}) {
    test::Interpreter in;
    try {
      // With -resource, a missing file and a damaged archive both throw the same message.
      in.k.StartUp({"kirune", "-resource", resource}, "/nonexistent/kirune");
      FAIL() << "no error";
    } catch (const EKiru& e) {
      EXPECT_EQ(e.Message(), "リソースファイルの取り込みに失敗しました。"_sj);
    }
  }
  test::Interpreter in;
  std::string resource = dir.Write("res.zuzo", HandBuilt(1, {{"DATA", 276, 2, 0}}, "hi"));
  in.k.StartUp({"kirune", "-resource", resource}, "/nonexistent/kirune");
  std::string extracted = in.platform.ExtractPackedFile("data");
  EXPECT_EQ(ReadAll(NativePath(extracted)), "hi");
  // Releasing the packed files removes the extracted copy but not the archive named with
  // -resource.
  in.k.ReleasePackedFiles();
  EXPECT_EQ(access(resource.c_str(), F_OK), 0) << "the archive named with -resource stays";
  EXPECT_NE(access(NativePath(extracted).c_str(), F_OK), 0);
}

}  // namespace
}  // namespace kiru
