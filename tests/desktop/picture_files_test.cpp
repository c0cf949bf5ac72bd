/*
 * Checks the functions that copy a picture into the data and runtime folders, and the one that
 * makes a path absolute, against the real file system. Each fixture test gets an empty folder
 * under the temporary directory and points environment variables into it before calling a copy
 * function. The result is a variant holding either the new path or a FileError, so tests check
 * which one it holds before reading it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "adapters/desktop/picture_files.h"

namespace rimok {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnv {
  public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string at once, because the setenv below may invalidate
        // the pointer from getenv. An unset variable is kept as nullopt, distinct from an empty
        // one.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() {
        // Newest first, so a name set twice ends with the value it had before the first call.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            it->second ? ::setenv(it->first.c_str(), it->second->c_str(), 1) : ::unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class PictureFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test processes running side by side out of each other's folder;
        // remove_all clears leftovers of an earlier run with the same number.
        root_ = fs::temp_directory_path() / ("rimok-picture-files-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        picture_ = (root_ / "RIMOK00.BMP").string();
    }
    void TearDown() override { fs::remove_all(root_); }
    // The temporary stream closes at the end of the statement, so the content is on file before a
    // copy is made.
    void writePicture(const std::string& content) { std::ofstream(picture_, std::ios::binary) << content; }

    fs::path root_;
    std::string picture_;
    ScopedEnv env_;
};

std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST_F(PictureFilesTest, FreshCopyHasANewNameEachTimeAndKeepsOnlyThePrevious) {
    const fs::path folder = root_ / "data" / "rimok";
    env_.set("XDG_DATA_HOME", (root_ / "data").c_str());
    std::vector<std::string> names;
    for (const char* content : {"first", "second", "third", "fourth"}) {
        // Made within one tick of the file system's clock: the names must differ all the same.
        writePicture(content);
        const auto copy = freshCopy(picture_);
        ASSERT_TRUE(std::holds_alternative<std::string>(copy)) << std::get<FileError>(copy).reason;
        const std::string name = fs::path(std::get<std::string>(copy)).filename().string();
        EXPECT_EQ(fs::path(std::get<std::string>(copy)).parent_path(), folder);
        EXPECT_EQ(contentOf(folder / name), content);
        // On the third pass this is LAST, the third name and the second; the first copy must be
        // gone.
        std::set<std::string> expected = {"LAST", name};
        if (!names.empty()) {
            expected.insert(names.back());
        }
        EXPECT_EQ(filesIn(folder), expected);
        names.push_back(name);
    }
    // The loop alone would accept the third copy reusing the deleted first name; the set would
    // then be smaller than the list.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name came back";
    EXPECT_EQ(contentOf(picture_), "fourth") << "the output itself stays as it is";
}

TEST_F(PictureFilesTest, WithoutTheRecordTheHighestNumberGoesOn) {
    // As after a lost record: the highest copy counts as the one shown and is kept.
    const fs::path folder = root_ / "data" / "rimok";
    env_.set("XDG_DATA_HOME", (root_ / "data").c_str());
    fs::create_directories(folder);
    // Numbers must compare as numbers: as text, 3 sorts after 12. So 12 is kept, 3 is removed and
    // the new copy is 13, while names without a number stay untouched.
    for (const char* name : {"RIMOK-3.BMP", "RIMOK-12.BMP", "RIMOK-x.BMP", "other.BMP"}) {
        std::ofstream(folder / name) << name;
    }
    writePicture("new");
    const auto copy = freshCopy(picture_);
    ASSERT_TRUE(std::holds_alternative<std::string>(copy));
    EXPECT_EQ(std::get<std::string>(copy), (folder / "RIMOK-13.BMP").string());
    EXPECT_EQ(filesIn(folder),
              (std::set<std::string>{"LAST", "RIMOK-12.BMP", "RIMOK-13.BMP", "RIMOK-x.BMP", "other.BMP"}));
}

TEST_F(PictureFilesTest, FreshCopyFallsBackToHome) {
    env_.set("XDG_DATA_HOME", nullptr);
    env_.set("HOME", root_.c_str());
    writePicture("x");
    const auto copy = freshCopy(picture_);
    ASSERT_TRUE(std::holds_alternative<std::string>(copy));
    EXPECT_EQ(fs::path(std::get<std::string>(copy)).parent_path(), root_ / ".local" / "share" / "rimok");
}

TEST_F(PictureFilesTest, CopiesReportWhatStopsThem) {
    env_.set("XDG_DATA_HOME", (root_ / "data").c_str());
    EXPECT_TRUE(std::holds_alternative<FileError>(freshCopy((root_ / "missing.BMP").string())));
    env_.set("XDG_RUNTIME_DIR", nullptr);
    // With the picture in place, only the unset variable can cause the error.
    writePicture("x");
    EXPECT_TRUE(std::holds_alternative<FileError>(runtimeCopy(picture_)));
}

TEST_F(PictureFilesTest, RuntimeCopyHasAPlainNameInAPrivateFolder) {
    env_.set("XDG_RUNTIME_DIR", root_.c_str());
    writePicture("content");
    const auto copy = runtimeCopy(picture_);
    ASSERT_TRUE(std::holds_alternative<std::string>(copy));
    EXPECT_EQ(std::get<std::string>(copy), (root_ / "rimok" / "RIMOK00.BMP").string());
    EXPECT_EQ(contentOf(std::get<std::string>(copy)), "content");
    // The mask leaves the nine read, write and execute bits, which must grant everything to the
    // owner and nothing to others.
    EXPECT_EQ(fs::status(root_ / "rimok").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(AbsolutePath, ResolvesAgainstTheCurrentFolder) {
    const std::string here = fs::current_path().string();
    EXPECT_EQ(absolutePath("/a/b.BMP"), "/a/b.BMP");
    EXPECT_EQ(absolutePath("b.BMP"), here + "/b.BMP");
    // The "./" is dropped, and a name starting with a dash ends up behind a slash.
    EXPECT_EQ(absolutePath("./-e.BMP"), here + "/-e.BMP");
}

}  // namespace
}  // namespace rimok
