/*
 * Couples a check box without a window to NoToday through a setter and a click handler that call
 * each other.
 */
#include "core/settings/main_form_controls.h"

#include "core/settings/settings.h"

namespace rimok {

void HeadlessControls::setTodayCheckBoxChecked(bool checked) {
    if (checked == checked_) {
        return;
    }
    // Stored before the click, so that the handler's call back stops at the test above.
    checked_ = checked;
    TodayCheckBoxClick(*this);
}

void TodayCheckBoxClick(MainFormControls& controls) {
    Settings.NoToday = !Settings.NoToday;
    controls.setTodayCheckBoxChecked(Settings.NoToday);
}

}  // namespace rimok
