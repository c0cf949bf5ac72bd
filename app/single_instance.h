// SPDX-License-Identifier: MIT
#pragma once
// One copy of the program per user and display. The first copy holds a kernel lock on a lock file and
// listens on a local socket; a later copy finds the lock taken and asks the first copy over the socket
// to bring its main window forward, or to make today's wallpaper, and ends.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace rimok {

// The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is a folder owned by us with mode
// 0700, else a folder "rimok-<uid>" of ours under the temporary folder, made with mode 0700. Whoever
// can write in the folder could stand in for the first copy or keep it from starting, so a runtime
// folder that is not ours alone is passed over (the reason in `warning`), and our own folder is
// refused (nullopt, with the reason in `why`) unless it is a real directory owned by us with mode 0700:
// anyone could have made it first.
std::optional<QString> runtimeFolder(QString* why = nullptr, QString* warning = nullptr);

// "rimok-<uid>-<display>": one name per user and display server, whichever way the environment
// spells the display (see displayKey).
QString instanceName();

// The fixed requests, the only things the protocol knows, one line each. Anything else is ignored.
inline constexpr char kActivateRequest[] = "rimok activate\n";
// Answered with one line: kTodayDone when today's wallpaper is there, else kTodayFailed followed by
// the reason.
inline constexpr char kTodayRequest[] = "rimok make today\n";
inline constexpr char kTodayDone[] = "done\n";
inline constexpr char kTodayFailed[] = "failed ";

// What the first copy said to kTodayRequest.
struct TodayAnswer {
    bool answered = false;  // false: no answer within the time
    bool done = false;      // today's wallpaper is there
    std::string reason;     // why not, when answered and not done
};

enum class InstanceRole {
    First,      // we hold the lock: we are the copy that runs
    Second,     // another live copy holds it
    Unguarded,  // no usable folder or lock: run, without keeping a second copy out
};

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // Takes the lock in `folder` under `name`. The kernel holds it for as long as this copy's file
    // stays open and lets it go however the copy ends, so a lock file left by a copy that was killed,
    // whatever it holds, is taken over. Needs no application object, so that a second copy touches
    // nothing but the lock and socket.
    SingleInstance(const QString& folder, const QString& name);
    ~SingleInstance() override;

    InstanceRole role() const { return role_; }
    QString socketPath() const { return socketPath_; }

    // First copy, once the application object exists: clears a socket left by a killed copy and
    // listens with user-only access. activationRequested() then follows each valid activation
    // request, and the today handler answers each today request.
    bool listen();

    // Makes today's wallpaper when it is due; returns an empty text when today's wallpaper is there,
    // else the reason. Called inside the request's event, the answer sent as soon as it returns.
    void setTodayHandler(std::function<std::string()> handler) { todayHandler_ = std::move(handler); }

    // Second copy: sends the request to the first copy. Waits at most `timeoutMs` in all, allowing
    // for a first copy that has taken the lock but does not listen yet. False when nobody took it.
    bool askFirstCopyToActivate(int timeoutMs = 2000) const;

    // Second copy: asks the first copy for today's wallpaper and waits for its answer: at most
    // `connectMs` to reach it, then at most `answerMs` for the making.
    TodayAnswer askFirstCopyForToday(int connectMs = 2000, int answerMs = 90000) const;

  signals:
    void activationRequested();

  private:
    void acceptConnection();
    void readRequest(QLocalSocket* socket);
    void answerToday(QLocalSocket* socket);

    QByteArray lockPath_;
    int lockFd_ = -1;
    QString socketPath_;
    InstanceRole role_ = InstanceRole::Unguarded;
    std::unique_ptr<QLocalServer> server_;
    std::function<std::string()> todayHandler_;
};

}  // namespace rimok
