// SPDX-License-Identifier: MIT
#include "app/single_instance.h"

#include "app/display_key.h"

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
#include <cerrno>
#include <cstring>

namespace rimok {

namespace {

constexpr qint64 kRequestLength = sizeof(kActivateRequest) - 1;
// A client that has not sent its request by then is dropped, so that an idle connection cannot hold
// the first copy's resources.
constexpr int kRequestTimeoutMs = 2000;

QString reason(const QString& folder, const char* what) {
    return QStringLiteral("%1: %2").arg(folder, QString::fromUtf8(what));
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

std::optional<QString> runtimeFolder(QString* why) {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && QFileInfo(xdg).isDir()) {
        return xdg;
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
    struct stat st {};
    const char* refusal = nullptr;
    if (::lstat(path.constData(), &st) != 0) {
        refusal = std::strerror(errno);
    } else if (!S_ISDIR(st.st_mode)) {
        refusal = "not a directory";
    } else if (st.st_uid != ::getuid()) {
        refusal = "owned by another user";
    } else if ((st.st_mode & 07777) != 0700) {
        refusal = "mode is not 0700";
    }
    if (refusal) {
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
    : lock_(folder + u'/' + name + QStringLiteral(".lock")),
      socketPath_(folder + u'/' + name + QStringLiteral(".socket")) {
    // Stale only when its owner is gone, never because it is old: the first copy may run for weeks.
    lock_.setStaleLockTime(0);
    if (lock_.tryLock(0)) {
        role_ = InstanceRole::First;
    } else if (lock_.error() == QLockFile::LockFailedError) {
        role_ = InstanceRole::Second;
    }
}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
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
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    // Never read more than the one request can be: anything longer is not it.
    if (socket->bytesAvailable() < kRequestLength && !socket->canReadLine()) {
        return;
    }
    const QByteArray request = socket->read(kRequestLength);
    socket->abort();
    socket->deleteLater();
    if (request == QByteArray(kActivateRequest)) {
        emit activationRequested();
    }
}

bool SingleInstance::askFirstCopyToActivate(int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath_, QIODevice::WriteOnly);
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0)))) {
            break;
        }
        // The first copy takes the lock before it listens; give it that moment.
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    socket.write(kActivateRequest, kRequestLength);
    const bool sent =
        socket.waitForBytesWritten(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0))) ||
        socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0)));
    }
    return sent;
}

}  // namespace rimok
