/*
 * Runs the command-line program as a child process against a local sandbox marketplace and checks
 * exit code, output and the files left behind. A test usually sets the sandbox's faults, writes an
 * item list, starts CliProcess and waits for its end before it reads what was written. The fixture
 * shares the sandbox and the paths of the list, package, pictures, remaining rows and failure list
 * between these steps. Faults have to be set before the process starts, because it asks for its
 * credential list early on. Exit code 2 stands for bad arguments, and 1 for a run that was refused
 * or failed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "generate_fixture.h"
#include "model/ini_file.h"
#include "support/folder_snapshot.h"

namespace pelmora {
namespace {

using testing::CliProcess;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The list has 199 catalogue rows and one unknown item. How many items the faults bring down is
// not fixed, so the count of successes is taken from the package and the other outputs must agree
// with it: with 190 package rows, stdout has to tell 200, 190 and 10, and the remaining list has
// to hold 10 rows.
TEST_F(GenerateTest, PackagePicturesAndRemainingRowsAgreeWithTheRecord) {
  SandboxFaults faults;
  faults.reset_share = 0.01;
  faults.truncate_share = 0.01;
  faults.error_share = 0.02;
  faults.picture_failure_share = 0.05;
  sandbox_->SetFaults(faults);
  // One item the marketplace does not know always fails, whatever the faults do.
  const std::vector<ItemEntry> rows =
      WriteList(199, {{"不存在的宝贝", "1.00", "http://127.0.0.1/item.htm?id=9", "99999999999"}});

  CliProcess cli(Args({"--remaining", PathUtf8(remaining_)}), folder_.path());
  // An assertion that ends the test, since what follows reads files that only a finished run has
  // written.
  ASSERT_EQ(cli.Wait(), 0) << cli.Stderr();
  const std::string record = cli.Stderr();
  const std::vector<std::string> package_rows = PackageRows();
  const int successes = static_cast<int>(package_rows.size());

  EXPECT_EQ(cli.Stdout(), CompletionLines(200, successes, 200 - successes));
  // Below 200 is certain because of the unknown item. The lower bound keeps a run in which nearly
  // everything failed from passing merely because its outputs agree with each other.
  EXPECT_GT(successes, 100);
  EXPECT_LT(successes, 200);
  // One start line for each item and no more, so a request that is tried again must not log a
  // second start.
  EXPECT_EQ(Pattern("线程：[1-5]  开始下载 第：\\d+/200 个宝贝:").FindAll(record).size(), 200u);
  // This line closes failed items too: it is expected 200 times although fewer than 200 succeed.
  EXPECT_EQ(Count(record, " 个宝贝 下载完成！\r\n"), 200);
  EXPECT_EQ(Count(record, "成功： " + std::to_string(successes) + " 失败：" +
                              std::to_string(200 - successes) + " 正在写文件...\r\n"),
            1);
  EXPECT_EQ(Count(record, " 文件写成功！\r\n"), 1);
  EXPECT_EQ(record.find('\033'), std::string::npos) << "no progress line off a terminal";

  // Every item is in exactly one of the package and the remaining list.
  const std::vector<ItemEntry> remaining = ParseListFile(testing::ReadFile(remaining_));
  EXPECT_EQ(static_cast<int>(remaining.size()), 200 - successes);
  std::set<std::string> packaged;
  // The fixed fields around the digits tie the match to the item number's column; eleven digits
  // alone could turn up elsewhere in a row.
  Pcre2Pattern number_id =
      Pattern(",(\\d{11}),0,2,,1,");  // 数字ID, 本地ID, 宝贝分类, 账户名称, ...
  for (const std::string& row : package_rows) {
    const std::vector<RegexMatch> match = number_id.FindAll(row, 1);
    ASSERT_EQ(match.size(), 1u) << row.substr(0, 200);
    packaged.insert(match[0][1]);
  }
  // A set drops duplicates, so equal sizes mean that no item was packaged twice. With no remaining
  // row among the packaged ones, the two sizes must then add up to the whole list, such as 190 +
  // 10 = 200.
  EXPECT_EQ(packaged.size(), package_rows.size());
  for (const ItemEntry& row : remaining) EXPECT_EQ(packaged.count(row.item_id), 0u);
  EXPECT_EQ(packaged.size() + remaining.size(), rows.size());

  // Every picture a row names lies in the picture folder.
  Pcre2Pattern main_picture = Pattern("([0-9a-f]{32}):[12]:");
  Pcre2Pattern local_picture = LocalPicturePattern();
  int main_pictures = 0;
  int local_pictures = 0;
  for (const std::string& row : package_rows) {
    for (const RegexMatch& match : main_picture.FindAll(row)) {
      ++main_pictures;
      EXPECT_TRUE(std::filesystem::exists(pictures_ / (match[1] + ".tbi"))) << match[1];
    }
    for (const RegexMatch& match : local_picture.FindAll(row)) {
      ++local_pictures;
      EXPECT_TRUE(std::filesystem::exists(Utf8Path(match[1]))) << match[1];
    }
  }
  // More pictures than rows are expected of both kinds. This also fails the test when a pattern
  // matches nothing and the loops above had nothing to check.
  EXPECT_GT(main_pictures, successes);
  EXPECT_GT(local_pictures, successes);
}

// The sandbox's pictures start with these signatures; an error page, the placeholder or a cut-off
// body is no picture.
bool HoldsAPicture(const std::string& bytes) {
  // The signature of zero bytes needs its explicit length of 4. Built from the bare literal it
  // would end at the first zero and be empty, and since any text starts with an empty string,
  // everything would count as a picture.
  static const std::vector<std::string> kSignatures = {"\xFF\xD8",
                                                       "\x89PNG",
                                                       "GIF87a",
                                                       "GIF89a",
                                                       "BM",
                                                       "II",
                                                       "MM",
                                                       std::string("\0\0\1\0", 4),
                                                       "\x12\x34PELMORA-RAW"};
  // This has to come before the signatures, because the placeholder is itself a GIF and would
  // match one of them. A body of 49 bytes is refused, one of 50 goes on to the comparison.
  if (bytes.size() <= 49) return false;  // the placeholder GIF has 49 bytes
  for (const std::string& signature : kSignatures) {
    if (bytes.starts_with(signature)) return true;
  }
  return false;
}

// Goes further than checking that the named files exist: some picture requests are answered with
// errors here, and the bytes of each file a row names must begin as a picture does.
TEST_F(GenerateTest, UnderFaultsThePackageNamesOnlyPictures) {
  SandboxFaults faults;
  faults.reset_share = 0.02;
  faults.truncate_share = 0.02;
  faults.error_share = 0.05;
  faults.picture_failure_share = 0.05;
  faults.picture_error_share = 0.1;
  sandbox_->SetFaults(faults);
  WriteList(60);

  CliProcess cli(Args({}), folder_.path());
  ASSERT_EQ(cli.Wait(), 0) << cli.Stderr();
  const std::string record = cli.Stderr();
  // Without at least one logged failure the faults had no effect and the checks below would prove
  // little. Either wording of the record will do.
  EXPECT_GT(Count(record, "下载失败！\r\n") + Count(record, " 字节集为0 "), 0) << "faults hit";

  Pcre2Pattern main_picture = Pattern("([0-9a-f]{32}):[12]:");
  Pcre2Pattern local_picture = LocalPicturePattern();
  int pictures = 0;
  for (const std::string& row : PackageRows()) {
    for (const RegexMatch& match : main_picture.FindAll(row)) {
      ++pictures;
      const std::filesystem::path file = pictures_ / (match[1] + ".tbi");
      EXPECT_TRUE(HoldsAPicture(testing::ReadFile(file))) << file;
    }
    for (const RegexMatch& match : local_picture.FindAll(row)) {
      ++pictures;
      EXPECT_TRUE(HoldsAPicture(testing::ReadFile(Utf8Path(match[1])))) << match[1];
      EXPECT_THAT(match[1], ::testing::Not(::testing::EndsWith("3C68746D6C.JPG")));  // "<html"
    }
  }
  EXPECT_GT(pictures, 60);
}

TEST_F(GenerateTest, CtrlCStopsAndWritesWhatIsFinished) {
  SandboxFaults faults;
  // The delay keeps 200 items busy long enough for the interrupt to land in the middle of the job.
  faults.latency_ms = 20;
  sandbox_->SetFaults(faults);
  WriteList(200);

  CliProcess cli(Args({"--remaining", PathUtf8(remaining_), "--failures", PathUtf8(failures_)}),
                 folder_.path());
  // The record is read while the program still runs. Only a delay is set and the rows come from
  // the catalogue, so five finished items are taken as five successes, which is why the package
  // must hold at least five rows.
  ASSERT_TRUE(WaitFor([&] { return Count(cli.Stderr(), " 个宝贝 下载完成！\r\n") >= 5; }));
  cli.Interrupt();
  ASSERT_EQ(cli.Wait(), 0) << cli.Stderr();

  const int successes = static_cast<int>(PackageRows().size());
  EXPECT_GE(successes, 5);
  EXPECT_LT(successes, 200);
  EXPECT_EQ(cli.Stdout(), CompletionLines(200, successes, 200 - successes));
  // A stopped job leaves out the line with the totals that a job run to its end logs before
  // writing, yet it still reports the written file once.
  EXPECT_EQ(Count(cli.Stderr(), "正在写文件..."), 0);
  EXPECT_EQ(Count(cli.Stderr(), " 文件写成功！\r\n"), 1);
  EXPECT_EQ(static_cast<int>(ParseListFile(testing::ReadFile(remaining_)).size()), 200 - successes);
  // Every row left is listed as stopped.
  EXPECT_THAT(cli.Stderr(), EndsWith("pelmora-cli: " + std::to_string(200 - successes) +
                                     " failed: the job was stopped before the item was done\n"));
  const std::string failures = testing::ReadFile(failures_);
  EXPECT_THAT(failures, StartsWith("title,item number,cause\r\n"));
  EXPECT_EQ(Count(failures, ",任务已中止，宝贝未完成\r\n"), 200 - successes);
  // One header line and one line for each item left undone. With 8 successes that is 1 + 192 = 193
  // line ends, and as 192 of the lines carry the stop as their cause, no other cause can be among
  // them.
  EXPECT_EQ(Count(failures, "\r\n"), 1 + 200 - successes);
}

TEST_F(GenerateTest, CtrlCBeforeTheJobWritesNothing) {
  SandboxFaults faults;
  faults.latency_ms = 1500;  // the credential list is slow to come
  sandbox_->SetFaults(faults);
  WriteList(3);
  testing::WriteFile(package_, "an earlier package");

  CliProcess cli(Args({}), folder_.path());
  // The request has reached the sandbox but its answer is still held back, so the interrupt falls
  // between the program's start and the job's.
  ASSERT_TRUE(WaitFor([&] { return sandbox_->RequestCount("provisioning") > 0; }));
  cli.Interrupt();
  // An interrupt before the job gives 1, while one during the job gives 0 because a package is
  // still written.
  EXPECT_EQ(cli.Wait(), 1) << cli.Stderr();

  EXPECT_EQ(testing::ReadFile(package_), "an earlier package");
  EXPECT_EQ(cli.Stdout(), "");
  EXPECT_EQ(sandbox_->RequestCount("service_a") + sandbox_->RequestCount("service_b") +
                sandbox_->RequestCount("gateway"),
            0u);
}

TEST_F(GenerateTest, AJobThatCopiesNothingLeavesTheEarlierPackage) {
  // Written by hand rather than through WriteList, so that the list holds only items the sandbox
  // does not know. The text is turned into GBK, the encoding of the list file, with the fields in
  // the order title, number, price, address.
  testing::WriteFile(list_, Utf8ToGbk("无此宝贝||99999999991||1.00||http://127.0.0.1/a\r\n"
                                      "也无此宝贝||99999999992||2.00||http://127.0.0.1/b\r\n"));
  testing::WriteFile(package_, "an earlier package");

  CliProcess cli(Args({"--remaining", PathUtf8(remaining_)}), folder_.path());
  EXPECT_EQ(cli.Wait(), 1) << cli.Stderr();
  EXPECT_EQ(cli.Stdout(), CompletionLines(2, 0, 2));
  EXPECT_THAT(cli.Stderr(), HasSubstr("  没有复制成功的宝贝，未生成数据包文件！\r\n"));
  EXPECT_THAT(cli.Stderr(),
              HasSubstr("pelmora-cli: no item was copied, so no package was written; a file "
                        "already at its path was left as it was\n"));
  EXPECT_EQ(testing::ReadFile(package_), "an earlier package");
  EXPECT_FALSE(std::filesystem::exists(pictures_));
  EXPECT_EQ(ParseListFile(testing::ReadFile(remaining_)).size(), 2u) << "the job ran";
}

// Each case is checked in two places: stderr counts the failures by a general cause, and the CSV
// file gives the particular cause of each item.
TEST_F(GenerateTest, FailuresAreCountedByCauseAndListedInACsvFile) {
  struct Case {
    std::string name;
    int server_errors;  // the first tries of each item answered by HTTP 500 on the item routes
    std::size_t good;   // catalogue items before the failing rows
    std::vector<ItemEntry> failing;
    std::string counted;  // the lines at the end of stderr
    std::string csv;
  };
  // The first title holds a comma and quotation marks, so its CSV field is enclosed in quotes and
  // each inner quote is doubled. Item number 1 stands for an answer that arrives but has no title
  // in it.
  const std::vector<Case> cases = {
      {"answers",
       0,
       3,
       {{"不存在的宝贝, 名叫\"无\"", "1.00", "http://127.0.0.1/a", "99999999999"},
        {"坏的答复", "2.00", "http://127.0.0.1/b", "1"}},
       "pelmora-cli: 1 failed: the item-detail service answered with an error\n"
       "pelmora-cli: 1 failed: the answer held no item title\n",
       "title,item number,cause\r\n"
       "\"不存在的宝贝, 名叫\"\"无\"\"\",99999999999,接口返回错误：Remote service error\r\n"
       "坏的答复,1,答复中没有宝贝名称\r\n"},
      // Three tries, all answered 500: the item fails on its transport whatever it is.
      {"server errors",
       3,
       0,
       {{"甲", "1.00", "http://127.0.0.1/a", "99999999997"},
        {"乙", "2.00", "http://127.0.0.1/b", "99999999998"}},
       "pelmora-cli: 2 failed: the item request got no whole answer (time-out, connection, HTTP "
       "status)\n",
       "title,item number,cause\r\n"
       "甲,99999999997,网络请求失败：HTTP 500\r\n"
       "乙,99999999998,网络请求失败：HTTP 500\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SandboxFaults faults;
    faults.first_failures = c.server_errors;
    faults.first_failure_status = 500;
    faults.first_failure_routes = {"gateway", "service_a", "service_b"};
    sandbox_->SetFaults(faults);
    WriteList(c.good, c.failing);
    const int total = static_cast<int>(c.good + c.failing.size());
    // Only the rows in "failing" are counted as failures. The case with three server errors
    // therefore has no catalogue items, as those would use up their three tries as well and upset
    // the totals.
    const int failed = static_cast<int>(c.failing.size());

    CliProcess cli(Args({"--failures", PathUtf8(failures_)}), folder_.path());
    // One copied item is enough for 0. The first case ends with totals 5, 3, 2 and exit code 0,
    // the second with 2, 0, 2 and exit code 1.
    EXPECT_EQ(cli.Wait(), c.good > 0 ? 0 : 1) << cli.Stderr();
    EXPECT_EQ(cli.Stdout(), CompletionLines(total, total - failed, failed));
    const std::string err = cli.Stderr();
    ASSERT_NE(err.find(c.counted), std::string::npos) << err;
    // After the record; only the note that nothing was copied may follow.
    EXPECT_GT(err.find(c.counted), err.rfind("\r\n"));
    // Equal counts rule out a further cause that the case does not expect.
    EXPECT_EQ(Count(err, " failed: "), Count(c.counted, " failed: "));
    EXPECT_EQ(testing::ReadFile(failures_), c.csv);
  }
}

TEST_F(GenerateTest, WithoutFailuresTheListHoldsItsHeaderAndNothingIsCounted) {
  WriteList(2);
  // Old content shows that the file is replaced even when there is nothing to list, so a reader
  // does not take an earlier run's failures for this one's.
  testing::WriteFile(failures_, "an earlier list");
  CliProcess cli(Args({"--failures", PathUtf8(failures_)}), folder_.path());
  ASSERT_EQ(cli.Wait(), 0) << cli.Stderr();
  EXPECT_EQ(cli.Stdout(), CompletionLines(2, 2, 0));
  EXPECT_EQ(Count(cli.Stderr(), " failed: "), 0);
  EXPECT_EQ(testing::ReadFile(failures_), "title,item number,cause\r\n");
}

TEST_F(GenerateTest, AFailureListThatCannotBeWrittenIsReported) {
  WriteList(1);
  // The parent folder is missing, so the file cannot be created. The run ends with 1 for that
  // alone, as its only item was copied.
  CliProcess cli(Args({"--failures", PathUtf8(folder_ / "no-such-folder" / "failures.csv")}),
                 folder_.path());
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_EQ(cli.Stdout(), CompletionLines(1, 1, 0));
  EXPECT_THAT(cli.Stderr(), HasSubstr("pelmora-cli: the failure list cannot be written: "));
  EXPECT_EQ(PackageRows().size(), 1u) << "the package is written all the same";
}

TEST_F(GenerateTest, FailuresNamingAnotherFileOfTheRunIsABadArgument) {
  WriteList(3);
  testing::WriteFile(package_, "an earlier package");
  testing::WriteFile(remaining_, "earlier remaining rows");
  // The folder must exist for "sub/.." to resolve. That spelling leads back to the list, so
  // comparing the paths as plain text would not notice the clash.
  std::filesystem::create_directories(folder_ / "sub");
  const std::string list_text = testing::ReadFile(list_);
  const std::vector<std::vector<std::string>> cases = {
      {"--failures", PathUtf8(list_)},
      {"--failures", PathUtf8(folder_ / "sub" / ".." / "list.txt")},
      {"--failures", PathUtf8(package_)},
      {"--remaining", PathUtf8(remaining_), "--failures", PathUtf8(remaining_)},
      // The package's name gains ".csv"; so does the one --failures must not take.
      {"--out", PathUtf8(folder_ / "fresh"), "--failures", PathUtf8(folder_ / "fresh.csv")},
  };
  for (const std::vector<std::string>& extra : cases) {
    CliProcess cli(Args(extra), folder_.path());
    EXPECT_EQ(cli.Wait(), 2) << extra.back();
    EXPECT_EQ(cli.Stderr(),
              "pelmora-cli: --failures names the item list, the package file or the --remaining "
              "file; choose another file\n");
    EXPECT_EQ(cli.Stdout(), "");
  }
  EXPECT_EQ(testing::ReadFile(list_), list_text);
  EXPECT_EQ(testing::ReadFile(package_), "an earlier package");
  EXPECT_EQ(testing::ReadFile(remaining_), "earlier remaining rows");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "fresh.csv"));
  // No request at all, so the refusal comes even before the credential list is fetched.
  EXPECT_EQ(sandbox_->Requests().size(), 0u);
}

// The file "fresh.csv" does not exist when it is compared, so the check has to recognise two names
// for one file without a file behind them.
TEST_F(GenerateTest, RemainingNamingThePackageIsABadArgument) {
  WriteList(3);
  testing::WriteFile(package_, "an earlier package");
  std::filesystem::create_directories(folder_ / "sub");
  // Through a link as well: generate_posix_test.cpp.
  const std::vector<std::vector<std::string>> cases = {
      {"--remaining", PathUtf8(package_)},
      {"--remaining", PathUtf8(folder_ / "sub" / ".." / "package.csv")},
      // The package's name gains ".csv"; so does the one --remaining must not take.
      {"--out", PathUtf8(folder_ / "fresh"), "--remaining", PathUtf8(folder_ / "fresh.csv")},
  };
  for (const std::vector<std::string>& extra : cases) {
    CliProcess cli(Args(extra), folder_.path());
    EXPECT_EQ(cli.Wait(), 2) << extra.back();
    EXPECT_EQ(cli.Stderr(),
              "pelmora-cli: --remaining names the package file itself; choose another file\n");
    EXPECT_EQ(cli.Stdout(), "");
  }
  EXPECT_EQ(testing::ReadFile(package_), "an earlier package");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "fresh.csv"));
  EXPECT_EQ(sandbox_->Requests().size(), 0u);
}

// Unlike the package, the list may be named here. It is input and output at once: the three copied
// rows leave it and the unknown item stays.
TEST_F(GenerateTest, RemainingNamingTheListLeavesTheFailuresInIt) {
  const ItemEntry unknown{"不存在的宝贝", "1.00", "http://127.0.0.1/item.htm?id=9", "99999999999"};
  WriteList(3, {unknown});
  CliProcess cli(Args({"--remaining", PathUtf8(list_)}), folder_.path());
  ASSERT_EQ(cli.Wait(), 0) << cli.Stderr();
  EXPECT_EQ(PackageRows().size(), 3u);
  EXPECT_EQ(ParseListFile(testing::ReadFile(list_)), std::vector<ItemEntry>{unknown});
}

// Lines of the list that are no rows are named, and --remaining keeps them with the failures.
TEST_F(GenerateTest, LinesThatAreNoRowsAreNamedAndRemain) {
  const ItemEntry unknown{"不存在的宝贝", "1.00", "http://127.0.0.1/item.htm?id=9", "99999999999"};
  WriteList(2, {unknown});
  const std::string note = Utf8ToGbk("# 备注：下周再上架");
  testing::WriteFile(list_, testing::ReadFile(list_) + note + "\r\nx||y\r\n");
  CliProcess cli(Args({"--remaining", PathUtf8(list_)}), folder_.path());
  ASSERT_EQ(cli.Wait(), 0) << cli.Stderr();
  EXPECT_THAT(cli.Stderr(),
              HasSubstr("  列表文件中有 2 行无法读取（第 4、5 行），保存列表时原样保留\r\n"));
  EXPECT_EQ(cli.Stdout(), CompletionLines(3, 2, 1));
  // Compared byte for byte: the failed row comes first, then the unread lines exactly as they
  // stood, with the note still in GBK.
  EXPECT_EQ(testing::ReadFile(list_), Utf8ToGbk(ListFileText({unknown})) + note + "\r\nx||y\r\n");
}

// A package that cannot be written at the end fails the run, and the reason is told in the words
// of every other write.
TEST_F(GenerateTest, APackageThatCannotBeWrittenSaysWhy) {
  SandboxFaults slow;
  slow.latency_ms = 100;
  sandbox_->SetFaults(slow);
  WriteList(2);
  CliProcess cli(Args({}), folder_.path());
  // The job has begun; before its end a folder takes the package's place.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::is_directory(pictures_); }));
  std::filesystem::create_directory(package_);
  EXPECT_EQ(cli.Wait(), 1) << cli.Stderr();
  // The totals still tell of two copied items; that the package is missing shows only in the exit
  // code and on stderr.
  EXPECT_EQ(cli.Stdout(), CompletionLines(2, 2, 0));
  EXPECT_THAT(cli.Stderr(),
              HasSubstr("pelmora-cli: the package was not written: 该位置已有同名的文件夹\n"));
}

// Pictures that cannot be written fail their items with the reason; nothing is reported copied.
TEST_F(GenerateTest, PicturesThatCannotBeStoredFailTheirItems) {
  SandboxFaults slow;
  // The delay has to outlast the moment between the making of the picture folder and its
  // replacement below, or a first picture could still be stored.
  slow.latency_ms = 300;
  sandbox_->SetFaults(slow);
  WriteList(2);
  CliProcess cli(Args({"--failures", PathUtf8(failures_)}), folder_.path());
  // The job has made the picture folder; before the first answer a file takes its name.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::is_directory(pictures_); }));
  std::filesystem::remove_all(pictures_);
  testing::WriteFile(pictures_, "not a folder");
  EXPECT_EQ(cli.Wait(), 1) << cli.Stderr();
  EXPECT_EQ(cli.Stdout(), CompletionLines(2, 0, 2));
  EXPECT_THAT(cli.Stderr(), HasSubstr("pelmora-cli: 2 failed: a picture could not be stored\n"));
  EXPECT_THAT(testing::ReadFile(failures_), HasSubstr(",图片保存失败：文件夹不存在\r\n"));
  EXPECT_FALSE(std::filesystem::exists(package_));
}

// The save path is read as the window reads it: a path that cannot take a package is refused
// before any item is fetched. (A link is followed: generate_posix_test.cpp.)
TEST_F(GenerateTest, TheSavePathIsCheckedBeforeTheJob) {
  WriteList(1);
  // The name has a "." in it on purpose. A name without one would gain ".csv" and no longer point
  // at this folder.
  std::filesystem::create_directories(folder_ / "out.dir");
  const struct {
    std::string out;
    std::string message;
  } refused[] = {
      {PathUtf8(folder_ / "😀" / "package.csv"),
       "保存路径中有GBK编码无法表示的字符，数据包中的图片地址将找不到图片，请更换保存路径：" +
           PathUtf8(folder_ / "😀" / "package.csv") + "\n"},
      {PathUtf8(folder_ / "out.dir"),
       "保存路径是一个文件夹，请选择一个数据包文件名（如 数据包.csv）：" +
           PathUtf8(folder_ / "out.dir") + "\n"},
  };
  sandbox_->ClearRequests();
  // The folder with the emoji is never created, yet the message is about the character, so the
  // encoding is checked before the folder's existence.
  for (const auto& c : refused) {
    CliProcess cli(Args({"--out", c.out}), folder_.path());
    EXPECT_EQ(cli.Wait(), 1);
    EXPECT_EQ(cli.Stderr(), c.message);
  }
  EXPECT_EQ(sandbox_->Requests().size(), 0u);
}

// A job refused before it starts changes no file: not the package, the list or --remaining.
TEST_F(GenerateTest, RefusedJobsLeaveEveryFileAsItWas) {
  WriteList(3);
  testing::WriteFile(package_, "an earlier package");
  testing::WriteFile(remaining_, "earlier remaining rows");
  struct Case {
    std::string key;
    std::string value;
    std::string message;
  };
  const IniFile options(run_dir_ / "options" / "options.ini");
  const std::vector<Case> cases = {
      {"p_type", "真", "价格调整的百分比必须是大于0的数字，请在设置中改正后再生成数据包！\n"},
      {"n_type", "真", "统一库存的数量必须是0或正整数，请在设置中改正后再生成数据包！\n"},
  };
  // Both values are bad from here on, but each counts only while its switch, p_type or n_type, is
  // on. Each round turns both off and then one on, so exactly one message is due.
  ASSERT_TRUE(options.Write("PR_INFO", "price", "abc"));
  ASSERT_TRUE(options.Write("PR_INFO", "num", "-1"));
  // The program's own output is captured in the same folder and changes with each run, so those
  // two files are left out of the comparison.
  const auto unchanged = [this] {
    auto snapshot = testing::FolderSnapshot(folder_.path());
    snapshot.erase("stdout.txt");
    snapshot.erase("stderr.txt");
    return snapshot;
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(options.Write("PR_INFO", "p_type", "假"));
    ASSERT_TRUE(options.Write("PR_INFO", "n_type", "假"));
    ASSERT_TRUE(options.Write("PR_INFO", c.key, c.value));
    const auto before = unchanged();
    CliProcess cli(Args({"--remaining", PathUtf8(remaining_)}), folder_.path());
    EXPECT_EQ(cli.Wait(), 1) << c.key;
    EXPECT_EQ(cli.Stderr(), c.message);
    EXPECT_EQ(cli.Stdout(), "");
    EXPECT_EQ(unchanged(), before) << c.key;
  }
  // Otherwise the last case's bad stock number would refuse the job first, and the picture folder
  // would never be tried.
  ASSERT_TRUE(options.Write("PR_INFO", "n_type", "假"));

  testing::WriteFile(pictures_, "a file where the picture folder would go");
  // Taken anew, because the file just written at the picture folder's path is part of the state to
  // be kept.
  const auto before = unchanged();
  CliProcess cli(Args({"--remaining", PathUtf8(list_)}), folder_.path());
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_EQ(cli.Stderr(),
            "无法创建数据包的图片文件夹（同名的文件已存在，或没有写入权限），请更换保存路径：" +
                PathUtf8(pictures_) + "\n");
  EXPECT_EQ(unchanged(), before);
  EXPECT_EQ(sandbox_->RequestCount("service_a") + sandbox_->RequestCount("service_b") +
                sandbox_->RequestCount("gateway"),
            0u);
}

TEST_F(GenerateTest, ItemsWhoseFirstTwoDetailRequestsFailAreStillCopied) {
  for (const int status : {0, 502}) {  // cut off, then a server error
    SCOPED_TRACE(status);
    SandboxFaults faults;
    faults.first_failures = 2;
    faults.first_failure_status = status;
    faults.first_failure_routes = {"gateway", "service_a", "service_b"};
    sandbox_->SetFaults(faults);
    // The count below is for one round only; without this the second round would see the first
    // one's 30 requests as well.
    sandbox_->ClearRequests();
    WriteList(10);

    CliProcess cli(Args({}), folder_.path());
    EXPECT_EQ(cli.Wait(), 0) << cli.Stderr();
    EXPECT_EQ(cli.Stdout(), CompletionLines(10, 10, 0));
    EXPECT_EQ(PackageRows().size(), 10u);
    // Two failed requests and one good one for each item make 10 x 3 = 30. The three routes are
    // added up because the split between them does not matter here.
    EXPECT_EQ(sandbox_->RequestCount("gateway") + sandbox_->RequestCount("service_a") +
                  sandbox_->RequestCount("service_b"),
              30u);
    EXPECT_EQ(Count(cli.Stderr(), "正在重试！"), 0) << "no pair was rotated";
  }
}

TEST_F(GenerateTest, CtrlCDuringTheCredentialLoadEndsItAtOnce) {
  SandboxFaults faults;
  faults.hang_share = 1;  // the credential list does not come for 20 s
  faults.hang_ms = 20000;
  sandbox_->SetFaults(faults);
  WriteList(3);
  testing::WriteFile(package_, "an earlier package");

  CliProcess cli(Args({}), folder_.path());
  ASSERT_TRUE(WaitFor([&] { return sandbox_->RequestCount("provisioning") > 0; }));
  // Read before the interrupt is sent, so the limit of 2 seconds covers the whole reaction. As the
  // answer is held back for 20 seconds, staying below it shows that the wait was broken off and
  // not sat out.
  const auto interrupted = std::chrono::steady_clock::now();
  cli.Interrupt();
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - interrupted, std::chrono::seconds(2));
  EXPECT_EQ(cli.Stderr(), "pelmora-cli: interrupted before the job started; nothing was written\n");
  EXPECT_EQ(testing::ReadFile(package_), "an earlier package");
}

TEST_F(GenerateTest, ACredentialListThatFailsTwiceStillLoads) {
  for (const int status : {0, 500}) {  // cut off, then a server error
    SCOPED_TRACE(status);
    SandboxFaults faults;
    faults.first_failures = 2;
    faults.first_failure_status = status;
    // Only the credential route fails, so the items succeed at once and the three requests counted
    // below are two failures and the try that worked.
    faults.first_failure_routes = {"provisioning"};
    sandbox_->SetFaults(faults);
    sandbox_->ClearRequests();
    WriteList(3);

    CliProcess cli(Args({}), folder_.path());
    EXPECT_EQ(cli.Wait(), 0) << cli.Stderr();
    EXPECT_EQ(sandbox_->RequestCount("provisioning"), 3u);
    EXPECT_EQ(cli.Stdout(), CompletionLines(3, 3, 0));
    EXPECT_EQ(PackageRows().size(), 3u);
  }
}

TEST_F(GenerateTest, AnEmptyCredentialListEndsTheRun) {
  WriteList(3);
  // Declared before the process object, so it is destroyed after it and the folder outlasts the
  // run.
  testing::TemporaryFolder bare_run_dir;  // no services.ini and no credentials.txt
  CliProcess cli({"--run-dir", PathUtf8(bare_run_dir.path()), "generate", "--list", PathUtf8(list_),
                  "--out", PathUtf8(package_)},
                 folder_.path());
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_EQ(cli.Stderr(), "预定信息 加载失败，请重新启动--\n");
  EXPECT_EQ(cli.Stdout(), "");
  EXPECT_FALSE(std::filesystem::exists(package_));
}

TEST_F(GenerateTest, AnUnreadableListEndsTheRun) {
  CliProcess cli(Args({}), folder_.path());  // the list file was never written
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_EQ(cli.Stderr(), "宝贝列表导入失败，请检查文件是否可以读取！\n");
  EXPECT_FALSE(std::filesystem::exists(package_));
}

TEST_F(GenerateTest, AMissingPackageFolderIsReportedBeforeTheJob) {
  WriteList(3);
  // Changed before Args is called, which takes the package path from this member.
  package_ = folder_ / "no-such-folder/package.csv";
  CliProcess cli(Args({}), folder_.path());
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_EQ(cli.Stderr(), "pelmora-cli: the folder of the package file does not exist\n");
  EXPECT_EQ(sandbox_->Requests().size(), 0u);
}

TEST_F(GenerateTest, BadArgumentsShowTheUsage) {
  // The list "a.txt" is not created by the test. Exit code 2 rather than the 1 of an unreadable
  // list shows that the arguments are judged before the file is opened.
  const std::vector<std::vector<std::string>> cases = {
      {"generate"},
      {"generate", "--list"},
      {"generate", "--list", "a.txt", "--out"},
      {"generate", "--list", "a.txt", "--colour", "red"},
      {"generate", "--list", "a.txt", "--list", "b.txt"},
      {"generate", "--list", "a.txt", "--out", "/tmp/."},
      {"generate", "--list", "a.txt", "--failures"},
      {"generate", "--list", "a.txt", "--failures", "a.csv", "--failures", "b.csv"},
  };
  for (const std::vector<std::string>& args : cases) {
    CliProcess cli(args, folder_.path());
    EXPECT_EQ(cli.Wait(), 2) << args.back();
    EXPECT_EQ(cli.Stdout(), "");
    EXPECT_NE(cli.Stderr(), "") << args.back();
  }
  CliProcess usage({"generate"}, folder_.path());
  usage.Wait();
  EXPECT_THAT(usage.Stderr(), HasSubstr("generate --list FILE [--out PACKAGE.csv]"));
}

}  // namespace
}  // namespace pelmora
