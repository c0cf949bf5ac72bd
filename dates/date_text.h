#pragma once
// Date texts in the system's short date form.

#include "platform/text.h"
#include "settings/world.h"

namespace rimok {

// Formats a date with the short date form and separator of TheWorld(). In the form, letters count in
// either case: one or two "y" give the year's last two digits (more give all four), "MM" and "dd" two
// digits with a leading zero, "M" and "d" no leading zero; "/" stands for the separator; anything
// else is copied. Text in double or single quotes is copied without the quotes.
Text DateToStr(const LocalDate& date);

}  // namespace rimok
