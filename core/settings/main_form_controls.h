#pragma once
// The few controls of the main window that the settings routines touch while the window is being made.
// The window implements this; the headless maker and the tests use HeadlessControls.

namespace rimok {

class MainFormControls {
  public:
    virtual ~MainFormControls() = default;
    // Sets the right position button down, which lifts the other three.
    virtual void setRightSpeedButtonDown() = 0;
    virtual bool todayCheckBoxChecked() const = 0;
    // A change of the box's state runs its click handler, which carries the state into NoToday.
    virtual void setTodayCheckBoxChecked(bool checked) = 0;
};

// Without a window: a check box that behaves as the real one does, so that a stored NOTODAY reaches
// NoToday the same way.
class HeadlessControls : public MainFormControls {
  public:
    void setRightSpeedButtonDown() override {}
    bool todayCheckBoxChecked() const override { return checked_; }
    void setTodayCheckBoxChecked(bool checked) override;

  private:
    bool checked_ = false;
};

// The check box's click handler: flips NoToday and sets the box to it.
void TodayCheckBoxClick(MainFormControls& controls);

}  // namespace rimok
