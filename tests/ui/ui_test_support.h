// SPDX-License-Identifier: MIT
#pragma once
// What the window tests share: one application object for the whole program, the three windows made
// as at start, and a watcher that deals with the modal boxes and dialogs a handler opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ports/installer.h"
#include "core/ports/screen.h"
#include "core/state/world.h"

namespace rimok {

class TMainForm;

// Stands in for the desktop: the offscreen platform the widget tests run on has none to install into.
// The real installers are tested under real X servers and desktops.
class RecordingInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        installed.push_back(path);
        return {InstallStatus::Applied, ""};
    }
    std::vector<std::string> installed;
};

// Creates the three windows in the order of the start-up, over a fresh world whose settings file
// lives in a temporary folder.
class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The settings file's path on disk.
    std::string iniPath() const;
    // Starts again from a clean world with the settings file at `iniPath` and makes the windows anew.
    void restartWith(const std::string& iniPath);

    QTemporaryDir dir_;
    // The clock's date for the next restart.
    LocalDate today_{1996, 5, 15};
    FixedScreen screen_{1024, 768};
    RecordingInstaller installer_;

  private:
    void createWindows();
    void destroyWindows();
    std::string iniPath_;
};

// What a modal window showed while a handler ran.
struct SeenModal {
    QString title;
    QString text;  // a message box's text; empty for other windows
    bool isMessageBox = false;
    QString className;
};

// Polls for modal windows while a handler runs, hands each new one to `act` (which must close it),
// and records what it saw.
class ModalWatcher {
  public:
    using Action = std::function<void(QWidget*)>;
    explicit ModalWatcher(Action act = closeModal);
    ~ModalWatcher();

    const std::vector<SeenModal>& seen() const { return seen_; }
    // The texts of the message boxes seen, in order.
    std::vector<QString> messages() const;

    static void closeModal(QWidget* window);

  private:
    Action act_;
    QTimer timer_;
    std::vector<SeenModal> seen_;
    QPointer<QWidget> current_;
};

}  // namespace rimok
