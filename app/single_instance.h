// SPDX-License-Identifier: MIT
#pragma once
// One copy of the program per user and display. The first copy holds a lock file and listens on a
// local socket; a later copy finds the lock taken, asks the first copy over the socket to bring its
// main window forward, and ends.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace rimok {

// The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is set, else a folder "rimok-<uid>"
// of ours under the temporary folder, made with mode 0700. That folder is refused (nullopt, with the
// reason in `why`) unless it is a real directory owned by us with mode 0700: anyone could have made it
// first, and whoever can write there could stand in for the first copy.
std::optional<QString> runtimeFolder(QString* why = nullptr);

// "rimok-<uid>-<display>": one name per user and display server, whichever way the environment
// spells the display (see displayKey).
QString instanceName();

// The fixed request, the only thing the protocol knows. Anything else is ignored.
inline constexpr char kActivateRequest[] = "rimok activate\n";

enum class InstanceRole {
    First,      // we hold the lock: we are the copy that runs
    Second,     // another live copy holds it
    Unguarded,  // no usable folder or lock: run, without keeping a second copy out
};

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // Takes the lock in `folder` under `name`; a lock left by a copy that was killed is cleared.
    // Needs no application object, so that a second copy touches nothing but the lock and socket.
    SingleInstance(const QString& folder, const QString& name);
    ~SingleInstance() override;

    InstanceRole role() const { return role_; }
    QString socketPath() const { return socketPath_; }

    // First copy, once the application object exists: clears a socket left by a killed copy and
    // listens with user-only access. activationRequested() then follows each valid request.
    bool listen();

    // Second copy: sends the request to the first copy. Waits at most `timeoutMs` in all, allowing
    // for a first copy that has taken the lock but does not listen yet. False when nobody took it.
    bool askFirstCopyToActivate(int timeoutMs = 2000) const;

  signals:
    void activationRequested();

  private:
    void acceptConnection();
    void readRequest(QLocalSocket* socket);

    QLockFile lock_;
    QString socketPath_;
    InstanceRole role_ = InstanceRole::Unguarded;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace rimok
