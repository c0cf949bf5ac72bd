// SPDX-License-Identifier: MIT
// Qt's own dialogs, opened by the main window's buttons, speak Japanese as the window does; the
// program's own texts stay as they are. tests/e2e/windows_dialog_language_test.sh runs these under a
// real X server as well.

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <string>

#include "tests/ui/ui_test_support.h"
#include "ui/main_form.h"

namespace rimok {
namespace {

// The texts of a dialog's buttons, as the user reads them, by the button's role; in UTF-8, so that a
// failure shows them as texts.
struct SeenButtons {
    std::string title;
    std::string accept;
    std::string reject;
};

class DialogLanguageTest : public WindowsTest {
  protected:
    // Clicks `button` of the main window and reads the dialog it opens, which is then cancelled.
    SeenButtons buttonsOfDialogOpenedBy(QToolButton* button, QDialogButtonBox::StandardButton accept) {
        SeenButtons seen;
        ModalWatcher watcher([&](QWidget* w) {
            seen.title = w->windowTitle().toStdString();
            if (auto* box = w->findChild<QDialogButtonBox*>()) {
                if (QPushButton* b = box->button(accept)) {
                    seen.accept = b->text().toStdString();
                }
                if (QPushButton* b = box->button(QDialogButtonBox::Cancel)) {
                    seen.reject = b->text().toStdString();
                }
            }
            ModalWatcher::closeModal(w);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(watcher.seen().size(), 1u);
        return seen;
    }
    void SetUp() override {
        WindowsTest::SetUp();
        MainForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    }
};

TEST_F(DialogLanguageTest, OpenDialogButtonsAreJapanese) {
    const SeenButtons seen = buttonsOfDialogOpenedBy(MainForm->OrgSpeedButton, QDialogButtonBox::Open);
    EXPECT_EQ(seen.accept, "開く(&O)");
    EXPECT_EQ(seen.reject, "キャンセル");
    // The program's own title is left as it is.
    EXPECT_EQ(seen.title, "日付を書き込む壁紙を選んでください");
}

TEST_F(DialogLanguageTest, FontDialogTitleAndButtonsAreJapanese) {
    const SeenButtons seen = buttonsOfDialogOpenedBy(MainForm->FontSpeedButton, QDialogButtonBox::Ok);
    EXPECT_EQ(seen.title, "フォントの選択");
    EXPECT_EQ(seen.reject, "キャンセル");
}

TEST_F(DialogLanguageTest, ColourDialogTitleAndButtonsAreJapanese) {
    const SeenButtons seen = buttonsOfDialogOpenedBy(MainForm->SatSpeedButton, QDialogButtonBox::Ok);
    EXPECT_EQ(seen.title, "色を選択");
    EXPECT_EQ(seen.reject, "キャンセル");
}

// The message dialog's one button says "OK" in Japanese too: Qt's translation leaves it so.
TEST_F(DialogLanguageTest, MessageDialogKeepsItsOkButton) {
    QString ok;
    ModalWatcher watcher([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(QMessageBox::Ok)) {
            ok = box->button(QMessageBox::Ok)->text();
        }
        ModalWatcher::closeModal(w);
    });
    QTest::mouseClick(MainForm->MakeSpeedButton, Qt::LeftButton);
    EXPECT_EQ(ok, "OK");
}

}  // namespace
}  // namespace rimok
