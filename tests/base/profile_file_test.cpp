// SPDX-License-Identifier: MIT
#include "base/profile_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/write_faults.h"

namespace rimok {
namespace {

using faults::fileBytes;
using faults::ScratchFolder;
using faults::writeFileBytes;
using namespace std::string_literals;

// Tests readProfileKeys and writeProfileKeys on real files, each test in a scratch folder of its
// own. Two tables of whole files cover the line format: ProfileRead compares the values found,
// ProfileWrite the exact bytes left after a save. Single tests take up what lies around the
// format, such as permissions, links, FIFOs, huge files and another writer at work. Several saves
// are followed by a listing of the folder, where a leftover temporary file would show as a second
// name. The order of these keys is the order of the values readKeys gives.
constexpr std::string_view kKeys[] = {"PRNTPOS", "X_SPACE"};
using Values = std::vector<std::optional<std::string>>;

// One element comes back per key, nullopt where the key is absent: {nullopt, "2"} means no PRNTPOS
// and an X_SPACE of 2.
Values readKeys(const std::string& path) {
    return readProfileKeys(path, "RIMOK", kKeys);
}

struct ReadCase {
    // The lambda at the instantiation makes this the end of the test's name, where googletest
    // takes only letters, digits and underscores, and no name twice.
    const char* name;
    std::string file;
    // An empty string is a key present with nothing after its equals sign, a different outcome
    // from nullopt.
    Values values;
};

// Cases print as their names; their bytes would only clutter the test list.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FindsTheValues) {
    ScratchFolder folder;
    writeFileBytes(folder / "RIMOK.INI", GetParam().file);
    EXPECT_EQ(readKeys(folder / "RIMOK.INI"), GetParam().values);
}

// 45 bytes more than a value keeps when read, so the cut has something to drop.
const std::string k300 = std::string(300, 'v');

// The second key often shows what the first must not disturb: after the 300-byte value is cut to
// 255, X_SPACE still reads as 2, so the rest of the long line is passed over and not taken for a
// line of its own. The s suffix keeps a literal's full length; without it the string would end at
// the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProfileRead,
    testing::Values(
        ReadCase{"Plain", "[RIMOK]\r\nPRNTPOS=1\r\nX_SPACE=20\r\n", {"1", "20"}},
        ReadCase{"NamesIgnoreCaseAndBlanks", "  [ rimok ]  \nprntpos =1\n\tX_Space\t=20", {"1", "20"}},
        ReadCase{
            "ValueKeepsBlanksQuotesAndEquals", "[RIMOK]\nPRNTPOS= 7 \nX_SPACE=\"a=b\"\n", {" 7 ", "\"a=b\""}},
        ReadCase{"LoneCrAndLfEndLines", "[RIMOK]\rPRNTPOS=1\rX_SPACE=2\n", {"1", "2"}},
        ReadCase{"EmptyValueIsPresent", "[RIMOK]\nPRNTPOS=\n", {"", std::nullopt}},
        ReadCase{"LineWithoutEqualsIsNoKey", "[RIMOK]\nPRNTPOS\nX_SPACE=2\n", {std::nullopt, "2"}},
        ReadCase{"ManyBlanksAroundNames",
                 "[" + std::string(500, ' ') + "RIMOK" + std::string(500, '\t') + "]\nPRNTPOS" +
                     std::string(500, ' ') + "=1\n",
                 {"1", std::nullopt}},
        ReadCase{"OverlongNameMatchesNothing",
                 "[RIMOK]\n" + std::string(200, 'P') + "PRNTPOS=1\n",
                 {std::nullopt, std::nullopt}},
        ReadCase{"BlankInsideNameIsAnotherKey", "[RIMOK]\nPRNT POS=1\n", {std::nullopt, std::nullopt}},
        ReadCase{"CommentIsNoKey", "[RIMOK]\n;PRNTPOS=5\n", {std::nullopt, std::nullopt}},
        ReadCase{"OtherSectionsDoNotCount",
                 "[OTHER]\nPRNTPOS=9\n[RIMOK]\nX_SPACE=2\n[NEXT]\nPRNTPOS=8\n",
                 {std::nullopt, "2"}},
        ReadCase{"KeysBeforeAnySectionDoNotCount", "PRNTPOS=1\nX_SPACE=2\n", {std::nullopt, std::nullopt}},
        ReadCase{"FirstCopyOfAKeyCounts", "[RIMOK]\nPRNTPOS=1\nprntpos=2\n", {"1", std::nullopt}},
        ReadCase{"OnlyTheFirstBlockOfTheSectionCounts",
                 "[RIMOK]\nPRNTPOS=1\n[X]\n[RIMOK]\nX_SPACE=2\n",
                 {"1", std::nullopt}},
        ReadCase{"HeaderWithoutBracketIsNoSection", "[RIMOK\nPRNTPOS=1\n", {std::nullopt, std::nullopt}},
        ReadCase{"LongValueIsCutAt255Bytes",
                 "[RIMOK]\nPRNTPOS=" + k300 + "\nX_SPACE=2",
                 {k300.substr(0, 255), "2"}},
        ReadCase{"GarbageNulAndLoneLeadBytesAreKept",
                 "\xFF\x00\r[RIMOK]\r\nPRNTPOS=a\0b\nX_SPACE=\x83"s,
                 {"a\0b"s, "\x83"}},
        ReadCase{"EmptyFile", "", {std::nullopt, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing path, a folder and a FIFO all give nullopt for both keys. Nobody opens the FIFO for
// writing, so an ordinary blocking open would hang the test here.
TEST(ProfileRead, FileThatIsNotARegularFileReadsAsAbsent) {
    ScratchFolder folder;
    const Values absent{std::nullopt, std::nullopt};
    EXPECT_EQ(readKeys(folder / "missing"), absent);
    EXPECT_EQ(readKeys(folder.path()), absent);
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    EXPECT_EQ(readKeys(folder / "fifo"), absent);  // and does not wait for a writer
}

const ProfileEntry kEntries[] = {{"PRNTPOS", "1"}, {"X_SPACE", "20"}};

// Both texts are whole files, compared byte for byte, so line ends count as much as values.
struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file yet
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, RewritesOnlyTheSectionsKeys) {
    ScratchFolder folder;
    const std::string path = folder / "RIMOK.INI";
    if (GetParam().before) {
        // Without this step the path stays missing, and the save has to create the file.
        writeFileBytes(path, *GetParam().before);
    }
    ASSERT_TRUE(writeProfileKeys(path, "RIMOK", kEntries));
    EXPECT_EQ(fileBytes(path), GetParam().after);
    EXPECT_EQ(faults::namesIn(folder.path()), std::set<std::string>{"RIMOK.INI"});
}

// Lines the save writes end in CR LF whatever the file uses, and lines it leaves alone keep their
// own ends. From "[rimok]\nx_space=0\nFOO=1", X_SPACE is replaced where it stood and takes the
// entry's spelling, the header keeps its lower case, FOO=1 gains the line end it lacked, and
// PRNTPOS follows as the last line. Without that added end the new key would run on into FOO's
// value.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileWrite,
    testing::Values(
        WriteCase{"NewFileListsTheKeysInOrder", std::nullopt, "[RIMOK]\r\nPRNTPOS=1\r\nX_SPACE=20\r\n"},
        WriteCase{"KeysReplacedInPlaceEverythingElseKept",
                  "; note\n[OTHER]\nPRNTPOS=5\n[RIMOK]\nX_SPACE=5\nFOO=bar\n prntpos = 3\n\n[LAST]\nB=2",
                  "; note\n[OTHER]\nPRNTPOS=5\n[RIMOK]\nX_SPACE=20\r\nFOO=bar\nPRNTPOS=1\r\n\n[LAST]\nB=2"},
        WriteCase{"MissingKeyGoesAfterTheLastKey", "[RIMOK]\nPRNTPOS=3\n; end\n\n[NEXT]\n",
                  "[RIMOK]\nPRNTPOS=1\r\nX_SPACE=20\r\n; end\n\n[NEXT]\n"},
        WriteCase{"MissingKeysInOrderAfterOthers", "[rimok]\nx_space=0\nFOO=1",
                  "[rimok]\nX_SPACE=20\r\nFOO=1\r\nPRNTPOS=1\r\n"},
        WriteCase{"SectionWithoutKeys", "[RIMOK]\n; c\n", "[RIMOK]\nPRNTPOS=1\r\nX_SPACE=20\r\n; c\n"},
        WriteCase{"HeaderAsTheLastLine", "[RIMOK]", "[RIMOK]\r\nPRNTPOS=1\r\nX_SPACE=20\r\n"},
        WriteCase{"MissingSectionAddedAtTheEnd", "[OTHER]\nA=1",
                  "[OTHER]\nA=1\r\n[RIMOK]\r\nPRNTPOS=1\r\nX_SPACE=20\r\n"},
        WriteCase{"LaterCopiesDropped", "[RIMOK]\nPRNTPOS=3\nX_SPACE=1\nprntpos=4\nX_SPACE=5\n",
                  "[RIMOK]\nPRNTPOS=1\r\nX_SPACE=20\r\n"},
        WriteCase{"SecondBlockLeftAlone", "[RIMOK]\nA=1\n[RIMOK]\nPRNTPOS=7\n",
                  "[RIMOK]\nA=1\nPRNTPOS=1\r\nX_SPACE=20\r\n[RIMOK]\nPRNTPOS=7\n"},
        WriteCase{"GarbageNulAndCrOnlyLinesKept", "\0\xFF\r[RIMOK]\rPRNTPOS=9\r\x83"s,
                  "\0\xFF\r[RIMOK]\rPRNTPOS=1\r\nX_SPACE=20\r\n\x83"s},
        WriteCase{"EmptyFile", "", "[RIMOK]\r\nPRNTPOS=1\r\nX_SPACE=20\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileWrite, ValuesReadBackByteForByte) {
    // Values that a parser might trim, unquote, split or take for a comment or header. The one of
    // 255 bytes is the longest that a read gives back uncut.
    const std::string values[] = {" 7",    "",     "\"quoted\"",          "a=b",       "\x83", "\x95\x5C",
                                  "x\0y"s, ";[x]", std::string(255, 'z'), "trailing  "};
    ScratchFolder folder;
    const std::string path = folder / "RIMOK.INI";
    for (const auto& value : values) {
        // X_SPACE comes after the value under test, so a value that spilled over its line would
        // spoil it too. The file stays between rounds: the first save creates it, the later ones
        // replace the previous value.
        const ProfileEntry entries[] = {{"PRNTPOS", value}, {"X_SPACE", "2"}};
        ASSERT_TRUE(writeProfileKeys(path, "RIMOK", entries));
        EXPECT_EQ(readKeys(path), (Values{value, "2"})) << value;
    }
}

TEST(ProfileWrite, LineBreakInAValueCannotAddKeys) {
    ScratchFolder folder;
    const std::string path = folder / "RIMOK.INI";
    // The value is cut at its first line break, so only "/pics/a" reaches the file and X_SPACE=999
    // never becomes a line.
    const ProfileEntry entries[] = {{"PRNTPOS", "/pics/a\nX_SPACE=999\rb"}};
    ASSERT_TRUE(writeProfileKeys(path, "RIMOK", entries));
    EXPECT_EQ(fileBytes(path), "[RIMOK]\r\nPRNTPOS=/pics/a\r\n");
}

// 01000 lies outside the 0777 mask, so a failed stat cannot equal a mode that a test expects.
unsigned permissionsOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

TEST(ProfileWrite, MakesMissingFoldersPrivate) {
    ScratchFolder folder;
    const std::string path = folder / "config/rimok/RIMOK.INI";
    ASSERT_TRUE(writeProfileKeys(path, "RIMOK", kEntries));
    EXPECT_EQ(readKeys(path), (Values{"1", "20"}));
    EXPECT_EQ(permissionsOf(folder / "config/rimok"), 0700u);
}

TEST(ProfileWrite, KeepsTheFilesMode) {
    ScratchFolder folder;
    const std::string path = folder / "RIMOK.INI";
    writeFileBytes(path, "[RIMOK]\n");
    ::chmod(path.c_str(), 0640);
    // 0640 is set explicitly beforehand because the mode of a newly created file depends on the
    // umask.
    ASSERT_TRUE(writeProfileKeys(path, "RIMOK", kEntries));
    EXPECT_EQ(permissionsOf(path), 0640u);
}

// A file that is there but cannot be read would lose its other sections in a rewrite, so it is refused.
TEST(ProfileWrite, UnreadableOldFileIsRefusedNotReplaced) {
    ScratchFolder folder;
    const std::string path = folder / "RIMOK.INI";
    writeFileBytes(path, "[MINE]\nA=1\n");
    ::chmod(path.c_str(), 0200);
    ::chmod(folder.path().c_str(), 0777);
    // Root could read the file whatever its mode, so the save has to run without root's rights.
    // Mode 0200 still lets the owner write, and the folder is open to everyone, so the old file's
    // unreadable content is what stands in the way.
    const std::string report = faults::runAsUnprivileged(
        [&] { return std::string(writeProfileKeys(path, "RIMOK", kEntries) ? "written" : "refused"); });
    EXPECT_EQ(report, "refused");
    // Readable again, for the check: without root the test runs as the file's owner.
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(fileBytes(path), "[MINE]\nA=1\n");
    EXPECT_EQ(faults::namesIn(folder.path()), std::set<std::string>{"RIMOK.INI"});
}

// The FIFO has to be turned down without waiting for its other end, and it must still be there
// under its name afterwards.
TEST(ProfileWrite, FifoInTheFilesPlaceIsRefused) {
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo((folder / "RIMOK.INI").c_str(), 0644), 0);
    EXPECT_FALSE(writeProfileKeys(folder / "RIMOK.INI", "RIMOK", kEntries));
    EXPECT_EQ(faults::namesIn(folder.path()), std::set<std::string>{"RIMOK.INI"});
}

// Peak resident memory of this process in KiB since the last reset.
long peakKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // Skips the six characters of "VmHWM:"; stol then passes over the blanks and stops
            // before the unit, so "VmHWM:  5120 kB" gives 5120.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Lines of 32 MiB, before the section, as a key's leading blanks and as a value: reading and rewriting
// stream them, so the peak memory stays far below the file's size and every byte of them survives.
TEST(ProfileFile, HugeLinesCostNoMemory) {
    ScratchFolder folder;
    const std::string path = folder / "RIMOK.INI";
    const std::size_t huge = 32u << 20;
    {
        // The braces close the stream, so all four runs of 32 MiB are handed to the file before
        // anything reads it.
        std::ofstream out(path, std::ios::binary);
        out << std::string(huge, 'x') << "\r\n[RIMOK]\r\n"
            << std::string(huge, ' ') << "PRNTPOS=1\r\n"
            << "X_SPACE=" << std::string(huge, 'y') << "\r\n"
            << std::string(huge, 'z');
    }
    const std::string report = faults::runInChild(
        [] {},
        [&] {
            std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak count from the current use
            const long before = peakKib();
            const Values values = readKeys(path);
            const ProfileEntry entries[] = {{"PRNTPOS", "2"}};
            const bool written = writeProfileKeys(path, "RIMOK", entries);
            // Taken before the report is put together, so the strings built for it do not count.
            // The limit of 8 MiB is a quarter of one long line: holding even a single line whole
            // would go over it.
            const long grown = peakKib() - before;
            return std::string(values == Values{"1", std::string(255, 'y')} ? "read " : "misread ") +
                   (written ? "written " : "failed ") +
                   (grown < 8 * 1024 ? "small" : std::to_string(grown) + " KiB");
        });
    EXPECT_EQ(report, "read written small");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Three of the four long runs remain, since the blanks before PRNTPOS go when its line is
    // rewritten. The rest is the first line's CR LF (2), the header line (9), "PRNTPOS=2" with its
    // end (11), "X_SPACE=" (8) and its line end (2).
    EXPECT_EQ(static_cast<std::size_t>(st.st_size), 3 * huge + 2 + 9 + 11 + 8 + 2);
    EXPECT_EQ(readKeys(path), (Values{"2", std::string(255, 'y')}));
}

// Another program (a sync tool, an editor) rewrites the file in place again and again while we save,
// now with our section and now without it. Whatever the moment, a save that reports success has every
// key in the file; one that cannot get a steady file reports failure.
TEST(ProfileWrite, FileRewrittenMeanwhileNeverCostsAKey) {
    std::vector<ProfileEntry> entries;
    std::vector<std::string_view> keys;
    std::string ours = "[RIMOK]\r\n";
    // The file starts with "old" and the save writes "new", so a key that was lost and one that
    // was not updated both show up in the comparison.
    for (int i = 1; i <= 27; ++i) {
        entries.push_back({"KEY" + std::to_string(i), "new"});
        ours += "KEY" + std::to_string(i) + "=old\r\n";
    }
    for (const auto& entry : entries) {
        // keys holds views and not copies, so it is filled only once entries has stopped growing;
        // a later push_back could move the strings.
        keys.push_back(entry.key);
    }
    // 64 KiB ahead of the section: a file caught partly written can look as if it had no section
    // at all.
    const std::string filler = "[OTHER]\r\n" + std::string(64 << 10, 'f') + "\r\n";
    const std::string versions[] = {filler + ours, filler + "[ELSE]\r\nA=1\r\n"};

    ScratchFolder folder;
    const std::string path = folder / "RIMOK.INI";
    // -1 tells the writer that there is no file to touch at the moment.
    std::atomic<int> target{-1};
    std::atomic<bool> quit{false};
    std::atomic<int> rewrites{0};
    std::thread writer([&] {
        for (int turn = 0; !quit; ++turn) {
            const int fd = target;
            const std::string& bytes = versions[turn % 2];
            // Between the truncation and the end of the write the file is empty or cut short,
            // which is a state the save may run into. Only complete rewrites are counted.
            if (fd >= 0 && ::ftruncate(fd, 0) == 0 &&
                ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size())) {
                ++rewrites;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int saved = 0;
    for (int trial = 0; trial < 100 && !HasFailure(); ++trial) {
        writeFileBytes(path, versions[0]);
        // The writer keeps the file it opened: once a save has replaced it, the new file is left alone.
        target = ::open(path.c_str(), O_RDWR);
        // Started at a different moment of the writer's round each time.
        const int seen = rewrites;
        // Waits for a rewrite to finish, so that the delay below runs from a known point in the
        // writer's round.
        while (rewrites == seen) {
            std::this_thread::yield();
        }
        // 7919 and 1000 share no factor, so the 100 trials get 100 different delays below one
        // millisecond: 0, 919, 838, 757 and so on.
        std::this_thread::sleep_for(std::chrono::microseconds(trial * 7919 % 1000));
        const bool written = writeProfileKeys(path, "RIMOK", entries);
        // Withdrawn before the close: the writer must not begin another rewrite on a descriptor
        // whose number may soon belong to a different file.
        const int fd = target.exchange(-1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // lets a rewrite under way end
        ::close(fd);
        // A refused save is a permitted outcome and is not checked further; only a reported
        // success promises all 27 keys.
        if (written) {
            ++saved;
            EXPECT_EQ(readProfileKeys(path, "RIMOK", keys), Values(27, "new")) << "trial " << trial;
        }
    }
    // The writer loops until this is set, so the join would otherwise never return.
    quit = true;
    writer.join();
    // Guards against an empty pass: a save that refused every time would satisfy the check in the
    // loop without ever running it.
    EXPECT_GT(saved, 0) << "no save found the file steady";
    EXPECT_EQ(faults::namesIn(folder.path()), std::set<std::string>{"RIMOK.INI"});
}

// Far beyond any settings file: refused whole, never cut.
TEST(ProfileWrite, FileTooLargeForSettingsIsRefusedAndKept) {
    ScratchFolder folder;
    const std::string path = folder / "RIMOK.INI";
    writeFileBytes(path, "[RIMOK]\r\nPRNTPOS=3\r\n");
    ASSERT_EQ(::truncate(path.c_str(), off_t{300} << 20), 0);  // sparse: costs no disk
    EXPECT_FALSE(writeProfileKeys(path, "RIMOK", kEntries));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, off_t{300} << 20);
    // 20 bytes is the length of the text written at the start; what truncate added after it reads
    // as zeros.
    std::string head(20, '\0');
    std::ifstream(path, std::ios::binary).read(head.data(), 20);
    EXPECT_EQ(head, "[RIMOK]\r\nPRNTPOS=3\r\n");
    EXPECT_EQ(faults::namesIn(folder.path()), std::set<std::string>{"RIMOK.INI"});
}

// Settings kept with a dotfile manager: the link stays and the file it points to is rewritten.
TEST(ProfileWrite, LinkedFileIsRewrittenWhereItLies) {
    ScratchFolder folder;
    ::mkdir((folder / "dotfiles").c_str(), 0755);
    writeFileBytes(folder / "dotfiles/rimok.ini", "[MINE]\r\nA=1\r\n[RIMOK]\r\nPRNTPOS=3\r\n");
    // The target is relative to the link's own folder, so a save that resolved it against the
    // working directory would miss the file.
    ASSERT_EQ(::symlink("dotfiles/rimok.ini", (folder / "RIMOK.INI").c_str()), 0);
    ASSERT_TRUE(writeProfileKeys(folder / "RIMOK.INI", "RIMOK", kEntries));
    char points[64] = {};
    // 18 is the length of "dotfiles/rimok.ini". On a regular file readlink fails with -1, so this
    // also shows that the link was not replaced by a file.
    EXPECT_EQ(::readlink((folder / "RIMOK.INI").c_str(), points, sizeof points - 1), 18);
    EXPECT_STREQ(points, "dotfiles/rimok.ini");
    EXPECT_EQ(fileBytes(folder / "dotfiles/rimok.ini"),
              "[MINE]\r\nA=1\r\n[RIMOK]\r\nPRNTPOS=1\r\nX_SPACE=20\r\n");
    // The listing is of the folder the real file lies in, where a temporary made beside it would
    // be found.
    EXPECT_EQ(faults::namesIn(folder / "dotfiles"), std::set<std::string>{"rimok.ini"});
}

}  // namespace
}  // namespace rimok
