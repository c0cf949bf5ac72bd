// SPDX-License-Identifier: MIT
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRawFont>
#include <QTest>

#include "tests/ui/ui_test_support.h"
#include "ui/holday_dlg.h"
#include "ui/info_dlg.h"
#include "ui/main_form.h"

namespace rimok {
namespace {

class TextFitTest : public WindowsTest {};

// Labels keep their fixed size and do not grow: a text wider than its label is cut off on screen.
// Measured with the real fonts the windows ask for.
TEST_F(TextFitTest, EveryLabelTextFitsItsWidth) {
    for (QWidget* window : std::initializer_list<QWidget*>{MainForm, InfoDlg, HoldayDlg}) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->window() != window || label->text().isEmpty() || label->wordWrap()) {
                continue;
            }
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LE(needed, label->contentsRect().width())
                << window->objectName().toStdString() << ": " << label->text().toStdString();
        }
    }
}

// Each text is drawn in the face its font resolves to, not pieced together from fallback faces: a
// character that face lacks would show in another face or as a box.
TEST_F(TextFitTest, EveryTextHasAllItsCharactersInItsOwnFace) {
    for (QWidget* window : std::initializer_list<QWidget*>{MainForm, InfoDlg, HoldayDlg}) {
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            if (control->window() != window) {
                continue;
            }
            QString text;
            if (const auto* label = qobject_cast<const QLabel*>(control)) {
                text = label->text();
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
                text = button->text();
            } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
                text = group->title();
            }
            // The face itself, without the fallbacks that QFontMetrics would count in.
            const QRawFont face = QRawFont::fromFont(control->font());
            for (const char32_t c : text.toUcs4()) {
                EXPECT_TRUE(c == U' ' || face.supportsCharacter(c))
                    << window->objectName().toStdString() << ": " << text.toStdString() << " U+" << std::hex
                    << static_cast<unsigned>(c);
            }
        }
    }
}

TEST_F(TextFitTest, BannerCaptionFitsInsideItsBevels) {
    BannerPanel* banner = MainForm->TopPanel;
    // One border line, two bevels of 3 and the border width of 20 on each side.
    const int inner = banner->width() - 2 * (1 + 3 + 20 + 3);
    EXPECT_LE(QFontMetrics(banner->font()).horizontalAdvance(banner->caption()), inner);
}

}  // namespace
}  // namespace rimok
