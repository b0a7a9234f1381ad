// Text files in code page 936: the reading rule (every line followed by CR LF), the writing rule
// (the text plus one CR LF), and what happens to text and bytes the code page cannot carry.
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

using platform::WriteResult;

namespace {

// CP936 bytes of a few characters, spelled out so that reading does not depend on our encoder.
const std::string kJia = "\xBC\xD7";               // 甲
const std::string kYi = "\xD2\xD2";                // 乙
const std::string kZhongwen = "\xD6\xD0\xCE\xC4";  // 中文
const std::string kTimu = "\xCC\xE2\xC4\xBF";      // 题目
const std::string kBad = "\xEF\xBF\xBD";           // U+FFFD in UTF-8

struct ReadCase {
  const char* what;
  std::string bytes;
  std::string text;
};

TEST(TextStoreRead, EveryLineEndsWithCrLf) {
  const ReadCase cases[] = {
      {"two lines without a final break", kJia + "\r\n" + kYi, "甲\r\n乙\r\n"},
      {"two lines with a final break", kJia + "\r\n" + kYi + "\r\n", "甲\r\n乙\r\n"},
      {"an empty last line", kJia + "\r\n\r\n", "甲\r\n\r\n"},
      {"an empty file", "", ""},
      {"a file of one line break", "\r\n", "\r\n"},
      {"a lone LF stays inside its line", "a\nb\r\n" + kZhongwen, "a\nb\r\n中文\r\n"},
      {"a file of a lone LF", "\n", "\n\r\n"},
      {"CR alone ends a line", "a\rb\r", "a\r\nb\r\n"},
      {"CR CR LF is an empty line after the first", "a\r\r\nb", "a\r\n\r\nb\r\n"},
      {"undecodable bytes become U+FFFD", "x\xFFy", "x" + kBad + "y\r\n"},
      {"a lead byte before CR does not swallow the CR", "\x81\rz", kBad + "\r\nz\r\n"},
      {"a lead byte cut off at the end of the file", "ok\x81", "ok" + kBad + "\r\n"},
  };
  TempDir dir;
  for (const ReadCase& c : cases) {
    const std::string path = dir.file("t.txt");
    TempDir::writeBytes(path, c.bytes);
    EXPECT_EQ(platform::readTextStore(path), c.text) << c.what;
  }
}

TEST(TextStoreRead, MissingFileReadsAsEmptyText) {
  TempDir dir;
  EXPECT_EQ(platform::readTextStore(dir.file("3010.txt")), "");
  EXPECT_EQ(platform::loadPlainText(dir.file("3010.txt")), "");
  EXPECT_FALSE(platform::fileExists(dir.file("3010.txt")));
}

TEST(TextStoreRead, PlainLoadDecodesWithoutAddingBreaks) {
  TempDir dir;
  const std::string path = dir.file("3011.txt");
  TempDir::writeBytes(path, kTimu + "\r\nline\nnext\xFF");
  EXPECT_EQ(platform::loadPlainText(path), "题目\r\nline\nnext" + kBad);
  EXPECT_TRUE(platform::fileExists(path));
  EXPECT_FALSE(platform::fileExists(dir.file("")));  // the folder itself is not a file
}

TEST(TextStoreWrite, WritesCp936AndOneLineBreak) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\r\n"},
      {"中文", kZhongwen + "\r\n"},
      {"甲\r\n乙\r\n", kJia + "\r\n" + kYi + "\r\n\r\n"},
      {"a\nb", "a\nb\r\n"},
  };
  TempDir dir;
  for (auto& [text, bytes] : cases) {
    const std::string path = dir.file("rules.txt");
    ASSERT_EQ(platform::writeTextStore(path, text), WriteResult::Ok);
    EXPECT_EQ(TempDir::readBytes(path), bytes) << text;
  }
  // The empty text written reads back as one line break.
  EXPECT_EQ(platform::readTextStore(dir.file("rules.txt")), "a\nb\r\n");
  ASSERT_EQ(platform::writeTextStore(dir.file("empty.txt"), ""), WriteResult::Ok);
  EXPECT_EQ(platform::readTextStore(dir.file("empty.txt")), "\r\n");
}

TEST(TextStoreWrite, EachLoadAndSaveAddsOneEmptyLine) {
  TempDir dir;
  const std::string path = dir.file("3010.txt");
  TempDir::writeBytes(path, kTimu + "\r\n");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(platform::writeTextStore(path, platform::readTextStore(path)), WriteResult::Ok);
  EXPECT_EQ(TempDir::readBytes(path), kTimu + "\r\n\r\n\r\n\r\n");
}

TEST(TextStoreWrite, TextOutsideCp936IsRefusedAndFileKept) {
  TempDir dir;
  const std::string path = dir.file("竞赛规则.txt");
  TempDir::writeBytes(path, kJia + "\r\n");
  for (const std::string text : {"emoji 😀", "한국어", "中文 and ✓"}) {
    EXPECT_EQ(platform::writeTextStore(path, text), WriteResult::NotCp936) << text;
    EXPECT_EQ(TempDir::readBytes(path), kJia + "\r\n") << text;
  }
  // A refused text does not create a missing file either.
  EXPECT_EQ(platform::writeTextStore(dir.file("new.txt"), "😀"), WriteResult::NotCp936);
  EXPECT_FALSE(platform::fileExists(dir.file("new.txt")));
}

TEST(TextStoreWrite, UnwritablePlaceIsAnIoError) {
  TempDir dir;
  EXPECT_EQ(platform::writeTextStore(dir.file("no-such-folder/x.txt"), "x"), WriteResult::IoError);
}

TEST(Cp936, RoundTripsChineseAndPunctuation) {
  const std::string text = "第十二组名称：“示例”，（一）①⑿ 100分！";
  auto bytes = platform::toCp936(text);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(platform::fromCp936(*bytes), text);
  EXPECT_FALSE(platform::toCp936("\xFF invalid UTF-8").has_value());
}

}  // namespace

// A file larger than the limit is read only up to it, in whole characters, and says so; a file
// of exactly the limit is read whole.
TEST(TextStoreRead, LargeFilesAreReadUpToTheLimitInWholeCharacters) {
  const std::size_t limit = platform::kTextFileLimit;
  const std::string line = kJia + kYi + "abc\r\n";  // 9 bytes
  struct Case {
    const char* what;
    std::string bytes;
    bool cut;
    std::size_t textBytes;  // bytes of the file that the text holds
  } cases[] = {
      {"exactly the limit", std::string(limit, 'x'), false, limit},
      {"one byte more", std::string(limit + 1, 'x'), true, limit},
      {"a character across the limit", std::string(limit - 1, 'x') + kJia, true, limit - 1},
      {"many lines of some megabytes",
       [&] {
         std::string s;
         while (s.size() < 3 * 1024 * 1024) s += line;
         return s;
       }(),
       true, limit},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("rules.txt");
    TempDir::writeBytes(path, c.bytes);
    const platform::TextRead plain = platform::loadPlainTextCapped(path);
    EXPECT_EQ(plain.cut, c.cut);
    EXPECT_EQ(plain.fileBytes, c.bytes.size());
    EXPECT_TRUE(plain.text == platform::fromCp936(c.bytes.substr(0, c.textBytes)));
    EXPECT_EQ(plain.text.find(kBad), std::string::npos);  // no character cut in half
    const platform::TextRead lines = platform::readTextStoreCapped(path);
    EXPECT_EQ(lines.cut, c.cut);
    EXPECT_LE(lines.text.size(), plain.text.size() + 2);
    EXPECT_EQ(platform::cutNotice("竞赛规则文件", lines).empty(), !c.cut);
  }
  TempDir::writeBytes(dir.file("big.txt"), std::string(50u * 1024 * 1024 / 10 * 3, 'y'));
  EXPECT_EQ(platform::cutNotice("竞赛规则文件", platform::readTextStoreCapped(dir.file("big.txt"))),
            "竞赛规则文件过大（15.0 MB），只读入了前 64 KB，其余部分未显示。");
}
