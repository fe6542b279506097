// Tests of the recording file: FILE.part made only where none is, flushed
// while the session goes on, renamed to FILE at the end; a second recording
// into it told apart from one cut short.
#include "app/recording_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace vendra::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads in binary, so line ends compare exactly as they were written. A file that cannot be opened
// gives "" just as an empty one does, so callers that need the difference check fs::exists as
// well.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text can be read back by the next one.
void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The message of the error `make` throws, or "" when it throws none.
template <typename Make>
std::string refusal(Make&& make) {
  // std::filesystem errors derive from std::runtime_error and are caught here too; an exception of
  // another kind escapes and fails the test.
  try {
    make();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(RecordingFile, FinishRenamesThePartFileToTheNameAsked) {
  testing::TempDir folder;
  const fs::path file = folder.path() / "game.replay";
  // With a file already under the final name, finish() has to replace it and not merely create it.
  writeFile(file, "an older recording\n");
  RecordingFile recording(file);
  EXPECT_EQ(recording.partFile(), folder.path() / "game.replay.part");
  EXPECT_TRUE(fs::exists(recording.partFile()));
  EXPECT_EQ(contents(file), "an older recording\n") << "the older file stays until the end";
  recording.append("first line\n");
  recording.append("");
  recording.append("second line\n");
  recording.finish();
  EXPECT_FALSE(fs::exists(recording.partFile()));
  // Read while the RecordingFile still exists, so finish() itself must have written everything
  // out, without help from the destructor. The empty append leaves no trace between the two lines.
  EXPECT_EQ(contents(file), "first line\nsecond line\n");
  EXPECT_FALSE(recording.failed());
  EXPECT_FALSE(recording.takeError().has_value());
}

// A bare name has an empty parent path, so this covers the case where no folder can be taken from
// the name.
TEST(RecordingFile, AFileInTheWorkingFolderIsFinishedThere) {
  testing::TempDir folder;
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process. The inner block ends the recording while the
  // relative name still resolves here, and the old folder is set back before the TempDir goes.
  fs::current_path(folder.path());
  {
    RecordingFile recording("here.replay");
    recording.append("x\n");
    recording.finish();
  }
  fs::current_path(before);
  EXPECT_EQ(contents(folder.path() / "here.replay"), "x\n");
}

TEST(RecordingFile, ReachesTheDiskWithinAFlushPeriodWhilePlayGoesOn) {
  testing::TempDir folder;
  RecordingFile recording(folder.path() / "long.replay");
  recording.append("0 check 0000000000000001\n");
  // Four periods are only the upper limit: the loop stops as soon as any text shows up. A steady
  // clock keeps a change of the system time from stretching or cutting the wait.
  const auto deadline = std::chrono::steady_clock::now() + 4 * kRecordingFlushPeriod;
  while (contents(recording.partFile()).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  // After a timeout this compares "" with the line and fails. The recording is neither finished
  // nor destroyed yet, so the text can only have come from the flushing during the session.
  EXPECT_EQ(contents(recording.partFile()), "0 check 0000000000000001\n");
  EXPECT_FALSE(fs::exists(recording.file()));
}

// Closing the inner block destroys the recording without finish(). The destructor has to write out
// what was appended but must not rename, so the final name stays free.
TEST(RecordingFile, ASessionNeverFinishedLeavesThePartFileWithEverythingHandedOver) {
  testing::TempDir folder;
  const fs::path file = folder.path() / "cut.replay";
  {
    RecordingFile recording(file);
    recording.append("a\n");
    recording.append("b\n");
  }
  EXPECT_EQ(contents(folder.path() / "cut.replay.part"), "a\nb\n");
  EXPECT_FALSE(fs::exists(file));
}

TEST(RecordingFile, DiscardLeavesNoFile) {
  testing::TempDir folder;
  RecordingFile recording(folder.path() / "none.replay");
  recording.append("a\n");
  recording.discard();
  // Checked with the recording still in scope: discard() itself has to remove the part file, and
  // nothing may appear under the final name.
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(RecordingFile, RefusesWhatItCannotCreateAndNamesTheFile) {
  testing::TempDir folder;
  const fs::path left = folder.path() / "left.replay";
  writeFile(folder.path() / "left.replay.part", "vendra-replay 1\n");
  // The three rows are a part file that exists, a parent folder that does not, and a parent that
  // is a plain file. The last relies on the left.replay.part written above; its message and the
  // second row's are the system's own.
  const struct {
    fs::path file;
    std::string says;
  } rows[] = {
      {left, "left by a recording cut short; replay it with --replay or move it away"},
      {folder.path() / "missing" / "x.replay", "No such file or directory"},
      {folder.path() / "left.replay.part" / "x.replay", "Not a directory"},
  };
  for (const auto& row : rows) {
    const std::string message = refusal([&] { RecordingFile recording(row.file); });
    // The closing quote after .part makes sure that the message names the part file, not only the
    // file asked for.
    EXPECT_NE(message.find("'" + row.file.string() + ".part'"), std::string::npos) << message;
    EXPECT_NE(message.find(row.says), std::string::npos) << message;
  }
  EXPECT_EQ(contents(folder.path() / "left.replay.part"), "vendra-replay 1\n")
      << "a part file left behind is never overwritten";
  EXPECT_FALSE(fs::exists(left));
}

// A second recording into the same file, in this process as in another: the
// lock is on the open file, and each RecordingFile opens its own.
TEST(RecordingFile, ASecondRecordingIsToldTheFirstIsRunningUntilItEnds) {
  testing::TempDir folder;
  const fs::path file = folder.path() / "shared.replay";
  // Left without its closing quote, because both expected messages go on from here with "': ".
  const std::string part = "cannot record into '" + file.string() + ".part";
  const std::string running = part + "': another vendra is recording into '" + file.string() +
                              "' now; record into another file, or wait until that game ends";
  const std::string cutShort = part + "': it is there already, left by a recording cut short";
  {
    RecordingFile first(file);
    first.append("first\n");
    // The refused constructor must leave the first recording untouched: its file, its lock and the
    // lines still to come, as the contents after finish() show.
    EXPECT_EQ(refusal([&] { RecordingFile second(file); }), running);
    // A look takes no lock that would stay in the way.
    EXPECT_EQ(refusal([&] { RecordingFile second(file); }), running);
    first.append("still first\n");
    first.finish();
  }
  EXPECT_EQ(contents(file), "first\nstill first\n");

  // Never finished, as when the game is killed: the lock goes with it.
  auto killed = std::make_unique<RecordingFile>(file);
  killed->append("killed\n");
  // Destroying the object stands in for the kill. From here the same attempt is answered with the
  // cut-short message instead of the one about a running game.
  killed.reset();
  // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(refusal([&] { RecordingFile second(file); }).rfind(cutShort, 0), 0u);
  EXPECT_EQ(contents(folder.path() / "shared.replay.part"), "killed\n");
}

TEST(RecordingFile, ARenameThatFailsNamesBothFilesAndKeepsThePartFile) {
  testing::TempDir folder;
  const fs::path file = folder.path() / "taken.replay";
  fs::create_directory(file);
  fs::create_directory(file / "inside");  // a folder that is not empty cannot be replaced
  RecordingFile recording(file);
  recording.append("a\n");
  const std::string message = refusal([&] { recording.finish(); });
  EXPECT_NE(message.find("'" + recording.partFile().string() + "'"), std::string::npos) << message;
  // The final path is also the beginning of the part path. Only with the closing quote does a
  // match prove that the final name is given too.
  EXPECT_NE(message.find("'" + file.string() + "'"), std::string::npos) << message;
  EXPECT_EQ(contents(recording.partFile()), "a\n");
}

}  // namespace
}  // namespace vendra::host
