#pragma once
// The options dialog, opened from the main menu and the pause menu: one row per option (the
// music volume, the effects volume, full screen where the host offers it, ...), each with a
// caption, its value and a "<" / ">" pair that steps it, and a close button (the back key's).
// Every change is stored and takes effect at once; the keyboard focus starts on the first
// row. The rows come from optionRows(), the one place a row is
// added. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "game/screens/DialogLayer.h"

namespace s2d {
class Label;
class ProgressTimer;
}  // namespace s2d

// One row of the dialog: its values are 0 ... count - 1.
struct OptionRow {
    std::string caption;
    // The row is left out when this says no (null: always shown).
    std::function<bool()> shown;
    int count = 2;
    std::function<int()> value;
    // Stores and applies a value (already inside 0 ... count - 1).
    std::function<void(int)> apply;
    // What a value reads as ("关" for 0 of a volume, "开" for an on switch, ...).
    std::function<std::string(int)> text;
    // A level drawn as a bar beside its text, stepping 0 ... count - 1 and stopping at either
    // end; otherwise a choice that steps round (the last value is followed by the first).
    bool bar = false;
};

// Every row of the dialog, in order, shown or not.
std::vector<OptionRow> optionRows();

class OptionsDlg : public DialogLayer {
public:
    // Item tags: the close button; a row's "<" and ">" are kLessTag / kMoreTag + its index
    // among the rows shown.
    static constexpr int kCloseTag = 10;
    static constexpr int kLessTag = 100;
    static constexpr int kMoreTag = 200;
    // Children: a row's value text and bar are kValueTag / kBarTag + its index.
    static constexpr int kValueTag = 300;
    static constexpr int kBarTag = 400;
    static constexpr int kTitleTag = 1;

    static constexpr const char* kTitle = "游戏设置";

    S2D_CREATE_FUNC(OptionsDlg)
    const char* className() const override { return "OptionsDlg"; }

    void onInitDialog() override;
    // With the focus on a row's arrow, left and right step that row (the focus goes to the
    // arrow of that side); up and down move between the rows.
    bool keyDirectionClicked(s2d::KeyDirection direction) override;

    // Called once when the dialog closes (the opener refreshes what it shows).
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

    // Steps row `index` (among the rows shown) by -1 or +1 and shows its new value.
    void stepRow(int index, int delta);
    // The rows shown, in order.
    const std::vector<OptionRow>& shownRows() const { return rows_; }
    // Leaves the parent; the opener is told.
    void closeCallback();

private:
    void showValue(int index);

    std::vector<OptionRow> rows_;
    std::function<void()> onClose_;
};
