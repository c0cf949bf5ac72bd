// SPDX-License-Identifier: MIT
#pragma once
// The program's own small pictures, drawn in code: the logo and the two pictures on the position
// buttons. A 16-colour palette in spirit, no antialiasing, so that they stay crisp at their tiny sizes.

#include <QPixmap>

namespace rimok {

enum class LogoForm {
    Small,  // 27 x 27: the main window's bottom row
    Tall,   // 32 x 40: the banner and the about dialog
};

QPixmap logoPicture(LogoForm form);

// Dark-blue numbers 1, 2, 3, two dots, 31: as a row (50 x 16) for the top and bottom buttons, as a
// column (20 x 45) for the left and right buttons.
QPixmap positionRowPicture();
QPixmap positionColumnPicture();

}  // namespace rimok
