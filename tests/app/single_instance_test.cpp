// SPDX-License-Identifier: MIT
// The single-instance rule against the real file system and real local sockets: the private folder,
// the lock, a copy killed while it ran, and the one-request protocol.

#include "app/single_instance.h"

#include "app/display_key.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/qt_app_for_tests.h"

namespace rimok {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // The old value is read before the change, and old_ stays empty when the variable was not set,
    // so that unset and set to an empty string are put back differently. A nullopt value unsets
    // the variable for the scope.
    ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) {
            old_ = qgetenv(name);
        }
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    // Scopes on one variable nest: the inner one ends first and puts back what the outer one had
    // set.
    ~ScopedEnv() { old_ ? qputenv(name_, *old_) : qunsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests here pass string
    // literals.
    const char* name_;
    std::optional<QByteArray> old_;
};

// Spins the event loop until `done` or the time is up.
bool waitUntil(const std::function<bool()>& done, int ms = 2000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        // This returns as soon as no events are pending, so the loop polls `done` without sleeping
        // between turns.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asked once more after the deadline, so a condition met by the last batch of events still
    // counts.
    return done();
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    // lstat, not stat: a symlink is reported as a link and not as what it points to.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode;
}

// --- the private folder -------------------------------------------------------------------------

class RuntimeFolderTest : public ::testing::Test {
  protected:
    // Declared first because the members below read its path as they are initialised. They are
    // destroyed in reverse order, so the environment is put back before the folder is removed.
    QTemporaryDir tmp;
    ScopedEnv noRuntimeDir{"XDG_RUNTIME_DIR", std::nullopt};
    ScopedEnv tmpDir{"TMPDIR", QFile::encodeName(tmp.path())};
    // The fallback folder the tests expect under TMPDIR; for user 1000 it ends in /rimok-1000.
    QString ours = tmp.path() + QStringLiteral("/rimok-") + QString::number(::getuid());
};

TEST_F(RuntimeFolderTest, TheSessionsRuntimeFolderIsUsedWhenSet) {
    // Overrides the fixture's unset variable until the end of this test. QTemporaryDir makes its
    // folder for the owner alone, so it qualifies as a session folder.
    ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(tmp.path()));
    EXPECT_EQ(runtimeFolder(), tmp.path());
    EXPECT_FALSE(QFileInfo::exists(ours));
}

// Whoever else can write in the session's folder could plant the lock or the socket there.
TEST_F(RuntimeFolderTest, ASessionFolderThatIsNotOursAloneIsPassedOverWithAWarning) {
    const QString open = tmp.path() + QStringLiteral("/open");
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0777), 0);
    // mkdir's mode is cut by the umask, so chmod sets the exact one: writable by everybody, with
    // the sticky bit, as /tmp usually is.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 01777), 0);
    // Three different faults: a folder open to others, a relative path and a folder that does not
    // exist. Each must lead to the fallback folder and a warning naming both the variable and its
    // value.
    for (const QString& session : {open, QStringLiteral("relative/run"), tmp.path() + QStringLiteral("/none")}) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(session));
        QString warning;
        EXPECT_EQ(runtimeFolder(nullptr, &warning), ours) << session.toStdString();
        EXPECT_TRUE(warning.contains(QStringLiteral("XDG_RUNTIME_DIR")) && warning.contains(session))
            << warning.toStdString();
    }
    // The loop above accepts any warning that names the folder; here the open folder's warning
    // must also give the reason.
    ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(open));
    QString warning;
    runtimeFolder(nullptr, &warning);
    EXPECT_TRUE(warning.contains(QStringLiteral("mode is not 0700"))) << warning.toStdString();
}

TEST_F(RuntimeFolderTest, WithoutItOurFolderIsMadeUserOnly) {
    ::umask(0);  // the mask must not be what makes it private
    const auto folder = runtimeFolder();
    ::umask(022);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, ours);
    EXPECT_TRUE(S_ISDIR(modeOf(ours)));
    // The mask 07777 takes in the setuid, setgid and sticky bits too, so the mode must be 0700 and
    // nothing more.
    EXPECT_EQ(modeOf(ours) & 07777, 0700u);
    EXPECT_EQ(runtimeFolder(), ours) << "an existing folder of ours is used again";
}

// Whoever made the folder first, or can write in it, could stand in for the first copy.
struct Planted {
    const char* name;
    // Puts something at `path`, where our folder would go; `tmp` is the enclosing folder, for a
    // case that needs a second place beside it.
    std::function<void(const QByteArray& path, const QString& tmp)> plant;
    const char* reason;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Planted& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class RuntimeFolderRefusal : public RuntimeFolderTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(RuntimeFolderRefusal, IsRefusedWithItsReason) {
    const QByteArray path = QFile::encodeName(ours);
    // Planted before the first call to runtimeFolder(), which therefore finds the path already
    // taken.
    GetParam().plant(path, tmp.path());
    QString why;
    EXPECT_EQ(runtimeFolder(&why), std::nullopt);
    // The reason is checked as well, so a case cannot pass by being refused for something else.
    EXPECT_TRUE(why.contains(QString::fromUtf8(GetParam().reason))) << why.toStdString();
}

// GroupWritable needs its chmod because the umask cuts mkdir's mode: 0770 under a mask of 022
// would come out as 0750, which is not writable by the group.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeFolderRefusal,
    ::testing::Values(
        Planted{"OpenToOthers", [](const QByteArray& p, const QString&) { ::mkdir(p, 0755); }, "mode"},
        Planted{"GroupWritable",
                [](const QByteArray& p, const QString&) { ::mkdir(p, 0770), ::chmod(p, 0770); }, "mode"},
        Planted{"AFile",
                [](const QByteArray& p, const QString&) {
                    QFile f(QFile::decodeName(p));
                    // A failed ASSERT in a lambda leaves only the lambda; the test is marked
                    // failed but its body goes on.
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                },
                "not a directory"},
        Planted{"ASymlinkToAPrivateFolder",
                [](const QByteArray& p, const QString& tmp) {
                    // The target is a 0700 folder of ours and would pass by itself, so the refusal
                    // shows that the link is what gets examined.
                    const QByteArray target = QFile::encodeName(tmp + QStringLiteral("/elsewhere"));
                    ::mkdir(target, 0700);
                    ASSERT_EQ(::symlink(target, p), 0);
                },
                "not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeFolderTest, AFolderOwnedByAnotherUserIsRefused) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    const QByteArray path = QFile::encodeName(ours);
    // The mode is right, which leaves the owner set by the chown below as the only ground for
    // refusal.
    ASSERT_EQ(::mkdir(path, 0700), 0);
    ASSERT_EQ(::chown(path, 65534, 65534), 0);
    QString why;
    EXPECT_EQ(runtimeFolder(&why), std::nullopt);
    EXPECT_TRUE(why.contains(QStringLiteral("another user"))) << why.toStdString();
}

// --- one name per user and display ----------------------------------------------------------------

TEST(InstanceName, IsPerUserAndDisplay) {
    // Fixed so that the name does not depend on the display the tests are run from.
    ScopedEnv display("DISPLAY", QByteArray(":0"));
    const QString uid = QString::number(::getuid());
    EXPECT_TRUE(instanceName().startsWith(QStringLiteral("rimok-") + uid + u'-'));
    EXPECT_EQ(instanceName(), QStringLiteral("rimok-") + uid + u'-' + displayKey());
}

// Spellings of one X display, each group one server; no two groups share a key.
TEST(DisplayKey, EverySpellingOfOneXDisplayIsOneKey) {
    const std::vector<std::vector<const char*>> servers = {
        {":0", ":0.0", ":0.1", "unix:0", "unix:0.0", "UNIX:0", "unix/:0", "unix/anything:0", ":00"},
        {":1", "unix:1.2"},
        {"localhost:0", "127.0.0.1:0", "LocalHost:0.0", "[::1]:0", "::1:0", "tcp/localhost:0", "tcp/:0"},
        {"localhost:10.0", "127.0.0.2:10"},
        {"otherhost:1", "OtherHost:1.0", "tcp/otherhost:1"},
        {"otherhost:2"},
        {"host.example:1"},
        {"host/unix:10.0"},
        // Not displays at all: one key each, never the same as a real one.
        {"garbage"},
        {":x"},
        {":1."}};
    // Holds one key for each group already seen; insert() reports false in `second` when an
    // earlier group produced the same key.
    std::set<QString> keys;
    for (const auto& spellings : servers) {
        // The Wayland name and the runtime folder are left empty, so the X spelling alone decides
        // the key.
        const QString key = displayKeyFor(spellings.front(), {}, {});
        for (const char* spelling : spellings) {
            const QString same = displayKeyFor(spelling, {}, {});
            EXPECT_EQ(same, key) << spelling << " and " << spellings.front();
            // The key becomes part of a file name, where a slash would split it into folders.
            EXPECT_FALSE(same.contains(u'/') || same.contains(u':') || same.isEmpty()) << same.toStdString();
        }
        EXPECT_TRUE(keys.insert(key).second) << spellings.front() << " shares its key " << key.toStdString();
    }
    // The host alone is 300 characters, far beyond what a Unix socket address can hold (108 bytes
    // on Linux), so the key cannot simply repeat it.
    const QString longHost = QString(300, u'h') + QStringLiteral(":0");
    EXPECT_LT(displayKeyFor(longHost.toLatin1(), {}, {}).size(), 60) << "the socket path must stay short";
}

// A Wayland socket is one whether named relative to the runtime folder, by its absolute path, or
// through a link to that folder.
TEST(DisplayKey, EverySpellingOfOneWaylandSocketIsOneKey) {
    QTemporaryDir tmp;
    const QString run = tmp.path() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(run));
    for (const char* name : {"/wayland-1", "/wayland-2"}) {
        // Plain files will do, since the test compares keys and never connects.
        QFile socket(run + QString::fromLatin1(name));
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    }
    const QString link = tmp.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(run, link));
    const QString key = displayKeyFor({}, "wayland-1", run);
    EXPECT_TRUE(key.startsWith(QStringLiteral("wayland-"))) << key.toStdString();
    for (const QString& spelling :
         {run + QStringLiteral("/wayland-1"), run + QStringLiteral("//./wayland-1"),
          link + QStringLiteral("/wayland-1"), QStringLiteral("../run/wayland-1")}) {
        // The relative spelling is resolved from the link: link/../run/wayland-1 arrives at the
        // same file in run. The absolute spellings get a runtime folder that does not exist, to
        // show that it plays no part for them.
        const QString runtimeDir = spelling.startsWith(u'.') ? link : QStringLiteral("/nonexistent");
        EXPECT_EQ(displayKeyFor({}, QFile::encodeName(spelling), runtimeDir), key) << spelling.toStdString();
    }
    EXPECT_EQ(displayKeyFor({}, "wayland-1", link), key);
    EXPECT_NE(displayKeyFor({}, "wayland-2", run), key);
    EXPECT_NE(displayKeyFor({}, "wayland-1", tmp.path()), key) << "another runtime folder, another socket";
    EXPECT_EQ(displayKeyFor(":0", "wayland-1", run), displayKeyFor(":0", {}, {})) << "X comes first";
    // A runtime folder without a display name does not make a display.
    EXPECT_EQ(displayKeyFor({}, {}, run), QStringLiteral("none"));
}

// --- the lock and the socket ------------------------------------------------------------------------

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureApplication();
        ASSERT_TRUE(tmp.isValid());
    }
    QTemporaryDir tmp;
    const QString name = QStringLiteral("rimok-test");
    // These paths are spelled out here rather than asked of SingleInstance, so they must follow
    // the file names it uses in its folder.
    QString socketPath() const { return tmp.path() + u'/' + name + QStringLiteral(".socket"); }
    QString lockPath() const { return tmp.path() + u'/' + name + QStringLiteral(".lock"); }
};

TEST_F(SingleInstanceTest, TheFirstCopyHoldsTheLockAndALaterOneFindsIt) {
    // Copies can be tried against each other within one process because a flock lock belongs to
    // the open file description, not to the process.
    SingleInstance first(tmp.path(), name);
    EXPECT_EQ(first.role(), InstanceRole::First);
    {
        // This copy ends before the third one is tried, so the end of a copy that did not get the
        // lock must not free it.
        SingleInstance second(tmp.path(), name);
        EXPECT_EQ(second.role(), InstanceRole::Second);
    }
    SingleInstance third(tmp.path(), name);
    EXPECT_EQ(third.role(), InstanceRole::Second) << "a later copy does not take the lock away";
    SingleInstance otherDisplay(tmp.path(), name + QStringLiteral("-1"));
    EXPECT_EQ(otherDisplay.role(), InstanceRole::First);
}

TEST_F(SingleInstanceTest, TheLockIsFreeAgainWhenTheFirstCopyEnds) {
    // The optional lets the test end the copy at a chosen moment with reset(); in_place constructs
    // it directly, as a QObject cannot be copied or moved.
    std::optional<SingleInstance> first(std::in_place, tmp.path(), name);
    ASSERT_EQ(first->role(), InstanceRole::First);
    first.reset();
    SingleInstance next(tmp.path(), name);
    EXPECT_EQ(next.role(), InstanceRole::First);
}

TEST_F(SingleInstanceTest, ACopyThatWasKilledLeavesNothingInTheWay) {
    // A child takes the lock and leaves a bound socket file, then dies without cleaning up.
    const QByteArray socketFile = QFile::encodeName(socketPath());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips destructors and exit handlers; otherwise it
    // would remove the temporary folder it shares with the parent.
    if (child == 0) {
        const int lock = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT, 0600);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed, so copying at most one byte less than the field keeps the
        // terminating null.
        std::strncpy(address.sun_path, socketFile.constData(), sizeof(address.sun_path) - 1);
        const bool bound =
            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd, 1) == 0;
        ::_exit(lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && bound ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 0 means that the child had both the lock and a listening socket; anything else makes
    // the rest meaningless.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(tmp.path() + u'/' + name + QStringLiteral(".lock")));
    // The lock went with the process, but a bound socket's file stays until somebody unlinks it.
    ASSERT_TRUE(QFileInfo::exists(socketPath()));

    SingleInstance first(tmp.path(), name);
    ASSERT_EQ(first.role(), InstanceRole::First);
    // Binding to a path that already exists fails, so listen() has to get past the dead copy's
    // socket file.
    ASSERT_TRUE(first.listen());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    SingleInstance second(tmp.path(), name);
    ASSERT_EQ(second.role(), InstanceRole::Second);
    EXPECT_TRUE(second.askFirstCopyToActivate());
    EXPECT_TRUE(waitUntil([&] { return activations == 1; }));
}

// Whatever a lock file holds (nothing, junk, the number of a live process) it never decides: only a
// copy holding the kernel's lock on it does.
TEST_F(SingleInstanceTest, ALockFileThatNoCopyHoldsIsTakenWhateverItHolds) {
    for (const QByteArray& content : {QByteArray(), QByteArray("junk\n\x01\xff"), QByteArray::number(::getpid()),
                                      QByteArray("1\nrimok\nhost\n")}) {
        QFile file(lockPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // Made and ended within each round, so its lock is gone before the next content is tried.
        SingleInstance first(tmp.path(), name);
        EXPECT_EQ(first.role(), InstanceRole::First) << content.toStdString();
    }
}

TEST_F(SingleInstanceTest, ACopyHoldingTheLockInAnotherProcessIsFound) {
    // `ready` carries the child's one-byte report on the lock. Nothing is ever written to
    // `release`; reading it only keeps the child alive.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int lock = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT, 0600);
        const char ok = lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        // This read blocks until the kill: the child holds a write end of the pipe itself, so it
        // does not see an end of file either.
        char byte = 0;
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char ok = 0;
    // Waits for the child's report, so the copy below cannot be tried before the lock is taken.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    {
        SingleInstance second(tmp.path(), name);
        EXPECT_EQ(second.role(), InstanceRole::Second);
    }
    // Killed, or ended: the kernel lets the lock go with the process.
    ::kill(child, SIGKILL);
    int status = 0;
    // kill() only sends the signal. Once waitpid returns, the child has ended and its descriptors
    // are closed, so the lock is certain to be free.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    SingleInstance first(tmp.path(), name);
    EXPECT_EQ(first.role(), InstanceRole::First);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) {
        ::close(fd);
    }
}

TEST_F(SingleInstanceTest, ALinkPlantedAsTheLockFileIsNotFollowed) {
    // The target does not exist, so opening the lock path with O_CREAT through the link would
    // create it; the last check looks for exactly that.
    const QString target = tmp.path() + QStringLiteral("/target");
    ASSERT_TRUE(QFile::link(target, lockPath()));
    SingleInstance copy(tmp.path(), name);
    EXPECT_EQ(copy.role(), InstanceRole::Unguarded);
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The today request: the first copy makes it and answers; the second copy hears how it went.
TEST_F(SingleInstanceTest, TheTodayRequestIsAnsweredWithTheOutcome) {
    SingleInstance first(tmp.path(), name);
    ASSERT_TRUE(first.listen());
    // What the handler returns in turn: an empty string for success, otherwise the reason for
    // failure. The second has non-ASCII text and a line break, to test how a reason travels.
    std::vector<std::string> outcomes = {"", "ファイル /x/RIMOK00.BMP を作成できません\nsecond line"};
    std::size_t asked = 0;
    first.setTodayHandler([&] { return outcomes[asked++]; });
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });

    // The second copy blocks while it waits, so it asks from a thread of its own.
    const auto ask = [&] {
        TodayAnswer answer;
        std::atomic<bool> finished = false;
        std::thread second([&] {
            // The copy is constructed in the thread that uses it. `finished` is set only after
            // `answer` is complete.
            answer = SingleInstance(tmp.path(), name).askFirstCopyForToday(2000, 5000);
            finished = true;
        });
        // The first copy lives in this thread and answers from its event loop, so joining straight
        // away would leave the request unanswered.
        waitUntil([&] { return finished.load(); }, 6000);
        // The join also makes it safe to read `answer`, which is not atomic.
        second.join();
        return answer;
    };
    const TodayAnswer done = ask();
    EXPECT_TRUE(done.answered);
    EXPECT_TRUE(done.done);
    const TodayAnswer failed = ask();
    EXPECT_TRUE(failed.answered);
    EXPECT_FALSE(failed.done);
    // The line break in the handler's text arrives as a space.
    EXPECT_EQ(failed.reason, "ファイル /x/RIMOK00.BMP を作成できません second line");
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(activations, 0) << "asking for today does not raise the window";
}

TEST_F(SingleInstanceTest, NoAnswerToTheTodayRequestIsNoAnswerInTime) {
    // A first copy that listens but has no today handler (an older copy) only drops the request.
    SingleInstance first(tmp.path(), name);
    ASSERT_TRUE(first.listen());
    // Starts as a success, so the checks at the end fail unless the ask really reports that no
    // answer came.
    TodayAnswer answer{true, true, {}};
    std::atomic<bool> finished = false;
    std::thread second([&] {
        answer = SingleInstance(tmp.path(), name).askFirstCopyForToday(500, 1000);
        finished = true;
    });
    EXPECT_TRUE(waitUntil([&] { return finished.load(); }, 3000));
    second.join();
    EXPECT_FALSE(answer.answered);
    EXPECT_FALSE(answer.done);
}

TEST_F(SingleInstanceTest, TheSocketIsForOurUserOnly) {
    SingleInstance first(tmp.path(), name);
    ASSERT_TRUE(first.listen());
    const mode_t mode = modeOf(socketPath());
    EXPECT_TRUE(S_ISSOCK(mode));
    // 077 covers all the permission bits of group and others; the owner's bits are left unchecked.
    EXPECT_EQ(mode & 077, 0u) << std::oct << mode;
}

TEST_F(SingleInstanceTest, OnlyTheFirstCopyListens) {
    SingleInstance first(tmp.path(), name);
    SingleInstance second(tmp.path(), name);
    EXPECT_FALSE(second.listen());
    // The first copy has not called listen() either, so a socket file here could only come from
    // the second.
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
}

TEST_F(SingleInstanceTest, AskingWhenNobodyListensGivesUpInTime) {
    // There is no other copy, so this one gets the lock itself; what counts is that no socket
    // exists to connect to.
    SingleInstance second(tmp.path(), name);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(second.askFirstCopyToActivate(300));
    EXPECT_LT(clock.elapsed(), 1500);
}

// What a client sends, in pieces, and how many activations it must cause.
struct Exchange {
    const char* name;
    // Written one at a time with a pause after each, so that the server can meet a request broken
    // at these points.
    std::vector<QByteArray> pieces;
    int activations;
};
void PrintTo(const Exchange& c, std::ostream* os) {
    *os << c.name;
}

class Protocol : public SingleInstanceTest, public ::testing::WithParamInterface<Exchange> {};

TEST_P(Protocol, OnlyTheOneFixedRequestActivates) {
    SingleInstance first(tmp.path(), name);
    ASSERT_TRUE(first.listen());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });

    // A bare socket instead of a SingleInstance, so that arbitrary bytes can be sent.
    QLocalSocket client;
    client.connectToServer(socketPath());
    ASSERT_TRUE(client.waitForConnected(1000));
    for (const QByteArray& piece : GetParam().pieces) {
        client.write(piece);
        client.waitForBytesWritten(1000);
        // The condition is never true, so this is a pause of 30 ms in which the server, living in
        // this same thread, gets to read the piece before the next is written.
        waitUntil([] { return false; }, 30);
    }
    // The server ends every connection after one request, or drops one that never completes.
    EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }, 4000));
    // Leaves time for an activation too many to show up before the count is compared.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(activations, GetParam().activations);

    // Whatever came before, the server still answers a proper request.
    SingleInstance second(tmp.path(), name);
    // A fresh connection must add exactly one activation: a case with 0 ends at 1, a case with 1
    // at 2.
    EXPECT_TRUE(second.askFirstCopyToActivate());
    EXPECT_TRUE(waitUntil([&] { return activations == GetParam().activations + 1; }));
}

// The line end completes a request: without it "rimok activate" causes nothing, and two requests
// in one write count once. The junk is 1 << 20, or 1048576, bytes without a line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, Protocol,
    ::testing::Values(Exchange{"TheRequest", {kActivateRequest}, 1},
                      Exchange{"TheRequestInPieces", {"rimok ac", "tivate\n"}, 1},
                      Exchange{"TheRequestSplitBeforeItsLineEnd", {"rimok activate", "\n"}, 1},
                      Exchange{"TheRequestTwiceCountsOnce", {QByteArray(kActivateRequest).repeated(2)}, 1},
                      Exchange{"AnotherLine", {"rimok quit\n"}, 0},
                      Exchange{"TheRequestUnfinished", {"rimok activate"}, 0},
                      Exchange{"ALongStreamOfJunk", {QByteArray(1 << 20, 'x')}, 0},
                      Exchange{"AnEmptyLine", {"\n"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rimok
