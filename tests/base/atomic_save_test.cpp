// SPDX-License-Identifier: MIT
#include "base/atomic_save.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <set>

#include "base/regular_file.h"
#include "tests/base/fuse_folder.h"
#include "tests/base/sync_calls.h"
#include "tests/support/write_faults.h"

namespace rimok {
namespace {

using faults::fileBytes;
using faults::namesIn;
using faults::ScratchFolder;
using faults::writeFileBytes;
using Names = std::set<std::string>;

unsigned permissionsOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 010000;
}

AtomicFile::Failure save(const std::string& path, const std::string& content) {
    AtomicFile file(path);
    file.write(content.data(), content.size());
    return file.commit();
}

// A save in another process, stopped after writing its content and before committing, until it is
// killed or told to finish.
class PausedSave {
  public:
    PausedSave(const std::string& target, const std::string& content) {
        int toChild[2], toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            AtomicFile file(target);
            file.write(content.data(), content.size());
            char c = 'w';
            if (::write(toParent[1], &c, 1) != 1 || ::read(toChild[0], &c, 1) < 0) {
                ::_exit(2);
            }
            ::_exit(file.commit() == AtomicFile::Failure::None ? 0 : 1);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        toChild_ = toChild[1];
        char c;
        if (::read(toParent[0], &c, 1) != 1) {
            throw std::runtime_error("the save did not get as far as writing");
        }
        ::close(toParent[0]);
    }
    ~PausedSave() { kill(); }

    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    // The exit status: 0 when the commit succeeded.
    int finish() {
        const char c = 'c';
        if (::write(toChild_, &c, 1) != 1) {
            return -1;
        }
        return wait();
    }

  private:
    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        ::close(toChild_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int toChild_ = -1;
};

enum class Temporaries { Unnamed, Named };

std::string PrintToString(Temporaries t) {
    return t == Temporaries::Unnamed ? "Unnamed" : "Named";
}

// The same saves where the file system has unnamed files (the temporary folder) and where it has not
// (FUSE), so that both ways to the rename are tried.
class AtomicSaveIn : public testing::TestWithParam<Temporaries> {
  public:
    void SetUp() override {
        if (GetParam() == Temporaries::Named) {
            fuse_ = std::make_unique<faults::FuseFolder>();
            if (!fuse_->whyNot().empty()) {
                GTEST_SKIP() << fuse_->whyNot();
            }
        }
    }
    std::string folder() const { return fuse_ ? fuse_->path() : plain_.path(); }
    std::string operator/(const std::string& name) const { return folder() + "/" + name; }

  private:
    ScratchFolder plain_;
    std::unique_ptr<faults::FuseFolder> fuse_;
};

TEST_P(AtomicSaveIn, KilledSaveLeavesTheOldFileAndNothingThatLasts) {
    const AtomicSaveIn& folder = *this;
    const std::string target = folder / "RIMOK00.BMP";
    writeFileBytes(target, "old");
    {
        PausedSave paused(target, std::string(1 << 20, 'n'));
        if (GetParam() == Temporaries::Unnamed) {
            EXPECT_EQ(namesIn(folder.folder()), Names{"RIMOK00.BMP"}) << "unfinished content has no name";
        }
        paused.kill();
    }
    EXPECT_EQ(fileBytes(target), "old");
    // The next save in that folder, of any file, removes what the killed one left.
    ASSERT_EQ(save(folder / "RIMOK.INI", "x"), AtomicFile::Failure::None);
    EXPECT_EQ(namesIn(folder.folder()), (Names{"RIMOK.INI", "RIMOK00.BMP"}));
    EXPECT_EQ(fileBytes(target), "old");
}

TEST_P(AtomicSaveIn, SaveInProgressKeepsItsTemporaryWhileAnotherSaves) {
    const AtomicSaveIn& folder = *this;
    PausedSave first(folder / "A", "first");
    ASSERT_EQ(save(folder / "B", "second"), AtomicFile::Failure::None);
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(fileBytes(folder / "A"), "first");
    EXPECT_EQ(namesIn(folder.folder()), (Names{"A", "B"}));
}

// Only our own leftovers go: our naming exactly, our user, a regular file, and no save holding it.
TEST_P(AtomicSaveIn, RemovesOnlyOurOwnLeftovers) {
    const AtomicSaveIn& folder = *this;
    Names kept = {".RIMOK00.BMP.rimok-12a", "RIMOK00.BMP.rimok-123", ".dir.rimok-5", ".rimok-7"};
    for (const auto& name : kept) {
        name == ".dir.rimok-5" ? (void)::mkdir((folder / name).c_str(), 0755)
                               : writeFileBytes(folder / name, "x");
    }
    // Another user's file of our naming, where root can give one away.
    if (::geteuid() == 0) {
        kept.insert(".other.rimok-99");
        writeFileBytes(folder / ".other.rimok-99", "x");
        ASSERT_EQ(::lchown((folder / ".other.rimok-99").c_str(), 65534, 65534), 0);
    }
    // Left by a killed save of an earlier version (fewer digits) and of this one.
    writeFileBytes(folder / ".RIMOK00.BMP.rimok-123456", "stale");
    writeFileBytes(folder / ".RIMOK.INI.rimok-0123456789012345", "stale");
    ASSERT_EQ(save(folder / "RIMOK00.BMP", "new"), AtomicFile::Failure::None);
    Names expected = kept;
    expected.insert("RIMOK00.BMP");
    EXPECT_EQ(namesIn(folder.folder()), expected);
}

// Another user reads what the folder shows while saves of a private file run: nothing is readable at
// any moment, neither the file nor a temporary.
std::string tryToReadWhatAppears(const std::string& folder, int ready) {
    const int events = ::inotify_init1(IN_CLOEXEC);
    if (events < 0 || ::inotify_add_watch(events, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        return "cannot watch";
    }
    const char c = 'r';
    if (::write(ready, &c, 1) != 1) {
        return "cannot report";
    }
    int seen = 0, opened = 0;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        pollfd wait{events, POLLIN, 0};
        if (::poll(&wait, 1, 60000) != 1) {
            return "no stop within a minute";
        }
        const ssize_t n = ::read(events, buffer, sizeof buffer);
        if (n <= 0) {
            return "read failed";
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                return "missed events";
            }
            const std::string name = event->len ? event->name : "";
            if (name == "stop") {
                return "opened " + std::to_string(opened) + (seen > 0 ? " of what it saw" : ", saw nothing");
            }
            ++seen;
            const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0) {
                ++opened;
                ::close(fd);
            }
        }
    }
}

TEST_P(AtomicSaveIn, AnotherUserCannotReadAPrivateFileWhileItIsSaved) {
    const AtomicSaveIn& folder = *this;
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to watch as another user";
    }
    const std::string target = folder / "RIMOK00.BMP";
    writeFileBytes(target, "old");
    ::chmod(target.c_str(), 0600);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    auto watcher = std::async(std::launch::async, [&] {
        return faults::runAsUnprivileged([&] { return tryToReadWhatAppears(folder.folder(), ready[1]); });
    });
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const std::string content(256 << 10, 's');
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(save(target, content), AtomicFile::Failure::None);
    }
    writeFileBytes(folder / "stop", "");
    EXPECT_EQ(watcher.get(), "opened 0 of what it saw");
    EXPECT_EQ(permissionsOf(target), 0600u);
    ::close(ready[0]);
    ::close(ready[1]);
}

// A crash after the rename must find the new content under the name: the file is on disk before it
// takes the name, and the folder holding the new name after.
TEST_P(AtomicSaveIn, TheFileIsOnDiskBeforeItTakesTheName) {
    const AtomicSaveIn& folder = *this;
    const std::string target = folder / "RIMOK00.BMP";
    writeFileBytes(target, "old");
    faults::SyncCallLog log;
    ASSERT_EQ(save(target, std::string(1 << 16, 'n')), AtomicFile::Failure::None);
    const auto calls = log.calls();

    struct stat saved {};
    struct stat holder {};
    ASSERT_EQ(::stat(target.c_str(), &saved), 0);
    ASSERT_EQ(::stat(folder.folder().c_str(), &holder), 0);
    using Kind = faults::SyncCall::Kind;
    const auto is = [](const faults::SyncCall& call, Kind kind, const struct stat& file) {
        return call.kind == kind && call.device == file.st_dev && call.inode == file.st_ino;
    };
    const auto rename = std::find_if(calls.begin(), calls.end(), [&](const auto& call) {
        return is(call, Kind::Rename, saved) && call.to == target;
    });
    ASSERT_NE(rename, calls.end()) << "no rename of the saved file onto " << target;
    EXPECT_TRUE(std::any_of(calls.begin(), rename, [&](const auto& call) {
        return is(call, Kind::Sync, saved);
    })) << "the file was not synced before its rename";
    EXPECT_TRUE(std::any_of(rename, calls.end(), [&](const auto& call) {
        return is(call, Kind::Sync, holder);
    })) << "the folder was not synced after the rename";
}

TEST_P(AtomicSaveIn, NewFileGetsTheUsualModeAndAnOldOneKeepsItsOwn) {
    const AtomicSaveIn& folder = *this;
    const mode_t old = ::umask(027);
    const auto created = save(folder / "new", "n");
    ::umask(old);
    ASSERT_EQ(created, AtomicFile::Failure::None);
    EXPECT_EQ(permissionsOf(folder / "new"), 0640u);
    writeFileBytes(folder / "kept", "k");
    ::chmod((folder / "kept").c_str(), 0604);
    ASSERT_EQ(save(folder / "kept", "new"), AtomicFile::Failure::None);
    EXPECT_EQ(permissionsOf(folder / "kept"), 0604u);
}

// However a save ends short of its commit, the old file stays and the temporary goes with the save:
// a named one would otherwise stay in the folder until the next save there.
TEST_P(AtomicSaveIn, SaveThatEndsShortKeepsTheOldFileAndLeavesNoTemporary) {
    const AtomicSaveIn& folder = *this;
    const std::string target = folder / "RIMOK00.BMP";
    writeFileBytes(target, "old");
    const struct {
        const char* name;
        const char* outcome;
        std::function<std::string()> end;
    } endings[] = {
        {"abandoned", "open",
         [&] {
             AtomicFile file(target);
             file.write("new", 3);
             return std::string(file.failure() == AtomicFile::Failure::None ? "open" : "not made");
         }},
        // A failure met outside the members, as a writer that works through fd() reports it.
        {"failed through the descriptor", "refused",
         [&] {
             AtomicFile file(target);
             file.write("new", 3);
             file.failWrite(ENOSPC);
             const auto result = file.commit();
             return std::string(result == AtomicFile::Failure::Write && file.error() == ENOSPC ? "refused"
                                                                                               : "committed");
         }},
        {"disk full", "refused",
         [&] {
             return faults::runInChildWithFileSizeLimit(4096, [&] {
                 return std::string(save(target, std::string(8192, 'n')) == AtomicFile::Failure::Write
                                        ? "refused"
                                        : "committed");
             });
         }},
    };
    for (const auto& ending : endings) {
        EXPECT_EQ(ending.end(), ending.outcome) << ending.name;
        EXPECT_EQ(fileBytes(target), "old") << ending.name;
        EXPECT_EQ(namesIn(folder.folder()), Names{"RIMOK00.BMP"}) << ending.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicSaveIn, testing::Values(Temporaries::Unnamed, Temporaries::Named),
                         [](const auto& info) { return PrintToString(info.param); });

// Links as dotfile managers make them. `links` are made in order, each "name -> where it points";
// `written` is the file that must hold the new content, empty when the save must fail with `error`.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;
    std::string written;
    int error;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveThroughLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLinks, ReplacesTheFileAtTheEndAndKeepsTheLinks) {
    ScratchFolder folder;
    ::mkdir((folder / "dotfiles").c_str(), 0755);
    writeFileBytes(folder / "dotfiles/rimok.ini", "old");
    for (const auto& [link, points] : GetParam().links) {
        const std::string to = points.rfind("ABS/", 0) == 0 ? folder / points.substr(4) : points;
        ASSERT_EQ(::symlink(to.c_str(), (folder / link).c_str()), 0) << link;
    }
    const auto linksNow = [&] {
        std::vector<std::string> texts;
        for (const auto& entry : GetParam().links) {
            char buffer[4096] = {};
            texts.emplace_back(buffer, std::max<ssize_t>(0, ::readlink((folder / entry.first).c_str(), buffer,
                                                                       sizeof buffer)));
        }
        return texts;
    };
    const auto linksBefore = linksNow();

    AtomicFile file(folder / "RIMOK.INI");
    file.write("new", 3);
    const auto result = file.commit();

    EXPECT_EQ(linksNow(), linksBefore) << "the links stay as they were";
    if (GetParam().written.empty()) {
        EXPECT_EQ(result, AtomicFile::Failure::Create);
        EXPECT_EQ(file.error(), GetParam().error) << std::strerror(file.error());
        EXPECT_EQ(fileBytes(folder / "dotfiles/rimok.ini"), "old");
    } else {
        EXPECT_EQ(result, AtomicFile::Failure::None) << std::strerror(file.error());
        EXPECT_EQ(fileBytes(folder / GetParam().written), "new");
    }
    for (const auto& where : {folder.path(), folder / "dotfiles"}) {
        for (const auto& name : namesIn(where)) {
            EXPECT_EQ(name.find(".rimok-"), std::string::npos) << "left behind: " << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveThroughLinks,
    testing::Values(LinkCase{"relative", {{"RIMOK.INI", "dotfiles/rimok.ini"}}, "dotfiles/rimok.ini", 0},
                    LinkCase{"chain",
                             {{"dotfiles/current", "rimok.ini"}, {"RIMOK.INI", "ABS/dotfiles/current"}},
                             "dotfiles/rimok.ini",
                             0},
                    // Pointing at a file not yet there: it is made there, as writing through the link would.
                    LinkCase{"dangling", {{"RIMOK.INI", "dotfiles/new.ini"}}, "dotfiles/new.ini", 0},
                    LinkCase{"dangling into no folder", {{"RIMOK.INI", "gone/rimok.ini"}}, "", ENOENT},
                    LinkCase{"loop", {{"RIMOK.INI", "other"}, {"other", "RIMOK.INI"}}, "", ELOOP},
                    LinkCase{"to a folder", {{"RIMOK.INI", "dotfiles"}}, "", EISDIR}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Anyone who may write a folder may plant a link there named as our file. Who owns the link decides,
// wherever it lies: the saver's own and root's are followed, another user's never, and then nothing is
// written anywhere. The links are made by root and given to their owner (lchown), so the tests need
// root; the saver is root itself or, through runAsUnprivileged, the user nobody.
enum class Saver { Root, Nobody };
enum class Owner { Saver, Root, Stranger };
constexpr uid_t kStranger = 64999;  // a user of no account: the kernel needs only the number

struct PlantedLinkCase {
    const char* name;
    mode_t folderMode;  // the folder holding the link, owned by the stranger
    Owner linkOwner;
    Saver saver;
    bool dangling;  // pointing at a file of the saver's not yet there
    bool followed;
};

void PrintTo(const PlantedLinkCase& c, std::ostream* out) {
    *out << c.name;
}

class PlantedLink : public testing::TestWithParam<PlantedLinkCase> {};

TEST_P(PlantedLink, IsFollowedOnlyWhenItsOwnerIsTheSaverOrRoot) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give links and folders to other users";
    }
    const PlantedLinkCase& c = GetParam();
    const uid_t saver = c.saver == Saver::Root ? 0 : 65534;
    ScratchFolder folder;
    // The saver's own files, in a folder only the saver may write.
    ::mkdir((folder / "home").c_str(), 0755);
    ASSERT_EQ(::chown((folder / "home").c_str(), saver, saver), 0);
    const std::string precious = folder / "home/precious.txt";
    if (!c.dangling) {
        writeFileBytes(precious, "old");
        ASSERT_EQ(::chown(precious.c_str(), saver, saver), 0);
    }
    ::mkdir((folder / "theirs").c_str(), c.folderMode);
    ::chmod((folder / "theirs").c_str(), c.folderMode);
    ASSERT_EQ(::chown((folder / "theirs").c_str(), kStranger, kStranger), 0);
    const std::string link = folder / "theirs/RIMOK00.BMP";
    ASSERT_EQ(::symlink(precious.c_str(), link.c_str()), 0);
    const uid_t owner = c.linkOwner == Owner::Saver ? saver : c.linkOwner == Owner::Root ? 0 : kStranger;
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);

    const auto trySave = [&] {
        AtomicFile file(link);
        file.write("new", 3);
        const auto failure = file.commit();
        return failure == AtomicFile::Failure::None ? std::string("saved") : std::strerror(file.error());
    };
    const std::string report = c.saver == Saver::Root ? trySave() : faults::runAsUnprivileged(trySave);

    if (c.followed) {
        EXPECT_EQ(report, "saved");
        EXPECT_EQ(fileBytes(precious), "new");
    } else {
        EXPECT_EQ(report, std::strerror(EACCES));
        struct stat st {};
        if (c.dangling) {
            EXPECT_NE(::lstat(precious.c_str(), &st), 0) << "the file the link points at is not made";
        } else {
            EXPECT_EQ(fileBytes(precious), "old");
        }
    }
    EXPECT_EQ(namesIn(folder / "home"), c.dangling && !c.followed ? Names{} : Names{"precious.txt"});
    EXPECT_EQ(namesIn(folder / "theirs"), Names{"RIMOK00.BMP"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedLink,
    testing::Values(
        PlantedLinkCase{"strangers folder strangers link saved by root", 0755, Owner::Stranger, Saver::Root,
                        false, false},
        PlantedLinkCase{"strangers folder strangers link saved by a user", 0755, Owner::Stranger,
                        Saver::Nobody, false, false},
        PlantedLinkCase{"strangers dangling link saved by a user", 0755, Owner::Stranger, Saver::Nobody, true,
                        false},
        PlantedLinkCase{"shared folder owners link saved by a user", 01777, Owner::Stranger, Saver::Nobody,
                        false, false},
        // The owner of a shared folder is no one we trust either, unless that is root.
        PlantedLinkCase{"shared folder owners dangling link saved by root", 01777, Owner::Stranger,
                        Saver::Root, true, false},
        PlantedLinkCase{"strangers folder roots link", 0755, Owner::Root, Saver::Nobody, false, true},
        PlantedLinkCase{"shared folder own link", 01777, Owner::Saver, Saver::Nobody, false, true},
        PlantedLinkCase{"strangers folder own dangling link", 0777, Owner::Saver, Saver::Nobody, true, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Without root's power to link any open file, the finished file is named through /proc.
TEST(AtomicSave, OrdinaryUserNamesTheFinishedFile) {
    ScratchFolder folder;
    ::chmod(folder.path().c_str(), 0777);
    writeFileBytes(folder / "theirs", "old");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((folder / "theirs").c_str(), 65534, 65534), 0);
    }
    const std::string report = faults::runAsUnprivileged([&] {
        const auto result = save(folder / "theirs", "new");
        return result == AtomicFile::Failure::None ? std::string("saved") : std::strerror(errno);
    });
    EXPECT_EQ(report, "saved");
    EXPECT_EQ(fileBytes(folder / "theirs"), "new");
    EXPECT_EQ(namesIn(folder.path()), Names{"theirs"});
}

TEST(AtomicSave, ThingThatIsNoRegularFileIsNotReplaced) {
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo((folder / "RIMOK00.BMP").c_str(), 0644), 0);
    EXPECT_EQ(save(folder / "RIMOK00.BMP", "new"), AtomicFile::Failure::Create);
    struct stat st {};
    ASSERT_EQ(::lstat((folder / "RIMOK00.BMP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A writer that copies most bytes from another file and then patches a few spans works through fd().
TEST(AtomicSave, CopiedThenPatchedContentIsCommitted) {
    ScratchFolder folder;
    std::string source(100000, 'a');
    writeFileBytes(folder / "source", source);
    writeFileBytes(folder / "target", "old");
    FileDescriptor in(::open((folder / "source").c_str(), O_RDONLY));
    AtomicFile file(folder / "target");
    ASSERT_EQ(file.failure(), AtomicFile::Failure::None);
    std::size_t left = source.size();
    while (left > 0) {
        const ssize_t n = ::copy_file_range(in.get(), nullptr, file.fd(), nullptr, left, 0);
        ASSERT_GT(n, 0) << std::strerror(errno);
        left -= static_cast<std::size_t>(n);
    }
    EXPECT_TRUE(file.writeAt("XYZ", 3, 5000));
    EXPECT_TRUE(file.write("tail", 4));
    ASSERT_EQ(file.commit(), AtomicFile::Failure::None);
    source.replace(5000, 3, "XYZ");
    EXPECT_EQ(fileBytes(folder / "target"), source + "tail");
}

}  // namespace
}  // namespace rimok
