// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "adapters/desktop/picture_files.h"
#include "tests/support/write_faults.h"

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
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() {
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
        root_ = fs::temp_directory_path() / ("rimok-picture-files-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        picture_ = (root_ / "RIMOK00.BMP").string();
    }
    void TearDown() override { fs::remove_all(root_); }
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
        ASSERT_TRUE(copy) << copy.reason();
        const std::string name = fs::path(*copy).filename().string();
        EXPECT_EQ(fs::path(*copy).parent_path(), folder);
        EXPECT_EQ(contentOf(folder / name), content);
        std::set<std::string> expected = {"LAST", name};
        if (!names.empty()) {
            expected.insert(names.back());
        }
        EXPECT_EQ(filesIn(folder), expected);
        names.push_back(name);
    }
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name came back";
    EXPECT_EQ(contentOf(picture_), "fourth") << "the output itself stays as it is";
}

// Several monitors, each its own copy: the whole set shown until now stays while the next one loads,
// also when the next set is smaller (a monitor unplugged), and goes with the set after.
TEST_F(PictureFilesTest, FreshCopiesKeepTheWholeSetShownUntilNow) {
    const fs::path folder = root_ / "data" / "rimok";
    env_.set("XDG_DATA_HOME", (root_ / "data").c_str());
    std::set<std::string> previous;
    for (const std::vector<std::string>& contents : std::vector<std::vector<std::string>>{
             {"a1", "a2", "a3"}, {"b1", "b2", "b3"}, {"c1"}, {"d1", "d2"}}) {
        SCOPED_TRACE(contents.front());
        std::vector<std::string> pictures;
        for (const std::string& content : contents) {
            pictures.push_back((root_ / (content + ".BMP")).string());
            std::ofstream(pictures.back(), std::ios::binary) << content;
        }
        // One picture the way one monitor takes, which must keep the set as well.
        std::vector<std::string> copies;
        if (pictures.size() == 1) {
            const auto copy = freshCopy(pictures.front());
            ASSERT_TRUE(copy) << copy.reason();
            copies.push_back(*copy);
        } else {
            const auto set = freshCopies(pictures);
            ASSERT_TRUE(set) << set.reason();
            copies = *set;
        }
        ASSERT_EQ(copies.size(), contents.size());
        std::set<std::string> names;
        for (std::size_t i = 0; i < contents.size(); ++i) {
            EXPECT_EQ(contentOf(copies[i]), contents[i]) << "in the pictures' order";
            names.insert(fs::path(copies[i]).filename().string());
        }
        EXPECT_EQ(names.size(), contents.size());
        std::set<std::string> expected = names;
        expected.insert("LAST");
        expected.insert(previous.begin(), previous.end());
        EXPECT_EQ(filesIn(folder), expected);
        for (const std::string& name : names) {
            EXPECT_EQ(previous.count(name), 0u) << name << " came back";
        }
        previous = names;
    }
}

TEST_F(PictureFilesTest, WithoutTheRecordTheHighestNumberGoesOn) {
    // As after a lost record: the highest copy counts as the one shown and is kept.
    const fs::path folder = root_ / "data" / "rimok";
    env_.set("XDG_DATA_HOME", (root_ / "data").c_str());
    fs::create_directories(folder);
    for (const char* name : {"RIMOK-3.BMP", "RIMOK-12.BMP", "RIMOK-x.BMP", "other.BMP"}) {
        std::ofstream(folder / name) << name;
    }
    writePicture("new");
    const auto copy = freshCopy(picture_);
    ASSERT_TRUE(copy) << copy.reason();
    EXPECT_EQ(*copy, (folder / "RIMOK-13.BMP").string());
    EXPECT_EQ(filesIn(folder),
              (std::set<std::string>{"LAST", "RIMOK-12.BMP", "RIMOK-13.BMP", "RIMOK-x.BMP", "other.BMP"}));
}

TEST_F(PictureFilesTest, FreshCopyFallsBackToHome) {
    env_.set("XDG_DATA_HOME", nullptr);
    env_.set("HOME", root_.c_str());
    writePicture("x");
    const auto copy = freshCopy(picture_);
    ASSERT_TRUE(copy) << copy.reason();
    EXPECT_EQ(fs::path(*copy).parent_path(), root_ / ".local" / "share" / "rimok");
}

TEST_F(PictureFilesTest, CopiesReportWhatStopsThem) {
    env_.set("XDG_DATA_HOME", (root_ / "data").c_str());
    EXPECT_FALSE(freshCopy((root_ / "missing.BMP").string()));
    env_.set("XDG_RUNTIME_DIR", nullptr);
    writePicture("x");
    EXPECT_FALSE(runtimeCopy(picture_));
}

TEST_F(PictureFilesTest, RuntimeCopyHasAPlainNameInAPrivateFolder) {
    env_.set("XDG_RUNTIME_DIR", root_.c_str());
    writePicture("content");
    const auto copy = runtimeCopy(picture_);
    ASSERT_TRUE(copy) << copy.reason();
    EXPECT_EQ(*copy, (root_ / "rimok" / "RIMOK00.BMP").string());
    EXPECT_EQ(contentOf(*copy), "content");
    EXPECT_EQ(fs::status(root_ / "rimok").permissions() & fs::perms::all, fs::perms::owner_all);
}

// A line of /proc/self/status in KiB.
long statusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}
long peakKib() {
    return statusKib("VmHWM");
}
long baseKib() {
    return statusKib("VmRSS");
}

// What may stand where the record of the last copy should be. Each is read in a child that a minute's
// alarm and a 1 GiB address space bound: a record that blocks or never ends shows as a failure there, and
// so does the memory it took to read.
struct OddRecord {
    const char* name;
    std::function<void(const fs::path& record)> make;
};

void PrintTo(const OddRecord& c, std::ostream* out) {
    *out << c.name;
}

// AddressSanitizer reserves terabytes of address space for its bookkeeping, so no address-space bound
// can be set under it; the peak memory measured in the child still bounds the reading there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

class OddRecordTest : public PictureFilesTest, public testing::WithParamInterface<OddRecord> {};

TEST_P(OddRecordTest, ReadsAsNoRecordAtOnce) {
    const fs::path folder = root_ / "data" / "rimok";
    env_.set("XDG_DATA_HOME", (root_ / "data").c_str());
    fs::create_directories(folder);
    std::ofstream(folder / "RIMOK-4.BMP") << "shown";
    GetParam().make(folder / "LAST");
    writePicture("new");
    const std::string report = faults::runInChild(
        [] {
            ::alarm(60);
            if (!kUnderAddressSanitizer) {
                const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
                ::setrlimit(RLIMIT_AS, &limit);
            }
        },
        [&] {
            std::ofstream("/proc/self/clear_refs") << "5";  // the peak memory counts from here
            const auto copy = freshCopy(picture_);
            const long grownKib = peakKib() - baseKib();
            std::string report = copy ? *copy : "error: " + copy.reason();
            return grownKib < 16 * 1024 ? report : report + " using " + std::to_string(grownKib) + " KiB";
        });
    // Without a record the highest copy counts as the one shown, so it stays.
    EXPECT_EQ(report, (folder / "RIMOK-5.BMP").string());
    EXPECT_EQ(contentOf(folder / "RIMOK-5.BMP"), "new");
    EXPECT_EQ(contentOf(folder / "RIMOK-4.BMP"), "shown");
}

INSTANTIATE_TEST_SUITE_P(
    Records, OddRecordTest,
    testing::Values(OddRecord{"Fifo", [](const fs::path& record) { ::mkfifo(record.c_str(), 0600); }},
                    OddRecord{"LinkToDevZero",
                              [](const fs::path& record) { fs::create_symlink("/dev/zero", record); }},
                    OddRecord{"HugeFile",
                              [](const fs::path& record) {
                                  std::ofstream(record) << "RIMOK-1.BMP";
                                  fs::resize_file(record, std::uintmax_t{2} << 30);  // sparse
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AbsolutePath, ResolvesAgainstTheCurrentFolder) {
    const std::string here = fs::current_path().string();
    EXPECT_EQ(absolutePath("/a/b.BMP"), "/a/b.BMP");
    EXPECT_EQ(absolutePath("b.BMP"), here + "/b.BMP");
    EXPECT_EQ(absolutePath("./-e.BMP"), here + "/-e.BMP");
}

}  // namespace
}  // namespace rimok
