// SPDX-License-Identifier: MIT
#include "app/single_instance.h"

#include "app/display_key.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rimok {

namespace {

// The longest request, its line end included: anything longer is none of them.
constexpr qint64 kMaxRequestLength = std::max(sizeof(kActivateRequest), sizeof(kTodayRequest)) - 1;
// A client that has not sent its request by then is dropped, so that an idle connection cannot hold
// the first copy's resources.
constexpr int kRequestTimeoutMs = 2000;
// The longest answer read back: the reason is a message and a path or two.
constexpr qint64 kMaxAnswerLength = 4096;

QString reason(const QString& folder, const char* what) {
    return QStringLiteral("%1: %2").arg(folder, QString::fromUtf8(what));
}

// Why `path` is no folder for ourselves alone, or nullptr when it is one: a directory (after links),
// owned by us, mode 0700.
const char* notOursAlone(const QByteArray& path, bool followLinks) {
    struct stat st {};
    if ((followLinks ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st)) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return "not a directory";
    }
    if (st.st_uid != ::getuid()) {
        return "owned by another user";
    }
    if ((st.st_mode & 07777) != 0700) {
        return "mode is not 0700";
    }
    return nullptr;
}

int remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0));
}

// Connects to the first copy, allowing for one that has taken the lock but does not listen yet.
bool connectBefore(QLocalSocket& socket, const QString& path, QIODevice::OpenMode mode,
                   const QDeadlineTimer& deadline) {
    while (true) {
        socket.connectToServer(path, mode);
        if (socket.waitForConnected(remaining(deadline))) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
}

// True when the socket's other end runs as our own user. The socket's folder is ours alone (mode
// 0700), so no other user can reach it in the first place; this only makes sure of that.
bool peerIsOurUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::getuid();
}

}  // namespace

std::optional<QString> runtimeFolder(QString* why, QString* warning) {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty()) {
        // The session's folder may be reached through a link; what it leads to must be ours alone.
        const char* refusal =
            QDir::isAbsolutePath(xdg) ? notOursAlone(QFile::encodeName(xdg), true) : "not an absolute path";
        if (!refusal) {
            return xdg;
        }
        if (warning) {
            *warning = QStringLiteral("XDG_RUNTIME_DIR is passed over (%1)").arg(reason(xdg, refusal));
        }
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/rimok-") + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) == 0) {
        // The mask may have taken bits away; it never adds any.
        ::chmod(path.constData(), 0700);
    } else if (errno != EEXIST) {
        if (why) {
            *why = reason(folder, std::strerror(errno));
        }
        return std::nullopt;
    }
    // Our own folder is never a link: whoever planted one chose where it leads.
    if (const char* refusal = notOursAlone(path, false)) {
        if (why) {
            *why = reason(folder, refusal);
        }
        return std::nullopt;
    }
    return folder;
}

QString instanceName() {
    return QStringLiteral("rimok-%1-%2").arg(QString::number(::getuid()), displayKey());
}

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : lockPath_(QFile::encodeName(folder + u'/' + name + QStringLiteral(".lock"))),
      socketPath_(folder + u'/' + name + QStringLiteral(".socket")) {
    // A copy that ends removes the lock file while it still holds the lock; one that took the lock on
    // the file just removed finds that the name leads elsewhere now, and tries again.
    for (int attempt = 0; attempt < 3 && role_ == InstanceRole::Unguarded; ++attempt) {
        // Never through a link, and never handed to a program we start: a child that outlived us
        // would hold the lock on.
        lockFd_ = ::open(lockPath_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ < 0) {
            return;
        }
        // The kernel's lock, not the file's content, says whether a copy runs: it ends with the copy,
        // however that ends.
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {};
            struct stat named {};
            if (::fstat(lockFd_, &held) == 0 && ::lstat(lockPath_.constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                role_ = InstanceRole::First;
                return;
            }
        } else if (errno == EWOULDBLOCK) {
            role_ = InstanceRole::Second;
        }
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
    }
    if (lockFd_ >= 0) {
        // Nothing of ours stays behind; a killed copy's file is taken over by the next one.
        ::unlink(lockPath_.constData());
        ::close(lockFd_);
    }
}

bool SingleInstance::listen() {
    if (role_ != InstanceRole::First) {
        return false;
    }
    // We hold the lock, so a socket file still there was left by a copy that was killed.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(4);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    if (!server_->listen(socketPath_)) {
        server_.reset();
        return false;
    }
    return true;
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsOurUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Bounded: the kernel holds what a client sends beyond this, and we never ask for it.
        socket->setReadBufferSize(64);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        auto* idle = new QTimer(socket);
        idle->setObjectName(QStringLiteral("idle"));
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        idle->start(kRequestTimeoutMs);
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    // Never read more than the longest request can be: anything longer is none of them.
    if (socket->bytesAvailable() < kMaxRequestLength && !socket->canReadLine()) {
        return;
    }
    const QByteArray request = socket->readLine(kMaxRequestLength + 1);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (request == QByteArray(kTodayRequest) && todayHandler_) {
        answerToday(socket);
        return;
    }
    socket->abort();
    socket->deleteLater();
    if (request == QByteArray(kActivateRequest)) {
        emit activationRequested();
    }
}

void SingleInstance::answerToday(QLocalSocket* socket) {
    // The making may take longer than a request may idle; the client waits for it.
    delete socket->findChild<QTimer*>(QStringLiteral("idle"));
    const std::string why = todayHandler_();
    QByteArray answer = why.empty() ? QByteArray(kTodayDone) : QByteArray(kTodayFailed);
    if (!why.empty()) {
        QByteArray line = QByteArray::fromStdString(why);
        line.replace('\n', ' ');
        answer += line.left(kMaxAnswerLength - answer.size() - 1) + '\n';
    }
    socket->write(answer);
    // Closes once the answer is out; a client gone meanwhile only loses it.
    socket->disconnectFromServer();
}

bool SingleInstance::askFirstCopyToActivate(int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (!connectBefore(socket, socketPath_, QIODevice::WriteOnly, deadline)) {
        return false;
    }
    socket.write(kActivateRequest, sizeof(kActivateRequest) - 1);
    const bool sent = socket.waitForBytesWritten(remaining(deadline)) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(remaining(deadline));
    }
    return sent;
}

TodayAnswer SingleInstance::askFirstCopyForToday(int connectMs, int answerMs) const {
    QLocalSocket socket;
    if (!connectBefore(socket, socketPath_, QIODevice::ReadWrite, QDeadlineTimer(connectMs))) {
        return {};
    }
    const QDeadlineTimer deadline(answerMs);
    socket.write(kTodayRequest, sizeof(kTodayRequest) - 1);
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < kMaxAnswerLength) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remaining(deadline))) {
            break;
        }
        answer += socket.read(kMaxAnswerLength - answer.size());
    }
    socket.abort();
    if (answer == QByteArray(kTodayDone)) {
        return {true, true, {}};
    }
    if (answer.startsWith(kTodayFailed) && answer.endsWith('\n')) {
        return {true, false, answer.mid(sizeof(kTodayFailed) - 1).chopped(1).toStdString()};
    }
    return {};
}

}  // namespace rimok
